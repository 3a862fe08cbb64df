// Pixels of the night light pools, the sun's shadows on wide lit surfaces, the see-through cut
// beside the player, and the window copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/look/iso_cam.h"
#include "game/look/vox.h"
#include "platform/core/color.h"
#include "platform/render/gl.h"
#include "platform/render/renderer.h"
#include "support/need_gl.h"

namespace {

using glm::dvec3;
using zb::hex;

int to_srgb_byte(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    const float s = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
    return int(std::lround(s * 255.0f));
}
float lum(const uint8_t* q) { return 0.2126f * q[0] + 0.7152f * q[1] + 0.0722f * q[2]; }

// A street-lamp pool as the block generator lays it: three quads of one linear colour on top of
// each other, a wide square, a diamond and a small square. Additive light adds light energy, so
// the centre is the linear sum (0.6, 0.48, 0.21), a warm yellow, not a sum of sRGB bytes (white).
TEST(LightPools, StackedAdditiveQuadsAddTheirLinearColours) {
    NEED_GL();
    zb::Scene s;
    s.env.background = hex("#000000");
    s.sun.energy = 0.0f;
    s.env.ambient_energy = 0.0f;
    const zb::Color pool(0.2f, 0.16f, 0.07f, 1.0f);
    zb::Vox b;
    b.flat(-2.1, -2.1, 2.1, 2.1, 0.2, pool);
    const double r = 2.835;
    b.quad(dvec3(-r, 0.204, 0), dvec3(0, 0.204, r), dvec3(r, 0.204, 0), dvec3(0, 0.204, -r), pool);
    b.flat(-1, -1, 1, 1, 0.208, pool);
    auto n = zb::Node::make("pool");
    n->mesh = b.commit(zb::Vox::light_material());
    n->cast_shadow = false;
    s.root->add_child(n);
    zb::Camera cam;
    cam.size = 8;
    cam.look_at({0, 30, 0.001f}, {0, 0, 0});
    cam.viewport = {80, 80};
    zb::Image img = zb::render_image(s, cam, 80, 80, 0);
    ASSERT_EQ(img.width, 80);
    struct Case {
        glm::vec3 at;
        int layers;
    };
    for (const Case& c : {Case{{0, 0.2f, 0}, 3}, Case{{1.6f, 0.2f, 0}, 2}, Case{{1.8f, 0.2f, 1.8f}, 1},
                          Case{{3.5f, 0.2f, 3.5f}, 0}}) {
        const glm::vec2 p = cam.project(c.at);
        const uint8_t* q = img.at(int(p.x), int(p.y));
        const float k = float(c.layers);
        EXPECT_NEAR(q[0], to_srgb_byte(0.2f * k), 3) << c.layers;
        EXPECT_NEAR(q[1], to_srgb_byte(0.16f * k), 3) << c.layers;
        EXPECT_NEAR(q[2], to_srgb_byte(0.07f * k), 3) << c.layers;
    }
}

// Wide sunlit surfaces at the chase camera's distance: a flat roof and a wall facing the sun at a
// steep angle carry no speckles of self-shadow, while the shadow of a chimney on the roof stays.
TEST(Shadows, WideLitSurfacesHaveNoSelfShadowSpeckle) {
    NEED_GL();
    zb::Scene s;
    s.env.background = hex("#000000");
    s.env.ambient_color = glm::vec3(1);
    s.env.ambient_energy = 0.26f;
    s.sun.color = {1.0f, 0.97f, 0.9f};
    s.sun.energy = 0.39f;
    s.sun.shadows = true;
    s.sun.shadow_distance = 110.0f;
    s.sun.shadow_bias = 0.04f;
    s.sun.normal_bias = 1.0f;
    s.sun.shadow_opacity = 0.72f;
    zb::Vox g;
    g.flat(-60, -60, 60, 60, 0, hex("#55585c"));
    g.box(dvec3(0, 4, 0), dvec3(14, 8, 14), hex("#c8b89a"));          // the roofed block
    g.box(dvec3(-4, 8.75, 3), dvec3(1, 1.5, 1), hex("#c8b89a"));       // a chimney on it
    auto n = zb::Node::make("block");
    n->mesh = g.commit();
    s.root->add_child(n);
    // Several framings: the shadow map follows the view in whole texels, so each framing puts
    // the texel grid elsewhere on the surfaces.
    // The chase world's biases, and half of them: a lit surface keeps a margin against the
    // depth precision of other devices.
    for (float k : {1.0f, 0.5f})
    for (bool portrait : {true, false})
        for (glm::dvec2 at : {glm::dvec2(0, 0), glm::dvec2(0.37, -0.61), glm::dvec2(-1.13, 0.29)}) {
            s.sun.shadow_bias = 0.04f * k;
            s.sun.normal_bias = 1.0f * k;
            const int w = portrait ? 360 : 640, h = portrait ? 640 : 360;
            zb::IsoCam cam;
            cam.set_portrait(portrait);
            cam.set_view_size(w, h);
            cam.xray = false;
            cam.snap(at);
            zb::Image img = zb::render_image(s, cam, w, h, 0);
            ASSERT_EQ(img.width, w);
            // Sample a grid over the open roof (away from the chimney's shadow) and the +x wall.
            auto spread = [&](auto point_of) {
                float lo = 1e9f, hi = -1e9f;
                for (int i = 0; i <= 20; ++i)
                    for (int j = 0; j <= 20; ++j) {
                        const glm::vec2 p = cam.project(point_of(i / 20.0f, j / 20.0f));
                        const float l = lum(img.at(int(p.x), int(p.y)));
                        lo = std::min(lo, l);
                        hi = std::max(hi, l);
                    }
                return hi - lo;
            };
            EXPECT_LT(spread([](float a, float b) { return glm::vec3(0.5f + 5.5f * a, 8.0f, -6.0f + 5.5f * b); }), 3.0f)
                << k << " " << portrait << " " << at.x;
            EXPECT_LT(spread([](float a, float b) { return glm::vec3(7.0f, 0.6f + 6.8f * a, -6.0f + 12.0f * b); }), 3.0f)
                << k << " " << portrait << " " << at.x;
            // The chimney's shadow still darkens the roof beside it.
            const glm::vec3 dir = glm::normalize(glm::vec3(-0.62f, -0.72f, 0.3f));
            const glm::vec3 top(-4, 9.5f, 3);
            const glm::vec2 sp = cam.project(top + dir * (1.2f / -dir.y));
            const glm::vec2 lit = cam.project(glm::vec3(3, 8, -3));
            EXPECT_LT(lum(img.at(int(sp.x), int(sp.y))) + 15, lum(img.at(int(lit.x), int(lit.y))));
        }
}

// The cut opens toward the camera: a tree standing beside the player near the rim of the cut
// (its canopy a little nearer than the player only because it is taller) stays whole, while a
// wall in front of the player is cut over the player's point.
TEST(Cut, ATreeBesideThePlayerStaysWholeAWallInFrontIsCut) {
    NEED_GL();
    auto mat = std::make_shared<zb::Material>(*zb::Vox::material());
    mat->params.clear();
    zb::Scene s;
    s.env.background = hex("#000000");
    s.env.ambient_energy = 0.5f;
    s.sun.energy = 0.5f;
    zb::Vox g;
    g.flat(-40, -40, 40, 40, 0, hex("#404040"));
    auto ground = zb::Node::make("ground");
    ground->mesh = g.commit(mat);
    s.root->add_child(ground);
    for (bool portrait : {true, false}) {
        const int w = portrait ? 360 : 640, h = portrait ? 640 : 360;
        zb::IsoCam cam;
        cam.set_cut_material(mat);
        cam.set_portrait(portrait);
        cam.set_view_size(w, h);
        cam.snap({0, 0});
        const double px_per_unit = (portrait ? w : h) / cam.eased_size();
        // Beside the player along the screen's right, at 85 % of the cut's radius.
        const double side = 0.85 * cam.cut_radius() / px_per_unit;
        const glm::dvec2 tree_at = zb::IsoCam::SCREEN_RIGHT * side;
        zb::Vox t;
        t.box(dvec3(tree_at.x, 0.6, tree_at.y), dvec3(0.3, 1.2, 0.3), hex("#5a3a1a"));
        t.box(dvec3(tree_at.x, 1.9, tree_at.y), dvec3(1.6, 1.4, 1.6), hex("#2f8f2f"));
        auto tree = zb::Node::make("tree");
        tree->mesh = t.commit(mat);
        s.root->add_child(tree);
        // A wall 4 in front of the player (toward the camera), wide and tall.
        const glm::dvec2 wall_at = -zb::IsoCam::SCREEN_UP * 4.0;
        zb::Vox wv;
        wv.box(dvec3(wall_at.x, 3, wall_at.y), dvec3(2, 6, 2), hex("#c0c0c0"));
        auto wall = zb::Node::make("wall");
        wall->mesh = wv.commit(mat);
        s.root->add_child(wall);

        cam.xray = false;
        cam.place();
        zb::Image whole = zb::render_image(s, cam, w, h, 0);
        cam.xray = true;
        cam.place();
        zb::Image cut = zb::render_image(s, cam, w, h, 0);
        ASSERT_EQ(cut.width, w);
        int changed = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const glm::vec2 p(x, y);
                const glm::vec2 c = cam.project(glm::vec3(tree_at.x, 1.9f, tree_at.y));
                if (glm::length(p - c) > 0.9f * float(px_per_unit)) continue;  // the canopy's middle
                if (std::memcmp(whole.at(x, y), cut.at(x, y), 3) != 0) ++changed;
            }
        EXPECT_EQ(changed, 0) << portrait;
        const glm::vec2 me = cam.project(glm::vec3(0, 0.6f, 0));
        const uint8_t* a = whole.at(int(me.x), int(me.y));
        const uint8_t* b = cut.at(int(me.x), int(me.y));
        EXPECT_GT(lum(a), lum(b) + 40) << portrait;  // the wall hid the player; now the ground shows
        tree->detach();
        wall->detach();
    }
}

// What the cut may open. The target's car stands on a street; a tall tower rises right behind it
// and a lamp post stands beside it; a block stands between it and the camera.
// - Without the block nothing hides the car: even with the cut forced open, not one pixel
//   changes (the tower above the car on screen and the lamp beside it stay whole).
// - With the block the cut opens a window in it: around the car the picture is the street as it
//   is without the block (the car and the ground under it, not a floor or a hollow inside), and
//   every changed pixel lies within the cut's radius of the car.
TEST(Cut, OpensOnlyWhatStandsBetweenTheCameraAndTheTarget) {
    NEED_GL();
    auto mat = std::make_shared<zb::Material>(*zb::Vox::material());
    mat->params.clear();
    zb::Scene s;
    s.env.background = hex("#000000");
    s.env.ambient_energy = 0.5f;
    s.sun.energy = 0.5f;
    auto add = [&](const char* name, zb::Vox& v, zb::MaterialPtr m) {
        auto n = zb::Node::make(name);
        n->mesh = v.commit(std::move(m));
        s.root->add_child(n);
        return n;
    };
    const glm::dvec2 toward = -zb::IsoCam::SCREEN_UP, side = zb::IsoCam::SCREEN_RIGHT;
    zb::Vox g;
    g.flat(-60, -60, 60, 60, 0, hex("#505050"));
    add("ground", g, mat);
    zb::Vox car;
    car.box(dvec3(0, 0.7, 0), dvec3(2.0, 1.4, 4.2), hex("#e0282e"));
    add("car", car, zb::Vox::solid_material());
    zb::Vox tower;  // its near wall 1.2 behind the car, 20 high
    const glm::dvec2 t = -toward * 4.2;
    tower.box(dvec3(t.x, 10, t.y), dvec3(4, 20, 4), hex("#3fa08f"));
    add("tower", tower, mat);
    zb::Vox lamp;  // 2.6 beside the car, a post with an arm
    const glm::dvec2 l = side * 2.6;
    lamp.box(dvec3(l.x, 2.2, l.y), dvec3(0.25, 4.4, 0.25), hex("#2b2b2e"));
    lamp.box(dvec3(l.x, 4.3, l.y - 0.5), dvec3(0.3, 0.2, 1.0), hex("#2b2b2e"));
    add("lamp", lamp, mat);
    zb::Vox block;
    const glm::dvec2 b = toward * 9.0;
    block.box(dvec3(b.x, 6, b.y), dvec3(6, 12, 6), hex("#c0b090"));
    for (bool portrait : {false, true}) {
        const int w = portrait ? 360 : 640, h = portrait ? 640 : 360;
        zb::IsoCam cam;
        cam.set_cut_material(mat);
        cam.set_portrait(portrait);
        cam.set_view_size(w, h);
        cam.target_hidden = true;  // the cut stands open: the shader alone decides what goes
        cam.snap({0, 0});
        auto shot = [&](bool cut) {
            cam.xray = cut;
            cam.place();
            return zb::render_image(s, cam, w, h, 0);
        };
        const zb::Image open_street = shot(true), street = shot(false);
        ASSERT_EQ(street.width, w);
        int opened = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) opened += std::memcmp(open_street.at(x, y), street.at(x, y), 3) != 0;
        EXPECT_EQ(opened, 0) << portrait;

        auto blk = add("block", block, mat);
        const zb::Image whole = shot(false), cut = shot(true);
        blk->detach();
        const glm::vec2 me = cam.project(glm::vec3(0, 0.6f, 0));
        const float radius = float(cam.cut_radius());
        // The block hid the car.
        EXPECT_NE(std::memcmp(whole.at(int(me.x), int(me.y)), street.at(int(me.x), int(me.y)), 3), 0) << portrait;
        int core = 0, core_same = 0, changed = 0, stray = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float d = glm::length(glm::vec2(x, y) - me);
                if (d < 0.3f * radius) {
                    ++core;
                    core_same += std::memcmp(cut.at(x, y), street.at(x, y), 3) == 0;
                }
                if (std::memcmp(cut.at(x, y), whole.at(x, y), 3) != 0) {
                    ++changed;
                    stray += d > 1.05f * radius;
                }
            }
        EXPECT_EQ(core_same, core) << portrait;
        EXPECT_GT(changed, core) << portrait;
        EXPECT_EQ(stray, 0) << portrait;
    }
}

// The window copy keeps the picture's colours (the view stores sRGB; a plain blit would decode it).
TEST(Screen, CopyToTheWindowKeepsTheColours) {
    NEED_GL();
    zb::Scene s;
    s.env.background = hex("#3c78b4");
    zb::Camera cam;
    cam.look_at({0, 0, 10}, {0, 0, 0});
    zb::Renderer* r = zb::shared_renderer();
    r->set_msaa(0);
    r->render_to_screen(s, cam, 16, 16);
    uint8_t q[4] = {0, 0, 0, 0};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, q);
    if (glGetError() != GL_NO_ERROR) GTEST_SKIP() << "no readable window framebuffer";
    r->set_msaa(4);
    EXPECT_NEAR(q[0], 0x3c, 2);
    EXPECT_NEAR(q[1], 0x78, 2);
    EXPECT_NEAR(q[2], 0xb4, 2);
}

}  // namespace
