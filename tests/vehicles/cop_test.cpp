#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "fakes.h"
#include "game/cast/cop.h"
#include "game/cast/road_lattice.h"

using zb::Cop;
using zb::Vec2;

namespace {

constexpr float DT = 1.0f / 60.0f;
constexpr float PI = 3.14159265358979323846f;

// A chasing world with the target standing at the origin and one police car.
struct Chase : ::testing::Test {
    zbtest::FakeWorld w;
    zb::Rng rng{1234};
    Cop cop;
    void SetUp() override {
        w.chasing = true;
        cop.world = &w;
        cop.rng = &rng;
        w.cars.push_back(&cop);
    }
    void at(Vec2 p, float a = 0.0f, const char* model = "police") {
        cop.model = model;
        cop.place(p, a);
    }
};

}  // namespace

TEST(CopBasics, ConstructionSetsRole) {
    Cop c;
    EXPECT_EQ(c.role, zb::Role::COP);
    EXPECT_FALSE(c.jackable);
}

TEST_F(Chase, WreckAndOfficerOutStand) {
    at({30, 0}, PI);
    cop.vel = {-8, 0};
    cop.officer = reinterpret_cast<zb::Officer*>(&cop);  // any non-null officer
    w.chase_vel = {10, 0};
    cop.think(DT);
    EXPECT_EQ(cop.throttle, 0.0f);
    EXPECT_EQ(cop.steer, 0.0f);
    EXPECT_NEAR(cop.vel.x, -8.0f * std::exp(-4.0f * DT), 1e-5);
    cop.officer = nullptr;
    cop.alive = false;
    cop.steer = 1;
    cop.think(DT);
    EXPECT_EQ(cop.throttle, 0.0f);
    EXPECT_EQ(cop.steer, 0.0f);
}

TEST_F(Chase, RoadblockHoldsUntilTheTargetComesNear) {
    cop.roadblock = true;
    at({16.5f, 0}, PI / 2);
    cop.think(DT);
    EXPECT_TRUE(cop.roadblock);
    EXPECT_EQ(cop.throttle, 0.0f);
    cop.place({15.9f, 0}, PI / 2);
    cop.think(DT);
    EXPECT_FALSE(cop.roadblock);
    EXPECT_GT(cop.throttle, 0.0f);
    cop.place({30, 0}, PI / 2);
    cop.think(DT);
    EXPECT_FALSE(cop.roadblock);
    EXPECT_GT(cop.throttle, 0.0f);
}

TEST_F(Chase, IdleRules) {
    struct Row {
        const char* what;
        bool chasing, ended;
        float grace, dist;
        bool drives;
    } rows[] = {{"chasing", true, false, 0, 60, true},         {"not chasing", false, false, 0, 20, false},
                {"run ended", true, true, 0, 20, false},       {"grace, far", true, false, 2, 41, false},
                {"grace, near", true, false, 2, 39, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        w.chasing = r.chasing;
        w.game_ended = r.ended;
        w.grace_t = r.grace;
        at({r.dist, 0}, PI);
        cop._repath = 0;
        cop.think(DT);
        EXPECT_EQ(cop.throttle > 0.0f, r.drives);
    }
}

TEST_F(Chase, BlindHeadsForTheWashSpotAndStopsThere) {
    w.blind_t = 5;
    w.last_seen = {100, 0};
    w.chase_pos = {-50, 0};
    w.chase_vel = {10, 0};  // ignored while blind
    at({70, 0}, 0);
    cop.think(DT);
    EXPECT_FLOAT_EQ(cop.throttle, 0.45f);
    EXPECT_NEAR(cop.steer, 0.0f, 1e-5);  // toward last_seen, not the target

    // Within 9: stands; the corner brake never lifts it to 0.35, and it never counts as stuck.
    at({95, 0}, PI);  // facing away, fast: the corner brake would apply
    cop.vel = {-8, 0};
    cop.think(DT);
    EXPECT_EQ(cop.throttle, 0.0f);
    at({94, 0}, 0);
    for (int i = 0; i < 180; ++i) {
        cop.think(DT);
        cop.drive(DT);
    }
    EXPECT_EQ(cop._reverse, 0.0f);
    EXPECT_EQ(cop.throttle, 0.0f);

    // Vans do not go broadside and superbikes start no dodge: the target velocity counts as zero.
    at({104, 0}, PI, "police_van");
    cop.think(DT);
    EXPECT_FLOAT_EQ(cop.throttle, 0.0f);
    Cop bike;
    bike.world = &w;
    bike.rng = &rng;
    bike.model = "police_sbike";
    bike.place({94, 0}, PI);
    w.last_seen = {100, 0};
    bike.think(DT);
    EXPECT_EQ(bike._dodge_t, 0.0f);
}

TEST_F(Chase, RunnerOnFootNear) {
    w.runner = Vec2(0, 0);
    // Within 13: stops, no steering, velocity damped (also by the fast-car brake above 9).
    at({12, 3}, 0);
    cop.vel = {10, 0};
    cop.think(DT);
    EXPECT_EQ(cop.throttle, 0.0f);
    EXPECT_EQ(cop.steer, 0.0f);
    EXPECT_NEAR(cop.vel.x, 10.0f * std::exp(-2.5f * DT) * std::exp(-4.0f * DT), 1e-4);
    // Between 13 and 24: throttle capped at 8.5 / top speed.
    cop.max_speed = 17;
    at({20, 0}, PI);
    cop.think(DT);
    EXPECT_NEAR(cop.throttle, 0.5f, 1e-6);
    // Standing next to the runner on purpose never starts an un-stick reverse.
    at({10, 0}, PI);
    for (int i = 0; i < 180; ++i) {
        cop.think(DT);
        cop.drive(DT);
    }
    EXPECT_EQ(cop._reverse, 0.0f);
}

TEST_F(Chase, StuckCarBacksOutTowardItsPoint) {
    w.chase_pos = {0, 60};
    at({0, 0}, 0);  // the target lies to the right (diff +pi/2)
    int ticks = 0;
    while (cop._reverse == 0.0f && ticks < 120) {
        cop.think(DT);
        cop.vel = Vec2(0);  // pinned
        ++ticks;
    }
    EXPECT_NEAR(ticks, 46, 1);  // more than 0.75 s
    EXPECT_GE(cop._reverse, 0.6f);
    EXPECT_LE(cop._reverse, 1.0f);
    EXPECT_EQ(cop._rev_steer, -1.0f);
    cop.think(DT);
    EXPECT_EQ(cop.throttle, -1.0f);
    EXPECT_EQ(cop.steer, -1.0f);
}

TEST_F(Chase, WhiskerCorrections) {
    // Which of forward, left and right are clear -> correction (diff 0.1 and -0.1).
    struct Row {
        bool fwd, left, right;
        float pos_diff, neg_diff;
    } rows[] = {{true, false, false, 0, 0},     {false, true, true, 1.1f, -1.1f}, {false, false, true, 1.1f, 1.1f},
                {false, true, false, -1.1f, -1.1f}, {false, false, false, 0, 0}};
    at({0, 0}, 0);
    for (const Row& r : rows) {
        w.clear = [&](Vec2 a, Vec2 b, float) {
            Vec2 d = b - a;
            float h = std::atan2(d.y, d.x);
            if (std::fabs(h) < 0.1f) return r.fwd;
            return h < 0 ? r.left : r.right;
        };
        EXPECT_FLOAT_EQ(cop._whiskers(0.1f), r.pos_diff);
        EXPECT_FLOAT_EQ(cop._whiskers(-0.1f), r.neg_diff);
    }
    // Within 5 of the target no correction applies.
    w.clear = [](Vec2, Vec2, float pad) { return pad != 0.35f; };
    at({4, 0}, PI);
    cop._avoid = 1.1f;
    cop.think(DT);
    EXPECT_EQ(cop._avoid, 0.0f);
    at({30, 0}, PI);
    cop._avoid_t = 0;
    cop.think(DT);
    EXPECT_EQ(cop._avoid, 0.0f);  // every whisker blocked: no side to go
}

TEST_F(Chase, RoadWaypointChoice) {
    struct Row {
        const char* what;
        Vec2 car;
        Vec2 blocked_to;  // node whose straight line is blocked; (-1e6,-1e6) none
        Vec2 expect;
    } rows[] = {
        {"the four nodes around the car", {20, 3}, {-1e6f, -1e6f}, {40, 0}},
        {"a blocked node is skipped", {20, 3}, {40, 0}, {40, 40}},
        {"near a crossing its neighbours count; the node itself is too close", {38, 1}, {-1e6f, -1e6f}, {80, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Vec2 blocked = r.blocked_to;
        w.clear = [blocked](Vec2, Vec2 b, float) { return glm::length(b - blocked) > 0.01f; };
        at(r.car);
        Vec2 wp = cop._road_waypoint({100, 0});
        EXPECT_NEAR(wp.x, r.expect.x, 1e-4);
        EXPECT_NEAR(wp.y, r.expect.y, 1e-4);
    }
    // No node qualifies: the aim itself.
    w.clear = [](Vec2, Vec2, float) { return false; };
    at({20, 3});
    Vec2 wp = cop._road_waypoint({100, 7});
    EXPECT_EQ(wp, Vec2(100, 7));
}

TEST_F(Chase, AimLeadAndFlank) {
    // With the line blocked and no node left, the car drives at the aim point: read it back.
    w.clear = [](Vec2, Vec2, float pad) { return pad == 0.35f; };
    w.chase_pos = {0, 0};
    w.chase_vel = {10, 0};
    cop.flank = 3;
    struct Row {
        const char* model;
        Vec2 at;
        Vec2 aim;
    } rows[] = {
        {"police", {0, 44}, {10 * 1.1f, 3}},        // lead capped at 1.1, flank to the target's right
        {"police", {0, 11}, {10 * 0.5f, 0}},        // within 12: no flank
        {"police_tow", {0, 44}, {10 * 0.33f, 3}},   // tow truck: lead x 0.3
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.model);
        at(r.at, -PI / 2, r.model);
        cop._repath = 0;
        cop.think(DT);
        EXPECT_FALSE(cop._direct);
        EXPECT_NEAR(cop._wp.x, r.aim.x, 1e-4);
        EXPECT_NEAR(cop._wp.y, r.aim.y, 1e-4);
    }
}

TEST_F(Chase, LineOfSightTestsAreRateLimited) {
    int los = 0;
    w.clear = [&](Vec2, Vec2, float pad) {
        if (pad == 0.8f) ++los;
        return true;
    };
    at({60, 0}, PI);
    for (int i = 0; i < 600; ++i) cop.think(DT);  // 10 s
    EXPECT_GE(los, 10 / 0.34);
    EXPECT_LE(los, 10 / 0.22 + 1);
}

TEST_F(Chase, CornerBrakeButNotTheTowTruck) {
    w.chase_pos = {0, 8};
    for (const char* m : {"police", "police_tow"}) {
        SCOPED_TRACE(m);
        at({0, 0}, 0, m);
        cop.vel = {10, 0};
        cop._repath = 0;
        cop.think(DT);
        EXPECT_FLOAT_EQ(cop.throttle, std::string(m) == "police" ? 0.35f : 1.0f);
    }
}

TEST_F(Chase, VanTurnsBroadside) {
    w.chase_vel = {10, 0};
    at({20, 2}, 0, "police_van");
    cop.think(DT);
    EXPECT_FLOAT_EQ(cop.steer, 1.0f);  // equal choices: the right-hand perpendicular
    EXPECT_FLOAT_EQ(cop.throttle, 0.0f);
    at({20, 2}, -0.3f, "police_van");
    cop.vel = cop.fwd() * 5.0f;
    cop.think(DT);
    EXPECT_FLOAT_EQ(cop.steer, -1.0f);  // the opposite perpendicular is nearer
    EXPECT_FLOAT_EQ(cop.throttle, 0.25f);
    at({20, 2}, 1.5f, "police_van");
    cop.think(DT);
    EXPECT_NEAR(cop.steer, (PI / 2 - 1.5f) * 2.2f, 1e-4);
    // A slow target: plain pursuit.
    w.chase_vel = {2, 0};
    cop.think(DT);
    EXPECT_FLOAT_EQ(cop.throttle, 1.0f);
}

TEST_F(Chase, SuperbikeDodge) {
    w.chase_vel = {10, 0};
    at({8, 0.5f}, PI, "police_sbike");
    cop.think(DT);
    EXPECT_FLOAT_EQ(cop._dodge_t, 0.45f);
    EXPECT_FLOAT_EQ(cop._dodge_cd, 1.4f);
    EXPECT_FLOAT_EQ(cop.steer, -1.0f);  // away from the path, on the side it is already on
    EXPECT_FLOAT_EQ(cop.throttle, 1.0f);
    // Holds the dodge for 0.45 s, then no new one before the cool-down ends.
    int dodging = 1;
    for (int i = 0; i < 80; ++i) {
        cop.place({8, 0.5f}, PI);
        cop.think(DT);
        if (cop._dodge_t > 0.0f) ++dodging;
    }
    EXPECT_NEAR(dodging, 27, 1);
    EXPECT_GT(cop._dodge_cd, 0.0f);

    // Exactly on the target's line: one fair coin picks the side.
    int left = 0, right = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        Cop b;
        zb::Rng r(seed);
        zb::Rng copy(seed);
        b.world = &w;
        b.rng = &r;
        b.model = "police_sbike";
        b.place({8, 0}, PI);
        b.think(DT);
        ASSERT_EQ(b._dodge_t, 0.45f);
        bool heads = copy.below(2) == 0;
        EXPECT_EQ(b._dodge_steer, heads ? -1.0f : 1.0f);
        (heads ? left : right)++;
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
}

TEST_F(Chase, ChasesDownATargetOnOpenGround) {
    // Integration: a plain car closes in on a standing target 80 away.
    w.chase_pos = {80, 30};
    cop.max_speed = 16;
    at({0, 0}, PI);
    float closest = 1e9f;
    for (int i = 0; i < 60 * 12; ++i) {
        cop.think(DT);
        cop.drive(DT);
        closest = std::min(closest, glm::length(cop.pos - w.chase_pos));
    }
    EXPECT_LT(closest, 2.0f);
}

TEST(RoadLatticeTest, RoadsAndNodes) {
    using zb::RoadLattice;
    EXPECT_TRUE(RoadLattice::is_road({6, 20}));
    EXPECT_TRUE(RoadLattice::is_road({-6 + 40, 20}));
    EXPECT_TRUE(RoadLattice::is_road({-6 - 80, 20}));
    EXPECT_FALSE(RoadLattice::is_road({6.01f, 20}));
    EXPECT_TRUE(RoadLattice::is_road({20, -3}));
    EXPECT_EQ(RoadLattice::nearest_node({20, 0}), glm::ivec2(1, 0));
    EXPECT_EQ(RoadLattice::nearest_node({-20, 0}), glm::ivec2(-1, 0));
    EXPECT_EQ(RoadLattice::nearest_node({-61, 99}), glm::ivec2(-2, 2));
    EXPECT_EQ(RoadLattice::node_pos({-2, 3}), Vec2(-80, 120));
}
