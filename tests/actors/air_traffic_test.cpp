// The airliner model and the air traffic over the airports: the model's boxes and cache, the
// take-off and fly-past curves, when flights start and end, which airport is used, and the plane
// hidden near the chase.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/cast/air_traffic.h"
#include "game/cast/aircraft.h"
#include "game/city/city.h"
#include "game/world/world.h"

using zb::AirTraffic;
using zb::ChunkKey;

namespace {
// A city holding just the chunks given, of the kinds given, in that load order.
void add_chunk(zb::City& c, ChunkKey k, const std::string& kind) {
    auto ch = std::make_unique<zb::Chunk>();
    ch->key = k;
    ch->kind = kind;
    c.chunks[k] = std::move(ch);
    c.load_order.push_back(k);
}
void add_airport(zb::City& c, ChunkKey corner) {
    for (int dj = 0; dj < 2; ++dj)
        for (int di = 0; di < 2; ++di) add_chunk(c, ChunkKey{corner.i + di, corner.j + dj}, "airport");
}
glm::dvec2 runway_centre(ChunkKey corner) { return {40.0 * corner.i + 40.0, 40.0 * corner.j + 20.0}; }

// Steps until the flag flips or the time runs out; returns the time stepped.
double run_until(AirTraffic& at, bool flying, const glm::dvec2& chase, const zb::City& c, double dt, double limit) {
    double t = 0;
    while (at.flying() != flying && t < limit) {
        at.step(dt, chase, &c);
        t += dt;
    }
    return t;
}
}  // namespace

TEST(Aircraft, FiftyBoxesInTheStatedExtentsAndOneMeshPerColourPair) {
    zb::Vox v;
    zb::Aircraft::build(v, zb::hex("#f4f1ea"), zb::hex("#1fa6b8"));
    ASSERT_EQ(v.v.size(), size_t(zb::Aircraft::BOXES) * 5 * 4);  // no bottom faces
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const glm::vec3& p : v.v) lo = glm::min(lo, p), hi = glm::max(hi, p);
    EXPECT_FLOAT_EQ(lo.x, -8.0f);
    EXPECT_FLOAT_EQ(hi.x, 7.2f);
    EXPECT_FLOAT_EQ(lo.z, -6.0f);
    EXPECT_FLOAT_EQ(hi.z, 6.0f);
    EXPECT_FLOAT_EQ(lo.y, 0.0f);
    EXPECT_FLOAT_EQ(hi.y, 5.3f);
    // Wings, nose tip and tailplane in the body darkened by 0.12.
    const zb::Color g = zb::darken(zb::hex("#f4f1ea"), 0.12f);
    int grey = 0;
    for (size_t q = 0; q < v.c.size(); q += 4) grey += v.c[q] == g;
    EXPECT_EQ(grey, (1 + 3 * 2) * 5);
    // Under a caller's transform the same boxes move with it.
    zb::Vox moved;
    moved.xf = zb::Xform::translation(glm::dvec3(14, 0.15, 27));
    zb::Aircraft::build(moved, zb::hex("#f4f1ea"), zb::hex("#1fa6b8"));
    ASSERT_EQ(moved.v.size(), v.v.size());
    EXPECT_NEAR(moved.v[17].x - v.v[17].x, 14.0f, 1e-4f);
    EXPECT_NEAR(moved.v[17].y - v.v[17].y, 0.15f, 1e-4f);

    const zb::MeshPtr a = zb::Aircraft::mesh(zb::hex("#e8eef2"), zb::hex("#d8263a"));
    EXPECT_EQ(a, zb::Aircraft::mesh(zb::hex("#e8eef2"), zb::hex("#d8263a")));
    EXPECT_NE(a, zb::Aircraft::mesh(zb::hex("#e8eef2"), zb::hex("#2f9a3a")));
    EXPECT_NE(a, zb::Aircraft::mesh(zb::hex("#d8263a"), zb::hex("#e8eef2")));
}

TEST(AirTraffic, TakeOffAndFlyPastCurves) {
    struct Case {
        bool takeoff;
        double t, s, a, p;
    };
    const Case cases[] = {
        {true, 0.0, 0.0, 0.0, 0.0},    {true, 2.0, 20.0, 0.0, 0.0},     {true, 3.6, 64.8, 0.0, 0.0},
        {true, 4.0, 80.0, 4.2, 0.22},  {true, 5.0, 120.0, 15.4, 0.22},  {true, 8.0, 240.0, 45.0, 0.22},
        {true, 12.5, 420.0, 45.0, 0.22}, {false, 0.0, -260.0, 22.0, 0.0}, {false, 10.0, 120.0, 22.0, 0.0},
    };
    for (const Case& c : cases) {
        const AirTraffic::Pose p = c.takeoff ? AirTraffic::takeoff_pose(c.t) : AirTraffic::flypast_pose(c.t);
        EXPECT_NEAR(p.s, c.s, 1e-9) << c.t;
        EXPECT_NEAR(p.a, c.a, 1e-9) << c.t;
        EXPECT_NEAR(p.p, c.p, 1e-12) << c.t;
    }
}

TEST(AirTraffic, OnlyTheEvenCornerOfANearAirportCounts) {
    zb::City c;
    // Loaded first but too far; then a near one whose even corner is at negative keys.
    add_airport(c, ChunkKey{20, 20});
    add_airport(c, ChunkKey{-4, -6});
    add_chunk(c, ChunkKey{-2, -6}, "nature");
    const glm::dvec2 near = runway_centre(ChunkKey{-4, -6});
    auto k = AirTraffic::pick_airport(c, near);
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(*k, (ChunkKey{-4, -6}));
    // Both in range: the first loaded wins.
    zb::City two;
    add_airport(two, ChunkKey{2, 0});
    add_airport(two, ChunkKey{0, 0});
    EXPECT_EQ(*AirTraffic::pick_airport(two, glm::dvec2(60, 20)), (ChunkKey{2, 0}));
    // Just inside and just outside the range.
    EXPECT_TRUE(AirTraffic::pick_airport(c, near + glm::dvec2(0, 119.9)).has_value());
    EXPECT_FALSE(AirTraffic::pick_airport(c, near + glm::dvec2(0, 120.1)).has_value());
    // Without its even corner an airport starts no flight.
    zb::City odd;
    for (ChunkKey k2 : {ChunkKey{-3, -6}, ChunkKey{-4, -5}, ChunkKey{-3, -5}}) add_chunk(odd, k2, "airport");
    EXPECT_FALSE(AirTraffic::pick_airport(odd, near).has_value());
}

TEST(AirTraffic, FlightsStartEndAndWaitAsTimed) {
    zb::City c;
    const ChunkKey corner{4, -2};
    add_airport(c, corner);
    const glm::dvec2 chase = runway_centre(corner) + glm::dvec2(0, 40);
    zb::Rng r(4242);
    AirTraffic at;
    at.rng = &r;
    const double dt = 0.01;
    // The first try 14 s after the start.
    EXPECT_NEAR(run_until(at, true, chase, c, dt, 100), 14.0, 2 * dt);
    bool seen[2][2] = {{false, false}, {false, false}};
    for (int flight = 0; flight < 24; ++flight) {
        ASSERT_TRUE(at.flying());
        const double wait = at._wait;
        EXPECT_GE(wait, 25.0);
        EXPECT_LE(wait, 55.0);
        const bool takeoff = at._takeoff;
        const bool east = at._dir > 0;
        seen[takeoff][east] = true;
        // Where it starts: the runway's end for a take-off, 260 before the centre for a fly-past.
        const glm::dvec3 p0 = at.plane_pos();
        EXPECT_NEAR(p0.z, 40.0 * corner.j + 20.0, 1e-9);
        if (takeoff) {
            EXPECT_NEAR(p0.x, 40.0 * corner.i + (east ? 10.0 : 70.0), 1e-9);
            EXPECT_NEAR(p0.y, 0.14, 1e-9);
        } else {
            EXPECT_NEAR(p0.x, 40.0 * corner.i + 40.0 + (east ? -260.0 : 260.0), 1e-9);
            EXPECT_NEAR(p0.y, 22.14, 1e-9);
        }
        // Facing its direction of flight.
        const glm::vec3 nose = at._plane->rotation * glm::vec3(1, 0, 0);
        EXPECT_NEAR(nose.x, east ? 1.0f : -1.0f, 1e-5f);
        // It ends past 420 (12.5 s) or 280 (about 14.2 s) and then waits the drawn time.
        const double flown = run_until(at, false, chase, c, dt, 60);
        EXPECT_NEAR(flown, takeoff ? 12.5 : 540.0 / 38.0, 2 * dt);
        EXPECT_EQ(at.node->children().size(), 0u);
        EXPECT_NEAR(run_until(at, true, chase, c, dt, 100), wait, 2 * dt);
    }
    EXPECT_TRUE(seen[0][0] && seen[0][1] && seen[1][0] && seen[1][1]);
}

TEST(AirTraffic, NoAirportInRangeMeansNoPlaneUntilALaterTry) {
    zb::City c;
    const ChunkKey corner{-10, 6};
    add_airport(c, corner);
    zb::Rng r(7);
    AirTraffic at;
    at.rng = &r;
    const glm::dvec2 far = runway_centre(corner) + glm::dvec2(500, 0);
    at.step(14.01, far, &c);
    EXPECT_FALSE(at.flying());
    const double wait = at._wait;
    EXPECT_GE(wait, 25.0);
    EXPECT_LE(wait, 55.0);
    // Near the airport now, but the next try waits for its time.
    const glm::dvec2 near = runway_centre(corner);
    at.step(wait - 0.05, near, &c);
    EXPECT_FALSE(at.flying());
    at.step(0.1, near, &c);
    EXPECT_TRUE(at.flying());
    // No city at all: a try finds nothing.
    AirTraffic none;
    none.rng = &r;
    none.step(15, near, nullptr);
    EXPECT_FALSE(none.flying());
}

TEST(AirTraffic, HiddenNearTheChaseAndSteppedByTheWorldsFrame) {
    zb::City c;
    const ChunkKey corner{0, 2};
    add_airport(c, corner);
    zb::Rng r(99);
    AirTraffic at;
    at.rng = &r;
    const glm::dvec2 far = runway_centre(corner) + glm::dvec2(0, 100);  // in range, far from the plane
    at.step(14.5, far, &c);
    ASSERT_TRUE(at.flying());
    at.step(0.5, far, &c);
    EXPECT_TRUE(at._plane->visible);
    const glm::dvec3 p = at.plane_pos();
    at.step(0.0, glm::dvec2(p.x, p.z) + glm::dvec2(29.9, 0), &c);
    EXPECT_FALSE(at._plane->visible);
    at.step(0.0, glm::dvec2(p.x, p.z) + glm::dvec2(30.1, 0), &c);
    EXPECT_TRUE(at._plane->visible);
    EXPECT_FALSE(at._plane->cast_shadow);

    // The world owns one and advances it once per displayed frame.
    zb::World w(std::make_unique<zb::GridCity>());
    ASSERT_NE(w.air, nullptr);
    EXPECT_EQ(w.air->world, &w);
    const double before = w.air->_wait;
    w.frame(1.5);
    EXPECT_NEAR(w.air->_wait, before - 1.5, 1e-9);
}
