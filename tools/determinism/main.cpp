// zarbad-determinism: what a shared seed must give alike on every compiler, standard library and
// processor, as text. CI compares the output of g++ on x86-64, clang++ with libc++ on x86-64 and
// g++ on aarch64 (under qemu) byte for byte (scripts/determinism).
//
//   city THEME SEED I J KIND rects waters props zones spots labels vertices draws DIGEST
//       every block of the 41 x 41 keys around the start, for the eight cities and three seeds;
//       the digest covers the block's geometry bit for bit (vertices, normals, colours, indices of
//       its four meshes; the doubles of its rectangles, props, zones, spots and labels)
//   chase T x z heading heat stars score cars STATE
//       a scripted run once a second for 120 s; STATE is a digest of every car's bits
//   chase-end TICK REASON
//       the run ended there (and the script revived it)
//
// Only the headless core is linked: no window, GPU or font is needed. Numbers are written with
// printf formats that do not depend on the locale (no grouping, the C locale's point).
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/city/blocks.h"
#include "game/world/car_model_bridge.h"
#include "game/world/world.h"
#include "zarbad-tool/tool_world.h"

namespace {

// FNV-1a over the exact bytes of each value (little-endian whatever the processor).
class Digest {
public:
    void byte(uint8_t b) {
        h_ ^= b;
        h_ *= 1099511628211ull;
    }
    void u32(uint32_t v) {
        for (int s = 0; s < 32; s += 8) byte(uint8_t(v >> s));
    }
    void u64(uint64_t v) {
        for (int s = 0; s < 64; s += 8) byte(uint8_t(v >> s));
    }
    void i64(int64_t v) { u64(static_cast<uint64_t>(v)); }
    void f32(float x) {
        uint32_t b;
        std::memcpy(&b, &x, sizeof b);
        u32(b);
    }
    void f64(double x) {
        uint64_t b;
        std::memcpy(&b, &x, sizeof b);
        u64(b);
    }
    void text(const std::string& s) {
        u64(s.size());
        for (char c : s) byte(static_cast<uint8_t>(c));
    }
    template <int N, class T, glm::qualifier Q>
    void vec(const glm::vec<N, T, Q>& v) {
        for (int k = 0; k < N; ++k) {
            if constexpr (sizeof(T) == 8) f64(double(v[k]));
            else f32(float(v[k]));
        }
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 14695981039346656037ull;
};

void add_vox(Digest& d, const zb::Vox& m) {
    d.u64(m.v.size());
    for (const auto& p : m.v) d.vec(p);
    for (const auto& n : m.n) d.vec(n);
    for (const auto& c : m.c) d.vec(c);
    d.u64(m.idx.size());
    for (uint32_t i : m.idx) d.u32(i);
}

void add_rect(Digest& d, const zb::GroundRect& r) {
    d.vec(r.pos);
    d.vec(r.size);
}

uint64_t block_digest(const zb::Blocks& b) {
    Digest d;
    d.text(b.kind);
    for (const zb::Vox* m : {&b.m, &b.glow, &b.light, &b.wat}) add_vox(d, *m);
    d.u64(b.rects.size());
    for (const auto& r : b.rects) add_rect(d, r);
    d.u64(b.waters.size());
    for (const auto& r : b.waters) add_rect(d, r);
    d.u64(b.props.size());
    for (const auto& p : b.props) {
        d.text(p.type);
        d.vec(p.pos);
        d.f64(p.r);
        d.f64(p.rot);
        d.i64(p.idx);
    }
    d.u64(b.zones.size());
    for (const auto& z : b.zones) {
        add_rect(d, z.rect);
        d.text(z.type);
        d.vec(z.dir);
        d.vec(z.start);
        d.f64(z.len);
        d.f64(z.rise);
    }
    d.u64(b.spots.size());
    for (const auto& s : b.spots) {
        d.vec(s.pos);
        d.f64(s.ang);
    }
    d.u64(b.labels.size());
    for (const auto& l : b.labels) {
        d.text(l.text);
        d.vec(l.pos);
        d.f64(l.rot);
        d.f64(l.size);
        d.vec(l.color);
    }
    d.f64(b.nature_level);
    d.i64(b.draws);
    d.byte(b.old_quarter ? 1 : 0);
    return d.value();
}

const char* const THEMES[] = {"tehran", "isfahan", "tabriz", "shiraz", "mashhad", "ahvaz", "shomal", "kermanshah"};
// The last one sits just under 2^31: sums of seed and salt leave the 32-bit range there.
const int64_t SEEDS[] = {7, 90210, 2147483640};
constexpr int32_t REACH = 20;  // keys -20..20 on both axes around the start block

void city_cases(const std::string& only) {
    for (const char* theme : THEMES) {
        if (!only.empty() && only != theme) continue;
        zb::Blocks::apply_theme(theme);
        for (int64_t seed : SEEDS)
            for (int32_t j = -REACH; j <= REACH; ++j)
                for (int32_t i = -REACH; i <= REACH; ++i) {
                    zb::Blocks b;
                    b.build(zb::ChunkKey{i, j}, seed, false);
                    const size_t vertices = b.m.v.size() + b.glow.v.size() + b.light.v.size() + b.wat.v.size();
                    std::printf("city %s %lld %d %d %s %zu %zu %zu %zu %zu %zu %zu %lld %016llx\n", theme,
                                static_cast<long long>(seed), i, j, b.kind.c_str(), b.rects.size(), b.waters.size(),
                                b.props.size(), b.zones.size(), b.spots.size(), b.labels.size(), vertices,
                                static_cast<long long>(b.draws), static_cast<unsigned long long>(block_digest(b)));
                }
    }
}

// The steering script, repeated every 10 s: straight runs, turns both ways, a long right and a
// quick wiggle. Each row holds from its tick to the next row's.
struct Steer {
    int from_tick;
    int steer;
};
const Steer SCRIPT[] = {{0, 0},   {90, 1},   {120, 0},  {250, -1}, {280, 0},  {380, 1},
                        {450, 0}, {510, -1}, {522, 1},  {534, -1}, {546, 0}};
constexpr int SCRIPT_PERIOD = 600;

int steer_at(int tick) {
    const int t = tick % SCRIPT_PERIOD;
    int s = 0;
    for (const Steer& row : SCRIPT)
        if (t >= row.from_tick) s = row.steer;
    return s;
}

constexpr long long CHASE_SEED = 20240611;
constexpr int CHASE_SECONDS = 120;

void chase_case() {
    zb::install_car_models();
    zbtool::fix_run_seed(CHASE_SEED);  // the run and the process-wide source
    zb::World w;
    std::string ended;
    w.on_game_over.push_back([&](const std::string& reason) { ended = reason; });
    w.reset(0);
    w.start_chase();
    for (int tick = 0; tick < CHASE_SECONDS * 60; ++tick) {
        w.input_steer = steer_at(tick);
        w.tick(1.0 / 60.0);
        w.frame(1.0 / 60.0);
        if (!ended.empty()) {
            // The script pays for a revive each time, so one run goes on for the whole time while
            // the heat keeps growing (helicopter, roadblocks and spike strips come with the stars).
            std::printf("chase-end %d %s\n", tick + 1, ended.c_str());
            ended.clear();
            w.revive();
        }
        if (tick % 60 != 59) continue;
        Digest d;
        for (const auto& c : w.cars) {
            d.u32(static_cast<uint32_t>(c->role));
            d.vec(c->pos);
            d.vec(c->vel);
            d.f32(c->ang);
            d.byte(c->alive ? 1 : 0);
        }
        d.f64(w.heat);
        d.f64(w.score);
        d.f64(w.bust);
        const zb::Vec2 p = w.player ? w.player->pos : w.chase_pos;
        const float heading = w.player ? w.player->ang : 0.0f;
        std::printf("chase %d %.6f %.6f %.6f %.6f %d %d %zu %016llx\n", (tick + 1) / 60, double(p.x), double(p.y),
                    double(heading), w.heat, w.stars, w.total_score(), w.cars.size(),
                    static_cast<unsigned long long>(d.value()));
    }
}

bool is_theme(const std::string& s) {
    for (const char* t : THEMES)
        if (s == t) return true;
    return false;
}

}  // namespace

// With no argument every case, in order; "city [THEME]" and "chase" print a part of them, so that
// a slow emulator can run the parts side by side (the parts in THEMES order, then the chase,
// make the whole output).
int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");  // the point and no grouping, whatever the environment says
    const std::vector<std::string> a(argv + 1, argv + argc);
    const bool all = a.empty();
    const bool city = !all && a[0] == "city" && (a.size() == 1 || (a.size() == 2 && is_theme(a[1])));
    const bool chase = !all && a[0] == "chase" && a.size() == 1;
    if (!all && !city && !chase) {
        std::fprintf(stderr, "usage: zarbad-determinism [city [THEME] | chase]\n");
        return 2;
    }
    if (all || city) city_cases(city && a.size() == 2 ? a[1] : "");
    if (all || chase) chase_case();
    return 0;
}
