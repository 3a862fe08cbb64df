/*
 * Runs traffic cars through a scripted world and checks the route they plan, the lane they keep
 * and the throttle they choose. Most tests place a car, step think() and often drive() by a fixed
 * tick, then read back its steering state, position or queued targets. Randomness comes from a
 * seeded generator, so a turn can be chosen in advance by choosing the seed. Other cars, the
 * player on foot and the horn all pass through the fake world, whose car list and honk list the
 * tests fill and inspect directly.
 */
#include <cmath>
#include <functional>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "fakes.h"
#include "game/cast/cop.h"
#include "game/cast/road_lattice.h"
#include "game/cast/traffic.h"

using zb::Role;
using zb::Traffic;
using zb::Vec2;

namespace {

// Loop counts below are ticks of this length: 84 ticks make 1.4 s and 60 * 40 ticks make 40 s.
constexpr float DT = 1.0f / 60.0f;
constexpr float PI = 3.14159265358979323846f;

// The first seed whose first uniform draw satisfies pred, so a test can script the turn choice.
uint64_t seed_where(const std::function<bool(double)>& pred) {
    // Each candidate gets a fresh generator, so a caller that builds its own from the returned
    // seed sees the same first draw. If no seed matches, the result is 0, whose draw has not been
    // tested against pred.
    for (uint64_t s = 1; s < 10000; ++s) {
        zb::Rng r(s);
        if (pred(r.randf())) return s;
    }
    return 0;
}

// The world holds plain pointers and owns no car. The car under test is in the list too, so its
// search for cars ahead must not report itself.
struct Road : ::testing::Test {
    zbtest::FakeWorld w;
    zb::Rng rng{7};
    Traffic car;
    void SetUp() override {
        car.world = &w;
        car.rng = &rng;
        w.cars.push_back(&car);
    }
};

}  // namespace

TEST(TrafficBasics, ConstructionAndStartLane) {
    Traffic t;
    EXPECT_EQ(t.role, Role::TRAFFIC);
    EXPECT_TRUE(t.jackable);
    // Set before start_lane, which derives the starting velocity from it: direction (0, -1) times
    // 8 gives the -8 checked below. The queued target is there to show that starting a lane
    // empties the route.
    t.cruise = 8;
    t._targets.push_back({1, 1});
    t.start_lane({5, 10}, {0, -1}, 4.5f);
    EXPECT_EQ(t.dir, glm::ivec2(0, -1));
    EXPECT_EQ(t.lane, 4.5f);
    EXPECT_EQ(t.pos, Vec2(5, 10));
    EXPECT_NEAR(t.ang, -PI / 2, 1e-6);
    EXPECT_NEAR(t.vel.y, -8.0f, 1e-5);
    EXPECT_NEAR(t.vel.x, 0.0f, 1e-5);
    EXPECT_TRUE(t._targets.empty());
}

// The crossing is the node at (40, 0), and routes enter and leave 7.5 from its centre. The exit
// lane lies 1.5 to the right of the new direction: x = 38.5 when heading +y, x = 41.5 when heading
// -y.
TEST_F(Road, PlannedRoutesThroughACrossing) {
    struct Row {
        const char* what;
        std::function<bool(double)> draw;
        std::vector<Vec2> route;
        glm::ivec2 dir;
    } rows[] = {
        {"straight on", [](double r) { return r >= 0.42; }, {{32.5f, 1.5f}, {47.5f, 1.5f}}, {1, 0}},
        {"right turn, tight corner", [](double r) { return r < 0.22; },
         {{32.5f, 1.5f}, {37.0f, 3.0f}, {38.5f, 7.5f}}, {0, 1}},
        {"left turn, wide across the oncoming lanes", [](double r) { return r >= 0.22 && r < 0.42; },
         {{32.5f, 1.5f}, {39.25f, -0.75f}, {41.5f, -7.5f}}, {0, -1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Assigning in place keeps car.rng valid. The turn must be the first value drawn after
        // this, or the seed found for it no longer selects the wanted route.
        rng = zb::Rng(seed_where(r.draw));
        car.cruise = 9;
        car.start_lane({10, 1.5f}, {1, 0}, 1.5f);
        car._plan();
        ASSERT_EQ(car._targets.size(), r.route.size());
        for (size_t k = 0; k < r.route.size(); ++k) {
            EXPECT_NEAR(car._targets[k].x, r.route[k].x, 1e-4);
            EXPECT_NEAR(car._targets[k].y, r.route[k].y, 1e-4);
        }
        EXPECT_EQ(car.dir, r.dir);  // at once, before the crossing
    }
}

TEST_F(Road, DrivesItsLaneAcrossSeveralCrossings) {
    car.cruise = 9;
    car.apply_stats({});
    car.start_lane({0, 1.5f}, {1, 0}, 1.5f);
    float worst_off_lane = 0;
    for (int i = 0; i < 60 * 40; ++i) {
        car.think(DT);
        car.drive(DT);
        // Away from the crossings the car keeps 1.5 right of the road axis.
        Vec2 p = car.pos;
        // Folds each coordinate into 0..40 between two road axes, so a value near either end means
        // the car is on a road. For example, y = -38.5 folds to 38.5, within 6 of 40.
        float fx = std::fmod(std::fabs(p.x), 40.0f), fz = std::fmod(std::fabs(p.y), 40.0f);
        bool mid_x_road = std::fabs(fz - 0) < 6 || std::fabs(fz - 40) < 6;
        bool mid_z_road = std::fabs(fx - 0) < 6 || std::fabs(fx - 40) < 6;
        Vec2 f = car.fwd();
        // Samples just the middle of a block, x 12 to 28 past a crossing, with the car nearly
        // along the x axis, so turns do not count as lane error.
        if (mid_x_road && !mid_z_road && std::fabs(fx - 20) < 8 && std::fabs(f.x) > 0.9f) {
            float axis = std::round(p.y / 40.0f) * 40.0f;
            // Heading -x at y = 38.5, the axis is 40 and the raw offset -1.5; the sign flip makes
            // it +1.5, the same as for a car heading +x.
            float off = (p.y - axis) * (f.x > 0 ? 1.0f : -1.0f);  // right of +x is +z
            worst_off_lane = std::max(worst_off_lane, std::fabs(off - 1.5f));
        }
        ASSERT_TRUE(zb::RoadLattice::is_road(car.pos)) << i;
    }
    EXPECT_LT(worst_off_lane, 0.6f);
    // Without this a car that never left its starting crossing would pass, since the lane error
    // would stay 0.
    EXPECT_GT(car.speed(), 4.0f);
}

TEST_F(Road, ParkedAndWreckedCarsMakeNoDecisions) {
    for (int k = 0; k < 2; ++k) {
        Traffic t;
        t.world = &w;
        if (k == 0)
            t.role = Role::PARKED;
        else
            t.alive = false;
        t.place({10, 1.5f}, 0);
        // Non-zero on purpose, so the checks below prove that the controls are cleared and not
        // merely left at their defaults.
        t.steer = 0.7f;
        t.throttle = 0.4f;
        for (int i = 0; i < 120; ++i) {
            t.think(DT);
            t.drive(DT);
        }
        EXPECT_EQ(t.throttle, 0.0f);
        EXPECT_EQ(t.steer, 0.0f);
        EXPECT_EQ(t.pos, Vec2(10, 1.5f));
        EXPECT_TRUE(t._targets.empty());
    }
}

TEST_F(Road, DazeKeepsTheLongerTime) {
    car.daze(1.4f);
    car.daze(0.5f);
    EXPECT_FLOAT_EQ(car._dazed, 1.4f);
    car.daze(2.0f);
    EXPECT_FLOAT_EQ(car._dazed, 2.0f);
}

// A car left of the axis for its heading is expected to take the opposite direction, where the
// same spot is on the right. At y = -3 with heading 0 it turns to -x with offset 3, halfway
// between lanes 1.5 and 4.5, and the inner one is expected.
TEST_F(Road, RejoinAfterADaze) {
    struct Row {
        const char* what;
        Vec2 at;
        float heading;
        Role role;
        glm::ivec2 dir;
        float lane;
    } rows[] = {
        {"right of the axis, inner lane", {20, 1.0f}, 0.1f, Role::TRAFFIC, {1, 0}, 1.5f},
        {"right of the axis, outer lane", {20, 4.2f}, -0.2f, Role::TRAFFIC, {1, 0}, 4.5f},
        {"left of the axis turns about", {20, -3.0f}, 0.0f, Role::TRAFFIC, {-1, 0}, 1.5f},
        {"left of the axis, outer lane", {20, -4.0f}, 0.0f, Role::TRAFFIC, {-1, 0}, 4.5f},
        {"45 degrees takes the z axis", {1.0f, 20}, PI / 4, Role::TRAFFIC, {0, -1}, 1.5f},
        {"off the road stays parked", {20, 20}, 0.0f, Role::PARKED, {1, 0}, 1.5f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Traffic t;
        t.world = &w;
        t.place(r.at, r.heading);
        // A stale target from before the daze; rejoining a lane must discard it.
        t._targets.push_back({0, 0});
        t.daze(1.4f);
        int ticks = 0;
        // The tick limit ends the loop even if the daze never runs out.
        while (t._dazed > 0 && ticks < 200) {
            t.think(DT);
            EXPECT_EQ(t.throttle, 0.0f);
            ++ticks;
        }
        EXPECT_NEAR(ticks, 84, 1);
        EXPECT_EQ(t.role, r.role);
        EXPECT_EQ(t.dir, r.dir);
        if (r.role == Role::TRAFFIC) {
            EXPECT_EQ(t.lane, r.lane);
            EXPECT_TRUE(t._targets.empty());
        }
    }
    // The knocked-off car never drives again.
    Traffic off;
    off.world = &w;
    off.place({20, 20}, 0);
    off.daze(0.1f);
    for (int i = 0; i < 300; ++i) {
        off.think(DT);
        off.drive(DT);
    }
    EXPECT_EQ(off.role, Role::PARKED);
    EXPECT_EQ(off.pos, Vec2(20, 20));
}

TEST_F(Road, StopsBehindThePlayerAndHonksEveryFourSeconds) {
    zb::Car player;
    player.role = Role::PLAYER;
    w.cars.push_back(&player);
    car.start_lane({10, 1.5f}, {1, 0}, 1.5f);
    // start_lane gives the car its cruise velocity; this case needs it standing.
    car.vel = Vec2(0);
    player.place({15, 1.5f}, 0);
    for (int i = 0; i < 60 * 10; ++i) {
        car.think(DT);
        car.drive(DT);
        EXPECT_EQ(car.throttle, 0.0f);
    }
    EXPECT_LT(glm::length(car.pos - Vec2(10, 1.5f)), 0.01f);
    EXPECT_EQ(w.honks.size(), 3u);  // at 0, about 4 and about 8 s

    // Moving at 9 with the player 7 ahead: brakes hard, no horn.
    w.honks.clear();
    Traffic m;
    m.world = &w;
    m.cruise = 9;
    m.start_lane({10, 1.5f}, {1, 0}, 1.5f);
    player.place({17, 1.5f}, 0);
    m.think(DT);
    EXPECT_EQ(m.throttle, 0.0f);
    // One tick of damping at rate 3 is a factor of exp(-0.05), about 0.951, so 9 drops to about
    // 8.56.
    EXPECT_NEAR(m.vel.x, 9.0f * std::exp(-3.0f * DT), 1e-4);
    EXPECT_TRUE(w.honks.empty());
}

TEST_F(Road, CarAheadGeometry) {
    // Every kind of car counts; only the player's gets the horn.
    zb::Cop wreck;
    wreck.alive = false;
    w.cars.push_back(&wreck);
    car.start_lane({0, 1.5f}, {1, 0}, 1.5f);
    car.vel = Vec2(0);  // look = 4.5; reach = 4.5 + 1.28
    // The rows straddle each limit: 5.7 and 5.9 around the reach of 5.78, and 1.39 and 1.41 around
    // a sideways limit of 1.4. A car almost at the same spot (0.4) or behind (-3) does not count.
    struct Row {
        Vec2 other;
        bool ahead;
    } rows[] = {{{3, 1.5f}, true},        {{0.4f, 1.5f}, false},  {{5.7f, 1.5f}, true},   {{5.9f, 1.5f}, false},
                {{3, 1.5f + 1.39f}, true}, {{3, 1.5f + 1.41f}, false}, {{-3, 1.5f}, false}};
    for (const Row& r : rows) {
        wreck.place(r.other, PI);
        EXPECT_EQ(car._car_ahead(), r.ahead) << r.other.x << "," << r.other.y;
    }
    EXPECT_TRUE(w.honks.empty());
}

TEST_F(Road, SpeedChoices) {
    // (cruise, top speed, facing the route?, runner near?) -> throttle
    struct Row {
        const char* what;
        float cruise, top;
        bool turning;
        bool runner_near;
        // Expected as cruise / top speed, capped at 1: 9 / 15 is 0.6, 11 / 8 would be 1.375 and
        // becomes 1, and turning gives 0.33.
        float throttle;
    } rows[] = {
        {"cruise over top speed", 9, 15, false, false, 0.6f},
        {"cruise above the model's top speed: full throttle", 11, 8, false, false, 1.0f},
        {"turning slows to 0.55", 9, 15, true, false, 9 * 0.55f / 15},
        {"the player on foot within 9 stops it", 9, 15, false, true, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Traffic t;
        t.world = &w;
        t.rng = &rng;
        t.max_speed = r.top;
        t.cruise = r.cruise;
        t.start_lane({10, 1.5f}, {1, 0}, 1.5f);
        // Must follow start_lane, which empties the queue. The turning target lies about 77
        // degrees off the heading, the other straight ahead.
        t._targets = {r.turning ? Vec2(12, 10) : Vec2(30, 1.5f)};
        // From (10, 1.5) the runner is about 7.8 away, inside the stopping distance of 9.
        w.runner = r.runner_near ? std::optional<Vec2>(Vec2(12, -6)) : std::nullopt;
        t.think(DT);
        EXPECT_NEAR(t.throttle, r.throttle, 1e-5);
    }
    w.runner.reset();
}
