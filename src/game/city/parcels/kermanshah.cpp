// Kermanshah's cliffs, courtyard and mountain parcels: Taq-e Bostan's carved arches, the Tekyeh
// Moaven ol-Molk, the Bisotun relief and the Zagros meadow; with the layered cliff and the
// rock-cut arch they are carved from.
#include <algorithm>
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

int Blocks::cliff_layers(double h) {
    // 13.0 / 2.6 is exactly 5 on paper; the small allowance keeps a quotient that rounds just
    // below a whole number from losing a layer.
    return std::max(2, int(std::floor(h / 2.6 + 1e-9)));
}

void Blocks::_cliff(double x0, double z0, double x1, double z1, double h) {
    static const Color LAYER[5] = {hex("#bda88a"), hex("#b09a7c"), hex("#c4af90"), hex("#a99274"), hex("#b8a284")};
    const int n = cliff_layers(h);
    for (int k = 0; k < n; ++k) {
        const double y0 = TOP0 + k * (h - TOP0) / n;
        const double y1 = TOP0 + (k + 1) * (h - TOP0) / n;
        double a = 0.0, b = 0.0;
        if (k > 0) {
            a = rr(0.0, 0.7);
            b = rr(0.0, 0.7);
        }
        m.cube(V(x0 + a, y0, z0), V(x1 - b, y1, z1), LAYER[k % 5]);
    }
    solid(x0, z0, x1, z1);
}

int Blocks::arch_head_slabs(double span) {
    // Slabs are laid while wider than 0.8; a span of 2.0 leaves exactly 0.8 for the first, which
    // does not count, so the width is compared with an allowance for rounding.
    int n = 0;
    double w = span - 1.2;
    while (w > 0.8 + 1e-9) {
        ++n;
        w -= 1.6;
    }
    return n;
}

void Blocks::_cliff_arch(double x0, double x1, double h, double z, bool rider) {
    static const Color DARK = hex("#3d3228"), INNER = hex("#8c7a60"), RELIEF = hex("#d8c9a8");
    m.cube(V(x0, TOP0, z), V(x1, h, z + 0.06), DARK);
    // The pointed head: slabs 0.8 high, each 0.8 further in on both sides.
    const int slabs = arch_head_slabs(x1 - x0);
    double in = 0.6, y = h;
    for (int k = 0; k < slabs; ++k) {
        m.cube(V(x0 + in, y, z), V(x1 - in, y + 0.8, z + 0.06), DARK);
        in += 0.8;
        y += 0.8;
    }
    m.cube(V(x0 + 0.7, 1.4, z + 0.06), V(x1 - 0.7, h - 1.0, z + 0.1), INNER);
    if (!rider) return;
    // A horseman in relief on the inner panel.
    const double cx = (x0 + x1) / 2, f0 = z + 0.1, f1 = z + 0.2;
    m.cube(V(cx - 1.4, 2.6, f0), V(cx + 1.4, 3.8, f1), RELIEF);
    for (double lx : {cx - 1.3, cx - 0.6, cx + 0.5, cx + 1.1}) m.cube(V(lx, 1.6, f0), V(lx + 0.3, 2.6, f1), RELIEF);
    m.cube(V(cx + 1.2, 3.3, f0), V(cx + 2.0, 4.6, f1), RELIEF);
    m.cube(V(cx - 0.4, 3.8, f0), V(cx + 0.4, 5.4, f1), RELIEF);
    m.cube(V(cx - 0.3, 5.4, f0), V(cx + 0.3, 5.9, f1), RELIEF);
}

void Blocks::_taqbostan() {
    m.flat(8.1, 16.6, 31.9, 31.9, GY, TILE);
    _cliff(8.5, 8.5, 31.5, 16.0, 13.0);
    _cliff_arch(14.5, 21.5, 7.6, 16.0, true);
    _cliff_arch(23.5, 27.5, 5.4, 16.0, false);

    // The pool before the cliff, with three fountains.
    m.cube(V(10.6, TOP0, 18), V(29.4, 0.5, 27), hex("#cfc2a0"));
    m.flat(11.0, 18.4, 29.0, 26.6, 0.52, hex("#6fc6ff"));
    for (double x : {14.0, 20.0, 26.0}) {
        m.box(V(x, 1.3, 22.5), V(0.22, 1.6, 0.22), hex("#e8f6ff"));
        m.box(V(x, 2.2, 22.5), V(0.7, 0.2, 0.7), hex("#e8f6ff"));
    }

    solid(10.6, 18.0, 29.4, 27.0);  // the cliff adds its own

    for (double t : {18.6, 21.6, 24.6, 27.6}) {
        prop("cypress", 9.2, t);
        prop("cypress", 30.8, t);
    }
    prop("chinar", 9.4, 30.8);
    prop("chinar", 30.6, 30.8);
    prop("bench", 15, 28.6, PI);
    prop("bench", 25, 28.6, PI);

    sign_board("طاق بستان", 20, 30.2, 4.6, 1.0, hex("#7a4f2a"), 0.95);
}

void Blocks::_tekyeh() {
    const Color brick = hex("#c07a52"), dark = hex("#2a2320");
    m.flat(8.1, 8.1, 31.9, 31.9, GY, TILE);

    // Three wings round a courtyard open to +x; the courtyard faces carry two storeys of bays.
    m.cube(V(9, TOP0, 9), V(31, 6.0, 12.5), brick);
    m.cube(V(9, TOP0, 12.5), V(12.5, 6.0, 28.5), brick);
    m.cube(V(9, TOP0, 28.5), V(31, 5.5, 30.5), brick);
    double bx = 10.0;
    for (int k = 0; k < 8; ++k) {
        m.cube(V(bx, TOP0, 12.5), V(bx + 1.6, 2.6, 12.56), dark);
        m.cube(V(bx, 3.4, 12.5), V(bx + 1.6, 5.4, 12.56), dark);
        bx += 2.6;
    }
    double bz = 13.5;
    for (int k = 0; k < 6; ++k) {
        m.cube(V(12.5, TOP0, bz), V(12.56, 2.6, bz + 1.6), dark);
        m.cube(V(12.5, 3.4, bz), V(12.56, 5.4, bz + 1.6), dark);
        bz += 2.6;
    }

    m.cube(V(16, TOP0, 16.5), V(26, 0.45, 23.5), hex("#cfc2a0"));
    m.flat(16.3, 16.8, 25.7, 23.2, 0.47, hex("#4fb3e8"));

    // The tiled portal over the middle of the front wing, rising from the street.
    const Color portal = lighten(brick, 0.05f);
    m.cube(V(16.8, TOP0, 28.3), V(23.2, 11.0, 30.9), portal);
    static const Color TILES[6] = {hex("#1d6fb8"), hex("#e0b41f"), hex("#2f9a5a"),
                                   hex("#e07a2a"), hex("#f4f1ea"), hex("#1fa6b8")};
    double tx = 17.0;
    for (const Color& c : TILES) {
        m.cube(V(tx, 5.7, 30.9), V(tx + 0.9, 10.8, 30.96), c);
        tx += 1.0;
    }
    m.cube(V(18.4, TOP0, 30.9), V(21.6, 4.8, 30.96), dark);
    m.cube(V(18.9, 4.8, 30.9), V(21.1, 5.5, 30.96), dark);
    m.cube(V(16.6, 11.0, 28.1), V(23.4, 11.4, 31.1), hex("#e8dcc0"));
    const Color tower = lighten(brick, 0.1f);
    for (double x : {15.8, 24.2}) {
        m.cube(V(x - 0.5, 5.5, 29), V(x + 0.5, 9.0, 30), tower);
        m.cube(V(x - 0.6, 9.0, 28.9), V(x + 0.6, 9.5, 30.1), GOLD);
    }

    solid(9, 9, 31, 12.5);
    solid(9, 12.5, 12.5, 28.5);
    solid(16, 16.5, 26, 23.5);
    solid(9, 28.5, 31, 30.5);
    solid(16.8, 28.3, 23.2, 30.9);

    prop("pom", 32, 31.5);
    prop("pom", 8, 31.5);

    sign_z("تکیه معاون\u200cالملک", 20, 11.9, 31.12, 0.8);
}

void Blocks::_bisotun() {
    m.flat(8.1, 15.6, 31.9, 31.9, GY, TILE);
    _cliff(8.5, 8.5, 31.5, 14.5, 15.0);

    // The relief: a frame, a panel, seven figures, three lines of inscription and a winged emblem.
    const double f = 14.5;
    const Color frame = hex("#8c7a60");
    m.cube(V(13, 7.0, f), V(27, 12.2, f + 0.1), frame);
    m.cube(V(13.4, 7.4, f + 0.1), V(26.6, 11.8, f + 0.14), hex("#d4c6a6"));
    double fx = 14.2;
    for (int k = 0; k < 7; ++k) {
        m.cube(V(fx, 9.2, f + 0.14), V(fx + 0.5, 9.2 + (k == 0 ? 1.9 : 1.2), f + 0.22), hex("#a8946f"));
        fx += 1.6;
    }
    for (double y : {7.6, 8.1, 8.6}) m.cube(V(14, y, f + 0.14), V(26, y + 0.14, f + 0.18), frame);
    m.cube(V(18.4, 10.9, f + 0.14), V(21.6, 11.5, f + 0.2), hex("#b09a7c"));

    // Three steps up to the relief; not solid.
    const Color step = hex("#d6cdb4");
    for (int s = 0; s < 3; ++s)
        m.cube(V(17 - 0.6 * s, TOP0, 15.6 + 1.2 * s), V(23 + 0.6 * s, TOP0 + 0.22 * (3 - s), 16.8 + 1.2 * s), step);

    for (double t : {18.0, 21.0, 24.0, 27.0}) {
        prop("cypress", 10, t);
        prop("cypress", 30, t);
    }
    prop("chinar", 13.5, 28);
    prop("chinar", 26.5, 28);
    prop("bench", 17, 24, PI / 2);
    prop("bench", 23, 24, -PI / 2);

    sign_board("بیستون", 20, 30.0, 4.0, 1.0, hex("#7a4f2a"), 1.0);
}

void Blocks::_zagros() {
    // A stepped hill; it stops nothing.
    m.cube(V(9, TOP0, 9), V(31, 0.55, 31), hex("#a8a68a"));
    m.cube(V(11, 0.55, 11), V(29, 0.95, 29), hex("#9a9a82"));
    m.cube(V(13.5, 0.95, 13.5), V(26.5, 1.3, 26.5), hex("#8c8c78"));
    m.cube(V(16, 1.3, 16), V(24, 1.6, 24), hex("#a6b070"));

    // Boulders, shaped like `rock` but on the hill's slabs, and not solid.
    static const Color LO = hex("#8e9399"), HI = hex("#a7aaa8");
    const double spots[5][3] = {{18, 18.5, 1.6}, {22.5, 21.5, 1.6}, {10, 15, 0.55}, {20, 9.9, 0.55}, {15, 30.2, 0.55}};
    for (const auto& sp : spots) {
        const double size_roll = rf();
        const double s = 0.55 + 0.4 * size_roll;
        const double col_roll = rf();
        const Color c = mix(LO, HI, float(col_roll));
        const double x = sp[0], z = sp[1], foot = sp[2];
        m.cube(V(x - s, foot, z - 0.8 * s), V(x + s, foot + 1.1 * s, z + 0.8 * s), c);
        m.cube(V(x - 0.6 * s, foot + 1.1 * s, z - 0.4 * s), V(x + 0.55 * s, foot + 1.5 * s, z + 0.4 * s),
               lighten(c, 0.1f));
    }

    // A stone hut.
    m.cube(V(26, TOP0, 11), V(30, 2.6, 15), hex("#a8987a"));
    m.cube(V(25.8, 2.6, 10.8), V(30.2, 2.9, 15.2), hex("#6b4a2b"));
    m.cube(V(27.3, TOP0, 15), V(28.7, 1.9, 15.06), hex("#3b2a1c"));
    solid(26, 11, 30, 15);

    for (const auto& p : {std::pair{8.5, 9.0}, std::pair{8.5, 20.0}, std::pair{8.5, 31.0}, std::pair{20.0, 8.5},
                          std::pair{20.0, 31.5}, std::pair{31.5, 20.0}, std::pair{31.5, 31.0}, std::pair{14.0, 31.5},
                          std::pair{26.0, 31.5}}) {
        const double turn = rf();
        prop("chinar", p.first, p.second, turn * TWO_PI);
    }
}

}  // namespace zb
