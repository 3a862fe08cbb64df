// Tabriz's landmarks (the municipal clock tower, the El-Goli lake park, the Arg citadel and the
// Blue Mosque) and the snow patches on its ordinary blocks.
#include <cmath>
#include <numbers>

#include "game/city/blocks.h"

namespace zb {

namespace {
using V = glm::dvec3;
constexpr double PI = std::numbers::pi;
constexpr double TWO_PI = 2.0 * std::numbers::pi;
const Color WATER_BLUE = hex("#6fc6ff");
const Color JET = hex("#e8f6ff");
const Color DARK = hex("#2a2320");
const Color GOLD_ROD = hex("#ffd23f");
}  // namespace

void Blocks::_saat() {
    static const Color BRICK = hex("#b0583f"), CREAM = hex("#efe6d6"), SLATE = hex("#3a4a63");
    static const Color PAVE = hex("#cfc7b6"), BASIN = hex("#b9b4a6"), POLE = hex("#c9c9c6");
    static const Color RED = hex("#e23a3a"), BLUE = hex("#2b6cd6");

    _tile_square();

    // The municipal building with its band, cornice and two floors of windows either side of the
    // tower.
    m.cube(V(8, 0.12, 8.6), V(32, 8.0, 17.1), BRICK);
    m.cube(V(7.94, 3.8, 8.54), V(32.06, 4.1, 17.16), CREAM);
    // The cornice runs round the roof's edge.
    m.cube(V(7.88, 8.0, 16.82), V(32.12, 8.45, 17.22), CREAM);
    m.cube(V(7.88, 8.0, 8.48), V(32.12, 8.45, 8.88), CREAM);
    m.cube(V(7.88, 8.0, 8.88), V(8.28, 8.45, 16.82), CREAM);
    m.cube(V(31.72, 8.0, 8.88), V(32.12, 8.45, 16.82), CREAM);
    double wx = 9.0;
    for (int k = 0; k < 9; ++k) {
        if (std::abs(wx + 0.6 - 20.0) >= 3.3) {
            for (const double fy : {1.4, 4.8}) {
                m.cube(V(wx, fy, 17.1), V(wx + 1.2, fy + 1.9, 17.16), DARK);
                m.cube(V(wx + 0.2, fy + 1.9, 17.1), V(wx + 1.0, fy + 2.3, 17.16), DARK);
            }
        }
        wx += 2.6;
    }

    // The clock tower: its front from the street, its shaft above the roof, bands, cap, clocks.
    m.cube(V(17.8, 0.12, 17.1), V(22.2, 8.0, 17.9), BRICK);
    m.cube(V(17.8, 8.0, 10.1), V(22.2, 17.5, 17.9), BRICK);
    m.cube(V(17.74, 11.6, 10.04), V(22.26, 11.9, 17.96), CREAM);
    m.cube(V(17.5, 17.5, 9.8), V(22.5, 18.0, 18.2), CREAM);
    m.cube(V(18.5, 12.7, 17.9), V(21.5, 15.7, 17.96), CREAM);
    m.cube(V(19.94, 14.2, 17.96), V(20.06, 15.4, 18.0), DARK);
    m.cube(V(20.0, 14.14, 17.96), V(21.0, 14.26, 18.0), DARK);
    m.cube(V(22.2, 12.7, 16.2), V(22.26, 15.7, 17.2), CREAM);
    m.cube(V(22.26, 14.2, 16.66), V(22.3, 15.3, 16.74), DARK);
    m.cube(V(22.26, 14.16, 16.7), V(22.3, 14.24, 17.1), DARK);

    // The slate spire and its gold rod.
    double sy = 18.0;
    for (const double hw : {2.7, 2.24, 1.78, 1.32, 0.86, 0.4}) {
        const double hd = 0.9 * hw + 0.2;
        m.cube(V(20 - hw, sy, 17.3 - hd), V(20 + hw, sy + 0.9, 17.3 + hd), SLATE);
        sy += 0.9;
    }
    m.box(V(20, 24.2, 17.3), V(0.12, 2.0, 0.12), GOLD_ROD);

    // The round fountain in front.
    disc(20, 25, 4.2, GY2, PAVE);
    cyl(20, 25, 2.8, 0.12, 0.6, BASIN);
    disc(20, 25, 2.4, 0.62, WATER_BLUE);
    m.box(V(20, 1.5, 25), V(0.22, 1.9, 0.22), JET);

    // Two flagpoles, their flags flying away from the middle (not solid).
    for (const double px : {11.5, 28.5}) {
        m.cube(V(px - 0.06, 0.12, 21.0), V(px + 0.06, 6.0, 21.12), POLE);
        const bool west = px < 20;
        const double f0 = west ? px - 0.06 - 1.04 : px + 0.06, f1 = f0 + 1.04;
        m.cube(V(f0, 4.4, 21.04), V(f1, 5.8, 21.08), west ? RED : BLUE, Vox::ALL);
    }

    solid(8, 8.6, 32, 17.1);
    solid(17.8, 17.1, 22.2, 17.9);
    solid_round(20, 25, 2.8);

    // The cypresses (the four draws), benches and lamps.
    tree_row_x(8, 10, 27.5, "cypress", 2);
    tree_row_x(30, 32, 27.5, "cypress", 2);
    prop("bench", 14, 30, PI);
    prop("bench", 26, 30, PI);
    prop("lamp", 15.2, 27.5, PI);
    prop("lamp", 24.8, 27.5, PI);

    sign_z("ساعت شهرداری", 12.8, 7.15, 17.15, 0.9);
}

void Blocks::_elgoli() {
    static const Color STONE = hex("#c9b48a"), LAKE = hex("#4fb3e8"), CREAM = hex("#e8dcc0");
    static const Color BLUE = hex("#1d6fb8"), BROWN = hex("#7a4a2a"), WOOD = hex("#8a5a2b");

    _tile_square();

    // The lake in its stone basin: one solid with the pavilion and the causeway inside it.
    _basin(11.2, 11.2, 28.8, 28.8, 0.55, 0.58, 0.4, STONE, LAKE);

    // The pavilion on its island.
    m.cube(V(16, 0.58, 16), V(24, 1.1, 24), STONE);
    m.cube(V(16.6, 1.1, 16.6), V(23.4, 1.3, 23.4), CREAM);
    for (const double px : {17.4, 22.0})
        for (const double pz : {17.4, 22.0}) m.cube(V(px, 1.3, pz), V(px + 0.6, 5.2, pz + 0.6), BLUE);
    m.cube(V(17, 5.2, 17), V(23, 5.6, 23), CREAM);
    double ry = 5.6;
    int tier = 0;
    for (const double hw : {3.4, 2.7, 2.0, 1.3, 0.6}) {
        m.cube(V(20 - hw, ry, 20 - hw), V(20 + hw, ry + 0.7, 20 + hw), tier < 3 ? BROWN : BLUE);
        ry += 0.7;
        ++tier;
    }
    m.box(V(20, 9.6, 20), V(0.14, 1.4, 0.14), GOLD_ROD);

    // The wooden causeway toward +z with its rails.
    m.cube(V(19.2, 0.58, 24), V(20.8, 0.78, 28.8), WOOD);
    const Color rail = darken(WOOD, 0.15f);
    m.cube(V(19.2, 0.78, 24.4), V(19.3, 1.5, 28.6), rail);
    m.cube(V(20.7, 0.78, 24.4), V(20.8, 1.5, 28.6), rail);

    // Four fountains in the lake.
    for (const double fx : {13.5, 26.5})
        for (const double fz : {13.5, 26.5}) {
            m.box(V(fx, 1.4, fz), V(0.2, 1.7, 0.2), JET);
            m.box(V(fx, 2.35, fz), V(0.6, 0.18, 0.6), JET);
        }

    solid(11.2, 11.2, 28.8, 28.8);

    // Cypresses in the four corners (the eight draws), benches and lamps.
    for (const double tx : {9.0, 12.0, 28.0, 31.0})
        for (const double tz : {9.2, 31.2}) {
            const double turn = rf();
            prop("cypress", tx, tz, turn * TWO_PI);
        }
    prop("bench", 9.2, 20, PI / 2);
    prop("bench", 30.8, 20, -PI / 2);
    prop("lamp", 10, 10, PI / 2);
    prop("lamp", 30, 30, -PI / 2);

    sign_board("پارک ائل\u200cگلی", 20, 30.7, 6.0, 1.3, BLUE, 0.95);
}

void Blocks::_arg() {
    static const Color BRICK = hex("#9a4a34"), PILASTER = hex("#7d3a29"), DOOR = hex("#4a2e22");
    static const Color SIGN = hex("#efe6d6");

    _tile_square();

    // The citadel's one mass with its pilasters, great arch, door and merlons.
    m.cube(V(11, 0.12, 9), V(29, 21.0, 17.5), BRICK);
    double px = 11.8;
    for (int k = 0; k < 7; ++k) {
        m.cube(V(px, 0.12, 17.5), V(px + 0.5, 20.0, 17.56), PILASTER);
        px += 2.5;
    }
    double pz = 9.8;
    for (int k = 0; k < 7; ++k) {
        m.cube(V(29, 0.12, pz), V(29.06, 19.0, pz + 0.5), PILASTER);
        pz += 1.1;
    }
    m.cube(V(17.2, 0.12, 17.5), V(22.8, 12.2, 17.6), DARK);
    m.cube(V(18.0, 12.2, 17.5), V(22.0, 13.4, 17.6), DARK);
    m.cube(V(18.8, 13.4, 17.5), V(21.2, 14.2, 17.6), DARK);
    m.cube(V(18.0, 0.12, 17.6), V(22.0, 10.0, 17.64), DOOR);
    double mx = 11.0;
    for (int k = 0; k < 9; ++k) {
        m.cube(V(mx, 21.0, 16.4), V(mx + 1.1, 22.1, 17.5), PILASTER);
        mx += 2.1;
    }
    double mz = 9.4;
    for (int k = 0; k < 4; ++k) {
        m.cube(V(27.9, 21.0, mz), V(29.0, 22.1, mz + 1.1), PILASTER);
        mz += 2.1;
    }
    solid(11, 9, 29, 17.5);

    // Cypresses (the four draws), benches and lamps.
    for (const double tx : {9.0, 13.0, 27.0, 31.0}) {
        const double turn = rf();
        prop("cypress", tx, 22, turn * TWO_PI);
    }
    prop("bench", 15, 27, PI);
    prop("bench", 25, 27, PI);
    prop("lamp", 11, 24, PI);
    prop("lamp", 29, 24, PI);

    sign_z("ارگ علیشاه", 20, 15.0, 17.72, 1.3, SIGN);
}

void Blocks::_kabud() {
    static const Color HALL = hex("#3a79b8"), BLUE = hex("#2556a8"), CREAM = hex("#d8c9a8");
    static const Color POOL_RIM = hex("#c9b48a");

    _tile_square();

    // The hall, its blue dome and the portal.
    m.cube(V(12.5, 0.12, 8.4), V(27.5, 7.0, 16.5), HALL);
    tile_dome(20, 12.2, 7.0, 3.3, BLUE);
    m.cube(V(16.5, 0.12, 16.5), V(23.5, 10.0, 17.6), CREAM);
    const PortalLayer layers[3] = {{6.6, 9.7, TURQ}, {4.6, 7.0, BLUE}, {3.0, 5.6, DARK}};
    _portal_layers(20, 17.6, layers, 3);

    // Two minarets of nine drums each.
    for (const double mx : {14.8, 25.2}) {
        double y = 0.12;
        for (int k = 0; k < 9; ++k) {
            m.cube(V(mx - 0.65, y, 17.0 - 0.65), V(mx + 0.65, y + 1.5, 17.0 + 0.65), k % 2 == 0 ? TURQ : BLUE);
            y += 1.5;
        }
        m.cube(V(mx - 0.95, y, 17.0 - 0.95), V(mx + 0.95, y + 0.35, 17.0 + 0.95), CREAM);
        m.dome(V(mx, y + 0.35, 17.0), 0.6, 0.9, BLUE, 3, GOLD_ROD);
    }

    // The pool in front.
    _basin(17, 24, 23, 28, 0.45, 0.48, 0.2, POOL_RIM, WATER_BLUE);

    solid(12.5, 8.4, 27.5, 16.5);
    solid(16.5, 16.5, 23.5, 17.7);
    solid(14.15, 16.35, 15.45, 17.65);
    solid(24.55, 16.35, 25.85, 17.65);
    solid(17, 24, 23, 28);

    // Two rows of cypresses: the twelve draws.
    tree_row_z(9.6, 29.6, 9.1, "cypress", 4);
    tree_row_z(9.6, 29.6, 30.9, "cypress", 4);

    sign_z("مسجد کبود", 20, 8.5, 17.8, 1.0);
}

void Blocks::_snow() {
    // Up to five patches in at most 40 tries, each clear of the block's solids (world rectangles)
    // by 0.7 and of the earlier patches by 1.2.
    static const Color SNOW = hex("#f1f5fa");
    std::vector<GroundRect> patches;  // world rectangles
    auto grown = [](const GroundRect& r, double g) {
        return GroundRect{r.pos - glm::dvec2(g), r.size + glm::dvec2(2 * g)};
    };
    for (int t = 0; t < SNOW_TRIES && int(patches.size()) < SNOW_MAX; ++t) {
        const double w = rr(2.0, 5.0);
        const double d = rr(2.0, 5.0);
        const double x = rr(8.4, 31.6 - w);
        const double z = rr(8.4, 31.6 - d);
        const GroundRect patch{origin + glm::dvec2(x, z), glm::dvec2(w, d)};
        const GroundRect wide = grown(patch, 0.7);
        bool clear = true;
        for (const GroundRect& s : rects)
            if (wide.overlaps(s)) clear = false;
        for (const GroundRect& p : patches)
            if (wide.overlaps(grown(p, 0.5))) clear = false;
        if (!clear) continue;
        const double top = 0.17 + 0.016 * double(patches.size());
        m.cube(V(x, 0.12, z), V(x + w, top, z + d), SNOW);
        patches.push_back(patch);
    }
}

}  // namespace zb
