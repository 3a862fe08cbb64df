// The service stops: the gas station and the body shop. Each lays the one zone the chase acts on:
// nitro and a patch-up under the canopy, a full repair on the pad in front of the workshop.
#include "data/fa.h"
#include "game/city/blocks.h"

namespace zb {

namespace {
using V = glm::dvec3;
constexpr double TOP0 = 0.12;  // parcel top
}  // namespace

Zone& Blocks::_zone(const std::string& type, double x0, double z0, double x1, double z1) {
    Zone z;
    z.rect = GroundRect{origin + glm::dvec2(x0, z0), glm::dvec2(x1 - x0, z1 - z0)};
    z.type = type;
    zones.push_back(z);
    return zones.back();
}

void Blocks::_gas() {
    const Color blue = hex("#1d6fd6");

    // Canopy columns, one at each corner of the canopy inset 0.5; cars drive between them.
    const Color column = hex("#e8e8e8");
    const double cols[4][2] = {{11.5, 10.5}, {28.5, 10.5}, {11.5, 22.5}, {28.5, 22.5}};
    for (const auto& c : cols) {
        m.cube(V(c[0] - 0.35, TOP0, c[1] - 0.35), V(c[0] + 0.35, 4.65, c[1] + 0.35), column);
        solid(c[0] - 0.35, c[1] - 0.35, c[0] + 0.35, c[1] + 0.35);
    }

    // The canopy with its blue fascia on the two faces the camera sees and a light panel under
    // it, lit by day and by night.
    m.cube(V(11, 4.6, 10), V(29, 5.3, 23), hex("#f4f4f0"));
    m.cube(V(10.95, 4.7, 23), V(29.05, 5.2, 23.06), blue);
    m.cube(V(29, 4.7, 9.95), V(29.06, 5.2, 23.05), blue);
    glow.cube(V(11.5, 4.55, 10.5), V(28.5, 4.6, 22.5), hex("#fff8d8"));

    // Three pump islands with a pump and its display on each.
    const Color island = hex("#c9c9c2"), display = hex("#dff3ff");
    for (const double x : {15.0, 20.0, 25.0}) {
        m.cube(V(x - 0.5, TOP0, 15.8), V(x + 0.5, 0.30, 17.2), island);
        solid(x - 0.5, 15.8, x + 0.5, 17.2);
        m.cube(V(x - 0.4, 0.30, 16.1), V(x + 0.4, 1.8, 16.9), blue);
        m.cube(V(x - 0.3, 1.1, 16.9), V(x + 0.3, 1.6, 16.94), display);
    }

    sign_z("پمپ بنزین", 20.0, 4.95, 23.06, 1.3);

    _zone("gas", 11, 10, 29, 23);

    // The station shop: one floor with a shop front, so no window rows; its draws come here.
    apartment(10, 25.5, 22, 31.5, 1, hex("#f0efe8"), true);

    // The price pylon at the parcel's +x edge.
    m.cube(V(31.2, TOP0, 27.0), V(31.6, 5.0, 27.4), hex("#555a60"));
    solid(31.2, 27.0, 31.6, 27.4);
    m.cube(V(31.1, 5.0, 25.8), V(31.7, 8.4, 28.6), blue);
    sign_x("سوپر", 31.7, 7.6, 27.2, 0.9);
    sign_x(Fa::num(2) + " دلار", 31.7, 6.3, 27.2, 0.85, hex("#ffd23f"));

    prop("bin", 12, 24.5);
}

void Blocks::_repair() {
    // The workshop with two garage doors and its sign band on the +z face.
    m.cube(V(9, TOP0, 8.5), V(31, 5.5, 19), hex("#9aa3ad"));
    solid(9, 8.5, 31, 19);
    const Color door = hex("#1f2530"), slat = hex("#3a414d");
    for (const double x : {12.0, 20.0}) {
        m.cube(V(x, TOP0, 19), V(x + 6, 3.8, 19.06), door);
        double y = 0.5;
        for (int k = 0; k < 6; ++k) {
            m.cube(V(x + 0.1, y, 19.06), V(x + 5.9, y + 0.12, 19.1), slat);
            y += 0.55;
        }
    }
    m.cube(V(10, 4.1, 19), V(30, 5.3, 19.08), hex("#ffcf1f"));
    sign_z("صافکاری و نقاشی", 20.0, 4.7, 19.08, 1.2, hex("#1b1b1b"));

    // The service pad: a dark layer edged by yellow and black blocks, a mint strip down its middle
    // that shows by day and by night.
    m.flat(11, 21, 29, 30.5, 0.14, hex("#2a2d33"));
    const Color yellow = hex("#ffcf1f"), black = hex("#1b1b1b");
    for (const double z0 : {21.0, 29.9}) {
        double x = 11.0;
        for (int k = 0; k < 18; ++k) {
            m.flat(x, z0, x + 1.0, z0 + 0.6, 0.15, k % 2 == 0 ? yellow : black);
            x += 1.0;
        }
    }
    glow.flat(13, 25.6, 27, 25.9, 0.16, hex("#7dffb0"));

    _zone("repair", 11, 21, 29, 30.5);

    // Two stacks of four tyres beside the pad, one solid per stack.
    const Color tyre = hex("#1f1f22");
    for (const double z : {21.0, 23.0}) {
        double y = TOP0;
        for (int k = 0; k < 4; ++k) {
            m.cube(V(7.9, y, z - 0.5), V(8.9, y + 0.28, z + 0.5), tyre);
            y += 0.3;
        }
        solid(7.9, z - 0.5, 8.9, z + 0.5);
    }
}

}  // namespace zb
