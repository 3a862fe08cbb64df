// The row corridors: what each piece records (solids, water, props, signs, always-lit parts and
// draws), the river's name per city, that pieces span the whole chunk so neighbours join, and what
// stops a car (the highway barrier's gap, the bridge over the river).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "game/city/blocks.h"
#include "game/city/city.h"
#include "city/theme_guard.h"

using zb::Blocks;
using zb::ChunkKey;
using zb::GroundRect;
using city_test::ThemeGuard;

namespace {
// A corridor piece built as the build frame builds it: roads, the base only for "rail", then
// the builder. `after_base` is the number of draws the builder made.
struct Piece {
    Blocks b;
    int64_t after_base = 0;
    size_t base_props = 0;
};
Piece corridor(const std::string& kind, ChunkKey k = ChunkKey{37, -21}, bool night = false, int64_t seed = 77) {
    Piece p;
    p.b._begin(k, seed, night);
    p.b.kind = kind;
    p.b._roads();
    if (kind == "rail") p.b._block_base(false);
    p.base_props = p.b.props.size();
    const int64_t d0 = p.b.draws;
    if (kind == "rail") p.b._rail();
    if (kind == "boulevard") p.b._boulevard();
    if (kind == "river") p.b._river();
    if (kind == "highway") p.b._highway();
    p.after_base = p.b.draws - d0;
    return p;
}

GroundRect local_rect(const Blocks& b, double x0, double z0, double x1, double z1) {
    return GroundRect{b.origin + glm::dvec2(x0, z0), glm::dvec2(x1 - x0, z1 - z0)};
}

std::map<std::string, int> prop_types(const Blocks& b, size_t from = 0) {
    std::map<std::string, int> n;
    for (size_t i = from; i < b.props.size(); ++i) ++n[b.props[i].type];
    return n;
}

// Extent along x of every vertex of one colour, block-local.
std::pair<float, float> x_span(const zb::Vox& v, const zb::Color& col) {
    float lo = 1e9f, hi = -1e9f;
    for (size_t q = 0; q < v.v.size(); ++q)
        if (v.c[q] == col) lo = std::min(lo, v.v[q].x), hi = std::max(hi, v.v[q].x);
    return {lo, hi};
}
}  // namespace

TEST(Corridors, EachPieceRecordsWhatItsKindHolds) {
    struct Case {
        const char* kind;
        const char* theme;
        size_t solids, waters, props, labels;
        size_t glow_boxes;
        int64_t draws;
    };
    const Case cases[] = {
        {"rail", "tehran", 1, 0, 5, 1, 6, 5},
        {"boulevard", "tehran", 0, 0, 20, 1, 0, 16},
        {"river", "isfahan", 2, 1, 32, 1, 0, 12},
        {"highway", "tabriz", 2, 0, 2, 1, 0, 1},
    };
    for (const Case& c : cases) {
        ThemeGuard g(c.theme);
        for (bool night : {false, true}) {
            Piece p = corridor(c.kind, ChunkKey{-9, 13}, night);
            const Blocks& b = p.b;
            SCOPED_TRACE(std::string(c.kind) + (night ? " night" : " day"));
            EXPECT_EQ(b.rects.size(), c.solids);
            EXPECT_EQ(b.waters.size(), c.waters);
            EXPECT_EQ(b.props.size() - p.base_props, c.props);
            EXPECT_EQ(b.labels.size(), c.labels);
            EXPECT_EQ(b.glow.v.size(), c.glow_boxes * 5 * 4);  // five faces a box
            EXPECT_EQ(p.after_base, c.draws);
            EXPECT_TRUE(b.zones.empty());
            EXPECT_TRUE(b.spots.empty());
            EXPECT_EQ(b.wat.is_empty(), c.waters == 0);
        }
    }
}

TEST(Corridors, SolidAndWaterRectanglesAreExactlyTheListedOnes) {
    {
        Piece p = corridor("rail");
        ASSERT_EQ(p.b.rects.size(), 1u);
        EXPECT_EQ(p.b.rects[0], local_rect(p.b, 26, 25.5, 29.5, 28.5));
    }
    {
        Piece p = corridor("river");
        ASSERT_EQ(p.b.rects.size(), 2u);
        EXPECT_EQ(p.b.rects[0], local_rect(p.b, -6.07, 9, -5.43, 31));
        EXPECT_EQ(p.b.rects[1], local_rect(p.b, 5.43, 9, 6.07, 31));
        ASSERT_EQ(p.b.waters.size(), 1u);
        EXPECT_EQ(p.b.waters[0], local_rect(p.b, 6, 9, 34, 31));
    }
    {
        Piece p = corridor("highway");
        ASSERT_EQ(p.b.rects.size(), 2u);
        EXPECT_EQ(p.b.rects[0], local_rect(p.b, 6.6, 19.2, 17.5, 20.8));
        EXPECT_EQ(p.b.rects[1], local_rect(p.b, 22.5, 19.2, 33.4, 20.8));
    }
}

TEST(Corridors, WhatStopsACar) {
    auto blocked = [](const Blocks& b, glm::dvec2 a, glm::dvec2 c) {
        const glm::dvec2 wa = b.origin + a, wc = b.origin + c;
        for (const GroundRect& r : b.rects)
            if (zb::City::segment_meets(wa, wc, r.pos.x, r.pos.y, r.pos.x + r.size.x, r.pos.y + r.size.y))
                return true;
        for (const GroundRect& r : b.waters)
            if (zb::City::segment_meets(wa, wc, r.pos.x, r.pos.y, r.pos.x + r.size.x, r.pos.y + r.size.y))
                return true;
        return false;
    };
    // The highway median lets a car across only through its middle gap and at the crossing road.
    Piece hw = corridor("highway");
    EXPECT_TRUE(blocked(hw.b, {10, 10}, {10, 30}));
    EXPECT_TRUE(blocked(hw.b, {30, 10}, {30, 30}));
    EXPECT_FALSE(blocked(hw.b, {20, 10}, {20, 30}));
    EXPECT_FALSE(blocked(hw.b, {0, 10}, {0, 30}));
    // The boulevard's median and the guard rails are open ground.
    Piece bv = corridor("boulevard");
    EXPECT_FALSE(blocked(bv.b, {12, 6}, {12, 34}));
    // The river: the crossing road is the bridge, dry between its parapets; the river is water.
    Piece rv = corridor("river");
    EXPECT_FALSE(blocked(rv.b, {0, 7}, {0, 33}));
    EXPECT_TRUE(blocked(rv.b, {20, 7}, {20, 33}));
    for (const GroundRect& w : rv.b.waters) {
        EXPECT_TRUE(w.contains(rv.b.origin + glm::dvec2(20, 20)));
        EXPECT_FALSE(w.contains(rv.b.origin + glm::dvec2(0, 20)));
        EXPECT_FALSE(w.contains(rv.b.origin + glm::dvec2(20, 8)));
    }
}

TEST(Corridors, PiecesSpanTheWholeChunkSoNeighboursJoin) {
    // Along x a chunk covers -6..34; the next one starts at its own -6, this one's 34. Rails run
    // through the crossing road; kerbs, banks, lines and rails of the fence reach both ends of
    // the block.
    const zb::Color STEEL = zb::hex("#8a8f98");
    Piece rail = corridor("rail");
    auto s = x_span(rail.b.m, STEEL);
    EXPECT_FLOAT_EQ(s.first, -6.0f);
    EXPECT_FLOAT_EQ(s.second, 34.0f);

    Piece bv = corridor("boulevard");
    s = x_span(bv.b.m, Blocks::SIDEWALK);
    EXPECT_FLOAT_EQ(s.first, 6.0f);
    EXPECT_FLOAT_EQ(s.second, 34.0f);
    s = x_span(bv.b.m, zb::hex("#ffd23f"));
    EXPECT_FLOAT_EQ(s.first, 6.0f);
    EXPECT_FLOAT_EQ(s.second, 34.0f);

    Piece rv = corridor("river");
    s = x_span(rv.b.m, zb::hex("#b89a6a"));
    EXPECT_FLOAT_EQ(s.first, 6.0f);
    EXPECT_FLOAT_EQ(s.second, 34.0f);
    s = x_span(rv.b.wat, zb::Color(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(s.first, 6.0f);
    EXPECT_FLOAT_EQ(s.second, 34.0f);

    Piece hw = corridor("highway");
    s = x_span(hw.b.m, zb::hex("#aeb4ba"));
    EXPECT_FLOAT_EQ(s.first, 6.0f);
    EXPECT_FLOAT_EQ(s.second, 34.0f);
    s = x_span(hw.b.m, Blocks::ROAD);
    EXPECT_FLOAT_EQ(s.first, -6.0f);  // the crossing road (from the frame's roads) ...
    EXPECT_FLOAT_EQ(s.second, 34.0f);  // ... and the carriageway to the block's end
}

TEST(Corridors, RiverNamesAndTheAhvazRiver) {
    const std::pair<const char*, const char*> names[] = {
        {"ahvaz", "رود کارون"},
        {"shomal", "سفیدرود"},
        {"kermanshah", "قره\u200cسو"},
        {"isfahan", "زاینده\u200cرود"},
        {"tehran", "زاینده\u200cرود"},
        {"somewhere", "زاینده\u200cرود"},
    };
    for (const auto& [theme, name] : names) {
        EXPECT_EQ(Blocks::river_name(theme), name);
        ThemeGuard g(theme);
        Piece p = corridor("river");
        ASSERT_EQ(p.b.labels.size(), 1u);
        EXPECT_EQ(p.b.labels[0].text, name) << theme;
        const auto types = prop_types(p.b, p.base_props);
        const bool ahvaz = std::string(theme) == "ahvaz";
        EXPECT_EQ(types.count(ahvaz ? "palm" : "chinar") ? types.at(ahvaz ? "palm" : "chinar") : 0, 8) << theme;
        EXPECT_EQ(types.at("bollard"), 18);
        EXPECT_EQ(types.at("lamp"), 4);
        EXPECT_EQ(types.at("bench"), 2);
        // Pale stone and brown boats in Ahvaz; sandstone and white boats elsewhere.
        auto has = [&](const char* c) { return x_span(p.b.m, zb::hex(c)).second > -1e8f; };
        EXPECT_EQ(has("#e8ecef"), ahvaz) << theme;
        EXPECT_EQ(has("#c9a874"), !ahvaz) << theme;
        EXPECT_EQ(has("#9b6a3a"), ahvaz) << theme;
    }
}

TEST(Corridors, SignsComeFromTheCityListsAndTheStationKeepsItsJoiner) {
    ThemeGuard g("tehran");
    Piece rail = corridor("rail");
    EXPECT_EQ(rail.b.labels[0].text, "ایستگاه راه\u200cآهن");
    EXPECT_EQ(rail.b.labels[0].color, zb::hex("#1d2a44"));
    // Across many keys the boulevard and highway names come only from their lists.
    for (int i = 0; i < 40; ++i) {
        Piece bv = corridor("boulevard", ChunkKey{i, 9});
        EXPECT_NE(std::find(Blocks::BOULEVARDS.begin(), Blocks::BOULEVARDS.end(), bv.b.labels[0].text),
                  Blocks::BOULEVARDS.end());
        Piece hw = corridor("highway", ChunkKey{i, 9});
        EXPECT_NE(std::find(Blocks::HIGHWAYS.begin(), Blocks::HIGHWAYS.end(), hw.b.labels[0].text),
                  Blocks::HIGHWAYS.end());
    }
    // The boulevard's own props: seven median cypresses, eight plane trees, four lamps, a bench.
    Piece bv = corridor("boulevard");
    const auto t = prop_types(bv.b);
    EXPECT_EQ(t.at("cypress"), 7);
    EXPECT_EQ(t.at("chinar"), 8);
    EXPECT_EQ(t.at("lamp"), 4);
    EXPECT_EQ(t.at("bench"), 1);
}

TEST(Corridors, TheBuildFrameLaysNoBaseUnderTheOpenCorridors) {
    // Found in a real city: the frame gives boulevard, highway and river no base (so no base lamps,
    // hydrant or bin), and the railway its ordinary grass base.
    const std::pair<const char*, const char*> kinds[] = {
        {"boulevard", "tehran"}, {"highway", "tehran"}, {"rail", "tehran"}, {"river", "isfahan"}};
    for (const auto& [kind, theme] : kinds) {
        ThemeGuard g(theme);
        bool found = false;
        for (int32_t j = -200; j <= 200 && !found; ++j) {
            if (Blocks::row_feature(j, 3) != kind) continue;
            for (int32_t i = -5; i <= 5 && !found; ++i) {
                if (Blocks::kind_at(i, j, 3) != kind) continue;
                found = true;
                Blocks b;
                b.build(ChunkKey{i, j}, 3);
                Piece p = corridor(kind, ChunkKey{i, j}, false, 3);
                // The same piece as built step by step, with or without the base.
                EXPECT_EQ(b.props.size(), p.b.props.size()) << kind;
                EXPECT_EQ(b.rects, p.b.rects) << kind;
                int lamps_on_sidewalk = 0;
                for (const zb::PropInst& pr : b.props)
                    lamps_on_sidewalk += pr.type == "lamp" && std::abs(pr.pos.x - b.origin.x - 6.5) < 1e-9;
                EXPECT_EQ(lamps_on_sidewalk, std::string(kind) == "rail" ? 2 : 0) << kind;
            }
        }
        EXPECT_TRUE(found) << kind;
    }
}
