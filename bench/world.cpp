// One fixed tick of the chase world, at one star and at five stars with the full police limit and
// traffic, and the see-through cut's questions of each tick. Compare the time per tick with the
// 16,667 us of one tick.
#include <benchmark/benchmark.h>

#include "game/world/car_model_bridge.h"
#include "game/world/world.h"

namespace {

void prepare(zb::World& w, int stars) {
    zb::install_car_models();
    zb::World::match_cfg = zb::MatchConfig{};
    zb::World::match_cfg.active = true;
    zb::World::match_cfg.seed = 4242;
    zb::World::match_cfg.city = "tehran";
    w.reset(0);
    w.start_chase();
    // Warm up: let the spawns fill the streets (police, traffic, parked cars).
    for (int i = 0; i < 60 * 20; ++i) {
        w.input_steer = (i % 180 < 40) ? 1 : 0;
        w.tick(1.0 / 60.0);
        w.frame(1.0 / 60.0);
        if (w.game_ended) w.revive();
        w.heat = zb::chase::STAR_HEAT[static_cast<size_t>(stars - 1)] + 1.0;
    }
    // Top the police up to the level's limit.
    const int want = zb::chase::COPS_PER_STAR[static_cast<size_t>(stars - 1)];
    int cops = 0;
    for (const auto& c : w.cars) cops += c->role == zb::Role::COP && c->alive;
    for (int k = 0; cops < want && k < 40; ++k)
        if (w._spawn_cop()) ++cops;
}

void run(benchmark::State& state, int stars) {
    zb::World w;
    prepare(w, stars);
    int i = 0;
    const double heat = zb::chase::STAR_HEAT[static_cast<size_t>(stars - 1)] + 1.0;
    for (auto _ : state) {
        w.input_steer = (i++ % 180 < 40) ? 1 : 0;
        w.heat = heat;  // hold the star level
        w.tick(1.0 / 60.0);
        w.frame(1.0 / 60.0);
        if (w.game_ended) {
            state.PauseTiming();
            w.revive();
            state.ResumeTiming();
        }
    }
    int cops = 0, traffic = 0;
    for (const auto& c : w.cars) {
        cops += c->role == zb::Role::COP && c->alive;
        traffic += c->role == zb::Role::TRAFFIC;
    }
    state.counters["cars"] = static_cast<double>(w.cars.size());
    state.counters["cops"] = cops;
    state.counters["traffic"] = traffic;
    state.counters["stars"] = w.stars;
    zb::World::match_cfg = zb::MatchConfig{};
}

void BM_WorldTick1Star(benchmark::State& s) { run(s, 1); }
void BM_WorldTick5Stars(benchmark::State& s) { run(s, 5); }

// The camera's two questions of every tick: is the target hidden, how much open ground around it.
void BM_CutQuestions(benchmark::State& state) {
    zb::World w;
    prepare(w, 1);
    int hidden = 0;
    for (auto _ : state) {
        hidden += w.target_hidden();
        benchmark::DoNotOptimize(w.target_room());
    }
    state.counters["hidden"] = hidden > 0;
    zb::World::match_cfg = zb::MatchConfig{};
}

}  // namespace

BENCHMARK(BM_WorldTick1Star)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldTick5Stars)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CutQuestions)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
