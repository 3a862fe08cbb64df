// City views: kind maps and per-block digests. The same input gives the same bytes on every build.
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/city/blocks.h"
#include "tool.h"

using namespace zbtool;

namespace {
constexpr long long MAX_KEYS = 1000000;

bool in_i32(long long v) { return v >= INT32_MIN && v <= INT32_MAX; }

size_t vertex_count(const zb::Blocks& b) { return b.m.v.size() + b.glow.v.size() + b.light.v.size() + b.wat.v.size(); }
}  // namespace

static Command citydump_cmd(
    "citydump",
    "citydump --seed S --theme T --rect I0 J0 I1 J1 [--kinds] [--night]\n"
    "                        per key (j outer, i inner): i j kind [solids waters props zones spots labels "
    "vertices draws]",
    [](const Args& a) {
        long long seed = 0, r[4];
        const std::string theme = flag_value(a, "--theme", "");
        const auto rect = flag_values(a, "--rect", 4);
        bool ok = to_int(flag_value(a, "--seed", "x"), &seed) && !theme.empty() && rect.size() == 4;
        for (size_t k = 0; ok && k < 4; ++k) ok = to_int(rect[k], &r[k]) && in_i32(r[k]);
        if (!ok) {
            std::fprintf(stderr, "usage: zarbad-tool citydump --seed S --theme T --rect I0 J0 I1 J1 [--kinds] [--night]\n");
            return 2;
        }
        if (r[0] > r[2] || r[1] > r[3] || (r[2] - r[0] + 1) * (r[3] - r[1] + 1) > MAX_KEYS) {
            std::fprintf(stderr, "zarbad-tool: the rectangle must run low to high and hold at most %lld keys\n", MAX_KEYS);
            return 2;
        }
        const bool kinds = has_flag(a, "--kinds"), night = has_flag(a, "--night");
        zb::Blocks::apply_theme(theme);
        for (long long j = r[1]; j <= r[3]; ++j)
            for (long long i = r[0]; i <= r[2]; ++i) {
                if (kinds) {
                    std::printf("%lld %lld %s\n", i, j, zb::Blocks::kind_at(int32_t(i), int32_t(j), seed).c_str());
                    continue;
                }
                zb::Blocks b;
                b.build(zb::ChunkKey{int32_t(i), int32_t(j)}, seed, night);
                std::printf("%lld %lld %s %zu %zu %zu %zu %zu %zu %zu %lld\n", i, j, b.kind.c_str(), b.rects.size(),
                            b.waters.size(), b.props.size(), b.zones.size(), b.spots.size(), b.labels.size(),
                            vertex_count(b), (long long)b.draws);
            }
        return 0;
    });
