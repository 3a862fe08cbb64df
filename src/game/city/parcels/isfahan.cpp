// Isfahan's landmark, the Naqsh-e Jahan square, and the pieces it shares with the Tabriz
// landmarks and the shaking minarets: the tile square, the portal's layered face and the pool.
#include <numbers>

#include "game/city/blocks.h"

namespace zb {

namespace {
using V = glm::dvec3;
constexpr double PI = std::numbers::pi;
constexpr double TWO_PI = 2.0 * std::numbers::pi;
}  // namespace

void Blocks::_tile_square() { m.flat(8.1, 8.1, 31.9, 31.9, GY, TILE); }

void Blocks::_basin(double x0, double z0, double x1, double z1, double top, double wy, double inset, const Color& rim,
                    const Color& water_col) {
    m.cube(V(x0, 0.12, z0), V(x1, top, z1), rim);
    m.flat(x0 + inset, z0 + inset, x1 - inset, z1 - inset, wy, water_col);
}

void Blocks::_portal_layers(double cx, double zf, const PortalLayer* layers, int n) {
    double z = zf;
    for (int k = 0; k < n; ++k) {
        const PortalLayer& l = layers[k];
        m.cube(V(cx - l.w / 2, 0.12, z), V(cx + l.w / 2, l.top, z + 0.03), l.col);
        z += 0.03;
    }
}

void Blocks::_naqsh() {
    static const Color BRICK = hex("#e0c9a0"), BLUE = hex("#1d4e9e"), DARK = hex("#2a2320");
    static const Color STRIP = hex("#c9966a"), FINIAL = hex("#ffd23f"), PALACE = hex("#d9b27a");
    static const Color WOOD = hex("#7a4a2a"), PALACE_ROOF = hex("#a86a3a"), WINDOW = hex("#3b2a1c");
    static const Color CREAM = hex("#e6cf94"), POOL_RIM = hex("#c9b48a"), WATER_BLUE = hex("#6fc6ff");
    static const Color JET = hex("#e8f6ff"), ARCADE = hex("#d6b07a");

    // The tiled square and its two paving strips.
    _tile_square();
    m.flat(8.1, 9.0, 31.9, 9.5, GY2, STRIP);
    m.flat(8.1, 30.5, 31.9, 31.0, GY2, STRIP);

    // The great mosque at the back: hall, dome and portal.
    m.cube(V(13.5, 0.12, 8.4), V(26.5, 7.0, 15.8), BRICK);
    tile_dome(20, 12.0, 7.0, 3.2);
    m.cube(V(16.45, 0.12, 15.8), V(23.55, 9.6, 16.9), BRICK);
    const PortalLayer layers[3] = {{6.8, 9.3, TURQ}, {4.6, 6.6, BLUE}, {3.0, 5.4, DARK}};
    _portal_layers(20, 16.9, layers, 3);

    // Its two minarets.
    for (const double mx : {15.1, 24.9}) {
        m.cube(V(mx - 0.7, 0.12, 15.6), V(mx + 0.7, 14.5, 17.0), TURQ);
        for (const double ry : {2.2, 5.4, 8.6, 11.8}) m.cube(V(mx - 0.75, ry, 15.55), V(mx + 0.75, ry + 0.4, 17.05), BLUE);
        m.cube(V(mx - 1.0, 14.5, 15.3), V(mx + 1.0, 15.0, 17.3), BRICK);
        m.cube(V(mx - 0.5, 15.0, 15.8), V(mx + 0.5, 16.2, 16.8), TURQ);
        m.box(V(mx, 16.6, 16.3), V(0.2, 0.8, 0.2), FINIAL);
    }

    // The palace on the -x side with its veranda on columns.
    m.cube(V(8.2, 0.12, 19.0), V(13.6, 8.2, 29.0), PALACE);
    m.cube(V(13.6, 0.12, 22), V(13.66, 3.0, 26), DARK);
    m.cube(V(13.6, 4.6, 19.0), V(15.2, 4.9, 29.0), WOOD);
    double cz = 19.5;
    for (int k = 0; k < 8; ++k) {
        m.cube(V(14.9, 4.9, cz), V(15.1, 7.9, cz + 0.22), WOOD);
        cz += 1.2;
    }
    m.cube(V(8.2, 7.9, 18.9), V(15.3, 8.25, 29.15), PALACE_ROOF);
    m.cube(V(9.2, 8.25, 20), V(12.6, 9.6, 28), PALACE);
    for (const double wz : {20.8, 23.0, 25.2, 27.0}) m.cube(V(13.6, 5.6, wz - 0.4), V(13.66, 7.0, wz + 0.4), WINDOW);

    // The small domed mosque on the +x side.
    m.cube(V(28.0, 0.12, 9.6), V(31.9, 4.2, 16.4), BRICK);
    tile_dome(30.2, 13.0, 4.2, 2.7, CREAM);
    m.cube(V(28.6, 0.12, 16.4), V(31.8, 3.4, 16.46), TURQ);
    m.cube(V(29.4, 0.12, 16.46), V(31.0, 2.6, 16.5), DARK);

    // The pool with three fountains.
    _basin(15.5, 20, 27.5, 25, 0.5, 0.53, 0.3, POOL_RIM, WATER_BLUE);
    for (const double fx : {17.5, 21.5, 25.5}) {
        m.box(V(fx, 1.3, 22.5), V(0.22, 1.6, 0.22), JET);
        m.box(V(fx, 2.2, 22.5), V(0.7, 0.2, 0.7), JET);
    }

    // The arcade along the +z side with its six arched openings.
    m.cube(V(15.0, 0.12, 29.6), V(31.9, 3.8, 31.6), ARCADE);
    double ox = 15.5;
    for (int k = 0; k < 6; ++k) {
        m.cube(V(ox, 0.12, 31.6), V(ox + 1.8, 2.6, 31.66), DARK);
        m.cube(V(ox + 0.3, 2.6, 31.6), V(ox + 1.5, 3.0, 31.66), DARK);
        ox += 2.6;
    }

    // Solids; the veranda beyond the palace is open.
    solid(13.5, 8.4, 26.5, 15.8);
    solid(16.45, 15.8, 23.55, 17.1);
    solid(14.4, 15.6, 15.8, 17.0);
    solid(24.2, 15.6, 25.6, 17.0);
    solid(8.2, 19.0, 13.6, 29.0);
    solid(28.0, 9.6, 31.9, 16.4);
    solid(15.5, 20.0, 27.5, 25.0);
    solid(15.0, 29.6, 31.9, 31.6);

    // Props: the row of plane trees (the square's four draws), two more trees, benches, lamps.
    for (const double tx : {16.0, 20.0, 24.0, 27.0}) {
        const double turn = rf();
        prop("chinar", tx, 27.4, turn * TWO_PI);
    }
    prop("chinar", 14.6, 17.4);
    prop("chinar", 27.6, 18.2);
    prop("bench", 17, 26.6, PI);
    prop("bench", 24, 26.6, PI);
    prop("lamp", 14.8, 21.8, PI / 2);
    prop("lamp", 27.8, 21.8, -PI / 2);

    sign_z("میدان نقش جهان", 24.0, 3.5, 31.7, 1.1);
}

}  // namespace zb
