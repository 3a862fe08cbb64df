// The block build frame: seeding, the order of a build, the output operations and the roads.
#include <cmath>
#include <numbers>
#include <utility>

#include "game/city/blocks.h"
#include "game/city/props.h"
#include "platform/core/hash.h"
#include "platform/core/int_math.h"

namespace zb {

double Blocks::rf() {
    ++draws;
    return rng.randf();
}
double Blocks::rr(double a, double b) {
    ++draws;
    return rng.range(a, b);
}
uint32_t Blocks::ru() {
    ++draws;
    return rng.next_u32();
}
int64_t Blocks::ri(int64_t a, int64_t b) {
    // Exactly one value of the generator per call, as every other draw: a rejection loop would,
    // once in a few billion calls, take a second value and shift every later draw of the block.
    ++draws;
    if (a > b) std::swap(a, b);
    const uint32_t n = rng.next_u32();
    const uint64_t span = uint64_t(b) - uint64_t(a) + 1u;
    if (span == 0 || span > 0xffffffffULL) return int64_t(uint64_t(a) + n);
    return a + int64_t(n % span);
}

void Blocks::_begin(ChunkKey k, int64_t world_seed, bool night_flag) {
    night = night_flag;
    key = k;
    origin = glm::dvec2(CELL * double(k.i), CELL * double(k.j));
    // The generator's seed is the hash value itself (sign and all), widened to the seed word.
    const int32_t h = hash3(k.i, k.j, wrap_i32(int64_t(uint64_t(world_seed) + 99u)));
    rng.reseed(uint64_t(int64_t(h)));
    draws = 0;
}

void Blocks::build(ChunkKey k, int64_t world_seed, bool night_flag) {
    _begin(k, world_seed, night_flag);
    kind = kind_at(k.i, k.j, world_seed);
    if (kind == "nature") nature_level = region_at(k.i, k.j, world_seed).level;
    _roads();

    if (kind == "old") {
        old_quarter = true;
    } else if (kind == "mosque" || kind == "bazaar") {
        const int64_t d = district_value(k.i, k.j, world_seed);
        old_quarter = d == 6 || d == 7;
    }

    if (kind == "nature") {
        _nature_base();
    } else if (kind != "boulevard" && kind != "highway" && kind != "river") {
        // The corridors draw their own ground.
        const bool sandy = ((kind == "old" || kind == "mosque" || kind == "bazaar") && old_quarter) ||
                           (theme == "isfahan" && (kind == "city" || kind == "old" || kind == "mosque" ||
                                                   kind == "bazaar" || kind == "construction"));
        _block_base(sandy);
    }

    _parcel();

    const bool overlaid = kind == "city" || kind == "tower" || kind == "park" || kind == "bazaar";
    if (overlaid && theme == "tabriz")
        _snow();
    else if (overlaid && theme == "shiraz")
        _roses();
}

void Blocks::solid(double x0, double z0, double x1, double z1) {
    const double ax = std::min(x0, x1), bx = std::max(x0, x1);
    const double az = std::min(z0, z1), bz = std::max(z0, z1);
    rects.push_back(GroundRect{origin + glm::dvec2(ax, az), glm::dvec2(bx - ax, bz - az)});
}

void Blocks::water(double x0, double z0, double x1, double z1) {
    waters.push_back(GroundRect{origin + glm::dvec2(x0, z0), glm::dvec2(x1 - x0, z1 - z0)});
}

void Blocks::prop(const std::string& type, double x, double z, double rot) {
    std::string t = type;
    if (theme == "ahvaz" && (t == "chinar" || t == "pom")) {
        // A position-and-key hash, free of the world seed and of rng: the same place in every
        // Ahvaz city makes the same choice.
        const int32_t hx = int32_t(std::llround(4.0 * x));
        const int32_t hz = int32_t(std::llround(4.0 * z));
        const int32_t kk = wrap_i32(31 * int64_t(key.i) + int64_t(key.j));
        if (abs_wide(hash3(hx, hz, kk)) % 10 < 7) t = "palm";
    }
    PropInst p;
    p.type = t;
    p.pos = origin + glm::dvec2(x, z);
    p.r = Props::radius(t);
    p.rot = rot;
    props.push_back(std::move(p));
    if (night && t == "lamp") _lamp_pool(x, z, rot);
}

void Blocks::_lamp_pool(double x, double z, double rot) {
    const double hx = x + 0.7 * std::cos(rot);
    const double hz = z - 0.7 * std::sin(rot);
    const bool over_road = (hx >= -H && hx <= H) || (hz >= -H && hz <= H) || hx > CELL - H || hz > CELL - H;
    const double y = over_road ? 0.02 : LIGHT_Y;
    const Color c(0.2f, 0.16f, 0.07f, 1.0f);
    light.flat(hx - 2.1, hz - 2.1, hx + 2.1, hz + 2.1, y, c);
    const double d = 2.1 * 1.35;
    const double yd = y + 0.004;
    light.quad(glm::dvec3(hx - d, yd, hz), glm::dvec3(hx, yd, hz + d), glm::dvec3(hx + d, yd, hz),
               glm::dvec3(hx, yd, hz - d), c);
    light.flat(hx - 1.0, hz - 1.0, hx + 1.0, hz + 1.0, y + 0.008, c);
}

void Blocks::sign_z(const std::string& text, double x, double y, double z, double size, const Color& col) {
    labels.push_back(SignLabel{text, glm::dvec3(x, y, z + 0.08), 0.0, size, col});
}

void Blocks::sign_x(const std::string& text, double x, double y, double z, double size, const Color& col) {
    labels.push_back(SignLabel{text, glm::dvec3(x + 0.08, y, z), std::numbers::pi / 2, size, col});
}

void Blocks::_roads() {
    if (kind == "nature" && nature_level >= 0.99) {
        m.flat(-H, -H, H, CELL - H, 0.0, DIRT_ROAD);
        m.flat(H, -H, CELL - H, H, 0.0, DIRT_ROAD);
        return;
    }
    m.flat(-H, -H, H, CELL - H, 0.0, ROAD);
    m.flat(H, -H, CELL - H, H, 0.0, ROAD);
    const double y = 0.015;
    // Along-road spans are given as (a0, a1) and across-road as (c0, c1); `along_z` says which
    // road: the low-x road runs along z, the low-z road along x.
    auto mark = [&](bool along_z, double a0, double a1, double c0, double c1) {
        if (along_z)
            m.flat(c0, a0, c1, a1, y, LINE);
        else
            m.flat(a0, c0, a1, c1, y, LINE);
    };
    for (int road = 0; road < 2; ++road) {
        const bool along_z = road == 0;
        // Double centre line, clear of the junction square.
        mark(along_z, H, CELL - H, -0.28, -0.1);
        mark(along_z, H, CELL - H, 0.1, 0.28);
        // Lane dashes between the two lanes of each direction.
        for (double side : {-1.0, 1.0}) {
            const double c0 = side < 0 ? -3.08 : 2.92, c1 = side < 0 ? -2.92 : 3.08;
            for (double s = H + 3.0; s < CELL - H - 3.0; s += 4.0) mark(along_z, s, s + 2.0, c0, c1);
        }
        // Zebra crossings at both ends.
        for (double s : {H + 0.4, CELL - H - 2.4}) {
            double c = -5.4;
            for (int k = 0; k < 8; ++k) {
                mark(along_z, s, s + 2.0, c, c + 0.7);
                c += 1.35;
            }
        }
    }
}

}  // namespace zb
