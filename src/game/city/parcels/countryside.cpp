// The countryside of the nature regions (fields, woods, hills, ponds and farms, thinning toward
// the region's rim) and the 2 x 2 airport at the middle of some regions.
#include <cmath>
#include <numbers>

#include "game/cast/aircraft.h"
#include "game/city/blocks.h"
#include "platform/core/int_math.h"

namespace zb {

namespace {
using V = glm::dvec3;
constexpr double TWO_PI = 2.0 * std::numbers::pi;
}  // namespace

void Blocks::_nature_base() {
    // One grass slab over the whole block square: no sidewalks, lamps or street furniture, and no
    // draws, so a nature chunk's first draw is its first plot's kind.
    m.cube(V(H, 0, H), V(CELL - H, 0.12, CELL - H), darken(GRASS, 0.04f));
}

void Blocks::_nature() {
    static const std::vector<std::string> PLOTS = {"field", "field", "wood", "hill", "pond", "farm"};
    const double corners[4][2] = {{7.6, 7.6}, {20.0, 7.6}, {7.6, 20.0}, {20.0, 20.0}};
    for (const auto& c : corners) {
        std::string plot = pick(PLOTS);
        // Ponds and hills stand only in the stronger part of a region.
        if (nature_level < 0.6 && (plot == "pond" || plot == "hill")) {
            const double swap_roll = rf();
            plot = swap_roll < 0.5 ? "farm" : "field";
        }
        _nature_plot(plot, c[0], c[1]);
    }
    if (nature_level >= 0.5) {
        m.flat(6, 19.1, 34, 20.9, GY2 + 0.015, DIRT);
        m.flat(19.1, 6, 20.9, 19.1, GY2 + 0.015, DIRT);
    }
    const double rock_roll = rf();
    if (rock_roll < 0.7) {
        const double rx = rr(8.6, 31.4);
        const double rz_roll = rf();
        const double rz = 31.8 - 0.6 * rz_roll;
        const double rs_roll = rf();
        rock(rx, rz, 0.55 + 0.5 * rs_roll);
    }
}

void Blocks::_nature_plot(const std::string& plot, double x0, double z0) {
    const double cx = x0 + 6.2, cz = z0 + 6.2;
    if (plot == "field") {
        static const std::vector<Color> CROPS = {hex("#d9c66a"), hex("#7ccf5a"), hex("#b08a5a"), hex("#9a6fb8"),
                                                 hex("#e8d27a")};
        const Color crop = pick(CROPS);
        m.flat(x0 + 0.6, z0 + 0.6, x0 + 11.8, z0 + 11.8, GY, crop);
        const Color furrow = darken(crop, 0.1f);
        double bz = z0 + 0.6;
        for (int k = 0; k < 16; ++k) {
            if (k % 2 == 1) m.flat(x0 + 0.6, bz, x0 + 11.8, bz + 0.7, GY2, furrow);
            bz += 0.7;
        }
    } else if (plot == "wood") {
        static const std::vector<std::string> TREES = {"chinar", "cypress", "pom", "chinar"};
        const int64_t n = ri(4, 6);
        for (int64_t k = 0; k < n; ++k) {
            const std::string& type = pick(TREES);
            const double tx = rr(x0 + 1.5, x0 + 10.9);
            const double tz = rr(z0 + 1.5, z0 + 10.9);
            const double turn = rf();
            prop(type, tx, tz, turn * TWO_PI);
        }
    } else if (plot == "hill") {
        // Gentle steps that cars drive over; only the rock on it is solid.
        m.box(V(cx, (0.12 + 0.4) / 2, cz), V(10.8, 0.4 - 0.12, 10.8), hex("#6fbe55"));
        m.box(V(cx, (0.4 + 0.66) / 2, cz), V(7.6, 0.66 - 0.4, 7.6), hex("#78c85e"));
        m.box(V(cx, (0.66 + 0.86) / 2, cz), V(4.0, 0.86 - 0.66, 4.0), hex("#82d066"));
        rock(x0 + 2.2, z0 + 10.2, 0.8);
        prop("pom", x0 + 9.5, z0 + 2.0);
    } else if (plot == "pond") {
        // A solid, not water: cars stop at its rim and nobody sinks in it.
        cyl(cx, cz, 5.4, 0.12, 0.3, SAND);
        disc(cx, cz, 4.7, 0.32, hex("#4fb3e8"));
        disc(cx, cz, 2.6, 0.335, hex("#6fc6ff"));
        static const Color REED = hex("#3f9a3a");
        for (int k = 0; k < 7; ++k) {
            const double a_roll = rf();
            const double a = TWO_PI * a_roll;
            m.box(V(cx + 4.9 * std::cos(a), 0.8, cz + 4.9 * std::sin(a)), V(0.12, 1.0, 0.12), REED);
        }
        solid_round(cx, cz, 4.7);
        rock(x0 + 1.2, z0 + 1.2, 0.7);
    } else {
        // "farm": a house, a haystack, two trees and a fence.
        if (theme == "isfahan") {
            const double badgir_roll = rf();
            adobe(x0 + 1, z0 + 1, x0 + 7, z0 + 6.4, 3.3, badgir_roll < 0.5);
        } else {
            const Color col = pick(APART_COLS);
            apartment(x0 + 1, z0 + 1, x0 + 7, z0 + 6.4, 1, col, false);
        }
        m.cube(V(x0 + 8.4, 0.12, z0 + 1.6), V(x0 + 10.4, 1.72, z0 + 3.4), hex("#e0c458"));
        m.box(V(x0 + 9.4, 1.97, z0 + 2.5), V(1.0, 0.5, 1.0), hex("#d4b84a"));
        solid(x0 + 8.4, z0 + 1.6, x0 + 10.4, z0 + 3.4);
        prop("chinar", x0 + 2.4, z0 + 9.6);
        prop("pom", x0 + 9.0, z0 + 9.2);
        static const Color FENCE = hex("#7a5634");
        double fx = x0 + 0.8;
        for (int k = 0; k < 6; ++k) {
            m.cube(V(fx - 0.05, 0.12, z0 + 7.6), V(fx + 0.05, 0.9, z0 + 7.7), FENCE);
            fx += 1.8;
        }
        m.cube(V(x0 + 0.8, 0.6, z0 + 7.6), V(x0 + 11.0, 0.66, z0 + 7.7), FENCE);
    }
}

void Blocks::_airport() {
    // The quarter of the 2 x 2 complex: the runway row on the low-z side, the terminal row beside
    // it. Airports record no solids: vehicles pass through every building and plane.
    const int qx = int(pos_mod(key.i, 2)), qz = int(pos_mod(key.j, 2));
    if (qz == 0)
        _runway(qx);
    else if (qx == 0)
        _terminal();
    else
        _apron_tower();
}

void Blocks::_runway(int qx) {
    static const Color ASPHALT = hex("#3d4046"), WHITE = hex("#f4f1ea"), LIGHT = hex("#ffcf1f");
    static const Color YELLOW = hex("#ffd23f"), POLE = hex("#555a60"), SOCK = hex("#ff7a1a");

    // 1. The runway over the crossing road and the block: the two halves make one 80 long.
    m.flat(-6, 14, 6, 26, 0.045, ASPHALT);
    m.flat(6, 14, 34, 26, GY, ASPHALT);

    // 2. Side stripes, centre dashes and the thresholds at this half's outer end.
    m.flat(-6, 14.5, 34, 14.8, GY2, WHITE);
    m.flat(-6, 25.2, 34, 25.5, GY2, WHITE);
    double dx = -5.0;
    for (int k = 0; k < 6; ++k) {
        m.flat(dx, 19.8, dx + 3.0, 20.2, GY2, WHITE);
        dx += 6.0;
    }
    const double tx0 = qx == 0 ? 8.6 : 26.4;
    for (const double tz : {15.4, 17.1, 18.8, 20.5, 22.2, 23.9}) m.flat(tx0, tz, tx0 + 5.0, tz + 0.8, GY2, WHITE);

    // 3. Edge lights, lit by day and by night.
    double lx = 9.6;
    for (int k = 0; k < 4; ++k) {
        for (const double lz : {13.8, 26.2}) glow.box(V(lx, 0.3, lz), V(0.25, 0.2, 0.25), LIGHT);
        lx += 6.0;
    }

    // 4. The east half's taxiway toward the apron.
    if (qx == 1) {
        m.flat(20.6, 26, 23.4, 34, GY, ASPHALT);
        for (const double z : {26.5, 28.9, 31.3}) m.flat(21.9, z, 22.1, z + 1.4, GY2, YELLOW);
    }

    // 5. The windsock.
    m.cube(V(9.54, 0.12, 9.54), V(9.66, 3.2, 9.66), POLE);
    m.cube(V(9.66, 2.7, 9.4), V(11.14, 3.1, 9.8), SOCK);
    m.cube(V(10.3, 2.68, 9.38), V(10.6, 3.12, 9.82), WHITE);

    // 6. Three cypresses: the quarter's only draws.
    _turned_row_x(15.6, 6.0, 3, 31.2, "cypress");
}

void Blocks::_terminal() {
    static const Color HALL = hex("#f0efe8"), TEAL = hex("#2f7f9c"), MULLION = hex("#c9ced4");
    static const Color POST = hex("#4d535a"), DOOR = hex("#1b2430"), SIGN = hex("#1d2a44");
    static const Color LANE = hex("#6a6e75"), GREEN = hex("#239f40"), WHITE = hex("#f4f1ea"), RED = hex("#da0000");

    // 1. The hall under its roof slab and raised roof block.
    m.cube(V(9.5, 0.12, 8.8), V(31, 6.8, 20), HALL);
    m.cube(V(9.4, 6.8, 8.7), V(31.1, 7.2, 20.1), TEAL);
    m.cube(V(11.5, 7.2, 10.3), V(29, 8.0, 17.5), lighten(TEAL, 0.15f));

    // 2. The glass front on the two faces the camera sees.
    double px = 10.1;
    for (int k = 0; k < 10; ++k) {
        m.cube(V(px, 1.2, 20), V(px + 1.8, 5.8, 20.06), GLASS);
        m.cube(V(px + 1.8, 1.2, 20), V(px + 2.0, 5.8, 20.08), MULLION);
        px += 2.0;
    }
    double pz = 9.6;
    for (int k = 0; k < 5; ++k) {
        m.cube(V(31, 1.2, pz), V(31.06, 5.8, pz + 1.8), GLASS);
        pz += 2.0;
    }

    // 3. The entrance canopy on two posts, the door under it.
    m.cube(V(15.75, 4.4, 20), V(24.75, 4.8, 24.6), TEAL);
    for (const double cx : {16.05, 24.45}) m.cube(V(cx - 0.1, 0.12, 24.2), V(cx + 0.1, 4.4, 24.4), POST);
    m.cube(V(18.05, 0.12, 20), V(22.45, 3.4, 20.1), DOOR);
    m.cube(V(18.5, 3.7, 24.5), V(22.0, 4.4, 24.6), TEAL);

    // 4. The airport's name on the facade and the departures sign on the canopy.
    sign_z("فرودگاه بین\u200cالمللی", 20.25, 6.0, 20.0, 1.5, SIGN);
    sign_z("پرواز", 20.25, 4.0, 24.6, 0.7, Color(1, 1, 1, 1));

    // 5. The drop-off lane.
    m.flat(8.1, 25.2, 31.9, 28.4, GY, LANE);
    double lx = 8.6;
    for (int k = 0; k < 6; ++k) {
        m.flat(lx, 26.625, lx + 2.0, 26.775, GY2, LINE);
        lx += 4.0;
    }

    // 6. Three flag poles with the flag of Iran.
    for (const double fx : {11.0, 12.8, 14.6}) {
        m.cube(V(fx - 0.045, 0.12, 25.355), V(fx + 0.045, 8.5, 25.445), MULLION);
        const double f0 = fx + 0.045, f1 = f0 + 1.41;
        m.cube(V(f0, 7.8, 25.38), V(f1, 8.2, 25.42), GREEN, Vox::ALL);
        m.cube(V(f0, 7.4, 25.38), V(f1, 7.8, 25.42), WHITE, Vox::ALL);
        m.cube(V(f0, 7.0, 25.38), V(f1, 7.4, 25.42), RED, Vox::ALL);
    }

    // 7. Six cypresses: the quarter's only draws.
    _turned_row_x(9.6, 4.0, 6, 31.2, "cypress");
}

void Blocks::_apron_tower() {
    static const Color WHITE = hex("#f4f1ea"), RED = hex("#c0392b"), MAST = hex("#555a60");
    static const Color BAR = hex("#c9ced4"), BEACON = hex("#ff3030"), HANGAR = hex("#b8c9d6");
    static const Color DOOR = hex("#3b4350"), SIGN = hex("#1d2a44"), ASPHALT = hex("#3d4046");
    static const Color YELLOW = hex("#ffd23f");

    // 1. The control tower: base, banded shaft, glass cab, mast and beacon.
    m.cube(V(27, 0.12, 11), V(31.4, 2.6, 15.4), WHITE);
    double y = 2.6;
    for (int k = 0; k < 8; ++k) {
        m.cube(V(28.3, y, 12.3), V(30.1, y + 1.6, 14.1), k % 2 == 0 ? RED : WHITE);
        y += 1.6;
    }
    m.cube(V(26.6, 15.4, 10.6), V(31.8, 15.8, 15.8), WHITE);
    m.cube(V(26.9, 15.8, 10.9), V(31.5, 17.6, 15.5), GLASS);
    m.cube(V(26.6, 17.6, 10.6), V(31.8, 18.0, 15.8), WHITE);
    m.cube(V(29.13, 18.0, 13.13), V(29.27, 20.6, 13.27), MAST);
    m.cube(V(29.13, 19.2, 12.6), V(29.27, 19.5, 13.8), BAR);
    glow.box(V(29.2, 20.8, 13.2), V(0.3, 0.3, 0.3), BEACON);

    // 2. The hangar with its stepped roof, door and name.
    m.cube(V(24, 0.12, 22), V(32.2, 4.2, 31.8), HANGAR);
    m.cube(V(24.8, 4.2, 22), V(31.4, 5.4, 31.8), darken(HANGAR, 0.05f));
    m.cube(V(26.0, 5.4, 22), V(30.2, 6.2, 31.8), darken(HANGAR, 0.1f));
    m.cube(V(25, 0.12, 31.8), V(31.2, 3.6, 31.86), DOOR);
    sign_z("آشیانه", 28.1, 4.6, 31.8, 0.7, SIGN);

    // 3. Two parked airliners, nose toward +x, wheels on the apron paint.
    m.xf = Xform::translation(V(14, GY, 27));
    Aircraft::build(m, WHITE, TURQ);
    m.xf = Xform::translation(V(13.4, GY, 14));
    Aircraft::build(m, hex("#e8eef2"), hex("#d8263a"));
    m.xf = Xform{};

    // 4. The taxiway from the runway across the row street onto the apron.
    m.flat(20.6, -6, 23.4, 6, 0.045, ASPHALT);
    m.flat(20.6, 6, 23.4, 22, GY, ASPHALT);
    m.flat(21.9, 6, 22.1, 22, GY2, YELLOW);

    // 5. Cones along the taxiway and a bin.
    for (const double cz : {10.0, 13.2, 16.4, 19.6}) prop("cone", 19.5, cz);
    prop("bin", 8.6, 21);
}

}  // namespace zb
