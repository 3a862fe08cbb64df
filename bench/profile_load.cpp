// What reading a profile costs: a player's real profile, and hostile files of many keys that the
// start-up must still read (or refuse) quickly. Arg: number of keys in section p.
#include <benchmark/benchmark.h>

#include <string>

#include "data/save.h"
#include "platform/core/ini.h"

namespace {

// Writes n keys between the two real fields and section s: n = 2 gives k0=0 and k1=1, so a reader
// has to get through the whole bulk before it reaches sound.
std::string many_keys(int n) {
    std::string t = "[p]\n\ncash=5\nplayer_name=\"Ali\"\n";
    for (int i = 0; i < n; ++i) t += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    t += "\n[s]\n\nsound=false\n";
    return t;
}

// The separator goes before each item but the first: n = 2 gives cities=["c0", "c1"], and n = 0 an
// empty list.
std::string many_list_items(int n) {
    std::string t = "[p]\n\ncash=5\ncities=[";
    for (int i = 0; i < n; ++i) t += (i ? ", \"c" : "\"c") + std::to_string(i) + "\"";
    return t + "]\n";
}

void BM_parse_many_keys(benchmark::State& st) {
    const std::string text = many_keys(int(st.range(0)));
    for (auto _ : st) {
        auto res = zb::ini::parse(text);
        benchmark::DoNotOptimize(res.ok);
    }
    // Bytes over all iterations, widened before the product so that it is not limited to int; the
    // text is built before the loop and is not timed.
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_parse_many_keys)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Parse and read into the fields with every migration, as the start-up does.
void BM_profile_read_many_keys(benchmark::State& st) {
    const std::string text = many_keys(int(st.range(0)));
    for (auto _ : st) {
        auto res = zb::ini::parse(text, zb::Save::file_limits());
        // A new Save each time, so that no iteration starts from fields the last one filled. If
        // the parse refuses the text, apply_document is skipped and the iteration times only the
        // parse and a default Save.
        zb::Save s;
        if (res.ok) s.apply_document(res.doc);
        benchmark::DoNotOptimize(s.cash);
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_profile_read_many_keys)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_profile_read_long_list(benchmark::State& st) {
    const std::string text = many_list_items(int(st.range(0)));
    for (auto _ : st) {
        auto res = zb::ini::parse(text, zb::Save::file_limits());
        zb::Save s;
        if (res.ok) s.apply_document(res.doc);
        benchmark::DoNotOptimize(s.cities.size());
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_profile_read_long_list)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_profile_read_typical(benchmark::State& st) {
    zb::Save src;
    src.cash = 12345;
    src.record_run(900, 61.5, 3);
    src.upgrades["pride"]["engine"] = 2;
    src.car_names["taxi"] = "زرد";
    // The text comes from file_text itself, so the loop reads what a save would write; filling src
    // and writing it stay outside the timing.
    const std::string text = src.file_text();
    for (auto _ : st) {
        auto res = zb::ini::parse(text, zb::Save::file_limits());
        zb::Save s;
        if (res.ok) s.apply_document(res.doc);
        benchmark::DoNotOptimize(s.cash);
    }
}
BENCHMARK(BM_profile_read_typical);

}  // namespace

BENCHMARK_MAIN();
