// The chase world stepped with no window.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "game/city/blocks.h"
#include "game/city/city.h"
#include "game/city/near_kind.h"
#include "game/cast/runner.h"
#include "game/world/chase_rules.h"
#include "game/world/world.h"

using namespace zb;

namespace {
constexpr double DT = 1.0 / 60.0;

struct MatchGuard {
    MatchGuard(uint32_t seed) {
        World::match_cfg = MatchConfig{};
        World::match_cfg.active = true;
        World::match_cfg.seed = seed;
        World::match_cfg.city = "tehran";
    }
    ~MatchGuard() { World::match_cfg = MatchConfig{}; }
};

int count_role(const World& w, Role r) {
    int n = 0;
    for (const auto& c : w.cars)
        if (c->role == r) ++n;
    return n;
}
}  // namespace

TEST(World, TickRunsItsPhasesInOrder) {
    World w;
    std::vector<std::string> phases;
    w.tick(DT);  // nothing before the first reset
    w.reset(0);
    w.trace = [&](const char* p) { phases.push_back(p); };
    w.tick(DT);
    const std::vector<std::string> want = {"clock",   "ghosts",      "countdowns", "controls", "think",
                                           "drive",   "on_foot",     "officers",   "collisions", "chase_rules",
                                           "traffic", "visuals",     "camera",     "marker",   "stream",
                                           "audio"};
    EXPECT_EQ(phases, want);
}

TEST(World, ResetDrawsFixTimeOfDayAndCitySeed) {
    MatchGuard g(12345);
    World a, b;
    a.reset(0);
    // Whatever happened before, the same seed gives the same day and city.
    for (int i = 0; i < 120; ++i) a.tick(DT);
    a.reset(0);
    b.reset(0);
    EXPECT_EQ(a.city_seed, b.city_seed);
    EXPECT_EQ(a.night, b.night);
    EXPECT_EQ(a.sunset, b.sunset);
    // Draw order: time of day first, then the city seed.
    Rng r(12345);
    const double u = r.randf();
    const int32_t seed = static_cast<int32_t>(r.next_u32());
    EXPECT_EQ(a.city_seed, seed);
    EXPECT_EQ(a.night, u < 0.25);
}

TEST(World, ResetSetsUpTheRun) {
    World w;
    w.reset(0);
    ASSERT_TRUE(w.player);
    EXPECT_EQ(w.cars.front().get(), w.player);
    EXPECT_EQ(w.player->pos, World::START);
    EXPECT_EQ(count_role(w, Role::COP), 2);
    for (const auto& c : w.cars)
        if (c->role == Role::COP) {
            EXPECT_EQ(c->speed(), 0.0f);  // opening police at rest
        }
    EXPECT_GT(count_role(w, Role::TRAFFIC), 0);
    EXPECT_LE(count_role(w, Role::PARKED), 8);
    EXPECT_FALSE(w.chasing);
    EXPECT_EQ(w.stars, 1);
}

TEST(World, MenuRunHasNoChase) {
    World w;
    w.reset(0);
    for (int i = 0; i < 300; ++i) w.tick(DT);
    EXPECT_EQ(w.time, 0);
    EXPECT_EQ(w.heat, 0);
    EXPECT_EQ(w.grace_t, 0);
    EXPECT_NEAR(w.player->speed(), 0, 1e-4);  // throttle 0 behind the menu
}

TEST(World, ChaseStartTimersAndBanner) {
    World w;
    std::vector<std::string> banners;
    w.on_event.push_back([&](const std::string& t, const Color&) { banners.push_back(t); });
    w.reset(0);
    w.start_chase();
    EXPECT_TRUE(w.chasing);
    EXPECT_DOUBLE_EQ(w.grace_t, 6.0);
    EXPECT_DOUBLE_EQ(w._cop_spawn_t, 8.0);
    ASSERT_EQ(banners.size(), 1u);
    w.tick(DT);
    EXPECT_NEAR(w.time, DT, 1e-12);
    EXPECT_GT(w.player->speed(), 0);
}

TEST(World, EndOnceAndReviveClearsNearbyPolice) {
    World w;
    int overs = 0;
    w.on_game_over.push_back([&](const std::string&) { ++overs; });
    w.reset(0);
    w.start_chase();
    // A police car close by and one far away.
    w._add_cop(w.player->pos + Vec2(10, 0), 0, "police");
    Cop* far = w._add_cop(w.player->pos + Vec2(0, 45), 0, "police");
    const uint64_t far_id = far->id;
    w._end("busted");
    w._end("busted");
    EXPECT_EQ(overs, 1);
    EXPECT_EQ(w.bust, 1);
    const double t = w.time;
    w.tick(DT);
    EXPECT_EQ(w.time, t);  // the clock stops at the end
    w.revive();
    EXPECT_FALSE(w.game_ended);
    EXPECT_EQ(w.bust, 0);
    EXPECT_DOUBLE_EQ(w.shield_t, 4.0);
    int near_cops = 0;
    for (const auto& c : w.cars)
        if (c->role == Role::COP && glm::length(c->pos - w.chase_pos) <= 30) ++near_cops;
    EXPECT_EQ(near_cops, 0);
    EXPECT_NE(w.find_car(far_id), nullptr);
}

TEST(World, PinnedByPoliceIsBusted) {
    World w(std::make_unique<GridCity>());
    std::string reason;
    w.on_game_over.push_back([&](const std::string& r) { reason = r; });
    w.reset(0);
    w.start_chase();
    // Box the player against the start block's edge with police on both sides.
    Car* p = w.player;
    p->max_speed = 0.5f;  // slower than 2.6 all along
    // Police cars that cannot move, on both sides.
    w._add_cop(p->pos + Vec2(2.9f, 0), 0, "police")->max_speed = 0;
    w._add_cop(p->pos + Vec2(-2.9f, 0), 0, "police")->max_speed = 0;
    int ticks = 0;
    while (!w.game_ended && ticks < 60 * 5) {
        w.tick(DT);
        ++ticks;
    }
    EXPECT_EQ(reason, "busted");
    EXPECT_NEAR(ticks * DT, 2.2, 0.1);
}

TEST(World, NearMissPaysAndCancelsOnTouch) {
    World w(std::make_unique<GridCity>());
    w.reset(0);
    w.start_chase();
    Car* p = w.player;
    // Remove everything but the player so nothing else interferes.
    while (w.cars.size() > 1) w._remove_car(w.cars.back().get());
    Traffic* t = w._spawn_traffic(p->pos, 14, 55);
    if (!t) GTEST_SKIP() << "no lane point";
    // A mid-size footprint whatever model was drawn: a bus 6 behind would still be alongside.
    t->half_len = 1.28f;
    t->half_w = 0.62f;
    t->place(p->pos + Vec2(0.5f, 1.9f), static_cast<float>(std::numbers::pi));
    p->vel = Vec2(12, 0);
    t->vel = Vec2(-8, 0);
    w.time = 5;
    w.tick(0);  // a pass begins
    ASSERT_EQ(w._near_pending.size(), 1u);
    // Separate without touching: awarded.
    t->pos = p->pos + Vec2(-6, 1.9f);
    w.tick(0);
    EXPECT_EQ(w.near_count, 1);
    EXPECT_EQ(w.run_cash, 5);
    EXPECT_EQ(w.combo, 1);
    // Removing a car with a pending pass leaves no reference to it.
    t->place(p->pos + Vec2(0.5f, 1.9f), static_cast<float>(std::numbers::pi));
    t->vel = Vec2(-8, 0);
    w.time = 9;
    w.tick(0);
    ASSERT_EQ(w._near_pending.size(), 1u);
    w._remove_car(t);
    EXPECT_TRUE(w._near_pending.empty());
    EXPECT_TRUE(w._near_cd.empty());
    w.tick(DT);
    EXPECT_EQ(w.near_count, 1);
}

TEST(World, PoliceSpawnToTheStarTarget) {
    World w;
    w.reset(0);
    w.start_chase();
    w.heat = 68;  // three stars
    w.tick(DT);
    EXPECT_EQ(w.stars, 3);
    for (int i = 0; i < 60 * 30; ++i) {
        w.input_steer = (i / 120) % 3 - 1;
        w.tick(DT);
        w.frame(DT);
        int alive = 0;
        for (const auto& c : w.cars)
            if (c->role == Role::COP && c->alive && !static_cast<Cop*>(c.get())->roadblock) ++alive;
        ASSERT_LE(alive, 5 + 2);  // the opening pair may still be there
        if (w.game_ended) break;
    }
    EXPECT_LE(w._cop_count("police_tow"), 1);
}

TEST(World, SunkPoliceCarCountsAndPlayerDrowns) {
    auto city = std::make_unique<GridCity>();
    city->add_water_block({1, 0});
    World w(std::move(city));
    std::string reason;
    w.on_game_over.push_back([&](const std::string& r) { reason = r; });
    w.reset(0);
    w.start_chase();
    Cop* c = w._add_cop({60, 20}, 0, "police");  // inside the basin
    w.tick(DT);
    EXPECT_TRUE(c->sinking);
    EXPECT_EQ(w.cops_down, 1);
    EXPECT_EQ(w.run_cash, 25);
    w.player->place({60, 25}, 0);
    int ticks = 0;
    while (!w.game_ended && ticks < 60 * 20) {
        w.tick(DT);
        ++ticks;
    }
    EXPECT_EQ(reason, "drowned");
    EXPECT_NEAR(ticks * DT, 14.0, 0.05);
    // A revive puts the player back on dry ground with a fresh swim clock.
    w.revive();
    for (int i = 0; i < 30; ++i) w.tick(DT);
    EXPECT_FALSE(w.game_ended);
    EXPECT_FALSE(w.player->sinking);
    EXPECT_EQ(w.swim_t, 0);
}

TEST(World, LongRunEndsCleanly) {
    World w;
    int overs = 0;
    w.on_game_over.push_back([&](const std::string&) { ++overs; });
    w.reset(0);
    w.start_chase();
    int max_cops = 0;
    for (int i = 0; i < 60 * 120; ++i) {
        w.input_steer = ((i / 90) % 4 == 0) ? 1 : 0;
        w.tick(DT);
        w.frame(DT);
        max_cops = std::max(max_cops, w._cop_count("police") + w._cop_count("police_bike"));
    }
    EXPECT_GT(w.time, 5);
    EXPECT_GE(max_cops, 2);
    EXPECT_LE(overs, 1);
    w.reset(0);  // a reset frees the whole run
    EXPECT_EQ(w.cars.front().get(), w.player);
    EXPECT_TRUE(w._near_pending.empty());
}

TEST(World, StreetPropsBreakPushOrStand) {
    struct Case {
        float speed;
        bool player;
        bool broken;
        bool pushed;
        int smashed;
        double heat;
    };
    const Case cases[] = {
        {0.4f, true, false, false, 0, 0.0},   // too slow: neither
        {2.0f, true, false, true, 0, 0.0},    // pushed out
        {3.0f, true, true, false, 1, 0.05},   // breaks, keeps 0.86
        {3.0f, false, true, false, 0, 0.05},  // a police car: heat, no count
    };
    for (const Case& k : cases) {
        auto city = std::make_unique<GridCity>();
        GridCity* g = city.get();
        World w(std::move(city));
        w.reset(0);
        w.start_chase();
        while (w.cars.size() > 1) w._remove_car(w.cars.back().get());
        PropInst lamp;
        lamp.type = "lamp";
        lamp.pos = {40.0, 20.0};
        lamp.r = 0.3;
        g->add_prop(lamp);
        Car* c = k.player ? w.player : w._add_cop({0, 0}, 0, "police");
        if (!k.player) w.player->place({10, 30}, 0);
        c->place({40.0f - c->half_len - 0.1f, 20.0f}, 0);
        c->vel = {k.speed, 0};
        const Vec2 before = c->pos + c->vel * 0.0f;
        w.heat = 0;
        std::vector<PropInst> near;
        // One collision pass without driving: the props step of the tick.
        w.tick(0);
        g->props_near({40, 20}, 1, near);
        EXPECT_EQ(near.empty(), k.broken) << k.speed;
        if (k.broken) {
            EXPECT_NEAR(c->speed(), k.speed * 0.86f, 1e-4) << k.speed;
        }
        EXPECT_EQ(c->pos.x < before.x - 1e-4f, k.pushed) << k.speed;
        EXPECT_EQ(w.smashed, k.smashed) << k.speed;
        EXPECT_NEAR(w.heat, k.heat, 1e-9) << k.speed;
    }
}

TEST(World, SpawnRulesAndParkingMemory) {
    World w(std::make_unique<GridCity>());
    w.reset(0);
    w.start_chase();
    // A spawned police car starts at 70 % of its top speed, made with the stars of the moment.
    Cop* c = nullptr;
    for (int k = 0; k < 20 && !c; ++k) c = w._spawn_cop();
    ASSERT_TRUE(c);
    EXPECT_NEAR(c->speed(), 0.7f * c->top_speed(), 1e-4);
    EXPECT_FLOAT_EQ(c->max_speed, 14.0f);
    EXPECT_TRUE(c->car_name.empty());
    // Placed facing the target, of the lane's two ways the one toward the player. (After a tick
    // its own steering may already turn it off that line.)
    const Vec2 to = w.chase_pos - c->pos;
    EXPECT_GE(glm::dot(c->fwd(), to), 0.0f);
    w.heat = 70;
    w.tick(DT);
    EXPECT_FLOAT_EQ(c->max_speed, 14.0f);  // keeps the speed it was made with

    // Parking places once considered stay as they were; never more than eight parked cars.
    int parked = 0;
    for (const auto& k : w.cars) parked += k->role == Role::PARKED;
    const size_t keys = w._parked_keys.size();
    EXPECT_EQ(w._spawn_parked(World::START, true), 0) << "all places near the start were considered at reset";
    EXPECT_EQ(w._parked_keys.size(), keys);
    EXPECT_LE(parked, 8);
    while (w.cars.size() > 1) w._remove_car(w.cars.back().get());
    for (int k = 0; k < 8; ++k) {
        auto t = std::make_unique<Traffic>();
        t->role = Role::PARKED;
        t->place({200.0f + 10 * k, 200.0f}, 0);
        w.cars.push_back(std::move(t));
    }
    w._parked_keys.clear();
    EXPECT_EQ(w._spawn_parked({100, 100}, true), 0);
}

TEST(World, PlayerPinnedAgainstAWallBacksAway) {
    World w(std::make_unique<GridCity>());
    w.reset(0);
    w.start_chase();
    while (w.cars.size() > 1) w._remove_car(w.cars.back().get());
    // The first block along z = 60 that has a building.
    float bx = -1;
    for (int i = 1; i < 12 && bx < 0; ++i) {
        std::vector<chase::Rect> rects;
        w.city().solids_near({40.0f * i + 20, 60}, 1, rects);
        if (!rects.empty()) bx = 40.0f * i + 7.6f;
    }
    ASSERT_GT(bx, 0);
    w.player->place({bx - 3.0f, 60.0f}, 0);  // nose to the building's -x side
    bool reversed = false;
    for (int i = 0; i < 120 && !reversed; ++i) {
        w.tick(DT);
        reversed = w.unstick_time() > 0;
    }
    ASSERT_TRUE(reversed);
    w.tick(DT);
    EXPECT_EQ(w.player->throttle, -1.0f);
    EXPECT_EQ(w.player->steer, -static_cast<float>(w.input_steer));
}

TEST(World, SeeThroughCutStaysTheSizeOfWhatItShows) {
    // Whatever the stars' zoom-out and the orientation, the open cut is the car (or the runner)
    // and about a car's length around it: the same ground in world units at every zoom, and at
    // most 180 pixels across on a 450 by 800 portrait view.
    struct View {
        int w, h;
        bool portrait;
    };
    auto mat = std::make_shared<Material>();
    for (bool on_foot : {false, true}) {
        double world_r = -1;
        for (const View v : {View{450, 800, true}, View{720, 1280, true}, View{1280, 720, false}}) {
            World w;
            w.cam.set_view_size(v.w, v.h);
            w.set_portrait(v.portrait);
            w.reset(0);
            w.start_chase();
            if (on_foot) {
                ASSERT_TRUE(w.exit_car());
            }
            w.tick(DT);
            w.cam.set_cut_material(mat);
            const double reach = on_foot ? Runner::RADIUS : w.player->half_len;
            for (int stars = 1; stars <= 5; ++stars) {
                w.cam.extra_size = chase::extra_view_size(v.portrait, 40.0, stars);  // top speed
                w.cam.target_hidden = true;
                w.cam.target_room = w.target_room();
                for (int f = 0; f < 60 * 8; ++f) w.cam.update(DT);
                const double px = mat->get<float>("xray_radius", -1);
                const double ppu = v.h / double(w.cam.extent().y);
                SCOPED_TRACE(testing::Message() << (on_foot ? "runner " : "car ") << v.w << "x" << v.h << " stars " << stars);
                ASSERT_GT(px, 0.0);
                EXPECT_LE(px / ppu, reach + World::CUT_MARGIN + 1e-4);
                if (world_r < 0) world_r = px / ppu;
                EXPECT_NEAR(px / ppu, world_r, 1e-3);
                if (v.w == 450) {
                    EXPECT_LE(2 * px, 180.0);
                }
            }
        }
    }
}

TEST(World, NearKindStartsTheRunBesideTheNearestBlockOfIt) {
    World w;
    w.near_kind = "airport";
    w.reset(0);
    EXPECT_FALSE(w.near_missing);
    const auto k = find_near_kind("airport", w.city_seed, w.theme);
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(Blocks::kind_at(k->i, k->j, w.city_seed), "airport");
    // On a street beside the block, the camera with it.
    EXPECT_TRUE(City::is_road(glm::dvec2(w.player->pos)));
    EXPECT_LT(glm::length(w.player->pos - glm::vec2(40.0f * k->i + 20.0f, 40.0f * k->j + 20.0f)), 40.0f);
    EXPECT_LT(glm::length(w.cam_focus() - w.player->pos), 1.0f);

    World none;
    none.near_kind = "naqsh";  // never in Tehran
    none.reset(0);
    EXPECT_TRUE(none.near_missing);
    EXPECT_EQ(none.player->pos, World::START);
}

TEST(World, NearKindStartsBesideItWithAFixedSeedToo) {
    // A fixed run seed (a match's, or the tools') decides the city; the block is looked for in
    // it, and every run from that seed starts at the same place beside it.
    for (uint32_t seed : {1u, 4u, 20240611u}) {
        MatchGuard m(seed);
        World w;
        w.near_kind = "airport";
        w.reset(0);
        ASSERT_FALSE(w.near_missing) << seed;
        const auto k = find_near_kind("airport", w.city_seed, w.theme);
        ASSERT_TRUE(k.has_value()) << seed;
        EXPECT_NE(w.player->pos, World::START) << seed;
        EXPECT_EQ(w.player->pos, w.start_pos()) << seed;
        EXPECT_TRUE(City::is_road(glm::dvec2(w.player->pos))) << seed;
        EXPECT_LT(glm::length(w.player->pos - glm::vec2(40.0f * k->i + 20.0f, 40.0f * k->j + 20.0f)), 40.0f) << seed;
        const Vec2 first = w.start_pos();
        const int64_t city = w.city_seed;
        w.reset(0);
        EXPECT_EQ(w.city_seed, city) << seed;
        EXPECT_EQ(w.start_pos(), first) << seed;
        // Without the option a match starts where every run does.
        w.near_kind.clear();
        w.reset(0);
        EXPECT_EQ(w.player->pos, World::START) << seed;
    }
}
