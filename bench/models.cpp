// Cost of building vehicle and figure models. The target: every vehicle model once in its
// factory paint (what the garage thumbnails and a first run ask for) well under 150 ms.
#include <benchmark/benchmark.h>

#include "data/cat.h"
#include "game/cast/car_models.h"

namespace {

using zb::CarModels;

// Times the building of vehicle meshes from several sides: whole sets of models, single cosmetics
// on one car, repeated requests for the same mesh, and figures. The two loops over the full model
// list take their paint from factory_paint, while the single-car cases share one model and colour
// so that their times can be compared. Setup stays ahead of each timed loop where it is not part
// of the cost.
zb::Color factory_paint(const std::string& id) {
    // The catalogue is asked first and its first match wins; the fixed paints below serve only ids
    // that no catalogue car uses.
    for (const auto& c : zb::Cat::CARS)
        if (c.model == id) return zb::hex(c.color);
    if (id == "police_tow") return zb::hex("#ff8a1f");
    if (id == "police_sbike") return zb::hex("#262b33");
    if (id == "police_van") return zb::hex("#46505c");
    if (id == "taxi_green") return zb::hex("#3a9a4a");
    return zb::hex("#f4f4f0");
}

// All 94 models, each built from scratch (no cache).
void BM_EveryModelOnce(benchmark::State& st) {
    // Ids and paints are gathered up front, which keeps the catalogue scan out of the timing.
    std::vector<std::pair<std::string, zb::Color>> jobs;
    for (const auto& id : CarModels::model_ids()) jobs.emplace_back(id, factory_paint(id));
    size_t tris = 0;
    for (auto _ : st) {
        for (const auto& [id, paint] : jobs) {
            auto m = CarModels::build_mesh(id, paint);
            tris += m->surfaces[0].triangle_count();
            benchmark::DoNotOptimize(m);
        }
    }
    st.counters["models"] = double(jobs.size());
    // The sum grows over all iterations, so both divisions are needed: 2 iterations over 10 models
    // of 500 triangles add up to 10000, and 10000 / 2 / 10 gives 500 again.
    st.counters["tris/model"] = double(tris) / double(st.iterations()) / double(jobs.size());
}
BENCHMARK(BM_EveryModelOnce)->Unit(benchmark::kMillisecond);

// Every model once plus its night split and a full cosmetic fitting (first-use costs of a
// night run with the player's car dressed up).
void BM_NightAndCosmetics(benchmark::State& st) {
    const CarModels::CosColors all = {{"neon", zb::hex("#00e5ff")}, {"stripes", zb::hex("#1b1b1b")},
                                      {"spoiler", zb::hex("#c0392b")}};
    for (auto _ : st) {
        for (const auto& id : CarModels::model_ids()) {
            // The split comes first because the cosmetics are fitted to its body mesh; the paint
            // lookup is timed here too.
            auto pair = CarModels::night_meshes(id, factory_paint(id));
            auto o = CarModels::cosmetic_meshes(id, pair.body, all);
            benchmark::DoNotOptimize(o);
        }
    }
}
BENCHMARK(BM_NightAndCosmetics)->Unit(benchmark::kMillisecond);

void BM_TopProfileCached(benchmark::State& st) {
    auto body = CarModels::mesh("p405", zb::hex("#2d4f8c"));
    // Taking the address hands over a pointer, so no copy of the profile enters the time.
    for (auto _ : st) benchmark::DoNotOptimize(&CarModels::_top_profile("p405", body, 0.15));
}
BENCHMARK(BM_TopProfileCached)->Unit(benchmark::kNanosecond);

void BM_Neon(benchmark::State& st) {
    auto body = CarModels::mesh("p405", zb::hex("#2d4f8c"));
    for (auto _ : st) benchmark::DoNotOptimize(CarModels::cosmetic_meshes("p405", body, {{"neon", zb::hex("#00e5ff")}}));
}
BENCHMARK(BM_Neon)->Unit(benchmark::kMicrosecond);

void BM_Stripes(benchmark::State& st) {
    auto body = CarModels::mesh("p405", zb::hex("#2d4f8c"));
    for (auto _ : st) benchmark::DoNotOptimize(CarModels::cosmetic_meshes("p405", body, {{"stripes", zb::hex("#00e5ff")}}));
}
BENCHMARK(BM_Stripes)->Unit(benchmark::kMicrosecond);

void BM_Spoiler(benchmark::State& st) {
    auto body = CarModels::mesh("p405", zb::hex("#2d4f8c"));
    for (auto _ : st) benchmark::DoNotOptimize(CarModels::cosmetic_meshes("p405", body, {{"spoiler", zb::hex("#00e5ff")}}));
}
BENCHMARK(BM_Spoiler)->Unit(benchmark::kMicrosecond);

void BM_OneSedan(benchmark::State& st) {
    // Calls build_mesh rather than mesh, so the sedan is built anew each time.
    for (auto _ : st) benchmark::DoNotOptimize(CarModels::build_mesh("p405", zb::hex("#2d4f8c")));
}
BENCHMARK(BM_OneSedan)->Unit(benchmark::kMicrosecond);

void BM_CachedLookup(benchmark::State& st) {
    const zb::Color p = zb::hex("#2d4f8c");
    // An untimed first request with the same id and paint keeps any first-use work out of the
    // loop.
    CarModels::mesh("p405", p);
    for (auto _ : st) benchmark::DoNotOptimize(CarModels::mesh("p405", p));
}
BENCHMARK(BM_CachedLookup)->Unit(benchmark::kNanosecond);

void BM_Figures(benchmark::State& st) {
    for (auto _ : st) {
        benchmark::DoNotOptimize(CarModels::officer(0));
        benchmark::DoNotOptimize(CarModels::runner());
    }
}
BENCHMARK(BM_Figures)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
