// Night lamps and beams: a vehicle mesh split by its reserved lamp colours into a body part and
// a lamp part, and the additive headlight decal on the ground.
#include <cmath>
#include <cstdio>

#include "game/cast/car_models.h"
#include "game/cast/run_cache.h"
#include "game/cast/car_parts.h"

namespace zb {

using namespace parts;

namespace {

// The comparison is strict, so a channel may be off by three steps of 1/255 (0.0118) but not by
// four (0.0157).
constexpr float LAMP_TOL = 0.012f;  // a little over 3/255 per channel

RunCache<CarModels::NightPair>& night_cache() {
    static RunCache<CarModels::NightPair> c;
    return c;
}

RunCache<MeshPtr>& beam_cache() {
    static RunCache<MeshPtr> c;
    return c;
}

// Every channel must match on its own; alpha is ignored.
bool near_rgb(const Color& a, const Color& b, float tol) {
    return std::fabs(a.r - b.r) < tol && std::fabs(a.g - b.g) < tol && std::fabs(a.b - b.b) < tol;
}

}  // namespace

const std::vector<Color>& CarModels::LAMP_COLS() {
    static const std::vector<Color> cols = {H(0xfff6c8), H(0xe0242e), H(0xff2030)};
    return cols;
}

bool CarModels::is_lamp_color(const Color& c) {
    for (const Color& l : LAMP_COLS())
        if (near_rgb(c, l, LAMP_TOL)) return true;
    return false;
}

bool CarModels::is_glass_color(const Color& c) { return near_rgb(c, H(0x2e3f55), LAMP_TOL); }

// Rebuilds the day mesh as two triangle lists with nothing shared between triangles, so each half
// can be drawn under its own material.
CarModels::NightPair CarModels::night_meshes(std::string_view model, const Color& paint) {
    auto& cache = night_cache();
    std::string k = key(model, paint);
    if (NightPair* p = cache.find(k)) return *p;

    MeshPtr whole = mesh(model, paint);
    Surface parts[2];  // body, lamps
    if (!whole->surfaces.empty()) {
        const Surface& s = whole->surfaces[0];
        // Each half reserves room for the full index count, the most it could receive, so the loop
        // below never reallocates.
        for (Surface& p : parts) {
            p.v.reserve(s.idx.size());
            p.n.reserve(s.idx.size());
            p.c.reserve(s.idx.size());
            p.idx.reserve(s.idx.size());
        }
        for (size_t t = 0; t + 2 < s.idx.size(); t += 3) {
            // The first corner decides for the whole triangle, which holds because each box is
            // given a single colour.
            Surface& p = parts[is_lamp_color(s.c[s.idx[t]]) ? 1 : 0];
            for (int k3 = 0; k3 < 3; ++k3) {
                const uint32_t i = s.idx[t + k3];
                // The index is taken before the vertex is pushed, when the size still equals the
                // new vertex's position.
                p.idx.push_back(uint32_t(p.v.size()));
                p.v.push_back(s.v[i]);
                p.n.push_back(s.n[i]);
                p.c.push_back(s.c[i]);
            }
        }
    }
    NightPair pair;
    MeshPtr* out[2] = {&pair.body, &pair.lamps};
    // Both halves are always real meshes; one without triangles simply has no surfaces.
    for (int i = 0; i < 2; ++i) {
        *out[i] = std::make_shared<Mesh>();
        if (!parts[i].idx.empty()) {
            parts[i].material = Vox::material();
            (*out[i])->surfaces.push_back(std::move(parts[i]));
        }
    }
    return cache.put(std::move(k), pair);
}

MeshPtr CarModels::beam_mesh(double hl, double hw, const Color& c) {
    char buf[64];
    // Sizes that agree to two decimals share a beam, which is as fine as the SIZE table goes.
    std::snprintf(buf, sizeof buf, "%.2f_%.2f_", hl, hw);
    std::string k = std::string(buf) + to_hex(c).substr(1);
    auto& cache = beam_cache();
    if (MeshPtr* m = cache.find(k)) return *m;

    Vox b;
    const double f = hl + 0.1, y = LIGHT_Y;
    for (int s : SIDES) {
        const double z = s * (hw - 0.18);
        // For hl 1.28 and hw 0.62 the right beam starts at x 1.38 spanning z 0.19 to 0.69, and
        // ends at x 7.88 spanning 1.14 to 2.94. The 0.9 is not multiplied by s, so both sides keep
        // the same winding and face up.
        b.quad({f, y, z - 0.25}, {f, y, z + 0.25}, {f + 6.5, y, z + 1.6 * s + 0.9}, {f + 6.5, y, z + 1.6 * s - 0.9}, c);
    }
    // The rear glow, given (-x, +z), (+x, +z), (+x, -z), (-x, -z) so that it faces up.
    const double x0 = -hl - 0.9, x1 = -hl - 0.1;
    b.quad({x0, y, hw}, {x1, y, hw}, {x1, y, -hw}, {x0, y, -hw}, Color(0.3f, 0.02f, 0.02f, 1.0f));
    return cache.put(std::move(k), b.commit(Vox::light_material()));
}

}  // namespace zb
