// Round shapes and fixtures: strip counts and widths, bands on their cylinders' strips, the round
// footprint, the boulder's one draw and the sign board's lack of a solid.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/city/blocks.h"

using zb::Blocks;
using zb::ChunkKey;

namespace {
Blocks fresh() {
    Blocks b;
    b._begin(ChunkKey{3, -2}, 11, false);
    return b;
}
}  // namespace

TEST(Shapes, StripCountsAndWidths) {
    struct Case {
        bool cylinder;
        double r, step;
        size_t strips;
    };
    const Case cases[] = {
        {false, 12.0, 0.5, 48}, {true, 7.6, 0.6, 26}, {true, 0.38, 0.6, 2}, {false, 0.5, 0.5, 2},
        {false, 0.005, 0.5, 0}, {true, 0.004, 0.6, 0},
    };
    for (const Case& c : cases) {
        Blocks b = fresh();
        if (c.cylinder)
            b.cyl(20, 20, c.r, 0.12, 3.0, zb::Color(1, 0, 0, 1), c.step);
        else
            b.disc(20, 20, c.r, Blocks::GY, zb::Color(1, 0, 0, 1), c.step);
        // A flat strip is one quad; a cylinder strip a box of five faces.
        const size_t per = c.cylinder ? 20 : 4;
        EXPECT_EQ(b.m.v.size(), c.strips * per) << "r " << c.r;
        EXPECT_TRUE(b.rects.empty());
        EXPECT_EQ(b.draws, 0);
    }
    // Each strip is as wide as the circle at its middle: r 0.38 gives half widths 0.3715 and 0.233.
    Blocks b = fresh();
    b.cyl(0, 0, 0.38, 0.0, 1.0, zb::Color(1, 1, 1, 1));
    double xmax[2] = {0, 0};
    for (size_t q = 0; q < b.m.v.size(); ++q) {
        const int s = q < 20 ? 0 : 1;
        xmax[s] = std::max(xmax[s], double(b.m.v[q].x));
    }
    EXPECT_NEAR(xmax[0], 0.3715, 1e-4);
    EXPECT_NEAR(xmax[1], 0.2332, 1e-4);
    // A half-metre disc: two strips 0.866 wide.
    Blocks d = fresh();
    d.disc(0, 0, 0.5, 0.2, zb::Color(1, 1, 1, 1));
    ASSERT_EQ(d.m.v.size(), 8u);
    double lo = 1e9, hi = -1e9;
    for (size_t q = 0; q < 4; ++q) lo = std::min(lo, double(d.m.v[q].x)), hi = std::max(hi, double(d.m.v[q].x));
    EXPECT_NEAR(hi - lo, 0.866, 1e-3);
}

TEST(Shapes, BandsStandProudOfEveryStripOfTheirCylinder) {
    // A band cut on a grid of its own would sink into the cylinder wherever its strips come out
    // narrower, and show as dashes; on the cylinder's own strips it stands out all round.
    struct Case {
        double r, out, step;
    };
    for (const Case c : {Case{4.0, 0.12, 0.6}, Case{3.7, 0.12, 0.6}, Case{3.4, 0.12, 0.6}, Case{0.38, 0.05, 0.6},
                         Case{2.0, 0.1, 0.5}}) {
        Blocks tank = fresh(), ring = fresh();
        tank.cyl(14, 12, c.r, 0.12, 6.5, zb::Color(1, 1, 1, 1), c.step);
        ring.band(14, 12, c.r, c.out, 3.25, 3.55, zb::Color(1, 0, 0, 1), c.step);
        ASSERT_EQ(ring.m.v.size(), tank.m.v.size()) << c.r;
        EXPECT_TRUE(ring.rects.empty());
        EXPECT_EQ(ring.draws, 0);
        for (size_t s = 0; s + 19 < tank.m.v.size(); s += 20) {
            float tx0 = 1e9f, tx1 = -1e9f, tz0 = 1e9f, tz1 = -1e9f, bx0 = 1e9f, bx1 = -1e9f, bz0 = 1e9f, bz1 = -1e9f;
            float by0 = 1e9f, by1 = -1e9f;
            for (size_t q = s; q < s + 20; ++q) {
                const glm::vec3 t = tank.m.v[q], b = ring.m.v[q];
                tx0 = std::min(tx0, t.x), tx1 = std::max(tx1, t.x), tz0 = std::min(tz0, t.z), tz1 = std::max(tz1, t.z);
                bx0 = std::min(bx0, b.x), bx1 = std::max(bx1, b.x), bz0 = std::min(bz0, b.z), bz1 = std::max(bz1, b.z);
                by0 = std::min(by0, b.y), by1 = std::max(by1, b.y);
            }
            const float out = float(c.out);
            EXPECT_NEAR(bx0, tx0 - out, 1e-4) << c.r << " strip " << s / 20;
            EXPECT_NEAR(bx1, tx1 + out, 1e-4) << c.r << " strip " << s / 20;
            EXPECT_NEAR(bz0, tz0 - out, 1e-4) << c.r << " strip " << s / 20;
            EXPECT_NEAR(bz1, tz1 + out, 1e-4) << c.r << " strip " << s / 20;
            EXPECT_NEAR(by0, 3.25f, 1e-5);
            EXPECT_NEAR(by1, 3.55f, 1e-5);
        }
    }
}

TEST(Shapes, RoundFootprintIsTwoCrossedRectanglesThatIgnoreTheTransform) {
    Blocks b = fresh();
    b.m.xf = zb::Xform::rotation_y(std::numbers::pi / 5, glm::dvec3(4, 0, 4));
    b.solid_round(20, 20, 4);
    ASSERT_EQ(b.rects.size(), 2u);
    const glm::dvec2 o = b.origin;
    EXPECT_EQ(b.rects[0], (zb::GroundRect{o + glm::dvec2(16, 17.8), glm::dvec2(8, 22.2 - 17.8)}));
    EXPECT_NEAR(b.rects[1].pos.x - o.x, 17.8, 1e-12);
    EXPECT_NEAR(b.rects[1].pos.y - o.y, 16.0, 1e-12);
    EXPECT_NEAR(b.rects[1].size.x, 4.4, 1e-12);
    EXPECT_NEAR(b.rects[1].size.y, 8.0, 1e-12);
    EXPECT_TRUE(b.m.v.empty());
}

TEST(Shapes, RockTakesOneDrawHardOrNotAndSignsStayPassable) {
    Blocks hard = fresh(), soft = fresh();
    hard.rock(10, 10, 1.5, true);
    soft.rock(10, 10, 1.5, false);
    EXPECT_EQ(hard.draws, 1);
    EXPECT_EQ(soft.draws, 1);
    ASSERT_EQ(hard.rects.size(), 1u);
    EXPECT_TRUE(soft.rects.empty());
    EXPECT_NEAR(hard.rects[0].size.x, 3.0, 1e-12);
    EXPECT_NEAR(hard.rects[0].size.y, 2.4, 1e-12);
    EXPECT_EQ(hard.rf(), soft.rf());  // the draws that follow are the same

    Blocks s = fresh();
    s.sign_board("\u0633\u0644\u0627\u0645", 20, 10, 4, 2.0, zb::Color(0, 0, 1, 1));
    EXPECT_TRUE(s.rects.empty());
    ASSERT_EQ(s.labels.size(), 1u);
    EXPECT_NEAR(s.labels[0].pos.y, 2.65, 1e-12);
    EXPECT_NEAR(s.labels[0].pos.z, 10.14, 1e-12);
    EXPECT_EQ(s.draws, 0);
}
