#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "game/look/iso_cam.h"
#include "game/look/vox.h"

namespace {

using zb::IsoCam;

void run(IsoCam& c, double seconds, double dt = 1.0 / 60.0) {
    for (double t = 0; t < seconds; t += dt) c.update(dt);
}

TEST(IsoCam, FocusSettlesOnTargetPlusLookAhead) {
    IsoCam c;
    c.set_view_size(1280, 720);
    c.target = {10, -4};
    run(c, 5);
    EXPECT_NEAR(c.focus().x, 10, 1e-3);
    EXPECT_NEAR(c.focus().y, -4, 1e-3);

    // Landscape: 20 u/s leads by 6.25 along the velocity.
    c.look_vel = glm::dvec2(0, 20);
    run(c, 6);
    EXPECT_NEAR(c.focus().x, 10, 1e-3);
    EXPECT_NEAR(c.focus().y, -4 + 6.25, 1e-3);

    // snap removes any lag at once.
    c.snap({-30, 7});
    EXPECT_EQ(c.focus(), glm::dvec2(-30, 7));
    EXPECT_EQ(c.target, glm::dvec2(-30, 7));
}

TEST(IsoCam, PortraitLeadsAlongTheLongAxis) {
    IsoCam c;  // no view yet: the look-ahead takes a 720 by 1280 view
    c.set_portrait(true);
    const double depth = IsoCam::PORTRAIT_SIZE * 1280.0 / 720.0 / std::sin(40.0 * std::numbers::pi / 180.0);
    EXPECT_NEAR(c.ground_depth(), depth, 1e-9);

    c.look_vel = IsoCam::SCREEN_UP * 30.0;  // straight up the screen: clamped
    glm::dvec2 a = c.look_ahead();
    EXPECT_NEAR(glm::dot(a, IsoCam::SCREEN_UP), 0.26 * depth, 1e-6);
    EXPECT_NEAR(glm::dot(a, IsoCam::SCREEN_RIGHT), 0.0, 1e-6);

    c.look_vel = IsoCam::SCREEN_RIGHT * 30.0;  // to the right: 0.285 x speed
    a = c.look_ahead();
    EXPECT_NEAR(glm::length(a), 0.285 * 30.0, 1e-6);

    c.look_vel = IsoCam::SCREEN_UP * -4.0;  // slow run down the screen: not clamped
    EXPECT_NEAR(glm::dot(c.look_ahead(), IsoCam::SCREEN_UP), -3.8, 1e-6);
}

TEST(IsoCam, SizeEasesTowardBasePlusExtra) {
    struct Case { bool portrait; double extra, expect; };
    const Case cases[] = {
        {false, 2.5 + 4 * 0.35, 20.8333333 + 3.9 / 1.44},  // 23.54
        {true, 3.2 + 4 * 0.6, 22.0833333 + 5.6 / 1.2},     // 26.75
    };
    for (const auto& k : cases) {
        IsoCam c;
        c.set_portrait(k.portrait);
        c.extra_size = k.extra;
        run(c, 30);
        EXPECT_NEAR(c.eased_size(), k.expect, 1e-3) << k.portrait;
        EXPECT_NEAR(c.size, k.expect, 1e-3);
    }
    // Portrait grows at rate 1.4 and shrinks at 0.55; landscape 1.5 both ways.
    IsoCam p;
    p.set_portrait(true);
    p.extra_size = 6.0;  // wanted = base + 5
    p.update(0.1);
    EXPECT_NEAR(p.eased_size() - IsoCam::PORTRAIT_SIZE, 5.0 * 0.14, 1e-9);
    run(p, 40);
    p.extra_size = 0.0;
    const double before = p.eased_size();
    p.update(0.1);
    EXPECT_NEAR(before - p.eased_size(), (before - IsoCam::PORTRAIT_SIZE) * 0.055, 1e-9);

    // A change of orientation resets the size without easing.
    p.set_portrait(false);
    EXPECT_DOUBLE_EQ(p.eased_size(), IsoCam::LANDSCAPE_SIZE);
    EXPECT_EQ(p.keep, zb::Camera::Keep::Height);
    p.set_portrait(true);
    EXPECT_DOUBLE_EQ(p.eased_size(), IsoCam::PORTRAIT_SIZE);
    EXPECT_EQ(p.keep, zb::Camera::Keep::Width);
}

TEST(IsoCam, ShakeKeepsTheLargerAndDecays) {
    IsoCam c;
    c.shake(0.3);
    c.shake(0.9);
    c.shake(0.5);
    EXPECT_DOUBLE_EQ(c.shake_amount(), 0.9);
    c.update(0.18);
    EXPECT_NEAR(c.shake_amount(), 0.45, 1e-9);
    c.update(0.18);
    EXPECT_NEAR(c.shake_amount(), 0.0, 1e-9);
    c.update(0.1);
    EXPECT_EQ(c.shake_amount(), 0.0);
    // Without shake the camera stands at the fixed offset from the focus.
    c.snap({3, 4});
    EXPECT_NEAR(c.eye.x - 3, 32.50, 0.01);
    EXPECT_NEAR(c.eye.y, 38.57, 0.01);
    EXPECT_NEAR(c.eye.z - 4, 32.50, 0.01);
    EXPECT_EQ(c.center, glm::vec3(3, 0, 4));
}

TEST(IsoCam, WritesTheCutParametersToItsMaterialOnly) {
    struct Case { bool portrait; int w, h; double radius; int mode; };
    const Case cases[] = {{false, 1280, 720, 720 * 0.192, 0}, {true, 720, 1280, 720 * 0.26, 1}};
    for (const auto& k : cases) {
        auto mat = std::make_shared<zb::Material>();
        IsoCam c;
        c.set_cut_material(mat);
        c.set_view_size(k.w, k.h);
        c.set_portrait(k.portrait);
        c.snap({5, -2});
        EXPECT_NEAR(mat->get<float>("xray_radius", -1), k.radius, 1e-3);
        EXPECT_EQ(mat->get<int>("xray_mode", -1), k.mode);
        // The player's point (target at height 0.6) projects near the view's centre ...
        const glm::vec2 pos = mat->get<glm::vec2>("xray_pos", glm::vec2(-1));
        EXPECT_NEAR(pos.x, k.w / 2.0, 1.0);
        EXPECT_LT(pos.y, k.h / 2.0);  // lifted a little above it
        EXPECT_GT(pos.y, k.h / 2.0 - 40);
        // ... at its distance along the view axis.
        const glm::vec3 p(5, 0.6f, -2);
        EXPECT_NEAR(mat->get<float>("xray_depth", -1), glm::dot(p - c.eye, c.forward()), 1e-3);
        EXPECT_NEAR(mat->get<float>("xray_depth", -1), 60.0 - 0.6 * std::sin(40.0 * std::numbers::pi / 180.0), 1e-3);
        EXPECT_NEAR(mat->get<float>("cam_proj", -1), 2.0 / c.extent().y, 1e-6);

        // xray off writes only the radius, 0.
        c.xray = false;
        c.update(0.016);
        EXPECT_EQ(mat->get<float>("xray_radius", -1), 0.0f);
        EXPECT_NEAR(pos.x, mat->get<glm::vec2>("xray_pos", glm::vec2(-1)).x, 1e-6);
    }
    // The default target of the cut is the shared voxel material; the never-cut one stays at 0.
    IsoCam c;
    c.set_view_size(1280, 720);
    c.snap({1, 1});
    EXPECT_GT(zb::Vox::material()->get<float>("xray_radius", 0), 100.0f);
    EXPECT_EQ(zb::Vox::solid_material()->get<float>("xray_radius", -1), 0.0f);
}

// The cut stands closed while nothing hides the target, opens within a fraction of a second once
// something does, and never reaches past the open ground around the target.
TEST(IsoCam, CutOpensWhileTheTargetIsHiddenWithinItsRoom) {
    auto mat = std::make_shared<zb::Material>();
    IsoCam c;
    c.set_cut_material(mat);
    c.set_view_size(1280, 720);
    const double full = 720 * 0.192;
    c.target_hidden = false;
    c.snap({0, 0});
    EXPECT_EQ(mat->get<float>("xray_radius", -1), 0.0f);
    c.target_hidden = true;
    c.update(0.05);
    EXPECT_GT(mat->get<float>("xray_radius", -1), 0.0f);
    EXPECT_LT(mat->get<float>("xray_radius", -1), full * 0.5);
    for (int i = 0; i < 12; ++i) c.update(1.0 / 60.0);
    EXPECT_NEAR(mat->get<float>("xray_radius", -1), full, 1e-3);
    // Two units of open ground: two units' worth of pixels (the view is 720 high, 20.83 units).
    c.target_room = 2.0;
    c.update(1.0 / 60.0);
    EXPECT_NEAR(mat->get<float>("xray_radius", -1), 2.0 * 720 / c.extent().y, 1e-2);
    // In the clear again it closes, a little slower than it opened.
    c.target_hidden = false;
    for (int i = 0; i < 12; ++i) c.update(1.0 / 60.0);
    EXPECT_GT(mat->get<float>("xray_radius", -1), 0.0f);
    for (int i = 0; i < 12; ++i) c.update(1.0 / 60.0);
    EXPECT_EQ(mat->get<float>("xray_radius", -1), 0.0f);
}

}  // namespace
