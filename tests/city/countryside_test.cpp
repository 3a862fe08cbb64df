// The countryside and the airport: the levels a region gives its chunks, what thins out toward
// the rim (ponds, hills, tracks), the pond as a solid, the farm house by city, and the airport's
// quarters by key parity (negative keys too), its zero solids, draws and parked planes.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "game/cast/aircraft.h"
#include "game/city/blocks.h"
#include "city/theme_guard.h"

using zb::Blocks;
using zb::ChunkKey;
using city_test::ThemeGuard;

namespace {
int quads_of(const zb::Vox& v, const zb::Color& col) {
    int n = 0;
    for (size_t q = 0; q < v.v.size(); q += 4) n += v.c[q] == col;
    return n;
}

bool has_label(const Blocks& b, const std::string& text) {
    for (const zb::SignLabel& l : b.labels)
        if (l.text == text) return true;
    return false;
}

const zb::Color POND = zb::hex("#4fb3e8");
const zb::Color HILL = zb::hex("#6fbe55");

// Every nature chunk of a seed's regions within reach of the origin.
std::vector<ChunkKey> nature_keys(int64_t seed, int reach) {
    std::vector<ChunkKey> out;
    for (int32_t j = -reach; j <= reach; ++j)
        for (int32_t i = -reach; i <= reach; ++i)
            if (Blocks::kind_at(i, j, seed) == "nature") out.push_back(ChunkKey{i, j});
    return out;
}
}  // namespace

TEST(Countryside, LevelsFollowTheDistanceTable) {
    // The only levels a chunk can have: the plain region's ring and the ring around an airport.
    const double table[] = {1.0, 0.833, 0.637, 0.143, 0.732, 0.375, 0.070};
    std::set<int> seen;
    for (int64_t seed : {int64_t(1), int64_t(5), int64_t(12)})
        for (const ChunkKey& k : nature_keys(seed, 45)) {
            Blocks b;
            b.build(k, seed);
            ASSERT_GT(b.nature_level, 0.0);
            EXPECT_EQ(b.nature_level, Blocks::region_at(k.i, k.j, seed).level);
            int hit = -1;
            for (int t = 0; t < 7; ++t)
                if (std::abs(b.nature_level - table[t]) < 0.0015) hit = t;
            EXPECT_GE(hit, 0) << "level " << b.nature_level << " at " << k.i << "," << k.j;
            seen.insert(hit);
        }
    // Every row of the table turns up.
    EXPECT_EQ(seen.size(), 7u);
}

TEST(Countryside, PondsHillsAndTracksThinOutTowardTheRim) {
    int strong_ponds_hills = 0, strong_tracks = 0, strong = 0;
    for (int64_t seed : {int64_t(1), int64_t(5)})
        for (const ChunkKey& k : nature_keys(seed, 45)) {
            Blocks b;
            b.build(k, seed);
            const int ponds = quads_of(b.m, POND), hills = quads_of(b.m, HILL);
            const int tracks = quads_of(b.m, Blocks::DIRT);
            if (b.nature_level < 0.6) {
                EXPECT_EQ(ponds + hills, 0) << "level " << b.nature_level;
            } else {
                strong_ponds_hills += ponds + hills > 0;
                ++strong;
            }
            if (b.nature_level < 0.5)
                EXPECT_EQ(tracks, 0);
            else {
                EXPECT_EQ(tracks, 2);
                strong_tracks += 1;
            }
            // Nothing of the city block: no sidewalk ring, no lamps, no water.
            EXPECT_TRUE(b.waters.empty());
            EXPECT_TRUE(b.zones.empty());
            for (const zb::PropInst& p : b.props) EXPECT_NE(p.type, "lamp");
        }
    EXPECT_GT(strong, 20);
    EXPECT_GT(strong_ponds_hills, strong / 4);
    EXPECT_GT(strong_tracks, 0);
}

TEST(Countryside, PlotsOneByOne) {
    auto plot = [](const std::string& kind, const std::string& theme) {
        ThemeGuard g(theme);
        Blocks b;
        b._begin(ChunkKey{-31, 17}, 4, false);
        b.kind = "nature";
        b.nature_level = 1.0;
        b._nature_plot(kind, 7.6, 7.6);
        return b;
    };
    // The pond is a solid (its crossed footprint and its rock), never water; seven reeds drawn.
    Blocks pond = plot("pond", "tehran");
    EXPECT_EQ(pond.rects.size(), 3u);
    EXPECT_TRUE(pond.waters.empty());
    EXPECT_EQ(pond.draws, 7 + 1);
    const glm::dvec2 c = pond.origin + glm::dvec2(13.8, 13.8);
    EXPECT_TRUE(pond.rects[0].contains(c));
    EXPECT_NEAR(pond.rects[0].size.x, 9.4, 1e-9);
    // The hill: only its rock stops a car.
    Blocks hill = plot("hill", "tehran");
    ASSERT_EQ(hill.rects.size(), 1u);
    EXPECT_NEAR(hill.rects[0].size.x, 1.6, 1e-9);
    ASSERT_EQ(hill.props.size(), 1u);
    EXPECT_EQ(hill.props[0].type, "pom");
    // A field: its crop and eight furrows; no solid, no prop.
    Blocks field = plot("field", "tehran");
    EXPECT_TRUE(field.rects.empty());
    EXPECT_TRUE(field.props.empty());
    EXPECT_EQ(field.m.v.size(), (1u + 8u) * 4u);
    EXPECT_EQ(field.draws, 1);
    // A wood: four to six trees, each drawn as type, x, z, rotation.
    Blocks wood = plot("wood", "tehran");
    EXPECT_GE(wood.props.size(), 4u);
    EXPECT_LE(wood.props.size(), 6u);
    EXPECT_EQ(wood.draws, 1 + 4 * int64_t(wood.props.size()));
    // A farm: an adobe in Isfahan (its wooden door), a one-floor apartment elsewhere; the house
    // and the haystack are solid, the fence is not.
    Blocks isf = plot("farm", "isfahan"), teh = plot("farm", "tehran");
    const zb::Color ADOBE_DOOR = zb::hex("#6e4424");
    EXPECT_GT(quads_of(isf.m, ADOBE_DOOR), 0);
    EXPECT_EQ(quads_of(teh.m, ADOBE_DOOR), 0);
    EXPECT_EQ(isf.rects.size(), 2u);
    EXPECT_EQ(teh.rects.size(), 2u);
    EXPECT_EQ(teh.rects[0].size, glm::dvec2(6.0, 5.4));
}

TEST(Countryside, TheBaseDrawsNothingAndTheFirstDrawIsTheFirstPlot) {
    static const char* PLOTS[] = {"field", "field", "wood", "hill", "pond", "farm"};
    std::set<std::string> kinds_seen;
    for (int32_t n = 0; n < 60; ++n) {
        const ChunkKey k{12 + n, 40 - 3 * n};
        Blocks b;
        b._begin(k, 8, false);
        b.kind = "nature";
        b.nature_level = 1.0;
        b._nature_base();
        EXPECT_EQ(b.draws, 0);
        EXPECT_EQ(b.m.v.size(), 5u * 4u);  // one slab over the whole block square, no bottom
        b._nature();
        // The first plot's kind is the generator's very first value.
        Blocks twin;
        twin._begin(k, 8, false);
        const std::string kind = PLOTS[twin.ru() % 6];
        kinds_seen.insert(kind);
        auto in_plot1 = [&](double x, double z) { return x >= 7.6 && x < 20 && z >= 7.6 && z < 20; };
        int pond = 0, hill = 0, field = 0, trees = 0, house = 0;
        for (size_t v = 0; v < b.m.v.size(); v += 4) {
            const glm::vec3 p = b.m.v[v];
            if (!in_plot1(p.x, p.z)) continue;
            pond += b.m.c[v] == POND;
            hill += b.m.c[v] == HILL;
            field += std::abs(p.y - Blocks::GY) < 1e-5f && std::abs(p.x - 8.2f) < 1e-4f;
        }
        for (const zb::PropInst& p : b.props) {
            const glm::dvec2 l = p.pos - b.origin;
            trees += l.x >= 9.1 && l.x <= 18.5 && l.y >= 9.1 && l.y <= 18.5;
        }
        for (const zb::GroundRect& r : b.rects)
            house += std::abs(r.pos.x - b.origin.x - 8.6) < 1e-9 && std::abs(r.pos.y - b.origin.y - 8.6) < 1e-9;
        SCOPED_TRACE(kind);
        EXPECT_EQ(pond > 0, kind == "pond");
        EXPECT_EQ(hill > 0, kind == "hill");
        EXPECT_EQ(house > 0, kind == "farm");
        if (kind == "field") {
            EXPECT_GT(field, 0);
        }
        if (kind == "wood") {
            EXPECT_GE(trees, 4);
        }
    }
    EXPECT_EQ(kinds_seen.size(), 5u);
}

TEST(Airport, QuartersByKeyParityAndNoSolids) {
    struct Case {
        ChunkKey key;
        const char* quarter;
        int64_t draws;
    };
    // qx = i mod 2 and qz = j mod 2, taken non-negative: negative keys give the same quarters.
    const Case cases[] = {
        {{14, 16}, "runway-west", 3}, {{15, 16}, "runway-east", 3}, {{14, 17}, "terminal", 6},
        {{15, 17}, "tower", 0},       {{-4, -6}, "runway-west", 3}, {{-3, -6}, "runway-east", 3},
        {{-4, -5}, "terminal", 6},    {{-3, -5}, "tower", 0},       {{-1, -1}, "tower", 0},
    };
    const zb::Color THRESHOLD = zb::hex("#f4f1ea");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.quarter) + " " + std::to_string(c.key.i) + "," + std::to_string(c.key.j));
        Blocks b;
        b._begin(c.key, 21, false);
        b.kind = "airport";
        b._roads();
        b._block_base(false);
        const int64_t d0 = b.draws;
        b._airport();
        EXPECT_EQ(b.draws - d0, c.draws);
        EXPECT_TRUE(b.rects.empty());
        EXPECT_TRUE(b.waters.empty());
        const std::string q = c.quarter;
        EXPECT_EQ(has_label(b, "فرودگاه بین\u200cالمللی"), q == "terminal");
        EXPECT_EQ(has_label(b, "پرواز"), q == "terminal");
        EXPECT_EQ(has_label(b, "آشیانه"), q == "tower");
        // Thresholds at the outer end of each half; edge lights in the glow mesh of the runway
        // rows, the beacon in the tower's.
        bool west = false, east = false;
        for (size_t v = 0; v < b.m.v.size(); v += 4)
            if (b.m.c[v] == THRESHOLD && std::abs(b.m.v[v].y - Blocks::GY2) < 1e-5f) {
                west |= std::abs(b.m.v[v].x - 8.6f) < 1e-4f;
                east |= std::abs(b.m.v[v].x - 26.4f) < 1e-4f;  // a quad's first corner is its low x
            }
        EXPECT_EQ(west, q == "runway-west");
        EXPECT_EQ(east, q == "runway-east");
        size_t glow_boxes = 0;  // the terminal's is empty
        if (q == "runway-west" || q == "runway-east") glow_boxes = 8;
        if (q == "tower") glow_boxes = 1;
        EXPECT_EQ(b.glow.v.size(), glow_boxes * 5u * 4u);
    }
}

TEST(Airport, RealAirportsStandWholeWithoutSolidsAndPlanesOnTheApron) {
    int airports = 0;
    for (int64_t seed : {int64_t(1), int64_t(2), int64_t(3)})
        for (int32_t j = -60; j <= 60; ++j)
            for (int32_t i = -60; i <= 60; ++i) {
                if (Blocks::kind_at(i, j, seed) != "airport") continue;
                Blocks b;
                b.build(ChunkKey{i, j}, seed);
                EXPECT_TRUE(b.rects.empty()) << i << "," << j;
                if (((i % 2) + 2) % 2 != 0 || ((j % 2) + 2) % 2 != 0) continue;
                ++airports;
                // The even corner's three partners are airport chunks too.
                EXPECT_EQ(Blocks::kind_at(i + 1, j, seed), "airport");
                EXPECT_EQ(Blocks::kind_at(i, j + 1, seed), "airport");
                EXPECT_EQ(Blocks::kind_at(i + 1, j + 1, seed), "airport");
                // Two airliners parked on the apron quarter: their dark parts (cockpit, windows,
                // intakes, gears: 32 boxes of five faces each) with the wheels on the paint.
                Blocks apron;
                apron.build(ChunkKey{i + 1, j + 1}, seed);
                const zb::Color DARK = zb::hex("#2e3f55");
                EXPECT_EQ(quads_of(apron.m, DARK), 2 * 32 * 5);
                float lo = 1e9f;
                for (size_t v = 0; v < apron.m.v.size(); ++v)
                    if (apron.m.c[v] == DARK) lo = std::min(lo, apron.m.v[v].y);
                EXPECT_NEAR(lo, Blocks::GY, 1e-5);
            }
    EXPECT_GT(airports, 2);
}
