// Every kind a theme's layout can give has a builder of its own: none of them quietly stands as
// the generic city block, and the list of a theme's kinds is the layout's whole list.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/city/blocks.h"
#include "game/city/near_kind.h"
#include "city/theme_guard.h"

using zb::Blocks;
using zb::ChunkKey;
using city_test::ThemeGuard;


TEST(KindCoverage, ThemeKindListHoldsEveryKindTheLayoutGives) {
    for (const char* theme : city_test::ALL_THEMES) {
        ThemeGuard g(theme);
        const std::vector<std::string> listed = Blocks::theme_kinds(theme);
        const std::set<std::string> listed_set(listed.begin(), listed.end());
        EXPECT_EQ(listed_set.size(), listed.size()) << theme << ": a kind listed twice";
        std::set<std::string> seen;
        for (int64_t seed : {3, 7, 2147483640})
            for (int32_t j = -70; j <= 70; ++j)
                for (int32_t i = -70; i <= 70; ++i) seen.insert(Blocks::kind_at(i, j, seed));
        for (const std::string& k : seen) EXPECT_TRUE(listed_set.count(k)) << theme << " gives " << k << " unlisted";
        const auto& all = Blocks::all_kinds();
        for (const std::string& k : listed)
            EXPECT_NE(std::find(all.begin(), all.end(), k), all.end()) << theme << ": " << k << " is no kind";
    }
}

TEST(KindCoverage, NoKindOfAnyThemeFallsBackToTheGenericBlock) {
    for (const char* theme : city_test::ALL_THEMES) {
        ThemeGuard g(theme);
        for (const std::string& kind : Blocks::theme_kinds(theme)) {
            SCOPED_TRACE(std::string(theme) + "/" + kind);
            EXPECT_TRUE(Blocks::has_builder(kind));
            if (kind == "city") continue;  // the generic block is the city kind's own builder
            const int64_t seed = 7;
            const std::optional<ChunkKey> found = zb::find_near_kind(kind, seed, theme);
            if (!found) continue;  // rare kinds (a railway row) need not be near
            const ChunkKey k = *found;
            Blocks real;
            real.build(k, seed);
            // The same key built as the generic block: roads, the ordinary base, the city parcel.
            Blocks generic;
            generic._begin(k, seed, false);
            generic.kind = "city";
            generic._roads();
            generic._block_base(false);
            generic._city();
            const bool same = real.m.v.size() == generic.m.v.size() && real.rects == generic.rects &&
                              real.draws == generic.draws && real.props.size() == generic.props.size();
            EXPECT_FALSE(same) << "builds as the generic block";
        }
    }
}
