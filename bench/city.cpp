// Chunk build cost per block kind: the block's generation and meshes plus the chunk record with its
// instanced props and sign texts (no GPU upload). The streamer builds at most one a tick.
#include <benchmark/benchmark.h>

#include <string>

#include "game/city/blocks.h"
#include "game/city/city.h"

namespace {
constexpr int64_t SEED = 20261231;

// The first key of a kind, spiralling out from the origin; parity -1 takes any key, otherwise
// the key's (i mod 2, j mod 2) as 2 i + j (the four blocks of a harbour group).
bool key_for(const std::string& kind, zb::ChunkKey* out, int32_t reach = 120, int parity = -1) {
    for (int32_t r = 0; r < reach; ++r)
        for (int32_t j = -r; j <= r; ++j)
            for (int32_t i = -r; i <= r; ++i) {
                if (std::max(std::abs(i), std::abs(j)) != r) continue;
                if (parity >= 0 && 2 * (i & 1) + (j & 1) != parity) continue;
                if (zb::Blocks::kind_at(i, j, SEED) == kind) {
                    *out = zb::ChunkKey{i, j};
                    return true;
                }
            }
    return false;
}

// The first key of a kind whose (i mod 2, j mod 2) is (qx, qz): the four quarters of an airport.
bool quarter_key(int qx, int qz, zb::ChunkKey* out) {
    for (int32_t r = 0; r < 120; ++r)
        for (int32_t j = -r; j <= r; ++j)
            for (int32_t i = -r; i <= r; ++i) {
                if (std::max(std::abs(i), std::abs(j)) != r) continue;
                if (((i % 2) + 2) % 2 != qx || ((j % 2) + 2) % 2 != qz) continue;
                if (zb::Blocks::kind_at(i, j, SEED) == "airport") {
                    *out = zb::ChunkKey{i, j};
                    return true;
                }
            }
    return false;
}

void BM_KeyBuild(benchmark::State& st, zb::ChunkKey k, bool night) {
    zb::Blocks::apply_theme("tehran");
    for (auto _ : st) {
        auto c = zb::City::make_chunk(k, SEED, night, true);
        benchmark::DoNotOptimize(c.get());
    }
}

void BM_ChunkBuild(benchmark::State& st, std::string theme, std::string kind, bool night, int parity) {
    zb::Blocks::apply_theme(theme);
    zb::ChunkKey k;
    if (!key_for(kind, &k, 120, parity)) {
        st.SkipWithError("no such kind near the origin");
        return;
    }
    for (auto _ : st) {
        auto c = zb::City::make_chunk(k, SEED, night, true);
        benchmark::DoNotOptimize(c.get());
    }
    zb::Blocks b;
    b.build(k, SEED, night);
    st.counters["verts"] = double(b.m.v.size() + b.glow.v.size() + b.light.v.size());
    zb::Blocks::apply_theme("tehran");
}

// The heights of a tower block's mesh, made with every chunk (part of the chunk builds above).
void BM_SkylineBuild(benchmark::State& st) {
    zb::ChunkKey k;
    if (!key_for("tower", &k)) {
        st.SkipWithError("no tower near the origin");
        return;
    }
    zb::Blocks b;
    b.build(k, SEED, false);
    for (auto _ : st) {
        zb::Skyline sky;
        sky.build(b.m, b.origin);
        benchmark::DoNotOptimize(sky.top.data());
    }
}
BENCHMARK(BM_SkylineBuild)->Unit(benchmark::kMicrosecond);

// The whole reset: every chunk within reach of the start point at once.
void BM_ResetStream(benchmark::State& st) {
    for (auto _ : st) {
        zb::City c;
        c.setup(SEED);
        c.update_stream({28, 20}, 999);
        benchmark::DoNotOptimize(c.chunks.size());
    }
}

int reg = [] {
    const std::pair<const char*, const char*> kinds[] = {
        {"tehran", "bank"}, {"tehran", "city"},  {"tehran", "tower"}, {"tehran", "park"}, {"tehran", "nature"},
        {"tehran", "gas"},  {"isfahan", "old"},  {"isfahan", "city"}, {"shomal", "city"}, {"tabriz", "tower"},
        {"shiraz", "city"}, {"shiraz", "park"},  {"shomal", "forest"}, {"ahvaz", "naft"}, {"mashhad", "haram"},
        {"tabriz", "city"}, {"tabriz", "park"}, {"tehran", "rail"}, {"isfahan", "river"}, {"tehran", "milad"},
    };
    for (const auto& [theme, kind] : kinds)
        for (bool night : {false, true}) {
            const std::string name = std::string("ChunkBuild/") + theme + "/" + kind + (night ? "/night" : "/day");
            benchmark::RegisterBenchmark(name.c_str(), BM_ChunkBuild, std::string(theme), std::string(kind), night, -1)
                ->Unit(benchmark::kMicrosecond);
        }
    // The airport's four quarters (the apron with its two airliners is the largest).
    for (int q = 0; q < 4; ++q) {
        zb::ChunkKey k;
        if (!quarter_key(q % 2, q / 2, &k)) continue;
        for (bool night : {false, true}) {
            const std::string name = "Airport/q" + std::to_string(q % 2) + std::to_string(q / 2) + (night ? "/night" : "/day");
            benchmark::RegisterBenchmark(name.c_str(), BM_KeyBuild, k, night)->Unit(benchmark::kMicrosecond);
        }
    }
    // Every kind of the layout, in the first theme that places it near the origin.
    const char* themes[] = {"tehran", "isfahan", "tabriz", "shiraz", "mashhad", "ahvaz", "shomal", "kermanshah"};
    for (const std::string& kind : zb::Blocks::all_kinds()) {
        for (const char* theme : themes) {
            zb::Blocks::apply_theme(theme);
            zb::ChunkKey k;
            if (!key_for(kind, &k, 60)) continue;
            const std::string name = "Kind/" + kind + "/" + theme;
            benchmark::RegisterBenchmark(name.c_str(), BM_ChunkBuild, std::string(theme), kind, false, -1)
                ->Unit(benchmark::kMicrosecond);
            break;
        }
    }
    zb::Blocks::apply_theme("tehran");
    // The service, special and common lots by night too (their buildings' panes draw), and the
    // harbour's four blocks.
    for (const char* kind : {"gas", "repair", "plaza", "metro", "industrial", "carwash", "stunt", "school", "funfair",
                             "mosque", "bazaar", "construction", "parking", "park"}) {
        const std::string name = std::string("Kind/") + kind + "/tehran/night";
        benchmark::RegisterBenchmark(name.c_str(), BM_ChunkBuild, std::string("tehran"), std::string(kind), true, -1)
            ->Unit(benchmark::kMicrosecond);
    }
    for (int parity = 0; parity < 4; ++parity)
        for (bool night : {false, true}) {
            const std::string name = "Harbour/" + std::string(parity & 2 ? "odd-i" : "even-i") +
                                     (parity & 1 ? "/odd-j" : "/even-j") + (night ? "/night" : "/day");
            benchmark::RegisterBenchmark(name.c_str(), BM_ChunkBuild, std::string("tehran"), std::string("harbor"),
                                         night, parity)
                ->Unit(benchmark::kMicrosecond);
        }
    benchmark::RegisterBenchmark("ResetStream", BM_ResetStream)->Unit(benchmark::kMillisecond);
    return 0;
}();
}  // namespace

BENCHMARK_MAIN();
