// Every text a block writes on a sign is one the city warms at load (its theme's name lists and
// the words of every city): a sign outside them would rasterise its glyphs, and send them to the
// GPU, in the middle of a chase.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "game/city/blocks.h"
#include "game/city/near_kind.h"
#include "city/theme_guard.h"

using zb::Blocks;
using zb::ChunkKey;
using city_test::ThemeGuard;


TEST(SignWords, EverySignABlockWritesIsWarmed) {
    int signs = 0;
    for (const char* theme : city_test::ALL_THEMES) {
        ThemeGuard g(theme);
        std::set<std::string> warmed(Blocks::sign_words().begin(), Blocks::sign_words().end());
        for (const auto* list : {&Blocks::SHOPS, &Blocks::PLAZA_NAMES, &Blocks::METRO_NAMES, &Blocks::FACTORY_NAMES,
                                 &Blocks::BOULEVARDS, &Blocks::HIGHWAYS})
            warmed.insert(list->begin(), list->end());
        for (const std::string& kind : Blocks::theme_kinds(theme))
            for (int64_t seed : {7, 3}) {
                const std::optional<ChunkKey> k = zb::find_near_kind(kind, seed, theme, 120);
                if (!k) continue;
                Blocks b;
                b.build(*k, seed);
                for (const auto& l : b.labels) {
                    ++signs;
                    EXPECT_TRUE(warmed.count(l.text)) << theme << "/" << kind << " writes \"" << l.text << "\"";
                }
            }
    }
    EXPECT_GT(signs, 100);  // the walk met the cities' signs
}
