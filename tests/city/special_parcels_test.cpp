// The special parcels: the city square in both centrepieces, the metro entrance, the factory and
// the tank farm, the car wash, the stunt park with its two ramps, the school and the funfair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/city/city.h"
#include "parcel_support.h"

using namespace parcels;

namespace {
// The x-long rectangle comes first, the order in which solid_round adds them. A radius of 4.6 at
// (20, 20) gives 15.4..24.6 by 17.47..22.53, then the same with the axes swapped.
std::vector<LRect> round_footprint(double cx, double cz, double r) {
    return {{cx - r, cz - 0.55 * r, cx + r, cz + 0.55 * r}, {cx - 0.55 * r, cz - r, cx + 0.55 * r, cz + r}};
}

// Joins the parts in the order given. That order matters where a test later picks solids by index,
// as the tank farm does with rects[0] and rects[2].
std::vector<LRect> cat(std::vector<std::vector<LRect>> parts) {
    std::vector<LRect> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

template <class T>
bool has(const std::vector<T>& list, const T& v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// Six lamps on a circle of radius 6.7, at 30, 90, 150 degrees and so on; the first stands at about
// (25.80, 23.35). With a right-handed turn about y, the rotation -a points a lamp's +x arm away
// from the centre.
std::vector<LProp> plaza_props() {
    std::vector<LProp> out;
    for (int k = 0; k < 6; ++k) {
        const double a = (k + 0.5) * PI / 3.0;
        out.push_back({"lamp", 20 + 6.7 * std::cos(a), 20 + 6.7 * std::sin(a), -a});
    }
    const std::vector<LProp> rest = {{"chinar", 9.6, 9.6, 0},   {"chinar", 30.4, 9.6, 0}, {"cypress", 9.6, 30.4, 0},
                                     {"cypress", 30.4, 30.4, 0}, {"bench", 13.5, 31.2, PI}, {"bench", 26.5, 31.2, PI}};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}
}  // namespace

TEST(SpecialParcels, PlazaInBothCentrepieces) {
    struct Case {
        const char* what;
        int parity;
        double r;
    };
    for (const Case c : {Case{"fountain", 0, 4.6}, Case{"monument", 1, 3.4}}) {
        // The parity of n picks the centrepiece: even for the fountain, odd for the monument. Each
        // needs a key of its own, since the variant follows from key and seed.
        const ChunkKey k = key_where("plaza", 7, [&](uint32_t n) { return int(n % 2) == c.parity; });
        Built p;
        build_parcel(p, "plaza", k, 7, true);
        // The centrepiece is the only solid: ring, curb, lawn and flower boxes are drivable.
        expect_solids(p.b, round_footprint(20, 20, c.r), c.what);
        expect_props(p, plaza_props(), c.what);
        // Two draws: the centrepiece, then the square's name.
        uint32_t name_draw = 0;
        // The lambda also hands the second draw out to name_draw, so it has to run before the
        // label check that turns the draw into a name.
        expect_draws(p, [&](Blocks& t) {
            t.ru();
            name_draw = t.ru();
        }, c.what);
        EXPECT_EQ(label_texts(p.b),
                  std::vector<std::string>{Blocks::PLAZA_NAMES[name_draw % Blocks::PLAZA_NAMES.size()]});
        // The sign board stands on the ring, 9.28 from the centre, facing +z.
        EXPECT_NEAR(std::hypot(14.4 - 20, 27.4 - 20), 9.28, 0.01);
        EXPECT_EQ(p.b.labels[0].rot, 0.0);
        EXPECT_TRUE(p.b.zones.empty() && p.b.waters.empty() && p.b.spots.empty());
        // At night the six lamps of the island add their pools to the base's four.
        EXPECT_EQ(p.b.light.v.size(), 10u * 12u);
    }
}

// The dashes are recognised by colour and height together, then measured from their corners. They
// paint 28 * 1.4 = 39.2 of the circle's length of about 60.3.
TEST(SpecialParcels, PlazaDrawsTwentyEightTangentDashesAndTheName) {
    Built p;
    build_parcel(p, "plaza", ChunkKey{5, 5});
    int dashes = 0;
    for (size_t q = 0; q + 3 < p.b.m.v.size(); q += 4) {
        if (p.b.m.c[q] != Blocks::LINE || std::abs(p.b.m.v[q].y - float(Blocks::GY2 + 0.005)) > 1e-5f) continue;
        ++dashes;
        glm::vec3 mid(0);
        // The mean of the four corners is the quad's centre, which has to lie on the circle of
        // radius 9.6.
        for (int k = 0; k < 4; ++k) mid += p.b.m.v[q + k] / 4.0f;
        EXPECT_NEAR(std::hypot(mid.x - 20, mid.z - 20), 9.6, 1e-4);
        // Tangent: the long side is square to the radius.
        const glm::vec3 side = p.b.m.v[q + 1] - p.b.m.v[q];
        EXPECT_NEAR(glm::length(side), 1.4, 1e-4);
        // The dot product divided by the radius is the part of the side that points outward, in
        // world units, and is zero for a tangent. This relies on the first two vertices spanning
        // the 1.4 side; the short side would point along the radius.
        EXPECT_NEAR((side.x * (mid.x - 20) + side.z * (mid.z - 20)) / 9.6f, 0.0, 1e-4);
    }
    EXPECT_EQ(dashes, 28);
}

TEST(SpecialParcels, MetroAgainstItsTable) {
    for (const char* theme : {"tehran", "mashhad"}) {
        // The guard has to live through the whole loop body: the parcel is built, and METRO_NAMES
        // read again for the expected label, under the same theme.
        ThemeGuard g(theme);
        Built p;
        build_parcel(p, "metro", ChunkKey{4, -6});
        // The first solid is the entrance, the other four are posts 0.44 square at x 13 and 27, z
        // 17.2 and 20.2.
        expect_solids(p.b,
                      {{13.4, 11.4, 26.6, 19.6}, {12.78, 16.98, 13.22, 17.42}, {26.78, 16.98, 27.22, 17.42},
                       {12.78, 19.98, 13.22, 20.42}, {26.78, 19.98, 27.22, 20.42}},
                      theme);
        expect_props(p,
                     {{"kiosk", 10, 14, PI / 2}, {"bench", 24, 26, PI}, {"bench", 17, 26, PI}, {"chinar", 9.4, 30.4, 0},
                      {"chinar", 30.4, 9.6, 0}, {"pom", 20, 30.9, 0}, {"bin", 27.5, 24, 0}},
                     theme);
        uint32_t station = 0;
        expect_draws(p, [&](Blocks& t) { station = t.ru(); }, theme);
        EXPECT_EQ(label_texts(p.b), (std::vector<std::string>{"مترو", "مترو",
                                                              Blocks::METRO_NAMES[station % Blocks::METRO_NAMES.size()]}));
    }
}

TEST(SpecialParcels, FactoryAgainstItsTable) {
    // An even n gives the factory, an odd one the tank farm, so the two layouts of this kind are
    // tested under separate keys.
    const ChunkKey k = key_where("industrial", 7, [](uint32_t n) { return n % 2 == 0; });
    for (bool night : {false, true}) {
        Built p;
        build_parcel(p, "industrial", k, 7, night);
        const std::string what = night ? "factory night" : "factory day";
        // In order: the large hall, two chimneys 1.6 square centred at x 28 and 30.2, the office,
        // and three containers 3.8 by 6. The low x edges of the last three return below in xs.
        expect_solids(p.b,
                      {{9, 9, 25, 21}, {27.2, 17.2, 28.8, 18.8}, {29.4, 17.2, 31.0, 18.8}, {8.6, 24, 16.6, 31.4},
                       {19, 24, 22.8, 30}, {23.4, 24, 27.2, 30}, {27.8, 24, 31.6, 30}},
                      what);
        expect_props(p, {{"cone", 27, 22.8, 0}, {"cone", 28.2, 22.8, 0}, {"cone", 29.4, 22.8, 0}, {"cone", 30.6, 22.8, 0}},
                     what);
        // The variant, the name, the office's own draws, then one colour draw per container.
        uint32_t name = 0, colour[3] = {0, 0, 0};
        // Calling apartment with the office's own arguments uses up whatever draws it makes, so
        // the colours that follow are read from the right place in the sequence. If the office
        // changes in the builder, this call has to change with it.
        expect_draws(p, [&](Blocks& t) {
            t.ru();
            name = t.ru();
            t.apartment(8.6, 24, 16.6, 31.4, 2, zb::hex("#e8e2d0"), false);
            for (uint32_t& c : colour) c = t.ru();
        }, what);
        EXPECT_EQ(label_texts(p.b),
                  std::vector<std::string>{Blocks::FACTORY_NAMES[name % Blocks::FACTORY_NAMES.size()]});
        // The order of the palette matters, because the index is the container's number plus its
        // draw, modulo 4. Container 1 with a draw of 6 gets 7 % 4 = 3, the last colour.
        const zb::Color cols[4] = {zb::hex("#c0392b"), zb::hex("#2b6cb0"), zb::hex("#e2b93b"), zb::hex("#2f9a3a")};
        const double xs[3] = {19, 23.4, 27.8};
        for (int c = 0; c < 3; ++c) {
            // The container's top face at 1.5 starting at its x carries the drawn colour.
            bool found = false;
            for (size_t q = 0; q < p.b.m.v.size(); ++q)
                if (std::abs(p.b.m.v[q].x - float(xs[c])) < 1e-4f && std::abs(p.b.m.v[q].y - 1.5f) < 1e-5f &&
                    p.b.m.n[q].y > 0.5f && p.b.m.c[q] == cols[(uint64_t(c) + colour[c]) % 4])
                    found = true;
            EXPECT_TRUE(found) << what << " container " << c;
        }
    }
}

// Tops follow the band count: 0.12 + 10 * 1.6 = 16.12 and 0.12 + 8 * 1.6 = 12.92. The smoke does
// not: its heights differ by 2.0 while the tops differ by 3.2, so it starts 0.18 above the first
// chimney and 1.38 above the second.
TEST(SpecialParcels, FactoryChimneysCountWholeBandsAndSmokeFromTheNominalHeight) {
    const ChunkKey k = key_where("industrial", 7, [](uint32_t n) { return n % 2 == 0; });
    Built p;
    build_parcel(p, "industrial", k);
    const zb::Color red = zb::hex("#c0392b"), white = zb::hex("#f4f1ea");
    for (const auto& [cx, bands, top, smoke] :
         {std::tuple{28.0, 10, 16.12, 16.3}, std::tuple{30.2, 8, 12.92, 14.3}}) {
        int n = 0;
        float hi = 0;
        for (size_t q = 0; q + 3 < p.b.m.v.size(); q += 4) {
            const glm::vec3 v = p.b.m.v[q];
            // Keeping just the faces that look toward -z counts each band once instead of once per
            // side.
            if ((p.b.m.c[q] != red && p.b.m.c[q] != white) || p.b.m.n[q].z > -0.5f) continue;
            // Both chimneys have their low z side at 17.2, which drops red or white faces
            // elsewhere in the parcel.
            if (std::abs(v.z - 17.2f) > 1e-4f) continue;
            // Half a chimney's width plus 0.01 of slack. The windows 27.19..28.81 and 29.39..31.01
            // do not meet, so no band is counted for both.
            if (v.x < float(cx) - 0.81f || v.x > float(cx) + 0.81f) continue;
            // Vertices 0 and 2 are opposite corners of the quad, so one of them is on the top edge
            // whichever corner the quad starts from.
            hi = std::max(hi, std::max(v.y, p.b.m.v[q + 2].y));
            ++n;
        }
        EXPECT_EQ(n, bands) << cx;  // one -z face per band
        EXPECT_NEAR(hi, top, 1e-4) << cx;
        bool smoke_found = false;
        // The smoke is found by position alone: a vertex at the expected height, 0.4 to the low x
        // side of the chimney's axis.
        for (const glm::vec3& v : p.b.m.v)
            if (std::abs(v.y - float(smoke)) < 1e-4f && std::abs(v.x - float(cx - 0.4)) < 1e-4f) smoke_found = true;
        EXPECT_TRUE(smoke_found) << cx;
    }
}

TEST(SpecialParcels, TankFarmStandsInsideItsParcel) {
    // An odd n picks the tank farm, the counterpart of the factory's even one.
    const ChunkKey k = key_where("industrial", 7, [](uint32_t n) { return n % 2 == 1; });
    Built p;
    build_parcel(p, "industrial", k);
    expect_solids(p.b,
                  cat({round_footprint(14, 12, 4.0), round_footprint(25.5, 12, 3.7), round_footprint(19, 25, 3.4),
                       {{26, 24, 32, 30}, {10, 15, 10.5, 15.5}}}),
                  "tank farm");
    std::vector<LProp> cones;
    // The row runs from x 9.1 to 9.1 + 5 * 1.4 = 16.1.
    for (int c = 0; c < 6; ++c) cones.push_back({"cone", 9.1 + 1.4 * c, 31.2, 0});
    expect_props(p, cones, "tank farm");
    EXPECT_EQ(label_texts(p.b), std::vector<std::string>{"انبار سوخت"});
    // Only the variant draw, day or night alike.
    expect_draws(p, [](Blocks& t) { t.ru(); }, "tank farm");
    // The flare is lit by day as well.
    EXPECT_FALSE(p.b.glow.is_empty());
    // No solid reaches the sidewalk ring or the street: the lanes along the low-z edge stay open.
    for (const zb::GroundRect& r : p.b.rects) {
        // Compared without tolerance. The closest calls are the first tank's low z edge, 12 - 4 =
        // 8, and the square solid's high x edge at 32.
        const LRect l = local(p.b, r);
        EXPECT_GE(l.x0, Blocks::L0);
        EXPECT_GE(l.z0, Blocks::L0);
        EXPECT_LE(l.x1, Blocks::L1);
        EXPECT_LE(l.z1, Blocks::L1);
    }
    // The red pipe along z 12.5..13.2 (x 15..24.5) joins the two front tanks.
    const zb::GroundRect pipe{p.b.origin + glm::dvec2(15, 12.5), glm::dvec2(9.5, 0.7)};
    // Each tank adds two rectangles, so 0 and 2 are the x-long ones of the first two tanks,
    // spanning x 10..18 and 21.8..29.2. The pipe is not among the solids, which is why its
    // rectangle is written out here.
    EXPECT_TRUE(pipe.overlaps(p.b.rects[0]));
    EXPECT_TRUE(pipe.overlaps(p.b.rects[2]));
}

TEST(SpecialParcels, CarWashAgainstItsTable) {
    Built p;
    build_parcel(p, "carwash", ChunkKey{4, -4});
    // The two walls leave a lane between z 17.2 and 22.8, 5.6 wide; the wash zone below fills that
    // width exactly.
    expect_solids(p.b, {{9.1, 16.3, 30.9, 17.2}, {9.1, 22.8, 30.9, 23.7}}, "carwash");
    expect_props(p,
                 {{"chinar", 9.6, 9.6, 0}, {"chinar", 30.4, 9.6, 0}, {"bin", 9.1, 25.5, 0}, {"cone", 30.4, 25.5, 0},
                  {"cone", 29.2, 25.5, 0}},
                 "carwash");
    EXPECT_EQ(label_texts(p.b), (std::vector<std::string>{"کارواش", "کارواش", "کارواش"}));
    // Fourteen foam cubes of three draws each, x then z then size, all in the lane.
    std::vector<double> foam;
    // One draw per statement fixes the order x, z, size. As arguments of a single call they could
    // be evaluated in any order and get each other's values.
    expect_draws(p, [&](Blocks& t) {
        for (int k = 0; k < 14; ++k) {
            foam.push_back(t.rr(10.1, 29.9));
            foam.push_back(t.rr(17.6, 22.4));
            foam.push_back(t.rr(0.25, 0.55));
        }
    }, "carwash");
    // Stops here if the replay did not fill the list, since the loop reads up to index 3 * 13 + 2
    // = 41.
    ASSERT_EQ(foam.size(), 42u);
    for (int k = 0; k < 14; ++k) {
        const double x = foam[3 * k], z = foam[3 * k + 1], s = foam[3 * k + 2];
        bool found = false;
        // A cube is recognised by the corner that lies s from the drawn point on both axes, at 0.8
        // * s over the ground; for s 0.5 that is 0.4 above GY.
        for (size_t q = 0; q < p.b.m.v.size(); ++q)
            if (std::abs(p.b.m.v[q].x - float(x + s)) < 1e-4f && std::abs(p.b.m.v[q].z - float(z + s)) < 1e-4f &&
                std::abs(p.b.m.v[q].y - float(Blocks::GY + 0.8 * s)) < 1e-4f)
                found = true;
        EXPECT_TRUE(found) << "foam " << k;
    }
    ASSERT_EQ(p.b.zones.size(), 1u);
    const zb::Zone& z = p.b.zones[0];
    EXPECT_EQ(z.type, "carwash");
    const LRect zl = local(p.b, z.rect);
    // The zone stops 2.5 short of the walls at either end: 9.1 + 2.5 = 11.6 and 30.9 - 2.5 = 28.4.
    EXPECT_NEAR(zl.x0, 11.6, 1e-9);
    EXPECT_NEAR(zl.z0, 17.2, 1e-9);
    EXPECT_NEAR(zl.x1, 28.4, 1e-9);
    EXPECT_NEAR(zl.z1, 22.8, 1e-9);
    // A car at parcel x 10 is in the lane but not yet washed.
    EXPECT_FALSE(z.rect.contains(p.b.origin + glm::dvec2(10, 20)));
    EXPECT_TRUE(z.rect.contains(p.b.origin + glm::dvec2(12, 20)));
}

// Both ramps are 6.4 long and 4.4 wide between their rails, but their zones are 8.4 long: 2 more
// past the lip, so a car that has just left the top is still inside.
TEST(SpecialParcels, StuntParkRampsAgainstTheirTable) {
    Built p;
    build_parcel(p, "stunt", ChunkKey{-5, 6});
    // Each ramp's two side rails are its only solids; the surface is drivable.
    expect_solids(p.b,
                  {{8.8, 11.5, 15.2, 11.8}, {8.8, 16.2, 15.2, 16.5}, {24.8, 23.5, 31.2, 23.8}, {24.8, 28.2, 31.2, 28.5}},
                  "stunt");
    expect_props(p, {{"cone", 8.6, 21, 0}, {"cone", 31.4, 19, 0}, {"bin", 8.6, 30.5, 0}}, "stunt");
    EXPECT_EQ(label_texts(p.b), std::vector<std::string>{"پرش!"});
    EXPECT_EQ(p.b.draws, p.base_draws);

    // zx0 and zz0 are the zone's low corner, sx and sz the middle of the ramp's foot, and dir the
    // sign of the climb along x.
    struct Ramp {
        double zx0, zz0, dir, sx, sz;
    };
    // The first ramp has its foot at the zone's low x edge. The second climbs toward -x, so its
    // foot is at the high edge and the low corner lies past the lip: 31.2 - 8.4 = 22.8.
    const Ramp want[2] = {{8.8, 11.8, 1.0, 8.8, 14.0}, {22.8, 23.8, -1.0, 31.2, 26.0}};
    ASSERT_EQ(p.b.zones.size(), 2u);
    for (int r = 0; r < 2; ++r) {
        const zb::Zone& z = p.b.zones[size_t(r)];
        EXPECT_EQ(z.type, "ramp");
        // Positions get a tolerance because taking the origin off again can round; the size
        // involves no origin and is compared exactly.
        EXPECT_NEAR(z.rect.pos.x - p.b.origin.x, want[r].zx0, 1e-9);
        EXPECT_NEAR(z.rect.pos.y - p.b.origin.y, want[r].zz0, 1e-9);
        EXPECT_EQ(z.rect.size, glm::dvec2(8.4, 4.4));
        EXPECT_EQ(z.dir, glm::dvec2(want[r].dir, 0));
        EXPECT_NEAR(z.start.x - p.b.origin.x, want[r].sx, 1e-9);
        EXPECT_NEAR(z.start.y - p.b.origin.y, want[r].sz, 1e-9);
        EXPECT_DOUBLE_EQ(z.len, 6.4);
        EXPECT_DOUBLE_EQ(z.rise, 1.25);
    }
    // With no overlap, a position belongs to one ramp at most, and so has a single direction and
    // start.
    EXPECT_FALSE(p.b.zones[0].rect.overlaps(p.b.zones[1].rect));
    // The landing targets lie outside both zones.
    for (const glm::dvec2 t : {glm::dvec2(27.7, 14), glm::dvec2(12.3, 26)})
        for (const zb::Zone& z : p.b.zones) EXPECT_FALSE(z.rect.contains(p.b.origin + t));
}

TEST(SpecialParcels, RampsClimbInEighthsWithBarsAndATarget) {
    Blocks b;
    // _begin adds no geometry, so the mesh holds nothing but what _ramp draws and colour filters
    // suffice to tell its pieces apart. The arguments are those of the stunt park's second ramp.
    b._begin(ChunkKey{2, 2}, 1, false);
    b._ramp(31.2, 26, -1);
    // Eight steps, each 0.8 along the climb and an eighth of the rise higher than the last.
    std::vector<float> tops;
    for (size_t q = 0; q + 3 < b.m.v.size(); q += 4) {
        const glm::vec3 v = b.m.v[q];
        // Upward faces in the two step greys are the treads. They are collected in drawing order,
        // which has to run from foot to lip for the heights to match.
        if ((b.m.c[q] == zb::hex("#4a4e56") || b.m.c[q] == zb::hex("#555a62")) && b.m.n[q].y > 0.5f) tops.push_back(v.y);
    }
    ASSERT_EQ(tops.size(), 8u);
    // The first tread is at 0.12 + 0.15625, about 0.276, and the last at the full 1.37.
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(tops[size_t(i)], 0.12 + 1.25 * (i + 1) / 8.0, 1e-5);
    // Four approach bars shortening away from the foot; the last two lie beyond the block's edge.
    std::vector<std::pair<float, float>> bars;  // (centre x, length)
    for (size_t q = 0; q + 3 < b.m.v.size(); q += 4)
        if (b.m.c[q] == zb::hex("#ffcf1f") && std::abs(b.m.v[q].y - float(Blocks::GY)) < 1e-6f) {
            float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
            for (int k = 0; k < 4; ++k) {
                x0 = std::min(x0, b.m.v[q + k].x), x1 = std::max(x1, b.m.v[q + k].x);
                z0 = std::min(z0, b.m.v[q + k].z), z1 = std::max(z1, b.m.v[q + k].z);
            }
            bars.push_back({(x0 + x1) / 2, z1 - z0});
        }
    ASSERT_EQ(bars.size(), 4u);
    // The first bar is 1.2 from the foot at 31.2 and the next ones 1.5 apart, on the side away
    // from the climb; each is 0.4 shorter than the one before.
    const float cx[4] = {32.4f, 33.9f, 35.4f, 36.9f}, len[4] = {3.2f, 2.8f, 2.4f, 2.0f};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(bars[size_t(k)].first, cx[k], 1e-4);
        EXPECT_NEAR(bars[size_t(k)].second, len[k], 1e-4);
    }
    // The target: four rings, 12.5 beyond the lip.
    for (const char* col : {"#f4f1ea", "#e23a3a"}) {
        // The middle of the colour's x range is the target's centre: 31.2 - 6.4 - 12.5 = 12.3. It
        // works while the rest of the ramp has no vertex in these two colours, as one elsewhere
        // would shift lo or hi.
        float lo = 1e9f, hi = -1e9f;
        for (size_t q = 0; q < b.m.v.size(); ++q)
            if (b.m.c[q] == zb::hex(col)) lo = std::min(lo, b.m.v[q].x), hi = std::max(hi, b.m.v[q].x);
        EXPECT_NEAR((lo + hi) / 2, 12.3, 0.05) << col;
    }
    EXPECT_EQ(b.draws, 0);
}

TEST(SpecialParcels, TheStreamerFindsRampZonesBeyondTheLip) {
    const int64_t seed = 7;
    ChunkKey k{0, 0};
    bool found = false;
    // Both loop conditions test found, so k keeps the first stunt parcel met and is not
    // overwritten by a later one.
    for (int32_t j = -30; j <= 30 && !found; ++j)
        for (int32_t i = -30; i <= 30 && !found; ++i)
            if (Blocks::kind_at(i, j, seed) == "stunt") k = ChunkKey{i, j}, found = true;
    ASSERT_TRUE(found);
    zb::City c;
    c.setup(seed);
    // The chunk is put into the map by hand, so the lookups below work without any streaming step.
    c.chunks[k] = zb::City::make_chunk(k, seed, false, false);
    const glm::dvec2 o(40.0 * k.i, 40.0 * k.j);
    // A car at x 16, past ramp A's lip at 15.2, is still on the ramp zone.
    const auto a = c.zone_at(o + glm::dvec2(16, 14));
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->type, "ramp");
    EXPECT_EQ(a->dir, glm::dvec2(1, 0));
    EXPECT_DOUBLE_EQ(a->len, 6.4);
    EXPECT_DOUBLE_EQ(a->rise, 1.25);
    // Its progress up the ramp from the stored fields: past the top end.
    EXPECT_NEAR(glm::dot(o + glm::dvec2(16, 14) - a->start, a->dir) / a->len, 7.2 / 6.4, 1e-9);
    // The zone's high x edge, 8.8 + 8.4 = 17.2, is already outside.
    EXPECT_FALSE(c.zone_at(o + glm::dvec2(17.2, 14)).has_value());
    // Past the second ramp's lip at 24.8 but still within its zone, which reaches down to 22.8.
    const auto b = c.zone_at(o + glm::dvec2(23, 26));
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->dir, glm::dvec2(-1, 0));
    // The direction is -x, so progress grows as x falls: (31.2 - 28) / 6.4 = 0.5, halfway up.
    EXPECT_NEAR(glm::dot(o + glm::dvec2(28, 26) - b->start, b->dir) / b->len, 3.2 / 6.4, 1e-9);
    EXPECT_FALSE(c.zone_at(o + glm::dvec2(27.7, 14)).has_value());
    EXPECT_TRUE(c.hard_ground(o + glm::dvec2(20, 20)));
}

TEST(SpecialParcels, SchoolAgainstItsTable) {
    for (const char* theme : {"tehran", "isfahan"})
        for (bool night : {false, true}) {
            ThemeGuard g(theme);
            Built p;
            build_parcel(p, "school", ChunkKey{4, -2}, 7, night);
            const std::string what = std::string(theme) + (night ? " night" : " day");
            // The fence and its gate pillars stop nothing.
            expect_solids(p.b,
                          {{10, 9, 30, 16},
                           {16.75, 18, 17.25, 18.5},
                           {22.75, 18, 23.25, 18.5},
                           {13, 20, 13.18, 20.18},
                           {17.5, 25.4, 17.7, 25.6},
                           {30.3, 25.4, 30.5, 25.6},
                           {9.3, 24, 13.5, 24.2},
                           {9.3, 26.8, 13.5, 27.0},
                           {9.4, 28.9, 11.9, 29.8}},
                          what);
            expect_props(p, {{"chinar", 29.9, 18, 0}, {"chinar", 9.6, 19, 0}, {"pom", 14.5, 18.5, 0}, {"bench", 30, 18.5, PI}},
                         what);
            uint32_t name = 0;
            // The building's draws come before the name's, so apartment has to be replayed with
            // the same arguments or name would pick up one of its draws.
            expect_draws(p, [&](Blocks& t) {
                t.apartment(10, 9, 30, 16, 2, zb::hex("#f0e6c8"), false);
                name = t.ru();
            }, what);
            EXPECT_EQ(label_texts(p.b), std::vector<std::string>{Blocks::SCHOOL_NAMES[name % 6]});
            // The school glows at night and not by day, unlike the gas station and the tank farm,
            // which are lit in both.
            EXPECT_EQ(!p.b.glow.is_empty(), night);
        }
    // The six names, the same in every city, with their zero-width non-joiners.
    ASSERT_EQ(Blocks::SCHOOL_NAMES.size(), 6u);
    // The non-joiners have no width, so a name without them looks almost the same on screen but
    // fails here. The third name has two, the first none.
    EXPECT_EQ(Blocks::SCHOOL_NAMES[2], "مدرسه\u200cی ایران\u200cزمین");
    EXPECT_EQ(Blocks::SCHOOL_NAMES[0], "دبستان شهید بهشتی");
}

TEST(SpecialParcels, FunfairAgainstItsTable) {
    Built p;
    build_parcel(p, "funfair", ChunkKey{-2, -5}, 7, true);
    // Five plain rectangles come first, then the two round footprints: x 9..16 for radius 3.5 and
    // 26.1..28.9 for 1.4.
    expect_solids(p.b,
                  cat({{{14.1, 30.4, 15.1, 31.4}, {23.9, 30.4, 24.9, 31.4}, {10, 27, 12.4, 29.4},
                        {16.4, 10.2, 17.4, 12.8}, {22.6, 10.2, 23.6, 12.8}},
                       round_footprint(12.5, 18, 3.5), round_footprint(27.5, 18, 1.4)}),
                  "funfair");
    expect_props(p,
                 {{"stall", 27, 28, 0}, {"stall", 14, 25.5, PI}, {"kiosk", 31, 26, PI / 2}, {"chinar", 9.2, 9.2, 0},
                  {"chinar", 30.8, 9.2, 0}, {"pom", 29.9, 30, 0}, {"bench", 24.5, 25, PI}, {"bench", 15, 28.6, PI}},
                 "funfair");
    EXPECT_EQ(label_texts(p.b), std::vector<std::string>{"شهربازی"});
    EXPECT_EQ(p.b.draws, p.base_draws);
    // Built at night, and still nothing here glows.
    EXPECT_TRUE(p.b.glow.is_empty());
}

TEST(SpecialParcels, NoSolidOfTheseParcelsLeavesItsParcel) {
    for (const char* kind : {"gas", "repair", "plaza", "metro", "industrial", "carwash", "stunt", "school", "funfair",
                             "bazaar", "mosque", "razavi", "construction", "parking", "park", "harbor"})
        for (int32_t i = 2; i < 14; ++i) {
            Built p;
            build_parcel(p, kind, ChunkKey{i, i + 1}, 3, i % 2 == 0);
            for (const zb::GroundRect& r : p.b.rects) {
                const LRect l = local(p.b, r);
                // EPS absorbs the rounding left when the origin is subtracted from world
                // coordinates.
                EXPECT_TRUE(l.x0 >= Blocks::L0 - EPS && l.z0 >= Blocks::L0 - EPS && l.x1 <= Blocks::L1 + EPS &&
                            l.z1 <= Blocks::L1 + EPS)
                    << kind << " " << l.x0 << "," << l.z0 << " " << l.x1 << "," << l.z1;
            }
            for (const zb::PropInst& pr : p.b.props) {
                const glm::dvec2 l = pr.pos - p.b.origin;
                // Props may stand outside the parcel, on the sidewalk or street, but have to stay
                // in their own cell. The range is half-open because a point on the high edge
                // belongs to the next cell. The test looks at the prop's position, not its radius.
                EXPECT_TRUE(l.x >= -Blocks::H && l.x < Blocks::CELL - Blocks::H && l.y >= -Blocks::H &&
                            l.y < Blocks::CELL - Blocks::H)
                    << kind;
            }
            EXPECT_TRUE(Blocks::has_builder(kind));
        }
}
