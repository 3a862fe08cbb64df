// Figures: part lists, limb pivots and reach, the pedestrian looks and their cache.
#include <gtest/gtest.h>

#include "model_checks.h"

namespace {

using zb::CarModels;
using zb::parts::H;

TEST(Figures, PivotsOfTheSharedFormat) {
    EXPECT_DOUBLE_EQ(CarModels::HIP_Y, 0.62);
    EXPECT_DOUBLE_EQ(CarModels::HIP_Z, 0.12);
    EXPECT_DOUBLE_EQ(CarModels::SHOULDER_Y, 1.13);
    EXPECT_DOUBLE_EQ(CarModels::SHOULDER_Z, 0.32);
    // Limbs hang from their pivot at their own origin: legs 0.6 down, arms 0.52 down. A leg
    // hung at its hip reaches the ground.
    auto check_limbs = [](const std::vector<zb::MeshPtr>& parts, size_t leg, size_t arm, const char* who) {
        const mt::Box l = mt::bounds(parts[leg]), a = mt::bounds(parts[arm]);
        EXPECT_NEAR(l.hi.y, 0.0, 1e-6) << who;
        EXPECT_NEAR(l.lo.y, -CarModels::LEG_LEN, 1e-6) << who;
        EXPECT_NEAR(a.hi.y, 0.0, 1e-6) << who;
        EXPECT_NEAR(a.lo.y, -CarModels::ARM_LEN, 1e-6) << who;
        EXPECT_NEAR(CarModels::HIP_Y + l.lo.y, 0.02, 1e-6) << who;  // the sole, just above the ground
        EXPECT_NEAR(l.hi.x + l.lo.x, 0.0, 1e-6) << who;              // centred on the pivot
    };
    auto off = CarModels::officer();
    ASSERT_EQ(off.size(), 5u);
    EXPECT_EQ(off[1], off[2]);
    EXPECT_EQ(off[3], off[4]);
    check_limbs(off, 1, 3, "officer");
    auto run = CarModels::runner();
    ASSERT_EQ(run.size(), 5u);
    check_limbs(run, 1, 3, "runner");
    for (const auto& theme : CarModels::ped_themes())
        for (int v = 0; v < 8; ++v) {
            auto p = CarModels::pedestrian(theme, v);
            ASSERT_EQ(p.size(), 3u);
            check_limbs(p, 1, 2, theme.c_str());
        }
}

TEST(Figures, OfficerAndRunnerAreBuiltAnew) {
    auto a = CarModels::officer(), b = CarModels::officer();
    for (size_t i = 0; i < 5; ++i) EXPECT_NE(a[i], b[i]);
    EXPECT_NE(CarModels::runner()[0], CarModels::runner()[0]);
    // Variant 0 wears the dark teal uniform, any other the beige one.
    EXPECT_EQ(mt::faces_in(a[0], H(0x2b4343)), 5u);
    EXPECT_EQ(mt::faces_in(CarModels::officer(3)[0], H(0xe4e0c8)), 5u);
    EXPECT_EQ(mt::faces_in(CarModels::officer(-1)[1], H(0x1d2a22)), 5u);
    EXPECT_EQ(mt::tris(a[0]), 7u * 10u);  // torso, belt, badge, head, cap, peak, cap badge
    // The runner's head reaches 1.55, its hair 1.62.
    EXPECT_NEAR(mt::bounds(CarModels::runner()[0]).hi.y, 1.62, 1e-6);
}

TEST(Figures, PedestrianLooksAndCache) {
    EXPECT_EQ(CarModels::ped_themes().size(), 8u);
    for (const auto& t : CarModels::ped_themes()) {
        const auto& looks = CarModels::ped_looks(t);
        ASSERT_EQ(looks.size(), 8u) << t;
        EXPECT_STREQ(looks[7].kind, "kid") << t;
    }
    // A theme without a list gets Tehran's looks, cached under its own key.
    EXPECT_EQ(&CarModels::ped_looks("qazvin"), &CarModels::ped_looks("tehran"));
    auto q = CarModels::pedestrian("qazvin", 2), t = CarModels::pedestrian("tehran", 2);
    EXPECT_NE(q[0], t[0]);
    EXPECT_EQ(q[0]->surfaces[0].v, t[0]->surfaces[0].v);
    EXPECT_EQ(q[0]->surfaces[0].c, t[0]->surfaces[0].c);
    // Variants wrap: 8 is look 0, -1 is look 7; the same look is the very same meshes.
    EXPECT_EQ(CarModels::pedestrian("isfahan", 8), CarModels::pedestrian("isfahan", 0));
    EXPECT_EQ(CarModels::pedestrian("isfahan", -1), CarModels::pedestrian("isfahan", 7));
    EXPECT_NE(CarModels::pedestrian("isfahan", 1)[0], CarModels::pedestrian("isfahan", 0)[0]);
}

TEST(Figures, BodiesByKind) {
    struct Case {
        const char* theme;
        int look;
        size_t boxes;
        double leg_width;
        float top;  // the highest point of the body
    };
    const Case cases[] = {
        {"tehran", 0, 3, 0.2, 1.6f},     // man: torso, head, hair
        {"tehran", 4, 4, 0.2, 1.6f},     // woman: coat, head, scarf top and back
        {"mashhad", 4, 6, 0.2, 1.62f},   // chador: cloak, head, hood, hood back, two face edges
        {"ahvaz", 0, 5, 0.2, 1.62f},     // robe: robe, head, cloth, band, cloth back
        {"kermanshah", 0, 5, 0.3, 1.66f},  // kurd: torso, sash, head, turban, band
        {"shomal", 2, 4, 0.2, 1.7f},     // hat: torso, head, brim, crown
        {"tehran", 7, 3, 0.2, 1.6f},     // kid: like a man
    };
    for (const auto& c : cases) {
        auto p = CarModels::pedestrian(c.theme, c.look);
        EXPECT_EQ(p[0]->surfaces[0].v.size(), c.boxes * 20) << c.theme << c.look;
        const mt::Box leg = mt::bounds(p[1]);
        EXPECT_NEAR(leg.hi.z - leg.lo.z, c.leg_width, 1e-6) << c.theme << c.look;
        EXPECT_NEAR(mt::bounds(p[0]).hi.y, c.top, 1e-6) << c.theme << c.look;
    }
    // The robe's head band takes the look's extra colour.
    EXPECT_EQ(mt::faces_in(CarModels::pedestrian("ahvaz", 1)[0], H(0x2b2b2b)), 5u);
    // Hair colours headscarves; legs the trousers; arms the top with skin hands.
    auto w = CarModels::pedestrian("isfahan", 4);
    EXPECT_EQ(mt::faces_in(w[0], H(0x2fb3c4)), 10u);
    EXPECT_EQ(mt::faces_in(w[1], H(0x222630)), 5u);
    EXPECT_EQ(mt::faces_in(w[2], H(0x1f5f7a)), 5u);
    EXPECT_EQ(mt::faces_in(w[2], H(0xf0c49a)), 5u);
}

}  // namespace
