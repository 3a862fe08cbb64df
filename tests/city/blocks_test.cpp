// The block frame and the building pieces: road markings, lamp pools, solids, the Ahvaz palms,
// window counts, the order of draws, and the common parcels.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <set>

#include "game/city/blocks.h"
#include "platform/core/hash.h"
#include "city/theme_guard.h"

using zb::Blocks;
using zb::ChunkKey;
using city_test::ThemeGuard;

namespace {
// Quads of one colour (four vertices each) whose first vertex satisfies pred(x, y, z).
int count_quads(const zb::Vox& v, const zb::Color& col, std::function<bool(const glm::vec3&)> pred = nullptr) {
    int n = 0;
    for (size_t q = 0; q + 3 < v.v.size(); q += 4) {
        if (v.c[q] != col) continue;
        if (pred && !pred(v.v[q])) continue;
        ++n;
    }
    return n;
}

// The first key, scanning outward, whose kind passes pred.
bool find_key(int64_t seed, std::function<bool(const std::string&, ChunkKey)> pred, ChunkKey* out, int reach = 60) {
    for (int32_t j = -reach; j <= reach; ++j)
        for (int32_t i = -reach; i <= reach; ++i)
            if (pred(Blocks::kind_at(i, j, seed), ChunkKey{i, j})) {
                *out = ChunkKey{i, j};
                return true;
            }
    return false;
}

bool same_meshes(const Blocks& a, const Blocks& b) {
    return a.m.v == b.m.v && a.m.c == b.m.c && a.m.idx == b.m.idx && a.glow.v == b.glow.v && a.light.v == b.light.v;
}
}  // namespace

TEST(BlockFrame, RoadMarkingsLeaveTheJunctionClear) {
    Blocks b;
    b.build(ChunkKey{0, 1}, 5);
    ASSERT_NE(b.kind, "nature");
    auto at_marking = [](const glm::vec3& p) { return std::abs(p.y - 0.015f) < 1e-5f; };
    // 4 centre stripes, 24 lane dashes, 32 zebra stripes.
    EXPECT_EQ(count_quads(b.m, Blocks::LINE, at_marking), 60);
    // No marking vertex inside the junction square, and nothing marked beyond the block.
    for (size_t q = 0; q < b.m.v.size(); ++q) {
        if (b.m.c[q] != Blocks::LINE || !at_marking(b.m.v[q])) continue;
        const glm::vec3 p = b.m.v[q];
        EXPECT_FALSE(p.x > -6 + 1e-4 && p.x < 6 - 1e-4 && p.z > -6 + 1e-4 && p.z < 6 - 1e-4) << p.x << "," << p.z;
        EXPECT_LE(p.x, 34.0001f);
        EXPECT_LE(p.z, 34.0001f);
    }
    // Centre stripes run from 6 to 34 along their road.
    int long_stripes = 0;
    for (size_t q = 0; q + 3 < b.m.v.size(); q += 4) {
        if (b.m.c[q] != Blocks::LINE || !at_marking(b.m.v[q])) continue;
        float lo_x = 1e9f, hi_x = -1e9f, lo_z = 1e9f, hi_z = -1e9f;
        for (int k = 0; k < 4; ++k) {
            lo_x = std::min(lo_x, b.m.v[q + k].x), hi_x = std::max(hi_x, b.m.v[q + k].x);
            lo_z = std::min(lo_z, b.m.v[q + k].z), hi_z = std::max(hi_z, b.m.v[q + k].z);
        }
        if ((hi_z - lo_z > 27.9f && std::abs(lo_z - 6) < 1e-4f) || (hi_x - lo_x > 27.9f && std::abs(lo_x - 6) < 1e-4f))
            ++long_stripes;
    }
    EXPECT_EQ(long_stripes, 4);
}

TEST(BlockFrame, NatureRoadsAreDirtAtFullStrengthOnly) {
    ChunkKey full, partial;
    auto level = [](ChunkKey k) { return Blocks::region_at(k.i, k.j, 3).level; };
    ASSERT_TRUE(find_key(3, [&](const std::string& kd, ChunkKey k) { return kd == "nature" && level(k) >= 0.99; }, &full));
    ASSERT_TRUE(find_key(3, [&](const std::string& kd, ChunkKey k) { return kd == "nature" && level(k) < 0.99; }, &partial));
    Blocks a, b;
    a.build(full, 3);
    b.build(partial, 3);
    EXPECT_GE(a.nature_level, 0.99);
    EXPECT_EQ(count_quads(a.m, Blocks::DIRT_ROAD), 2);
    EXPECT_EQ(count_quads(a.m, Blocks::LINE), 0);
    EXPECT_EQ(count_quads(b.m, Blocks::DIRT_ROAD), 0);
    EXPECT_EQ(count_quads(b.m, Blocks::ROAD), 2);
    EXPECT_EQ(count_quads(b.m, Blocks::LINE, [](const glm::vec3& p) { return std::abs(p.y - 0.015f) < 1e-5f; }), 60);
}

TEST(BlockFrame, LampPoolsOnlyAtNightAndAtTheRightHeight) {
    // An apartment block: its lamps are the base's four, and it has window panes.
    ChunkKey k;
    ASSERT_TRUE(find_key(11, [](const std::string& kd, ChunkKey) { return kd == "city"; }, &k));
    Blocks day, night;
    day.build(k, 11, false);
    night.build(k, 11, true);
    EXPECT_TRUE(day.light.is_empty());
    EXPECT_TRUE(day.glow.is_empty());
    // The four base lamps hang over the road: three quads each, at 0.02 and just above.
    int lamps = 0;
    for (const zb::PropInst& p : night.props) lamps += p.type == "lamp";
    ASSERT_EQ(lamps, 4);
    ASSERT_EQ(night.light.v.size(), 4u * 3u * 4u);
    for (const glm::vec3& p : night.light.v) EXPECT_LT(p.y, 0.03f);
    // A night build draws more (each pane draws whether it is lit).
    EXPECT_GT(night.draws, day.draws);
    EXPECT_FALSE(night.glow.is_empty());

    // A lamp standing in the parcel lays its pool at the lamp-light height.
    Blocks b;
    b._begin(ChunkKey{3, 3}, 1, true);
    b.prop("lamp", 20.0, 20.0, 0.0);
    ASSERT_EQ(b.light.v.size(), 12u);
    EXPECT_NEAR(b.light.v[0].y, 0.2f, 1e-6f);
    // Centred on the head, 0.7 along the arm.
    float cx = 0;
    for (int k = 0; k < 4; ++k) cx += b.light.v[size_t(k)].x / 4;
    EXPECT_NEAR(cx, 20.7f, 1e-4f);
}

TEST(BlockFrame, SameInputsGiveTheSameBlock) {
    for (bool night : {false, true})
        for (ChunkKey k : {ChunkKey{0, 0}, ChunkKey{2, -3}, ChunkKey{-7, 5}, ChunkKey{123456, -654321}}) {
            Blocks a, b;
            a.build(k, 99, night);
            b.build(k, 99, night);
            EXPECT_TRUE(same_meshes(a, b));
            EXPECT_EQ(a.rects, b.rects);
            EXPECT_EQ(a.draws, b.draws);
            ASSERT_EQ(a.props.size(), b.props.size());
            for (size_t p = 0; p < a.props.size(); ++p) EXPECT_EQ(a.props[p].pos, b.props[p].pos);
        }
}

TEST(BlockFrame, SolidCornersInAnyOrderAndWaterIsWorldPlaced) {
    Blocks b;
    b._begin(ChunkKey{-2, 3}, 1, false);
    b.solid(20, 30, 10, 12);
    b.solid(10, 12, 20, 30);
    ASSERT_EQ(b.rects.size(), 2u);
    EXPECT_EQ(b.rects[0], b.rects[1]);
    EXPECT_EQ(b.rects[0].pos, glm::dvec2(-80 + 10, 120 + 12));
    EXPECT_EQ(b.rects[0].size, glm::dvec2(10, 18));
    b.sign_z("a", 1, 2, 3);
    b.sign_x("b", 1, 2, 3, 2.0);
    EXPECT_EQ(b.labels[0].pos, glm::dvec3(1, 2, 3.08));
    EXPECT_EQ(b.labels[0].rot, 0.0);
    EXPECT_EQ(b.labels[1].pos, glm::dvec3(1.08, 2, 3));
    EXPECT_EQ(b.labels[1].rot, std::numbers::pi / 2);
}

TEST(BlockFrame, AhvazPalmsDependOnPlaceAndKeyOnly) {
    int palms = 0, total = 0;
    for (int n = 0; n < 200; ++n) {
        const double x = 8.0 + 0.37 * n, z = 9.0 + 0.21 * n;
        std::string first;
        for (int64_t seed : {int64_t(1), int64_t(-5), int64_t(INT32_MAX)}) {
            ThemeGuard g("ahvaz");
            Blocks b;
            b._begin(ChunkKey{4, -2}, seed, false);
            b.prop(n % 2 ? "pom" : "chinar", x, z);
            if (first.empty()) first = b.props[0].type;
            EXPECT_EQ(b.props[0].type, first);
            EXPECT_EQ(b.props[0].r, first == "palm" ? 0.4 : (n % 2 ? 0.45 : 0.55));
            EXPECT_EQ(b.draws, 0);
        }
        palms += first == "palm";
        ++total;
        Blocks t;  // other themes keep the type
        t._begin(ChunkKey{4, -2}, 1, false);
        t.prop("chinar", x, z);
        EXPECT_EQ(t.props[0].type, "chinar");
    }
    EXPECT_GT(palms, total * 55 / 100);
    EXPECT_LT(palms, total * 85 / 100);
}

TEST(Primitives, WindowCountsFollowTheFacadeWidth) {
    struct Case {
        double w;
        int windows;
    };
    const zb::Color frame = zb::hex("#f3f1ea");
    for (Case c : {Case{3.0, 1}, Case{2.0, 1}, Case{5.2, 2}, Case{9.8, 4}}) {
        Blocks b;
        b._begin(ChunkKey{5, 5}, 1, false);
        // The width as given (x1 - x0 exact): 5.2 makes exactly two.
        b._window_row_z(0.0, c.w, 20.0, 3.0, false);
        // Five faces per frame box.
        EXPECT_EQ(count_quads(b.m, frame), c.windows * 5) << c.w;
        if (c.windows == 1) {
            float cx = 0;
            for (int k = 0; k < 20; ++k) cx += b.m.v[size_t(k)].x / 20;
            EXPECT_NEAR(cx, c.w / 2, 1e-4);
        }
    }
}

TEST(Primitives, ApartmentFloorsShopsAndDraws) {
    const zb::Color frame = zb::hex("#f3f1ea");
    const zb::Color col = zb::hex("#ecdcc0");
    {
        // One floor with a shop: no windows, only the shop front.
        Blocks b;
        b._begin(ChunkKey{5, 5}, 1, false);
        b.apartment(10, 10, 20, 18, 1, col, true);
        EXPECT_EQ(count_quads(b.m, frame), 0);
        EXPECT_EQ(b.labels.size(), 1u);
    }
    {
        // One floor without a shop: one row on each visible face and no floor band.
        Blocks b;
        b._begin(ChunkKey{5, 5}, 1, false);
        b.apartment(10, 10, 20, 18, 1, col, false);
        const int across = std::max(1, int((10 - 0.8) / 2.2)), deep = std::max(1, int((8 - 0.8) / 2.2));
        EXPECT_EQ(count_quads(b.m, frame), (across + deep) * 5);
        EXPECT_EQ(count_quads(b.m, zb::darken(col, 0.12f)), 0);
        EXPECT_EQ(b.rects.size(), 1u);
    }
    // Draw counts: the Isfahan dome draw needs two floors; Shomal draws only the balcony.
    auto draws_for = [&](const char* theme, int floors) {
        ThemeGuard g(theme);
        Blocks b;
        b._begin(ChunkKey{8, 1}, 2, false);
        b.apartment(10, 10, 20, 18, floors, col, false);
        return b.draws;
    };
    EXPECT_EQ(draws_for("shomal", 3), 1);
    EXPECT_EQ(draws_for("isfahan", 1), draws_for("tehran", 1));
    // One more draw in front shifts the clutter; compare by replaying the clutter count.
    EXPECT_GE(draws_for("isfahan", 2), 1 + 1 + 1 + 3);
    EXPECT_GE(draws_for("tehran", 2), 1 + 1 + 3);
    {
        // Shomal: a tiled roof and no parapet.
        ThemeGuard g("shomal");
        Blocks b;
        b._begin(ChunkKey{8, 1}, 2, false);
        b.apartment(10, 10, 20, 18, 2, col, false);
        EXPECT_EQ(count_quads(b.m, zb::darken(col, 0.06f)), 0);
        EXPECT_GT(count_quads(b.m, zb::hex("#b8452f")), 0);
    }
}

TEST(Primitives, NightPanesDrawBetweenBalconyAndShop) {
    // By day the first two draws of a Tehran apartment are the balcony and the awning pick; at
    // night the panes' draws come between them.
    Blocks day, night;
    day._begin(ChunkKey{8, 1}, 2, false);
    night._begin(ChunkKey{8, 1}, 2, true);
    day.apartment(10, 10, 20, 18, 2, zb::hex("#ecdcc0"), true);
    night.apartment(10, 10, 20, 18, 2, zb::hex("#ecdcc0"), true);
    const int panes = std::max(1, int((10 - 0.8) / 2.2)) + std::max(1, int((8 - 0.8) / 2.2));  // floor 1 only
    EXPECT_GE(night.draws - day.draws, panes);
    EXPECT_LE(night.draws - day.draws, 2 * panes + 8);
    int glow_boxes = int(night.glow.v.size() / 20);
    int glass = count_quads(night.m, Blocks::GLASS) / 5;
    EXPECT_EQ(glow_boxes + glass, panes);
    EXPECT_EQ(count_quads(day.m, Blocks::GLASS) / 5, panes);
}

TEST(Primitives, BaseFillStripesAndStreetFurniture) {
    // A lawn parcel gets four stripes; the base makes two to four draws.
    ChunkKey park;
    ASSERT_TRUE(find_key(21, [](const std::string& k, ChunkKey) { return k == "park"; }, &park));
    Blocks b;
    b._begin(park, 21, false);
    b.kind = "park";
    b._block_base(false);
    EXPECT_EQ(count_quads(b.m, Blocks::GRASS2, [](const glm::vec3& p) { return std::abs(p.y - 0.135f) < 1e-5f; }), 4);
    int hydrants = 0, bins = 0;
    for (const zb::PropInst& p : b.props) hydrants += p.type == "hydrant", bins += p.type == "bin";
    EXPECT_EQ(b.draws, 2 + hydrants + bins);
    EXPECT_EQ(b.props.size(), 4u + hydrants + bins);
    // Sandy and paved parcels have no stripes.
    for (const char* k : {"bank", "naqsh"}) {
        Blocks s;
        s._begin(park, 21, false);
        s.kind = k;
        s._block_base(false);
        EXPECT_EQ(count_quads(s.m, Blocks::GRASS2), 0) << k;
    }
    Blocks sandy;
    sandy._begin(park, 21, false);
    sandy.kind = "city";
    sandy._block_base(true);
    EXPECT_EQ(count_quads(sandy.m, Blocks::GRASS2), 0);
    EXPECT_GT(count_quads(sandy.m, Blocks::SAND), 0);
}

TEST(Primitives, TreeRowsIncludeAWholeStepEnd) {
    Blocks b;
    b._begin(ChunkKey{2, 2}, 1, false);
    b.tree_row_z(10.5, 30.0, 24.2, "pom", 6.5);
    ASSERT_EQ(b.props.size(), 4u);
    EXPECT_DOUBLE_EQ(b.props[3].pos.y - b.origin.y, 30.0);
    EXPECT_EQ(b.draws, 4);
    Blocks c;
    c._begin(ChunkKey{2, 2}, 1, false);
    c.tree_row_z(23.6, 30.4, 30.4, "cypress", 3.2);
    EXPECT_EQ(c.props.size(), 3u);
}

TEST(Parcels, BankBlockInEveryTheme) {
    for (const char* theme : {"tehran", "isfahan", "tabriz", "shiraz", "mashhad", "ahvaz", "shomal", "kermanshah", "kish"}) {
        ThemeGuard g(theme);
        for (bool night : {false, true}) {
            Blocks b;
            b.build(ChunkKey{0, 0}, 31337, night);
            EXPECT_EQ(b.kind, "bank");
            EXPECT_EQ(b.spots.size(), 6u);
            EXPECT_EQ(b.rects.size(), 3u);
            EXPECT_EQ(count_quads(b.m, Blocks::LINE, [](const glm::vec3& p) { return std::abs(p.y - 0.14f) < 1e-5f; }), 7);
            std::set<std::string> texts;
            for (const zb::SignLabel& l : b.labels) texts.insert(l.text);
            EXPECT_TRUE(texts.count("بانک"));
            EXPECT_EQ(texts.count("ریال"), (std::string(theme) == "tehran" || std::string(theme) == "kish") ? 1u : 0u);
            EXPECT_TRUE(texts.count(zb::city_display_name(theme)));
            EXPECT_TRUE(texts.count("زرباد!"));
            for (const zb::ParkSpot& s : b.spots) EXPECT_DOUBLE_EQ(s.ang, std::numbers::pi);
            // Its own windows never light: at night only the lamps' pools show.
            EXPECT_TRUE(b.glow.is_empty());
            EXPECT_EQ(b.light.v.size(), night ? 48u : 0u);
        }
    }
    EXPECT_EQ(zb::city_display_name("kish"), "کیش");
    EXPECT_EQ(zb::city_display_name("nowhere"), "تهران");
    // An id the catalogue does not know reaches the generator as Tehran.
    EXPECT_EQ(zb::city_theme_for("nowhere"), "tehran");
    EXPECT_EQ(zb::city_theme_for("shiraz"), "shiraz");
}

TEST(Parcels, CityLayoutZeroPutsOneHouseInEachQuarter) {
    int checked = 0;
    for (int32_t j = 2; j < 40 && checked < 3; ++j)
        for (int32_t i = 2; i < 40 && checked < 3; ++i) {
            if (Blocks::kind_at(i, j, 8) != "city") continue;
            Blocks b;
            b.build(ChunkKey{i, j}, 8);
            if (b.rects.size() != 4) continue;
            // Layout 0 is the only one with four apartments.
            const double q[4][2] = {{7.6, 7.6}, {7.6, 20.0}, {20.0, 7.6}, {20.0, 20.0}};
            for (int k = 0; k < 4; ++k) {
                const zb::GroundRect r = b.rects[size_t(k)];
                const glm::dvec2 lo = r.pos - b.origin;
                EXPECT_GE(r.size.x, 7.0);
                EXPECT_LE(r.size.x, 10.0);
                EXPECT_GE(r.size.y, 7.0);
                EXPECT_LE(r.size.y, 10.0);
                EXPECT_GE(lo.x, q[k][0] + 0.6 - 1e-9);
                EXPECT_GE(lo.y, q[k][1] + 0.6 - 1e-9);
                EXPECT_LE(lo.x + r.size.x, q[k][0] + 12.4 - 0.6 + 1e-9);
                EXPECT_LE(lo.y + r.size.y, q[k][1] + 12.4 - 0.6 + 1e-9);
            }
            ++checked;
        }
    EXPECT_EQ(checked, 3);
}

TEST(Parcels, OldTownHousesAndGarden) {
    ThemeGuard g("isfahan");
    int seen = 0;
    for (int32_t j = -40; j < 40 && seen < 6; ++j)
        for (int32_t i = -40; i < 40 && seen < 6; ++i) {
            if (Blocks::kind_at(i, j, 55) != "old") continue;
            Blocks b;
            b.build(ChunkKey{i, j}, 55);
            int cypress = 0;
            for (const zb::PropInst& p : b.props) cypress += p.type == "cypress";
            // Three houses and a garden, or four houses and none.
            EXPECT_TRUE((b.rects.size() == 3 && cypress == 1) || (b.rects.size() == 4 && cypress == 0));
            // The sandy base: no lawn.
            EXPECT_EQ(count_quads(b.m, Blocks::GRASS2), 0);
            ++seen;
        }
    EXPECT_GT(seen, 0);
}

TEST(Parcels, TowersStandOnlyOutsideIsfahan) {
    int seen = 0;
    for (int32_t j = -40; j < 40 && seen < 4; ++j)
        for (int32_t i = -40; i < 40 && seen < 4; ++i) {
            if (Blocks::kind_at(i, j, 6) != "tower") continue;
            Blocks b;
            b.build(ChunkKey{i, j}, 6, true);
            // Two towers and an apartment, or one wide tower and an apartment.
            EXPECT_TRUE(b.rects.size() == 3 || b.rects.size() == 2) << b.rects.size();
            ++seen;
        }
    EXPECT_GT(seen, 0);
}

TEST(BlockFrame, GoldenDayBlocksAreStable) {
    // The finished kinds' day builds, pinned: their meshes, solids, props and draws must come out
    // the same on every build (day geometry involves no trigonometry).
    auto digest = [](const char* theme, const char* kind, int count) {
        ThemeGuard g(theme);
        std::vector<uint8_t> bytes;
        auto put = [&](const void* p, size_t n) {
            const uint8_t* b = static_cast<const uint8_t*>(p);
            bytes.insert(bytes.end(), b, b + n);
        };
        int found = 0;
        for (int32_t j = -30; j <= 30 && found < count; ++j)
            for (int32_t i = -30; i <= 30 && found < count; ++i) {
                if (Blocks::kind_at(i, j, 7) != kind) continue;
                Blocks b;
                b.build(ChunkKey{i, j}, 7, false);
                put(b.m.v.data(), b.m.v.size() * sizeof(glm::vec3));
                put(b.m.c.data(), b.m.c.size() * sizeof(glm::vec4));
                for (const zb::GroundRect& r : b.rects) put(&r, sizeof r);
                for (const zb::PropInst& p : b.props) {
                    put(p.type.data(), p.type.size());
                    put(&p.pos, sizeof p.pos);
                    put(&p.rot, sizeof p.rot);
                }
                for (const zb::SignLabel& l : b.labels) put(l.text.data(), l.text.size());
                put(&b.draws, sizeof b.draws);
                ++found;
            }
        EXPECT_EQ(found, count) << theme << " " << kind;
        return zb::murmur3_32(bytes.data(), uint32_t(bytes.size()), 0);
    };
    EXPECT_EQ(digest("tehran", "bank", 1), 2878396394u);
    EXPECT_EQ(digest("tehran", "city", 6), 778692158u);
    EXPECT_EQ(digest("tehran", "tower", 3), 4100263212u);
    EXPECT_EQ(digest("isfahan", "old", 3), 4229830089u);
    EXPECT_EQ(digest("shomal", "city", 3), 1472055053u);
}

TEST(BlockFrame, EveryIntegerDrawTakesExactlyOneValue) {
    // A span whose rejection zone is a quarter of the 32-bit range: a rejecting draw would take a
    // second value about every fourth call and shift every later draw of the block.
    Blocks b;
    b._begin(ChunkKey{3, -2}, 99, false);
    zb::Rng twin = b.rng;
    for (int k = 0; k < 200; ++k) {
        const int64_t v = b.ri(0, 3221225472LL);
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 3221225472LL);
        twin.next_u32();
    }
    EXPECT_EQ(b.rng.state(), twin.state());
    EXPECT_EQ(b.draws, 200);
    // Bounds given high to low still draw inside them.
    for (int k = 0; k < 50; ++k) {
        const int64_t v = b.ri(5, 2);
        EXPECT_TRUE(v >= 2 && v <= 5) << v;
    }
}

TEST(BlockFrame, SeedsWrapIntoThirtyTwoBitsWithoutOverflow) {
    // The seed word is seed + salt wrapped into 32 bits, also for seeds at the 64-bit limits: seeds
    // 2^32 apart give the same block.
    const int64_t big = INT64_MAX, same = INT64_MAX - (int64_t(1) << 32);
    for (int32_t k = -5; k <= 5; ++k) {
        EXPECT_EQ(Blocks::_h(k, 2, big, 99), Blocks::_h(k, 2, same, 99));
        EXPECT_EQ(Blocks::_h(k, 2, INT64_MIN, 0), Blocks::_h(k, 2, INT64_MAX, 1));
        EXPECT_EQ(Blocks::kind_at(k, 7, big), Blocks::kind_at(k, 7, same));
    }
    Blocks a, b;
    a.build(ChunkKey{2, 1}, big, false);
    b.build(ChunkKey{2, 1}, same, false);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.draws, b.draws);
    EXPECT_TRUE(same_meshes(a, b));
}
