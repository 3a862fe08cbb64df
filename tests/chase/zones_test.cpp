// Service zones, side goals, ramps and jumps, and the intro walk, on the plain road lattice with
// the zones laid where each test wants them.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "data/cat.h"
#include "data/fa.h"
#include "game/cast/runner.h"
#include "game/world/intro.h"
#include "game/world/ramps.h"
#include "game/world/service_zones.h"
#include "game/world/side_goals.h"
#include "game/world/world.h"
#include "game/world/world_actors.h"

namespace zb {
namespace {

// One simulation step. Loops of 60 * n ticks below therefore cover n seconds of game time.
constexpr double DT = 1.0 / 60.0;

// The rectangle is given by its low corner and its size, so the repair zone at (20, 30) sized 10
// by 6 has its middle at (25, 33), which is where the tests put the car.
Zone rect_zone(const char* type, glm::dvec2 pos, glm::dvec2 size) {
    Zone z;
    z.type = type;
    z.rect = {pos, size};
    return z;
}

// Ramp A of a stunt park on the start block: foot at (10, 20), climbing +x.
Zone ramp_zone() {
    // Centred on z = 20 (17.8 to 22.2). It runs from x = 10 to 18.4, which is 2 beyond the ramp's
    // top end at 16.4, so a car just past the lip is still inside the zone.
    Zone z = rect_zone("ramp", {10.0, 17.8}, {8.4, 4.4});
    z.dir = {1, 0};
    z.start = {10, 20};
    z.len = 6.4;
    z.rise = 1.25;
    return z;
}

// A lattice that never finds a lane point.
struct NoLanes : GridCity {
    // Overrides the lattice's search with a default LaneHit, which the cargo code has to take as
    // "nothing found".
    LaneHit random_lane_point(Vec2, float, float, Rng&, Vec2) const override { return {}; }
};

// Shared fixture: a world with four hand-laid zones and the player's car alone in it. The world's
// callbacks write into the vectors below, so a test can call a single update such as _zones() and
// then check what was announced, shown or played.
struct Zones : ::testing::Test {
    // Borrowed pointer. SetUp moves the city into the world, so it is valid only while w keeps
    // that city.
    GridCity* grid = nullptr;
    std::unique_ptr<World> w;
    std::vector<std::pair<int, bool>> star_events;
    std::vector<std::string> events, texts, sounds;
    int64_t profile_cash = 0;
    // When false, spend refuses even with enough cash, which stands for a profile that cannot be
    // saved.
    bool spend_works = true;

    // Virtual so that a derived fixture can supply another city. It is called from SetUp and not
    // from a constructor, so the override is the one that runs.
    virtual std::unique_ptr<GridCity> make_city() { return std::make_unique<GridCity>(); }
    void SetUp() override {
        auto c = make_city();
        grid = c.get();
        grid->add_zone(rect_zone("repair", {20, 30}, {10, 6}));
        grid->add_zone(rect_zone("gas", {40, 30}, {10, 6}));
        grid->add_zone(rect_zone("carwash", {60, 30}, {10, 6}));
        grid->add_zone(ramp_zone());
        w = std::make_unique<World>(std::move(c));
        w->actors->build_scene = false;
        w->on_stars_changed.push_back([this](int s, bool up) { star_events.push_back({s, up}); });
        w->on_event.push_back([this](const std::string& t, const Color&) { events.push_back(t); });
        w->float_text = [this](const std::string& t, Vec2, const std::string&) { texts.push_back(t); };
        w->play_sound = [this](const std::string& n, float, float) { sounds.push_back(n); };
        w->profile.cash = [this] { return profile_cash; };
        w->profile.spend = [this](int n) {
            // Both refusals come before the subtraction, so a failed spend leaves the balance as
            // it was.
            if (!spend_works || profile_cash < n) return false;
            profile_cash -= n;
            return true;
        };
        w->reset(0);
        w->start_chase();
        // The player alone: nothing else drives into the tests.
        while (w->cars.size() > 1) w->_remove_car(w->cars.back().get());
        // Drops what the reset and the start announced, so events.back() and the counts speak of
        // the test's own actions. The other recorders are not cleared here.
        events.clear();
    }
    Car& car() { return *w->player; }
    // Sets the car's place and velocity and moves chase_pos with it, because the tests often call
    // one update directly with no tick in between to bring the two together.
    void put(Vec2 p, float ang = 0, Vec2 vel = {0, 0}) {
        car().place(p, ang);
        car().vel = vel;
        w->chase_pos = p;
    }
    // Takes stars counted from 1 and puts heat at the entry for that star: 5 reads STAR_HEAT[4].
    // Zero must not be passed, as the index would wrap round. Heat, stars and max_stars are set
    // together so that they agree.
    void set_stars(int s) {
        w->heat = Cat::STAR_HEAT[static_cast<size_t>(s - 1)];
        w->stars = w->max_stars = s;
    }
    int count_text(const std::string& t) const { return static_cast<int>(std::count(texts.begin(), texts.end(), t)); }
    int count_sound(const std::string& s) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), s)); }
};

// ---------------------------------------------------------------- body shop

TEST(ZoneRules, BodyShopHeatByStars) {
    struct Case {
        // A visit takes two stars but never goes below one: 5 becomes 3, 4 becomes 2, and 3, 2 and
        // 1 all end at 1. The new heat must map back to that same star through star_for_heat.
        int stars;
        double heat;
        int after;
    };
    for (const Case& c : {Case{5, 68, 3}, Case{4, 28, 2}, Case{3, 0, 1}, Case{2, 0, 1}, Case{1, 0, 1}}) {
        EXPECT_EQ(zones::shop_heat(c.stars), c.heat) << c.stars;
        EXPECT_EQ(Cat::star_for_heat(zones::shop_heat(c.stars)), c.after) << c.stars;
    }
}

TEST_F(Zones, BodyShopRepairsTakesStarsAndTrimsThePolice) {
    set_stars(5);
    // Eight police cars in a row at x = 200 to 270, all on the same side of the shop, so that
    // their x order is also their order of distance.
    for (int k = 0; k < 8; ++k) w->_add_cop(Vec2(200.0f + 10 * k, 2), 0, "police");
    car().hp = 20;
    car().flat_t = 3;
    put({25, 33});
    w->_zones();
    EXPECT_EQ(w->shop_visits, 1);
    EXPECT_EQ(car().hp, car().max_hp);
    EXPECT_EQ(car().flat_t, 0);
    EXPECT_EQ(w->heat, 68);
    EXPECT_EQ(w->stars, 3);
    EXPECT_EQ(star_events, (std::vector<std::pair<int, bool>>{{3, false}}));
    // Index 2 is the entry for three stars, the level left after the repair.
    EXPECT_EQ(w->_cop_count("police"), Cat::COPS_PER_STAR[2]);
    EXPECT_EQ(w->shop_cool, Cat::SHOP_COOLDOWN);
    // The nearest police cars stay.
    for (const auto& c : w->cars)
        if (c->role == Role::COP) {
            // The bound is 250, so the cars made with k = 5, 6 and 7 have to be among those
            // removed.
            EXPECT_LT(c->pos.x, 200.0f + 10 * 5);
        }
    // At one star it repairs and leaves heat 0 with no star event.
    star_events.clear();
    // Without this the shop would still be closed from the first visit and the second call would
    // do nothing.
    w->shop_cool = 0;
    set_stars(1);
    // Overrides the heat from set_stars with a value above zero, so that the drop to 0 can be
    // seen.
    w->heat = 10;
    w->_zones();
    EXPECT_EQ(w->heat, 0);
    EXPECT_TRUE(star_events.empty());
    EXPECT_EQ(w->shop_visits, 2);
}

TEST(ZoneRules, ClosedNoticeOnceInTheFirstTenthOfAnEvenSecond) {
    EXPECT_EQ(zones::closed_notice(44.05, -1), 44);
    EXPECT_EQ(zones::closed_notice(44.05, 44), -1);  // already shown
    EXPECT_EQ(zones::closed_notice(44.0, -1), 44);
    EXPECT_EQ(zones::closed_notice(44.1, -1), -1);
    EXPECT_EQ(zones::closed_notice(43.05, -1), -1);  // odd seconds show nothing
    EXPECT_EQ(zones::closed_notice(0.05, 2), 0);
    EXPECT_EQ(zones::closed_notice(0.0, -1), -1);  // open again
}

TEST_F(Zones, ClosedShopShowsEachEvenSecondOnceFromTheRepairOn) {
    put({25, 33});
    // The first tick repairs and starts the cooldown; the loop ends at the second repair. The 46
    // seconds are only a limit in case that never comes.
    for (int i = 0; i < 60 * 46 && w->shop_visits < 2; ++i) {
        w->_cop_spawn_t = 1e9;  // nobody comes to bust the car standing still
        w->tick(DT);
        // Done after each tick, so whatever movement the tick caused is undone before the next one
        // looks at the zones.
        car().place({25, 33}, 0);  // standing in the shop
    }
    std::vector<std::string> want;
    // The expected notices count down 44, 42, ... 0, which makes 23 texts in this exact order with
    // no repeats.
    for (int k = 44; k >= 0; k -= 2) want.push_back("صافکاری تعطیله! " + Fa::num(k) + " ثانیه");
    std::vector<std::string> got;
    for (const std::string& t : texts)
        if (t.rfind("صافکاری تعطیله! ", 0) == 0) got.push_back(t);
    EXPECT_EQ(got, want);
    EXPECT_EQ(w->shop_visits, 2);  // open again at 45 s
    // The notice's memory is the run's.
    w->reset(0);
    // -1 is the "nothing shown yet" value. A leftover second would keep the same notice from
    // showing in the next run.
    EXPECT_EQ(w->_shop_notice_k, -1);
    EXPECT_EQ(w->_wash_notice_k, -1);
}

// ---------------------------------------------------------------- gas station

TEST_F(Zones, GasFillsOnceEveryTwentySeconds) {
    car().hp = 50;
    put({45, 33});
    w->_zones();
    EXPECT_FLOAT_EQ(car().nitro_t, 4.0f);
    // Fuel also heals 15 percent of full health, added to what the car has.
    EXPECT_FLOAT_EQ(car().hp, 50 + 0.15f * car().max_hp);
    EXPECT_EQ(w->gas_cool, 20);
    // Full health stays full.
    car().hp = car().max_hp - 1;
    car().nitro_t = 0;
    w->gas_cool = 0;
    w->_zones();
    EXPECT_FLOAT_EQ(car().hp, car().max_hp);
    // Driving through again within 20 s gives nothing, standing in it after 20 s fills again.
    car().nitro_t = 0;
    int fills = 0;
    // The fill just above started a new cooldown. 21 seconds are long enough for it to run out
    // once and too short for it to run out twice, hence exactly one fill.
    for (int i = 0; i < 60 * 21; ++i) {
        const float before = car().nitro_t;
        w->_cop_spawn_t = 1e9;
        w->tick(DT);
        car().place({45, 33}, 0);
        // The nitro time falls between fills, so a jump of more than 1 within one tick can only be
        // a new fill.
        if (car().nitro_t > before + 1) ++fills;
    }
    EXPECT_EQ(fills, 1);
    // Two fills from the direct calls and one from the loop.
    EXPECT_EQ(count_sound("nitro"), 3);
}

// ---------------------------------------------------------------- car wash

TEST(ZoneRules, FeeSplitsRunCashFirst) {
    // The fee of 60 comes out of the run's cash first and the profile covers the rest: 40 and 100
    // pay 40 + 20. If the two together fall short, as with 30 + 20 = 50, the plan is refused and
    // both parts are 0, so nothing can be half paid.
    struct Case {
        int run;
        int64_t profile;
        bool ok;
        int from_run;
        int64_t from_profile;
    };
    for (const Case& c : {Case{40, 100, true, 40, 20}, Case{30, 20, false, 0, 0}, Case{100, 0, true, 60, 0},
                          Case{0, 60, true, 0, 60}, Case{0, 59, false, 0, 0}}) {
        const zones::PayPlan p = zones::pay_plan(c.run, c.profile, 60);
        EXPECT_EQ(p.ok, c.ok) << c.run << " " << c.profile;
        EXPECT_EQ(p.from_run, c.from_run);
        EXPECT_EQ(p.from_profile, c.from_profile);
    }
}

TEST_F(Zones, CarWashFeePaths) {
    // Unlike the plan test above, this follows the money through the world, including a profile
    // that refuses the payment.
    struct Case {
        int run;
        int64_t profile;
        bool save_ok;
        bool washed;
        int run_after;
        int64_t profile_after;
    };
    const Case cases[] = {
        {40, 100, true, true, 0, 80},     // all the run cash, the rest from the profile
        {100, 0, true, true, 40, 0},      // the run cash alone
        {30, 20, true, false, 30, 20},    // short: refused, nothing taken
        {30, 100, false, false, 30, 100}, // the profile's part cannot be saved: nothing taken
    };
    for (const Case& c : cases) {
        // Each row starts from a fresh run, since the row before it left a cooldown, stars and
        // cash behind.
        w->reset(0);
        w->start_chase();
        while (w->cars.size() > 1) w->_remove_car(w->cars.back().get());
        events.clear();
        set_stars(3);
        w->run_cash = c.run;
        profile_cash = c.profile;
        spend_works = c.save_ok;
        put({65, 33});
        w->_zones();
        // The row begins at three stars, so being at one star is the sign that the wash went
        // through. In the last row the plan itself is affordable (30 + 30), and the run's 30 must
        // still be there after the profile's refusal.
        EXPECT_EQ(w->stars == 1, c.washed) << c.run << " " << c.profile;
        EXPECT_EQ(w->run_cash, c.run_after);
        EXPECT_EQ(profile_cash, c.profile_after);
        // A refusal closes the wash too, but with a cooldown of its own.
        EXPECT_EQ(w->carwash_cool, c.washed ? Cat::CARWASH_COOLDOWN : zones::REFUSE_COOLDOWN);
        if (!c.washed) {
            ASSERT_FALSE(events.empty());
            EXPECT_EQ(events.back(), "پول کافی نداری! کارواش " + Fa::num(60) + " دلار");
        }
    }
    // At one star nothing is paid and the wash refuses.
    w->carwash_cool = 0;
    set_stars(1);
    w->run_cash = 100;
    w->_zones();
    EXPECT_EQ(w->run_cash, 100);
    EXPECT_EQ(events.back(), "ستاره‌ای نداری! ماشینت تمیزه");
    EXPECT_EQ(w->carwash_cool, zones::REFUSE_COOLDOWN);
}

TEST_F(Zones, CarWashBlindsThePoliceAndSprays) {
    set_stars(4);
    w->run_cash = 100;
    put({65, 33});
    w->_zones();
    EXPECT_EQ(w->heat, 0);
    EXPECT_EQ(w->stars, 1);
    EXPECT_EQ(star_events, (std::vector<std::pair<int, bool>>{{1, false}}));
    EXPECT_FLOAT_EQ(w->blind_t, static_cast<float>(Cat::CARWASH_BLIND));
    // The police's last sighting is set to the wash itself.
    EXPECT_EQ(w->last_seen, Vec2(65, 33));
    EXPECT_EQ(w->_wash_fx_t, zones::WASH_FX_TIME);
    EXPECT_EQ(count_text("-" + Fa::num(60) + " دلار"), 1);
    // The spray bursts on every fifth of its 96 ticks; the blindness runs 8 s.
    int bursts = 0;
    for (int i = 0; i < 96; ++i) {
        // A burst is recognised by the particle count going up across one call. With 96 ticks and
        // one burst per five, 19 or 20 fit, depending on where the first one falls.
        const int before = w->fx->count();
        w->_wash_fx(DT);
        if (w->fx->count() > before) ++bursts;
    }
    EXPECT_GE(bursts, 19);
    EXPECT_LE(bursts, 20);
    // One tick more than 8 seconds, so that rounding in the repeated subtraction of DT cannot
    // leave a remainder.
    for (int i = 0; i < 60 * 8 + 1; ++i) w->tick(DT);
    EXPECT_EQ(w->blind_t, 0.0f);
    // While closed: the notice, once per even second.
    texts.clear();
    // 4.05 lies in the first tenth of the even second 4, so the first call shows the notice and
    // the second finds it already shown.
    w->carwash_cool = 4.05;
    put({65, 33});
    w->_zones();
    w->_zones();
    EXPECT_EQ(texts, std::vector<std::string>{"کارواش استراحت می‌کنه! " + Fa::num(4) + " ثانیه"});
}

TEST_F(Zones, NothingCreditedAfterTheRunEndsInTheSameTick) {
    // The car has gone under in the car wash and the breath runs out in this tick's collisions.
    set_stars(3);
    w->run_cash = 100;
    put({65, 33});
    car().sinking = true;
    car().alive = false;
    // Half a tick short of drowning, so the coming tick passes the limit and ends the game.
    w->swim_t = chase::DROWN_TIME - 0.5 * DT;
    // A delivery is set up to succeed at the car's own position, while the car also stands in the
    // wash with enough cash. If either still acted after the end, cash, stars or deliveries would
    // change.
    w->deliver_goal = 1;
    w->cargo_stage = 2;
    w->cargo_pos = car().pos;
    w->cargo_t = 10;
    w->tick(DT);
    EXPECT_TRUE(w->game_ended);
    EXPECT_EQ(w->run_cash, 100);
    EXPECT_EQ(w->stars, 3);
    EXPECT_EQ(w->deliveries, 0);
}

TEST_F(Zones, OnFootNoZoneActs) {
    set_stars(5);
    put({25, 33});
    ASSERT_TRUE(w->exit_car());
    // Both the parked car and the runner are inside the repair zone, so it is being on foot that
    // has to stop the visit.
    w->actors->runner->pos = {25, 33};
    w->_zones();
    EXPECT_EQ(w->shop_visits, 0);
    EXPECT_EQ(w->stars, 5);
}

// ---------------------------------------------------------------- cargo

struct Cargo : Zones {
    void SetUp() override {
        Zones::SetUp();
        // Set after the base SetUp has reset the world. With a goal of 2, one delivery leaves the
        // job unfinished and the "1 of 2" message can be checked.
        w->deliver_goal = 2;
    }
};

TEST_F(Cargo, FirstPickUpAtEighteenSeconds) {
    // A world of its own, because here the goal has to come in through the profile's callback and
    // be in place before the reset.
    World x(std::make_unique<GridCity>());
    x.actors->build_scene = false;
    x.profile.delivery_goal = [] { return 1; };
    x.reset(0);
    x.start_chase();
    while (x.cars.size() > 1) x._remove_car(x.cars.back().get());
    int ticks = 0;
    while (x.cargo_stage == 0 && ticks < 60 * 30) {
        x._cop_spawn_t = 1e9;
        x.player->place({20, 20}, 0);  // waiting in the open start block
        x.tick(DT);
        ++ticks;
    }
    EXPECT_EQ(x.cargo_stage, 1);
    // Allows one and a half ticks, since the pick-up can only appear on a whole tick.
    EXPECT_NEAR(ticks * DT, 18.0, 1.5 * DT);
    ASSERT_TRUE(x._cargo_node);
    EXPECT_EQ(x._cargo_node->find("Item")->name, "Item");
}

TEST_F(Cargo, PickUpAndDropOffRadii) {
    // Below 4.6 picks up; 4.6 does not.
    w->cargo_stage = 1;
    w->cargo_pos = {0, 1.5f};
    // The car stands at the pick-up's height, so the distance is the plain difference in x, here
    // exactly the limit.
    put({-4.6f, 1.5f});
    w->_cargo_update(DT);
    EXPECT_EQ(w->cargo_stage, 1);
    put({-4.59f, 1.5f});
    w->_cargo_update(DT);
    ASSERT_EQ(w->cargo_stage, 2);
    // Picking up starts the deadline at its full length and hangs the crate on the car's visual,
    // so it moves along with the car.
    EXPECT_EQ(w->cargo_t, Cat::CARGO_TIME);
    ASSERT_TRUE(w->_crate);
    EXPECT_EQ(w->_crate->parent(), car().visual.get());
    EXPECT_EQ(events.back(), "محموله رو برداشتی! برسونش به مقصد سبز");
    // Within 5.0 delivers; 5.01 does not.
    w->cargo_pos = {0, 1.5f};
    put({5.01f, 1.5f});
    w->_cargo_update(DT);
    EXPECT_EQ(w->deliveries, 0);
    put({5.0f, 1.5f});
    w->_cargo_update(DT);
    EXPECT_EQ(w->deliveries, 1);
    EXPECT_EQ(w->cargo_stage, 0);
    EXPECT_EQ(w->run_cash, Cat::CARGO_BONUS);
    EXPECT_EQ(w->score, 60);
    EXPECT_FALSE(w->_crate);
    EXPECT_FALSE(w->_cargo_node);
    EXPECT_EQ(w->_cargo_wait, goals::AFTER_DELIVERY);
    EXPECT_EQ(events.back(), "تحویل شد! " + Fa::num(1) + " از " + Fa::num(2));
}

TEST_F(Cargo, DeliveryOnTheDeadlineTickCounts) {
    w->cargo_stage = 2;
    w->cargo_pos = {100, 1.5f};
    // Exactly one tick is left, so this update uses up the deadline. At 2 from the target the
    // delivery has to win over the time-out.
    w->cargo_t = DT;
    put({98, 1.5f});
    w->_cargo_update(DT);
    EXPECT_EQ(w->deliveries, 1);
    // Far away on the last tick: lost.
    w->cargo_stage = 2;
    w->cargo_t = DT;
    // 200 beyond the drop-off, so the same last tick now counts as a miss, with a different wait
    // before the next cargo.
    put({300, 1.5f});
    w->_cargo_update(DT);
    EXPECT_EQ(w->deliveries, 1);
    EXPECT_EQ(w->cargo_stage, 0);
    EXPECT_EQ(w->_cargo_wait, goals::AFTER_MISS);
    EXPECT_EQ(events.back(), "مهلت تموم شد! محموله از دست رفت");
}

TEST_F(Cargo, CrateRidesTheCarAndNeverOutlivesIt) {
    w->cargo_stage = 1;
    w->cargo_pos = car().pos;
    w->chase_pos = car().pos;
    w->_cargo_update(DT);
    ASSERT_EQ(w->cargo_stage, 2);
    // The test holds its own reference, so the node can still be asked for its parent after the
    // world has let go of it.
    NodePtr crate = w->_crate;
    ASSERT_TRUE(crate);
    // Leaving the car: the deadline stands still and the crate stays on the car left behind.
    const uint64_t left = car().id;
    Car* left_car = w->player;
    const double t = w->cargo_t;
    ASSERT_TRUE(w->exit_car());
    // A whole second passes on foot, and the deadline must not move at all.
    w->_cargo_update(1.0);
    EXPECT_EQ(w->cargo_t, t);
    EXPECT_EQ(crate->parent(), left_car->visual.get());
    // The car goes: so does the crate; the next car gets a new one.
    w->_remove_car(left_car);
    EXPECT_FALSE(w->find_car(left));
    EXPECT_FALSE(w->_crate);
    EXPECT_EQ(crate->parent(), nullptr);
    // A reset leaves no marker or crate.
    w->reset(0);
    EXPECT_FALSE(w->_cargo_node);
    EXPECT_FALSE(w->_crate);
    EXPECT_EQ(w->cargo_stage, 0);
}

TEST_F(Cargo, CrateMovesToTheNextCarDriven) {
    w->cargo_stage = 2;
    // Far away, so that the update cannot deliver and remove the crate that is being checked.
    w->cargo_pos = {500, 0};
    w->cargo_t = 50;
    w->_attach_crate();
    Car* other = w->_add_cop({10, 10}, 0, "police");
    // The player is switched directly, without leaving or entering a car. The update itself has to
    // notice that the crate hangs on another car than the one driven, and _crate_car remembers
    // which one by id.
    w->player = other;
    w->chase_pos = other->pos;
    w->_cargo_update(DT);
    EXPECT_EQ(w->_crate->parent(), other->visual.get());
    EXPECT_EQ(w->_crate_car, other->id);
}

struct CargoNoLanes : Cargo {
    std::unique_ptr<GridCity> make_city() override { return std::make_unique<NoLanes>(); }
};

TEST_F(CargoNoLanes, SearchesFailAndTheDropOffFallsBack) {
    // No pick-up point: another search 2 s later.
    w->_cargo_wait = 0;
    // The wait is already over, so this call searches at once and finds nothing.
    w->_cargo_update(DT);
    EXPECT_EQ(w->cargo_stage, 0);
    EXPECT_EQ(w->_cargo_wait, goals::SEARCH_AGAIN);
    // A pick-up taken with no drop-off point: 150 along +x.
    w->cargo_stage = 1;
    w->cargo_pos = {30, 1.5f};
    put({31, 1.5f});
    w->_cargo_update(DT);
    ASSERT_EQ(w->cargo_stage, 2);
    // The fallback is counted from the car at x = 31 and not from the pick-up at x = 30: 31 + 150
    // = 181.
    EXPECT_EQ(w->cargo_pos, Vec2(181, 1.5f));
}

TEST_F(Cargo, NoGoalsInAMatchOrOnceDone) {
    w->match = true;
    // The wait is over, so only the match keeps a pick-up from being looked for.
    w->_cargo_wait = 0;
    for (int i = 0; i < 10; ++i) w->_cargo_update(DT);
    EXPECT_EQ(w->cargo_stage, 0);
    EXPECT_FALSE(w->_cargo_node);
    w->match = false;
    // Equal to the goal of 2, so the job is done and no further marker may appear.
    w->deliveries = 2;
    w->_cargo_update(DT);
    EXPECT_FALSE(w->_cargo_node);
}

// ---------------------------------------------------------------- barricades

struct Barricade : Zones {
    // Sets up a standing barricade across a lane along +x through the fields, without the scene
    // node that the update builds when it places one.
    void SetUp() override {
        Zones::SetUp();
        w->barricade_goal = 2;
        w->barricade_active = true;
        w->barricade_pos = {100, 1.5f};
        w->_barricade_dir = {1, 0};
    }
    // The car heading +x with its front circle just into the middle block.
    void at_barrier(float speed) {
        const CarCircles c = car().circles();
        const float front = glm::dot(c[c.size() - 1] - car().pos, car().fwd());
        put(Vec2(100 - front - c.r - goals::BLOCK_R + 0.05f, 1.5f), 0, Vec2(speed, 0));
    }
};

TEST(GoalRules, BarricadeBlocksStandAcrossTheLane) {
    const auto b = goals::barricade_blocks({10, 5}, {0, 1});
    // Along (0, 1) the first block is at +1.5 in x and the last at -1.5, so the row spans 3
    // between the outer centres.
    EXPECT_EQ(b[0], Vec2(11.5f, 5));  // side = (-dir.z, dir.x) = (-1, 0)
    EXPECT_EQ(b[4], Vec2(8.5f, 5));
    // With both points the same there is no direction between them, so the push falls back to the
    // reverse of the given direction.
    EXPECT_EQ(goals::push_dir({3, 3}, {3, 3}, {1, 0}), Vec2(-1, 0));
}

TEST_F(Barricade, SlowCarIsPushedBackAndWarnedOnce) {
    at_barrier(6.99f);
    w->_barricade_update(DT);
    EXPECT_TRUE(w->barricade_active);
    // Just below the smashing speed of 7 the car keeps 0.4 of its velocity.
    EXPECT_NEAR(car().vel.x, 6.99f * 0.4f, 1e-4);
    // The push has to end the contact completely, or the next tick would hit the same block again.
    EXPECT_FALSE(goals::barricade_contact(car().circles(), goals::barricade_blocks({100, 1.5f}, {1, 0})).hit);
    // A second slow contact: the push happens again, but the warning is still counted once.
    at_barrier(3);
    w->_barricade_update(DT);
    EXPECT_EQ(std::count(events.begin(), events.end(), "سریع‌تر! کم‌سرعت نمی‌شکنه"), 1);
}

TEST_F(Barricade, FastCarSmashesIt) {
    const float hp = car().hp;
    at_barrier(7.0f);
    w->_barricade_update(DT);
    EXPECT_FALSE(w->barricade_active);
    EXPECT_FALSE(w->_barricade_node);
    EXPECT_EQ(w->barricades_hit, 1);
    EXPECT_EQ(w->run_cash, Cat::BARRICADE_BONUS);
    // Smashing costs less speed than bouncing off: 0.72 is kept, so 7 becomes 5.04.
    EXPECT_NEAR(car().vel.x, 7.0f * 0.72f, 1e-4);
    // It hurts like a wall at three quarters of the speed (a building's mass ratio of 1.5).
    EXPECT_NEAR(car().hp, hp - (0.75f * 7 - 4.5f) * 1.35f * 1.5f, 1e-3);
    EXPECT_GE(w->_barricade_wait, 4.0);
    EXPECT_LE(w->_barricade_wait, 7.0);
    EXPECT_EQ(events.back(), "سد خرد شد! " + Fa::num(1) + " از " + Fa::num(2));
    w->barricade_active = true;
    w->barricade_pos = {100, 1.5f};
    // Clears the pause after a hit, so that the second crash hurts in full. At 12 the loss is (9 -
    // 4.5) * 1.35 * 1.5, about 9.11.
    car().hit_cool = 0;
    const float hp2 = car().hp;
    at_barrier(12);
    w->_barricade_update(DT);
    EXPECT_NEAR(car().hp, hp2 - (0.75f * 12 - 4.5f) * 1.35f * 1.5f, 1e-3);
    // The second barricade meets the goal of 2, so the final message replaces the "n of m" one.
    EXPECT_EQ(events.back(), "همه‌ی سدها خرد شد! مأموریت انجام شد");
}

TEST_F(Barricade, WaitsWhileADeliveryIsUnderWay) {
    w->_barricade_clear();
    // Half a second of waiting against a full second of updates: the wait ends at about -0.5 while
    // the cargo holds the barricade back.
    w->_barricade_wait = 0.5;
    w->cargo_stage = 2;
    for (int i = 0; i < 60; ++i) w->_barricade_update(DT);
    EXPECT_FALSE(w->barricade_active);
    EXPECT_LT(w->_barricade_wait, 0);  // the wait ran on meanwhile
    w->cargo_stage = 0;
    // With the delivery gone and the wait long over, a single update is enough to place it.
    w->_barricade_update(DT);
    EXPECT_TRUE(w->barricade_active);
    ASSERT_TRUE(w->_barricade_node);
    EXPECT_TRUE(w->_barricade_node->find("Barrier"));
}

// ---------------------------------------------------------------- ramps

TEST(RampRules, TakeOffAndLanding) {
    // Both limits are strict: more than 0.9 of the way up and faster than 9.
    EXPECT_TRUE(ramps::takes_off(0.95f, 9.01f));
    EXPECT_FALSE(ramps::takes_off(0.95f, 9.0f));
    EXPECT_FALSE(ramps::takes_off(0.9f, 12.0f));
    // The upward speed is 0.12 * speed + 2.2, so 9 gives 3.28. At 25 that would be 5.2, which is
    // cut to 4.6.
    EXPECT_FLOAT_EQ(ramps::take_off_vlift(9), 3.28f);
    EXPECT_FLOAT_EQ(ramps::take_off_vlift(25), 4.6f);
    struct Case {
        ramps::Landing l;
        bool clean;
    };
    // Each row sits on or just beside one limit with the other values harmless, so a failure
    // points to one rule. Losing exactly 0.5 health is still clean, the speed must be above 5, and
    // the last value must stay below 4.5.
    const Case cases[] = {
        {{true, 99.5f, 100, 10, 0}, true},
        {{true, 99.49f, 100, 10, 0}, false},  // more than 0.5 health lost in the air
        {{false, 100, 100, 10, 0}, false},
        {{true, 100, 100, 5.0f, 0}, false},
        {{true, 100, 100, 5.01f, 0}, true},
        {{true, 100, 100, 10, 4.5f}, false},
        {{true, 100, 100, 10, 4.49f}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(ramps::clean_landing(c.l), c.clean) << c.l.hp << " " << c.l.fspeed;
}

TEST(RampRules, WalkerClimbsInEighths) {
    const float rise = 1.25f;
    struct Case {
        float along, target;
    };
    // The height is the next full eighth upward: 0.13 * 8 = 1.04 gives step 2. At the foot itself
    // and beyond the end the target is the ground.
    for (const Case& c : {Case{0.0f, 0}, Case{0.01f, rise / 8}, Case{0.125f, rise / 8}, Case{0.13f, 2 * rise / 8},
                          Case{0.5f, 4 * rise / 8}, Case{0.99f, rise}, Case{1.0f, rise}, Case{1.01f, 0}})
        EXPECT_FLOAT_EQ(ramps::walker_target(c.along, rise), c.target) << c.along;
}

TEST(RampRules, ShadowShrinksAndFadesWithTheLift) {
    const ramps::Shadow low = ramps::shadow_at(0, 2, 1);
    EXPECT_FLOAT_EQ(low.length, 4.2f);
    EXPECT_FLOAT_EQ(low.width, 2.2f);
    EXPECT_FLOAT_EQ(low.opacity, 0.7f);  // 0.72 clamped
    const ramps::Shadow high = ramps::shadow_at(5, 2, 1);
    // Length and width shrink by the same factor, 4.2 to about 2.0 and 2.2 to about 1.05, so the
    // shadow keeps its proportions.
    EXPECT_NEAR(high.length / low.length, 0.476, 0.001);
    EXPECT_NEAR(high.width / low.width, 0.476, 0.001);
    EXPECT_NEAR(high.opacity, 0.395, 0.001);
}

struct Ramps : Zones {};

TEST_F(Ramps, NineOnTheLipDoesNotFlyNinePointZeroOneDoes) {
    // At the top end at exactly 9: no take-off, and past the end it eases down.
    put({10 + 6.4f * 0.95f, 20}, 0, {9.0f, 0});
    w->_ramps(DT);
    EXPECT_FALSE(car().air);
    EXPECT_NEAR(car().lift, 0.95f * 1.25f, 1e-5);
    // The slope's angle, atan(1.25 / 6.4), is about 0.1929.
    EXPECT_NEAR(car().ramp_pitch, 0.1929f, 1e-4);
    put({10 + 6.4f * 1.05f, 20}, 0, {9.0f, 0});
    car().lift = 1.25f;
    w->_ramps(DT);
    EXPECT_FALSE(car().air);
    // Past the end the lift fades at 12 per second: one tick takes away 12 / 60 = 0.2 of it, from
    // 1.25 to 1.0.
    EXPECT_NEAR(car().lift, 1.25f * (1 - 12 * DT), 1e-5);
    put({10 + 6.4f * 0.95f, 20}, 0, {9.01f, 0});
    w->_ramps(DT);
    EXPECT_TRUE(car().air);
    EXPECT_FLOAT_EQ(car().vlift, 9.01f * 0.12f + 2.2f);
    // The health at take-off is stored, and the landing is judged against it.
    EXPECT_EQ(w->_jump_hp, car().hp);
}

TEST_F(Ramps, NoLiftDrivingDownOrWrecked) {
    // Facing and moving down the slope, from the high end toward the foot.
    put({10 + 6.4f * 0.5f, 20}, static_cast<float>(M_PI), {-10, 0});
    w->_ramps(DT);
    EXPECT_EQ(car().lift, 0);
    put({10 + 6.4f * 0.5f, 20}, 0, {10, 0});
    car().alive = false;
    w->_ramps(DT);
    EXPECT_EQ(car().lift, 0);
}

TEST_F(Ramps, CleanJumpPaysAndShowsTheShadow) {
    // x = 16 is 6 / 6.4 = 0.9375 of the way up and 14 is above the speed limit, so a single call
    // launches the car.
    put({16, 20}, 0, {14, 0});
    w->_ramps(DT);
    ASSERT_TRUE(car().air);
    bool shadow_seen = false;
    for (int i = 0; i < 120 && car().air; ++i) {
        w->tick(DT);
        car().vel.y = 0;
        // Looked at only while the car is still up, since the tick that lands it hides the shadow
        // again.
        if (car().air) shadow_seen = shadow_seen || w->_shadow->visible;
    }
    EXPECT_FALSE(car().air);
    EXPECT_TRUE(shadow_seen);
    EXPECT_FALSE(w->_shadow->visible);
    EXPECT_EQ(w->run_cash, Cat::RAMP_BONUS);
    EXPECT_EQ(count_text("پرش! +" + Fa::num(75)), 1);
    // Hit hard in the air: a rough landing, no bonus.
    put({16, 20}, 0, {14, 0});
    w->_ramps(DT);
    ASSERT_TRUE(car().air);
    // Just over the 0.5 that a clean landing allows.
    car().hp -= 0.6f;
    // On the ground and falling, so the next call treats it as the touch-down without flying the
    // whole arc.
    car().lift = 0;
    car().vlift = -1;
    w->_ramps(DT);
    EXPECT_FALSE(car().air);
    EXPECT_EQ(w->run_cash, Cat::RAMP_BONUS);
    EXPECT_EQ(count_text("فرود ناجور!"), 1);
}

TEST_F(Ramps, CarWreckedInTheAirComesDownAll) {
    put({16, 20}, 0, {14, 0});
    w->_ramps(DT);
    ASSERT_TRUE(car().air);
    // Kept because w->player no longer stands for this car once the player has bailed out.
    Car* flying = w->player;
    flying->damage(1e6f);
    w->_on_wrecked(flying);  // the player bails out in the air
    ASSERT_TRUE(w->on_foot());
    // The ticks have to bring down a car that nobody drives any more.
    for (int i = 0; i < 120; ++i) w->tick(DT);
    EXPECT_FALSE(flying->air);
    EXPECT_EQ(flying->lift, 0);
    EXPECT_EQ(w->run_cash, 0);  // no landing bonus for a car left behind
}

TEST_F(Ramps, HighEndStopsACarFromBeyondAndThrowsNone) {
    const float len = 6.4f;
    // Placed away from the ramp, only to measure the circles' radius and how far the rear circle
    // lies behind the centre.
    put({30, 20});
    const CarCircles k = car().circles();
    const float r = k.r, reach = car().pos.x - k[0].x;
    // Backing into the high end at 10 from beyond, the rear circle a little past the wall: stopped
    // at the lip, leaving at 0.3 of its speed.
    put({10 + len + r - 0.1f + reach, 20}, 0, {-10, 0});
    w->_ramp_back_wall(&car(), DT);
    EXPECT_NEAR(car().circles()[0].x - 10, len + r, 1e-4);
    // Thrown back forward: 0.3 of 10 is 3, and a further factor of 0.94 leaves 2.82.
    EXPECT_NEAR(car().vel.x, 3.0f * 0.94f, 1e-4);
    // So fast that its centre crossed the lip within the tick: stopped all the same.
    put({10 + len - 0.2f, 20}, 0, {-60, 0});
    w->_ramp_back_wall(&car(), DT);
    EXPECT_GT(car().pos.x, 10 + len);
    EXPECT_GT(car().vel.x, 0);
    // A car whose tail stood on the ramp and backs up is not thrown forward.
    put({10 + len + 0.3f, 20}, 0, {-2, 0});
    const Vec2 before = car().pos;
    w->_ramp_back_wall(&car(), DT);
    EXPECT_EQ(car().pos, before);
    // Beside the ramp's axis, or airborne, nothing.
    put({10 + len + r - 0.1f + reach, 20}, 0, {-10, 0});
    // Same place and velocity as in the first case, so the air flag alone makes the difference.
    car().air = true;
    w->_ramp_back_wall(&car(), DT);
    EXPECT_EQ(car().vel.x, -10);
}

TEST_F(Ramps, WalkerClimbsFromTheFootAndIsStoppedFromBehind) {
    put({5, 20});
    ASSERT_TRUE(w->exit_car());
    Runner& r = *w->actors->runner;
    // Up from the foot along +x: never sent back.
    r.pos = {9, 20};
    r.ang = 0;
    r.vel = {Runner::SPEED, 0};
    r.lift = 0;
    float last_x = r.pos.x, top = 0;
    for (int i = 0; i < 90; ++i) {
        // The ramp's check runs before the step, so it can correct the velocity that the step is
        // about to use.
        w->_runner_ramp(DT);
        r.step(static_cast<float>(DT));
        EXPECT_GE(r.pos.x, last_x);
        last_x = r.pos.x;
        top = std::max(top, r.lift);
    }
    EXPECT_GT(top, 0.9f * 1.25f);
    // From beyond the top back toward the foot: held at the high end.
    r.pos = {10 + 6.4f * 1.2f, 19.5f};
    r.ang = static_cast<float>(M_PI);
    r.vel = {-Runner::SPEED, 0};
    r.lift = 0;
    for (int i = 0; i < 60; ++i) {
        w->_runner_ramp(DT);
        r.step(static_cast<float>(DT));
    }
    EXPECT_GT(r.pos.x, 10 + 6.4f * 0.9f);
    EXPECT_FLOAT_EQ(r.pos.y, 19.5f);  // sideways offset kept
}

// ---------------------------------------------------------------- intro

TEST_F(Zones, IntroWalksToTheDoorAndEndsOnce) {
    // Back to the state before start_chase, which the fixture's SetUp has already called.
    w->reset(0);
    int done = 0;
    w->on_intro_done.push_back([&] { ++done; });
    // Leaves only the intro's own horn and door sounds to be counted.
    sounds.clear();
    w->start_intro();
    EXPECT_EQ(w->intro_t, 0);
    ASSERT_TRUE(w->_intro_runner);
    const float total = intro::length(w->_intro_path);
    EXPECT_NEAR(total, 9.5, 0.6);
    int ticks = 0;
    while (w->intro_t >= 0 && ticks < 600) {
        w->tick(DT);
        w->frame(DT);
        ++ticks;
    }
    // Another second of ticks and frames, in which the end must not be reported a second time.
    for (int i = 0; i < 60; ++i) {
        w->tick(DT);
        w->frame(DT);
    }
    EXPECT_EQ(done, 1);
    // A pause of 0.35, the walk at 4.6 per second and 0.9 at the end: for a path of 9.5 about 3.3
    // seconds.
    EXPECT_NEAR(ticks * DT, 0.35 + total / 4.6 + 0.9, 0.05);
    EXPECT_EQ(count_sound("horn"), 1);
    EXPECT_EQ(count_sound("door"), 1);
    EXPECT_FALSE(w->_intro_runner);
    EXPECT_EQ(w->intro_t, -1);
}

TEST_F(Zones, IntroOnFootEndsAtTheEndOfTheFrame) {
    ASSERT_TRUE(w->exit_car());
    int done = 0;
    w->on_intro_done.push_back([&] { ++done; });
    w->start_intro();
    EXPECT_FALSE(w->_intro_runner);
    // With nobody in the car there is no walk, and intro_t is at once -1, its idle value. The end
    // is still reported, but from frame() and not from start_intro() or tick(), so a listener
    // added right after the start would not miss it.
    EXPECT_EQ(w->intro_t, -1);
    w->tick(DT);
    EXPECT_EQ(done, 0);
    w->frame(DT);
    EXPECT_EQ(done, 1);
    w->frame(DT);
    EXPECT_EQ(done, 1);
}

TEST(IntroRules, PathAndSteps) {
    const auto p = intro::path({28, 20}, {1, 0}, 1.28f, 0.62f);
    ASSERT_EQ(p.size(), 6u);
    // 2.18 is the 1.28 passed in plus 0.9, and 1.22 is the 0.62 plus 0.6, so this corner keeps
    // clear of the car's body.
    EXPECT_EQ(p[3], Vec2(28 - 2.18f, 20 - 1.22f));  // behind the car, on its -z side
    EXPECT_EQ(p[5], Vec2(28.15f, 20 - 0.72f));     // the driver's door
    // A distance beyond the path's length stays at its last point.
    EXPECT_EQ(intro::at(p, 1000).pos, p.back());
    EXPECT_FLOAT_EQ(intro::step_height(22.0f), 0.7f);
    EXPECT_FLOAT_EQ(intro::step_height(24.4f), 0.0f);
    EXPECT_EQ(intro::camera_target(0), Vec2(22, 20));
    EXPECT_EQ(intro::camera_target(2), Vec2(27, 20));
}

}  // namespace
}  // namespace zb

namespace zb {
namespace {

// Turns a match on for one scope. The configuration is static and shared by every World, so the
// destructor sets it back to the default, also when an ASSERT leaves the test early. It does not
// bring back an earlier custom value.
struct MatchSeed {
    explicit MatchSeed(uint32_t seed) {
        World::match_cfg = MatchConfig{};
        World::match_cfg.active = true;
        World::match_cfg.seed = seed;
        World::match_cfg.city = "tehran";
    }
    ~MatchSeed() { World::match_cfg = MatchConfig{}; }
};

TEST(StreamedZones, NearStartsBesideTheKindAndTheStuntRampLaunches) {
    World w;
    w.actors->build_scene = false;
    // Has to be set before the reset, which picks the start from it.
    w.near_kind = "stunt";
    w.reset(0);
    ASSERT_FALSE(w.near_missing);
    // 4 along +x from the start reaches into the block beside it, and key_of gives the chunk that
    // point belongs to.
    const ChunkKey k = City::key_of(glm::dvec2(w.start_pos() + Vec2(4, 0)));
    EXPECT_EQ(Blocks::kind_at(k.i, k.j, w.city_seed), "stunt");
    EXPECT_EQ(w.player->pos, w.start_pos());
    w.start_chase();
    while (w.cars.size() > 1) w._remove_car(w.cars.back().get());
    bool flew = false, landed = false;
    // The test gives no steering: the start has to line the car up so that it reaches the ramp,
    // flies and lands within 4 seconds. The loop stops at the landing.
    for (int i = 0; i < 60 * 4 && !landed; ++i) {
        w._cop_spawn_t = 1e9;
        w.tick(DT);
        w.frame(DT);
        if (w.player->air) {
            flew = true;
            EXPECT_TRUE(w._shadow->visible);
        } else if (flew) {
            landed = true;
        }
    }
    EXPECT_TRUE(flew);
    EXPECT_TRUE(landed);
    EXPECT_EQ(w.run_cash, Cat::RAMP_BONUS);
    {
        // A match's seed fixes the city; the start is still beside the kind in it.
        MatchSeed m(77);
        w.reset(0);
        ASSERT_FALSE(w.near_missing);
        const ChunkKey mk = City::key_of(glm::dvec2(w.start_pos() + Vec2(4, 0)));
        EXPECT_EQ(Blocks::kind_at(mk.i, mk.j, w.city_seed), "stunt");
    }
    w.near_kind = "haram";  // not a Tehran block
    w.reset(0);
    EXPECT_TRUE(w.near_missing);
    // When the kind cannot be found, the start falls back to the fixed default place and the
    // failure is flagged. The match's scope has closed by now, so this reset runs without it.
    EXPECT_EQ(w.player->pos, World::START);
}

}  // namespace
}  // namespace zb
