#include <gtest/gtest.h>

#include "game/look/fx.h"

namespace {

using zb::Fx;

const zb::Color WHITE(1, 1, 1, 1);

TEST(FxParticles, FullPoolDropsNewParticles) {
    Fx fx;
    for (int i = 0; i < Fx::MAX_P; ++i) ASSERT_TRUE(fx.spawn(Fx::SMOKE, {0, 1, 0}, {0, 0, 0}, WHITE, 1, i == 5 ? 0.05f : 5.0f));
    EXPECT_FALSE(fx.spawn(Fx::DEBRIS, {0, 0, 0}, {0, 0, 0}, WHITE, 1, 1));
    fx.burst({0, 0, 0}, {WHITE}, 10);
    fx.sparks({0, 0, 0});
    fx.smoke({0, 0, 0});
    fx.fire({0, 0, 0});
    fx.explosion({0, 0, 0});
    EXPECT_EQ(fx.count(), Fx::MAX_P);
    // One dies; the next spawn fills the freed slot.
    fx.update(0.1);
    EXPECT_EQ(fx.count(), Fx::MAX_P - 1);
    EXPECT_EQ(fx.particle_instances()->shown(), size_t(Fx::MAX_P - 1));
    fx.sparks({0, 0, 0}, 3);
    EXPECT_EQ(fx.count(), Fx::MAX_P);
    EXPECT_EQ(fx.kind(Fx::MAX_P - 1), Fx::SPARK);
}

TEST(FxParticles, DeadParticleIsSwappedWithTheLastWhichStillAdvances) {
    Fx fx;
    fx.spawn(Fx::FIRE, {0, 1, 0}, {0, 0, 0}, WHITE, 1, 0.05f);   // dies this frame
    fx.spawn(Fx::SMOKE, {5, 1, 0}, {0, 0, 0}, WHITE, 1, 1.0f);
    fx.spawn(Fx::SMOKE, {9, 1, 0}, {0, 2, 0}, WHITE, 1, 1.0f);
    fx.update(0.1);
    ASSERT_EQ(fx.count(), 2);
    EXPECT_EQ(fx.position(0).x, 9.0f);  // the last one moved into the freed slot ...
    EXPECT_NEAR(fx.life(0), 0.9f, 1e-6);  // ... and was advanced once in the same frame
    EXPECT_NEAR(fx.position(0).y, 1.2f, 1e-6);
    EXPECT_NEAR(fx.life(1), 0.9f, 1e-6);
    EXPECT_EQ(fx.particle_instances()->shown(), 2u);
    // Only live particles count; all gone after their life.
    fx.update(1.0);
    EXPECT_EQ(fx.count(), 0);
    EXPECT_EQ(fx.particle_instances()->shown(), 0u);
}

TEST(FxParticles, DebrisBouncesOffTheGroundAndShrinks) {
    Fx fx;
    // Spawned below 0.1: lifted to 0.1 at its first step.
    fx.spawn(Fx::DEBRIS, {1, -0.5f, 2}, {2, 0, 0}, WHITE, 1, 1.0f);
    fx.update(0.01);
    EXPECT_FLOAT_EQ(fx.position(0).y, 0.1f);
    EXPECT_NEAR(fx.velocity(0).x, 1.0f, 1e-6);  // halved sideways by the bounce
    EXPECT_NEAR(fx.velocity(0).y, 0.35f * 0.18f, 1e-5);  // gravity reversed and damped

    // Power 0: falls straight down and bounces in place.
    Fx f2;
    f2.burst({3, 2, 4}, {WHITE}, 1, 0.0);
    const glm::vec3 p0 = f2.position(0);
    for (int k = 0; k < 40; ++k) f2.update(1.0 / 60.0);
    ASSERT_EQ(f2.count(), 1);
    EXPECT_FLOAT_EQ(f2.position(0).x, p0.x);
    EXPECT_FLOAT_EQ(f2.position(0).z, p0.z);
    EXPECT_LT(f2.position(0).y, p0.y);
    EXPECT_GE(f2.position(0).y, 0.1f);

    // The instance is a cube of the particle's edge; debris shrink to nothing at the end of life.
    Fx f3;
    f3.spawn(Fx::DEBRIS, {0, 5, 0}, {0, 0, 0}, WHITE, 0.5f, 1.0f);
    f3.update(0.5);
    EXPECT_NEAR(glm::length(glm::vec3(f3.particle_instances()->xf[0][0])), 0.5f, 1e-5);
    f3.update(0.49);
    EXPECT_LT(glm::length(glm::vec3(f3.particle_instances()->xf[0][0])), 0.02f);
}

TEST(FxParticles, SmokeGreysAndSpawnDrawsStayInRange) {
    Fx fx;
    fx.smoke({0, 0, 0}, zb::Color(0, 0, 0, 1));
    const float life0 = fx.life(0);
    fx.update(life0 * 0.5);
    const float t = 1.0f - fx.life(0) / life0;
    EXPECT_NEAR(fx.particle_instances()->color[0].r, 0.75f * 0.6f * t, 1e-4);
    EXPECT_NEAR(fx.velocity(0).y, 1.6f * std::exp(-1.5f * life0 * 0.5f), 1e-4);

    Fx e;
    e.explosion({0, 0, 0});
    EXPECT_EQ(e.count(), 26 + 12 + 14);
    int fire = 0, smoke = 0, debris = 0;
    for (int i = 0; i < e.count(); ++i) {
        EXPECT_GE(e.spin(i), 0.0f);
        EXPECT_LT(e.spin(i), 6.2832f);
        fire += e.kind(i) == Fx::FIRE;
        smoke += e.kind(i) == Fx::SMOKE;
        debris += e.kind(i) == Fx::DEBRIS;
        if (e.kind(i) == Fx::FIRE) {
            const float speed = glm::length(e.velocity(i));
            EXPECT_GE(speed, 2.999f);
            EXPECT_LE(speed, 9.001f);
        }
    }
    EXPECT_EQ(fire, 26);
    EXPECT_EQ(smoke, 12);
    EXPECT_EQ(debris, 14);
}

TEST(FxSkids, RingOverwritesTheOldestAndClearHidesAll) {
    Fx fx;
    auto& in = *fx.skid_instances();
    ASSERT_EQ(in.size(), size_t(Fx::MAX_SKID));
    EXPECT_EQ(in.xf[0][3].y, -50.0f);
    EXPECT_EQ(in.xf[0][0].x, 0.0f);  // shrunk to nothing
    for (int k = 0; k < Fx::MAX_SKID; ++k) fx.skid({float(k), 0, 0}, true, true, 0.0);
    EXPECT_EQ(fx.next_skid(), 0);
    EXPECT_FLOAT_EQ(in.xf[0][3].x, 0.0f);
    fx.skid({-7, 0, 3}, false, false, 0.5);  // the 901st replaces the first
    EXPECT_EQ(fx.next_skid(), 1);
    EXPECT_FLOAT_EQ(in.xf[0][3].x, -7.0f);
    EXPECT_FLOAT_EQ(in.xf[0][3].y, 0.18f);  // off the road: above the sidewalks
    EXPECT_FLOAT_EQ(in.xf[0][3].z, 3.0f);
    EXPECT_EQ(in.color[0], zb::Color(0.2f, 0.42f, 0.16f, 1.0f));
    EXPECT_FLOAT_EQ(in.xf[1][3].y, 0.03f);
    EXPECT_EQ(in.color[1], zb::Color(0.12f, 0.12f, 0.13f, 1.0f));
    // Turned with the heading (0 along +x, growing toward +z): +x of the mark runs along it.
    EXPECT_NEAR(in.xf[0][0].x, std::cos(0.5f), 1e-5);
    EXPECT_NEAR(in.xf[0][0].z, std::sin(0.5f), 1e-5);

    fx.clear();
    for (size_t k = 0; k < in.size(); ++k) ASSERT_EQ(in.xf[k][3].y, -50.0f);
    EXPECT_EQ(fx.next_skid(), 1);  // the ring's slot carries on
}

TEST(FxTexts, PopRiseFadeAndFree) {
    zb::Scene scene;
    Fx fx;
    scene.root->add_child(fx.node());
    fx.text("+۵۰", {1, 2, 3});
    ASSERT_EQ(fx.texts().size(), 1u);
    zb::NodePtr n = fx.texts()[0].node;
    EXPECT_TRUE(n->billboard);
    struct Step { double until, alpha, scale, y; };
    double t = 0;
    const Step steps[] = {{0.06, 1.0, 0.8, 2.09}, {0.12, 1.0, 1.0, 2.18}, {0.72, 1.0, 1.0, 3.08}, {0.96, 0.5, 1.0, 3.44}};
    for (const auto& s : steps) {
        while (t < s.until - 1e-9) {
            fx.update(0.01);
            t += 0.01;
        }
        EXPECT_NEAR(n->modulate.a, s.alpha, 1e-6) << s.until;
        EXPECT_NEAR(n->scale.x, s.scale, 1e-6) << s.until;
        EXPECT_NEAR(n->position.y, s.y, 1e-6) << s.until;
        EXPECT_FLOAT_EQ(n->position.x, 1.0f);
    }
    for (int k = 0; k < 23; ++k) fx.update(0.01);  // t = 1.19
    EXPECT_EQ(fx.texts().size(), 1u);
    fx.update(0.011);
    EXPECT_TRUE(fx.texts().empty());
    scene.end_frame();
    EXPECT_FALSE(n->alive());
}

TEST(FxTexts, TextsThatWouldOverlapAreSetApart) {
    zb::Scene scene;
    Fx fx;
    scene.root->add_child(fx.node());
    auto all_apart = [&] {
        for (size_t a = 0; a < fx.texts().size(); ++a)
            for (size_t b = a + 1; b < fx.texts().size(); ++b)
                if (Fx::texts_overlap(fx.texts()[a], fx.texts()[b])) return false;
        return true;
    };
    // Three notices at one car, and one far off that nothing touches.
    fx.text("پیکان سفید، بزن کنار!", {0, 2.6f, 0}, WHITE, 0.75, 2.2, nullptr, 0.2);
    fx.update(0.2);
    fx.text("دنده عقب!", {0.3f, 2.4f, 0.2f}, WHITE, 0.8, 0.8);
    fx.text("لایی!", {0, 2.6f, 0}, WHITE, 0.9, 0.9);
    fx.text("+۲۵", {60, 2.0f, 60});
    for (int f = 0; f < 30; ++f) {
        fx.update(1.0 / 60.0);
        ASSERT_TRUE(all_apart()) << "frame " << f;
    }
    const auto& t = fx.texts();
    ASSERT_EQ(t.size(), 4u);
    // The newest of the three stays where it rose to; the older ones stand above it, in order.
    EXPECT_EQ(t[2].lift, 0.0);
    EXPECT_NEAR(t[2].node->position.y, 2.6 + t[2].t * 1.5, 1e-4);
    EXPECT_GT(t[1].lift, 0.0);
    EXPECT_GT(t[0].lift, 0.0);
    EXPECT_GT(Fx::screen_of(glm::dvec3(t[1].node->position)).y, Fx::screen_of(glm::dvec3(t[2].node->position)).y);
    EXPECT_GT(Fx::screen_of(glm::dvec3(t[0].node->position)).y, Fx::screen_of(glm::dvec3(t[1].node->position)).y);
    EXPECT_EQ(t[3].lift, 0.0);
    EXPECT_NEAR(t[3].node->position.y, 2.0 + t[3].t * 1.5, 1e-4);
    // The quick risers catch up with the slow chatter and lift it further; once they are gone it
    // keeps its place rather than drop back.
    const double lift = t[0].lift;
    while (fx.texts().size() > 1) {
        fx.update(1.0 / 60.0);
        ASSERT_TRUE(all_apart());
    }
    EXPECT_GE(fx.texts()[0].lift, lift);
    const double kept = fx.texts()[0].lift;
    for (int f = 0; f < 20; ++f) fx.update(1.0 / 60.0);
    ASSERT_EQ(fx.texts().size(), 1u);
    EXPECT_EQ(fx.texts()[0].lift, kept);
}

TEST(FxTexts, FollowedObjectsAndClear) {
    zb::Scene scene;
    Fx fx;
    scene.root->add_child(fx.node());
    auto car = zb::Node::make("car");
    car->position = {10, 0, 0};
    scene.root->add_child(car);
    fx.text("a", {11, 1, 0}, WHITE, 1.0, 2.0, car);
    car->position = {20, 0, 0};
    fx.update(0.5);
    const zb::NodePtr follower = fx.texts()[0].node;
    EXPECT_NEAR(follower->position.x, 21, 1e-5);
    EXPECT_NEAR(follower->position.y, 1 + 0.75, 1e-5);
    // The object goes: the text keeps rising from its last point.
    car->queue_free();
    scene.end_frame();
    fx.update(0.5);
    EXPECT_NEAR(follower->position.x, 21, 1e-5);
    EXPECT_NEAR(follower->position.y, 1 + 1.5, 1e-5);

    // Gone before the first step: rises from the start point.
    auto gone = zb::Node::make("gone");
    gone->position = {50, 0, 50};
    scene.root->add_child(gone);
    fx.text("b", {3, 1, 3}, WHITE, 1.0, 2.0, gone);
    gone->queue_free();
    scene.end_frame();
    fx.update(0.1);
    const zb::NodePtr b = fx.texts()[1].node;
    EXPECT_NEAR(b->position.x, 3, 1e-5);
    EXPECT_NEAR(b->position.y, 1.15, 1e-5);

    fx.clear();
    EXPECT_TRUE(fx.texts().empty());
    EXPECT_FALSE(follower->visible);
    scene.end_frame();
    EXPECT_FALSE(follower->alive());
    EXPECT_FALSE(b->alive());
    fx.update(0.1);
    EXPECT_TRUE(fx.node()->find("text") == nullptr);
}

TEST(FxTexts, TextRendererSeamGetsTheStyle) {
    Fx::TextStyle seen;
    Fx::set_text_maker([&](const Fx::TextStyle& st) {
        seen = st;
        return zb::Node::make("label");
    });
    Fx fx;
    fx.text("سلام", {0, 0, 0}, zb::Color(1, 0, 0, 1), 2.0);
    Fx::set_text_maker(nullptr);
    EXPECT_EQ(seen.msg, "سلام");
    EXPECT_FLOAT_EQ(seen.pixel_size, 0.028f);
    EXPECT_EQ(seen.font_size, 72);
    EXPECT_EQ(seen.outline_size, 18);
    EXPECT_EQ(seen.color, zb::Color(1, 0, 0, 1));
    EXPECT_TRUE(seen.no_depth);
    EXPECT_EQ(fx.texts()[0].node->name, "label");
}

}  // namespace
