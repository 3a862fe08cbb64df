/*
 * Answers the chase's spatial questions for two kinds of city. The streamed one forwards to the
 * generated City and converts between float and double ground vectors, while the lattice one works
 * its answers out from 40-unit blocks. The base class builds its line test and clearance on the
 * virtual solid and water queries, so both cities share them. The list queries append to the
 * caller's vector and never clear it, which lets the line test gather solids and water in one
 * list.
 */
#include "game/world/chase_city.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "platform/core/float_math.h"
#include "platform/core/hash.h"
#include "platform/core/int_math.h"

namespace zb {

using chase::Vec2;

namespace {
// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
int round_away(double v) { return static_cast<int>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }
// Shifting by 6 puts the whole road strip on a block's low side into that block, so key 0 covers
// -6 up to but not including 34. The floors keep this true below zero: -7 becomes -1 after the
// shift and lands in key -1.
glm::ivec2 key_of(Vec2 p) {
    return {static_cast<int>(floor_div(static_cast<int64_t>(std::floor(p.x + 6.0)), 40)),
            static_cast<int>(floor_div(static_cast<int64_t>(std::floor(p.y + 6.0)), 40))};
}
}  // namespace

namespace {
Vec2 node_pos(glm::ivec2 n) { return Vec2(40.0f * n.x, 40.0f * n.y); }
glm::ivec2 nearest_node(Vec2 p) { return {round_away(p.x / 40.0), round_away(p.y / 40.0)}; }
chase::Rect to_rect(const GroundRect& g) { return {g.pos.x, g.pos.y, g.pos.x + g.size.x, g.pos.y + g.size.y}; }
}  // namespace

void StreamedCity::solids_near(Vec2 p, float r, std::vector<chase::Rect>& out) const {
    for (const GroundRect& g : city.solids_near(glm::dvec2(p), r)) out.push_back(to_rect(g));
}

void StreamedCity::waters_near(Vec2 p, float r, std::vector<chase::Rect>& out) const {
    for (const GroundRect& g : city.waters_near(glm::dvec2(p), r)) out.push_back(to_rect(g));
}

void StreamedCity::spots_near(Vec2 p, float r, std::vector<ParkSpot>& out) const {
    for (const ParkSpot& s : city.spots_near(glm::dvec2(p), r)) out.push_back(s);
}

LaneHit StreamedCity::random_lane_point(Vec2 center, float min_d, float max_d, Rng& rng, Vec2 ahead) const {
    LaneHit h;
    const auto lp = city.random_lane_point(glm::dvec2(center), min_d, max_d, rng, glm::dvec2(ahead));
    // No lane point leaves found false, with the other fields at their defaults.
    if (!lp) return h;
    h.found = true;
    h.pos = Vec2(lp->pos);
    h.ang = static_cast<float>(lp->ang);
    h.dir = lp->dir;
    h.lane = static_cast<float>(lp->lane);
    return h;
}

// Throws a random point around center, snaps it to the nearest grid line and shifts it into a
// lane. A throw that fails a distance check is dropped, and after twelve the result has found
// false.
LaneHit ChaseCity::random_lane_point(Vec2 center, float min_d, float max_d, Rng& rng, Vec2 ahead) const {
    const bool biased = ahead.x != 0 || ahead.y != 0;
    for (int attempt = 0; attempt < 12; ++attempt) {
        // Drawn even when the biased angle replaces it; removing the draw would shift all later
        // values from rng.
        const double a0 = rng.randf();
        double a = a0 * 2.0 * std::numbers::pi;
        if (biased) {
            const double off = rng.range(-0.9, 0.9);
            a = atan2_f(ahead.y, ahead.x) + off;
        }
        const double d = rng.range(min_d, max_d);
        Vec2 p(static_cast<float>(center.x + std::cos(a) * d), static_cast<float>(center.y + std::sin(a) * d));
        const Vec2 np = node_pos(nearest_node(p));
        glm::ivec2 dir;
        const double u = rng.randf();
        // The axis with the larger offset from the crossing is the one the road runs along. For
        // (55, 43) the crossing is (40, 40) and the offsets are 15 and 3, so the car travels along
        // x and z snaps to 40.
        if (std::abs(p.x - np.x) > std::abs(p.y - np.y)) {
            dir = u < 0.5 ? glm::ivec2(1, 0) : glm::ivec2(-1, 0);
            p.y = np.y;
        } else {
            dir = u < 0.5 ? glm::ivec2(0, 1) : glm::ivec2(0, -1);
            p.x = np.x;
        }
        // After the snap this is the distance along the road, so points within 8 of a crossing are
        // dropped.
        if (glm::length(p - np) < 8.0f) continue;
        const double l = rng.randf();
        const float lane = l < 0.5 ? 1.5f : 4.5f;
        // The lane lies to the right of travel: direction (1, 0) has right (0, 1), so lane 1.5
        // moves (55, 40) to (55, 41.5).
        const Vec2 right(static_cast<float>(-dir.y), static_cast<float>(dir.x));
        p += right * lane;
        // Snapping may have pulled the point closer, so the distance is checked again with a fifth
        // of slack: a min_d of 30 rejects anything under 24. The far limit is not checked again.
        if (glm::length(p - center) < 0.8f * min_d) continue;
        LaneHit out;
        out.found = true;
        out.pos = p;
        out.dir = dir;
        out.lane = lane;
        out.ang = static_cast<float>(std::atan2(static_cast<double>(dir.y), static_cast<double>(dir.x)));
        return out;
    }
    return {};
}

namespace {
// Liang-Barsky clipping of a + t (b - a), t in [0, 1], against the rectangle; touching meets.
bool segment_meets(Vec2 a, Vec2 b, const chase::Rect& r) {
    const double dx = double(b.x) - a.x, dz = double(b.y) - a.y;
    const double p[4] = {-dx, dx, -dz, dz};
    const double q[4] = {a.x - r.x0, r.x1 - a.x, a.y - r.z0, r.z1 - a.y};
    double lo = 0, hi = 1;
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side, so no crossing exists to divide for; a negative q means the whole
        // segment lies outside it.
        if (std::abs(p[i]) < 0.000001) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        // Negative p enters through the side and raises lo, positive p leaves and lowers hi. From
        // (0, 0) to (10, 0) against x 4 to 6, lo becomes 0.4 and hi 0.6, so they meet.
        if (p[i] < 0) lo = std::max(lo, t);
        else hi = std::min(hi, t);
        if (lo > hi) return false;
    }
    return true;
}
}  // namespace

bool ChaseCity::segment_clear(Vec2 a, Vec2 b, float pad) const {
    const Vec2 m = (a + b) * 0.5f;
    // Half the length reaches both ends from the midpoint; pad is added because the rectangles
    // grow by it only after the query.
    const float radius = glm::length(b - a) * 0.5f + pad;
    std::vector<chase::Rect> rects;
    solids_near(m, radius, rects);
    waters_near(m, radius, rects);
    for (chase::Rect r : rects) {
        r.x0 -= pad, r.z0 -= pad, r.x1 += pad, r.z1 += pad;
        if (segment_meets(a, b, r)) return false;
    }
    return true;
}

float ChaseCity::room_around(Vec2 p, float cap) const {
    // Written as a negation so that a NaN cap also gives 0.
    if (!(cap > 0.0f)) return 0.0f;
    std::vector<chase::Rect> rects;
    solids_near(p, cap, rects);
    // The query covers a square, whose corners are farther away than cap, so the result starts at
    // cap and can only shrink. Water does not count here.
    double best = cap;
    for (const chase::Rect& r : rects) {
        // The gap is zero on an axis where p lies within the rectangle's span; for a span of 10 to
        // 20, x = 7 gives 3.
        const double dx = std::max({r.x0 - p.x, 0.0, p.x - r.x1});
        const double dz = std::max({r.z0 - p.y, 0.0, p.y - r.z1});
        best = std::min(best, std::hypot(dx, dz));
    }
    return static_cast<float>(best);
}

void GridCity::waters_near(Vec2 p, float r, std::vector<chase::Rect>& out) const {
    for (const glm::ivec2& k : water_) {
        const chase::Rect rect{40.0 * k.x + 7.6, 40.0 * k.y + 7.6, 40.0 * k.x + 32.4, 40.0 * k.y + 32.4};
        if (rect.x1 > p.x - r && rect.x0 < p.x + r && rect.z1 > p.y - r && rect.z0 < p.y + r) out.push_back(rect);
    }
}

void GridCity::props_near(Vec2 p, float r, std::vector<PropInst>& out) const {
    for (const PropInst& k : props_) {
        const double reach = r + k.r;
        if (k.alive && std::abs(k.pos.x - p.x) < reach && std::abs(k.pos.y - p.y) < reach) out.push_back(k);
    }
}

bool GridCity::break_prop(const PropInst& prop, Vec2 vel) {
    for (PropInst& k : props_) {
        // Callers hold copies from props_near, so the prop is found again by exact position and
        // type. A dead one is skipped, so breaking it twice returns false.
        if (k.pos != prop.pos || k.type != prop.type || !k.alive) continue;
        k.alive = false;
        // The callback gets a copy, which stays valid even if it adds props and the vector
        // reallocates.
        const PropInst copy = k;
        if (prop_broken) prop_broken(copy, vel);
        return true;
    }
    return false;
}

std::optional<Zone> GridCity::zone_at(Vec2 p) const {
    for (const Zone& z : zones_)
        if (z.rect.contains(glm::dvec2(p))) return z;
    return std::nullopt;
}

// Added water, props and zones stay; the seed only changes which blocks are open.
void GridCity::setup(int32_t seed) {
    seed_ = seed;
    loaded_ = 0;
}

int GridCity::update_stream(Vec2, int budget) {
    // Nothing to build: the lattice answers from geometry. Count one "chunk" per call for tests.
    if (budget > 0 && loaded_ < 49) ++loaded_;
    return 0;
}

bool GridCity::block_water(glm::ivec2 key) const {
    for (const glm::ivec2& w : water_)
        if (w == key) return true;
    return false;
}

bool GridCity::block_open(glm::ivec2 key) const {
    // The start block is open ground; about one block in six is a yard without a building.
    if (key == glm::ivec2(0, 0)) return true;
    // Water blocks count as open so that no building is reported on top of them.
    if (block_water(key)) return true;
    const int64_t h = abs_wide(hash3(key.x, key.y, seed_));
    return h % 6 == 0;
}

void GridCity::solids_near(Vec2 p, float r, std::vector<chase::Rect>& out) const {
    // A building lies wholly inside its key's cell, so the keys of the square's two corners bound
    // the search. The overlap test below then drops blocks reached only by their road strip.
    const glm::ivec2 lo = key_of(p - Vec2(r, r)), hi = key_of(p + Vec2(r, r));
    for (int i = lo.x; i <= hi.x; ++i)
        for (int j = lo.y; j <= hi.y; ++j) {
            if (block_open({i, j})) continue;
            const chase::Rect rect{40.0 * i + 7.6, 40.0 * j + 7.6, 40.0 * i + 32.4, 40.0 * j + 32.4};
            if (rect.x1 > p.x - r && rect.x0 < p.x + r && rect.z1 > p.y - r && rect.z0 < p.y + r)
                out.push_back(rect);
        }
}

bool GridCity::is_road(Vec2 p) const {
    auto near_line = [](double v) {
        // The floor keeps m in 0 to 40 for negative v too: -3 gives 37, which is road.
        const double m = v - CELL * std::floor(v / CELL);
        return m <= 6.0 || m >= CELL - 6.0;
    };
    return near_line(p.x) || near_line(p.y);
}

bool GridCity::water_at(Vec2 p) const {
    const glm::ivec2 k = key_of(p);
    if (!block_water(k)) return false;
    // Coordinates within the block: its outer strip, such as x = 5, is dry even when the block is
    // water.
    const double lx = p.x - 40.0 * k.x, lz = p.y - 40.0 * k.y;
    return lx >= 7.6 && lx < 32.4 && lz >= 7.6 && lz < 32.4;
}

void GridCity::spots_near(Vec2 p, float r, std::vector<ParkSpot>& out) const {
    const glm::ivec2 lo = key_of(p - Vec2(r, r)), hi = key_of(p + Vec2(r, r));
    for (int i = lo.x; i <= hi.x; ++i)
        for (int j = lo.y; j <= hi.y; ++j) {
            if (block_water({i, j})) continue;
            // Two places along the kerb of the block's low-z road, on its far side.
            for (double x : {16.0, 26.0}) {
                // The 6.8 lies between the road's edge at 6 and the building face at 7.6.
                ParkSpot s{glm::dvec2(40.0 * i + x, 40.0 * j + 6.8), 0.0};
                // Unlike the rectangle queries this tests a true circle, and a spot exactly r away
                // is left out.
                if (glm::length(Vec2(s.pos) - p) < r) out.push_back(s);
            }
        }
}

}  // namespace zb
