// The game's own work of one displayed frame at five stars: a fixed tick of the world, its
// per-frame step, the scene brought up to date, the in-run display refreshed, laid out and drawn
// into its list; then the same with the 3D scene submitted to the GL driver (offscreen), and the
// reset of a retry (the whole start neighbourhood streamed at once). A phone is several times
// slower than this machine: the frame wants well under a millisecond here.
// Run with SDL_VIDEODRIVER=offscreen.
#include <benchmark/benchmark.h>

#include "data/cat.h"
#include "shell/hud_feed.h"
#include "shell/world_scene.h"
#include "game/world/car_model_bridge.h"
#include "game/world/world.h"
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

    Chase() {
        zb::install_car_models();
        zb::World::match_cfg = zb::MatchConfig{};
        zb::World::match_cfg.active = true;
        zb::World::match_cfg.seed = 4242;
        zb::World::match_cfg.city = "tehran";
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

}  // namespace

BENCHMARK_MAIN();
