/*
 * Checks that switching the city theme replaces the class-wide values in zb::Blocks, and that
 * going back to Tehran undoes the switch. Those values are static and shared by the tests, so each
 * test first applies the theme it starts from and ends by applying Tehran. Snapshot copies them at
 * one moment, which lets a test compare two states after later calls have overwritten the first.
 */
#include <gtest/gtest.h>

#include "game/city/blocks.h"

using zb::Blocks;

namespace {
struct Snapshot {
    std::string theme;
    zb::Color sidewalk, grass, grass2, tile, sand;
    std::vector<zb::Color> apart, awnings;
    std::vector<std::string> shops, plazas, metros, factories, boulevards, highways;
    // The values go in by position, so a new field needs the same place here as in the struct.
    // Neighbours share a type, and two swapped ones would still compile.
    static Snapshot take() {
        return {Blocks::theme,       Blocks::SIDEWALK,    Blocks::GRASS,         Blocks::GRASS2,
                Blocks::TILE,        Blocks::SAND,        Blocks::APART_COLS,    Blocks::AWNINGS,
                Blocks::SHOPS,       Blocks::PLAZA_NAMES, Blocks::METRO_NAMES,   Blocks::FACTORY_NAMES,
                Blocks::BOULEVARDS,  Blocks::HIGHWAYS};
    }
    bool operator==(const Snapshot&) const = default;
};
}  // namespace

TEST(Themes, EveryCitySetsItsValuesAndTehranRestoresTheStart) {
    Blocks::apply_theme("tehran");
    const Snapshot start = Snapshot::take();
    struct Row {
        const char* id;
        const char* grass;
        const std::vector<zb::Color>* palette;
        size_t plazas, highways;
    };
    const Row rows[] = {{"tehran", "#5bc24e", &Blocks::TEHRAN_COLS, 8, 6},   {"isfahan", "#86b44f", &Blocks::ISFAHAN_COLS, 7, 5},
                        {"tabriz", "#8fae7a", &Blocks::TABRIZ_COLS, 7, 5},   {"shiraz", "#6fba54", &Blocks::SHIRAZ_COLS, 7, 5},
                        {"mashhad", "#78b24f", &Blocks::MASHHAD_COLS, 7, 5}, {"ahvaz", "#8aaa4a", &Blocks::AHVAZ_COLS, 7, 5},
                        {"shomal", "#3fae45", &Blocks::SHOMAL_COLS, 7, 5},   {"kermanshah", "#86b04e", &Blocks::KERMANSHAH_COLS, 7, 5}};
    for (const Row& r : rows) {
        Blocks::apply_theme(r.id);
        EXPECT_EQ(Blocks::theme, r.id);
        EXPECT_EQ(zb::to_hex(Blocks::GRASS), r.grass);
        EXPECT_EQ(Blocks::APART_COLS, *r.palette);
        EXPECT_EQ(Blocks::APART_COLS.size(), 7u);
        EXPECT_EQ(Blocks::AWNINGS.size(), 5u);
        EXPECT_EQ(Blocks::SHOPS.size(), 16u);
        EXPECT_EQ(Blocks::PLAZA_NAMES.size(), r.plazas);
        EXPECT_EQ(Blocks::METRO_NAMES.size(), 6u);
        EXPECT_EQ(Blocks::FACTORY_NAMES.size(), 6u);
        EXPECT_EQ(Blocks::BOULEVARDS.size(), 7u);
        EXPECT_EQ(Blocks::HIGHWAYS.size(), r.highways);
    }
    Blocks::apply_theme("tehran");
    // The loop went through eight cities in a row, so a value that some city sets and Tehran does
    // not set back would show up here.
    EXPECT_TRUE(Snapshot::take() == start);
}

// The station list depends on the theme applied before: shomal and kermanshah leave it alone.
// Starting from tabriz makes the expected list definite.
TEST(Themes, CitiesWithoutMetroKeepThePreviousStations) {
    Blocks::apply_theme("tabriz");
    const auto tabriz_metro = Blocks::METRO_NAMES;
    Blocks::apply_theme("shomal");
    EXPECT_EQ(Blocks::METRO_NAMES, tabriz_metro);
    EXPECT_EQ(Blocks::SHOPS[0], "باقلا قاتوق");
    EXPECT_EQ(zb::to_hex(Blocks::SIDEWALK), "#d3dccb");
    Blocks::apply_theme("kermanshah");
    EXPECT_EQ(Blocks::METRO_NAMES, tabriz_metro);
    Blocks::apply_theme("tehran");
}

TEST(Themes, UnknownIdKeepsItsNameWithTehranValues) {
    Blocks::apply_theme("tehran");
    const Snapshot tehran = Snapshot::take();
    Blocks::apply_theme("kish");
    Snapshot kish = Snapshot::take();
    EXPECT_EQ(kish.theme, "kish");
    // The name is the one field meant to differ, so it is levelled before the whole snapshots are
    // compared.
    kish.theme = "tehran";
    EXPECT_TRUE(kish == tehran);
    Blocks::apply_theme("tehran");
}

TEST(Themes, PersianNamesKeepTheirZeroWidthNonJoiners) {
    Blocks::apply_theme("tehran");
    EXPECT_EQ(Blocks::SHOPS[5], "کله\u200cپزی");
    EXPECT_EQ(Blocks::PLAZA_NAMES[3], "میدان هفت\u200cتیر");
    Blocks::apply_theme("isfahan");
    EXPECT_EQ(Blocks::METRO_NAMES[3], "ایستگاه سی\u200cوسه\u200cپل");
    EXPECT_EQ(Blocks::FACTORY_NAMES[0], "ذوب\u200cآهن اصفهان");
    Blocks::apply_theme("tehran");
}
