#include "game/city/city.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include <glm/geometric.hpp>

#include "game/city/blocks.h"
#include "game/city/props.h"
#include "game/look/vox.h"
#include "platform/core/int_math.h"
#include "platform/render/text3d.h"

namespace zb {

namespace {
MaterialPtr water_material() {
    // One material for every chunk's water, made at the first chunk that has some.
    static MaterialPtr m = [] {
        auto w = std::make_shared<Material>();
        w->kind = Material::Kind::Water;
        w->name = "water";
        return w;
    }();
    return m;
}

// Whole numbers from ground coordinates, saturated into the key range (a point far outside the
// city or not a number must not make an out-of-range conversion).
int32_t to_key(double v) {
    if (!(v == v)) return 0;
    if (v <= double(INT32_MIN)) return INT32_MIN;
    if (v >= double(INT32_MAX)) return INT32_MAX;
    return int32_t(v);
}

int32_t floor_key(double v) { return to_key(std::floor((v + 6.0) / 40.0)); }

// Nearest integer, halves away from zero.
int32_t round_away(double v) { return to_key(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

bool hard_kind(const std::string& k) {
    static const char* K[] = {"bank",    "parking", "gas",     "repair",  "industrial", "metro",
                              "boulevard", "highway", "airport", "carwash", "stunt",      "school"};
    for (const char* s : K)
        if (k == s) return true;
    return false;
}
}  // namespace

ChunkKey City::key_of(const glm::dvec2& p) { return ChunkKey{floor_key(p.x), floor_key(p.y)}; }

bool City::is_road(const glm::dvec2& p) {
    const double lx = std::fmod(std::fmod(p.x + 6.0, 40.0) + 40.0, 40.0) - 6.0;
    const double lz = std::fmod(std::fmod(p.y + 6.0, 40.0) + 40.0, 40.0) - 6.0;
    return std::abs(lx) <= 6.0 || std::abs(lz) <= 6.0;
}

glm::ivec2 City::nearest_node(const glm::dvec2& p) { return {round_away(p.x / 40.0), round_away(p.y / 40.0)}; }

double City::view_distance(const glm::dvec2& f, const glm::dvec2& p) const {
    const glm::dvec2 rel = p - f;
    if (aniso.x == 1.0 && aniso.y == 1.0) return glm::length(rel);
    const glm::dvec2 s(glm::dot(rel, SCREEN_RIGHT) / aniso.x, glm::dot(rel, SCREEN_UP) / aniso.y);
    return glm::length(s);
}

void City::let_go() {
    for (auto& [k, ch] : chunks) ch->node->queue_free();
    chunks.clear();
    load_order.clear();
}

void City::setup(int64_t seed) {
    world_seed = seed;
    let_go();
    // Chunks built ahead for another city are of no use now.
    if (!prepared_.fits(seed, night, shadows)) prepared_ = Prepared{};
}

// The glow of the blocks (lit windows, shop fronts) goes with the walls when the see-through cut
// opens them; the glow of the cars (their lamps) keeps the shared glow material.
MaterialPtr City::pane_material() {
    static const MaterialPtr m = [] {
        auto g = std::make_shared<Material>(*Vox::glow_material());
        g->cut_from = Vox::material();
        return g;
    }();
    return m;
}

NodePtr City::make_sign(const SignText& t) {
    text::Text3D opts;
    opts.font_px = t.font_size;
    opts.pixel_size = float(t.pixel_size);
    opts.outline_px = t.outline_size;
    opts.color = t.color;
    opts.outline_color = t.outline;
    opts.billboard = false;  // fixed on its face, readable from the front only
    MeshPtr mesh = text::make_text3d("fonts/Vazirmatn-Black.ttf", t.text, opts);
    if (mesh->empty()) return nullptr;  // no typeface, or a build without the text renderer
    // A sign goes with its wall when the see-through cut opens the wall.
    for (Surface& s : mesh->surfaces)
        if (s.material) s.material->cut_from = Vox::material();
    NodePtr n = Node::make("sign");
    n->mesh = std::move(mesh);
    n->position = glm::vec3(t.pos);
    n->set_rotation_y(float(t.rot));
    n->cast_shadow = false;
    return n;
}

void City::warm_sign_texts() {
    static const std::string FONT = "fonts/Vazirmatn-Black.ttf";
    static std::string warmed;  // shaping every name takes milliseconds: once per theme
    if (!text::has_text3d_maker() || warmed == Blocks::theme) return;
    warmed = Blocks::theme;
    const SignText st;
    text::Text3D opts;
    opts.font_px = st.font_size;
    opts.outline_px = st.outline_size;
    opts.outline_color = st.outline;
    // The names the theme gives blocks; the words of every city, once.
    for (const auto* list : {&Blocks::SHOPS, &Blocks::PLAZA_NAMES, &Blocks::METRO_NAMES, &Blocks::FACTORY_NAMES,
                             &Blocks::BOULEVARDS, &Blocks::HIGHWAYS})
        for (const std::string& name : *list) text::warm_text3d(FONT, name, opts);
    static bool words = false;
    if (!words)
        for (const std::string& word : Blocks::sign_words()) text::warm_text3d(FONT, word, opts);
    words = true;
}

glm::mat4 City::prop_matrix(const glm::dvec3& pos, double rot, double scale) {
    // Turning by rot takes the model's +x to (cos rot, 0, -sin rot).
    const float c = float(std::cos(rot) * scale), s = float(std::sin(rot) * scale), k = float(scale);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(c, 0, -s, 0);
    m[1] = glm::vec4(0, k, 0, 0);
    m[2] = glm::vec4(s, 0, c, 0);
    m[3] = glm::vec4(float(pos.x), float(pos.y), float(pos.z), 1);
    return m;
}

std::unique_ptr<Chunk> City::make_chunk(ChunkKey k, int64_t seed, bool night, bool shadows) {
    Blocks b;
    b.build(k, seed, night);
    auto c = std::make_unique<Chunk>();
    c->key = k;
    c->kind = b.kind;
    c->rects = std::move(b.rects);
    c->props = std::move(b.props);
    c->zones = std::move(b.zones);
    c->waters = std::move(b.waters);
    c->spots = std::move(b.spots);
    c->sky.build(b.m, b.origin);

    c->node = Node::make("Chunk_" + std::to_string(k.i) + "_" + std::to_string(k.j));
    c->node->position = glm::vec3(float(b.origin.x), 0.0f, float(b.origin.y));
    c->node->mesh = b.m.commit(Vox::material());
    c->node->cast_shadow = shadows;
    auto part = [&](const char* name, const Vox& v, MaterialPtr mat) -> NodePtr {
        if (v.is_empty()) return nullptr;
        NodePtr n = Node::make(name);
        n->mesh = v.commit(std::move(mat));
        n->cast_shadow = false;
        c->node->add_child(n);
        return n;
    };
    c->water = part("water", b.wat, water_material());
    c->glow = part("glow", b.glow, pane_material());
    c->light = part("light", b.light, Vox::light_material());

    // One instanced mesh per prop type, types in the order they first appear.
    for (PropInst& p : c->props) {
        auto it = c->mms.find(p.type);
        if (it == c->mms.end()) {
            NodePtr n = Node::make("props_" + p.type);
            n->instances = std::make_shared<Instances>();
            n->instances->mesh = Props::mesh(p.type);
            n->cast_shadow = shadows;
            c->node->add_child(n);
            it = c->mms.emplace(p.type, n).first;
        }
        Instances& inst = *it->second->instances;
        p.idx = int(inst.size());
        const glm::dvec2 local = p.pos - b.origin;
        inst.xf.push_back(prop_matrix(glm::dvec3(local.x, 0.12, local.y), p.rot, 1.0));
        inst.color.push_back(glm::vec4(1.0f));
        ++inst.version;
    }

    for (const SignLabel& l : b.labels) {
        SignText t;
        t.text = l.text;
        t.pos = l.pos;
        t.rot = l.rot;
        t.pixel_size = 0.012 * l.size;
        t.color = l.color;
        const double lum = 0.2126 * l.color.r + 0.7152 * l.color.g + 0.0722 * l.color.b;
        t.outline = lum > 0.5 ? Color(0, 0, 0, 0.55f) : Color(1, 1, 1, 0.6f);
        if (NodePtr n = make_sign(t)) {
            c->node->add_child(n);
            c->texts.push_back(n);
        }
        c->signs.push_back(std::move(t));
    }
    return c;
}

std::vector<ChunkKey> City::_wanted(const glm::dvec2& focus, bool skip_loaded) const {
    const ChunkKey c = key_of(focus);
    const int r = int(std::ceil(LOAD_R * std::max(aniso.x, aniso.y) / CELL)) + 1;
    struct Want {
        double d;
        ChunkKey k;
    };
    std::vector<Want> wanted;
    for (int dx = -r; dx <= r; ++dx)
        for (int dz = -r; dz <= r; ++dz) {
            const ChunkKey k{wrap_i32(int64_t(c.i) + dx), wrap_i32(int64_t(c.j) + dz)};
            if (skip_loaded && chunks.count(k)) continue;
            const double d = view_distance(focus, chunk_centre(k));
            if (d < LOAD_R) wanted.push_back({d, k});
        }
    std::stable_sort(wanted.begin(), wanted.end(), [](const Want& a, const Want& b) { return a.d < b.d; });
    std::vector<ChunkKey> keys;
    keys.reserve(wanted.size());
    for (const Want& w : wanted) keys.push_back(w.k);
    return keys;
}

bool City::Prepared::fits(int64_t s, bool n, bool sh) const {
    return seed == s && night == n && shadows == sh && theme == Blocks::theme;
}

int City::update_stream(const glm::dvec2& focus, int budget) {
    const std::vector<ChunkKey> wanted = _wanted(focus, true);
    const bool ready = !prepared_.chunks.empty() && prepared_.fits(world_seed, night, shadows);
    const int n = std::min<int>(std::max(budget, 0), int(wanted.size()));
    for (int w = 0; w < n; ++w) {
        const ChunkKey k = wanted[size_t(w)];
        std::unique_ptr<Chunk> ch;
        if (ready) {
            // Built ahead from the same key, seed, theme and time of day: the same chunk.
            auto it = prepared_.chunks.find(k);
            if (it != prepared_.chunks.end()) {
                ch = std::move(it->second);
                prepared_.chunks.erase(it);
            }
        }
        if (!ch) ch = make_chunk(k, world_seed, night, shadows);
        node->add_child(ch->node);
        chunks[k] = std::move(ch);
        load_order.push_back(k);
    }
    if (ready) prepared_ = Prepared{};  // what this stream did not take is not wanted
    std::vector<ChunkKey> far;
    for (const auto& [k, ch] : chunks)
        if (view_distance(focus, chunk_centre(k)) > UNLOAD_R) far.push_back(k);
    for (const ChunkKey& k : far) _free(k);
    return n;
}

int City::prepare(const glm::dvec2& focus, int64_t seed, bool night_, int budget) {
    if (!prepared_.fits(seed, night_, shadows)) {
        prepared_ = Prepared{};
        prepared_.seed = seed;
        prepared_.night = night_;
        prepared_.shadows = shadows;
        prepared_.theme = Blocks::theme;
    }
    int built = 0;
    for (const ChunkKey& k : _wanted(focus, false)) {
        if (built >= budget) break;
        if (prepared_.chunks.count(k)) continue;
        prepared_.chunks[k] = make_chunk(k, seed, night_, shadows);
        ++built;
    }
    return built;
}

std::vector<MeshPtr> City::take_prepared_meshes(int max_chunks) {
    std::vector<MeshPtr> out;
    for (const auto& [k, ch] : prepared_.chunks) {
        if (max_chunks <= 0) break;
        if (std::find(prepared_.handed.begin(), prepared_.handed.end(), k) != prepared_.handed.end()) continue;
        prepared_.handed.push_back(k);
        --max_chunks;
        std::vector<const Node*> todo{ch->node.get()};
        while (!todo.empty()) {
            const Node* n = todo.back();
            todo.pop_back();
            if (n->mesh) out.push_back(n->mesh);
            if (n->instances && n->instances->mesh) out.push_back(n->instances->mesh);
            for (const auto& c : n->children()) todo.push_back(c.get());
        }
    }
    return out;
}

void City::_free(ChunkKey k) {
    auto it = chunks.find(k);
    if (it == chunks.end()) return;
    // The node leaves the scene at the end of the frame; the records go now.
    it->second->node->queue_free();
    chunks.erase(it);
    load_order.erase(std::remove(load_order.begin(), load_order.end(), k), load_order.end());
}

void City::set_shadows(bool on) {
    shadows = on;
    for (auto& [k, ch] : chunks) {
        ch->node->cast_shadow = on;
        for (auto& [type, n] : ch->mms) n->cast_shadow = on;
    }
}

const Chunk* City::chunk_at(const glm::dvec2& p) const {
    auto it = chunks.find(key_of(p));
    return it == chunks.end() ? nullptr : it->second.get();
}

template <class F>
void City::_each_chunk_near(const glm::dvec2& p, double r, F&& f) const {
    const ChunkKey lo = key_of(p - glm::dvec2(r, r));
    const ChunkKey hi = key_of(p + glm::dvec2(r, r));
    const uint64_t cols = lo.i <= hi.i ? uint64_t(int64_t(hi.i) - lo.i) + 1 : 0;
    const uint64_t rows = lo.j <= hi.j ? uint64_t(int64_t(hi.j) - lo.j) + 1 : 0;
    if (cols > chunks.size() || rows > chunks.size() || cols * rows > chunks.size()) {
        // A square wider than the loaded set (a far line of sight, a huge radius): walk the loaded
        // chunks instead of every key. The map's order is by i, then j: the same x-outer, z-inner
        // order as the key walk below.
        for (const auto& [k, ch] : chunks)
            if (k.i >= lo.i && k.i <= hi.i && k.j >= lo.j && k.j <= hi.j) f(*ch);
        return;
    }
    for (int64_t i = lo.i; i <= hi.i; ++i)
        for (int64_t j = lo.j; j <= hi.j; ++j) {
            auto it = chunks.find(ChunkKey{int32_t(i), int32_t(j)});
            if (it != chunks.end()) f(*it->second);
        }
}

std::vector<GroundRect> City::solids_near(const glm::dvec2& p, double r) const {
    std::vector<GroundRect> out;
    const GroundRect sq{p - glm::dvec2(r, r), glm::dvec2(2 * r, 2 * r)};
    _each_chunk_near(p, r, [&](const Chunk& c) {
        for (const GroundRect& g : c.rects)
            if (g.overlaps(sq)) out.push_back(g);
    });
    return out;
}

double City::roof_near(const glm::dvec2& p, double r) const {
    double top = 0.0;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !(r >= 0.0) || r > 1e6) return top;
    // A chunk's blocks may reach a little past its own key square.
    _each_chunk_near(p, r + 2.0, [&](const Chunk& c) { top = std::max(top, c.sky.highest_near(p, r)); });
    return top;
}

bool City::sight_blocked(const glm::dvec3& from, const glm::dvec3& dir) const {
    const double run = std::hypot(dir.x, dir.z);
    if (!(dir.y > 1e-3) || !(run > 1e-6) || !std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(from.z))
        return false;
    double highest = 0.0;
    for (const auto& [k, ch] : chunks) highest = std::max(highest, ch->sky.highest);
    // Ground steps of half a cell, so a wall one cell thick is never stepped over.
    const double step = 0.5 * Skyline::CELL;
    const glm::dvec2 g(dir.x / run, dir.z / run);
    const double rise = dir.y / run * step;
    // The march starts one cell out: the cells are coarser than the walls, and a cell shared
    // with a wall just behind the point must not count as one in front of it.
    glm::dvec2 p = glm::dvec2(from.x, from.z) + g * Skyline::CELL;
    double y = from.y + 2.0 * rise;
    const Chunk* ch = nullptr;
    ChunkKey at{};
    while (y <= highest) {
        const ChunkKey k = key_of(p);
        if (!ch || k != at) {
            at = k;
            auto it = chunks.find(k);
            ch = it == chunks.end() ? nullptr : it->second.get();
        }
        if (ch && ch->sky.at(p) > y) return true;
        p += g * step;
        y += rise;
    }
    return false;
}

std::vector<GroundRect> City::waters_near(const glm::dvec2& p, double r) const {
    std::vector<GroundRect> out;
    const GroundRect sq{p - glm::dvec2(r, r), glm::dvec2(2 * r, 2 * r)};
    _each_chunk_near(p, r, [&](const Chunk& c) {
        for (const GroundRect& g : c.waters)
            if (g.overlaps(sq)) out.push_back(g);
    });
    return out;
}

std::vector<PropInst> City::props_near(const glm::dvec2& p, double r) const {
    std::vector<PropInst> out;
    _each_chunk_near(p, r, [&](const Chunk& c) {
        for (const PropInst& pr : c.props) {
            if (!pr.alive) continue;
            const double reach = r + pr.r;
            if (std::abs(pr.pos.x - p.x) < reach && std::abs(pr.pos.y - p.y) < reach) out.push_back(pr);
        }
    });
    return out;
}

std::vector<ParkSpot> City::spots_near(const glm::dvec2& p, double r) const {
    std::vector<ParkSpot> out;
    _each_chunk_near(p, r, [&](const Chunk& c) {
        for (const ParkSpot& s : c.spots)
            if (glm::length(s.pos - p) < r) out.push_back(s);
    });
    return out;
}

bool City::water_at(const glm::dvec2& p) const {
    const Chunk* c = chunk_at(p);
    if (!c) return false;
    for (const GroundRect& w : c->waters)
        if (w.contains(p)) return true;
    return false;
}

std::optional<Zone> City::zone_at(const glm::dvec2& p) const {
    const Chunk* c = chunk_at(p);
    if (!c) return std::nullopt;
    for (const Zone& z : c->zones)
        if (z.rect.contains(p)) return z;
    return std::nullopt;
}

bool City::segment_meets(const glm::dvec2& a, const glm::dvec2& b, double x0, double z0, double x1, double z1) {
    const glm::dvec2 d = b - a;
    const double pq[4][2] = {{-d.x, a.x - x0}, {d.x, x1 - a.x}, {-d.y, a.y - z0}, {d.y, z1 - a.y}};
    double lo = 0.0, hi = 1.0;
    for (const auto& e : pq) {
        const double pp = e[0], q = e[1];
        if (std::abs(pp) < 0.000001) {
            if (q < 0) return false;
            continue;
        }
        const double t = q / pp;
        if (pp < 0)
            lo = std::max(lo, t);
        else
            hi = std::min(hi, t);
        if (lo > hi) return false;
    }
    return true;
}

bool City::segment_clear(const glm::dvec2& a, const glm::dvec2& b, double pad) const {
    const glm::dvec2 mid = (a + b) * 0.5;
    // The candidates come from a square a hair wider than the segment's reach: rectangles that
    // only touch the reach share no area with it, yet a segment touching a grown rectangle meets
    // it, and a point inside a solid with no pad must not see a clear line.
    const double radius = glm::length(b - a) / 2 + pad + 1e-7;
    auto blocked = [&](const std::vector<GroundRect>& rs) {
        for (const GroundRect& g : rs)
            if (segment_meets(a, b, g.pos.x - pad, g.pos.y - pad, g.pos.x + g.size.x + pad, g.pos.y + g.size.y + pad))
                return true;
        return false;
    };
    if (blocked(solids_near(mid, radius))) return false;
    if (blocked(waters_near(mid, radius))) return false;
    return true;
}

std::optional<LanePoint> City::random_lane_point(const glm::dvec2& center, double min_d, double max_d, Rng& rng,
                                                 const glm::dvec2& ahead) const {
    const bool use_ahead = ahead.x != 0.0 || ahead.y != 0.0;
    for (int attempt = 0; attempt < 12; ++attempt) {
        const double spin = rng.randf();
        double a = spin * 2.0 * std::numbers::pi;
        if (use_ahead) {
            const double swing = rng.range(-0.9, 0.9);
            a = std::atan2(ahead.y, ahead.x) + swing;
        }
        const double d = rng.range(min_d, max_d);
        glm::dvec2 p = center + glm::dvec2(std::cos(a), std::sin(a)) * d;
        const glm::dvec2 np = node_pos(nearest_node(p));
        glm::ivec2 dir;
        const double dir_roll = rng.randf();
        if (std::abs(p.x - np.x) > std::abs(p.y - np.y)) {
            dir = dir_roll < 0.5 ? glm::ivec2(1, 0) : glm::ivec2(-1, 0);
            p.y = np.y;
        } else {
            dir = dir_roll < 0.5 ? glm::ivec2(0, 1) : glm::ivec2(0, -1);
            p.x = np.x;
        }
        if (glm::length(p - np) < H + 2.0) continue;
        const double lane_roll = rng.randf();
        const double lane = lane_roll < 0.5 ? 1.5 : 4.5;
        const glm::dvec2 right(-double(dir.y), double(dir.x));
        p += right * lane;
        if (glm::length(p - center) < 0.8 * min_d) continue;
        LanePoint lp;
        lp.pos = p;
        lp.ang = std::atan2(double(dir.y), double(dir.x));
        lp.dir = dir;
        lp.lane = lane;
        return lp;
    }
    return std::nullopt;
}

bool City::hard_ground(const glm::dvec2& p) const {
    if (is_road(p)) return true;
    const Chunk* c = chunk_at(p);
    return c && hard_kind(c->kind);
}

bool City::break_prop(const PropInst& prop, const glm::dvec2& vel) {
    auto it = chunks.find(key_of(prop.pos));
    if (it == chunks.end()) return false;
    Chunk& c = *it->second;
    PropInst* own = nullptr;
    for (PropInst& p : c.props)
        if (p.idx == prop.idx && p.type == prop.type && p.pos == prop.pos) {
            own = &p;
            break;
        }
    if (!own || !own->alive) return false;
    own->alive = false;
    auto mm = c.mms.find(own->type);
    if (mm != c.mms.end() && own->idx >= 0)
        mm->second->instances->set(size_t(own->idx), prop_matrix(glm::dvec3(0, -10, 0), 0.0, 0.001));
    // Listeners get a copy: the chunk may be freed before they are done with it.
    const PropInst copy = *own;
    for (const PropBrokenFn& fn : _prop_broken) fn(copy, vel);
    return true;
}

}  // namespace zb
