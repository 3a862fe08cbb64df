// Costs of the deterministic primitives that city generation calls per block and per voxel.
#include <benchmark/benchmark.h>

#include "platform/core/hash.h"
#include "platform/core/ini.h"
#include "platform/core/rng.h"

// Times a hash, a random draw and the parsing of a 64-key document, each in its own loop that
// hands the result to DoNotOptimize so the call cannot be dropped.
static void BM_hash3(benchmark::State& st) {
    int32_t i = 0;
    for (auto _ : st) {
        benchmark::DoNotOptimize(zb::hash3(i, -i, 12345));
        ++i;
    }
}
BENCHMARK(BM_hash3);

static void BM_rng_randf(benchmark::State& st) {
    zb::Rng rng(42);
    for (auto _ : st) benchmark::DoNotOptimize(rng.randf());
}
BENCHMARK(BM_rng_randf);

static void BM_ini_round_trip(benchmark::State& st) {
    zb::ini::Document doc;
    for (int k = 0; k < 64; ++k) doc.set("player", "key" + std::to_string(k), zb::ini::Value(int64_t(k) * 1000));
    // Written once before the loop, so the measured time is that of parsing alone.
    const std::string text = zb::ini::write(doc);
    for (auto _ : st) {
        auto parsed = zb::ini::parse(text);
        benchmark::DoNotOptimize(parsed.ok);
    }
    // Total bytes parsed, from which the library reports a throughput.
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ini_round_trip);

BENCHMARK_MAIN();
