#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "data/cat.h"
#include "fakes.h"
#include "game/world/car.h"
#include "game/look/vox.h"

using zb::Car;
using zb::CarStats;
using zb::Role;
using zb::Vec2;

namespace {

constexpr float DT = 1.0f / 60.0f;

// The defaults are the numbers the expectations below are worked from, above all turn 2.6 and
// accel 11. Fields not named here keep the defaults of CarStats.
CarStats stats(double speed = 15, double accel = 11, double turn = 2.6, double grip = 5.5) {
    CarStats s;
    s.speed = speed;
    s.accel = accel;
    s.turn = turn;
    s.grip = grip;
    return s;
}

// A car on the x axis moving forward at v.
void roll_at(Car& c, float v) {
    // Heading 0 points along +x, so the x part of the velocity is the forward speed, negative when
    // backing.
    c.place({0, 0}, 0.0f);
    c.vel = {v, 0};
}

}  // namespace

// A car collides as a row of equal circles along its length. Each count in the table is half_len /
// half_w rounded up, plus one: the paykan has 1.28 / 0.62 = 2.06, so 3 + 1 = 4. Neighbouring
// circles overlap in each row, which leaves no gap in a car's side.
TEST(CarCircles, FootprintTable) {
    zbtest::ModelsScope scope;
    struct Row {
        const char* model;
        float hl, hw;
        int n;
    } rows[] = {{"paykan", 1.28f, 0.62f, 4}, {"pride", 1.08f, 0.6f, 3},   {"bike", 0.8f, 0.32f, 4},
                {"bus", 3.1f, 0.78f, 5},     {"trailer", 4.3f, 0.85f, 7}, {"police_van", 1.6f, 0.82f, 3}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.model);
        Car c;
        c.setup(r.model, zb::Color(1), {});
        EXPECT_FLOAT_EQ(c.half_len, r.hl);
        EXPECT_FLOAT_EQ(c.half_w, r.hw);
        // Heading along +z so that a mix-up of the axes shows.
        c.place({10, -5}, 1.5707963f);
        zb::CarCircles cs = c.circles();
        ASSERT_EQ(cs.size(), r.n);
        // The radius is slightly more than half the width.
        EXPECT_FLOAT_EQ(cs.r, 1.02f * r.hw);
        EXPECT_FLOAT_EQ(c.radius(), 1.02f * r.hw);
        // The end circles sit this far from the centre, so that with their radius they just cover
        // the bumpers: for the paykan 0.66 + 0.6324 = 1.2924 against a half length of 1.28.
        float reach = r.hl - r.hw;
        EXPECT_NEAR(cs[0].x, 10.0f, 1e-4);
        EXPECT_NEAR(cs[0].y, -5.0f - reach, 1e-4);  // rear first
        EXPECT_NEAR(cs[r.n - 1].y, -5.0f + reach, 1e-4);
        float step = 2 * reach / static_cast<float>(r.n - 1);
        for (int k = 1; k < r.n; ++k) EXPECT_NEAR(cs[k].y - cs[k - 1].y, step, 1e-4);
    }
    Car p;
    p.setup("paykan", zb::Color(1), {});
    zb::CarCircles cs = p.circles();
    // An unplaced car heads along +x, so the spacing shows on x: 2 * 0.66 / 3 = 0.44.
    EXPECT_NEAR(cs[1].x - cs[0].x, 0.44f, 1e-5);
    EXPECT_NEAR(cs.r, 0.6324f, 1e-6);
}

// An unknown model name is not an error; the car gets a footprint of 1.28 by 0.62.
TEST(CarCircles, UnknownModelAndDegenerateFootprint) {
    zbtest::ModelsScope scope;
    Car c;
    c.setup("no_such_model", zb::Color(1), {});
    EXPECT_FLOAT_EQ(c.half_len, 1.28f);
    EXPECT_FLOAT_EQ(c.half_w, 0.62f);
    // A footprint with no width must not divide by zero or overflow the row.
    c.half_w = 0.0f;
    zb::CarCircles cs = c.circles();
    EXPECT_EQ(cs.size(), 2);
    // Here half_len / half_w is 12800, so the count has to be capped at the fixed size of the row.
    c.half_w = 1e-4f;
    EXPECT_LE(c.circles().size(), zb::CarCircles::MAX);
}

// Authority is the speed's magnitude over 4, capped at 1, so a standing car cannot turn on the
// spot. It changes sign in reverse, but not at a crawl: -0.2 still gives +0.05, while -2 gives
// -0.5. The throttle is 0, so the step also slows the car; the exact shares show that steering
// uses the speed from before that.
TEST(CarDrive, SteeringAuthorityBySpeed) {
    // (forward speed, expected yaw change per unit steering per second as a share of turn_rate)
    struct Row {
        float fs, share;
    } rows[] = {{0.0f, 0.0f}, {2.0f, 0.5f}, {4.0f, 1.0f}, {9.0f, 1.0f}, {-0.2f, 0.05f}, {-2.0f, -0.5f}, {-6.0f, -1.0f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fs);
        Car c;
        c.apply_stats(stats());
        roll_at(c, r.fs);
        c.steer = 1.0f;
        c.drive(DT);
        EXPECT_NEAR(c.ang, r.share * 2.6f * DT, 1e-6);
    }
}

// Nitro multiplies the top speed by 1.4 and flat tyres by 0.55. Together they multiply as well:
// 1.4 * 0.55 = 0.77, so 20 becomes 15.4.
TEST(CarDrive, TopSpeedFactors) {
    Car c;
    c.apply_stats(stats(20));
    EXPECT_FLOAT_EQ(c.top_speed(), 20.0f);
    c.nitro_t = 1;
    EXPECT_FLOAT_EQ(c.top_speed(), 28.0f);
    c.flat_t = 1;
    EXPECT_NEAR(c.top_speed(), 0.77f * 20.0f, 1e-5);
    c.nitro_t = 0;
    EXPECT_FLOAT_EQ(c.top_speed(), 11.0f);
}

TEST(CarDrive, ForwardSpeedRates) {
    // Each row: start speed, throttle, nitro, flat, alive, expected speed after one 0.1 s step.
    struct Row {
        // With a step of 0.1 s each change is a tenth of the rate: 11 gives 1.1, nitro 11 * 1.8
        // gives 1.98, reverse 11 * 1.3 gives 1.43. The target is a limit that is never passed, so
        // 7.4 at half throttle stops at 7.5 instead of 8.5. In the row with 0.05 s of nitro the
        // timer runs out before the target is chosen: the target is already 15, not 21, and the
        // car slows to 20.4.
        const char* what;
        float fs, th, nitro, flat;
        bool alive;
        float expect;
    } rows[] = {
        {"accelerates at accel", 0, 1, 0, 0, true, 1.1f},
        {"nitro accelerates 1.8 times", 0, 1, 5, 0, true, 1.98f},
        {"half throttle aims at half top speed", 7.4f, 0.5f, 0, 0, true, 7.5f},
        {"above the target slows at 6", 20, 1, 0, 0, true, 19.4f},
        {"nitro ending above the target slows at 6", 21, 1, 0.05f, 0, true, 20.4f},
        {"flat tyres above the target slow at 6", 15, 1, 0, 5, true, 14.4f},
        {"reverse at 1.3 accel", 0, -1, 0, 0, true, -1.43f},
        {"reverse ignores throttle size", 0, -0.2f, 0, 0, true, -1.43f},
        {"rolling stop at 5", 3, 0, 0, 0, true, 2.5f},
        {"rolling stop never overshoots", 0.2f, 0, 0, 0, true, 0.0f},
        {"a wreck ignores throttle and stops at 7", 3, 1, 0, 0, false, 2.3f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Car c;
        c.apply_stats(stats(15, 11));
        roll_at(c, r.fs);
        c.throttle = r.th;
        c.nitro_t = r.nitro;
        c.flat_t = r.flat;
        c.alive = r.alive;
        c.drive(0.1f);
        EXPECT_NEAR(c.fspeed(), r.expect, 1e-4);
    }
}

// Reverse settles at 0.45 of the plain maximum speed, 20 * 0.45 = 9. Taking it from top_speed()
// would give 12.6 with nitro and 4.95 with flat tyres.
TEST(CarDrive, ReverseSettlesWhateverNitroOrFlat) {
    for (int variant = 0; variant < 3; ++variant) {
        Car c;
        c.apply_stats(stats(20));
        c.place({0, 0}, 0);
        c.throttle = -1;
        for (int i = 0; i < 600; ++i) {
            // Drive counts both timers down, so they are set again before each step to last the
            // full 10 s.
            c.nitro_t = variant == 1 ? 5.0f : 0.0f;
            c.flat_t = variant == 2 ? 5.0f : 0.0f;
            c.drive(DT);
        }
        EXPECT_NEAR(c.fspeed(), -9.0f, 1e-4) << variant;
    }
    // Steering while backing turns the car the other way.
    Car b;
    b.apply_stats(stats());
    roll_at(b, -5);
    b.throttle = -1;
    b.steer = 1;
    b.drive(DT);
    EXPECT_LT(b.ang, 0.0f);
}

// Sideways speed decays by exp(-grip * dt), here 3 * e^-1 = 1.10. The drift field holds what is
// left of it, and the position moves by the velocity after the decay, not before.
TEST(CarDrive, GripAndDrift) {
    Car c;
    c.apply_stats(stats(15, 11, 2.6, 4.0));
    c.place({0, 0}, 0);
    c.vel = {0, 3};  // all sideways
    c.drive(0.25f);
    float side = 3.0f * std::exp(-4.0f * 0.25f);
    EXPECT_NEAR(c.vel.y, side, 1e-5);
    EXPECT_NEAR(c.drift, side, 1e-5);
    EXPECT_NEAR(c.pos.y, side * 0.25f, 1e-5);
    // Turning leaves the old velocity behind: the part off the new heading is drift.
    Car t;
    t.apply_stats(stats());
    roll_at(t, 10);
    t.steer = 1;
    t.throttle = 1;
    t.drive(0.1f);
    // The heading turns by 0.26 rad while the velocity still points along x, so about 10 *
    // sin(0.26) = 2.6 is sideways. Grip 5.5 over 0.1 s leaves about 1.5 of it.
    EXPECT_GT(t.drift, 0.5f);
}

// A wreck takes no input; its heading changes by spin alone. The turn uses the spin from before
// its decay, 2 * 0.1 = 0.2, and the spin then fades at rate 4.
TEST(CarDrive, WreckCoastsButSpins) {
    Car c;
    c.apply_stats(stats());
    roll_at(c, 10);
    // This car was never set up and has no body, so wreck must work on physics state alone.
    c.wreck();
    c.steer = 1;
    c.throttle = 1;
    c.spin = 2;
    c.drive(0.1f);
    EXPECT_NEAR(c.ang, 0.2f, 1e-6);  // spin only; no steering
    EXPECT_NEAR(c.spin, 2.0f * std::exp(-0.4f), 1e-5);
    // The old velocity is first projected on the new heading, 10 * cos(0.2) = 9.80, and then
    // braked by 0.7.
    EXPECT_NEAR(c.fspeed(), 10.0f * std::cos(0.2f) - 0.7f, 1e-4);  // slowed at 7 u/s2
}

// Gravity is 16: after 0.1 s the vertical speed is -1.6, and the height falls by that new speed
// times the step, 0.16. Steering keeps 0.3 of its strength in the air.
TEST(CarDrive, Airborne) {
    Car c;
    c.apply_stats(stats());
    roll_at(c, 8);
    c.air = true;
    c.lift = 2;
    c.steer = 1;
    c.drive(0.1f);
    EXPECT_NEAR(c.vlift, -1.6f, 1e-5);
    EXPECT_NEAR(c.lift, 2.0f - 0.16f, 1e-5);
    EXPECT_NEAR(c.ang, 0.3f * 2.6f * 0.1f, 1e-6);
    for (int i = 0; i < 200; ++i) c.drive(DT);
    // Landing sets the height to exactly 0, so the car neither sinks below the road nor keeps a
    // small remainder.
    EXPECT_EQ(c.lift, 0.0f);
    // A car wrecked in the air still comes down.
    Car w;
    roll_at(w, 8);
    w.air = true;
    w.lift = 3;
    w.wreck();
    for (int i = 0; i < 60; ++i) w.drive(DT);
    EXPECT_EQ(w.lift, 0.0f);
}

// Sinking replaces the normal step. The velocity fades at rate 2.2, giving e^-1.1 after half a
// second, and the position follows it. Steering, spin and the hit timer are left alone, and sink_t
// gathers the time that the pose is later built from.
TEST(CarDrive, SinkingOnlyDrifts) {
    Car c;
    c.apply_stats(stats());
    roll_at(c, 5);
    c.sinking = true;
    c.alive = false;
    c.hit_cool = 1;
    c.steer = 1;
    c.spin = 3;
    c.drive(0.5f);
    EXPECT_NEAR(c.vel.x, 5.0f * std::exp(-1.1f), 1e-5);
    EXPECT_NEAR(c.pos.x, c.vel.x * 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(c.sink_t, 0.5f);
    EXPECT_FLOAT_EQ(c.hit_cool, 1.0f);
    EXPECT_FLOAT_EQ(c.ang, 0.0f);
}

// The timers stop at 0 when a step is longer than what remains: 0.01 - 0.1 becomes 0, not -0.09.
TEST(CarDrive, TimersFallToZero) {
    Car c;
    c.hit_cool = 0.01f;
    c.nitro_t = 1;
    c.flat_t = 0.5f;
    c.drive(0.1f);
    EXPECT_EQ(c.hit_cool, 0.0f);
    EXPECT_FLOAT_EQ(c.nitro_t, 0.9f);
    EXPECT_FLOAT_EQ(c.flat_t, 0.4f);
}

// The result of damage is true only for the blow that wrecks the car, so a caller can react to the
// wreck exactly once.
TEST(CarDamage, DamageWreckRepair) {
    zbtest::ModelsScope scope;
    Car c;
    CarStats s;
    s.hp = 50;
    c.setup("paykan", zb::Color(1), s);
    EXPECT_FLOAT_EQ(c.hp, 50);
    EXPECT_FALSE(c.damage(0));
    EXPECT_FALSE(c.damage(-5));
    // NaN has to be refused outright. Subtracted from the hit points it would make them NaN, and
    // no later comparison with 0 would hold, so the car could never be wrecked.
    EXPECT_FALSE(c.damage(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FLOAT_EQ(c.hp, 50);
    EXPECT_FALSE(c.damage(20));
    EXPECT_FLOAT_EQ(c.hp, 30);
    // A stale value is planted here so that the reset of the wreck clock can be seen.
    c.wreck_t = 3;
    EXPECT_TRUE(c.damage(30));  // exactly to 0 wrecks
    EXPECT_FALSE(c.alive);
    EXPECT_EQ(c.hp, 0.0f);
    EXPECT_EQ(c.wreck_t, 0.0f);
    EXPECT_EQ(c.body->material_override, Car::burnt_material());
    EXPECT_EQ(c.body->mesh, scope.models.whole);  // the mesh stays
    EXPECT_FALSE(c.damage(10));  // a wreck takes no more
    EXPECT_EQ(c.hp, 0.0f);

    // Repairing a wreck undoes what wreck did: the car is alive again, has full hit points and
    // loses the burnt material.
    c.repair_full();
    EXPECT_TRUE(c.alive);
    EXPECT_FLOAT_EQ(c.hp, 50);
    EXPECT_EQ(c.body->material_override, nullptr);

    // On a live car: hit points and tyres only.
    c.damage(10);
    c.flat_t = 3;
    c.repair_full();
    EXPECT_FLOAT_EQ(c.hp, 50);
    EXPECT_EQ(c.flat_t, 0.0f);

    // A sinking car stays gone and is not burnt.
    Car s2;
    s2.setup("paykan", zb::Color(1), {});
    s2.sinking = true;
    // A sinking car is not alive either, so alive alone does not tell a wreck that can be repaired
    // from a car that is lost.
    s2.alive = false;
    s2.repair_full();
    EXPECT_FALSE(s2.alive);
    EXPECT_EQ(s2.body->material_override, nullptr);
}

TEST(CarStatsTest, MissingKeysTakeDefaults) {
    Car c;
    c.car_name = "پیکان";
    CarStats full;
    full.name = "پراید";
    full.speed = 19;
    full.accel = 13;
    full.turn = 3;
    full.grip = 7;
    full.mass = 2;
    full.hp = 220;
    c.apply_stats(full);
    EXPECT_EQ(c.car_name, "پراید");
    EXPECT_FLOAT_EQ(c.max_hp, 220);
    EXPECT_FLOAT_EQ(c.hp, 220);
    // Stats are applied as a whole set: a value left out goes back to its default and does not
    // keep the previous car's, so accel drops from 13 to 11. The name is the exception and stays.
    // The hit points are refilled to the new maximum as well.
    CarStats only_speed;
    only_speed.speed = 18;
    c.apply_stats(only_speed);
    EXPECT_EQ(c.car_name, "پراید");
    EXPECT_FLOAT_EQ(c.max_speed, 18);
    EXPECT_FLOAT_EQ(c.accel, 11);
    EXPECT_FLOAT_EQ(c.turn_rate, 2.6f);
    EXPECT_FLOAT_EQ(c.grip, 5.5f);
    EXPECT_FLOAT_EQ(c.mass, 1);
    EXPECT_FLOAT_EQ(c.max_hp, 100);
    EXPECT_FLOAT_EQ(c.hp, 100);
}

TEST(CarPose, LeanPitchAndSinking) {
    zbtest::ModelsScope scope;
    Car c;
    c.setup("paykan", zb::Color(1), {});
    c.place({3, 4}, 0.5f);
    // The ground plane's second coordinate is the world's z; height is y.
    EXPECT_EQ(c.node->position, glm::vec3(3, 0, 4));
    // The model's +x axis points along the heading.
    glm::vec4 nose = c.node->local_matrix() * glm::vec4(1, 0, 0, 0);
    EXPECT_NEAR(nose.x, std::cos(0.5f), 1e-6);
    EXPECT_NEAR(nose.z, std::sin(0.5f), 1e-6);

    // A right turn at speed leans the car to its left (negative roll), eased at rate 8.
    c.vel = c.fwd() * 10.0f;
    c.steer = 1;
    // The full lean here is -0.12. At rate 8 a step of 1/16 s covers half the way, -0.06, and the
    // next step of 1/8 s covers all the rest.
    c.sync_visual(1.0f / 16.0f);
    EXPECT_NEAR(c.lean(), -0.06f, 1e-6);
    c.sync_visual(0.125f);
    EXPECT_NEAR(c.roll(), -0.12f, 1e-6);
    c.alive = false;
    // A dead car's lean goes back to level even though speed and steering are unchanged.
    c.sync_visual(0.125f);
    EXPECT_NEAR(c.roll(), 0.0f, 1e-6);
    c.alive = true;

    // Pitch: nitro, airborne (clamped), ramp.
    c.steer = 0;
    c.nitro_t = 1;
    // A step of 1 s is long enough for the easing to finish, so the pitch can be compared with its
    // target directly.
    c.sync_visual(1.0f);
    EXPECT_NEAR(c.pitch(), 0.03f, 1e-6);
    c.air = true;
    c.vlift = 10;
    c.lift = 1.5f;
    c.sync_visual(1.0f);
    EXPECT_NEAR(c.pitch(), 0.32f, 1e-6);
    EXPECT_FLOAT_EQ(c.node->position.y, 1.5f);
    // The ground node hangs under the car's node and rises with it, so it is moved down by the
    // same height.
    EXPECT_FLOAT_EQ(c.ground->position.y, -1.5f);  // decals stay on the ground
    c.air = false;
    c.lift = 0;
    c.ramp_pitch = 0.2f;
    c.sync_visual(1.0f);
    // The nitro timer is still 1 here: the ramp's pitch takes the place of nitro's 0.03 and is not
    // added to it.
    EXPECT_NEAR(c.pitch(), 0.2f, 1e-6);

    // Sinking: drops, noses down, hides the ground node.
    c.sinking = true;
    c.alive = false;
    // The pose depends on how long the car has been sinking, not on the step: at 1 s the depth is
    // 0.9 + 0.49 = 1.39.
    c.sink_t = 1.0f;
    c.sync_visual(0.5f);
    EXPECT_NEAR(c.node->position.y, -(0.9f + 0.7f * 0.7f), 1e-5);
    EXPECT_NEAR(c.pitch(), -0.35f, 1e-6);
    EXPECT_NEAR(c.roll(), 0.05f * std::sin(3.0f), 1e-6);
    EXPECT_FALSE(c.ground->visible);
}

// The node exists from construction, whereas the visual comes with setup, so placing a car early
// must not touch the visual.
TEST(CarPose, PoseBeforeSetupOnlyMovesTheNode) {
    Car c;
    c.place({1, 2}, 1.0f);
    EXPECT_EQ(c.visual, nullptr);
    EXPECT_EQ(c.node->position, glm::vec3(1, 0, 2));
}

// Each bar is a red and a blue box that meet at the car's middle line, z = 0, each hw wide. lx
// shifts the bar along the car, and y is the height of its centre: for "police" the boxes reach
// from 1.16 to 1.32.
TEST(CarLights, LightBarTable) {
    zbtest::ModelsScope scope;
    struct Row {
        const char* model;
        float y, hw, lx;
    } rows[] = {{"police", 1.24f, 0.45f, 0},         {"police_suv", 1.78f, 0.5f, 0},
                {"police_bike", 1.25f, 0.15f, 0},    {"police_tow", 1.95f, 0.5f, 0.75f},
                {"police_sbike", 1.62f, 0.15f, 0},   {"police_van", 2.15f, 0.6f, 0.9f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.model);
        Car c;
        // The role comes first, since setup reads it when it decides whether to fit a bar.
        c.role = Role::COP;
        c.setup(r.model, zb::Color(1), {});
        zb::NodePtr red = c.bar_red;
        zb::NodePtr blue = c.bar_blue;
        ASSERT_TRUE(red && blue);
        EXPECT_FALSE(red->cast_shadow);
        const zb::Surface& rs = red->mesh->surfaces.at(0);
        const zb::Surface& bs = blue->mesh->surfaces.at(0);
        EXPECT_EQ(rs.material, zb::Vox::glow_material());
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (auto& v : rs.v) lo = glm::min(lo, v), hi = glm::max(hi, v);
        EXPECT_NEAR(lo.x, r.lx - 0.17f, 1e-5);
        EXPECT_NEAR(hi.x, r.lx + 0.17f, 1e-5);
        EXPECT_NEAR(lo.y, r.y - 0.08f, 1e-5);
        EXPECT_NEAR(hi.y, r.y + 0.08f, 1e-5);
        EXPECT_NEAR(lo.z, -r.hw, 1e-5);  // red on the car's left
        EXPECT_NEAR(hi.z, 0.0f, 1e-5);
        float bz = 1e9f;
        // The lowest z of the blue box is 0, the same plane at which the red one ends, so the
        // halves touch without overlapping.
        for (auto& v : bs.v) bz = std::min(bz, v.z);
        EXPECT_NEAR(bz, 0.0f, 1e-5);  // blue on its right
        EXPECT_NEAR(rs.c.at(0).r, 1.0f, 1e-6);
    }
    Car plain;
    plain.setup("paykan", zb::Color(1), {});
    EXPECT_EQ(plain.bar_red, nullptr);
}

TEST(CarLights, LightBarFlashesAndDarksWhenWrecked) {
    zbtest::ModelsScope scope;
    zbtest::FakeWorld w;
    // The light pools on the road are built by setup when it is night, so this precedes it.
    w.night = true;
    Car c;
    c.world = &w;
    c.role = Role::COP;
    c.setup("police", zb::Color(1), {});
    // The bars hang under the visual node and the pools under the ground node, hence the flag that
    // picks where to search.
    auto shown = [&](const char* node_part, bool ground = false) {
        return (ground ? c.ground : c.visual)->find(node_part)->visible;
    };
    // The pools: squares of 6.4 flat at the decal height, additive, no shadow.
    for (const zb::NodePtr& pool : {c.pool_red, c.pool_blue}) {
        ASSERT_TRUE(pool && pool->mesh);
        EXPECT_FALSE(pool->cast_shadow);
        const zb::Surface& s = pool->mesh->surfaces.at(0);
        EXPECT_EQ(s.material, zb::Vox::light_material());
        for (auto& v : s.v) {
            EXPECT_NEAR(v.y, 0.2f, 1e-6);
            // Both coordinates have magnitude 3.2 at each vertex, so the vertices are the corners
            // of a 6.4 square around the car.
            EXPECT_NEAR(std::fabs(v.x), 3.2f, 1e-5);
            EXPECT_NEAR(std::fabs(v.z), 3.2f, 1e-5);
        }
    }
    EXPECT_EQ(c.pool_red->parent(), c.ground.get());
    c.sync_visual(0.0f);
    EXPECT_TRUE(shown("BarRed"));
    EXPECT_FALSE(shown("BarBlue"));
    EXPECT_TRUE(shown("PoolRed", true));
    // The sides change every 1/6 s of accumulated pose time. The extra 0.001 carries the clock
    // past the change, so rounding cannot leave it on the wrong side.
    c.sync_visual(1.0f / 6.0f + 0.001f);
    EXPECT_FALSE(shown("BarRed"));
    EXPECT_TRUE(shown("BarBlue"));
    EXPECT_TRUE(shown("PoolBlue", true));
    EXPECT_FALSE(shown("PoolRed", true));
    c.sync_visual(1.0f / 6.0f);
    EXPECT_TRUE(shown("BarRed"));
    c.wreck();
    // This step would bring blue's turn again, so both sides being dark is due to the wreck and
    // not to the rhythm.
    c.sync_visual(1.0f / 6.0f);
    EXPECT_FALSE(shown("BarRed"));
    EXPECT_FALSE(shown("BarBlue"));
    EXPECT_FALSE(shown("PoolRed", true));
    EXPECT_FALSE(shown("PoolBlue", true));
}

// Setup at night builds the lamp and beam nodes even for a parked car, and each pose then switches
// them by role and life. A change of role therefore needs no new setup.
TEST(CarLights, NightLampsFollowRoleAndLife) {
    zbtest::ModelsScope scope;
    zbtest::FakeWorld w;
    w.night = true;
    auto& m = scope.models;

    // A parked car set up at night shows no lamps or beams.
    Car c;
    c.world = &w;
    c.role = Role::PARKED;
    c.setup("paykan", zb::Color(1), {});
    c.sync_visual(DT);
    EXPECT_FALSE(c.lamps_lit());
    EXPECT_EQ(c.body->mesh, m.whole);
    EXPECT_EQ(c.lamps->mesh, nullptr);
    EXPECT_EQ(c.lamps->material_override, zb::Vox::glow_material());
    EXPECT_FALSE(c.lamps->cast_shadow);
    EXPECT_FALSE(c.beams->visible);
    // The beams are built once, at set-up, although they start hidden.
    ASSERT_EQ(m.beam_colors.size(), 1u);
    EXPECT_EQ(m.beam_colors[0], Car::BEAM_COLOR);

    // Taken by the player: lit at the next pose; left again: dark.
    c.role = Role::PLAYER;
    c.sync_visual(DT);
    EXPECT_TRUE(c.lamps_lit());
    // Lit lamps are a glowing layer of their own, so the body changes to the mesh without lamps
    // and back to the whole one when they go dark.
    EXPECT_EQ(c.body->mesh, m.no_lamps);
    EXPECT_EQ(c.lamps->mesh, m.lamps);
    EXPECT_TRUE(c.beams->visible);
    c.role = Role::PARKED;
    c.sync_visual(DT);
    EXPECT_FALSE(c.lamps_lit());
    EXPECT_EQ(c.body->mesh, m.whole);
    EXPECT_FALSE(c.beams->visible);

    // Traffic is lit from set-up; a wreck goes dark.
    Car t;
    t.world = &w;
    t.setup("paykan", zb::Color(1), {});
    EXPECT_TRUE(t.lamps_lit());
    t.wreck();
    t.sync_visual(DT);
    EXPECT_FALSE(t.lamps_lit());

    // By day: no lamp layer, no beams.
    w.night = false;
    Car d;
    d.world = &w;
    d.setup("police", zb::Color(1), {});
    // These stay null by day, so code that uses them has to check first.
    EXPECT_EQ(d.lamps, nullptr);
    EXPECT_EQ(d.beams, nullptr);
    EXPECT_EQ(d.pool_red, nullptr);
}

TEST(CarLights, CosmeticsColoursAndBeams) {
    zbtest::ModelsScope scope;
    zbtest::FakeWorld w;
    zb::CarCosmetics cos{{"smoke", zb::Color(0.1f, 0.2f, 0.3f, 1)}, {"lights", zb::Color(1, 0.5f, 0, 1)}};
    // By day: colours taken, the factory's parts fitted, no beams to rebuild.
    Car d;
    d.world = &w;
    d.setup("paykan", zb::Color(1), {});
    d.apply_cosmetics(cos);
    EXPECT_EQ(d.smoke_col, zb::Color(0.1f, 0.2f, 0.3f, 1));
    // The cosmetics give no flame colour, so it stays fully transparent.
    EXPECT_EQ(d.flame_col, zb::Color(0, 0, 0, 0));
    EXPECT_EQ(scope.models.cosmetics_calls, 1);
    EXPECT_NE(d.visual->find("spoiler"), nullptr);
    EXPECT_TRUE(scope.models.beam_colors.empty());
    // At night the beams are rebuilt in the lights colour times 0.36.
    w.night = true;
    Car n;
    n.world = &w;
    n.setup("paykan", zb::Color(1), {});
    n.apply_cosmetics(cos);
    // The first entry is the default colour from setup and the second comes from the cosmetics: 1
    // * 0.36 = 0.36 and 0.5 * 0.36 = 0.18.
    ASSERT_EQ(scope.models.beam_colors.size(), 2u);
    zb::Color b = scope.models.beam_colors[1];
    EXPECT_NEAR(b.r, 0.36f, 1e-6);
    EXPECT_NEAR(b.g, 0.18f, 1e-6);
    EXPECT_NEAR(b.b, 0.0f, 1e-6);
}

// Angles come back within half a turn of zero: 3.5 becomes about -2.78. Several turns are removed
// at once, here four, with a wider tolerance because a float near 25 is coarser. Infinity has no
// angle and gives 0.
TEST(CarMisc, WrapAngle) {
    EXPECT_NEAR(zb::wrap_angle(3.5f), 3.5f - 2 * 3.14159265f, 1e-5);
    EXPECT_NEAR(zb::wrap_angle(-3.5f), -3.5f + 2 * 3.14159265f, 1e-5);
    EXPECT_NEAR(zb::wrap_angle(0.25f + 8 * 3.14159265f), 0.25f, 1e-4);
    EXPECT_EQ(zb::wrap_angle(std::numeric_limits<float>::infinity()), 0.0f);
}

TEST(CarStatsTest, FromCatalogueRow) {
    const zb::CarDef& pride = zb::Cat::car(1);
    Car c;
    c.car_name = "x";
    // A catalogue row carries a name, so it replaces the one set above.
    c.apply_stats(CarStats::of(pride));
    EXPECT_EQ(c.car_name, std::string(pride.name));
    EXPECT_FLOAT_EQ(c.max_speed, static_cast<float>(pride.speed));
    EXPECT_FLOAT_EQ(c.accel, static_cast<float>(pride.accel));
    EXPECT_FLOAT_EQ(c.turn_rate, static_cast<float>(pride.turn));
    EXPECT_FLOAT_EQ(c.grip, static_cast<float>(pride.grip));
    EXPECT_FLOAT_EQ(c.mass, static_cast<float>(pride.mass));
    EXPECT_FLOAT_EQ(c.hp, static_cast<float>(pride.hp));
    // Ids are unique handles.
    Car a, b;
    EXPECT_NE(a.id, b.id);
}

TEST(CarScene, FactoryModelsAndNodes) {
    // No fake installed: the vehicle model factory serves footprints and meshes.
    zbtest::FakeWorld w;
    w.night = true;
    Car c;
    c.world = &w;
    c.role = Role::COP;
    c.setup("bus", zb::Color(1), {});
    EXPECT_FLOAT_EQ(c.half_len, 3.1f);
    EXPECT_FLOAT_EQ(c.half_w, 0.78f);
    EXPECT_EQ(c.circles().size(), 5);
    ASSERT_TRUE(c.body && c.body->mesh);
    EXPECT_FALSE(c.body->mesh->empty());
    ASSERT_TRUE(c.beams);
    EXPECT_TRUE(c.beams->mesh);
    // Set up again: the old visual and ground nodes are gone, not doubled.
    c.setup("police", zb::Color(1), {});
    // One visual and one ground node; nodes left from the bus would make four.
    EXPECT_EQ(c.node->children().size(), 2u);
    EXPECT_EQ(c.visual->parent(), c.node.get());
    EXPECT_EQ(c.ground->parent(), c.node.get());
    EXPECT_TRUE(c.bar_red);
    // Rolling right tips the roof toward +z; pitching lifts the nose.
    c.place({0, 0}, 0);
    c.vel = {10, 0};
    c.steer = -1;  // a left turn leans the car to its right
    c.sync_visual(1.0f);
    glm::vec4 up = c.visual->local_matrix() * glm::vec4(0, 1, 0, 0);
    // The full lean of 0.12 gives the roof direction a z part of sin(0.12), just under 0.12.
    EXPECT_GT(up.z, 0.1f);
    c.steer = 0;
    c.ramp_pitch = 0.3f;
    for (int i = 0; i < 30; ++i) c.sync_visual(1.0f);
    glm::vec4 nose = c.visual->local_matrix() * glm::vec4(1, 0, 0, 0);
    // A pitch of 0.3 lifts the nose direction by sin(0.3), about 0.296.
    EXPECT_GT(nose.y, 0.25f);
}
