// The ambient walkers: the sidewalk square, what frightens them, how panic spreads and where
// they appear, with a fake world and chunk records laid by hand.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "game/cast/pedestrians.h"
#include "game/city/city.h"
#include "vehicles/fakes.h"

namespace zb {
namespace {

using P = Pedestrians;

struct Walkers : ::testing::Test {
    City city;
    zbtest::FakeWorld world;
    Pedestrians peds;
    Rng rng{1234};
    Car player;
    void SetUp() override {
        peds.build_figures = false;
        peds.rng = &rng;
        player.role = Role::PLAYER;
        world.cars.push_back(&player);
        peds.set_world(&world, &city);
        Blocks::apply_theme("tehran");
    }
    void load(ChunkKey k, const char* kind) {
        auto c = std::make_unique<Chunk>();
        c->key = k;
        c->kind = kind;
        city.chunks[k] = std::move(c);
        city.load_order.push_back(k);
    }
    void unload(ChunkKey k) {
        city.chunks.erase(k);
        city.load_order.erase(std::remove(city.load_order.begin(), city.load_order.end(), k), city.load_order.end());
    }
    // A walker standing still (no pause draw) at distance s of block (0, 0).
    P::Ped& walker(float s, float dir = 1) {
        P::Ped& p = peds.add({0, 0}, s, dir, 0, 1.2f, 0);
        p.pause = 100;
        return p;
    }
};

TEST(PedRules, SidewalkSquare) {
    struct Case {
        float s, lat;
        Vec2 pos, tangent;
    };
    const Case cases[] = {
        {0, 0, {7.15f, 7.15f}, {1, 0}},
        {10, 0.3f, {17.15f, 7.45f}, {1, 0}},
        {25.7f + 5, 0.3f, {32.55f, 12.15f}, {0, 1}},
        {51.4f + 5, 0.3f, {27.85f, 32.55f}, {-1, 0}},
        {77.1f + 5, 0.3f, {7.45f, 27.85f}, {0, -1}},
        {102.8f + 10, 0, {17.15f, 7.15f}, {1, 0}},  // wraps round
        {-5, 0, {7.15f, 12.15f}, {0, -1}},
    };
    for (const Case& c : cases) {
        const P::RingPoint r = P::ring({0, 0}, c.s, c.lat);
        EXPECT_NEAR(r.pos.x, c.pos.x, 1e-3) << c.s;
        EXPECT_NEAR(r.pos.y, c.pos.y, 1e-3) << c.s;
        EXPECT_EQ(r.tangent, c.tangent) << c.s;
    }
    // Another block: its own origin; a positive offset always leads inside.
    const P::RingPoint r = P::ring({-1, 2}, 0, 0);
    EXPECT_NEAR(r.pos.x, -40 + 7.15f, 1e-4);
    EXPECT_NEAR(r.pos.y, 80 + 7.15f, 1e-4);
}

TEST(PedRules, SpawningTableByKind) {
    for (const char* k : {"harbor", "nature", "airport"}) EXPECT_EQ(P::spawn_chance(k), 0.0f) << k;
    for (const char* k : {"bazaar", "park", "city", "haram", "bisotun", "school"}) EXPECT_EQ(P::spawn_chance(k), 1.0f) << k;
    for (const char* k : {"generic", "tower", "gas", "stunt"}) EXPECT_EQ(P::spawn_chance(k), 0.5f) << k;
}

TEST_F(Walkers, FrightRules) {
    load({0, 0}, "city");
    struct Case {
        const char* what;
        Role role;
        Vec2 car_pos, car_vel;
        bool frightened;
    };
    // The walker stands at (17.15, 7.05) on the square's first side.
    const Case cases[] = {
        {"traffic at 2.9 in its path", Role::TRAFFIC, {7.15f, 7.05f}, {2.9f, 0}, false},
        {"traffic at 3 ten ahead in its path", Role::TRAFFIC, {7.15f, 7.05f}, {3, 0}, true},
        {"traffic at 3 ten away beside it", Role::TRAFFIC, {17.15f, -2.95f}, {3, 0}, false},
        {"traffic 17 ahead", Role::TRAFFIC, {0.15f, 7.05f}, {8, 0}, false},
        {"traffic past it", Role::TRAFFIC, {27.15f, 7.05f}, {8, 0}, false},
        {"the player's car within 6, driving away", Role::PLAYER, {17.15f, 2.0f}, {0, -3}, true},
        {"a police car within 6, driving away", Role::COP, {12.0f, 7.05f}, {-3, 0}, true},
        {"the player's car 6.5 off, driving away", Role::PLAYER, {17.15f, 0.55f}, {0, -3}, false},
    };
    for (const Case& c : cases) {
        peds.clear_all();
        P::Ped& p = walker(10);
        Car car;
        car.role = c.role;
        car.pos = c.car_pos;
        car.vel = c.car_vel;
        world.cars = {&player, &car};
        player.pos = {300, 300};
        peds.scan();
        EXPECT_EQ(p.panic > 0, c.frightened) << c.what;
        if (c.frightened) {
            EXPECT_EQ(p.panic, P::PANIC_T);
            EXPECT_EQ(p.pause, 0);
        }
    }
    // A sinking car frightens nobody.
    peds.clear_all();
    P::Ped& p = walker(10);
    Car sunk;
    sunk.role = Role::PLAYER;
    sunk.pos = {17, 6};
    sunk.vel = {5, 0};
    sunk.sinking = true;
    world.cars = {&player, &sunk};
    peds.scan();
    EXPECT_EQ(p.panic, 0);
    // The runner frightens within 15.
    world.cars = {&player};
    world.runner = Vec2(17.15f, 7.05f + 14.9f);
    peds.scan();
    EXPECT_GT(p.panic, 0);
}

TEST_F(Walkers, RunsAwayAlongTheSidewalk) {
    load({0, 0}, "city");
    // Not yet fleeing: the sign of the threat along the sidewalk, +1 on exactly 0.
    P::Ped& a = walker(10, -1);
    P::frighten(a, {0, 3});
    EXPECT_EQ(a.dir, 1);
    P::Ped& b = walker(20, 1);
    P::frighten(b, {-0.2f, 0});  // on side 0 the tangent is +x
    EXPECT_EQ(b.dir, -1);
    // Already fleeing from a threat level with it: keeps its way.
    P::frighten(b, {0.4f, 3});
    EXPECT_EQ(b.dir, -1);
    P::frighten(b, {0.6f, 3});
    EXPECT_EQ(b.dir, 1);
}

TEST_F(Walkers, PanicSpreadsOnce) {
    load({0, 0}, "city");
    P::Ped& a = walker(10);
    P::Ped& b = walker(14);   // 4 from a
    P::Ped& c = walker(18.5f);  // 4.5 from b, 8.5 from a
    P::frighten(a, {-1, 0});
    world.cars = {&player};
    player.pos = {300, 300};
    peds.scan();
    EXPECT_EQ(a.panic, P::PANIC_T);
    EXPECT_EQ(b.panic, P::PASSED_PANIC);
    EXPECT_EQ(b.dir, a.dir);
    EXPECT_EQ(b.pause, 0);
    EXPECT_EQ(c.panic, 0);  // passed-on panic alarms no one
    // Already frightened walkers keep their own fright.
    b.panic = 1.2f;
    a.panic = 2.0f;
    peds.scan();
    EXPECT_EQ(b.panic, 1.2f);
}

TEST_F(Walkers, SpawnAroundThePlayerAndLeaveWithTheirBlock) {
    // Nothing while the world has neither a car nor a runner.
    load({1, 0}, "bazaar");
    world.cars.clear();
    peds.update(1.0);
    EXPECT_TRUE(peds.walkers().empty());
    world.cars = {&player};
    player.pos = {0, 0};
    world.chase_pos = {0, 0};
    for (int i = 0; i < 40; ++i) peds.update(0.25);
    ASSERT_FALSE(peds.walkers().empty());
    EXPECT_LE(static_cast<int>(peds.walkers().size()), P::MAX);
    for (const auto& p : peds.walkers()) {
        EXPECT_EQ(p->key.i, 1);
        const float d = glm::length(P::ring(p->key, p->s, 0).pos - world.chase_pos);
        EXPECT_LT(d, P::DESPAWN);
    }
    // The block unloads: its walkers go at once.
    unload({1, 0});
    peds.update(1.0 / 60);
    EXPECT_TRUE(peds.walkers().empty());
    // Airports get none.
    load({1, 0}, "airport");
    for (int i = 0; i < 40; ++i) peds.update(0.25);
    EXPECT_TRUE(peds.walkers().empty());
}

TEST_F(Walkers, BusyBlocksGetTwiceTheWalkers) {
    world.chase_pos = {20, 20};
    auto spawned = [&](const char* kind) {
        city.chunks.clear();
        city.load_order.clear();
        load({0, 0}, kind);
        int n = 0;
        for (int i = 0; i < 4000; ++i) {
            if (peds.spawn_try(world.chase_pos + Vec2(0, 45))) ++n;
            peds.clear_all();
        }
        return n;
    };
    const int busy = spawned("bazaar"), plain = spawned("generic");
    EXPECT_GT(busy, 0);
    EXPECT_NEAR(static_cast<double>(plain) / busy, 0.5, 0.08);
}

TEST_F(Walkers, SwitchedOffAllGoAtOnce) {
    load({0, 0}, "city");
    walker(10);
    walker(40);
    peds.set_enabled(false);
    EXPECT_TRUE(peds.walkers().empty());
    peds.update(1.0);
    EXPECT_TRUE(peds.walkers().empty());
    peds.set_enabled(true);
    world.chase_pos = {20, 50};
    for (int i = 0; i < 8; ++i) peds.update(0.25);
    EXPECT_FALSE(peds.walkers().empty());
}

TEST_F(Walkers, FleeingWalkerRunsFasterAndFacesItsWay) {
    load({0, 0}, "city");
    world.chase_pos = {20, 20};
    P::Ped& p = walker(10, 1);
    p.pause = 0;
    P::frighten(p, {-1, 0});
    const float s0 = p.s;
    EXPECT_EQ(p.dir, -1);  // away from a threat on its +x side
    for (int i = 0; i < 30; ++i) peds.step(p, 1.0f / 60, world.chase_pos);
    EXPECT_NEAR(s0 - p.s, P::RUN_SPEED * 0.5f, 0.01f);
    EXPECT_NEAR(std::cos(p.ang), -1.0f, 0.01f);  // turned to run along -x
    EXPECT_NEAR(p.lat, 0.15f, 0.05f);
}

}  // namespace
}  // namespace zb
