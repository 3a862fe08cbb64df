// Engine and siren levels, per-vehicle effects, the player's solid body, the hint and the marker.
#include <gtest/gtest.h>

#include "foot_fakes.h"
#include "game/cast/cop.h"
#include "game/look/fx.h"
#include "game/look/player_marker.h"
#include "game/world/vehicle_fx.h"
#include "game/look/vox.h"

namespace zb {
namespace {

using test::FakeCarWorld;

// The level falls off in a straight line and reaches zero at 55: 27.5 away gives 1 - 27.5 / 55 =
// 0.5, and 11 away gives 0.8. Two "police" cars share slot 0; the one at 40, worth about 0.27,
// neither adds to the nearer one nor replaces it.
TEST(VehicleFx, SirenLevelsPerKind) {
    FakeCarWorld w;
    w.add<Cop>(Role::COP, {27.5f, 0}, 0, "police");
    w.add<Cop>(Role::COP, {40, 0}, 0, "police");
    w.add<Cop>(Role::COP, {0, 11}, 0, "police_tow");
    Car* dead = w.add<Cop>(Role::COP, {1, 0}, 0, "police_van");
    dead->alive = false;
    w.add<Cop>(Role::COP, {60, 0}, 0, "police_sbike");
    auto lv = vfx::siren_levels(w, true, {0, 0});
    EXPECT_NEAR(lv[0], 0.5f, 1e-6);
    EXPECT_NEAR(lv[1], 0.8f, 1e-6);
    EXPECT_EQ(lv[2], 0.0f);  // beyond 55
    EXPECT_EQ(lv[3], 0.0f);  // a wreck is silent
    auto off = vfx::siren_levels(w, false, {0, 0});
    for (float v : off) EXPECT_EQ(v, 0.0f);
    // The empty kind is the standard siren, which this model shares.
    EXPECT_STREQ(vfx::siren_kind("police_suv"), "");
}

// The last flag is the chase: with it a standing car still idles, without it only movement turns
// the engine on. The middle flag overrules both, and a null car gives an engine that is off.
TEST(VehicleFx, EngineIdlesInTheChaseOnlyMovesBehindTheMenu) {
    Car c;
    c.max_speed = 20;
    EXPECT_TRUE(vfx::engine(&c, true, true).on);
    EXPECT_FALSE(vfx::engine(&c, true, false).on);
    c.vel = {10, 0};
    EXPECT_TRUE(vfx::engine(&c, true, false).on);
    // The fraction is speed over max_speed, here 10 / 20.
    EXPECT_FLOAT_EQ(vfx::engine(&c, true, false).frac, 0.5f);
    EXPECT_FALSE(vfx::engine(nullptr, true, true).on);
    EXPECT_FALSE(vfx::engine(&c, false, true).on);
}

TEST(VehicleFx, BeatsAndSkidPoints) {
    vfx::Beats b;
    int skids = 0, smokes = 0;
    for (int i = 0; i < 120; ++i) {
        b.advance(1.0 / 60);
        // The flags add up as 0 or 1, so a beat that stayed set beyond its own tick would push the
        // totals past 40 and 15.
        skids += b.skid;
        smokes += b.smoke;
    }
    EXPECT_EQ(skids, 40);   // every third tick
    EXPECT_EQ(smokes, 15);  // every eighth

    Car car;
    car.vel = {5, 0};
    std::array<glm::vec2, 2> pts;
    // Each row after the first fails for one reason: drift 2.5 is too little, speed 3.9 is too
    // slow, and a parked car leaves no marks even at drift 5.
    struct Case {
        float drift, speed;
        Role role;
        int n;
    } cases[] = {{3, 5, Role::TRAFFIC, 2}, {2.5f, 5, Role::TRAFFIC, 0}, {3, 3.9f, Role::TRAFFIC, 0}, {5, 5, Role::PARKED, 0}};
    for (const Case& k : cases) {
        car.drift = k.drift;
        car.vel = {k.speed, 0};
        car.role = k.role;
        EXPECT_EQ(vfx::skid_points(car, pts), k.n) << k.drift << " " << k.speed;
    }
    // The last case left the car parked, so its role must be set back before marks can appear
    // again.
    car.role = Role::TRAFFIC;
    car.drift = 3;
    car.vel = {5, 0};
    ASSERT_EQ(vfx::skid_points(car, pts), 2);
    EXPECT_NEAR(glm::length(pts[0] - pts[1]), 2 * (car.half_w - 0.18f), 1e-5);
    // At heading 0 the marks lie behind the centre: with the default half length of 1.28 that is x
    // = -(1.28 - 0.35) = -0.93.
    EXPECT_NEAR(pts[0].x, -(car.half_len - 0.35f), 1e-5);
    // Two-wheelers leave a single track, so the return value tells how many entries of pts count.
    car.model = "superbike";
    EXPECT_EQ(vfx::skid_points(car, pts), 1);
    car.model = "scooter";
    EXPECT_EQ(vfx::skid_points(car, pts), 1);
}

// Drives vfx::car_fx tick by tick on a fake world. Beats and particles carry over from one run to
// the next, so a test can change a car and then measure just what the following ticks add.
struct FxRun : ::testing::Test {
    FakeCarWorld w;
    Fx fx;
    vfx::Beats beats;
    vfx::FxContext ctx;
    void SetUp() override {
        // The maker belongs to the class, not to this fx, so TearDown has to clear it or it would
        // stay set for later tests.
        Fx::set_text_maker([](const Fx::TextStyle&) { return Node::make("t"); });
        ctx.fx = &fx;
    }
    void TearDown() override { Fx::set_text_maker(nullptr); }
    // Counts particles of a kind spawned over n ticks.
    int run(int n, Fx::K kind) {
        int made = 0;
        for (int i = 0; i < n; ++i) {
            int before = count(kind);
            vfx::car_fx(w, beats, 1.0 / 60, ctx);
            // Only a net rise within a tick counts, so the total is a lower bound: enough to tell
            // some from none, not an exact number.
            made += std::max(0, count(kind) - before);
        }
        return made;
    }
    int count(Fx::K kind) {
        int n = 0;
        for (int i = 0; i < fx.count(); ++i) n += fx.kind(i) == kind;
        return n;
    }
};

TEST_F(FxRun, PoliceWrecksBurnTrafficWrecksOnlySmokeAndFarOnesDoNotAge) {
    Car* cop = w.add<Cop>(Role::COP, {0, 0});
    cop->alive = false;
    EXPECT_GT(run(60, Fx::FIRE), 0);
    // A police wreck burns at first, but with its clock at 3 seconds no new flames appear.
    cop->wreck_t = 3.0f;
    EXPECT_EQ(run(60, Fx::FIRE), 0);
    FakeCarWorld w2;
    // The swap empties w while w2 keeps the police wreck alive, so its particles can't be mistaken
    // for the traffic wreck's.
    std::swap(w.cars, w2.cars);
    Car* traffic = w.add(Role::TRAFFIC, {0, 0});
    traffic->alive = false;
    EXPECT_EQ(run(60, Fx::FIRE), 0);
    EXPECT_GT(traffic->wreck_t, 0.9f);
    // At 46 this wreck is outside the landscape window but inside the portrait one, and outside
    // the window its clock stands still.
    Car* far = w.add(Role::COP, {46, 0});
    far->alive = false;
    run(10, Fx::SMOKE);
    EXPECT_EQ(far->wreck_t, 0.0f);
    ctx.portrait = true;  // 60 in portrait
    run(10, Fx::SMOKE);
    EXPECT_GT(far->wreck_t, 0.0f);
}

TEST_F(FxRun, DamagedPlayerSmokesFromBelowAThirdOfItsHealth) {
    Car* p = w.add(Role::PLAYER, {0, 0});
    ctx.player = p;
    p->max_hp = 100;
    p->hp = 35;
    EXPECT_EQ(run(30, Fx::SMOKE), 0);
    // One point decides: 35 of 100 gives no smoke, 34 does, so the limit lies between 0.34 and
    // 0.35 of full health.
    p->hp = 34;
    EXPECT_GT(run(30, Fx::SMOKE), 0);
}

// The keeper gives the current car the shared solid material and takes it off the previous one,
// but only if that material is still there. A different override, such as a burnt one, stays.
TEST(VehicleFx, SolidKeeperFollowsThePlayersCar) {
    FakeCarWorld w;
    Car* a = w.add(Role::PLAYER, {0, 0});
    Car* b = w.add(Role::PARKED, {5, 0});
    a->body = Node::make("body");
    b->body = Node::make("body");
    vfx::SolidKeeper k;
    k.update(w, a);
    EXPECT_EQ(a->body->material_override, Vox::solid_material());
    k.update(w, nullptr);  // on foot: the car left behind is cut again
    EXPECT_EQ(a->body->material_override, nullptr);
    k.update(w, b);
    EXPECT_EQ(b->body->material_override, Vox::solid_material());
    auto burnt = std::make_shared<Material>();
    b->body->material_override = burnt;  // wrecked
    k.update(w, nullptr);
    EXPECT_EQ(b->body->material_override, burnt);  // never replaced
    b->body->material_override = nullptr;  // repaired
    k.update(w, b);
    EXPECT_EQ(b->body->material_override, Vox::solid_material());
}

TEST(VehicleFx, HintSkipsPoliceWrecksAndSinkingCars) {
    FakeCarWorld w;
    w.add<Cop>(Role::COP, {1, 0});
    w.add(Role::TRAFFIC, {2, 0})->alive = false;
    w.add(Role::TRAFFIC, {3, 0})->sinking = true;
    w.add(Role::PARKED, {4, 0})->jackable = false;
    EXPECT_EQ(vfx::jack_hint_car(w, {0, 0}), nullptr);
    // This car is farther off than the four before it, so the null above came from their state and
    // not from their distance.
    Car* ok = w.add(Role::PARKED, {30, 0});
    EXPECT_EQ(vfx::jack_hint_car(w, {0, 0}), ok);
    EXPECT_EQ(vfx::jack_hint_car(w, {-11, 0}), nullptr);  // 41 away
    EXPECT_NEAR(vfx::jack_hint_height(0), 2.6f, 1e-6);
}

TEST(PlayerMarker, MeshSizesAndPulse) {
    PlayerMarker m;
    const Surface& s = PlayerMarker::mesh()->surfaces[0];
    EXPECT_EQ(s.triangle_count(), size_t(36 * 4 + 2));
    float far = 0;
    // Stops short of the last six vertices, the two extra triangles in the count above, because
    // the arrowhead reaches past the rim.
    for (size_t i = 0; i + 2 < s.v.size() - 6; ++i) far = std::max(far, glm::length(s.v[i]));
    EXPECT_NEAR(far, PlayerMarker::R_RIM, 1e-4);
    EXPECT_FALSE(m.node->cast_shadow);
    EXPECT_FALSE(PlayerMarker::material()->cull_back);

    Car car;  // half length 1.28: the outer edge lies 1.98 from the centre
    EXPECT_NEAR(vfx::marker_size(&car) * PlayerMarker::R_RIM, 1.98f, 1e-5);
    EXPECT_NEAR(vfx::marker_size(nullptr) * PlayerMarker::R_RIM, 1.089f, 1e-5);
    // Size does not simply follow length: 4.3 is 8.6 times 0.5, yet 2.4 is only about 3.7 times
    // 0.65.
    car.half_len = 4.3f;
    EXPECT_FLOAT_EQ(vfx::marker_size(&car), 2.4f);
    car.half_len = 0.5f;
    EXPECT_FLOAT_EQ(vfx::marker_size(&car), 0.65f);

    // The start values lie outside the pulse, so the first frame replaces both. The 200 frames
    // last 3.3 seconds, long enough to meet both ends of the 7 percent swing around size 1.
    float lo = 9, hi = 0;
    for (int i = 0; i < 200; ++i) {
        m.follow({3, 4}, 0.5f, 1.0f, 1.0f / 60);
        lo = std::min(lo, m.scale());
        hi = std::max(hi, m.scale());
    }
    EXPECT_NEAR(lo, 0.93f, 2e-3);
    EXPECT_NEAR(hi, 1.07f, 2e-3);
    EXPECT_FLOAT_EQ(m.node->position.y, 0.16f);
    // Taking the position away leaves a pure direction, and the pulsing scale changes its length
    // but not its angle.
    glm::vec3 arrow = glm::vec3(m.node->local_matrix() * glm::vec4(2.73f, 0, 0, 1)) - m.node->position;
    EXPECT_NEAR(std::atan2(arrow.z, arrow.x), 0.5f, 1e-4);  // the arrowhead points along the heading
}

}  // namespace
}  // namespace zb
