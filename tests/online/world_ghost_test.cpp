// The world's side of ghosts: the run is recorded from the chase start to its end, and a match
// reset makes one ghost car per rival, replayed at the chase time.
#include <gtest/gtest.h>

#include "game/world/world.h"

using namespace zb;

namespace {
constexpr double DT = 1.0 / 60.0;

GhostTrack straight_track(size_t n) {
    std::string raw;
    for (size_t i = 0; i < n; ++i) GhostTrack::pack(raw, {28.0 + double(i), 20.0}, 0, false, false);
    return GhostTrack::from_bytes(raw);
}

struct MatchWith {
    explicit MatchWith(size_t rivals) {
        World::match_cfg = MatchConfig{};
        World::match_cfg.active = true;
        World::match_cfg.seed = 99;
        World::match_cfg.city = "shiraz";
        World::match_cfg.car = "pride";
        for (size_t i = 0; i < rivals; ++i)
            World::match_cfg.ghosts.push_back({"rival " + std::to_string(i), straight_track(50)});
    }
    ~MatchWith() { World::match_cfg = MatchConfig{}; }
};
}  // namespace

TEST(WorldGhosts, TheRunIsRecordedOnlyWhileTheChaseRuns) {
    World w;
    w.reset(0);
    for (int i = 0; i < 120; ++i) w.tick(DT);
    EXPECT_TRUE(w.ghost_rec.empty());  // behind the menu: nothing
    w.start_chase();
    for (int i = 0; i < 60; ++i) w.tick(DT);
    EXPECT_EQ(w.ghost_rec.size(), 10u);  // the first tick's sample, then one every 0.1 s
    const GhostTrack::Sample s = w.ghost_rec.sample(w.time);
    EXPECT_NEAR(s.pos.x, w.player->pos.x, 2.0);  // the last sample is under 0.1 s old
    w._end("busted");
    const size_t at_end = w.ghost_rec.size();
    for (int i = 0; i < 60; ++i) w.tick(DT);
    EXPECT_EQ(w.ghost_rec.size(), at_end);  // samples stop when the run ends
    // The text covers the run and reads back.
    EXPECT_EQ(GhostTrack::decode(w.ghost_rec.encode()).size(), at_end);
    w.reset(0);
    EXPECT_TRUE(w.ghost_rec.empty());
}

TEST(WorldGhosts, AMatchResetMakesOneGhostPerRivalInThePaletteColours) {
    MatchWith m(8);
    World w;
    w.reset(0);
    ASSERT_EQ(w.ghosts.size(), 8u);
    EXPECT_EQ(w.theme, "shiraz");
    EXPECT_EQ(w.player->model, Cat::car(Cat::car_index("pride")).model);
    EXPECT_EQ(w.ghosts[0]->name, "rival 0");
    // The eighth takes the first colour again; every ghost is see-through.
    for (size_t i = 0; i < 8; ++i) {
        ASSERT_TRUE(w.ghosts[i]->body->material_override);
        const glm::vec4 a = w.ghosts[i]->body->material_override->albedo;
        const Color want = hex(World::GHOST_COLORS[i % 7]);
        EXPECT_NEAR(a.r, want.r, 1e-6);
        EXPECT_NEAR(a.g, want.g, 1e-6);
        EXPECT_FLOAT_EQ(a.a, GhostCar::ALPHA);
        EXPECT_TRUE(w.ghosts[i]->body->material_override->transparent);
    }
    // Before the chase the ghosts stand at the start of their tracks; then they follow the chase
    // time.
    for (int i = 0; i < 30; ++i) w.tick(DT);
    EXPECT_NEAR(w.ghosts[0]->node->position.x, 28.0f, 1e-4);
    w.start_chase();
    for (int i = 0; i < 60; ++i) w.tick(DT);
    EXPECT_NEAR(w.ghosts[0]->node->position.x, 28.0f + float(w.time * 10), 0.2f);
    // A new reset frees them.
    World::match_cfg = MatchConfig{};
    w.reset(0);
    EXPECT_TRUE(w.ghosts.empty());
}
