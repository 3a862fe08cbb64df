// One fixed tick of the chase world with its displayed frame, at one star and at five stars with the
// full police limit and traffic, and at five stars with sixteen walkers and both side goals out; the
// walkers' own frame step; and the see-through cut's questions of each tick. Compare the time per
// tick with the 16,667 us of one tick.
#include <benchmark/benchmark.h>

#include "game/cast/pedestrians.h"
#include "game/world/car_model_bridge.h"
#include "game/world/world.h"

namespace {

void prepare(zb::World& w, int stars, bool goals = false) {
    zb::install_car_models();
    zb::World::match_cfg = zb::MatchConfig{};
    zb::World::match_cfg.active = true;
    zb::World::match_cfg.seed = 4242;
    zb::World::match_cfg.city = "tehran";
    w.reset(0);
    if (goals) {
        // The seed fixes the city; the run itself is no match, so both side goals run from the start.
        zb::World::match_cfg = zb::MatchConfig{};
        w.forced_goals = {"deliver", "barricade"};
    }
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

void run(benchmark::State& state, int stars, bool goals = false) {
    zb::World w;
    prepare(w, stars, goals);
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
    state.counters["walkers"] = static_cast<double>(w.peds->walkers().size());
    state.counters["goal"] = w.cargo_stage > 0 || w.barricade_active;
    zb::World::match_cfg = zb::MatchConfig{};
}

void BM_WorldTick1Star(benchmark::State& s) { run(s, 1); }
void BM_WorldTick5Stars(benchmark::State& s) { run(s, 5); }
// Five stars with the walkers out and the side goals running (markers, barricade, crate).
void BM_WorldTick5StarsWalkersGoals(benchmark::State& s) { run(s, 5, true); }

// The walkers' own step of one displayed frame, sixteen of them, the world standing still.
void BM_PedestriansFrame(benchmark::State& state) {
    zb::World w;
    prepare(w, 5);
    for (int i = 0; i < 600 && w.peds->walkers().size() < zb::Pedestrians::MAX; ++i) w.peds->update(1.0 / 60.0);
    for (auto _ : state) w.peds->update(1.0 / 60.0);
    state.counters["walkers"] = static_cast<double>(w.peds->walkers().size());
    zb::World::match_cfg = zb::MatchConfig{};
}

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
BENCHMARK(BM_WorldTick5StarsWalkersGoals)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PedestriansFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
