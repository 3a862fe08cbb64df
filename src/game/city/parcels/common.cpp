// The common parcels: the ordinary apartment block, the glass towers, the Isfahan old town and
// the bank at the origin, where every run starts.
#include <numbers>

#include "game/city/blocks.h"

namespace zb {

namespace {
using V = glm::dvec3;
constexpr double PI = std::numbers::pi;
}  // namespace

// Draws are taken one statement at a time and stored before use, because C++ leaves the evaluation
// order of function arguments open. Moving, adding or dropping a draw shifts the values that later
// draws receive.
void Blocks::_city() {
    const uint32_t layout_draw = ru();
    const uint32_t layout = layout_draw % 4;
    if (layout == 0) {
        // Four quarters of 12.4 by 12.4, together spanning 7.6 to 32.4, with one house in each.
        const double corners[4][2] = {{7.6, 7.6}, {7.6, 20.0}, {20.0, 7.6}, {20.0, 20.0}};
        for (const auto& q : corners) {
            const double ax = q[0], az = q[1];
            const double w = rr(7.0, 10.0);
            const double d = rr(7.0, 10.0);
            // The offset keeps 0.6 free on both sides of the quarter: a width of 10 leaves 0.6 to
            // 1.8, a width of 7 leaves 0.6 to 4.8. Widths above 11.2 would turn the range inside
            // out.
            const double ox = ax + rr(0.6, 12.4 - w - 0.6);
            const double oz = az + rr(0.6, 12.4 - d - 0.6);
            const int floors = int(ri(2, 5));
            const Color col = pick(APART_COLS);
            const double shop_roll = rf();
            apartment(ox, oz, ox + w, oz + d, floors, col, shop_roll < 0.5);
        }
    } else if (layout == 1) {
        // One house runs the full depth of the low-x side and the other takes the low-z corner, so
        // the remaining corner is free for the trees and the bench.
        const int f1 = int(ri(3, 6));
        const Color c1 = pick(APART_COLS);
        apartment(8.6, 8.6, 18.5, 31.4, f1, c1, true);
        const int f2 = int(ri(2, 4));
        const Color c2 = pick(APART_COLS);
        apartment(21.5, 8.6, 31.4, 18.0, f2, c2, true);
        prop("pom", 24.0, 23.0);
        prop("chinar", 29.4, 29.4);
        prop("bench", 26.0, 30.4);
    } else if (layout == 2) {
        const double w = rr(12.0, 16.0);
        const int f = int(ri(3, 6));
        const Color c = pick(APART_COLS);
        // Centred on 20: the widest house, 16, spans 12 to 28 and still clears the corner trees at
        // 9.1 and 30.9.
        apartment(20 - w / 2, 20 - w / 2, 20 + w / 2, 20 + w / 2, f, c, true);
        prop("chinar", 9.1, 9.1);
        prop("chinar", 9.1, 30.9);
        prop("chinar", 30.9, 9.1);
        prop("chinar", 30.9, 30.9);
    } else {
        // Three houses around an open fourth quarter, which holds the stall and two trees.
        const int f1 = int(ri(2, 5));
        const Color c1 = pick(APART_COLS);
        apartment(8.4, 8.4, 17.6, 18.6, f1, c1, true);
        const int f2 = int(ri(2, 5));
        const Color c2 = pick(APART_COLS);
        apartment(22.0, 8.4, 31.6, 16.6, f2, c2, false);
        const int f3 = int(ri(2, 4));
        const Color c3 = pick(APART_COLS);
        apartment(8.4, 23.0, 16.6, 31.6, f3, c3, true);
        prop("stall", 24.0, 25.0);
        prop("pom", 29.4, 29.4);
        prop("pom", 21.0, 30.4);
    }
    // Rolled after whichever layout was built, so all four layouts can get the kiosk on the high-x
    // edge.
    const double kiosk_roll = rf();
    if (kiosk_roll < 0.4) prop("kiosk", 31.2, 20.0, PI / 2);
}

void Blocks::_towers() {
    // Static, so the colours are converted once, on the first call, and reused by later blocks.
    static const std::vector<Color> TOWER_GLASS = {hex("#5fe0c3"), hex("#5bb8e6"), hex("#a8d8e6"), hex("#7fd6a8")};
    const double two_roll = rf();
    if (two_roll < 0.5) {
        // The two towers stand in diagonally opposite corners; the low house and the planting fill
        // the other two.
        const double h1 = rr(12.0, 18.0);
        const Color g1 = pick(TOWER_GLASS);
        glass_tower(9.1, 9.1, 18.1, 18.1, h1, g1);
        const double h2 = rr(9.0, 14.0);
        const Color g2 = pick(TOWER_GLASS);
        glass_tower(22.9, 22.9, 30.9, 30.9, h2, g2);
        const Color c = pick(APART_COLS);
        apartment(22.4, 8.6, 31.4, 15.6, 2, c, true);
        prop("chinar", 11.6, 28.4);
        prop("bench", 14.6, 29.9);
    } else {
        // A single wide tower takes the low-z half, leaving a gap of 3 before the house at z 22.6.
        const double h = rr(10.0, 15.0);
        const Color g = pick(TOWER_GLASS);
        glass_tower(10.6, 10.6, 29.4, 19.6, h, g);
        const int f = int(ri(2, 4));
        const Color c = pick(APART_COLS);
        apartment(10.6, 22.6, 18.6, 30.9, f, c, true);
        tree_row_z(23.6, 30.4, 30.4, "cypress", 3.2);
    }
}

void Blocks::_old_town() {
    const double cells[4][2] = {{8.1, 8.1}, {20.6, 8.1}, {8.1, 20.6}, {20.6, 20.6}};
    const uint32_t skip_draw = ru();
    // 0 to 3 names the quarter left as a garden; 4 matches no quarter, so all four houses are
    // built.
    const uint32_t skip = skip_draw % 5;
    for (uint32_t c = 0; c < 4; ++c) {
        // Leaves before the size draws, so a block with a garden consumes four draws fewer here
        // than a full one.
        if (c == skip) continue;
        // Houses grow from the low corner of their cell. At the largest size, 10.8, the first ends
        // at 18.9, which keeps a lane of at least 1.7 before the next cell at 20.6.
        const double w = rr(7.5, 10.8);
        const double d = rr(7.5, 10.8);
        const double h = rr(3.2, 4.6);
        const double badgir_roll = rf();
        adobe(cells[c][0], cells[c][1], cells[c][0] + w, cells[c][1] + d, h, badgir_roll < 0.55);
    }
    // Also guards the index: 4 would read past the end of the table.
    if (skip < 4) {
        const double cx = cells[skip][0], cz = cells[skip][1];
        prop("pom", cx + 3.0, cz + 3.0);
        prop("pom", cx + 7.5, cz + 6.0);
        prop("cypress", cx + 4.0, cz + 8.5);
    }
}

namespace {
struct BankColors {
    const char* id;
    const char* stone;
    const char* trim;
    const char* sign;
};
// The first row doubles as the fallback for a theme without a row of its own, so its position
// matters.
const BankColors BANK[] = {
    {"tehran", "#ead9b4", "#f4ead2", "#1c7a33"},     {"isfahan", "#d8b57a", "#ead7a8", "#0d5f6b"},
    {"tabriz", "#a4553d", "#efe3d0", "#ffffff"},     {"shiraz", "#eebfa9", "#fbefe3", "#6a2a8a"},
    {"ahvaz", "#e2c48c", "#f4e8cf", "#0d5f8a"},      {"kermanshah", "#d9c3a0", "#f0e4cc", "#7a2f20"},
    {"shomal", "#efe6cf", "#f7f1e0", "#1f6a3a"},     {"mashhad", "#e6d3a6", "#f7edd0", "#0d6b3a"},
};
}  // namespace

// The bank takes no draw itself: its fixed coordinates are shared by all themes, and the theme
// selects colours, roof emblem, trees and the city name. The front faces +x, toward the car park.
void Blocks::_bank() {
    const BankColors* bc = &BANK[0];
    for (const BankColors& b : BANK)
        if (theme == b.id) bc = &b;
    const Color stone = hex(bc->stone), trim = hex(bc->trim), sign_col = hex(bc->sign);
    const Color white(1, 1, 1, 1);

    m.cube(V(8.4, 0.12, 8.4), V(22.6, 0.7, 31.6), darken(stone, 0.08f));
    // One footprint for the whole plinth, which also covers the hall and the columns standing on
    // it.
    solid(8.4, 8.4, 22.6, 31.6);
    m.cube(V(9, 0.7, 9), V(20, 7.5, 31), stone);
    // box takes a centre and a size, unlike cube's two corners: centre 31.04 with depth 0.08 puts
    // the back of each window on the wall at z 31.
    for (double x : {10.5, 12.7, 14.9, 17.1, 19.3})
        for (double y : {2.3, 5.2}) m.box(V(x, y, 31.04), V(1.1, 1.8, 0.08), hex("#3a4a66"));

    const Color steps = lighten(stone, 0.05f);
    // Three steps lead down from the plinth top at 0.7 to the parcel at 0.12, each 0.3 longer at
    // both ends than the one above.
    m.cube(V(22.6, 0.12, 15), V(23.2, 0.55, 25), steps);
    m.cube(V(23.2, 0.12, 14.7), V(23.8, 0.35, 25.3), steps);
    m.cube(V(23.8, 0.12, 14.4), V(24.4, 0.15, 25.6), steps);

    for (double z : {13.5, 16.1, 18.7, 21.3, 23.9, 26.5}) m.cube(V(20.6, 0.7, z - 0.4), V(21.4, 6.8, z + 0.4), trim);
    m.cube(V(20, 6.8, 12.2), V(22, 7.8, 27.8), trim);
    m.cube(V(20, 7.8, 13.5), V(21.8, 8.8, 26.5), stone);
    m.cube(V(20, 8.8, 16), V(21.6, 9.6, 24), stone);
    // The roof block tops out at 9.0, the height at which each emblem below begins; change both
    // together.
    m.cube(V(12, 7.5, 12), V(17, 9.0, 28), darken(stone, 0.05f));

    // Set 0.02 in front of the beam's face at x 22, so that the letters and the beam do not share
    // a plane.
    sign_x("بانک", 22.02, 7.3, 20.0, 1.5, sign_col);

    if (theme == "isfahan") {
        // The dome rises 3.0 from its base at 9.0, so the finial starts at 12.0.
        m.dome(V(14.5, 9.0, 20.0), 2.8, 3.0, hex("#1fa6b8"), 6, hex("#35c4d4"));
        m.cube(V(14.3, 12.0, 19.8), V(14.7, 13.2, 20.2), hex("#e0b41f"));
    } else if (theme == "shiraz" || theme == "mashhad") {
        const bool gold = theme == "mashhad";
        m.cube(V(12.8, 9, 18.8), V(16.2, 10.4, 21.2), trim);
        m.dome(V(14.5, 10.4, 20.0), 2.0, 2.6, gold ? GOLD : hex("#e9a1b0"), 6, gold ? GOLD_L : hex("#f0b9c4"));
        m.cube(V(14.3, 13, 19.8), V(14.7, 14, 20.2), gold ? hex("#c98a00") : hex("#e0b41f"));
    } else if (theme == "tabriz") {
        m.cube(V(12.8, 9, 19), V(14.6, 13, 21), darken(stone, 0.1f));
        m.cube(V(14.6, 11, 19.3), V(14.65, 12.4, 20.7), hex("#f4f0e6"));
        m.cube(V(12.6, 13, 18.8), V(14.8, 13.4, 21.2), trim);
        m.cube(V(13, 13.4, 19.2), V(14.4, 14.4, 20.8), hex("#3b3f48"));
        m.cube(V(13.5, 14.4, 19.7), V(13.9, 16.2, 20.1), hex("#3b3f48"));
        m.cube(V(13.7, 15.6, 20.1), V(13.72, 16.4, 21.0), hex("#d8263a"));
    } else if (theme == "ahvaz") {
        m.cube(V(12.6, 9, 18.6), V(16.4, 9.4, 21.4), trim);
        const Color post = hex("#4a4f57"), deck = hex("#5a606a");
        for (int s = 0; s < 5; ++s) {
            const double y0 = 9.4 + 1.5 * s;
            // Half-width shrinks evenly from 1.5 on the lowest stage to 0.45 on the fifth. That
            // stage starts at 15.4 and ends at 16.9, where the orange cap sits.
            const double w = 1.5 - 1.05 * s / 4.0;
            for (double sx : {-1.0, 1.0})
                for (double sz : {-1.0, 1.0}) m.box(V(14.5 + sx * w, y0 + 0.75, 20.0 + sz * w), V(0.24, 1.5, 0.24), post);
            m.cube(V(14.5 - w, y0 + 1.4, 20.0 - w), V(14.5 + w, y0 + 1.56, 20.0 + w), deck);
        }
        m.cube(V(14.2, 16.9, 19.7), V(14.8, 17.5, 20.3), hex("#ff7a1a"));
    } else if (theme == "kermanshah") {
        m.cube(V(12.8, 9, 18.8), V(16.2, 11.4, 21.2), darken(stone, 0.1f));
        m.cube(V(16.2, 9, 19.4), V(16.26, 10.6, 20.6), hex("#3d3228"));
        m.cube(V(16.2, 10.6, 19.7), V(16.26, 11.2, 20.3), hex("#3d3228"));
        m.cube(V(12.6, 11.4, 18.6), V(16.4, 11.8, 21.4), trim);
    } else if (theme == "shomal") {
        m.cube(V(12.6, 9, 18.6), V(16.4, 9.5, 21.4), hex("#b8452f"));
        m.cube(V(13, 9.5, 18.9), V(16, 10, 21.1), hex("#a8402b"));
        m.cube(V(13.4, 10, 19.3), V(15.6, 10.5, 20.7), hex("#b8452f"));
    } else {
        // Reached by the first table row's theme and by ids the table lacks, matching the colour
        // fallback above.
        m.cube(V(12, 9, 19), V(13, 11.6, 21), hex("#2fbf4a"));
        sign_x("ریال", 13.05, 10.3, 20.0, 1.0, white);
    }

    // The car park in front of the entrance, where the run starts.
    double lz = 10.0;
    // Seven lines bound six bays; at 0.14 they lie just above the parcel top at 0.12.
    for (int k = 0; k <= 6; ++k) {
        m.flat(26, lz, 32, lz + 0.14, 0.14, LINE);
        lz += 3.4;
    }
    // Midway between the first two lines, 10.0 and 13.4; the same step of 3.4 keeps every spot
    // centred in its bay.
    double sz = 11.7;
    for (int k = 0; k <= 5; ++k) {
        // Spots include the block's origin, while the geometry given to m stays block-local. PI
        // points the car along -x, toward the entrance.
        spots.push_back(ParkSpot{origin + glm::dvec2(29.0, sz), PI});
        sz += 3.4;
    }
    tree_row_z(10.5, 30.0, 24.2, theme == "shiraz" ? "cypress" : "pom", 6.5);

    const Color post = hex("#555a60");
    m.cube(V(30.6, 0.12, 8.6), V(31.0, 5.0, 9.0), post);
    m.cube(V(30.6, 0.12, 14.2), V(31.0, 5.0, 14.6), post);
    // Only the posts block the way: the panel starts at 5.0, leaving a passage 5.2 wide beneath
    // it.
    solid(30.5, 8.6, 31.1, 9.0);
    solid(30.5, 14.2, 31.1, 14.6);
    m.cube(V(30.5, 5.0, 8.2), V(30.9, 9.0, 15.4), hex("#1d2a44"));
    // The three lines of text share the panel's middle, z 11.8, and are stacked within its height
    // of 5.0 to 9.0.
    sign_x(city_display_name(theme), 30.9, 8.3, 11.8, 1.5, hex("#9fe6a8"));
    sign_x("زرباد!", 30.9, 6.95, 11.8, 2.3, hex("#ffcf1f"));
    sign_x("تعقیب و گریز", 30.9, 5.65, 11.8, 1.1, white);
}

}  // namespace zb
