// The common lots of every city: the bazaar, the mosque (and Mashhad's gold-domed shrine), the
// building site, the car park and the park. Their pools are solids, not water.
#include <numbers>

#include "game/city/blocks.h"

namespace zb {

namespace {
using V = glm::dvec3;
constexpr double TOP0 = 0.12;  // parcel top
constexpr double PI = std::numbers::pi;

Color bazaar_brick(const std::string& theme) {
    if (theme == "tabriz") return hex("#a4553d");
    if (theme == "shiraz") return hex("#d9a38a");
    if (theme == "mashhad") return hex("#d9bd8a");
    if (theme == "ahvaz") return hex("#d2a977");
    if (theme == "shomal") return hex("#c9704a");
    if (theme == "kermanshah") return hex("#b5724a");
    return hex("#d6b07a");
}

}  // namespace

std::string Blocks::bazaar_name(const std::string& theme_id) {
    if (theme_id == "mashhad") return "بازار رضا";
    if (theme_id == "ahvaz") return "بازار کاوه";
    if (theme_id == "shomal") return "بازار رشت";
    if (theme_id == "kermanshah") return "بازار قدیم";
    return "بازار بزرگ";
}

void Blocks::_bazaar() {
    const Color brick = bazaar_brick(theme);
    const Color dark = hex("#3b2a1c");

    // The long vaulted hall with five roof domes and their skylights.
    m.cube(V(8.4, TOP0, 13), V(31.6, 4.6, 24), brick);
    solid(8.4, 13, 31.6, 24);
    {
        const Color dome = lighten(brick, 0.08f), sky = hex("#f4f1ea");
        double x = 10.8;
        for (int k = 0; k < 5; ++k) {
            m.dome(V(x, 4.6, 18.5), 1.8, 1.8, dome, 4);
            m.box(V(x, 6.55, 18.5), V(0.5, 0.3, 0.5), sky);
            x += 4.4;
        }
    }

    // Seven shop doorways along the front.
    {
        double x = 9.2;
        for (int k = 0; k < 7; ++k) {
            m.cube(V(x, TOP0, 24), V(x + 2.2, 2.6, 24.06), dark);
            m.cube(V(x + 0.4, 2.6, 24), V(x + 1.8, 3.0, 24.06), dark);
            x += 3.2;
        }
    }

    // The entrance portal with its name.
    m.cube(V(17.5, TOP0, 24), V(22.5, 6.0, 24.8), lighten(brick, 0.05f));
    m.cube(V(17.8, TOP0, 24.8), V(22.2, 5.7, 24.86), TURQ);
    m.cube(V(18.6, TOP0, 24.86), V(21.4, 4.0, 24.92), hex("#2a2320"));
    solid(17.5, 24, 22.5, 24.9);
    sign_z(bazaar_name(theme), 20, 4.9, 24.92, 1.0);

    prop("stall", 11.4, 27.5);
    prop("stall", 28.6, 27.5);
    prop("stall", 16.4, 29.0);
    tree_row_x(9.4, 30.6, 9.1, "chinar", 6.0);
}

void Blocks::_mosque(bool gold) {
    const Color brick = hex("#e0c9a0"), blue = hex("#1d4e9e"), finial = hex("#ffd23f");
    const Color accent = gold ? GOLD : TURQ;

    m.flat(8.1, 8.1, 31.9, 31.9, GY, TILE);

    // The prayer hall under its tiled dome.
    m.cube(V(13, TOP0, 10.5), V(27, 6.0, 20.5), brick);
    solid(13, 10.5, 27, 20.5);
    tile_dome(20, 15.5, 6.0, 4.6, accent);

    // The portal: turquoise frame in both variants, blue panel, dark arch.
    m.cube(V(16.5, TOP0, 20.5), V(23.5, 8.5, 21.7), brick);
    m.cube(V(16.7, TOP0, 21.7), V(23.3, 8.2, 21.76), TURQ);
    m.cube(V(17.8, TOP0, 21.76), V(22.2, 5.8, 21.82), blue);
    m.cube(V(18.6, TOP0, 21.82), V(21.4, 4.8, 21.88), hex("#2a2320"));
    solid(16.5, 20.5, 23.5, 21.9);

    // Two minarets beside the portal.
    for (const double x : {15.4, 24.6}) {
        const double z = 21.1;
        m.cube(V(x - 0.7, TOP0, z - 0.7), V(x + 0.7, 13.0, z + 0.7), accent);
        double y = 2.0;
        for (int k = 0; k < 4; ++k) {
            m.cube(V(x - 0.75, y, z - 0.75), V(x + 0.75, y + 0.4, z + 0.75), blue);
            y += 3.0;
        }
        m.cube(V(x - 1.0, 13.0, z - 1.0), V(x + 1.0, 13.5, z + 1.0), brick);
        m.cube(V(x - 0.5, 13.5, z - 0.5), V(x + 0.5, 14.8, z + 0.5), accent);
        m.box(V(x, 15.2, z), V(0.2, 0.8, 0.2), finial);
        solid(x - 0.7, z - 0.7, x + 0.7, z + 0.7);
    }

    // The forecourt pool: turquoise in both variants, and a solid.
    m.cube(V(17, TOP0, 26.4), V(23, 0.45, 29.9), TURQ);
    m.flat(17.2, 26.6, 22.8, 29.7, 0.46, hex("#6fc6ff"));
    solid(17, 26.4, 23, 29.9);

    tree_row_z(9.6, 29.6, 9.1, "cypress", 4.0);
    tree_row_z(9.6, 29.6, 30.9, "cypress", 4.0);
}

void Blocks::_construction() {
    const Color concrete = hex("#a9adb3"), column = darken(concrete, 0.08f);

    // The frame of a three-storey building: only its columns stop a car.
    for (const double top : {3.12, 6.12, 9.12}) m.cube(V(9.6, top - 0.3, 9.6), V(21.6, top, 19.6), concrete);
    for (const double z : {9.6, 19.1})
        for (const double x : {9.6, 15.4, 21.1}) {
            m.cube(V(x, TOP0, z), V(x + 0.6, 9.4, z + 0.6), column);
            solid(x + 0.05, z + 0.05, x + 0.55, z + 0.55);
        }

    // The tower crane with a pallet on its cable.
    {
        const Color yellow = hex("#ffcf1f");
        const double cx = 28.4, cz = 10.6;
        m.cube(V(cx - 0.5, TOP0, cz - 0.5), V(cx + 0.5, 15.0, cz + 0.5), yellow);
        const Color band = hex("#c99a00");
        double y = 1.0;
        for (int k = 0; k < 7; ++k) {
            m.cube(V(cx - 0.52, y, cz - 0.52), V(cx + 0.52, y + 0.2, cz + 0.52), band);
            y += 2.0;
        }
        m.cube(V(16.4, 15.0, cz - 0.4), V(31.4, 15.8, cz + 0.4), yellow);
        m.cube(V(29.9, 13.8, cz - 0.5), V(31.4, 15.0, cz + 0.5), hex("#6d7079"));
        m.cube(V(19.37, 9.0, cz - 0.03), V(19.43, 15.0, cz + 0.03), hex("#222222"));
        m.cube(V(18.8, 8.4, cz - 0.6), V(20.0, 9.0, cz + 0.6), hex("#8a5a2b"));
        solid(cx - 0.5, cz - 0.5, cx + 0.5, cz + 0.5);
    }

    // A dirt mound.
    m.cube(V(9.6, TOP0, 25.4), V(14.6, 1.0, 29.4), darken(DIRT, 0.1f));
    m.cube(V(10.6, 1.0, 26.4), V(13.6, 1.7, 28.4), darken(DIRT, 0.15f));
    solid(9.6, 25.4, 14.6, 29.4);

    double x = 20.4;
    for (int k = 0; k < 6; ++k) {
        prop("cone", x, 29.4);
        x += 1.6;
    }
}

void Blocks::_parking() {
    // Bay lines on both sides.
    double z = 9.1;
    for (int k = 0; k < 7; ++k) {
        m.flat(8.6, z, 14.6, z + 0.14, 0.14, LINE);
        m.flat(25.4, z, 31.4, z + 0.14, 0.14, LINE);
        z += 3.4;
    }

    // Twelve places, one in the middle of each bay, facing the lines' open ends.
    double sz = 10.8;
    for (int k = 0; k < 6; ++k) {
        spots.push_back(ParkSpot{origin + glm::dvec2(11.6, sz), 0.0});
        spots.push_back(ParkSpot{origin + glm::dvec2(28.4, sz), PI});
        sz += 3.4;
    }

    // The attendant's booth.
    m.cube(V(19, TOP0, 19), V(21.5, 2.8, 21.5), hex("#f0efe8"));
    solid(19, 19, 21.5, 21.5);
    m.cube(V(18.8, 2.8, 18.8), V(21.7, 3.1, 21.7), hex("#e23a3a"));
    m.cube(V(19.4, 1.2, 21.5), V(21.1, 2.3, 21.56), GLASS);
    m.cube(V(20.0, 3.1, 20.0), V(20.5, 3.9, 20.5), hex("#555a60"));
    sign_z("پارکینگ", 20.25, 3.5, 21.5, 0.8);
}

void Blocks::_park() {
    m.flat(19, L0, 21, L1, GY, TILE);
    m.flat(L0, 19, L1, 21, GY, TILE);

    // The pond with three jets; the basin is a solid.
    m.cube(V(15.5, TOP0, 16.85), V(24.5, 0.55, 23.15), TURQ);
    m.flat(15.8, 17.15, 24.2, 22.85, 0.57, hex("#6fc6ff"));
    const Color jet = hex("#e8f6ff");
    for (const double x : {17.5, 20.0, 22.5}) m.box(V(x, 1.0, 20.0), V(0.25, 0.9, 0.25), jet);
    solid(15.5, 16.85, 24.5, 23.15);

    const uint32_t style_draw = ru();
    switch (style_draw % 3) {
    case 0:
        tree_row_x(9.1, 30.1, 9.1, "cypress", 3.0);
        tree_row_x(9.1, 30.1, 30.9, "cypress", 3.0);
        prop("pom", 12.6, 13.6);
        prop("pom", 27.4, 13.6);
        prop("pom", 12.6, 26.4);
        prop("pom", 27.4, 26.4);
        break;
    case 1:
        prop("chinar", 10.6, 10.6);
        prop("chinar", 29.4, 10.6);
        prop("chinar", 10.6, 29.4);
        prop("chinar", 29.4, 29.4);
        prop("chinar", 15.6, 11.6);
        prop("chinar", 28.4, 23.4);
        break;
    default: {
        tree_row_z(9.6, 29.6, 9.6, "pom", 4.0);
        tree_row_z(9.6, 29.6, 30.4, "pom", 4.0);
        // A small domed pavilion on four columns.
        const Color stone = hex("#f4ead2");
        const double cx = 26.4, cz = 11.6;
        for (const double dz : {-1.6, 1.6})
            for (const double dx : {-1.6, 1.6}) {
                const double x = cx + dx, z = cz + dz;
                m.cube(V(x - 0.2, TOP0, z - 0.2), V(x + 0.2, 3.0, z + 0.2), stone);
                solid(x - 0.2, z - 0.2, x + 0.2, z + 0.2);
            }
        m.cube(V(cx - 2.2, 3.0, cz - 2.2), V(cx + 2.2, 3.5, cz + 2.2), stone);
        m.dome(V(cx, 3.5, cz), 1.8, 1.6, TURQ, 4, hex("#ffd23f"));
        break;
    }
    }

    prop("bench", 23, 25.5);
    prop("bench", 17, 25.5);
    prop("bench", 23, 14.5, PI);

    const double kiosk_roll = rf();
    if (kiosk_roll < 0.6) prop("kiosk", 30.4, 23, PI / 2);
}

}  // namespace zb
