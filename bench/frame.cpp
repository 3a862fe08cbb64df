// The game's own work of one displayed frame at five stars: a fixed tick of the world, its
// per-frame step, the scene brought up to date, the in-run display refreshed, laid out and drawn
// into its list; then the same with the 3D scene submitted to the GL driver (offscreen), the
// reset of a retry in one piece (the whole start neighbourhood streamed at once), and the frames
// a retry takes in the game, each on its own (the old run let go, the new one built, sent to the
// GPU, and its first frame drawn). A phone is several times slower than this machine: the frame
// wants well under a millisecond here. Run with SDL_VIDEODRIVER=offscreen.
#include <benchmark/benchmark.h>

#include "data/cat.h"
#include "platform/core/rng.h"
#include "shell/hud_feed.h"
#include "shell/world_scene.h"
#include "game/world/car_model_bridge.h"
#include "game/world/world.h"
#include "platform/render/gpu_stats.h"
#include "platform/render/renderer.h"
#include "platform/ui/host.h"
#include "ui/hud.h"

namespace {

struct Chase {
    zb::World world;
    zb::WorldScene scene{world};
    zb::ui::Host host;
    zb::HudState hs;
    zb::Hud* hud = nullptr;
    zb::ui::DrawList dl;
    int i = 0;

    // `fixed_city`: every reset gives the same city (as a match does); otherwise the session's
    // seeded source draws each run's, and the next one is built ahead while a result shows.
    explicit Chase(bool fixed_city = true) {
        zb::install_car_models();
        zb::World::match_cfg = zb::MatchConfig{};
        zb::World::match_cfg.active = fixed_city;
        zb::World::match_cfg.seed = 4242;
        zb::World::match_cfg.city = "tehran";
        zb::Rng::global().reseed(4242);
        world.set_portrait(true);
        world.reset(0);
        world.start_chase();
        host.set_view_size({1080, 1920});
        world.cam.set_view_size(450, 800);
        hs.project = [this](glm::vec3 p) { return zb::project_to_view(world.cam, p, host.view_size()); };
        hud = host.root().make<zb::Hud>();
        hud->set_full_rect();
        hud->build(&hs, {}, true);
        hud->reset_view();
        // Twenty seconds at five stars fill the streets with police and traffic.
        for (int k = 0; k < 60 * 20; ++k) step();
    }
    ~Chase() { zb::World::match_cfg = zb::MatchConfig{}; }

    void step() {
        world.input_steer = (i++ % 180 < 40) ? 1 : 0;
        world.heat = zb::chase::STAR_HEAT[4] + 1.0;
        world.tick(1.0 / 60.0);
        if (world.game_ended) world.revive();
        world.frame(1.0 / 60.0);
        scene.sync();
        zb::fill_hud_state(hs, world, 1000);
        hs.process_ms += 16;
        hud->refresh(1.0f / 60.0f);
        host.layout();
        dl.clear();
        host.draw(dl, {450, 800});
        scene.scene.end_frame();
    }
};

void BM_Frame5Stars(benchmark::State& state) {
    Chase c;
    for (auto _ : state) c.step();
    state.counters["cars"] = double(c.world.cars.size());
    state.counters["stars"] = c.world.stars;
}
BENCHMARK(BM_Frame5Stars)->Unit(benchmark::kMicrosecond);

void BM_Frame5StarsDrawn(benchmark::State& state) {
    zb::Renderer* r = zb::shared_renderer();
    if (!r) {
        state.SkipWithError("no GL context (SDL_VIDEODRIVER=offscreen)");
        return;
    }
    Chase c;
    zb::View view(450, 800, 4);
    for (auto _ : state) {
        c.step();
        r->render(c.scene.scene, c.world.cam, view);
    }
    state.counters["draws"] = r->stats().draw_calls;
    state.counters["shadow_draws"] = r->stats().shadow_draw_calls;
}
BENCHMARK(BM_Frame5StarsDrawn)->Unit(benchmark::kMillisecond);

void BM_RetryReset(benchmark::State& state) {
    Chase c;
    for (auto _ : state) {
        c.world.reset(0);
        c.world.start_chase();
        c.step();
    }
}
BENCHMARK(BM_RetryReset)->Unit(benchmark::kMillisecond);

// A retry's frames after a few seconds of five stars, each the game's own thread time (the
// driver's calls left out, as --frame-stats counts them): the iteration's time is their sum, and
// the counters give each frame, the largest of which is what a player could feel.
void BM_RetryFrames(benchmark::State& state) {
    zb::Renderer* r = zb::shared_renderer();
    if (!r) {
        state.SkipWithError("no GL context (SDL_VIDEODRIVER=offscreen)");
        return;
    }
    Chase c(false);
    zb::View view(450, 800, 4);
    zb::gpu::set_timing(true);
    auto game_ms = [](auto&& fn) {
        zb::gpu::begin_frame();
        const int64_t t0 = zb::gpu::thread_cpu_ns();
        fn();
        return double(zb::gpu::thread_cpu_ns() - t0 - zb::gpu::frame().driver_ns) / 1e6;
    };
    double let_go = 0, build = 0, send = 0, first = 0;
    for (auto _ : state) {
        state.PauseTiming();
        c.world.start_chase();
        for (int k = 0; k < 60 * 3; ++k) {
            c.step();
            if (k % 20 == 0) r->render(c.scene.scene, c.world.cam, view);
        }
        c.world._end("busted");
        // Three seconds of the result over the bust scene, as in the game: the next run's blocks
        // are built and sent to the GPU a block a frame.
        for (int k = 0; k < 60 * 3; ++k) {
            c.world.tick(1.0 / 60.0);
            c.world.frame(1.0 / 60.0);
            c.scene.sync();
            for (const zb::MeshPtr& m : c.world.city().take_prepared_meshes(1)) r->upload_ahead(m);
            if (k % 20 == 0) r->render(c.scene.scene, c.world.cam, view);
            c.scene.scene.end_frame();
        }
        state.ResumeTiming();
        const double a = game_ms([&] {
            c.world.let_go();
            c.scene.sync();
            c.scene.scene.end_frame();
            r->release_now();
        });
        const double b = game_ms([&] {
            c.world.reset(0);
            c.scene.scene.end_frame();
            r->release_now();
        });
        const double p = game_ms([&] {
            c.scene.sync();
            r->prepare(c.scene.scene, c.world.cam, 450, 800);
        });
        const double f = game_ms([&] {
            c.world.start_chase();
            c.step();
            r->render(c.scene.scene, c.world.cam, view);
        });
        let_go += a, build += b, send += p, first += f;
    }
    zb::gpu::set_timing(false);
    const double n = double(state.iterations());
    state.counters["let_go_ms"] = let_go / n;
    state.counters["build_ms"] = build / n;
    state.counters["send_ms"] = send / n;
    state.counters["first_frame_ms"] = first / n;
}
BENCHMARK(BM_RetryFrames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
