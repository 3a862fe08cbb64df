// The common lots: the bazaar by theme, the mosque and its gold-domed variant, the building site,
// the car park with its twelve places, and the park in its three planting styles.
#include <gtest/gtest.h>

#include "game/city/city.h"
#include "parcel_support.h"

using namespace parcels;

namespace {
// Colours are stored per vertex and every four vertices in a row make one quad, so only the first
// vertex of each group is compared. An incomplete group at the end is not counted.
int quads_of(const zb::Vox& v, const zb::Color& col) {
    int n = 0;
    for (size_t q = 0; q + 3 < v.v.size(); q += 4) n += v.c[q] == col;
    return n;
}

// Each prop made with DRAWN as its angle is matched by one rf() in the draw expectations below, so
// changing a row's length means changing the count given to n_reals too.
std::vector<LProp> row_x(const char* type, double x0, double step, int n, double z) {
    std::vector<LProp> out;
    for (int k = 0; k < n; ++k) out.push_back({type, x0 + step * k, z, DRAWN});
    return out;
}

// Here the fixed coordinate x comes last: row_z("cypress", 9.6, 4.0, 6, 30.9) runs from z 9.6 to
// 29.6 at x 30.9.
std::vector<LProp> row_z(const char* type, double z0, double step, int n, double x) {
    std::vector<LProp> out;
    for (int k = 0; k < n; ++k) out.push_back({type, x, z0 + step * k, DRAWN});
    return out;
}

std::vector<LProp> join(std::vector<std::vector<LProp>> parts) {
    std::vector<LProp> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Replays n real draws and discards their values, since only the number and order of draws matter
// here.
void n_reals(Blocks& t, int n) {
    for (int k = 0; k < n; ++k) t.rf();
}
}  // namespace

TEST(CommonLots, BazaarAgainstItsTable) {
    struct Case {
        const char* theme;
        const char* label;
    };
    // Five of the themes share one sign text; Mashhad, Ahvaz, Shomal and Kermanshah each have
    // their own.
    for (const Case c : {Case{"tehran", "بازار بزرگ"}, Case{"isfahan", "بازار بزرگ"}, Case{"tabriz", "بازار بزرگ"},
                         Case{"shiraz", "بازار بزرگ"}, Case{"mashhad", "بازار رضا"}, Case{"ahvaz", "بازار کاوه"},
                         Case{"shomal", "بازار رشت"}, Case{"kermanshah", "بازار قدیم"}, Case{"kish", "بازار بزرگ"}}) {
        // The guard has to come before the build, because the expected sign depends on the theme.
        ThemeGuard g(c.theme);
        Built p;
        build_parcel(p, "bazaar", ChunkKey{3, 3});
        // Rectangles are x0, z0, x1, z1. The second starts at z 24 where the first ends, so no gap
        // is left between them.
        expect_solids(p.b, {{8.4, 13, 31.6, 24}, {17.5, 24, 22.5, 24.9}}, c.theme);
        expect_props(p,
                     join({{{"stall", 11.4, 27.5, 0}, {"stall", 28.6, 27.5, 0}, {"stall", 16.4, 29.0, 0}},
                           row_x("chinar", 9.4, 6.0, 4, 9.1)}),
                     c.theme);
        EXPECT_EQ(label_texts(p.b), std::vector<std::string>{c.label});
        // One draw for each of the four chinars; the stalls have a fixed angle and use none.
        expect_draws(p, [](Blocks& t) { n_reals(t, 4); }, c.theme);
        EXPECT_TRUE(p.b.zones.empty() && p.b.waters.empty() && p.b.spots.empty());
    }
}

TEST(CommonLots, MosqueAndTheGoldDomedShrine) {
    for (const char* kind : {"mosque", "razavi"}) {
        Built p;
        build_parcel(p, kind, ChunkKey{3, -4});
        // The layout mirrors about x = 20: 14.7..16.1 on one side answers 23.9..25.3 on the other.
        expect_solids(p.b,
                      {{13, 10.5, 27, 20.5}, {16.5, 20.5, 23.5, 21.9}, {14.7, 20.4, 16.1, 21.8}, {23.9, 20.4, 25.3, 21.8},
                       {17, 26.4, 23, 29.9}},
                      kind);
        expect_props(p, join({row_z("cypress", 9.6, 4.0, 6, 9.1), row_z("cypress", 9.6, 4.0, 6, 30.9)}), kind);
        EXPECT_TRUE(p.b.labels.empty());
        expect_draws(p, [](Blocks& t) { n_reals(t, 12); }, kind);
        EXPECT_TRUE(p.b.waters.empty());  // the pool is a solid, not water
        // Only the accent differs: the portal frame and the pool stay turquoise in both.
        const bool gold = std::string(kind) == "razavi";
        // Comparing the two booleans checks both directions: gold must appear in razavi and must
        // be absent from mosque.
        EXPECT_EQ(quads_of(p.b.m, Blocks::GOLD) > 0, gold) << kind;
        EXPECT_GT(quads_of(p.b.m, Blocks::TURQ), 0) << kind;
    }
    // A razavi block's parcel is tiled; a mosque's is lawn or sand.
    Built r, m;
    build_parcel(r, "razavi", ChunkKey{3, -4});
    build_parcel(m, "mosque", ChunkKey{3, -4});
    EXPECT_EQ(quads_of(r.b.m, Blocks::GRASS2), 0);
    // Since a mosque's ground can also be sand, this check relies on the chosen key giving lawn.
    EXPECT_GT(quads_of(m.b.m, Blocks::GRASS2), 0);
}

TEST(CommonLots, BuildingSiteStopsCarsOnlyAtItsColumns) {
    Built p;
    build_parcel(p, "construction", ChunkKey{-1, 2});
    std::vector<LRect> cols;
    // Each column is a half-unit square inset by 0.05, so the one at 9.6 blocks 9.65 to 10.15.
    for (double z : {9.6, 19.1})
        for (double x : {9.6, 15.4, 21.1}) cols.push_back({x + 0.05, z + 0.05, x + 0.55, z + 0.55});
    cols.push_back({27.9, 10.1, 28.9, 11.1});
    cols.push_back({9.6, 25.4, 14.6, 29.4});
    expect_solids(p.b, cols, "construction");
    std::vector<LProp> cones;
    for (int k = 0; k < 6; ++k) cones.push_back({"cone", 20.4 + 1.6 * k, 29.4, 0});
    expect_props(p, cones, "construction");
    EXPECT_TRUE(p.b.labels.empty());
    // The site takes no random draws beyond those of the base.
    EXPECT_EQ(p.b.draws, p.base_draws);
    // The ground floor under the slabs is open between the columns.
    for (const zb::GroundRect& r : p.b.rects) EXPECT_FALSE(r.contains(p.b.origin + glm::dvec2(13, 14)));
}

TEST(CommonLots, CarParkHasTwelvePlacesInOrder) {
    for (bool night : {false, true}) {
        Built p;
        build_parcel(p, "parking", ChunkKey{3, 1}, 7, night);
        expect_solids(p.b, {{19, 19, 21.5, 21.5}}, "parking");
        expect_props(p, {}, "parking");
        EXPECT_EQ(label_texts(p.b), std::vector<std::string>{"پارکینگ"});
        EXPECT_EQ(p.b.draws, p.base_draws);
        ASSERT_EQ(p.b.spots.size(), 12u);
        // Places are stored in pairs, low-x side first: index 2k is at x 11.6 and 2k + 1 at x
        // 28.4, both at z 10.8 + 3.4k, ending at 27.8. The angles 0 and PI turn the two rows
        // towards each other.
        for (int k = 0; k < 6; ++k) {
            const zb::ParkSpot& w = p.b.spots[size_t(2 * k)];
            const zb::ParkSpot& e = p.b.spots[size_t(2 * k + 1)];
            EXPECT_NEAR(w.pos.x - p.b.origin.x, 11.6, 1e-9);
            EXPECT_NEAR(w.pos.y - p.b.origin.y, 10.8 + 3.4 * k, 1e-9);
            EXPECT_EQ(w.ang, 0.0);
            EXPECT_NEAR(e.pos.x - p.b.origin.x, 28.4, 1e-9);
            EXPECT_NEAR(e.pos.y - p.b.origin.y, 10.8 + 3.4 * k, 1e-9);
            EXPECT_DOUBLE_EQ(e.ang, PI);
        }
        // Seven bay lines a side.
        int lines = 0;
        // Colour alone could also match other faces, so the height of the first vertex is tested
        // as well. Six places need seven lines, hence 14 for both sides.
        for (size_t q = 0; q + 3 < p.b.m.v.size(); q += 4)
            lines += p.b.m.c[q] == Blocks::LINE && std::abs(p.b.m.v[q].y - 0.14f) < 1e-5f;
        EXPECT_EQ(lines, 14);
    }
}

TEST(CommonLots, CarParkPlacesReachTheStreamer) {
    const int64_t seed = 7;
    ChunkKey k{0, 0};
    bool found = false;
    // Both loops stop at the first car park found. The search must use the same seed as make_chunk
    // below, or the chunk built at k might be another kind.
    for (int32_t j = -20; j <= 20 && !found; ++j)
        for (int32_t i = -20; i <= 20 && !found; ++i)
            if (Blocks::kind_at(i, j, seed) == "parking") k = ChunkKey{i, j}, found = true;
    ASSERT_TRUE(found);
    zb::City c;
    c.setup(seed);
    c.chunks[k] = zb::City::make_chunk(k, seed, false, false);
    const glm::dvec2 o(40.0 * k.i, 40.0 * k.j);
    // The place nearest the low-z edge, facing +x.
    const auto near = c.spots_near(o + glm::dvec2(11.6, 10.8), 0.5);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0].ang, 0.0);
    // The farthest place is about 12.5 from the centre, while a car park in the next chunk would
    // start at least 30.8 away, so a radius of 30 takes in exactly this lot.
    EXPECT_EQ(c.spots_near(o + glm::dvec2(20, 20), 30).size(), 12u);
}

TEST(CommonLots, ParkInItsThreeStyles) {
    const std::vector<LProp> benches = {{"bench", 23, 25.5, 0}, {"bench", 17, 25.5, 0}, {"bench", 23, 14.5, PI}};
    const LRect basin{15.5, 16.85, 24.5, 23.15};
    for (uint32_t style = 0; style < 3; ++style) {
        // Searches for a key whose number leaves the wanted remainder by 3, so each pass builds a
        // different style.
        const ChunkKey k = key_where("park", 7, [&](uint32_t n) { return n % 3 == style; });
        Built p;
        build_parcel(p, "park", k);
        const std::string what = "style " + std::to_string(style);
        std::vector<LProp> props;
        std::vector<LRect> solids = {basin};
        int turns = 0;
        if (style == 0) {
            props = join({row_x("cypress", 9.1, 3.0, 8, 9.1), row_x("cypress", 9.1, 3.0, 8, 30.9),
                          {{"pom", 12.6, 13.6, 0}, {"pom", 27.4, 13.6, 0}, {"pom", 12.6, 26.4, 0}, {"pom", 27.4, 26.4, 0}}});
            // One turn for each cypress in the two rows of eight; the four poms have a fixed
            // angle.
            turns = 16;
        } else if (style == 1) {
            // All angles are fixed in this style, so turns stays 0.
            props = {{"chinar", 10.6, 10.6, 0}, {"chinar", 29.4, 10.6, 0}, {"chinar", 10.6, 29.4, 0},
                     {"chinar", 29.4, 29.4, 0}, {"chinar", 15.6, 11.6, 0}, {"chinar", 28.4, 23.4, 0}};
        } else {
            props = join({row_z("pom", 9.6, 4.0, 6, 9.6), row_z("pom", 9.6, 4.0, 6, 30.4)});
            turns = 12;
            // Four posts 0.4 wide around (26.4, 11.6); the first covers x 24.6 to 25.0 and z 9.8
            // to 10.2.
            for (double dz : {-1.6, 1.6})
                for (double dx : {-1.6, 1.6}) solids.push_back({26.4 + dx - 0.2, 11.6 + dz - 0.2, 26.4 + dx + 0.2, 11.6 + dz + 0.2});
        }
        props.insert(props.end(), benches.begin(), benches.end());
        // The style draw, the tree turns of that style, then the kiosk draw.
        double kiosk_roll = 1.0;
        // This call must precede expect_props, because the replay also captures the kiosk roll
        // that decides whether a kiosk is expected. Swapping the draws inside it would read the
        // roll from the wrong place in the sequence.
        expect_draws(p, [&](Blocks& t) {
            t.ru();
            n_reals(t, turns);
            kiosk_roll = t.rf();
        }, what);
        // A roll of 0.59 gives a kiosk and 0.6 does not. The kiosk is only a prop, so the expected
        // solids stay the same either way.
        if (kiosk_roll < 0.6) props.push_back({"kiosk", 30.4, 23, PI / 2});
        expect_props(p, props, what);
        expect_solids(p.b, solids, what);
        EXPECT_TRUE(p.b.labels.empty());
        EXPECT_TRUE(p.b.waters.empty());
    }
}
