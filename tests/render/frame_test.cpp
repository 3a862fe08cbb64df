// The frame's economy: how it reaches the window, what it counts, the glyph pages it sends, the
// cached shadows of fixed casters, copies of one surface merged into one call, and memory that
// goes with the runs that made it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <string>

#include "game/cast/car_models.h"
#include "game/cast/run_cache.h"
#include "game/city/city.h"
#include "game/look/fx.h"
#include "game/look/vox.h"
#include "shell/chase_texts.h"
#include "shell/frame_stats.h"
#include "shell/world_scene.h"
#include "game/world/car_model_bridge.h"
#include "game/world/world.h"
#include "platform/core/color.h"
#include "platform/core/rng.h"
#include "platform/render/gl_state.h"
#include "platform/render/gpu_stats.h"
#include "platform/render/renderer.h"
#include "platform/render/texture_store.h"
#include "platform/text/glyph_atlas.h"
#include "support/need_gl.h"

namespace {

using zb::FrameCaps;
using zb::FramePath;
using zb::hex;

TEST(FramePath, ChosenFromWhatTheDriverOffers) {
    struct Case {
        const char* what;
        FrameCaps caps;
        FramePath want;
    };
    FrameCaps llvmpipe;  // no tile extension, a linear window without samples
    llvmpipe.srgb_write_control = true;
    FrameCaps tile = llvmpipe;
    tile.msrtt = true;
    tile.msrtt_max_samples = 4;
    FrameCaps window = llvmpipe;
    window.window_samples = 4;
    window.window_srgb = true;
    window.window_depth = true;
    FrameCaps window_no_control = window;
    window_no_control.srgb_write_control = false;
    FrameCaps window_no_depth = window;
    window_no_depth.window_depth = false;
    FrameCaps off = llvmpipe;
    off.want_samples = 0;
    FrameCaps tile_one_sample = tile;
    tile_one_sample.msrtt_max_samples = 1;
    FrameCaps window_fewer = window;
    window_fewer.window_samples = 2;
    const Case cases[] = {
        {"no extension: the resolve blit stays", llvmpipe, FramePath::Resolve},
        {"tile extension", tile, FramePath::TileTexture},
        {"multisampled sRGB window", window, FramePath::Direct},
        {"window without encoding control", window_no_control, FramePath::Resolve},
        {"window without depth", window_no_depth, FramePath::Resolve},
        {"multisampling off", off, FramePath::Single},
        {"extension offering one sample", tile_one_sample, FramePath::Resolve},
        {"window with fewer samples than asked", window_fewer, FramePath::Resolve},
    };
    for (const Case& c : cases) EXPECT_EQ(zb::choose_frame_path(c.caps), c.want) << c.what;
}

// The picture on the window keeps its colours on the path this driver takes.
TEST(FramePath, ThisDriverTakesItsPathAndKeepsTheColours) {
    NEED_GL();
    zb::Renderer* r = zb::shared_renderer();
    FrameCaps c = r->caps();
    c.want_samples = 4;
    const FramePath want = zb::choose_frame_path(c);
    zb::Scene s;
    s.env.background = hex("#3c78b4");
    zb::Camera cam;
    cam.look_at({0, 0, 10}, {0, 0, 0});
    r->set_msaa(4);
    r->render_to_screen(s, cam, 16, 16);
    EXPECT_EQ(r->frame_path(), want) << zb::frame_path_name(want);
    uint8_t q[4] = {0, 0, 0, 0};
    zb::gl::bind_framebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, q);
    if (glGetError() != GL_NO_ERROR) GTEST_SKIP() << "no readable window framebuffer";
    EXPECT_NEAR(q[0], 0x3c, 2);
    EXPECT_NEAR(q[1], 0x78, 2);
    EXPECT_NEAR(q[2], 0xb4, 2);
}

// A frame kept by render_to_screen shows again on later frames without its scene (a retry's
// frames stand on it while the old run goes and the new one is built).
TEST(FramePath, AKeptPictureShowsAgainWithoutItsScene) {
    NEED_GL();
    zb::Renderer* r = zb::shared_renderer();
    zb::Scene s;
    s.env.background = hex("#3c78b4");
    zb::Camera cam;
    cam.look_at({0, 0, 10}, {0, 0, 0});
    r->set_msaa(4);
    r->render_to_screen(s, cam, 16, 16, true);
    s.env.background = hex("#000000");  // the scene is gone: only the kept picture could show blue
    auto read = [] {
        uint8_t q[4] = {0, 0, 0, 0};
        zb::gl::bind_framebuffer(GL_READ_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, q);
        return std::array<int, 3>{q[0], q[1], q[2]};
    };
    ASSERT_TRUE(r->show_kept(16, 16));
    const auto c = read();
    if (glGetError() != GL_NO_ERROR) GTEST_SKIP() << "no readable window framebuffer";
    EXPECT_NEAR(c[0], 0x3c, 2);
    EXPECT_NEAR(c[2], 0xb4, 2);
    EXPECT_EQ(r->stats().draw_calls, 1);  // the copy alone
    EXPECT_FALSE(r->show_kept(32, 16)) << "another size: nothing kept for it";
    r->render_to_screen(s, cam, 16, 16);
    EXPECT_FALSE(r->show_kept(16, 16)) << "a frame drawn without keeping drops the kept one";
}

TEST(GlState, SetsOnlyWhatChangesAndCountsWhatItSets) {
    NEED_GL();
    zb::gl::forget();
    zb::gpu::begin_frame();
    zb::gl::enable(GL_BLEND, true);
    zb::gl::enable(GL_BLEND, true);
    zb::gl::depth_mask(false);
    zb::gl::depth_mask(false);
    const float m[4] = {1, 2, 3, 4};
    zb::gl::attrib4fv(6, m);
    zb::gl::attrib4fv(6, m);
    EXPECT_EQ(zb::gpu::frame().state_changes, 3);
    zb::gl::forget();
    zb::gl::enable(GL_BLEND, true);  // after forget() the call is made again
    EXPECT_EQ(zb::gpu::frame().state_changes, 4);
    zb::gl::enable(GL_BLEND, false);
    zb::gl::depth_mask(true);
}

TEST(TextureStore, SendsTheWrittenRectangleAndFreesWithTheImage) {
    NEED_GL();
    zb::TextureStore store;
    const int64_t held0 = zb::gpu::held(zb::gpu::Held::Textures);
    auto img = std::make_shared<zb::Image>(64, 32);
    img->coverage_only = true;  // as glyph pages are
    zb::gpu::begin_frame();
    const GLuint t = store.get(img, true);
    ASSERT_NE(t, 0u);
    EXPECT_EQ(zb::gpu::frame().upload_bytes, 64 * 32);  // a glyph page keeps its coverage alone
    EXPECT_EQ(zb::gpu::frame().atlas_uploads, 1);
    EXPECT_EQ(zb::gpu::held(zb::gpu::Held::Textures) - held0, 64 * 32);
    // Unchanged: nothing sent.
    zb::gpu::begin_frame();
    EXPECT_EQ(store.get(img, true), t);
    EXPECT_EQ(zb::gpu::frame().upload_bytes, 0);
    // Two small writes: one upload of the rectangle around both.
    img->at(3, 4)[3] = 200;
    img->mark_dirty(3, 4, 2, 2);
    img->mark_dirty(10, 6, 4, 3);
    zb::gpu::begin_frame();
    EXPECT_EQ(store.get(img, true), t);
    EXPECT_EQ(zb::gpu::frame().upload_bytes, (14 - 3) * (9 - 4));
    EXPECT_FALSE(img->has_dirty_rect());
    // A write that says nothing of where: the whole image again.
    ++img->version;
    zb::gpu::begin_frame();
    store.get(img, true);
    EXPECT_EQ(zb::gpu::frame().upload_bytes, 64 * 32);
    // Any other image keeps its four channels.
    auto photo = std::make_shared<zb::Image>(8, 8);
    zb::gpu::begin_frame();
    store.get(photo);
    EXPECT_EQ(zb::gpu::frame().upload_bytes, 8 * 8 * 4);
    EXPECT_EQ(zb::gpu::frame().atlas_uploads, 0);
    photo.reset();
    img.reset();
    store.drop_dead();
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(zb::gpu::held(zb::gpu::Held::Textures), held0);
}

// What a run drops goes as soon as the next run starts: its buffers are deleted and the driver
// lets go of their memory (the software driver keeps it in the heap) before the new run's first
// frame, instead of a frame or two later, when that frame already holds both runs.
TEST(Renderer, ReleaseNowLetsDroppedBuffersGoAtOnce) {
    NEED_GL();
    zb::Renderer* r = zb::shared_renderer();
    zb::Scene scene;
    zb::Camera cam;
    cam.size = 10;
    cam.look_at({20, 20, 20}, {0, 0, 0});
    zb::View view(64, 64, 0);
    r->render(scene, cam, view);  // targets made before anything is counted
    r->release_now();
    const int64_t buffers0 = zb::gpu::held(zb::gpu::Held::Buffers);
    auto mesh = std::make_shared<zb::Mesh>();
    zb::Surface surf;
    const size_t n = 150000;  // 7.2 MB of vertices
    for (size_t i = 0; i < n; ++i) {
        const float x = float(i % 300) * 0.02f - 3, z = float(i / 300) * 0.02f - 3;
        surf.v.push_back({x, 0, z});
        surf.n.push_back({0, 1, 0});
        surf.c.push_back({1, 1, 1, 1});
    }
    surf.material = zb::Vox::material();
    mesh->surfaces.push_back(std::move(surf));
    auto node = zb::Node::make("block");
    node->mesh = mesh;
    mesh.reset();
    scene.root->add_child(node);
    r->render(scene, cam, view);
    const int64_t bytes = zb::gpu::held(zb::gpu::Held::Buffers) - buffers0;
    ASSERT_GT(bytes, int64_t(n * 40));
    const double heap_drawn = double(zb::FrameStatsLog::heap_bytes());
    node->queue_free();
    node.reset();
    scene.end_frame();
    r->release_now();
    EXPECT_EQ(zb::gpu::held(zb::gpu::Held::Buffers), buffers0);
    // Its arrays, and most of the driver's copy of its buffer (a sanitizer's allocator keeps its
    // own books, and the heap then reads as nothing).
    if (heap_drawn > 0) {
        EXPECT_LT(double(zb::FrameStatsLog::heap_bytes()), heap_drawn - double(n * 40) - 0.5 * double(bytes));
    }
}

TEST(RunCache, ARunKeepsWhatItsStartAskedFor) {
    zb::RunCache<int> c;
    c.put("a", 1);
    c.put("b", 2);
    zb::run_cache::begin_run();
    ASSERT_NE(c.find("a"), nullptr) << "the new run's start still finds what the last run made";
    zb::run_cache::settle();
    EXPECT_NE(c.find("a"), nullptr);
    EXPECT_EQ(c.find("b"), nullptr) << "the start did not ask for it";
    c.put("c", 3);  // made during the run: kept through it
    zb::run_cache::settle();
    EXPECT_EQ(c.size(), 2u);
    // Without a settle (a start that never finished), two runs unasked still let go.
    zb::run_cache::begin_run();
    EXPECT_EQ(c.size(), 2u);
    zb::run_cache::begin_run();
    EXPECT_EQ(c.size(), 0u);
}

// Once a run has ended, a cache of handles keeps what someone still shows, whatever run asked.
TEST(RunCache, AfterARunsEndOnlyWhatIsShownStays) {
    zb::RunCache<std::shared_ptr<int>> c;
    auto shown = std::make_shared<int>(1);
    c.put("shown", shown);
    c.put("met", std::make_shared<int>(2));  // a car that has left the scene
    zb::run_cache::drop_unheld();
    EXPECT_NE(c.find("shown"), nullptr);
    EXPECT_EQ(c.find("met"), nullptr);
    shown.reset();
    zb::run_cache::drop_unheld();
    EXPECT_EQ(c.size(), 0u);
}

// A sunlit scene with a fixed block (the city) and a moving one (a car).
struct ShadowFixture {
    zb::Scene scene;
    zb::Camera cam;
    zb::NodePtr city, car, props;
    ShadowFixture() {
        scene.env.background = hex("#000000");
        scene.env.ambient_color = glm::vec3(1);
        scene.env.ambient_energy = 0.3f;
        scene.sun.energy = 0.8f;
        scene.sun.shadows = true;
        scene.sun.shadow_opacity = 1.0f;
        city = zb::Node::make("city");
        city->fixed = true;
        scene.root->add_child(city);
        zb::Vox g;
        g.flat(-30, -30, 30, 30, 0, hex("#b0b0b0"));
        g.box({-4, 2, 0}, {1, 4, 1}, hex("#ffffff"));
        auto ground = zb::Node::make("ground");
        ground->mesh = g.commit();
        city->add_child(ground);
        // Props: one mesh, placed by instances, in two "chunks".
        zb::Vox p;
        p.box({0, 0.5, 0}, {0.6, 1, 0.6}, hex("#40a040"));
        auto pm = p.commit();
        for (int k = 0; k < 2; ++k) {
            auto n = zb::Node::make("props");
            n->instances = std::make_shared<zb::Instances>();
            n->instances->mesh = pm;
            n->instances->resize(3);
            for (int i = 0; i < 3; ++i)
                n->instances->set(size_t(i), glm::translate(glm::mat4(1), glm::vec3(-8 + 3 * i, 0, 6 + 4 * k)));
            city->add_child(n);
            if (k == 0) props = n;
        }
        zb::Vox b;
        b.box({0, 0.7, 0}, {2, 1.4, 1}, hex("#c04040"));
        car = zb::Node::make("car");
        car->mesh = b.commit();
        car->position = {4, 0, 0};
        scene.root->add_child(car);
        cam.size = 24;
        cam.look_at({32.5f, 38.57f, 32.5f}, {0, 0, 0});
    }
    zb::Image draw() { return zb::render_image(scene, cam, 160, 120, 0); }
};

TEST(FixedShadows, DrawnAgainOnlyWhenTheyChangeOrTheViewLeavesTheirWindow) {
    NEED_GL();
    ShadowFixture f;
    zb::Renderer* r = zb::shared_renderer();
    f.draw();
    const int n0 = r->stats().fixed_shadow_redraws;
    f.car->position.x += 0.5f;  // a moving caster alone: the cached map stays
    f.draw();
    f.draw();
    EXPECT_EQ(r->stats().fixed_shadow_redraws, n0);
    EXPECT_GT(r->stats().shadow_draw_calls, 0);  // the car still casts, every frame
    f.props->instances->set(0, glm::translate(glm::mat4(1), glm::vec3(-9, 0, 6)));  // a prop moves
    f.draw();
    EXPECT_EQ(r->stats().fixed_shadow_redraws, n0 + 1);
    f.cam.look_at({34.5f, 38.57f, 32.5f}, {2, 0, 0});  // a small step of the view: kept
    f.draw();
    EXPECT_EQ(r->stats().fixed_shadow_redraws, n0 + 1);
    f.cam.look_at({62.5f, 38.57f, 32.5f}, {30, 0, 0});  // far: drawn again around the new view
    f.draw();
    EXPECT_EQ(r->stats().fixed_shadow_redraws, n0 + 2);
}

// The cached map and the moving one together shade as one map of both would: the picture is
// the same whether the city is marked fixed or not.
TEST(FixedShadows, LookTheSameAsOneMapOfEverything) {
    NEED_GL();
    ShadowFixture f;
    const zb::Image cached = f.draw();
    f.city->fixed = false;
    const zb::Image plain = f.draw();
    ASSERT_EQ(cached.rgba.size(), plain.rgba.size());
    int differ = 0;
    for (size_t i = 0; i < cached.rgba.size(); ++i)
        if (std::abs(int(cached.rgba[i]) - int(plain.rgba[i])) > 6) ++differ;
    EXPECT_LE(differ, int(cached.rgba.size() / 500)) << "pixels shaded apart";
}

// Copies of one surface in one material go out as one instanced call, drawn as before.
TEST(Batching, CopiesOfASurfaceAreOneCallAndLookTheSame) {
    NEED_GL();
    zb::Scene s;
    s.env.background = hex("#000000");
    s.env.ambient_energy = 1.0f;
    zb::Vox b;
    b.box({0, 0.5, 0}, {1, 1, 1}, hex("#d0a040"));
    auto mesh = b.commit();
    std::vector<zb::NodePtr> nodes;
    for (int i = 0; i < 5; ++i) {
        auto n = zb::Node::make("copy");
        n->mesh = mesh;
        n->position = {float(i * 2 - 4), 0, 0};
        n->cast_shadow = false;
        s.root->add_child(n);
        nodes.push_back(n);
    }
    zb::Camera cam;
    cam.size = 14;
    cam.look_at({20, 20, 20}, {0, 0, 0});
    zb::Renderer* r = zb::shared_renderer();
    const zb::Image merged = zb::render_image(s, cam, 120, 90, 0);
    EXPECT_EQ(r->stats().draw_calls, 1);
    // One copy faded: it no longer shares the call.
    nodes[2]->modulate = glm::vec4(1, 1, 1, 0.999f);
    const zb::Image split = zb::render_image(s, cam, 120, 90, 0);
    EXPECT_EQ(r->stats().draw_calls, 3);
    int differ = 0;
    for (size_t i = 0; i < merged.rgba.size(); ++i)
        if (std::abs(int(merged.rgba[i]) - int(split.rgba[i])) > 2) ++differ;
    EXPECT_EQ(differ, 0);
}

// Figures built anew with the same parts share their upload, so they too draw in one call; a
// part that differs keeps its own.
TEST(Batching, EqualMeshesBuiltApartShareOneUpload) {
    NEED_GL();
    zb::Scene s;
    s.env.ambient_energy = 1.0f;
    auto build = [](const char* col) {
        zb::Vox b;
        b.box({0, 0.5, 0}, {0.4, 1, 0.4}, hex(col));
        return b.commit();
    };
    for (int i = 0; i < 4; ++i) {
        auto n = zb::Node::make("figure");
        n->mesh = build(i == 3 ? "#2040c0" : "#c04020");  // the last one in another colour
        n->position = {float(i) * 1.5f - 2, 0, 0};
        n->cast_shadow = false;
        s.root->add_child(n);
    }
    zb::Camera cam;
    cam.size = 10;
    cam.look_at({20, 20, 20}, {0, 0, 0});
    zb::Renderer* r = zb::shared_renderer();
    zb::render_image(s, cam, 80, 60, 0);
    EXPECT_EQ(r->stats().draw_calls, 2);
    const auto& kids = s.root->children();
    EXPECT_EQ(kids[0]->mesh->gpu, kids[1]->mesh->gpu);
    EXPECT_NE(kids[0]->mesh->gpu, kids[3]->mesh->gpu);
    // An edited copy goes its own way.
    kids[1]->mesh->surfaces[0].c.assign(kids[1]->mesh->surfaces[0].c.size(), glm::vec4(0, 1, 0, 1));
    ++kids[1]->mesh->version;
    zb::render_image(s, cam, 80, 60, 0);
    EXPECT_NE(kids[0]->mesh->gpu, kids[1]->mesh->gpu);
    EXPECT_EQ(r->stats().draw_calls, 3);
}

// Vehicles of different models: a body, its lamps (glow) and its beam on the road (additive
// light), over a fixed ground, with a see-through ring (alpha blended) among the beams.
struct TrafficFixture {
    zb::Scene scene;
    zb::Camera cam;
    std::vector<zb::NodePtr> moving;
    TrafficFixture() {
        scene.env.background = hex("#101018");
        scene.env.ambient_energy = 0.4f;
        scene.sun.energy = 0.7f;
        scene.sun.shadows = true;
        auto city = zb::Node::make("city");
        city->fixed = true;
        zb::Vox g;
        g.flat(-20, -20, 20, 20, 0, hex("#707070"));
        city->mesh = g.commit();
        scene.root->add_child(city);
        for (int i = 0; i < 5; ++i) {
            auto car = zb::Node::make("car");
            zb::Vox body;
            body.box({0, 0.5, 0}, {1.6 + 0.3 * i, 1.0, 0.9}, hex(i % 2 ? "#c04040" : "#3050c0"));
            body.box({0, 1.1, 0}, {0.8, 0.3 + 0.1 * i, 0.8}, hex("#202020"));
            car->mesh = body.commit();
            zb::Vox lamp;
            lamp.box({0.85 + 0.15 * i, 0.5, 0.3}, {0.1, 0.2, 0.2}, hex("#fff4c0"));
            auto lamps = zb::Node::make("lamps");
            lamps->mesh = lamp.commit(zb::Vox::glow_material());
            lamps->cast_shadow = false;
            car->add_child(lamps);
            zb::Vox beam;
            beam.flat(1.0, -0.5, 3.0 + 0.4 * i, 0.5, 0.05, zb::Color(0.5f, 0.45f, 0.3f, 1));
            auto beams = zb::Node::make("beams");
            beams->mesh = beam.commit(zb::Vox::light_material());
            beams->cast_shadow = false;
            car->add_child(beams);
            car->position = {float(i * 3 - 6), 0, float((i % 2) * 3 - 1)};
            car->set_rotation_y(0.4f * float(i));
            scene.root->add_child(car);
            moving.push_back(car);
        }
        auto ring = zb::Node::make("ring");
        auto mat = std::make_shared<zb::Material>(*zb::Vox::glow_material());
        mat->name = "ring";
        mat->transparent = true;
        zb::Vox r;
        r.flat(-4, -1, -1, 2, 0.1, zb::Color(0.2f, 1, 0.4f, 0.5f));
        ring->mesh = r.commit(mat);
        ring->cast_shadow = false;
        scene.root->add_child(ring);
        cam.size = 26;
        cam.look_at({32.5f, 38.57f, 32.5f}, {0, 0, 0});
    }
    zb::Image draw() { return zb::render_image(scene, cam, 200, 150, 0); }
};

// Moving meshes of different models cast their shadows in one draw, and their lamps and their
// beams go out in a draw or two, looking as they do drawn one by one (as fixed meshes are).
TEST(Streams, MovingMeshesOfDifferentModelsShareADrawAndLookTheSame) {
    NEED_GL();
    TrafficFixture f;
    zb::Renderer* r = zb::shared_renderer();
    f.draw();
    const zb::Image streamed = f.draw();  // the cached map of the ground made the frame before
    EXPECT_EQ(r->stats().shadow_draw_calls, 1);
    const auto& by = r->stats().by_material;
    EXPECT_EQ(by.at("glow"), 1);
    // The ring, blended by its alpha, stands among the beams in depth: the beams behind it and
    // those in front go as a draw each, so it still covers the ones behind only.
    EXPECT_EQ(by.at("light"), 2);
    EXPECT_EQ(by.at("ring"), 1);
    for (auto& n : f.moving) n->fixed = true;
    const zb::Image alone = f.draw();
    EXPECT_EQ(r->stats().by_material.at("glow"), 5);
    EXPECT_EQ(r->stats().by_material.at("light"), 5);
    ASSERT_EQ(streamed.rgba.size(), alone.rgba.size());
    int differ = 0;
    for (size_t i = 0; i < streamed.rgba.size(); ++i)
        if (std::abs(int(streamed.rgba[i]) - int(alone.rgba[i])) > 6) ++differ;
    EXPECT_LE(differ, int(streamed.rgba.size() / 500)) << "pixels drawn apart";
}

// A chase at heat 250 for `ticks` ticks, steering right a quarter of every four seconds;
// each(t) after every tick.
template <class Each>
void chase_hard(zb::World& world, int ticks, Each&& each) {
    world.start_chase();
    world.heat = 250;
    for (int t = 0; t < ticks; ++t) {
        world.input_steer = (t % 240 < 60) ? 1 : 0;
        world.tick(1.0 / 60.0);
        world.frame(1.0 / 60.0);
        each(t);
    }
}

// A world of match seeds from 1 on, reset on the first whose run is at night.
void reset_at_night(zb::World& world) {
    zb::World::match_cfg = zb::MatchConfig{};
    zb::World::match_cfg.active = true;
    zb::World::match_cfg.city = "tehran";
    for (int seed = 1; seed < 200; ++seed) {
        zb::World::match_cfg.seed = seed;
        world.reset(0);
        if (world.night) return;
    }
}

// A five-star chase at night, in both orientations, draws within its budget: the moving
// shadows in one or two calls whatever the number of cars, and the whole scene well within
// the hundred calls a phone's frame is given (the display adds a few). Before, every vehicle
// was a call in each pass, and its lamps, beams and light bars a call each.
TEST(DrawBudget, AFiveStarNightChaseInBothOrientations) {
    NEED_GL();
    zb::install_car_models();
    zb::Renderer* r = zb::shared_renderer();
    for (const bool portrait : {true, false}) {
        SCOPED_TRACE(portrait ? "portrait" : "landscape");
        zb::Rng::global().reseed(20260101);  // the same traffic every time
        zb::World world;
        zb::WorldScene scene(world);
        world.set_portrait(portrait);
        reset_at_night(world);
        ASSERT_TRUE(world.night);
        const int w = portrait ? 450 : 800, h = portrait ? 800 : 450;
        world.cam.set_view_size(w, h);
        zb::View view(w, h, 0);
        scene.scene.sun.shadow_map_size = 512;
        int most = 0, most_moving = 0, most_stars = 0;
        size_t most_cars = 0;
        chase_hard(world, 60 * 15, [&](int t) {
            if (world.game_ended) world.revive();
            most_stars = std::max(most_stars, world.stars);
            if (t % 15) return;
            scene.sync();
            const int redraws = r->stats().fixed_shadow_redraws;
            r->render(scene.scene, world.cam, view);
            scene.scene.end_frame();
            // Frames where the blocks' cached shadows stood, as most frames of a chase do (the
            // frame that draws them again draws every block's casters once more).
            if (r->stats().fixed_shadow_redraws != redraws) return;
            most = std::max(most, r->stats().draw_calls);
            most_moving = std::max(most_moving, r->stats().shadow_draw_calls);
            most_cars = std::max(most_cars, world.cars.size());
        });
        zb::World::match_cfg = zb::MatchConfig{};
        EXPECT_GE(most_stars, 5);
        EXPECT_GE(most_cars, 20u);
        EXPECT_LE(most_moving, 2) << "the moving casters' shadows";
        EXPECT_LE(most, 80) << "the scene's calls";
    }
}

// The scene standing under a run's result holds what it has: traffic comes and goes around the
// bust, but the vehicle meshes kept are those still shown and the bytes on the GPU do not grow;
// before, every traffic model and paint that drove by stayed for the rest of the run.
TEST(RunMemory, TheBustSceneHoldsWhatItHas) {
    NEED_GL();
    zb::install_car_models();
    zb::Renderer* r = zb::shared_renderer();
    zb::World world;
    zb::WorldScene scene(world);
    zb::View view(96, 160, 0);
    scene.scene.sun.shadow_map_size = 256;
    zb::World::match_cfg = zb::MatchConfig{};
    zb::Rng::global().reseed(20260101);
    world.reset(0);
    auto draw = [&] {
        scene.sync();
        r->render(scene.scene, world.cam, view);
        scene.scene.end_frame();
    };
    chase_hard(world, 60 * 15, [&](int t) {
        if (t % 30 == 0) draw();
    });
    world._end("busted");
    auto shown = [&] {
        std::set<std::string> keys;
        for (const auto& c : world.cars) keys.insert(zb::CarModels::key(c->model, c->color));
        return keys.size();
    };
    int64_t gpu_start = 0;
    size_t most_unshown = 0;
    for (int t = 0; t < 60 * 90; ++t) {
        world.tick(1.0 / 60.0);
        world.frame(1.0 / 60.0);
        if (t % 30) {
            scene.sync();  // as every frame of the game does: the nodes of the cars that left go
            continue;
        }
        draw();
        if (t == 60 * 5) gpu_start = zb::gpu::held_total();
        const size_t kept = zb::CarModels::cached_meshes(), now = shown();
        most_unshown = std::max(most_unshown, kept > now ? kept - now : 0);
    }
    // Once a second the meshes of what left go: the models of the last second's leavers may wait.
    EXPECT_LE(most_unshown, 4u) << "models kept that no car shows";
    EXPECT_LE(zb::gpu::held_total(), gpu_start + 128 * 1024) << "bytes on the GPU after ninety seconds";
}

// Twenty runs in a row end where the first began. The bytes at a run's start move by what the run
// happens to meet (its chunks, its vehicles: a few percent either way), so the starts of runs 6 to
// 10, once the caches that serve every run are filled, are held against those of runs 16 to 20;
// before, every run kept its vehicle meshes and both figures grew by megabytes a run.
TEST(RunMemory, TwentyRetriesEndWhereTheFirstBegan) {
    NEED_GL();
    zb::install_car_models();
    zb::Renderer* r = zb::shared_renderer();
    zb::World world;
    zb::WorldScene scene(world);
    zb::View view(96, 160, 0);
    scene.scene.sun.shadow_map_size = 256;  // small maps: the test is about bytes, not pictures
    zb::World::match_cfg = zb::MatchConfig{};
    zb::Rng::global().reseed(20260101);  // the same twenty cities every time
    // The glyphs the shell warms at load: signs and the chase's texts.
    world.reset(0);
    zb::City::warm_sign_texts();
    zb::Fx::warm_text(zb::number_specimen());
    for (const std::string& t : zb::chase_floating_texts()) zb::Fx::warm_text(t);
    auto draw = [&] {
        scene.sync();
        r->render(scene.scene, world.cam, view);
        scene.scene.end_frame();
    };
    // Medians of the five starts: a single start caught while the software driver holds extra
    // working memory (tests running beside this one load it) does not move them.
    std::vector<double> gpu_e, heap_e, gpu_l, heap_l;
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    for (int run = 1; run <= 20; ++run) {
        world.reset(0);
        draw();
        if (run >= 6 && run <= 10) {
            gpu_e.push_back(double(zb::gpu::held_total()));
            heap_e.push_back(double(zb::FrameStatsLog::heap_bytes()));
        }
        if (run >= 16) {
            gpu_l.push_back(double(zb::gpu::held_total()));
            heap_l.push_back(double(zb::FrameStatsLog::heap_bytes()));
        }
        chase_hard(world, 60 * 10, [&](int t) {
            if (t % 30 == 0) draw();
        });
    }
    const double gpu_early = median(gpu_e), gpu_late = median(gpu_l);
    const double heap_early = median(heap_e), heap_late = median(heap_l);
    // These small targets hold little, so the vehicles of a run weigh more here than in the game:
    // a megabyte is allowed either way (keeping every run's meshes added more than that a run).
    EXPECT_NEAR(gpu_late, gpu_early, std::max(0.05 * gpu_early, 1048576.0));
    // The heap also holds the software GL driver's working memory, which moves by a few
    // megabytes with its threads; keeping every run's meshes added six megabytes a run.
    EXPECT_NEAR(heap_late, heap_early, 0.10 * heap_early);
}

// A run's start holds what that start needs, whatever the run before met: a 5-star chase builds
// every police model and many traffic paints, and once held them into the next run, so the
// bytes at a run's start followed the last run's length.
TEST(RunMemory, ARunStartsHoldingOnlyWhatItsStartUses) {
    zb::install_car_models();
    zb::World world;
    zb::World::match_cfg = zb::MatchConfig{};
    // The models of the cars standing in the world: what a start needs.
    auto shown = [&] {
        std::set<std::string> keys;
        for (const auto& c : world.cars) keys.insert(zb::CarModels::key(c->model, c->color));
        return keys.size();
    };
    zb::Rng::global().reseed(4242);
    world.reset(0);
    EXPECT_EQ(zb::CarModels::cached_meshes(), shown());
    // Revived at every end: the run goes on for the whole twenty seconds (an ended run keeps only
    // what it shows, TheBustSceneHoldsWhatItHas).
    chase_hard(world, 60 * 20, [&](int) {
        if (world.game_ended) world.revive();
    });
    ASSERT_GT(zb::CarModels::cached_meshes(), shown() + 4) << "the chase met models it no longer shows";
    for (int again = 0; again < 2; ++again) {
        world.reset(0);
        EXPECT_EQ(zb::CarModels::cached_meshes(), shown()) << "start " << again + 2;
    }
}

// The warm-up at load knows the messages of the side goals, the service stops and the ramps: a
// barricade's banner once sent a glyph page upload in the middle of a run.
TEST(WarmTexts, TheMessagesOfGoalsStopsAndRampsAreWarmed) {
    using Lister = void (*)(std::vector<std::string>*, std::vector<std::string>*);
    const std::pair<const char*, Lister> modules[] = {
        {"side goals", &zb::side_goal_texts}, {"service stops", &zb::service_zone_texts}, {"ramps", &zb::ramp_texts}};
    const auto& banners = zb::chase_banner_texts();
    const auto& floats = zb::chase_floating_texts();
    auto has = [](const std::vector<std::string>& list, const std::string& t) {
        return std::find(list.begin(), list.end(), t) != list.end();
    };
    for (const auto& [what, list] : modules) {
        std::vector<std::string> ev, fl;
        list(&ev, &fl);
        EXPECT_FALSE(ev.empty()) << what;
        for (const std::string& t : ev) EXPECT_TRUE(has(banners, t)) << what << ": " << t;
        for (const std::string& t : fl) EXPECT_TRUE(has(floats, t)) << what << ": " << t;
    }
    EXPECT_TRUE(has(banners, "سد وسط خیابانه! با سرعت بکوبش بهش"));
}

}  // namespace
