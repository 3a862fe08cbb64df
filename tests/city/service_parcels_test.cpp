// The service stops: the gas station and the body shop, their solids, zones, props, labels and
// draws, and the zones as the streamer finds them.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/city/city.h"
#include "parcel_support.h"

using namespace parcels;

namespace {
const zb::Color SHOP = zb::hex("#f0efe8");
}

TEST(ServiceParcels, GasStationAgainstItsTable) {
    for (const char* theme : {"tehran", "isfahan", "shomal"})
        for (bool night : {false, true}) {
            ThemeGuard g(theme);
            Built p;
            build_parcel(p, "gas", ChunkKey{1, 1}, 5, night);
            const std::string what = std::string(theme) + (night ? " night" : " day");
            expect_solids(p.b,
                          {{11.15, 10.15, 11.85, 10.85}, {28.15, 10.15, 28.85, 10.85}, {11.15, 22.15, 11.85, 22.85},
                           {28.15, 22.15, 28.85, 22.85}, {14.5, 15.8, 15.5, 17.2}, {19.5, 15.8, 20.5, 17.2},
                           {24.5, 15.8, 25.5, 17.2}, {10, 25.5, 22, 31.5}, {31.2, 27.0, 31.6, 27.4}},
                          what);
            expect_props(p, {{"bin", 12, 24.5, 0}}, what);
            ASSERT_EQ(p.b.zones.size(), 1u);
            const zb::Zone& z = p.b.zones[0];
            EXPECT_EQ(z.type, "gas");
            EXPECT_EQ(z.rect.pos, p.b.origin + glm::dvec2(11, 10));
            EXPECT_EQ(z.rect.size, glm::dvec2(18, 13));
            EXPECT_TRUE(p.b.waters.empty());
            EXPECT_TRUE(p.b.spots.empty());
            // The texts are the same in every city; only the shop's name comes from the theme.
            const auto texts = label_texts(p.b);
            ASSERT_EQ(texts.size(), 4u) << what;
            EXPECT_EQ(texts[0], "پمپ بنزین");
            EXPECT_NE(std::find(Blocks::SHOPS.begin(), Blocks::SHOPS.end(), texts[1]), Blocks::SHOPS.end());
            EXPECT_EQ(texts[2], "سوپر");
            EXPECT_EQ(texts[3], "۲ دلار");
            EXPECT_DOUBLE_EQ(p.b.labels[3].rot, PI / 2);
            // Its only draws are the shop building's.
            expect_draws(p, [](Blocks& t) { t.apartment(10, 25.5, 22, 31.5, 1, SHOP, true); }, what);
            // The canopy panel is lit by day as well; at night the shop has no window to light.
            EXPECT_FALSE(p.b.glow.is_empty());
        }
}

TEST(ServiceParcels, ZonesReachNoBuildingAndHoldTheirFixtures) {
    Built gas, rep;
    build_parcel(gas, "gas", ChunkKey{1, 1});
    build_parcel(rep, "repair", ChunkKey{-1, 1});
    const zb::GroundRect gz = gas.b.zones[0].rect;
    // Columns and pump islands stand inside the gas zone; the shop stays 2.5 behind it.
    for (size_t k = 0; k < 7; ++k) {
        const zb::GroundRect& s = gas.b.rects[k];
        EXPECT_TRUE(gz.contains(s.pos) && gz.contains(s.pos + s.size * 0.999)) << k;
    }
    EXPECT_FALSE(gz.overlaps(gas.b.rects[7]));
    EXPECT_NEAR(gas.b.rects[7].pos.y - (gz.pos.y + gz.size.y), 2.5, 1e-9);
    // The repair zone begins 2 in front of the workshop and centres on the mint strip.
    const zb::GroundRect rz = rep.b.zones[0].rect;
    EXPECT_EQ(rep.b.zones[0].type, "repair");
    EXPECT_EQ(rz.pos, rep.b.origin + glm::dvec2(11, 21));
    EXPECT_EQ(rz.size, glm::dvec2(18, 9.5));
    EXPECT_EQ(rz.pos + rz.size * 0.5, rep.b.origin + glm::dvec2(20, 25.75));
    for (const zb::GroundRect& s : rep.b.rects) EXPECT_FALSE(rz.overlaps(s));
    EXPECT_NEAR(rz.pos.y - (rep.b.rects[0].pos.y + rep.b.rects[0].size.y), 2.0, 1e-9);
}

TEST(ServiceParcels, BodyShopAgainstItsTable) {
    for (bool night : {false, true}) {
        Built p;
        build_parcel(p, "repair", ChunkKey{-1, 1}, 5, night);
        expect_solids(p.b, {{9, 8.5, 31, 19}, {7.9, 20.5, 8.9, 21.5}, {7.9, 22.5, 8.9, 23.5}}, "repair");
        expect_props(p, {}, "repair");
        EXPECT_EQ(label_texts(p.b), std::vector<std::string>{"صافکاری و نقاشی"});
        EXPECT_EQ(p.b.draws, p.base_draws);
        EXPECT_TRUE(p.b.waters.empty());
        EXPECT_TRUE(p.b.spots.empty());
        // The pad's edge rows: eighteen one-long blocks each, yellow first at x 11.
        int yellow = 0, black = 0;
        for (size_t q = 0; q + 3 < p.b.m.v.size(); q += 4) {
            if (std::abs(p.b.m.v[q].y - 0.15f) > 1e-5f) continue;
            if (p.b.m.c[q] == zb::hex("#ffcf1f")) ++yellow;
            if (p.b.m.c[q] == zb::hex("#1b1b1b")) ++black;
        }
        EXPECT_EQ(yellow, 18);
        EXPECT_EQ(black, 18);
        // Only the mint strip glows, by day and by night alike.
        EXPECT_EQ(p.b.glow.v.size(), 4u);
    }
}

TEST(ServiceParcels, TheStreamerFindsBothZonesAtTheFixedKeys) {
    for (const char* theme : {"tehran", "mashhad"}) {
        ThemeGuard g(theme);
        zb::City c;
        c.setup(9);
        for (ChunkKey k : {ChunkKey{1, 1}, ChunkKey{-1, 1}}) c.chunks[k] = zb::City::make_chunk(k, 9, false, false);
        const auto gz = c.zone_at({40 + 20, 40 + 16.5});
        ASSERT_TRUE(gz.has_value());
        EXPECT_EQ(gz->type, "gas");
        EXPECT_FALSE(c.zone_at({40 + 20, 40 + 23.0}).has_value());  // the zone's high edge
        EXPECT_TRUE(c.zone_at({40 + 11, 40 + 10}).has_value());     // its low corner
        const auto rz = c.zone_at({-40 + 20, 40 + 25.75});
        ASSERT_TRUE(rz.has_value());
        EXPECT_EQ(rz->type, "repair");
        EXPECT_FALSE(c.zone_at({-40 + 20, 40 + 20.9}).has_value());
        EXPECT_TRUE(c.hard_ground({40 + 20, 40 + 28}));
        EXPECT_TRUE(c.hard_ground({-40 + 20, 40 + 28}));
    }
}
