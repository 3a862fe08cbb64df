// Ahvaz's parcels: the white bridge over its river basin, the walled oil compounds with their pump
// jacks, and the falafel market.
#include <algorithm>
#include <numbers>

#include "game/city/blocks.h"

namespace zb {

namespace {
using V = glm::dvec3;
constexpr double PI = std::numbers::pi;
constexpr double TWO_PI = 2.0 * std::numbers::pi;
constexpr double TOP0 = 0.12;

// Height of the bridge's parabolic arch above its foot at the along-bridge coordinate z.
double arch_rise(double z) {
    const double t = (z - 20.0) / 9.0;
    return 8.0 * (1.0 - t * t);
}
}  // namespace

void Blocks::_sefid() {
    const Color white = hex("#f4f6f8"), steel = hex("#cfd6dd");
    m.flat(8.1, 8.1, 31.9, 31.9, GY, TILE);

    // The river basin.
    m.cube(V(8.4, TOP0, 14), V(31.6, 0.5, 26), hex("#c9b48a"));
    m.flat(8.7, 14.3, 31.3, 25.7, 0.53, hex("#4aa9d8"));

    // The deck across the basin, its abutments on either bank and the approach ramps as low steps.
    m.cube(V(17.6, 0.5, 10.5), V(22.4, 1.0, 29.5), white);
    m.cube(V(17.6, TOP0, 10.5), V(22.4, 0.5, 14), darken(white, 0.08f));
    m.cube(V(17.6, TOP0, 26), V(22.4, 0.5, 29.5), darken(white, 0.08f));
    for (int s = 0; s < 4; ++s) {
        const double d = 1.9 * (s + 1) / 4.0, top = TOP0 + (0.5 - TOP0) * (4 - s) / 4.0;
        m.cube(V(17.6, TOP0, 10.5 - d), V(22.4, top, 10.5 - d + 1.9 / 4.0), steel);
        m.cube(V(17.6, TOP0, 29.5 + d - 1.9 / 4.0), V(22.4, top, 29.5 + d), steel);
    }

    // Two parabolic arches of eighteen pieces, every second one hung from the deck.
    for (double ax : {17.85, 22.15}) {
        double z = 11.0;
        for (int k = 0; k < 18; ++k) {
            // The piece's band follows the curve at its middle; it is stretched to the curve at its
            // two ends so that neighbouring pieces meet on the steep flanks.
            const double h = arch_rise(z + 0.5);
            const double ha = arch_rise(z), hb = arch_rise(z + 1.0);
            m.cube(V(ax - 0.17, 0.6 + std::min({h, ha, hb}), z), V(ax + 0.17, 1.1 + std::max({h, ha, hb}), z + 1.0),
                   white);
            if (k % 2 == 0) m.cube(V(ax - 0.07, 1.0, z + 0.43), V(ax + 0.07, 0.6 + h, z + 0.57), steel);
            z += 1.0;
        }
        for (const auto& zr : {std::pair{10.8, 11.5}, std::pair{28.5, 29.2}})
            m.cube(V(ax - 0.3, 1.0, zr.first), V(ax + 0.3, 2.6, zr.second), white);
    }
    for (double zb : {16.0, 20.0, 24.0}) {
        const double hb = arch_rise(zb);
        m.cube(V(17.85, 0.7 + hb, zb - 0.125), V(22.15, 0.95 + hb, zb + 0.125), steel);
    }

    for (double x : {9.6, 13.6, 26.4, 30.4})
        for (double z : {9.5, 30.6}) {
            const double turn = rf();
            prop("palm", x, z, turn * TWO_PI);
        }
    prop("lamp", 11.6, 31.4, PI);
    prop("lamp", 28.4, 31.4, PI);
    prop("bench", 15.6, 31.6, PI);
    prop("bench", 24.4, 31.6, PI);

    solid(8.4, 14, 31.6, 26);
    solid(17.4, 10.5, 22.6, 29.5);

    sign_board("پل سفید", 20, 32.4, 5.2, 1.0, hex("#1d4e9e"), 0.95);
}

void Blocks::_pumpjack(double x, double z) {
    const Color grey = hex("#8a9099"), steel = hex("#3f454d"), red = hex("#c2461a");
    m.cube(V(x - 1.6, TOP0, z - 0.8), V(x + 1.6, 0.5, z + 0.8), grey);
    m.cube(V(x - 0.2, 0.5, z - 0.5), V(x + 0.2, 2.6, z - 0.1), steel);
    m.cube(V(x - 0.2, 0.5, z + 0.1), V(x + 0.2, 2.6, z + 0.5), steel);
    m.cube(V(x - 1.9, 2.4, z - 0.25), V(x + 1.5, 2.8, z + 0.25), red);
    m.cube(V(x + 1.3, 1.4, z - 0.3), V(x + 1.7, 3.0, z + 0.3), darken(red, 0.15f));
    m.cube(V(x - 2.3, 2.1, z - 0.3), V(x - 1.7, 3.1, z + 0.3), steel);
    // The polished rod from the horse head down to the well.
    m.cube(V(x + 1.46, 0.5, z - 0.04), V(x + 1.54, 1.4, z + 0.04), steel);
    m.cube(V(x - 1.0, 0.5, z + 0.8), V(x + 0.2, 1.3, z + 1.4), hex("#2f6fb0"));
    solid(x - 1.6, z - 0.8, x + 1.6, z + 0.8);
}

void Blocks::_naft(bool big) {
    const Color wall = hex("#b8a888"), steel = hex("#4a4f57"), grey = hex("#8a9099"), tank = hex("#dfe4e8");
    m.flat(8.1, 8.1, 31.9, 31.9, GY, DIRT);

    // The compound wall, open only at the gate in its +z side.
    m.cube(V(8.2, TOP0, 8.2), V(31.8, 1.1, 8.7), wall);
    m.cube(V(8.2, TOP0, 8.7), V(8.7, 1.1, 31.8), wall);
    m.cube(V(31.3, TOP0, 8.7), V(31.8, 1.1, 31.8), wall);
    m.cube(V(8.7, TOP0, 31.3), V(17, 1.1, 31.8), wall);
    m.cube(V(23, TOP0, 31.3), V(31.3, 1.1, 31.8), wall);
    m.cube(V(19.8, TOP0, 31.3), V(20.2, 0.2, 31.8), DIRT);
    solid(8.2, 8.2, 31.8, 8.7);
    solid(8.2, 8.2, 8.7, 31.8);
    solid(31.3, 8.2, 31.8, 31.8);
    solid(8.2, 31.3, 17, 31.8);
    solid(23, 31.3, 31.8, 31.8);

    if (big) {
        // A lattice derrick of seven stages narrowing toward the top.
        const double cx = 12.5, cz = 14.0;
        const Color deck = lighten(steel, 0.1f);
        double y = TOP0;
        for (int k = 0; k < 7; ++k) {
            const double w = 2.2 - (2.2 - 0.55) * k / 6.0;
            for (double sx : {-1.0, 1.0})
                for (double sz : {-1.0, 1.0}) m.box(V(cx + sx * w, y + 1.0, cz + sz * w), V(0.3, 2.0, 0.3), steel);
            m.cube(V(cx - w, y + 1.85, cz - w), V(cx + w, y + 2.0, cz + w), deck);
            y += 2.0;
        }
        m.cube(V(cx - 0.7, y, cz - 0.7), V(cx + 0.7, y + 0.7, cz + 0.7), hex("#ff7a1a"));
        m.cube(V(cx - 0.08, y + 0.7, cz - 0.08), V(cx + 0.08, y + 1.9, cz + 0.08), steel);
        solid(10.1, 11.6, 14.9, 16.4);

        for (double tz : {13.0, 21.0}) {
            cyl(27, tz, 3.0, TOP0, 4.6, tank);
            band(27, tz, 3.0, 0.1, 4.6, 4.9, grey);
            solid_round(27, tz, 3.0);
        }

        // The flare stack; its flame is plain geometry and looks the same by night.
        m.cube(V(18.6, TOP0, 24.6), V(19.8, 0.6, 25.8), grey);
        m.cube(V(18.9, 0.6, 24.9), V(19.5, 14.0, 25.5), steel);
        m.cube(V(18.8, 14.0, 24.8), V(19.6, 15.0, 25.6), hex("#ff7a1a"));
        m.cube(V(18.95, 15.0, 24.95), V(19.45, 16.4, 25.45), hex("#ffcf1f"));
        m.cube(V(19.1, 16.4, 25.1), V(19.3, 17.2, 25.3), hex("#fff3b0"));
        solid(18.6, 24.6, 19.8, 25.8);

        _pumpjack(12, 24);
        _pumpjack(12, 29);
    } else {
        _pumpjack(14, 14);
        _pumpjack(14, 22);
        _pumpjack(26, 18);
        cyl(26, 27, 2.6, TOP0, 4.0, tank);
        band(26, 27, 2.6, 0.1, 4.0, 4.3, grey);
        solid_round(26, 27, 2.6);
    }

    sign_board(big ? "مناطق نفت\u200cخیز" : "میدان نفتی", 20, 33.2, 6.4, 1.0, hex("#c2461a"), 0.95);
}

void Blocks::_falafel() {
    const Color dark = hex("#2a2320"), orange = hex("#e8621a"), white = hex("#f4f1ea");
    m.flat(8.1, 8.1, 31.9, 31.9, GY, TILE);

    // The market hall: arched openings, a striped awning and the green name band.
    m.cube(V(10, TOP0, 9), V(30, 5.2, 16), hex("#e8d2a4"));
    double ox = 11.0;
    for (int k = 0; k < 8; ++k) {
        m.cube(V(ox, TOP0, 16), V(ox + 1.6, 2.6, 16.06), dark);
        m.cube(V(ox + 0.3, 2.6, 16), V(ox + 1.3, 2.9, 16.06), dark);
        ox += 2.4;
    }
    double sx = 10.0;
    for (int k = 0; k < 20; ++k) {
        m.cube(V(sx, 3.2, 16), V(sx + 1.0, 3.5, 17.4), k % 2 == 0 ? orange : white);
        sx += 1.0;
    }
    m.cube(V(12.5, 3.8, 16), V(27.5, 5.0, 16.1), hex("#1f6b3a"));
    sign_z("بازار فلافل", 20, 4.4, 16.1, 1.5);

    // The giant sandwich on the roof.
    m.cube(V(16.6, 5.2, 11), V(23.4, 6.0, 14), hex("#d9a85a"));
    m.cube(V(16.3, 6.0, 10.7), V(23.7, 6.35, 14.3), hex("#5cbd45"));
    m.cube(V(16.7, 6.35, 11.1), V(23.3, 6.65, 13.9), hex("#d8263a"));
    for (double bx : {17.8, 19.3, 20.8, 22.3}) m.box(V(bx, 7.1, 13.35), V(1.1, 0.9, 1.1), hex("#7a4a22"));
    m.cube(V(16.6, 7.55, 11), V(23.4, 8.3, 14), hex("#e0b36a"));
    m.cube(V(16.9, 8.3, 11.3), V(23.1, 8.7, 13.7), hex("#e8c07a"));

    // Four food stalls.
    const Color stall_cols[4] = {hex("#d8263a"), orange, hex("#2f9a3a"), hex("#e0b41f")};
    const double stall_x[4] = {11.5, 17.0, 23.0, 28.5};
    for (int s = 0; s < 4; ++s) {
        const double x = stall_x[s];
        m.cube(V(x - 1.5, TOP0, 21), V(x + 1.5, 1.1, 22.6), hex("#b07a45"));
        m.cube(V(x - 1.5, 1.1, 21), V(x + 1.5, 1.22, 22.6), white);
        for (double px : {x - 1.45, x + 1.35}) m.cube(V(px, TOP0, 21.0), V(px + 0.1, 2.9, 21.1), hex("#3a3f47"));
        double rx = x - 1.62;
        for (int k = 0; k < 6; ++k) {
            m.cube(V(rx, 2.9, 20.6), V(rx + 0.54, 3.1, 23.0), k % 2 == 0 ? stall_cols[s] : white);
            rx += 0.54;
        }
        m.cube(V(x - 1.2, 1.22, 21.3), V(x - 0.2, 1.62, 22.1), hex("#2b2f36"));
        m.cube(V(x - 1.1, 1.62, 21.4), V(x - 0.3, 1.64, 22.0), hex("#ff7a1a"));
        double ly = 1.22;
        for (int k = 0; k < 3; ++k) {
            m.cube(V(x + 0.3, ly, 21.5), V(x + 1.2, ly + 0.12, 22.1), hex("#e0b36a"));
            ly += 0.12;
        }
    }

    // Three round tables under parasols.
    const Color parasol[3] = {orange, hex("#d8263a"), hex("#e0b41f")};
    const double table_x[3] = {13.0, 20.0, 27.0};
    for (int t = 0; t < 3; ++t) {
        const double x = table_x[t];
        cyl(x, 28.6, 0.62, TOP0, 0.95, hex("#9b5a2c"));
        m.cube(V(x - 0.05, 0.95, 28.55), V(x + 0.05, 3.0, 28.65), hex("#cfd6dd"));
        m.dome(V(x, 2.4, 28.6), 1.5, 0.7, parasol[t], 3);
    }

    prop("lamp", 8.8, 30, PI);
    prop("lamp", 31.2, 30, PI);
    prop("bench", 16.5, 31.6, PI);
    prop("bench", 23.5, 31.6, PI);
    for (double x : {9.4, 30.6}) {
        const double turn = rf();
        prop("chinar", x, 18, turn * TWO_PI);
    }

    solid(10, 9, 30, 16);
    for (double x : stall_x) solid(x - 1.5, 21, x + 1.5, 22.6);
    for (double x : table_x) solid_round(x, 28.6, 0.7);
}

}  // namespace zb
