// Per-frame costs of the in-run display: one refresh with eight police cars, a repair zone and a
// delivery, with and without the layout pass and the draw list that follow it every frame.
#include <benchmark/benchmark.h>

#include "platform/ui/host.h"
#include "ui/hud.h"
#include "ui/uik.h"

namespace {

struct Scene {
    Scene() {
        host.set_view_size({1920, 1080});
        w.has_player = true;
        w.player.car_name = "پژو ۴۰۵";
        w.chasing = true;
        w.stars = 4;
        w.heat = 118;
        w.profile_cash = 12000;
        w.combo = 3;
        w.bust = 0.3;
        w.cargo_stage = 1;
        w.cargo_pos = {0, -300};
        for (int i = 0; i < 8; ++i) {
            zb::HudCar c;
            c.cop = true;
            c.pos = {150.f + 10.f * float(i), float(i * 7)};
            w.cars.push_back(c);
        }
        w.repair_zones = {{300, 0}, {-200, 40}, {0, 250}};
        const glm::vec2 mid = host.view_size() * 0.5f;
        w.project = [mid](glm::vec3 p) { return mid + glm::vec2(p.x, p.z) * 10.f; };
        hud = host.root().make<zb::Hud>();
        hud->build(&w, {}, false);
        hud->reset_view();
        host.layout();
    }
    zb::ui::Host host;
    zb::HudState w;
    zb::Hud* hud = nullptr;
};

void BM_hud_refresh(benchmark::State& st) {
    Scene s;
    for (auto _ : st) {
        s.w.time += 1.0 / 60.0;
        s.w.run_cash += 1;
        s.w.process_ms += 16;
        s.hud->refresh(1.f / 60.f);
    }
}
BENCHMARK(BM_hud_refresh);

void BM_hud_frame(benchmark::State& st) {
    Scene s;
    zb::ui::DrawList dl;
    for (auto _ : st) {
        s.w.time += 1.0 / 60.0;
        s.w.run_cash += 1;
        s.w.process_ms += 16;
        s.hud->refresh(1.f / 60.f);
        s.host.layout();
        s.host.draw(dl, {1280, 720});
        benchmark::DoNotOptimize(dl.vertices().size());
    }
}
BENCHMARK(BM_hud_frame);

}  // namespace

BENCHMARK_MAIN();
