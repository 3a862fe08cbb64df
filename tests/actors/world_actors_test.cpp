// The world with its actors: leaving the car, officers and the helicopter in a running chase.
#include <gtest/gtest.h>

#include "game/cast/cop.h"
#include "game/world/chase_city.h"
#include "game/world/world.h"
#include "game/world/world_actors.h"
#include "platform/core/rng.h"

namespace zb {
namespace {

constexpr double DT = 1.0 / 60.0;

struct WorldRun : ::testing::Test {
    std::unique_ptr<World> w;
    std::vector<bool> foot_changes;
    std::string ended;
    void SetUp() override {
        // The process-wide source (chatter, effects, some spawns) would otherwise come from the
        // clock, and a run now and then would see no roadblock or no pickup.
        Rng::global().reseed(20240611);
        w = std::make_unique<World>(std::make_unique<GridCity>());
        w->on_on_foot_changed.push_back([this](bool f) { foot_changes.push_back(f); });
        w->on_game_over.push_back([this](const std::string& r) { ended = r; });
        w->reset(0);
    }
};

TEST_F(WorldRun, ExitCarRefusalsAndTheRunnerBecomesTheTarget) {
    EXPECT_FALSE(w->exit_car());  // the chase has not started
    w->start_chase();
    for (int i = 0; i < 60; ++i) w->tick(DT);
    ASSERT_TRUE(w->player);
    const uint64_t left = w->player->id;
    ASSERT_TRUE(w->exit_car());
    EXPECT_TRUE(w->on_foot());
    EXPECT_FALSE(w->exit_car());  // already on foot
    EXPECT_EQ(w->player, nullptr);
    EXPECT_EQ(w->_exit_car, left);
    ASSERT_EQ(foot_changes, std::vector<bool>{true});
    w->tick(DT);
    ASSERT_TRUE(w->actors->runner);
    EXPECT_EQ(w->chase_pos, w->actors->runner->pos);
    EXPECT_EQ(*w->runner_pos(), w->actors->runner->pos);
    EXPECT_NE(w->find_car(left), nullptr);  // the car left behind stays

    // Busted on foot, then revived: the runner gets up with 2 s of protection.
    w->actors->runner->stun_t = 1e9f;
    w->game_ended = true;
    w->revive();
    EXPECT_FLOAT_EQ(w->actors->runner->stun_t, 0.0f);
    EXPECT_FLOAT_EQ(w->actors->runner->protect_t, 2.0f);
    EXPECT_TRUE(w->on_foot());
}

TEST_F(WorldRun, OfficersAndHelicopterInALongRunStayConsistent) {
    w->start_chase();
    size_t most_officers = 0;
    bool saw_heli = false;
    for (int i = 0; i < 60 * 120; ++i) {
        w->heat = std::max(w->heat, 70.0);  // three stars and more
        if (i == 60 * 8 && w->player) w->exit_car();
        w->input_steer = (i % 180 < 20) ? 1 : 0;
        w->tick(DT);
        w->frame(DT);
        most_officers = std::max(most_officers, w->actors->officers.size());
        saw_heli = saw_heli || w->heli;
        // Every officer's car is one of the world's, and points back at him.
        for (const auto& o : w->actors->officers) {
            Car* c = w->find_car(o->car_id);
            ASSERT_NE(c, nullptr);
            ASSERT_EQ(static_cast<Cop*>(c)->officer, o.get());
        }
        if (w->game_ended && i > 60 * 100) break;
    }
    EXPECT_TRUE(saw_heli);
    EXPECT_GT(most_officers, 0u);
    EXPECT_LE(most_officers, 5u);
    // A reset clears every actor.
    w->reset(0);
    EXPECT_FALSE(w->actors->runner);
    EXPECT_TRUE(w->actors->officers.empty());
    EXPECT_FALSE(w->actors->heli.heli);
    EXPECT_FALSE(w->heli);
}

TEST_F(WorldRun, RoadblockAtFourStarsAndPickupsOnTheRoad) {
    w->start_chase();
    for (int i = 0; i < 180; ++i) {
        w->heat = std::max(w->heat, 125.0);
        w->tick(DT);
    }
    ASSERT_TRUE(w->player);
    ASSERT_GE(w->stars, 4);
    // Driving along the road on the z = 0 axis at 12 u/s.
    w->player->place({0, 1.5f}, 0);
    w->player->vel = {12, 0};
    ASSERT_FALSE(w->game_ended);
    ASSERT_TRUE(w->chasing);
    w->_roadblock_t = 0;
    int before = 0;
    for (const auto& c : w->cars) before += c->role == Role::COP && static_cast<Cop*>(c.get())->roadblock;
    w->tick(DT);
    int after = 0;
    for (const auto& c : w->cars) after += c->role == Role::COP && static_cast<Cop*>(c.get())->roadblock;
    EXPECT_EQ(after - before, 2);
    EXPECT_EQ(w->actors->spikes.size(), 1u);
    EXPECT_GE(w->_roadblock_t, 14.0 - DT);
    EXPECT_LE(w->_roadblock_t, 22.0);
    size_t most = 0;
    for (int i = 0; i < 60 * 30 && !w->game_ended; ++i) {
        w->tick(DT);
        most = std::max(most, w->actors->pickups.size());
    }
    EXPECT_GT(most, 0u);
    EXPECT_LE(most, 7u);
}

}  // namespace
}  // namespace zb
