// Mashhad's parcels: the shrine under its golden dome, the Kooh Sangi rock park and Ferdowsi's
// tomb. The golden mosque ("razavi") is the common mosque with its gold flag set.
#include <cmath>
#include <numbers>

#include "game/city/blocks.h"

namespace zb {

namespace {
using V = glm::dvec3;
constexpr double PI = std::numbers::pi;
constexpr double TWO_PI = 2.0 * std::numbers::pi;
constexpr double TOP0 = 0.12;
}  // namespace

void Blocks::_haram() {
    const Color stone = hex("#e6d6b0"), blue = hex("#1d4e9e"), dark = hex("#2a2320");
    const Color gold_d = darken(GOLD, 0.1f);
    m.flat(8.1, 8.1, 31.9, 31.9, GY, TILE);
    m.flat(8.1, 9.0, 31.9, 9.5, GY2, hex("#c9b07a"));
    m.flat(8.1, 30.5, 31.9, 31.0, GY2, hex("#c9b07a"));

    // The main hall and its golden dome on two drums.
    m.cube(V(13.6, TOP0, 8.6), V(26.4, 6.4, 17), stone);
    m.cube(V(13.4, 5.2, 8.5), V(26.6, 5.5, 17.1), gold_d);
    m.box(V(20, 7.0, 12.8), V(9.2, 1.2, 9.2), stone);
    m.box(V(20, 7.75, 12.8), V(9.4, 0.3, 9.4), blue);
    m.box(V(20, 8.7, 12.8), V(8.4, 1.6, 8.4), hex("#efe3c2"));
    m.dome(V(20, 9.5, 12.8), 4.2, 5.4, GOLD, 7, GOLD_L);

    // The portal, its layers each a little in front of the last.
    m.cube(V(16.2, TOP0, 17), V(23.8, 10.4, 18.2), stone);
    m.cube(V(16.1, 10.4, 16.9), V(23.9, 10.9, 18.3), gold_d);
    m.cube(V(16.4, TOP0, 18.2), V(23.6, 10.0, 18.26), GOLD);
    m.cube(V(17.4, TOP0, 18.26), V(22.6, 7.4, 18.32), blue);
    m.cube(V(18.3, TOP0, 18.32), V(21.7, 5.6, 18.38), dark);
    m.cube(V(18.8, 5.6, 18.32), V(21.2, 6.4, 18.38), dark);

    // Two minarets: ten tapering sections, then a balcony, a lantern and a small golden dome. The
    // stacked parts put the dome's top at 18.02.
    for (double mx : {14.9, 25.1}) {
        const double mz = 17.4;
        double y = TOP0;
        for (int k = 0; k < 10; ++k) {
            const double w = 1.5 - 0.4 * k / 9.0;
            const bool band = k % 3 == 2;
            m.cube(V(mx - w / 2, y, mz - w / 2), V(mx + w / 2, y + 1.55, mz + w / 2), band ? blue : GOLD);
            y += 1.55;
        }
        m.cube(V(mx - 1.05, y, mz - 1.05), V(mx + 1.05, y + 0.4, mz + 1.05), stone);
        y += 0.4;
        m.cube(V(mx - 0.55, y, mz - 0.55), V(mx + 0.55, y + 1.1, mz + 0.55), GOLD);
        y += 1.1;
        m.dome(V(mx, y, mz), 0.6, 0.9, GOLD, 3, GOLD_L);
    }

    // Side halls in the courtyard, each under a turquoise dome.
    const Color side = darken(stone, 0.04f);
    for (double cx : {10.4, 29.6}) {
        m.cube(V(cx - 2.8, TOP0, 20.2), V(cx + 2.8, 4.4, 26.4), side);
        tile_dome(cx, 23.3, 4.4, 2.5);
        m.cube(V(cx - 1.4, TOP0, 26.4), V(cx + 1.4, 3.4, 26.46), TURQ);
        m.cube(V(cx - 0.9, TOP0, 26.46), V(cx + 0.9, 2.6, 26.52), dark);
    }

    // The courtyard pool with two fountains.
    m.cube(V(16.8, TOP0, 21), V(23.2, 0.45, 27), hex("#c9b48a"));
    m.flat(17.0, 21.2, 23.0, 26.8, 0.48, hex("#6fc6ff"));
    for (double fz : {22.5, 25.5}) {
        m.cube(V(19.89, 0.5, fz - 0.11), V(20.11, 2.1, fz + 0.11), hex("#e8f6ff"));
        m.cube(V(19.65, 2.1, fz - 0.35), V(20.35, 2.3, fz + 0.35), hex("#e8f6ff"));
    }

    // The front wall with its gate under a golden lintel, and niches on its street face.
    m.cube(V(8.1, TOP0, 31.0), V(16, 2.6, 31.9), stone);
    m.cube(V(24, TOP0, 31.0), V(31.9, 2.6, 31.9), stone);
    m.cube(V(16, 2.6, 31.0), V(24, 3.6, 31.9), GOLD);
    for (double x0 : {8.1, 24.0}) {
        double nx = x0 + 0.7;
        for (int k = 0; k < 3; ++k) {
            m.cube(V(nx, TOP0, 31.9), V(nx + 1.4, 1.8, 31.96), dark);
            m.cube(V(nx + 0.25, 1.8, 31.9), V(nx + 1.15, 2.15, 31.96), dark);
            nx += 2.2;
        }
    }
    sign_z("حرم مطهر رضوی", 20, 3.1, 31.9, 0.9);

    for (const auto& p : {std::pair{9.0, 11.0}, std::pair{31.0, 11.0}, std::pair{9.0, 16.0}, std::pair{31.0, 16.0}}) {
        const double turn = rf();
        prop("cypress", p.first, p.second, turn * TWO_PI);
    }
    prop("lamp", 14, 28, PI);
    prop("lamp", 26, 28, PI);
    prop("bench", 15, 29.4, PI);
    prop("bench", 25, 29.4, PI);

    solid(13.6, 8.6, 26.4, 17);
    solid(16.2, 17, 23.8, 18.3);
    solid(14.15, 16.65, 15.65, 18.15);
    solid(24.35, 16.65, 25.85, 18.15);
    solid(7.6, 20.2, 13.2, 26.4);
    solid(26.8, 20.2, 32.4, 26.4);
    solid(16.8, 21, 23.2, 27);
    solid(8.1, 31.0, 16, 31.9);
    solid(24, 31.0, 31.9, 31.9);
}

void Blocks::_koohsangi() {
    // A hill of five stacked rock layers; only the lowest one's footprint is solid.
    const Color rock_a = hex("#8e8a80"), rock_b = hex("#a39d8f"), rock_c = hex("#6f6b62");
    m.cube(V(10.6, TOP0, 11.4), V(31.0, 1.5, 26.6), rock_a);
    m.cube(V(12.8, 1.5, 12.8), V(29.4, 3.0, 25.4), rock_b);
    m.cube(V(14.8, 3.0, 14.4), V(27.0, 4.6, 23.6), rock_a);
    m.cube(V(17.0, 4.6, 15.2), V(25.4, 6.0, 21.4), rock_c);
    m.cube(V(19.0, 6.0, 16.0), V(24.2, 7.2, 19.8), rock_b);
    solid(10.6, 11.4, 31.0, 26.6);

    m.flat(11.4, 12.2, 15.0, 15.6, 1.52, GRASS);
    m.flat(26.0, 20.0, 30.2, 25.4, 1.52, GRASS);
    m.flat(13.6, 13.6, 17.2, 17.0, 3.02, GRASS);
    m.flat(22.6, 19.4, 26.0, 22.6, 3.02, GRASS);
    m.flat(18.0, 16.2, 21.4, 19.6, 4.62, GRASS);

    rock(10, 30, 0.9);
    rock(31.6, 10, 0.8);
    rock(9.2, 14, 0.7);
    rock(31.4, 28.6, 0.7);
    m.cube(V(23.4, 6.0, 17.0), V(24.8, 6.9, 18.4), rock_a);
    m.cube(V(19.4, 4.6, 24.6), V(20.8, 5.5, 25.8), rock_c);

    // The summit tower with its flag.
    cyl(21.2, 17.6, 1.4, 7.2, 11.0, hex("#cdbf9f"));
    cyl(21.2, 17.6, 1.8, 11.0, 11.5, hex("#a89878"));
    m.cube(V(21.14, 11.5, 17.54), V(21.26, 13.6, 17.66), hex("#555a60"));
    m.cube(V(21.26, 12.8, 17.57), V(22.66, 13.6, 17.63), hex("#2fbf4a"));
    m.cube(V(20.4, 7.6, 19.0), V(22.0, 9.0, 19.06), hex("#3a2f22"));

    // Stepping slabs up the hill's +z slope: thin treads, each from the level of its terrace up
    // to its tread. The hill's one solid ends at z 26.6 and the first two slabs lie beyond it, so
    // a slab drawn from the ground up would be a wall that cars drive through.
    const Color slab = hex("#dccfb0");
    for (int k = 0; k < 5; ++k) {
        const double cx = 19.0 + 2.4 * std::sin(1.1 * k);
        const double y = 0.16 + 1.5 * k + (k >= 1 ? 0.06 : 0.0);
        const double floor = k == 0 ? TOP0 : 1.5 * k;
        m.cube(V(cx - 1.0, floor, 28.6 - 1.7 * k), V(cx + 1.0, y, 30.3 - 1.7 * k), slab);
    }

    for (const auto& p : {std::pair{9.4, 21.0}, std::pair{9.0, 26.0}, std::pair{31.4, 17.0}, std::pair{31.6, 23.0},
                          std::pair{14.0, 31.0}, std::pair{27.0, 31.0}}) {
        const double turn = rf();
        prop("pom", p.first, p.second, turn * TWO_PI);
    }
    prop("bench", 17, 31.4, PI);
    prop("bench", 23, 31.4, PI);
    prop("lamp", 20, 30.6, PI);

    sign_board("بوستان کوهسنگی", 20, 32.0, 6.4, 1.0, hex("#2f6f3a"), 0.95);
}

void Blocks::_ferdowsi() {
    const Color stone = hex("#e8e2d2"), grey = hex("#c8c0aa");
    m.flat(8.1, 8.1, 31.9, 31.9, GY, TILE);

    m.box(V(20, (TOP0 + 0.6) / 2, 16), V(14.4, 0.6 - TOP0, 14.4), grey);
    m.box(V(20, 0.85, 16), V(12.8, 0.5, 12.8), stone);
    m.box(V(20, 1.35, 16), V(11.2, 0.5, 11.2), grey);

    // The tomb: a stone cube with four corner columns under a stepped roof.
    m.cube(V(16, 1.6, 12), V(24, 9.0, 20), stone);
    m.cube(V(18.6, 1.6, 20), V(21.4, 5.4, 20.06), hex("#2a2320"));
    const Color col_stone = lighten(stone, 0.04f);
    for (double sx : {-1.0, 1.0})
        for (double sz : {-1.0, 1.0}) {
            const double cx = 20 + 4.6 * sx, cz = 16 + 4.6 * sz;
            m.box(V(cx, 5.6, cz), V(1.1, 8.0, 1.1), col_stone);
            m.box(V(cx, 9.8, cz), V(1.5, 0.4, 1.5), grey);
        }
    double y = 10.0;
    bool stone_tier = true;
    for (double side : {11.2, 9.2, 7.2, 5.2}) {
        m.box(V(20, y + 0.35, 16), V(side, 0.7, side), stone_tier ? stone : grey);
        y += 0.7;
        stone_tier = !stone_tier;
    }

    m.cube(V(17.8, TOP0, 24), V(22.2, 0.42, 31), hex("#c9b48a"));
    m.flat(18.0, 24.2, 22.0, 30.8, 0.45, hex("#6fc6ff"));

    for (double z : {10.0, 15.0, 22.0, 28.0})
        for (double x : {9.0, 31.0}) {
            const double turn = rf();
            prop("cypress", x, z, turn * TWO_PI);
        }
    prop("bench", 14, 29, PI / 2);
    prop("bench", 26, 29, -PI / 2);

    sign_board("آرامگاه فردوسی", 20, 32.2, 6.4, 1.0, hex("#1d4e9e"), 0.95);

    solid(12.8, 8.8, 27.2, 23.2);
    solid(17.8, 24, 22.2, 31);
}

}  // namespace zb
