// The world's effects and sound levels: wrecks burn and age once a tick, floating texts land in
// the effects with their look, the helicopter can be sent away, and the loops follow the chase.
#include <gtest/gtest.h>

#include <cmath>

#include "game/cast/cop.h"
#include "game/world/chase_city.h"
#include "game/look/fx.h"
#include "game/world/world.h"
#include "game/world/world_actors.h"
#include "shell/world_sound.h"
#include "services/sfx.h"

namespace zb {
namespace {

constexpr double DT = 1.0 / 60.0;

struct WorldFx : ::testing::Test {
    std::unique_ptr<World> w;
    std::vector<std::string> heard;
    void SetUp() override {
        Fx::set_text_maker([](const Fx::TextStyle&) { return Node::make("text"); });
        w = std::make_unique<World>(std::make_unique<GridCity>());
        w->actors->build_scene = false;
        w->float_text = [this](const std::string& t, Vec2, const std::string&) { heard.push_back(t); };
        w->reset(0);
    }
    void TearDown() override { Fx::set_text_maker(nullptr); }
    // Only the player's car and the two opening police cars stay.
    std::vector<Car*> keep_cops_only() {
        std::vector<Car*> gone, cops;
        for (const auto& c : w->cars) {
            if (c.get() == w->player) continue;
            (c->role == Role::COP ? cops : gone).push_back(c.get());
        }
        for (Car* c : gone) w->_remove_car(c);
        return cops;
    }
    int particles(Fx::K kind, float x_lo, float x_hi) const {
        int n = 0;
        for (int i = 0; i < w->fx->count(); ++i)
            if (w->fx->kind(i) == kind && w->fx->position(i).x >= x_lo && w->fx->position(i).x <= x_hi) ++n;
        return n;
    }
};

TEST_F(WorldFx, WrecksBurnOrSmokeByRoleAndAgeOncePerTick) {
    std::vector<Car*> cops = keep_cops_only();
    ASSERT_EQ(cops.size(), 2u);
    Car* cop = cops[0];
    Car* far = cops[1];
    const Vec2 p = w->player->pos;
    cop->place(p + Vec2(8, 0), 0);
    cop->alive = false;
    // A spawn draws its spot at random and may find none clear; a few tries find one.
    Traffic* traffic = nullptr;
    for (int i = 0; i < 50 && !traffic; ++i) traffic = w->_spawn_traffic(p, 0, 60);
    ASSERT_TRUE(traffic);
    traffic->place(p + Vec2(-8, 0), 0);
    traffic->alive = false;
    far->place(p + Vec2(200, 0), 0);  // outside the effects window
    far->alive = false;
    const uint64_t far_id = far->id;  // the clean-up may take a wreck this far away
    for (int i = 0; i < 30; ++i) {
        w->tick(DT);
        w->frame(DT);
    }
    // Half a second of ticks: each wreck clock advanced by dt once per tick, not twice.
    EXPECT_NEAR(cop->wreck_t, 0.5f, 1e-3);
    EXPECT_NEAR(traffic->wreck_t, 0.5f, 1e-3);
    if (Car* f = w->find_car(far_id)) {
        EXPECT_EQ(f->wreck_t, 0.0f);
    }
    // The police wreck burns and smokes; the traffic wreck only smokes.
    EXPECT_GT(particles(Fx::FIRE, p.x + 5, p.x + 11), 0);
    EXPECT_GT(particles(Fx::SMOKE, p.x + 5, p.x + 11), 0);
    EXPECT_EQ(particles(Fx::FIRE, p.x - 11, p.x - 5), 0);
    EXPECT_GT(particles(Fx::SMOKE, p.x - 11, p.x - 5), 0);
    // A reset clears the effects.
    w->reset(0);
    EXPECT_EQ(w->fx->count(), 0);
}

TEST_F(WorldFx, FloatingTextsLandInTheEffectsWithTheirLook) {
    std::vector<Car*> cops = keep_cops_only();
    w->start_chase();
    // A near miss: 2.6 over the player's car, life 0.9 s.
    w->_award_near(cops[0]);
    ASSERT_EQ(w->fx->texts().size(), 1u);
    const Fx::FloatText& near = w->fx->texts()[0];
    EXPECT_EQ(near.node->position, glm::vec3(w->player->pos.x, 2.6f, w->player->pos.y));
    EXPECT_DOUBLE_EQ(near.life, 0.9);
    EXPECT_FALSE(near.follows);
    EXPECT_EQ(heard, std::vector<std::string>{"لایی!"});

    // Police chatter rides over the chosen car and rises slowly.
    for (Car* c : cops) c->place(w->chase_pos + Vec2(6, 0), 0);
    w->_talk_t = 0;
    w->actors->talk(DT);
    ASSERT_EQ(w->fx->texts().size(), 2u);
    const Fx::FloatText& talk = w->fx->texts()[1];
    EXPECT_TRUE(talk.follows);
    EXPECT_DOUBLE_EQ(talk.rise, 0.2);
    EXPECT_DOUBLE_EQ(talk.life, 2.2);
    EXPECT_FLOAT_EQ(talk.node->position.y, 2.6f);

    // The texts age with the frames and leave at the end of their life.
    for (int i = 0; i < 60; ++i) w->frame(DT);
    EXPECT_EQ(w->fx->texts().size(), 1u);  // the near miss (0.9 s) is gone, the chatter stays
    w->reset(0);
    EXPECT_TRUE(w->fx->texts().empty());
}

TEST_F(WorldFx, HelicopterSentAwayLeavesWithinFiveSeconds) {
    w->start_chase();
    for (int i = 0; i < 60 && !w->heli; ++i) {
        w->heat = 70;  // three stars
        w->tick(DT);
    }
    ASSERT_TRUE(w->heli);
    EXPECT_FALSE(w->heli_leaving);
    // As the car wash does: the helicopter turns away and the stars are gone.
    w->send_heli_away();
    EXPECT_TRUE(w->heli_leaving);
    w->heat = 0;
    w->stars = 1;
    int ticks = 0;
    while (w->heli && ticks < 600) {
        w->tick(DT);
        ++ticks;
        if (w->heli) {
            EXPECT_TRUE(w->heli_leaving);
        }
    }
    EXPECT_FALSE(w->heli);
    EXPECT_NEAR(ticks, 300, 2);
}

TEST_F(WorldFx, EngineAndSirenLevelsFollowTheChase) {
    std::vector<Car*> cops = keep_cops_only();
    // Behind the menu a standing car makes no engine sound and no siren plays.
    World::SoundLevels l = w->sound_levels();
    EXPECT_FALSE(l.engine.on);
    for (float s : l.sirens) EXPECT_EQ(s, 0.0f);

    w->start_chase();
    const Vec2 cp = w->chase_pos;
    cops[0]->place(cp + Vec2(27.5f, 0), 0);
    cops[1]->model = "police_tow";
    cops[1]->place(cp + Vec2(0, 11), 0);
    l = w->sound_levels();
    EXPECT_TRUE(l.engine.on);  // idling in the chase
    EXPECT_FLOAT_EQ(l.engine.frac, 0.0f);
    EXPECT_NEAR(l.sirens[0], 0.5f, 1e-5);  // the standard siren
    EXPECT_NEAR(l.sirens[1], 0.8f, 1e-5);  // the tow truck's own loop
    EXPECT_EQ(l.sirens[2], 0.0f);
    EXPECT_EQ(l.sirens[3], 0.0f);

    // Handed to the sound service, each kind eases toward its own level.
    Sfx::Options o;
    o.open_device = false;
    o.start_music = false;
    Sfx sfx(o);
    feed_world_sound(*w, sfx);
    EXPECT_NEAR(sfx.siren_level(""), 0.5 * 0.06, 1e-6);
    EXPECT_NEAR(sfx.siren_level("tow"), 0.8 * 0.06, 1e-6);
    EXPECT_EQ(sfx.siren_level("fast"), 0.0);

    // On foot the engine is off.
    for (int i = 0; i < 30; ++i) w->tick(DT);
    ASSERT_TRUE(w->exit_car());
    EXPECT_FALSE(w->sound_levels().engine.on);
}

}  // namespace
}  // namespace zb
