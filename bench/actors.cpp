// Per-tick costs of the chase's actors: the runner, five officers against a city's queries, the
// helicopter, and the sound levels and hint search over a full list of cars.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/cast/cop.h"
#include "game/cast/heli.h"
#include "game/cast/officer.h"
#include "game/cast/runner.h"
#include "game/world/chase_city.h"
#include "game/world/on_foot.h"
#include "game/world/vehicle_fx.h"

namespace {

// Builds a fixed street scene once, then times whole ticks of it. Cars owns the vehicles and lends
// them out as plain pointers through the CarWorld interface. In each iteration the runner moves
// first, so officers, helicopter, siren levels, hint search and contact check all work from the
// new position.
struct Cars : zb::CarWorld {
    std::vector<std::unique_ptr<zb::Car>> cars;
    std::size_t car_count() const override { return cars.size(); }
    zb::Car* car_at(std::size_t i) const override { return cars[i].get(); }
};

void BM_OfficersTick(benchmark::State& state) {
    zb::GridCity city;
    city.setup(5);
    zb::CityGround ground(city);
    Cars w;
    w.chasing = true;
    for (int i = 0; i < 30; ++i) {
        auto c = i < 8 ? std::make_unique<zb::Cop>() : std::make_unique<zb::Car>();
        c->role = i < 8 ? zb::Role::COP : zb::Role::TRAFFIC;
        // Six cars to a row, 6 apart in x and 5 in z: car 7, the last cop, stands at (6, 6.5) and
        // car 29 at (30, 21.5).
        c->place({float(i % 6) * 6.0f, float(i / 6) * 5.0f + 1.5f}, 0);
        w.cars.push_back(std::move(c));
    }
    zb::Runner r;
    r.pos = {10, 1.5f};
    std::vector<std::unique_ptr<zb::Officer>> officers;
    zb::foot::Events ev;
    for (int i = 0; i < 5; ++i) zb::foot::dispatch(officers, w, r.pos, 5, &ground, ev);
    zb::Heli h;
    for (auto _ : state) {
        r.steer = 0.3f;
        r.step(1.0f / 60);
        // Keeps the runner near the parked cars however many iterations run; only the position is
        // put back.
        if (glm::length(r.pos) > 60) r.pos = {10, 1.5f};
        for (auto& o : officers) o->step(1.0f / 60, r.pos, false);
        h.step(1.0f / 60, r.pos, r.vel);
        auto lv = zb::vfx::siren_levels(w, true, r.pos);
        benchmark::DoNotOptimize(lv);
        benchmark::DoNotOptimize(zb::vfx::jack_hint_car(w, r.pos));
        zb::foot::ContactRules rules;
        benchmark::DoNotOptimize(zb::foot::runner_contacts(r, w, rules));
    }
}
BENCHMARK(BM_OfficersTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
