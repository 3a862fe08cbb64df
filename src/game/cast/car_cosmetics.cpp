// Cosmetic overlays that change a car's shape: the neon underglow, two racing stripes along the
// top of the body, and a rear spoiler. Each is a mesh of its own; the shared body mesh is never
// changed.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/cast/car_models.h"
#include "game/cast/car_parts.h"
#include "data/cat.h"

namespace zb {

using namespace parts;

namespace {

template <size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view id) {
    for (std::string_view s : list)
        if (id == s) return true;
    return false;
}

// Built on first use and kept for the whole run. Map nodes do not move, so a reference handed out
// by _top_profile stays valid when later entries are added.
std::map<std::string, CarModels::TopProfile, std::less<>>& profiles() {
    static std::map<std::string, CarModels::TopProfile, std::less<>> c;
    return c;
}

Color scaled(const Color& c, float f) { return Color(c.r * f, c.g * f, c.b * f, 1.0f); }

// The bounding box of a mesh's first surface.
bool bounds(const MeshPtr& m, glm::vec3* lo, glm::vec3* hi) {
    // On false, lo and hi stay unwritten, so a caller may read them only after a true result.
    if (!m || m->surfaces.empty() || m->surfaces[0].v.empty()) return false;
    *lo = *hi = m->surfaces[0].v[0];
    for (const auto& p : m->surfaces[0].v) {
        *lo = glm::min(*lo, p);
        *hi = glm::max(*hi, p);
    }
    return true;
}

// reach: how far from the car's centre the glow's outer corners may lie (0: as far as it goes).
void neon(Vox& b, const CarModels::Footprint& fp, const Color& n, double reach) {
    const double hl = fp.hl + 0.1, hw = fp.hw + 0.05, y = CarModels::LIGHT_Y;
    auto P = [y](double x, double z) { return glm::dvec3(x, y, z); };
    double out = 0.6;
    if (reach > 0) {
        // The largest u with (hl + u)^2 + (hw + u)^2 <= reach^2.
        const double s = hl + hw, disc = s * s - 2.0 * (hl * hl + hw * hw - reach * reach);
        // With hl 1.4, hw 0.7 and reach 2.0, disc is 7.51 and out becomes 0.32. A negative disc,
        // or corners that already lie beyond reach, gives 0 and leaves just the faint fill under
        // the car.
        out = disc < 0 ? 0.0 : std::clamp((-s + std::sqrt(disc)) * 0.5, 0.0, out);
    }
    // Both bands share the edge min(0.28, out), so they adjoin: out 0.6 gives 0 to 0.28 and 0.28
    // to 0.6, while out 0.2 gives 0 to 0.2 and an empty band that the loop skips.
    const struct {
        double a, b;
        float f;
    } rings[2] = {{0.0, std::min(0.28, out), 0.55f}, {std::min(0.28, out), out, 0.2f}};
    for (const auto& r : rings) {
        const double a = r.a, bb = r.b;
        if (bb <= a) continue;
        const Color col = scaled(n, r.f);
        // The four trapezoids meet along the corner diagonals, so they neither overlap nor leave a
        // gap. The quads of this function are all wound to face up (+y); keep the corner order
        // when editing.
        b.quad(P(-hl - a, -hw - a), P(hl + a, -hw - a), P(hl + bb, -hw - bb), P(-hl - bb, -hw - bb), col);
        b.quad(P(-hl - a, hw + a), P(-hl - bb, hw + bb), P(hl + bb, hw + bb), P(hl + a, hw + a), col);
        b.quad(P(hl + a, -hw - a), P(hl + a, hw + a), P(hl + bb, hw + bb), P(hl + bb, -hw - bb), col);
        b.quad(P(-hl - a, -hw - a), P(-hl - bb, -hw - bb), P(-hl - bb, hw + bb), P(-hl - a, hw + a), col);
    }
    b.quad(P(-hl, -hw), P(-hl, hw), P(hl, hw), P(hl, -hw), scaled(n, 0.07f));
}

}  // namespace

MeshPtr CarModels::neon_mesh(std::string_view model, const Color& c, double reach) {
    Vox b;
    neon(b, size(model), c, reach);
    return b.commit(Vox::light_material());
}

// An exclusion list: an id that is not on it, even an unknown one, may wear the part.
bool CarModels::takes_stripes(std::string_view model) { return !listed(Cat::NO_STRIPES, model); }
bool CarModels::takes_spoiler(std::string_view model) { return !listed(Cat::NO_SPOILER, model); }

CarModels::Overlays CarModels::cosmetic_meshes(std::string_view model, const MeshPtr& body, const CosColors& colors) {
    Overlays out;
    const MaterialPtr mat = Vox::material();
    const Footprint fp = size(model);

    if (auto it = colors.find("neon"); it != colors.end()) out.neon = neon_mesh(model, it->second);
    if (auto it = colors.find("stripes"); it != colors.end() && takes_stripes(model) && body && !body->empty()) {
        Vox b;
        // Each stripe samples its own profile, because the surfaces under the two z values may
        // differ.
        for (double z : {-0.15, 0.15}) _stripe(b, _top_profile(model, body, z), z, it->second);
        if (!b.is_empty()) out.stripes = b.commit(mat);
    }
    glm::vec3 lo, hi;
    if (auto it = colors.find("spoiler"); it != colors.end() && takes_spoiler(model) && bounds(body, &lo, &hi)) {
        const Color p = it->second;
        // A body whose top is at 1.1 puts the blade at 0.88 to 0.95. The posts end at 0.90, inside
        // the blade, so no gap shows between them.
        const double rear = double(lo.x) + 0.1, top = double(hi.y), wy = 0.8 * top;
        const double hw = std::max(0.86 * fp.hw, 0.3);
        Vox b;
        for (int s : SIDES) {
            R(b, rear + 0.06, rear + 0.14, wy - 0.3, wy + 0.02, 0.6 * s * hw - 0.04, 0.6 * s * hw + 0.04, H(0x16181c));
            R(b, rear - 0.12, rear + 0.36, wy - 0.1, wy + 0.17, s * hw - 0.025, s * hw + 0.025, darken(p, 0.25f));
        }
        R(b, rear - 0.08, rear + 0.3, wy, wy + 0.07, -hw, hw, p);
        out.spoiler = b.commit(mat);
    }
    return out;
}

// A null parent leaves that overlay's node null, while its mesh is still returned in the Overlays.
CarModels::Overlays CarModels::add_cosmetics(std::string_view model, const MeshPtr& body, const CosColors& colors,
                                             const NodePtr& body_parent, const NodePtr& ground_parent,
                                             const MaterialPtr& body_override) {
    Overlays out = cosmetic_meshes(model, body, colors);
    auto hang = [](const MeshPtr& m, const char* name, const NodePtr& parent, bool shadow) -> NodePtr {
        if (!m || !parent) return nullptr;
        NodePtr n = Node::make(name);
        n->mesh = m;
        n->cast_shadow = shadow;
        parent->add_child(n);
        return n;
    };
    out.neon_node = hang(out.neon, "neon", ground_parent, false);
    out.stripes_node = hang(out.stripes, "stripes", body_parent, true);
    out.spoiler_node = hang(out.spoiler, "spoiler", body_parent, true);
    set_overlay_material(out, body_override);
    return out;
}

// May be called again later on the same Overlays. The neon node is left out, so it keeps its light
// material; null nodes are skipped.
void CarModels::set_overlay_material(const Overlays& o, const MaterialPtr& body_override) {
    if (o.stripes_node) o.stripes_node->material_override = body_override;
    if (o.spoiler_node) o.spoiler_node->material_override = body_override;
}

// The cache key is model plus z, such as "golf-0.15", and m is ignored on a hit. The first mesh
// that yields samples therefore fixes the profile for later bodies of that model, whatever their
// shape or paint.
const CarModels::TopProfile& CarModels::_top_profile(std::string_view model, const MeshPtr& m, double z) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", z);
    std::string k = std::string(model) + buf;
    auto& cache = profiles();
    auto it = cache.find(k);
    if (it != cache.end()) return it->second;

    TopProfile prof;
    glm::vec3 lo, hi;
    if (bounds(m, &lo, &hi)) {
        const Surface& s = m->surfaces[0];
        const double xend = double(hi.x) - 0.04;
        for (double x = double(lo.x) + 0.04; x < xend; x += STRIPE_STEP) {
            // Stays -1 when no face covers this x; accepted tops are at least 0.3, so the sign
            // alone tells the two apart.
            double best = -1;
            Color col(0, 0, 0, 1);
            for (size_t t = 0; t + 2 < s.idx.size(); t += 3) {
                const glm::dvec3 a(s.v[s.idx[t]]), bb(s.v[s.idx[t + 1]]), c(s.v[s.idx[t + 2]]);
                const glm::dvec3 n = glm::cross(bb - a, c - a);
                // Keeps faces within about 26 degrees of level, whether wound up or down, and
                // drops those whose first corner is below 0.3. The negated comparison also rejects
                // NaN.
                if (!(std::fabs(n.y) >= 0.9 * glm::length(n)) || a.y < 0.3) continue;
                if (!(a.y > best)) continue;
                // Edge tests in the x-z plane: mixed signs mean that (x, z) lies outside the
                // triangle. Either winding works, and a point exactly on an edge counts as inside.
                const double d1 = (x - bb.x) * (a.z - bb.z) - (a.x - bb.x) * (z - bb.z);
                const double d2 = (x - c.x) * (bb.z - c.z) - (bb.x - c.x) * (z - c.z);
                const double d3 = (x - a.x) * (c.z - a.z) - (c.x - a.x) * (z - a.z);
                const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
                if (neg && pos) continue;
                best = a.y;
                col = s.c[s.idx[t]];
            }
            // Only the glass colour itself counts as glass: a dark bluish paint (the navy paint,
            // the 405's factory blue) must not, or the first such mesh would teach the cached
            // profile that the whole body is glass and the model would lose its stripes for good.
            prof.push_back(TopSample{x, best, best >= 0 && is_glass_color(col)});
        }
    }
    // A mesh with nothing to sample (none, or empty) says nothing about the model: keep no
    // profile for it, so a later real body is still sampled.
    if (prof.empty()) {
        // Static, because the function returns a reference and a local would be gone by then.
        static const TopProfile none;
        return none;
    }
    return cache.emplace(std::move(k), std::move(prof)).first->second;
}

void CarModels::_stripe(Vox& b, const TopProfile& prof, double z, const Color& t) {
    const double lift = 0.014, half = STRIPE_HALF;
    for (size_t i = 0; i < prof.size(); ++i) {
        const TopSample& p = prof[i];
        if (p.top < 0 || p.glass) continue;
        // The box starts 0.004 below the surface and ends 0.014 above it, so no slit shows and no
        // face shares the paint's plane.
        R(b, p.x - 0.025, p.x + 0.025, p.top - 0.004, p.top + lift, z - half, z + half, t);
        if (i + 1 < prof.size()) {
            const TopSample& q = prof[i + 1];
            // A height jump gets an upright piece on its lower side, to join the two flat ones.
            // For tops 0.68 at x 0.50 and 1.12 at x 0.54, it fills x 0.506 to 0.52 and y 0.68 to
            // 1.134.
            if (q.top >= 0 && !q.glass && std::fabs(q.top - p.top) > 0.03) {
                const double xs = (p.x + q.x) / 2;
                const double lo = std::min(p.top, q.top), hi = std::max(p.top, q.top);
                if (q.top > p.top) R(b, xs - 0.014, xs, lo, hi + lift, z - half, z + half, t);
                else R(b, xs, xs + 0.014, lo, hi + lift, z - half, z + half, t);
            }
        }
    }
}

}  // namespace zb
