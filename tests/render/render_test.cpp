// Draws offscreen through the shared hidden context and checks pixels.
#include <gtest/gtest.h>

#include <numbers>

#include "game/look/demo_scene.h"
#include "game/look/vox.h"
#include "platform/core/color.h"
#include "platform/render/renderer.h"
#include "support/need_gl.h"

namespace {

using glm::dvec3;
using zb::hex;

glm::vec3 px(const zb::Image& img, glm::vec2 p) {
    glm::vec3 sum(0);
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int x = int(p.x) + dx, y = int(p.y) + dy;
            if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
            const uint8_t* q = img.at(x, y);
            sum += glm::vec3(q[0], q[1], q[2]);
            ++n;
        }
    return n ? sum / float(n) : sum;
}
float lum(glm::vec3 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
float dist(glm::vec3 a, glm::vec3 b) { return glm::length(a - b); }

// A sunlit scene: grey ground, one tall white box at the origin, the chase camera's angle.
struct Fixture {
    zb::Scene scene;
    zb::Camera cam;
    zb::NodePtr box;
    Fixture() {
        scene.env.background = hex("#000000");
        scene.env.ambient_color = glm::vec3(1);
        scene.env.ambient_energy = 0.3f;
        scene.sun.energy = 0.8f;
        scene.sun.shadows = true;
        scene.sun.shadow_opacity = 1.0f;
        zb::Vox g;
        g.flat(-30, -30, 30, 30, 0, hex("#b0b0b0"));
        auto ground = zb::Node::make("ground");
        ground->mesh = g.commit();
        scene.root->add_child(ground);
        zb::Vox b;
        b.box(dvec3(0, 2, 0), dvec3(1, 4, 1), hex("#ffffff"));
        box = zb::Node::make("box");
        box->mesh = b.commit();
        scene.root->add_child(box);
        cam.size = 16;
        cam.look_at({32.5f, 38.57f, 32.5f}, {0, 0, 0});
        cam.viewport = {320, 240};
    }
    zb::Image draw(int msaa = 0) { return zb::render_image(scene, cam, 320, 240, msaa); }
};

TEST(Render, SunlitFacesAndShadowOnTheGround) {
    NEED_GL();
    Fixture f;
    zb::Image img = f.draw();
    ASSERT_EQ(img.width, 320);
    // The sun travels toward -x and +z: the +x face is lit, the +z face only gets ambient light.
    const glm::vec3 lit = px(img, f.cam.project({0.5f, 2, 0})), shaded = px(img, f.cam.project({0, 2, 0.5f}));
    EXPECT_GT(lum(lit), lum(shaded) + 40) << "lit " << lum(lit) << " shaded " << lum(shaded);
    // The top of the box, lit at a steeper angle, is brightest.
    EXPECT_GT(lum(px(img, f.cam.project({0, 4, 0}))), lum(lit));

    // The shadow of the box's upper half falls along the sun's direction.
    const glm::vec3 dir = glm::normalize(glm::vec3(-0.62f, -0.72f, 0.3f));
    const glm::vec3 on_ground = glm::vec3(0, 3, 0) + dir * (3.0f / -dir.y);
    const glm::vec2 spot = f.cam.project(on_ground);
    const glm::vec2 clear = f.cam.project(on_ground + glm::vec3(-3, 0, -3));
    const float shadowed = lum(px(img, spot));
    EXPECT_LT(shadowed + 40, lum(px(img, clear)));
    // Without shadows, or with the box's shadow switched off, that ground is lit.
    f.box->cast_shadow = false;
    zb::Image no_cast = f.draw();
    EXPECT_GT(lum(px(no_cast, spot)), shadowed + 40);
    f.box->cast_shadow = true;
    f.scene.sun.shadows = false;
    zb::Image off = f.draw();
    EXPECT_GT(lum(px(off, spot)), shadowed + 40);
    EXPECT_NEAR(lum(px(off, spot)), lum(px(off, clear)), 3);
}

TEST(Render, CutRemovesTheBoxInFrontButNotTheNeverCutOne) {
    NEED_GL();
    for (bool portrait : {false, true}) {
        const int w = portrait ? 360 : 640, h = portrait ? 640 : 360;
        zb::DemoScene d;
        zb::build_demo_scene(d, w, h, portrait);
        auto centre_of = [&](const zb::NodePtr& n) { return d.cam.project(n->global_position() + glm::vec3(0, 3, 0)); };
        const glm::vec2 cut_px = centre_of(d.cut_box), solid_px = centre_of(d.solid_box);

        d.cam.xray = false;
        d.cam.place();
        zb::Image whole = zb::render_image(d.scene, d.cam, w, h, 0);
        ASSERT_EQ(whole.width, w);
        d.cam.xray = true;
        d.cam.place();
        zb::Image cut = zb::render_image(d.scene, d.cam, w, h, 0);

        // The cut box's centre shows what lies behind it; the never-cut box is untouched.
        EXPECT_GT(dist(px(whole, cut_px), px(cut, cut_px)), 60) << portrait;
        EXPECT_LT(dist(px(whole, solid_px), px(cut, solid_px)), 2) << portrait;
        // Far from the player nothing changes.
        EXPECT_LT(dist(px(whole, {20, 20}), px(cut, {20, 20})), 2) << portrait;
        // The cut box still casts its shadow (the cut is never applied in the shadow pass).
        const glm::vec3 dir = glm::normalize(glm::vec3(-0.62f, -0.72f, 0.3f));
        const glm::vec3 top = d.cut_box->global_position() + glm::vec3(0, 5.5f, 0);
        const glm::vec2 shadow_px = d.cam.project(top + dir * (5.5f / -dir.y));
        EXPECT_LT(dist(px(whole, shadow_px), px(cut, shadow_px)), 2) << portrait;
    }
}

// A surface of another kind (a sign's text) goes with the voxel cut only when it takes the cut
// from the voxel material.
TEST(Render, MaterialsFollowTheCutOnlyWhenTheyTakeIt) {
    NEED_GL();
    const int w = 640, h = 360;
    for (bool follows : {true, false}) {
        zb::DemoScene d;
        zb::build_demo_scene(d, w, h, false);
        auto glow = std::make_shared<zb::Material>();
        glow->kind = zb::Material::Kind::Glow;
        glow->name = "sign_like";
        if (follows) glow->cut_from = zb::Vox::material();
        for (zb::Surface& s : d.cut_box->mesh->surfaces) s.material = glow;
        ++d.cut_box->mesh->version;
        const glm::vec2 at = d.cam.project(d.cut_box->global_position() + glm::vec3(0, 3, 0));
        d.cam.xray = false;
        d.cam.place();
        zb::Image whole = zb::render_image(d.scene, d.cam, w, h, 0);
        d.cam.xray = true;
        d.cam.place();
        zb::Image cut = zb::render_image(d.scene, d.cam, w, h, 0);
        if (follows) EXPECT_GT(dist(px(whole, at), px(cut, at)), 60);
        else EXPECT_LT(dist(px(whole, at), px(cut, at)), 2);
    }
}

TEST(Render, InstancesVisibleCountAndCounters) {
    NEED_GL();
    zb::Scene s;
    s.env.background = hex("#000000");
    s.env.ambient_energy = 1.0f;
    s.sun.energy = 0.0f;
    zb::Vox b;
    b.box(dvec3(0), dvec3(1), hex("#ffffff"), zb::Vox::ALL);
    auto in = std::make_shared<zb::Instances>();
    in->mesh = b.commit();
    in->resize(3);
    for (int i = 0; i < 3; ++i) {
        glm::mat4 m(1.0f);
        m[3] = glm::vec4(-4.0f + 4.0f * float(i), 0, 0, 1);
        in->set(size_t(i), m);
        in->set_color(size_t(i), glm::vec4(i == 0, i == 1, i == 2, 1));
    }
    in->set_visible(2);
    auto n = zb::Node::make("row");
    n->instances = in;
    s.root->add_child(n);
    zb::Camera cam;
    cam.size = 8;
    cam.look_at({0, 0, 20}, {0, 0, 0});
    zb::Image img = zb::render_image(s, cam, 240, 120, 0);
    ASSERT_EQ(img.width, 240);
    const glm::vec3 c0 = px(img, cam.project({-4, 0, 0.5f})), c1 = px(img, cam.project({0, 0, 0.5f})),
                    c2 = px(img, cam.project({4, 0, 0.5f}));
    EXPECT_GT(c0.r, 200);  // instance colour times the white vertex colour
    EXPECT_LT(c0.g, 10);
    EXPECT_GT(c1.g, 200);
    EXPECT_LT(lum(c2), 5);  // beyond the visible count
    const zb::FrameStats& st = zb::shared_renderer()->stats();
    EXPECT_EQ(st.draw_calls, 1);
    EXPECT_EQ(st.triangles, 24);  // 12 per cube, 2 shown

    EXPECT_EQ(st.instances_uploaded, 3);  // every entry, the hidden one too

    // Changing one instance shows at the next frame, and only that entry is sent again.
    glm::mat4 m(1.0f);
    m[3] = glm::vec4(4, 0, 0, 1);
    in->set(1, m);
    img = zb::render_image(s, cam, 240, 120, 0);
    EXPECT_LT(lum(px(img, cam.project({0, 0, 0.5f}))), 5);
    EXPECT_GT(px(img, cam.project({4, 0, 0.5f})).g, 200);
    EXPECT_EQ(zb::shared_renderer()->stats().instances_uploaded, 1);

    // Showing the third needs no upload; a direct write with a version bump sends everything.
    in->set_visible(3);
    img = zb::render_image(s, cam, 240, 120, 0);
    EXPECT_EQ(zb::shared_renderer()->stats().instances_uploaded, 0);
    EXPECT_GT(px(img, cam.project({4, 0, 0.5f})).b, 200);  // the blue one drawn over the green
    in->color[2] = glm::vec4(1, 1, 0, 1);
    ++in->version;
    img = zb::render_image(s, cam, 240, 120, 0);
    EXPECT_EQ(zb::shared_renderer()->stats().instances_uploaded, 3);
    EXPECT_GT(px(img, cam.project({4, 0, 0.5f})).r, 200);
    // Entries added directly (as the city's props are) are sent as well.
    in->xf.push_back(glm::mat4(1.0f));
    in->color.push_back(glm::vec4(1));
    in->set_visible(4);
    img = zb::render_image(s, cam, 240, 120, 0);
    EXPECT_EQ(zb::shared_renderer()->stats().instances_uploaded, 4);
    EXPECT_GT(lum(px(img, cam.project({0, 0, 0.5f}))), 200);
}

TEST(Render, BlendingOrderTextsLastAndTransparentViews) {
    NEED_GL();
    zb::Scene s;
    s.env.background = hex("#000000");
    s.env.transparent = true;
    s.env.ambient_energy = 1.0f;
    s.sun.energy = 0.0f;
    zb::Camera cam;
    cam.size = 8;
    cam.look_at({0, 0, 20}, {0, 0, 0});
    // An opaque red wall in front of (nearer than) a textured text quad drawn without depth test.
    zb::Vox wall;
    wall.box(dvec3(0, 0, 2), dvec3(6, 6, 0.2), hex("#ff0000"), zb::Vox::ALL);
    auto wn = zb::Node::make("wall");
    wn->mesh = wall.commit();
    s.root->add_child(wn);
    auto tex = std::make_shared<zb::Image>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = tex->at(x, y);
            p[0] = 0, p[1] = 255, p[2] = 0, p[3] = 255;
        }
    auto text_mat = std::make_shared<zb::Material>();
    text_mat->kind = zb::Material::Kind::Text;
    text_mat->name = "text";
    text_mat->transparent = true;
    text_mat->set("no_depth_test", 1);  // as the text meshes ask for floating texts
    text_mat->depth_write = false;
    text_mat->cull_back = false;
    text_mat->texture = tex;
    auto mesh = std::make_shared<zb::Mesh>();
    zb::Surface surf;
    surf.v = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    surf.n.assign(4, glm::vec3(0, 0, 1));
    surf.c.assign(4, glm::vec4(1));
    surf.uv = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    surf.idx = {0, 1, 2, 0, 2, 3};
    surf.material = text_mat;
    mesh->surfaces.push_back(surf);
    auto tn = zb::Node::make("label");
    tn->mesh = mesh;
    tn->modulate = glm::vec4(1, 1, 1, 0.5f);  // half faded
    s.root->add_child(tn);
    // An additive decal over the wall's right part.
    zb::Vox glow;
    glow.flat(-1, -1, 1, 1, 0, zb::Color(0, 0, 0.5f, 1));
    auto gn = zb::Node::make("decal");
    gn->mesh = glow.commit(zb::Vox::light_material());
    gn->position = {2.5f, 0, 3};
    gn->rotation = glm::angleAxis(float(std::numbers::pi / 2), glm::vec3(1, 0, 0));  // face the camera
    s.root->add_child(gn);

    zb::View view(160, 160, 4);
    zb::Renderer* r = zb::shared_renderer();
    EXPECT_TRUE(view.read_image().rgba.empty());  // nothing drawn yet
    r->render(s, cam, view);
    zb::Image img = view.read_image();
    ASSERT_EQ(img.width, 160);
    cam.viewport = {160, 160};
    const uint8_t* mid = img.at(80, 80);
    // Red wall under a half-faded green label, blended in linear space: half of each, 0.5 linear,
    // is 188 once stored as sRGB.
    EXPECT_NEAR(mid[0], 188, 6);
    EXPECT_NEAR(mid[1], 188, 6);
    EXPECT_LT(mid[2], 6);
    EXPECT_EQ(mid[3], 255);
    const glm::vec2 d = cam.project({2.5f, 0, 3});
    const uint8_t* dec = img.at(int(d.x), int(d.y));
    EXPECT_GT(dec[0], 200);  // additive blue on red
    EXPECT_GT(dec[2], 100);
    EXPECT_EQ(img.at(2, 2)[3], 0);  // transparent background stays transparent
    EXPECT_EQ(r->stats().by_material.at("text"), 1);

    // Multisampling switched off while running: same picture, hard edges.
    view.set_msaa(0);
    r->render(s, cam, view);
    zb::Image hard = view.read_image();
    ASSERT_EQ(hard.width, 160);
    EXPECT_NEAR(hard.at(80, 80)[0], mid[0], 3);
}

TEST(Render, BadMeshesAreDrawnSafely) {
    NEED_GL();
    zb::Scene s;
    auto mesh = std::make_shared<zb::Mesh>();
    zb::Surface surf;
    surf.v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    surf.idx = {0, 2, 1, 0, 7, 1, 2};  // one triangle out of range, one cut off
    surf.material = zb::Vox::material();
    mesh->surfaces.push_back(surf);
    mesh->surfaces.push_back(zb::Surface{});  // empty, no material
    auto n = zb::Node::make("bad");
    n->mesh = mesh;
    s.root->add_child(n);
    s.root->add_child(zb::Node::make("empty"));
    zb::Camera cam;
    cam.look_at({0, 0, 10}, {0, 0, 0});
    zb::Image img = zb::render_image(s, cam, 64, 64, 0);
    EXPECT_EQ(img.width, 64);
    EXPECT_EQ(zb::shared_renderer()->stats().triangles, 1);

    // Without indices a surface is a plain triangle list, here without normals (unshaded).
    zb::Scene t;
    t.env.background = hex("#000000");
    auto list = std::make_shared<zb::Mesh>();
    zb::Surface tri;
    tri.v = {{-2, -2, 0}, {0, 2, 0}, {2, -2, 0}, {5, 5, 0}};  // one triangle and a stray vertex
    tri.c.assign(4, hex("#ffd23f"));
    auto mat = std::make_shared<zb::Material>();
    mat->kind = zb::Material::Kind::Marker;
    mat->name = "marker";
    mat->transparent = true;
    mat->cull_back = false;
    mat->srgb_vertex_colors = true;
    tri.material = mat;
    list->surfaces.push_back(tri);
    auto tn = zb::Node::make("marker");
    tn->mesh = list;
    t.root->add_child(tn);
    zb::Image m = zb::render_image(t, cam, 64, 64, 0);
    ASSERT_EQ(m.width, 64);
    EXPECT_EQ(zb::shared_renderer()->stats().triangles, 1);
    const uint8_t* c = m.at(32, 34);
    EXPECT_NEAR(c[0], 0xff, 2);  // the colour as given: unshaded, sRGB in and out
    EXPECT_NEAR(c[1], 0xd2, 2);
    EXPECT_NEAR(c[2], 0x3f, 2);
}

}  // namespace

namespace {

TEST(Render, SurfacesOutsideTheViewAreCulledButStillCastShadows) {
    NEED_GL();
    Fixture f;
    // A tall box far outside the picture, up-sun of the view: culled from the colour pass, but its
    // long shadow reaches the ground in view.
    zb::Vox far;
    far.box(dvec3(0, 20, 0), dvec3(2, 40, 2), hex("#ffffff"));
    auto n = zb::Node::make("far");
    n->mesh = far.commit();
    const glm::vec3 dir = glm::normalize(glm::vec3(-0.62f, -0.72f, 0.3f));
    const glm::vec3 target(-4, 0, 4);  // a visible ground point the top's shadow falls on
    const glm::vec3 top = target - dir * (40.0f / -dir.y);
    n->position = glm::vec3(top.x, 0, top.z);
    f.scene.root->add_child(n);
    const glm::vec2 p = f.cam.project(target + glm::vec3(0.5f, 0, 0.5f));
    zb::Image with = f.draw();
    const zb::FrameStats st = zb::shared_renderer()->stats();
    EXPECT_EQ(st.culled, 1);
    EXPECT_EQ(st.by_material.at("voxel"), 2);
    n->cast_shadow = false;
    zb::Image without = f.draw();
    EXPECT_LT(lum(px(with, p)) + 30, lum(px(without, p)));
}

}  // namespace

namespace {

// A white square turned 45 degrees on black, unshaded.
struct EdgeScene {
    zb::Scene s;
    zb::Camera cam;
    EdgeScene() {
        s.env.background = hex("#000000");
        zb::Vox b;
        b.flat(-2, -2, 2, 2, 0, hex("#ffffff"));
        auto n = zb::Node::make("square");
        n->mesh = b.commit(zb::Vox::glow_material());
        n->set_rotation_y(0.5f);
        s.root->add_child(n);
        cam.size = 8;
        cam.look_at({0, 10, 0.001f}, {0, 0, 0});
    }
    int partial_pixels(int msaa) {
        zb::Image img = zb::render_image(s, cam, 96, 96, msaa);
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) n += img.at(x, y)[0] > 8 && img.at(x, y)[0] < 247;
        return n;
    }
};

TEST(Render, MultisamplingSmoothsEdgesAndCanBeSwitchedOff) {
    NEED_GL();
    EdgeScene e;
    EXPECT_EQ(e.partial_pixels(0), 0);
    EXPECT_GT(e.partial_pixels(4), 40);
    EXPECT_EQ(e.partial_pixels(0), 0);
}

TEST(Render, WaterMovesWithTheSceneClock) {
    NEED_GL();
    zb::Scene s;
    s.env.background = hex("#000000");
    s.sun.energy = 0.8f;
    s.env.ambient_energy = 0.5f;
    zb::Vox w;
    w.flat(-10, -10, 10, 10, -1.0, zb::Color(1, 1, 1, 1));
    auto mat = std::make_shared<zb::Material>();
    mat->kind = zb::Material::Kind::Water;
    mat->name = "water";
    auto n = zb::Node::make("water");
    n->mesh = w.commit(mat);
    s.root->add_child(n);
    zb::Camera cam;
    cam.size = 16;
    cam.look_at({32.5f, 38.57f, 32.5f}, {0, -1, 0});
    zb::Image a = zb::render_image(s, cam, 64, 64, 0);
    s.time = 1.3f;
    zb::Image b = zb::render_image(s, cam, 64, 64, 0);
    ASSERT_EQ(a.width, 64);
    const uint8_t* pa = a.at(32, 32);
    EXPECT_GT(pa[2], pa[0]);  // blue water
    int changed = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) changed += std::abs(int(a.rgba[i + 2]) - int(b.rgba[i + 2])) > 2;
    EXPECT_GT(changed, 200);
    EXPECT_EQ(zb::shared_renderer()->stats().by_material.at("water"), 1);
}

}  // namespace
