// Leaving the car, taking cars and the officers on foot.
#include <gtest/gtest.h>

#include "foot_fakes.h"
#include "game/cast/cop.h"
#include "data/cat.h"
#include "game/world/on_foot.h"

namespace zb {
namespace {

using test::FakeCarWorld;
// Passed to officers_update as the time step, so each call advances the officers by one frame at
// 60 per second.
constexpr float DT = 1.0f / 60.0f;

// Leaving the car takes five conditions: not already on foot, a car present, the run not ended,
// the chase on, and the car on the ground. Each refused row breaks just one of them, in that field
// order, so each is shown to be enough for a refusal by itself.
TEST(OnFoot, ExitRefusals) {
    foot::ExitCheck ok;
    EXPECT_TRUE(foot::exit_allowed(ok));
    const std::pair<const char*, foot::ExitCheck> refused[] = {
        {"on foot", {true, true, false, true, false}},     {"no car", {false, false, false, true, false}},
        {"ended", {false, true, true, true, false}},       {"before chase", {false, true, false, false, false}},
        {"airborne", {false, true, false, true, true}},
    };
    for (auto& [why, c] : refused) EXPECT_FALSE(foot::exit_allowed(c)) << why;
}

TEST(OnFoot, BailOutSidesWaterAndTheCarLeftParked) {
    FakeCarWorld w;
    Car* car = w.add(Role::PLAYER, {10, 10}, 0);  // heading +x: right is +z
    car->vel = {10, 0};
    car->throttle = 1;
    car->nitro_t = 2;
    Runner r;
    // Without a wall the runner gets out on the right. The car faces +x from (10, 10), so he
    // stands at y = 10 + half_w + 0.8, with 3 of the car's 10 as his own speed. The car turns
    // PARKED and loses throttle and nitro but keeps its velocity.
    foot::bail_out(r, *car, false, false, w);
    EXPECT_NEAR(r.pos.y, 10 + car->half_w + 0.8f, 1e-4);
    EXPECT_FLOAT_EQ(r.ang, 0.0f);
    EXPECT_FLOAT_EQ(r.vel.x, 3.0f);
    EXPECT_FLOAT_EQ(r.protect_t, 2.2f);
    EXPECT_EQ(car->role, Role::PARKED);
    EXPECT_EQ(car->throttle, 0.0f);
    EXPECT_EQ(car->nitro_t, 0.0f);
    EXPECT_FLOAT_EQ(car->vel.x, 10.0f);  // rolls to a stop by itself

    // The way is clear only toward smaller y, so the right-hand spot is refused and the runner
    // comes out mirrored on the left, at 10 - half_w - 0.8.
    w.clear = [](glm::vec2 a, glm::vec2 b) { return b.y < a.y; };  // a wall on the right
    Runner l;
    foot::bail_out(l, *car, true, false, w);
    EXPECT_NEAR(l.pos.y, 10 - car->half_w - 0.8f, 1e-4);
    EXPECT_FLOAT_EQ(l.ang, 0.5f);

    Runner s;
    // With the last flag set the runner starts at the car's own centre, even though the left side
    // is still clear.
    foot::bail_out(s, *car, true, true, w);
    EXPECT_EQ(s.pos, car->pos);
}

// World, runner and contact rules shared by the contact tests. Each test gets a new set, so the
// default rules hold unless a test changes them.
struct Contacts : ::testing::Test {
    FakeCarWorld w;
    Runner r;
    foot::ContactRules rules;
    // A point gap ahead of the car's front circle, so that one push clears every circle.
    static glm::vec2 ahead(const Car& c, float gap) {
        // The last circle is the front one, and the point is laid out along +x, so this holds only
        // for cars with heading 0. The distance from the circle's centre is r + gap, which leaves
        // best_gap equal to gap.
        CarCircles cc = c.circles();
        return cc[cc.size() - 1] + glm::vec2(cc.r + gap, 0);
    }
};

TEST_F(Contacts, LeftCarHasGraceThenIsTakenBackUnchanged) {
    Car* left = w.add(Role::PARKED, {0, 0});
    left->hp = 40;
    // The grace belongs to one car, matched by id. While it runs, touching that car pushes the
    // runner off but returns no car to take; at 0 the same contact returns it.
    rules.exit_car = left->id;
    rules.exit_grace = 1.2;
    r.pos = ahead(*left, 0.2f);
    EXPECT_EQ(foot::runner_contacts(r, w, rules), nullptr);
    EXPECT_GE(foot::best_gap(*left, r.pos), Runner::RADIUS - 1e-4);  // pushed off meanwhile
    rules.exit_grace = 0;
    r.pos = ahead(*left, 0.2f);
    ASSERT_EQ(foot::runner_contacts(r, w, rules), left);
    // Taking back his own car is no theft: no score, no count, and hp stays at 40 rather than
    // being refilled. Only the role changes, back to PLAYER.
    foot::JackResult j = foot::jack(*left, true, true, nullptr);
    EXPECT_FALSE(j.stolen);
    EXPECT_FALSE(j.counts);
    EXPECT_EQ(j.score, 0);
    EXPECT_FLOAT_EQ(left->hp, 40.0f);
    EXPECT_EQ(left->role, Role::PLAYER);
}

TEST_F(Contacts, StunnedWreckedAndPoliceOnlyPush) {
    Car* parked = w.add(Role::PARKED, {0, 0});
    r.pos = ahead(*parked, 0.1f);
    // A stunned runner can't take a car he touches, though this parked one would otherwise be his.
    // He is still pushed out, from a gap of 0.1 to exactly his radius.
    r.stun_t = 0.5f;
    EXPECT_EQ(foot::runner_contacts(r, w, rules), nullptr);
    EXPECT_NEAR(foot::best_gap(*parked, r.pos), Runner::RADIUS, 1e-4);

    // Each case gets its own world, since all these cars stand at the origin and an earlier one
    // would push the runner too.
    FakeCarWorld w2;
    Car* wreck = w2.add(Role::TRAFFIC, {0, 0});
    wreck->alive = false;
    Runner r2;
    r2.pos = ahead(*wreck, 0.1f);
    EXPECT_EQ(foot::runner_contacts(r2, w2, rules), nullptr);
    EXPECT_NEAR(foot::best_gap(*wreck, r2.pos), Runner::RADIUS, 1e-4);

    FakeCarWorld w3;
    Car* cop = w3.add<Cop>(Role::COP, {0, 0});
    Runner r3;
    r3.pos = ahead(*cop, 0.2f);
    EXPECT_EQ(foot::runner_contacts(r3, w3, rules), nullptr);
    // Police cars hold the runner 0.1 further off than the wreck and the parked car do.
    EXPECT_NEAR(foot::best_gap(*cop, r3.pos), Runner::RADIUS + 0.1f, 1e-4);

    FakeCarWorld w4;  // a sinking car is not even touched
    Car* sunk = w4.add(Role::TRAFFIC, {0, 0});
    sunk->sinking = true;
    Runner r4;
    // He starts well inside the sinking car, so any push at all would change this position.
    r4.pos = {0, 0.1f};
    EXPECT_EQ(foot::runner_contacts(r4, w4, rules), nullptr);
    EXPECT_FLOAT_EQ(r4.pos.y, 0.1f);
}

TEST(OnFoot, StolenCarTakesItsModelsStatsAndName) {
    FakeCarWorld w;
    // The same figures for every model, so hp going from 5 to 120 and a top speed of 17 can only
    // have come through this callback.
    auto stats = [](const std::string&) {
        CarStats s;
        s.speed = 17;
        s.hp = 120;
        return s;
    };
    const std::pair<const char*, const char*> cases[] = {
        {"scooter", "موتور دزدیدی!"}, {"harley", "موتور دزدیدی!"}, {"paykan", "ماشین دزدیدی!"}, {"bus", "ماشین دزدیدی!"}};
    for (auto& [model, text] : cases) {
        Car* c = w.add(Role::TRAFFIC, {0, 0}, 0, model);
        c->hp = 5;
        foot::JackResult j = foot::jack(*c, false, true, stats);
        EXPECT_TRUE(j.stolen && j.counts);
        EXPECT_EQ(j.score, 20);
        EXPECT_EQ(j.text, text);
        EXPECT_FLOAT_EQ(c->hp, 120.0f);
        EXPECT_FLOAT_EQ(c->max_speed, 17.0f);
    }
    // The loop's last model is the bus. It is fetched before another car is added, because back()
    // would then give that one.
    Car* bus = w.cars.back().get();
    EXPECT_EQ(bus->car_name, std::string(Cat::traffic_name("bus")));
    Car* late = w.add(Role::TRAFFIC, {0, 0});
    EXPECT_FALSE(foot::jack(*late, false, false, stats).counts);  // outside the chase: no count
}

// Officers on foot, with a chase already on. The event callbacks append each sound and banner name
// to a list, so tests can count them and look at the last one.
struct Officers : ::testing::Test {
    FakeCarWorld w;
    Runner runner;
    std::vector<std::unique_ptr<Officer>> officers;
    std::vector<std::string> sounds, banners;
    foot::Events ev;
    void SetUp() override {
        w.chasing = true;
        ev.sound = [this](const std::string& s, float, float) { sounds.push_back(s); };
        ev.banner = [this](const std::string& s, const char*) { banners.push_back(s); };
    }
    Cop* cop_at(glm::vec2 p) { return w.add<Cop>(Role::COP, p); }
};

TEST_F(Officers, DispatchPicksTheNearestSlowFreeCarUpToTheCap) {
    Cop* fast = cop_at({3, 0});
    fast->vel = {12, 0};
    Cop* block = cop_at({4, 0});
    block->roadblock = true;
    Cop* far = cop_at({27, 0});
    (void)far;
    // Three cars, none usable: one moves at 12, one belongs to a roadblock and one is 27 away. The
    // two added next are 10 and 8 away, so the second wins.
    EXPECT_EQ(foot::dispatch_source(w, {0, 0}), nullptr);
    Cop* near = cop_at({10, 0});
    Cop* nearer = cop_at({-8, 0});
    EXPECT_EQ(foot::dispatch_source(w, {0, 0}), nearer);
    Officer* o = foot::dispatch(officers, w, {0, 0}, 1, nullptr, ev);
    ASSERT_TRUE(o);
    // Car and officer are tied both ways: the car points at its officer and he keeps the car's id.
    // A car with an officer out is no longer a source, so the next pick is the one 10 away.
    EXPECT_EQ(nearer->officer, o);
    EXPECT_NEAR(o->pos.y, nearer->half_w + 0.7f, 1e-4);
    EXPECT_NEAR(glm::length(foot::tackle_dir(*o, runner) - o->fwd()), 0.0f, 1e-3);  // faces the runner
    EXPECT_EQ(banners.size(), 1u);
    EXPECT_EQ(foot::dispatch_source(w, {0, 0}), near);

    for (int i = 0; i < 6; ++i) cop_at({float(i), 5});
    // Seven free cars are in reach, so it is the cap that stops the count: 4 at level 3, then 5 at
    // levels 4 and 5.
    for (int k = 0; k < 8; ++k) foot::dispatch(officers, w, {0, 0}, 3, nullptr, ev);
    EXPECT_EQ(foot::active_officers(officers), 4);
    foot::dispatch(officers, w, {0, 0}, 4, nullptr, ev);
    EXPECT_EQ(foot::active_officers(officers), 5);
    foot::dispatch(officers, w, {0, 0}, 5, nullptr, ev);
    EXPECT_EQ(foot::active_officers(officers), 5);
    EXPECT_EQ(banners.size(), 1u);  // only for the first one out
}

TEST_F(Officers, LostCarFreesAndTakingACarSendsThemBack) {
    Cop* a = cop_at({5, 0});
    Cop* b = cop_at({-5, 0});
    foot::dispatch(officers, w, {0, 0}, 1, nullptr, ev);
    foot::dispatch(officers, w, {0, 0}, 1, nullptr, ev);
    ASSERT_EQ(officers.size(), 2u);
    a->alive = false;
    int removed = 0;
    // An officer whose car is lost is dropped in the same tick. The callback runs for him and the
    // car's pointer to him is cleared, or it would be left pointing at a deleted officer.
    auto tick = foot::officers_update(officers, &runner, DT, w, 1, nullptr, ev, [&](Officer&) { ++removed; });
    EXPECT_EQ(tick.freed, 1);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(a->officer, nullptr);  // the wreck no longer points at him
    ASSERT_EQ(officers.size(), 1u);
    EXPECT_EQ(officers[0]->car_id, b->id);

    // The runner took a car: every officer turns back and gets in within 1.8 of his car.
    tick = foot::officers_update(officers, nullptr, DT, w, 1, nullptr, ev);
    // One tick is enough because he has barely left the side of his car.
    EXPECT_EQ(tick.got_in, 1);
    EXPECT_TRUE(officers.empty());
    EXPECT_EQ(b->officer, nullptr);
    EXPECT_EQ(sounds.back(), "door");
}

TEST_F(Officers, ReturnAfterEightSecondsAndBackToTheChase) {
    Cop* c = cop_at({0, 0});
    runner.pos = {3, 0};
    foot::dispatch(officers, w, runner.pos, 1, nullptr, ev);
    ASSERT_EQ(officers.size(), 1u);
    Officer& o = *officers[0];
    o.pos = {100, 0};  // far from his car and from the runner
    // 41 apart is too far and turns him back; 20 apart, below, is near enough to chase again.
    runner.pos = {100 + 41, 0};
    foot::officers_update(officers, &runner, DT, w, 1, nullptr, ev);
    ASSERT_EQ(officers.size(), 1u);
    EXPECT_TRUE(o.returning);
    runner.pos = o.pos + glm::vec2(20, 0);  // back in range: chases again, return_t kept
    float rt = o.return_t;
    foot::officers_update(officers, &runner, DT, w, 1, nullptr, ev);
    EXPECT_FALSE(o.returning);
    EXPECT_FLOAT_EQ(o.return_t, rt);
    runner.pos = {500, 0};
    // His car is 100 away, too far to walk back to in the time, so it is the return timer that
    // removes him. The loop allows nine seconds, one more than he needs.
    for (int i = 0; i < 60 * 9 && !officers.empty(); ++i) foot::officers_update(officers, &runner, DT, w, 1, nullptr, ev);
    EXPECT_TRUE(officers.empty());
    EXPECT_EQ(c->officer, nullptr);
}

TEST_F(Officers, TackleOnlyAnUnprotectedDryRunner) {
    cop_at({0, 0});
    runner.pos = {2, 0};
    foot::dispatch(officers, w, runner.pos, 1, nullptr, ev);
    officers[0]->pos = {1.5f, 0};
    struct Case {
        float protect;
        bool swim;
        bool tackled;
    } cases[] = {{1.0f, false, false}, {0, true, false}, {0, false, true}};
    for (const Case& k : cases) {
        runner.protect_t = k.protect;
        runner.swimming = k.swim;
        // Put back before each case, since the previous tick may have moved him. Half a unit is
        // within reach, so only protection or swimming can prevent the tackle.
        officers[0]->pos = runner.pos - glm::vec2(0.5f, 0);
        auto t = foot::officers_update(officers, &runner, DT, w, 1, nullptr, ev);
        EXPECT_EQ(t.tackler != nullptr, k.tackled) << k.protect << k.swim;
        if (t.tackler) {
            // The update only reports who tackles; the caller applies it. The direction is read
            // first because tackle changes the runner, whose angle must then match it.
            glm::vec2 dir = foot::tackle_dir(*t.tackler, runner);
            foot::tackle(runner, *t.tackler, ev);
            EXPECT_NEAR(runner.ang, std::atan2(dir.y, dir.x), 1e-5);
            EXPECT_FLOAT_EQ(runner.stun_t, 0.8f);
            EXPECT_GT(runner.vel.x, 0.0f);
        }
    }
    // After the run's end officers stand still.
    w.game_ended = true;
    glm::vec2 at = officers[0]->pos;
    foot::officers_update(officers, &runner, DT, w, 1, nullptr, ev);
    EXPECT_EQ(officers[0]->pos, at);
}

}  // namespace
}  // namespace zb
