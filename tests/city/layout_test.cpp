// The layout rule: fixed keys, the invariants of every rule over a large grid, negative keys and
// seeds at the 32-bit limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "game/city/blocks.h"
#include "platform/core/hash.h"
#include "platform/core/int_math.h"
#include "city/theme_guard.h"

using zb::Blocks;
using city_test::ThemeGuard;

namespace {
// These tests pin the layout rule by sweeping keys around the origin and asking Blocks what stands
// at each one. The theme is state shared by all of Blocks: apply_theme sets it and kind_at takes
// no theme argument, so a test must apply one before it reads theme-dependent kinds, and the tests
// that do so hold a ThemeGuard. The seed, by contrast, goes into each query. The seeds here sit at
// or near the 32-bit limits, so that adding a salt wraps: INT32_MAX - 50 does so once the salt
// exceeds 50.
const int64_t SEEDS[] = {1, 12345, -987654, INT32_MAX, INT32_MIN, int64_t(INT32_MAX) - 50, int64_t(INT32_MIN) + 3};

// Kinds that must stay out of the 7 x 7 keys around the origin.
const std::set<std::string> SPECIAL = {"plaza", "metro", "industrial", "carwash", "stunt", "school", "funfair"};
// Kinds that may stand only on a key whose whole row carries that same feature.
const std::set<std::string> ROWS = {"river", "boulevard", "highway", "rail"};
}  // namespace

TEST(Layout, FixedKeysHoldUnderEverySeedAndTheme) {
    ThemeGuard g;
    // One theme with the kinds it fixes at (1, -1) and (-1, -1); the other three fixed keys are
    // the same in all themes.
    struct Row {
        const char* theme;
        const char* first;
        const char* second;
    };
    const Row rows[] = {{"tehran", "azadi", "milad"},         {"isfahan", "naqsh", "menar"},
                        {"tabriz", "elgoli", "saat"},         {"shiraz", "hafez", "quran"},
                        {"mashhad", "haram", "koohsangi"},    {"ahvaz", "sefid", "naft"},
                        {"shomal", "shahrdari", "imamzadeh"}, {"kermanshah", "taqbostan", "tekyeh"},
                        {"kish", "azadi", "milad"}};
    // One union for all nine themes, so it bounds what the axis keys may hold without tying a kind
    // to its theme.
    const std::set<std::string> ladder_ok = {"repair", "gas", "azadi", "mosque", "bazaar", "milad", "construction",
                                             "parking", "park", "tower", "city", "naqsh", "menar", "old", "razavi",
                                             "ferdowsi", "oilfield", "sefid", "falafel", "arg", "kabud", "karim",
                                             "persepolis", "pink", "tekyeh", "bisotun", "zagros", "imamzadeh",
                                             "masuleh", "kolah", "borjsaat", "sisangan", "forest", "tea", "paddy"};
    for (const Row& r : rows) {
        Blocks::apply_theme(r.theme);
        for (int64_t s : SEEDS) {
            EXPECT_EQ(Blocks::kind_at(0, 0, s), "bank");
            EXPECT_EQ(Blocks::kind_at(1, 1, s), "gas");
            EXPECT_EQ(Blocks::kind_at(-1, 1, s), "repair");
            EXPECT_EQ(Blocks::kind_at(1, -1, s), r.first);
            EXPECT_EQ(Blocks::kind_at(-1, -1, s), r.second);
            // The four neighbours along the axes come from the ladder alone.
            for (auto [i, j] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                EXPECT_FALSE(Blocks::region_at(i, j, s).level > 0);
                EXPECT_FALSE(Blocks::is_harbor(i, j, s));
                // A feature depends on j alone, so one in rows -1 to 1 would cut through the start
                // area.
                EXPECT_EQ(Blocks::row_feature(j, s), "");
                EXPECT_TRUE(ladder_ok.count(Blocks::kind_at(i, j, s))) << Blocks::kind_at(i, j, s);
            }
        }
    }
}

TEST(Layout, InvariantsOverALargeGrid) {
    ThemeGuard g;
    for (const char* theme : {"tehran", "shomal", "isfahan", "kermanshah"}) {
        Blocks::apply_theme(theme);
        for (int64_t s : {int64_t(4242), int64_t(INT32_MIN)}) {
            // Fresh for each theme and seed, so the presence checks below must hold for each map
            // by itself.
            std::set<std::string> seen;
            for (int32_t j = -60; j <= 60; ++j) {
                const std::string row = Blocks::row_feature(j, s);
                // The range is lopsided: row -8 must be empty, while row 8 is left open.
                if (j >= -8 && j <= 7) { EXPECT_EQ(row, "") << j; }
                for (int32_t i = -60; i <= 60; ++i) {
                    const std::string k = Blocks::kind_at(i, j, s);
                    seen.insert(k);
                    // Distance by the larger coordinate: (3, -3) is covered, (4, 0) is not.
                    if (std::max(std::abs(i), std::abs(j)) <= 3) { EXPECT_FALSE(SPECIAL.count(k)) << i << "," << j; }
                    // Straight-line distance, limit included: (3, 4) gives exactly 5.0 and must
                    // have level 0, while (4, 4) at about 5.66 is free.
                    if (std::sqrt(double(i) * i + double(j) * j) <= 5.0) {
                        EXPECT_EQ(Blocks::region_at(i, j, s).level, 0.0) << i << "," << j;
                    }
                    // Distance along the axes: (1, 1) and (2, 0) are covered, (2, 1) is not.
                    if (std::abs(i) + std::abs(j) <= 2) { EXPECT_FALSE(Blocks::is_harbor(i, j, s)); }
                    // A row feature runs unbroken except where an airport or a harbour comes first.
                    if (!row.empty()) {
                        EXPECT_TRUE(k == row || k == "airport" || k == "harbor");
                    }
                    // The converse of the check above: on a row without a feature, none of these
                    // kinds may appear.
                    if (ROWS.count(k)) { EXPECT_EQ(k, row); }
                    if (k == "nature") { EXPECT_GT(Blocks::region_at(i, j, s).level, 0.0); }
                    // Harbours come as whole 2 x 2 groups.
                    if (k == "harbor") {
                        // Flooring keeps negative keys in the right group: i = -3 gives -2 * 2 =
                        // -4, the group -4 and -3, where truncation would give -2.
                        const int32_t gi = int32_t(zb::floor_div(i, 2)) * 2, gj = int32_t(zb::floor_div(j, 2)) * 2;
                        for (int a = 0; a < 2; ++a)
                            for (int b = 0; b < 2; ++b) EXPECT_TRUE(Blocks::is_harbor(gi + a, gj + b, s));
                    }
                }
            }
            const std::string t = theme;
            if (t == "shomal" || t == "kermanshah") {
                EXPECT_FALSE(seen.count("metro")) << t;
            }
            if (t != "isfahan") { EXPECT_FALSE(seen.count("old")) << t; }
            if (t == "isfahan") { EXPECT_FALSE(seen.count("tower")); }
            if (t == "isfahan" || t == "kermanshah") { EXPECT_FALSE(seen.count("harbor")) << t; }
            // Without these, a layout that never made such kinds would pass the checks on them
            // above unnoticed.
            EXPECT_TRUE(seen.count("city")) << t;
            EXPECT_TRUE(seen.count("nature")) << t;
            EXPECT_TRUE(seen.count("plaza")) << t;
        }
    }
}

TEST(Layout, ClaimedKeysDoNotDependOnTheTheme) {
    ThemeGuard g;
    const int64_t s = 77;
    for (int32_t j = -40; j <= 40; ++j)
        for (int32_t i = -40; i <= 40; ++i) {
            // Each key is read under one theme, then again under another with the same seed; the
            // first results are kept in locals because the switch affects all of Blocks.
            Blocks::apply_theme("tehran");
            const zb::Region a = Blocks::region_at(i, j, s);
            const bool plaza = Blocks::_spaced(i, j, s, 7, 601, 80);
            // Only whether the row has a feature is compared, so its name may differ between
            // themes.
            const bool row = !Blocks::row_feature(j, s).empty();
            Blocks::apply_theme("ahvaz");
            const zb::Region b = Blocks::region_at(i, j, s);
            EXPECT_EQ(a.level, b.level);
            EXPECT_EQ(a.airport, b.airport);
            EXPECT_EQ(plaza, Blocks::_spaced(i, j, s, 7, 601, 80));
            EXPECT_EQ(row, !Blocks::row_feature(j, s).empty());
        }
}

TEST(Layout, AirportsFillTwoByTwoKeysAtFullStrength) {
    int airports = 0;
    for (int32_t j = -80; j <= 80; ++j)
        for (int32_t i = -80; i <= 80; ++i) {
            // No theme is applied here: level and airport must not depend on it, as the test
            // before this one checks.
            const zb::Region r = Blocks::region_at(i, j, 9);
            if (!r.airport) continue;
            ++airports;
            // Exact equality, so an airport key may not lie on a fading edge of its region.
            EXPECT_EQ(r.level, 1.0);
            // Its low corner has even coordinates; the other three keys of the square are airport too.
            const int32_t ci = i - int32_t(zb::pos_mod(i, 2)), cj = j - int32_t(zb::pos_mod(j, 2));
            for (int a = 0; a < 2; ++a)
                for (int b = 0; b < 2; ++b) EXPECT_TRUE(Blocks::region_at(ci + a, cj + b, 9).airport);
        }
    EXPECT_GT(airports, 0);
    // This counts keys, not airports. The sweep ends at 80, so a square with its low corner there
    // would be cut and add only one or two keys; the multiple of four therefore also rests on this
    // seed and these bounds.
    EXPECT_EQ(airports % 4, 0);
}

TEST(Layout, HashIsNeverNegativeAndSaltsWrap) {
    // The most negative hash widens before its sign is dropped.
    EXPECT_EQ(zb::abs_wide(INT32_MIN), 2147483648LL);
    for (int32_t k = -300; k < 300; ++k) {
        EXPECT_GE(Blocks::_h(k, -k, INT32_MAX, 661), 0);
        // seed + salt wraps in 32 bits: INT32_MAX + 1 is INT32_MIN.
        EXPECT_EQ(Blocks::_h(k, 3, INT32_MAX, 1), Blocks::_h(k, 3, INT32_MIN, 0));
    }
}

TEST(Layout, GoldenKindMapIsStable) {
    // Any change to the layout's values changes every city that seeds share between devices.
    ThemeGuard g;
    // Kinds are joined theme by theme, row by row, 3 * 625 entries in all. The semicolon keeps
    // neighbouring names from running together, and both it and the loop order are part of the
    // digest.
    std::string map;
    for (const char* theme : {"tehran", "isfahan", "shomal"}) {
        Blocks::apply_theme(theme);
        for (int32_t j = -12; j <= 12; ++j)
            for (int32_t i = -12; i <= 12; ++i) map += Blocks::kind_at(i, j, 20260101) + ";";
    }
    uint32_t h = zb::murmur3_32(reinterpret_cast<const uint8_t*>(map.data()), uint32_t(map.size()), 0);
    // Pinned once after checking the map against an independent rewrite of the rule.
    EXPECT_EQ(h, 1792662896u) << "golden kind-map digest";
}
