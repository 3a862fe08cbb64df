// Costs of the garage: opening it (building the frame and the open tab's widgets, the layout, the
// first frame of its 3D preview and the interface's draw, thumbnails excluded: they come from a
// filled cache, as on every visit after the first), and one car thumbnail (its two frames in the
// offscreen view and the copy of the picture). Needs SDL_VIDEODRIVER=offscreen without a display.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "data/cat.h"
#include "data/save.h"
#include "game/cast/car_models.h"
#include "game/world/car_model_bridge.h"
#include "platform/render/gl.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "platform/ui/gl_backend.h"
#include "platform/ui/host.h"
#include "ui/car_thumbs.h"
#include "ui/screens/host.h"
#include "ui/uik.h"

namespace {

struct Env {
    Env() {
        zb::install_car_models();
        dir = (std::filesystem::temp_directory_path() / ("zb_bench_garage_" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(dir);
        zb::SaveOptions o;
        o.path = dir + "/save.cfg";
        o.legacy_path = dir + "/none/save.cfg";
        save = &zb::Save::create(o, {});
        save->cash = 20000;
        save->owned = {0, 1, 8, 9, 15, 37};
        save->car = 8;
        save->buy_cos(8, "neon", "pink");
        save->buy_cos(8, "stripes", "white");
        if (std::getenv("ZB_NO_MSAA")) save->safe_gfx = true;
        save->save();
        renderer = zb::shared_renderer(&error);
        if (!renderer) return;
        ok = gl.init();
        // Every car's picture in the cache, so opening the garage starts no pass.
        zb::CarThumbs::render_all({}, [](int, const zb::CarThumbs::Picture&) {});
        while (zb::CarThumbs::busy()) zb::OffscreenView::render_live(*renderer);
    }
    ~Env() { std::filesystem::remove_all(dir); }
    std::string dir, error;
    zb::Save* save = nullptr;
    zb::Renderer* renderer = nullptr;
    zb::ui::GlBackend gl;
    bool ok = false;
};

Env& env() {
    static Env e;
    return e;
}

void open_garage(benchmark::State& st, const std::string& id, bool portrait) {
    Env& e = env();
    if (!e.ok) {
        st.SkipWithError(e.error.empty() ? "no interface shader" : e.error.c_str());
        return;
    }
    zb::UIK::set_portrait(portrait);
    const glm::ivec2 px = portrait ? glm::ivec2(450, 800) : glm::ivec2(1280, 720);
    const glm::vec2 view = portrait ? glm::vec2(720, 1280) : glm::vec2(1920, 1080);
    size_t cmds = 0;
    for (auto _ : st) {
        zb::ui::Host host;
        host.set_view_size(view);
        {
            zb::ui::DrawList warm;  // the host of a running game has drawn frames before
            host.draw(warm, px);
        }
        auto* screens = host.root().make<zb::Screens>();
        screens->open(id);
        // The frame as it stands once faded in (it opens transparent and pops in two frames on).
        if (screens->_dlg.panel) screens->_dlg.panel->modulate.a = 1;
        host.layout();
        zb::OffscreenView::render_live(*e.renderer);  // the preview's first frame
        host.layout();
        zb::ui::DrawList dl;
        host.draw(dl, px);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        e.gl.draw(dl, px);
        glFinish();
        cmds = dl.draw_calls();
    }
    st.counters["draw_calls"] = double(cmds);
    zb::UIK::set_portrait(false);
}

void BM_GarageOpenStore(benchmark::State& st) { open_garage(st, "garage", false); }
BENCHMARK(BM_GarageOpenStore)->Unit(benchmark::kMillisecond);
void BM_GarageOpenStorePortrait(benchmark::State& st) { open_garage(st, "garage", true); }
BENCHMARK(BM_GarageOpenStorePortrait)->Unit(benchmark::kMillisecond);
void BM_GarageOpenMine(benchmark::State& st) { open_garage(st, "garage:mine", false); }
BENCHMARK(BM_GarageOpenMine)->Unit(benchmark::kMillisecond);
void BM_GarageOpenUpgrade(benchmark::State& st) { open_garage(st, "garage:cos::neon=pink,smoke=cyan", false); }
BENCHMARK(BM_GarageOpenUpgrade)->Unit(benchmark::kMillisecond);

// One thumbnail as a pass makes it: the car on the view and framed, its frame drawn (the view
// holds that picture through the second frame of the car's two), the picture copied.
void BM_CarThumbnail(benchmark::State& st) {
    Env& e = env();
    if (!e.ok) {
        st.SkipWithError("no GL");
        return;
    }
    auto view = zb::OffscreenView::make(zb::CarThumbs::WIDTH, zb::CarThumbs::HEIGHT, e.save->view_msaa());
    view->active = false;  // drawn here, not by render_live
    view->scene.env.transparent = true;
    view->scene.env.background = glm::vec4(0);
    view->scene.sun.direction = glm::normalize(glm::vec3(-0.6f, -0.8f, -0.3f));
    view->scene.sun.energy = 0.9f;
    view->scene.env.ambient_energy = 0.6f;
    view->camera.look_at({5, 4.2f, 5}, {0, 0.6f, 0});
    auto node = zb::Node::make("car");
    view->scene.root->add_child(node);
    zb::View target(zb::CarThumbs::WIDTH, zb::CarThumbs::HEIGHT, e.save->view_msaa());
    int car = 0;
    for (auto _ : st) {
        const zb::CarDef& d = zb::Cat::car(car);
        node->mesh = zb::CarModels::mesh(d.model, e.save->car_color(car));
        zb::CarThumbs::Box b;
        zb::CarThumbs::bounds(node->mesh, &b);
        zb::CarThumbs::fit(view->camera, b, 1.6f, 1.08f);
        e.renderer->render(view->scene, view->camera, target);
        zb::Image img = target.read_image();
        benchmark::DoNotOptimize(img.rgba.data());
        car = (car + 1) % zb::Cat::CAR_COUNT;
    }
    st.counters["msaa"] = double(e.save->view_msaa());
}
BENCHMARK(BM_CarThumbnail)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// A frame of the open tab's preview once the garage stands (the per-frame cost while it is open).
void preview_frame(benchmark::State& st, const std::string& id) {
    Env& e = env();
    if (!e.ok) {
        st.SkipWithError("no GL");
        return;
    }
    zb::ui::Host host;
    host.set_view_size({1920, 1080});
    zb::ui::DrawList dl;
    host.draw(dl, {1280, 720});
    auto* screens = host.root().make<zb::Screens>();
    screens->open(id);
    for (int i = 0; i < 5; ++i) {
        host.layout();
        zb::OffscreenView::render_live(*e.renderer);
        screens->step(1.f / 60.f);
        host.draw(dl, {1280, 720});
    }
    for (auto _ : st) {
        zb::OffscreenView::render_live(*e.renderer);
        glFinish();
    }
}
void BM_GarageFramePreviewStore(benchmark::State& st) { preview_frame(st, "garage"); }
BENCHMARK(BM_GarageFramePreviewStore)->Unit(benchmark::kMillisecond);
void BM_GarageFrameShowroom(benchmark::State& st) { preview_frame(st, "garage:mine"); }
BENCHMARK(BM_GarageFrameShowroom)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
