// The figures on foot and the helicopter: how they move, pose and react.
#include <cmath>

#include <gtest/gtest.h>

#include "foot_fakes.h"
#include "game/world/car.h"
#include "game/cast/heli.h"
#include "game/cast/officer.h"
#include "game/cast/runner.h"
#include "game/look/vox.h"
#include "game/world/pacing.h"

namespace zb {
namespace {

// Sixty steps make one second, so the loop counts below read as times: 120 steps are 2 s, 600 are
// 10 s.
constexpr float DT = 1.0f / 60.0f;

// No input is given for the first 2 s, yet full speed is reached and the angle stays 0. One
// steered step then turns by exactly one step's share of TURN.
TEST(Runner, NeverStandsStillAndTurnsOnlyBySteering) {
    Runner r;
    r.build_figure();
    for (const NodePtr& part : {r.fig.body, r.fig.legs[0], r.fig.arms[1]})
        EXPECT_EQ(part->material_override, Vox::solid_material());  // never cut away
    for (int i = 0; i < 120; ++i) r.step(DT);
    EXPECT_NEAR(glm::length(r.vel), Runner::SPEED, 1e-3);
    EXPECT_NEAR(r.ang, 0.0f, 1e-6);
    r.steer = 1;
    r.step(DT);
    EXPECT_NEAR(r.ang, Runner::TURN * DT, 1e-6);
}

// The runner is first brought to full speed on land, so the first swimming step starts from a
// known value. With k = 3 / 60 = 0.05 that step closes 5% of the gap to SWIM_SPEED; after 600 more
// the remainder, about 0.95 to the power 600, is far below the tolerance. The ripple follows
// `swimming` at the next step, not at the assignment.
TEST(Runner, WaterEasesSpeedDownAtTheSwimmingRate) {
    Runner r;
    for (int i = 0; i < 120; ++i) r.step(DT);
    r.swimming = true;
    r.build_figure();
    r.step(DT);
    float k = 3.0f * DT;
    EXPECT_NEAR(glm::length(r.vel), Runner::SPEED + (Runner::SWIM_SPEED - Runner::SPEED) * k, 1e-3);
    EXPECT_TRUE(r.ripple->visible);
    for (int i = 0; i < 600; ++i) r.step(DT);
    EXPECT_NEAR(glm::length(r.vel), Runner::SWIM_SPEED, 1e-3);
    r.swimming = false;
    r.step(DT);
    EXPECT_FALSE(r.ripple->visible);
}

// The stun of 0.8 s lasts about 48 steps. The first 30 end at 0.5 s, still inside it; the next 30
// run past its end and leave about 12 steps in which the steering, held at 1 throughout, can turn
// the runner.
TEST(Runner, KnockSlidesWithoutSteeringThenRunsAgain) {
    Runner r;
    r.build_figure();
    r.knock(glm::vec2(6, 0), glm::vec2(1, 0));
    EXPECT_FLOAT_EQ(r.stun_t, 0.8f);
    EXPECT_FLOAT_EQ(r.vel.x, 7.0f);
    r.steer = 1;
    float speed0 = glm::length(r.vel);
    for (int i = 0; i < 30; ++i) r.step(DT);
    EXPECT_FLOAT_EQ(r.ang, 0.0f);  // steering held meanwhile is not stored
    EXPECT_LT(glm::length(r.vel), speed0 * 0.2f);
    EXPECT_GT(r.fig.tilt, 1.2f);  // tipped over backward
    for (int i = 0; i < 30; ++i) r.step(DT);
    EXPECT_LE(r.stun_t, 0.0f);
    EXPECT_FLOAT_EQ(r.fig.tilt, 0.0f);
    EXPECT_GT(r.ang, 0.0f);
}

TEST(Runner, BustedLiesUntilRevived) {
    Runner r;
    // Floats near 1e9 are 64 apart, so taking 1/60 off leaves the value unchanged and the stun
    // cannot run out by itself. Setting `stun_t` to 0 is what ends it.
    r.stun_t = 1e9f;
    r.vel = {};
    for (int i = 0; i < 600; ++i) r.step(DT);
    EXPECT_NEAR(r.fig.tilt, 1.35f, 1e-3);
    EXPECT_FLOAT_EQ(r.pos.x, 0.0f);
    r.stun_t = 0;
    r.protect_t = 2.0f;
    r.step(DT);
    EXPECT_FLOAT_EQ(r.fig.tilt, 0.0f);
    EXPECT_GT(r.pos.x, 0.0f);
}

TEST(Runner, DrownedSinksHidesAndItsRippleStaysFinite) {
    Runner r;
    r.build_figure();
    r.swimming = true;
    r.step(DT);
    r.drowned = true;
    r.vel = {};
    glm::vec2 at = r.pos;
    for (int i = 0; i < 60; ++i) r.step(DT);
    // After one second the figure is 0.9 below its floating height of WATER_Y - 0.3. The body is
    // still shown here and must be gone 13 steps later, so hiding falls between 1 s and about 1.22
    // s.
    EXPECT_NEAR(r.fig.node->position.y, Runner::WATER_Y - 0.3f - 0.9f * 1.0f, 1e-3);
    EXPECT_TRUE(r.fig.body->visible);
    for (int i = 0; i < 13; ++i) r.step(DT);
    EXPECT_FALSE(r.fig.body->visible);
    EXPECT_EQ(r.pos, at);
    // Hours behind the end screens: the ripple stops at its cap.
    for (int i = 0; i < 60 * 3600; ++i) r.step(DT);
    EXPECT_TRUE(std::isfinite(r.ripple->scale.x));
    EXPECT_LE(r.ripple_grow, Runner::RIPPLE_MAX_SCALE);
    EXPECT_NEAR(r.ripple->scale.y, Runner::RIPPLE_MAX_SCALE, 1e-3);
}

// A step of zero still copies `pos` to the figure's node, with the 2D y becoming the node's z,
// while velocity and the protection timer have no effect. This lets a figure be placed without
// time passing.
TEST(Runner, ZeroStepPlacesWithoutMovingOrUnprotecting) {
    Runner r;
    r.build_figure();
    r.pos = {5, 7};
    r.vel = {3, 0};
    r.protect_t = 2.2f;
    r.step(0);
    EXPECT_EQ(r.pos, glm::vec2(5, 7));
    EXPECT_FLOAT_EQ(r.protect_t, 2.2f);
    EXPECT_FLOAT_EQ(r.fig.node->position.x, 5.0f);
    EXPECT_FLOAT_EQ(r.fig.node->position.z, 7.0f);
}

// ---- officer ----

TEST(Officer, SpeedDependsOnDistanceAndFacing) {
    struct Case {
        float ang;
        glm::vec2 target;
        float speed;
    } cases[] = {
        {0, {20, 0}, Officer::SPEED * Officer::CATCH_UP},  // beyond 9: catches up, 8.316
        {0, {5, 0}, Officer::SPEED},                         // within 9
        {3.14159f, {5, 0}, Officer::SPEED * 0.4f},           // facing away: 3.08 while turning
    };
    // Each officer starts at the origin and takes one step, so distance over DT is the speed used
    // in that step. The ground is null, which leaves shores and obstacles out of the result.
    for (const Case& c : cases) {
        Officer o(nullptr, nullptr, {0, 0}, c.ang);
        o.step(DT, c.target);
        EXPECT_NEAR(glm::length(o.pos) / DT, c.speed, 1e-2) << c.target.x << " " << c.ang;
    }
    Officer o(nullptr, nullptr, {0, 0}, 3.14159f);
    o.step(DT, {5, 0});
    // The start angle is just under pi, so the turn may cross to the negative side; wrapping the
    // difference avoids a false jump of nearly 2 pi. Either turning direction passes.
    EXPECT_NEAR(std::fabs(wrap_angle(o.ang - 3.14159f)), Officer::TURN * DT, 1e-4);
}

struct ShoreFixture : ::testing::Test {
    test::FakeGround g;
    // The edge itself counts as water, since the fake's rectangles include their borders.
    void SetUp() override { g.water.push_back({2, -100, 100, 100}); }  // everything east of x=2 is water
};

// With the last argument true the officer waits at the edge instead of following the shore. Four
// seconds are ample to arrive, and the final position must lie within 0.2 of the water.
TEST_F(ShoreFixture, StopsAtTheEdgeAndWavesAtASwimmer) {
    Officer o(&g, nullptr, {0, 0}, 0);
    o.build_figure(0);
    for (int i = 0; i < 240; ++i) o.step(DT, {10, 0}, true);
    EXPECT_LT(o.pos.x, 2.0f);
    EXPECT_GT(o.pos.x, 1.8f);
    EXPECT_GT(o._warn, 0.0f);
    EXPECT_GT(o.fig.arm_a[0], 1.5f);  // arm raised
}

TEST_F(ShoreFixture, FollowsTheShoreOnTheSideItChose) {
    // Only 0.1 from the edge and facing it, so the very first step has to choose a way along the
    // shore.
    Officer o(&g, nullptr, {1.9f, 0}, 0);
    o.step(DT, {10, 0}, false);
    EXPECT_EQ(o._side, 1.0f);  // a fresh shore step tries +1 first: toward +z
    EXPECT_GT(o.pos.y, 0.0f);
    EXPECT_FLOAT_EQ(o._warn, 0.0f);

    Officer m(&g, nullptr, {1.9f, 0}, 0);
    m._side = -1;  // remembered from the last shore step: that side first
    m.step(DT, {10, 0}, false);
    EXPECT_EQ(m._side, -1.0f);
    EXPECT_LT(m.pos.y, 0.0f);

    // Checked after every step for 10 s, because a single wet position on the way would be missed
    // by a check at the end.
    for (int i = 0; i < 600; ++i) {
        o.step(DT, {10, 0}, false);
        ASSERT_FALSE(g.water_at(o.pos));
    }
}

// The four rectangles leave a dry square from -0.01 to 0.01 on both axes, smaller than one walking
// step, so every heading ends in water. The position must then be exactly unchanged, hence the
// comparison without tolerance.
TEST(Officer, NoDryHeadingStandsStill) {
    test::FakeGround g;
    g.water.push_back({0.01f, -100, 100, 100});
    g.water.push_back({-100, 0.01f, 100, 100});
    g.water.push_back({-100, -100, 100, -0.01f});
    g.water.push_back({-100, -100, -0.01f, 100});
    Officer o(&g, nullptr, {0, 0}, 0);
    o.step(DT, {10, 0}, false);
    EXPECT_EQ(o.pos, glm::vec2(0, 0));
}

TEST(Officer, PushedOutOfPropsAndBuildings) {
    test::FakeGround g;
    g.solids.push_back({-5, -5, 5, 5});
    Officer inside(&g, nullptr, {0, 0}, 0);
    inside.step(0, {0, 0});
    EXPECT_FLOAT_EQ(inside.pos.y, 0.35f);  // inside: out along +z by 0.35 a tick

    test::FakeGround p;
    p.props.push_back({{1.0f, 0}, 0.4f});
    Officer o(&p, nullptr, {0.5f, 0.3f}, 0);
    o.step(0, {0.5f, 0.3f});
    EXPECT_NEAR(glm::length(o.pos - glm::vec2(1, 0)), 0.75f, 1e-4);

    test::FakeGround w;
    w.solids.push_back({-5, 0.5f, 5, 3});
    Officer n(&w, nullptr, {0.5f, 0.3f}, 0);
    n.step(0, {0.5f, 0.3f});
    EXPECT_NEAR(0.5f - n.pos.y, Officer::RADIUS, 1e-4);
    EXPECT_FLOAT_EQ(n.pos.x, 0.5f);
}

// ---- helicopter ----

TEST(Heli, CirclesAStillTargetAndKeepsItsSpeedLimit) {
    Heli h;
    h.build();
    h.place({-45, 45});
    float max_speed = 0, min_d = 1e9f, max_d = 0;
    for (int i = 0; i < 60 * 40; ++i) {
        h.step(DT, {0, 0}, {0, 0});
        max_speed = std::max(max_speed, glm::length(h.vel));
        // The first 20 s cover the flight in from far away; distances are measured only after
        // that.
        if (i > 60 * 20) {
            float d = glm::length(h.pos);
            min_d = std::min(min_d, d);
            max_d = std::max(max_d, d);
        }
    }
    EXPECT_LE(max_speed, Heli::MAX_SPEED + 1e-3);
    EXPECT_GT(max_d - min_d, 0.5f);  // not hovering over one point
    EXPECT_LT(max_d, 5.0f);
    EXPECT_TRUE(h.spot->visible);
    // The bound equals an offset of 0.61 on both axes at once, about 0.86 in all.
    EXPECT_LT(glm::length(h.spot_pos), 0.61f * std::sqrt(2.0f));
}

// The target covers 300 units in 10 s, faster than the craft may fly. The light must stay within
// 0.9 of it while the craft is over 20 behind, so the spot cannot simply sit below the craft.
TEST(Heli, FastTargetDrawsAwayButStaysLit) {
    Heli h;
    h.place({0, 0});
    glm::vec2 t(0, 0), v(30, 0);
    for (int i = 0; i < 600; ++i) {
        t += v * DT;
        h.step(DT, t, v);
    }
    EXPECT_NEAR(glm::length(h.vel), Heli::MAX_SPEED, 1e-3);
    EXPECT_GT(glm::length(t - h.pos), 20.0f);
    EXPECT_LT(glm::length(t - h.spot_pos), 0.9f);
}

TEST(Heli, SlowKeepsHeadingAndLeavingGoesDarkTowardTheRight) {
    Heli h;
    h.build();
    h.heading = 1.0f;
    h.step(DT, {0.1f, 0}, {0, 0});
    EXPECT_FLOAT_EQ(h.heading, 1.0f);
    h.leaving = true;
    h.step(DT, {0, 0}, {0, 0});
    EXPECT_FALSE(h.spot->visible);
    for (int i = 0; i < 600; ++i) h.step(DT, {0, 0}, {0, 0});
    EXPECT_NEAR(glm::length(h.vel), Heli::MAX_SPEED, 0.5f);
    // Right and toward negative z in equal parts, whatever the target does.
    glm::vec2 dir = glm::normalize(h.vel);
    EXPECT_NEAR(dir.x, 0.7071f, 0.02f);
    EXPECT_NEAR(dir.y, -0.7071f, 0.02f);
}

// Flying over a 24-high tower and a 12-high block after a car, the craft comes in by the world's
// rule (the chase world's helicopter control hands it the city's heights) and every point of
// body, rotor and tail stays well clear of every roof it passes over, while the spotlight stays on
// the car; over open ground again it sinks back to its cruising height of 9.
TEST(Heli, ClearsEveryRoofItPassesOverAndComesBackDown) {
    struct Box { float x0, z0, x1, z1, top; };
    const Box boxes[] = {{30, -8, 46, 8, 24}, {60, -6, 72, 6, 12}};
    // Height directly under one point, 0 over open ground; used to measure the real gap.
    auto top_at = [&](float x, float z) {
        float t = 0;
        for (const Box& b : boxes)
            if (x >= b.x0 && x <= b.x1 && z >= b.z0 && z <= b.z1) t = std::max(t, b.top);
        return t;
    };
    pace::HeliControl hc;
    hc.build_scene = true;
    // Highest roof touched by a square of half-width r around p. For p = (25, 0) and r = 6 the
    // square reaches x = 31 and gives 24, though the point itself is over open ground, so the
    // craft can climb before it arrives.
    hc.roofs = [&](glm::vec2 p, float r) {
        float t = 0;
        for (const Box& b : boxes)
            if (p.x + r >= b.x0 && p.x - r <= b.x1 && p.y + r >= b.z0 && p.y - r <= b.z1) t = std::max(t, b.top);
        return t;
    };
    glm::vec2 car(-20, 0);
    const glm::vec2 v(10, 0);
    float lowest_gap = 1e9f, highest = 0;
    // The car needs 13 s for the 130 units from -20 to 110, which leaves about 6 s standing still
    // for the craft to sink again.
    for (int i = 0; i < 60 * 19; ++i) {
        const bool moving = car.x < 110;
        if (moving) car += v * DT;
        hc.update(DT, true, false, 4, car, moving ? v : glm::vec2(0));
        ASSERT_TRUE(hc.heli);
        const Heli& h = *hc.heli;
        ASSERT_TRUE(h.node);
        EXPECT_LT(glm::length(h.spot_pos - car), 0.85f);
        highest = std::max(highest, h.alt);
        for (const NodePtr& part : {h.body, h.rotor, h.tail}) {
            // Each vertex goes through its part's global matrix, so tilt and rotor angle count in
            // the gap, not just the craft's centre.
            const glm::mat4 m = part->global_matrix();
            for (const glm::vec3& q : part->mesh->surfaces[0].v) {
                const glm::vec3 w = glm::vec3(m * glm::vec4(q, 1));
                lowest_gap = std::min(lowest_gap, w.y - top_at(w.x, w.z));
            }
        }
    }
    EXPECT_GT(lowest_gap, 1.0f);
    // Proves the craft really went over the tower; flying round it would also keep the gap large.
    EXPECT_GT(highest, 24.0f + Heli::CLEARANCE - 0.01f);
    EXPECT_NEAR(hc.heli->alt, hc.heli->height, 0.05f);
    EXPECT_FLOAT_EQ(hc.heli->height, 9.0f);
}

}  // namespace
}  // namespace zb
