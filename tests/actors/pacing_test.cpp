// Police pacing, roadblocks and spike strips, chatter, pickups, clean-up and the helicopter.
#include <gtest/gtest.h>

#include <numbers>

#include "foot_fakes.h"
#include "game/world/pacing.h"

namespace zb {
namespace {

TEST(Pacing, CopSpawnIntervalAndRoadblockConditions) {
    const double want[] = {1.58, 1.36, 1.14, 0.92, 0.70};
    // Each star takes 0.22 s off the interval: 1.58 at one star, 1.36 at two, down to 0.70 at
    // five.
    for (int s = 1; s <= 5; ++s) EXPECT_NEAR(pace::cop_spawn_interval(s), want[s - 1], 1e-9);
    struct Case {
        double timer;
        int stars;
        bool foot;
        float speed;
        bool due;
    } cases[] = {{0, 4, false, 8, true},   {0, 3, false, 20, false}, {0.1, 5, false, 20, false},
                 {0, 5, true, 20, false},  {0, 4, false, 7.9f, false}, {-1, 5, false, 30, true}};
    // A roadblock needs a timer at or below 0, at least 4 stars, a runner in a car and a speed of
    // at least 8. Each refused row fails just one of these, and 8 against 7.9 marks the speed
    // limit.
    for (const Case& c : cases) EXPECT_EQ(pace::roadblock_due(c.timer, c.stars, c.foot, c.speed), c.due) << c.stars << " " << c.speed;
}

TEST(Pacing, RoadblockStandsPastTheFirstFarEnoughCrossing) {
    // The larger velocity component picks the axis, so (10, 1) counts as +x. Crossings lie 40
    // apart: the strip is centred 8 past the chosen one, at 48, and the cars stand 11.5 past it,
    // at 51.5. They sit 2.8 either side of the road's middle, each turned 0.35 from square across
    // it.
    pace::RoadblockPlan p = pace::plan_roadblock({0, 0}, {10, 1}, 4);
    EXPECT_EQ(p.d, glm::ivec2(1, 0));
    EXPECT_EQ(p.node, glm::ivec2(1, 0));
    EXPECT_EQ(p.model, "police");
    EXPECT_NEAR(p.cars[0].pos.x, 51.5f, 1e-4);
    EXPECT_NEAR(p.cars[0].pos.y, -2.8f, 1e-4);
    EXPECT_NEAR(p.cars[1].pos.y, 2.8f, 1e-4);
    EXPECT_NEAR(p.cars[0].heading, std::numbers::pi / 2 - 0.35, 1e-5);
    EXPECT_NEAR(p.cars[1].heading, std::numbers::pi / 2 + 0.35, 1e-5);
    EXPECT_NEAR(p.strip.x0, 47.5, 1e-4);
    EXPECT_NEAR(p.strip.x1, 48.5, 1e-4);
    EXPECT_NEAR(p.strip.z0, -6.0, 1e-4);
    EXPECT_NEAR(p.strip.z1, 6.0, 1e-4);

    // The near crossing lies within 28: the one after it.
    pace::RoadblockPlan q = pace::plan_roadblock({15, 0}, {10, 0}, 5);
    EXPECT_EQ(q.node, glm::ivec2(2, 0));
    EXPECT_EQ(q.model, "police_suv");
    EXPECT_NEAR(q.cars[0].pos.x, 91.5f, 1e-4);

    // Travelling toward -z: the strip runs along x.
    pace::RoadblockPlan z = pace::plan_roadblock({0, 0}, {1, -10}, 4);
    EXPECT_EQ(z.d, glm::ivec2(0, -1));
    EXPECT_NEAR(z.strip_centre.y, -48.0f, 1e-4);
    EXPECT_NEAR(z.strip.x1 - z.strip.x0, 12.0, 1e-4);
    EXPECT_NEAR(z.strip.z1 - z.strip.z0, 1.0, 1e-4);
    MeshPtr m = pace::spike_mesh(z);
    // Fifteen blocks, each with five faces of two triangles, make 150.
    EXPECT_EQ(m->surfaces[0].triangle_count(), 15u * 10u);  // five faces a block
}

TEST(Pacing, SpikeStripFiresOncePerStrip) {
    test::FakeCarWorld w;
    Car* car = w.add(Role::PLAYER, {0, 0});
    std::vector<pace::SpikeStrip> strips(2);
    strips[0].rect = {1.0, -6, 2.0, 6};   // beyond the front circle centre, within its radius
    strips[1].rect = {10, -6, 11, 6};
    std::vector<int> circles;
    // The results point into the strips vector, so it must not grow or shrink while they are in
    // use. Firing marks the strip used, which is why the same check comes back empty further down.
    auto fired = pace::spikes_check(strips, *car, &circles);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], &strips[0]);
    CarCircles cc;
    cc.n = 3;
    cc.r = 0.5f;
    cc.c[0] = {0, 0}, cc.c[1] = {1, 0}, cc.c[2] = {2, 0};
    // The rectangle grows by the radius: 1.4 - 0.5 = 0.9, so centres 1 and 2 are both inside and
    // the lower index is returned. From 2.6 it starts at 2.1, past the last centre, giving -1.
    // From 2.4 it starts at 1.9 and only centre 2 is inside.
    EXPECT_EQ(pace::spike_hit({1.4, -1, 2.4, 1}, cc), 1);  // the first centre inside the grown rectangle
    EXPECT_EQ(pace::spike_hit({2.6, -1, 3.0, 1}, cc), -1);
    EXPECT_EQ(pace::spike_hit({2.4, -1, 3.0, 1}, cc), 2);
    EXPECT_TRUE(pace::spikes_check(strips, *car).empty());  // used strips do nothing
    car->place({10.5f, 0}, 0);
    EXPECT_EQ(pace::spikes_check(strips, *car).size(), 1u);
    EXPECT_TRUE(strips[1].used);
    EXPECT_TRUE(pace::strip_gone(strips[0], {100, 0}));
    // The strip is already used, yet that alone does not make it gone; only distance does, at
    // about 98 but not at about 48.
    EXPECT_FALSE(pace::strip_gone(strips[0], {50, 0}));
}

TEST(Pacing, ChatterLines) {
    // The third argument is the random roll. In a car, a roll below 0.55 names the car and its
    // colour; on foot, one below 0.6 gives the order to stop. At the limit itself the given line
    // is kept. The space before the name in the next call does not reach the result.
    EXPECT_EQ(pace::talk_line("بگیریدش!", false, 0.54, "پیکان", "سفید"), "پیکان سفید، بزن کنار!");
    EXPECT_EQ(pace::talk_line("بگیریدش!", false, 0.2, " پیکان", ""), "پیکان، بزن کنار!");
    EXPECT_EQ(pace::talk_line("بگیریدش!", false, 0.55, "پیکان", "سفید"), "بگیریدش!");
    EXPECT_EQ(pace::talk_line("بگیریدش!", true, 0.59, "پیکان", "سفید"), "ایست! وایسا ببینم!");
    EXPECT_EQ(pace::talk_line("بگیریدش!", true, 0.6, "پیکان", "سفید"), "بگیریدش!");
}

TEST(Pacing, PickupPayoutsAndFates) {
    // Money grows with the level: cash pays 10 at level 1 and 30 at level 5.
    EXPECT_EQ(pace::payout("cash", 1).cash, 10);
    EXPECT_EQ(pace::payout("cash", 5).cash, 30);
    EXPECT_EQ(pace::payout("bag", 5).cash, 90);
    EXPECT_EQ(pace::payout("bag", 5).score, 20);
    EXPECT_EQ(pace::payout("cash", 5).text, "+۳۰ دلار");
    EXPECT_EQ(pace::payout("bag", 5).text, "کیسه پول! +۹۰");
    EXPECT_FLOAT_EQ(pace::payout("nitro", 3).nitro, 3.5f);
    EXPECT_FLOAT_EQ(pace::payout("repair", 3).repair, 0.4f);
    EXPECT_FLOAT_EQ(pace::payout("shield", 3).shield, 7.0f);
    EXPECT_STREQ(pace::payout("shield", 3).sound, "buy");
    struct Case {
        const char* type;
        float dist;
        bool foot;
        pace::PickupFate fate;
    } cases[] = {{"nitro", 1.0f, true, pace::PickupFate::STAYS},  {"cash", 1.2f, true, pace::PickupFate::COLLECT},
                 {"bag", 1.4f, true, pace::PickupFate::STAYS},    {"nitro", 2.0f, false, pace::PickupFate::COLLECT},
                 {"repair", 2.2f, false, pace::PickupFate::STAYS}, {"nitro", 76.0f, true, pace::PickupFate::DROP}};
    // On foot only money can be picked up, at 1.2 but not 1.4; a car reaches 2.0 but not 2.2. Past
    // the drop distance a pickup goes even if its type could not have been collected.
    for (const Case& c : cases) EXPECT_EQ(pace::pickup_fate(c.type, c.dist, c.foot), c.fate) << c.type << c.dist;
    Car car;
    car.max_hp = 100;
    car.hp = 75;
    // Repairs are offered strictly below three quarters of full hp: 74 of 100 qualifies, 75 does
    // not. Having no car means no.
    EXPECT_FALSE(pace::allow_repair(&car));
    car.hp = 74;
    EXPECT_TRUE(pace::allow_repair(&car));
    EXPECT_FALSE(pace::allow_repair(nullptr));
}

TEST(Pacing, CleanupVerdicts) {
    using F = pace::CleanupFacts;
    // The facts run in this order: the player's car, the car left on foot, role, alive, sinking,
    // time sinking, time wrecked, distance. The first two override the rest, so 500 away or sunk
    // for 9 s still stays. Police cars are kept further out than traffic: 94 stays where traffic
    // goes at 86.
    struct Case {
        F f;
        bool portrait, gone;
    } cases[] = {
        {{false, false, Role::TRAFFIC, true, false, 0, 0, 86}, false, true},
        {{false, false, Role::TRAFFIC, true, false, 0, 0, 86}, true, false},  // 85 x 1.25 in portrait
        {{false, true, Role::PARKED, true, false, 0, 0, 500}, false, false},  // the car left on foot
        {{true, false, Role::PLAYER, true, true, 9, 0, 0}, false, false},     // the player's, even sunk
        {{false, false, Role::TRAFFIC, true, true, 3.6f, 0, 0}, false, true},
        {{false, false, Role::COP, true, false, 0, 0, 94}, false, false},
        {{false, false, Role::COP, true, false, 0, 0, 96}, false, true},
        {{false, false, Role::COP, false, false, 0, 15, 29}, false, false},  // near wreck stays to 30 s
        {{false, false, Role::COP, false, false, 0, 15, 31}, false, true},
        {{false, false, Role::COP, false, false, 0, 31, 0}, false, true},
    };
    for (const Case& c : cases) EXPECT_EQ(pace::cleanup_removes(c.f, c.portrait), c.gone) << c.f.dist << " " << c.f.wreck_t;
}

TEST(Pacing, HelicopterComesLeavesAndIsCalledBack) {
    pace::HeliControl hc;
    const double dt = 1.0 / 60;
    EXPECT_FALSE(hc.update(dt, true, false, 2, {0, 0}, {0, 0}).arrived);
    auto o = hc.update(dt, true, false, 3, {10, 0}, {0, 0});
    EXPECT_TRUE(o.arrived);
    ASSERT_TRUE(hc.heli);
    EXPECT_TRUE(hc.chasing_heli());
    hc.update(dt, true, false, 2, {10, 0}, {0, 0});
    EXPECT_TRUE(hc.heli->leaving);
    // The countdown starts at 5 s and the call that starts it already takes off one step.
    EXPECT_NEAR(hc.leave_t, 5.0 - dt, 1e-9);
    // Two seconds pass, short of the five, so the same helicopter is still there to be called back
    // and nothing arrives anew.
    for (int i = 0; i < 120; ++i) hc.update(dt, true, false, 2, {10, 0}, {0, 0});
    EXPECT_FALSE(hc.update(dt, true, false, 3, {10, 0}, {0, 0}).arrived);  // called back, same craft
    EXPECT_FALSE(hc.heli->leaving);
    hc.send_away();
    bool removed = false;
    // The level stays at 2 here, because 3 would call it back. Six seconds is enough for the
    // five-second countdown.
    for (int i = 0; i < 60 * 6 && !removed; ++i) removed = hc.update(dt, true, false, 2, {0, 0}, {0, 0}).removed;
    EXPECT_TRUE(removed);
    EXPECT_FALSE(hc.heli);
    // After the run's end it hangs where it is.
    hc.update(dt, true, false, 4, {0, 0}, {0, 0});
    glm::vec2 at = hc.heli->pos;
    // The target has moved to 50, so a helicopter still following would leave its place.
    for (int i = 0; i < 60; ++i) hc.update(dt, true, true, 4, {50, 0}, {0, 0});
    EXPECT_EQ(hc.heli->pos, at);
}

TEST(Pacing, Horn) {
    // The horn is heard up to and including 12 away, and only on a roll below 0.5.
    EXPECT_TRUE(pace::honk_plays(12, 0.49));
    EXPECT_FALSE(pace::honk_plays(12.1f, 0.1));
    EXPECT_FALSE(pace::honk_plays(5, 0.5));
}

}  // namespace
}  // namespace zb
