// Cost of the name check (the settings screen runs it on every edit) and of a profile save's text.
#include <benchmark/benchmark.h>

#include "data/name_rules.h"
#include "data/save.h"

static void BM_NameCheck(benchmark::State& state) {
    const char* names[] = {"راننده‌ی ۱۲۳", "Ali Reza", "سارا خانم", "k0sk3sh", "Mississippi Queen", "گوهر تاج"};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zb::NameRules::check(names[i % 6]));
        ++i;
    }
}
BENCHMARK(BM_NameCheck);

static void BM_ProfileText(benchmark::State& state) {
    zb::Save s;
    for (int i = 0; i < 20; ++i) s.owned.push_back(i + 1);
    for (int i = 0; i < 5; ++i) s.top_runs.push_back({1000 - i, 60.5, 3, "2024-03-10"});
    s.missions = {{0, 0, false}, {5, 10, false}, {33, 0, false}};
    for (auto _ : state) benchmark::DoNotOptimize(s.file_text());
}
BENCHMARK(BM_ProfileText);

BENCHMARK_MAIN();
