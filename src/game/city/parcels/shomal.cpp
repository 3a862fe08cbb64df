// The Shomal towns and green plots: the municipal palace of Rasht, the Sari shrine, the terraced
// village of Masuleh, the Kolah Farangi mansion, the clock tower, the Sisangan forest park, the
// woodland, the Lahijan tea garden and the rice fields.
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

// A stepped roof: slab k is the outline shrunk by k insets on every side, one slab height above
// the one below, laid while more(k, inset, x extent of the slab) holds; col(k) colours it. A spike
// stands on the top slab at (sx, sz). Returns the number of slabs.
template <class More, class Col>
int stepped_roof(Vox& m, double x0, double z0, double x1, double z1, double y, double slab_h, double inset, More more,
                 Col col, double sx, double sz, double spike_w, double spike_h, const Color& spike_col) {
    int k = 0;
    double in = 0.0, yk = y;
    while (more(k, in, (x1 - in) - (x0 + in))) {
        m.cube(V(x0 + in, yk, z0 + in), V(x1 - in, yk + slab_h, z1 - in), col(k));
        ++k;
        in += inset;
        yk += slab_h;
    }
    m.cube(V(sx - spike_w / 2, yk, sz - spike_w / 2), V(sx + spike_w / 2, yk + spike_h, sz + spike_w / 2), spike_col);
    return k;
}

// A clock face on a +z face (the plane z) or a +x face (the plane x), with one upright and one
// level hand.
void clock_z(Vox& m, double cx, double cy, double z, double size, const Color& face) {
    static const Color HAND = hex("#2a2320");
    m.cube(V(cx - size / 2, cy - size / 2, z), V(cx + size / 2, cy + size / 2, z + 0.06), face);
    m.cube(V(cx - 0.07, cy, z + 0.06), V(cx + 0.07, cy + 0.42 * size, z + 0.1), HAND);
    m.cube(V(cx, cy - 0.07, z + 0.06), V(cx + 0.32 * size, cy + 0.07, z + 0.1), HAND);
}
void clock_x(Vox& m, double cz, double cy, double x, double size, const Color& face) {
    static const Color HAND = hex("#2a2320");
    m.cube(V(x, cy - size / 2, cz - size / 2), V(x + 0.06, cy + size / 2, cz + size / 2), face);
    m.cube(V(x + 0.06, cy, cz - 0.07), V(x + 0.1, cy + 0.42 * size, cz + 0.07), HAND);
    // The level hand points toward -z, the viewer's right on a +x face.
    m.cube(V(x + 0.06, cy - 0.07, cz - 0.32 * size), V(x + 0.1, cy + 0.07, cz), HAND);
}

// An arched doorway on a +z face: an opening w wide up to y1 under a narrower head up to y2.
void arch_door_z(Vox& m, double cx, double z, double w, double y1, double hw, double y2, const Color& col,
                 double y0 = TOP0) {
    m.cube(V(cx - w / 2, y0, z), V(cx + w / 2, y1, z + 0.06), col);
    m.cube(V(cx - hw / 2, y1, z), V(cx + hw / 2, y2, z + 0.06), col);
}
}  // namespace

void Blocks::_shahrdari() {
    const Color brick = hex("#b5533a"), trim = hex("#efe4cc"), dark = hex("#2a2320");
    m.flat(8.1, 20.6, 31.9, 31.9, GY, TILE);

    // The palace, with its two trim bands and two floors of windows on the faces the camera sees.
    m.cube(V(9, TOP0, 9), V(31, 8.0, 20), brick);
    m.cube(V(8.8, 4.0, 8.8), V(31.2, 4.3, 20.2), trim);
    m.cube(V(8.8, 8.0, 8.8), V(31.2, 8.4, 20.2), trim);
    for (const auto& fl : {std::pair{0.9, 3.4}, std::pair{4.8, 7.2}}) {
        for (double x : {11.0, 13.6, 16.2, 23.8, 26.4, 29.0})
            m.cube(V(x - 0.55, fl.first, 20), V(x + 0.55, fl.second, 20.06), dark);
        for (const auto& zr : {std::pair{11.0, 12.1}, std::pair{14.6, 15.7}, std::pair{18.2, 19.3}})
            m.cube(V(31, fl.first, zr.first), V(31.06, fl.second, zr.second), dark);
    }

    // Portico.
    m.cube(V(12, TOP0, 20), V(28, 0.4, 21.6), trim);
    double cx = 12.4;
    for (int k = 0; k < 8; ++k) {
        m.cube(V(cx - 0.2, 0.4, 21.0), V(cx + 0.2, 4.0, 21.4), trim);
        cx += 2.2;
    }
    m.cube(V(11.8, 4.0, 20), V(28.2, 4.5, 21.6), trim);

    // Clock tower on the roof.
    m.cube(V(17.5, 8.4, 12), V(22.5, 15.5, 17), brick);
    m.cube(V(17.3, 15.5, 11.8), V(22.7, 16.0, 17.2), trim);
    stepped_roof(
        m, 17.3, 11.8, 22.7, 17.2, 16.0, 0.6, 0.55, [](int, double in, double) { return in < 2.0; },
        [](int) { return hex("#a8402b"); }, 20, 14.5, 0.3, 1.6, hex("#d4b13a"));
    const Color face = hex("#f6f1e2");
    clock_z(m, 20, 12.6, 17, 3.0, face);
    clock_x(m, 14.5, 12.6, 22.5, 3.0, face);

    // Fountain.
    cyl(20, 26.8, 2.6, TOP0, 0.55, hex("#d6cdb4"));
    disc(20, 26.8, 2.1, 0.57, hex("#6fc6ff"));
    m.box(V(20, 1.3, 26.8), V(0.3, 1.5, 0.3), hex("#e8f6ff"));

    solid(9, 9, 31, 20);
    solid(17.5, 12, 22.5, 17);
    solid_round(20, 26.8, 2.6);

    for (const auto& p : {std::pair{10.0, 24.0}, std::pair{30.0, 24.0}, std::pair{10.0, 30.5}, std::pair{30.0, 30.5},
                          std::pair{14.0, 28.0}, std::pair{26.0, 28.0}}) {
        const double turn = rf();
        prop("chinar", p.first, p.second, turn * TWO_PI);
    }
    prop("bench", 15.5, 25, PI / 2);
    prop("bench", 24.5, 25, -PI / 2);
    prop("lamp", 17, 22.2, PI);
    prop("lamp", 23, 22.2, PI);

    sign_z("کاخ شهرداری رشت", 20, 6.4, 20.08, 1.1, hex("#f6efe0"));
}

void Blocks::_imamzadeh() {
    const Color brick = hex("#c1673f"), dark = hex("#2a2320"), wood = hex("#7a4f2a"), green = hex("#3f8a5a");
    m.flat(8.1, 8.1, 31.9, 31.9, GY, TILE);

    m.cube(V(14, TOP0, 11), V(26, 5.2, 23), brick);
    m.cube(V(13.8, 5.2, 10.8), V(26.2, 5.55, 23.2), hex("#e6d3a8"));
    const Color green_odd = darken(green, 0.12f);
    stepped_roof(
        m, 13.8, 10.8, 26.2, 23.2, 5.55, 0.9, 1.2, [](int, double in, double) { return in < 5.4; },
        [&](int k) { return k % 2 == 0 ? green : green_odd; }, 20, 17, 0.3, 1.8, GOLD);
    for (double z : {13.5, 17.0, 20.5}) m.cube(V(26, 1.4, z - 0.5), V(26.06, 3.8, z + 0.5), dark);
    m.cube(V(16.5, TOP0, 23), V(23.5, 2.6, 23.06), dark);

    // Porch: a wooden canopy on four posts under a green tile roof.
    m.cube(V(15.5, 3.4, 23), V(24.5, 3.8, 27.4), wood);
    for (double x : {15.8, 19.0, 21.0, 24.2}) m.cube(V(x - 0.2, TOP0, 26.8), V(x + 0.2, 3.4, 27.2), wood);
    m.cube(V(15.3, 3.8, 22.8), V(24.7, 4.3, 27.6), green);

    solid(14, 11, 26, 23);

    for (const auto& p : {std::pair{9.5, 12.0}, std::pair{9.5, 20.0}, std::pair{30.5, 12.0}, std::pair{30.5, 20.0},
                          std::pair{11.0, 29.0}, std::pair{29.0, 29.0}})
        prop("cypress", p.first, p.second);
    prop("chinar", 12, 25);
    prop("chinar", 28, 25);
    prop("bench", 20, 30.5, PI);
    prop("lamp", 13, 28.5, PI);
    prop("lamp", 27, 28.5, PI);

    sign_z("امامزاده یحیی ساری", 20, 4.85, 23.04, 0.7);
}

void Blocks::_masuleh() {
    static const std::vector<Color> WALLS = {hex("#d9b98a"), hex("#e8d9b8"), hex("#c9a27a"), hex("#e0c9a0")};
    const Color win = hex("#3b2a1c"), ledge = hex("#6e4a2a");
    // Rows from the front (t = 0) to the back, each roof 2.3 above the one before it.
    const double rows[4][2] = {{25.2, 30.4}, {19.8, 25.0}, {14.4, 19.6}, {9.0, 14.2}};
    for (int t = 0; t < 4; ++t) {
        const double z0 = rows[t][0], z1 = rows[t][1];
        const double roof = TOP0 + 2.3 * (t + 1);
        double x = 8.6;
        while (x < 31.0) {
            const double w = rr(4.4, 6.2);
            const Color col = pick(WALLS);
            const double xe = std::min(x + w, 31.6);
            m.cube(V(x, TOP0, z0), V(xe, roof, z1), col);
            m.cube(V(x - 0.05, roof, z0 - 0.05), V(xe + 0.05, roof + 0.18, z1 + 0.05), darken(col, 0.12f));
            // A window near each end (one only on narrow houses), over a wooden ledge.
            const double hw = xe - x;
            const double ww = std::min(1.1, hw - 0.4);
            if (ww > 0.2) {
                const double a = x + std::min(0.6, (hw - ww) / 2);
                m.cube(V(a, roof - 1.9, z1), V(a + ww, roof - 0.7, z1 + 0.06), win);
                if (hw > 3.4) m.cube(V(xe - 0.6 - ww, roof - 1.9, z1), V(xe - 0.6, roof - 0.7, z1 + 0.06), win);
            }
            if (hw > 0.6) m.cube(V(x + 0.3, roof - 2.0, z1), V(xe - 0.3, roof - 1.9, z1 + 0.7), ledge);
            x = xe + 0.1;
        }
        solid(8.6, z0, 31.6, z1);
    }
    prop("pom", 9, 31.4);
    prop("chinar", 31.2, 31.4);
    prop("bin", 14, 31.4);
    sign_z("ماسوله", 20, 1.5, 30.5, 1.0);
}

void Blocks::_kolah() {
    const Color cream = hex("#efe1c0"), dark = hex("#3b2a1c"), wood = hex("#7a4a2a"), glass = hex("#3a4a66");
    m.flat(8.1, 26, 31.9, 31.9, GY, TILE);

    // Ground floor with four arched doors.
    m.cube(V(12, TOP0, 10), V(28, 3.6, 24), cream);
    for (double x : {14.5, 18.0, 22.0, 25.5}) arch_door_z(m, x, 24, 1.6, 2.6, 1.0, 3.0, dark);

    // The balcony round the upper storey: deck, balusters and rails on the two seen edges.
    m.cube(V(11.4, 3.6, 9.4), V(28.6, 3.9, 24.6), wood);
    double bx = 11.8;
    for (int k = 0; k < 11; ++k) {
        m.cube(V(bx, 3.9, 24.4), V(bx + 0.2, 4.9, 24.6), wood);
        bx += 1.6;
    }
    double bz = 9.8;
    for (int k = 0; k < 10; ++k) {
        m.cube(V(28.4, 3.9, bz), V(28.6, 4.9, bz + 0.2), wood);
        bz += 1.6;
    }
    m.cube(V(11.4, 4.9, 24.4), V(28.6, 5.05, 24.6), wood);
    m.cube(V(28.4, 4.9, 9.4), V(28.6, 5.05, 24.4), wood);

    // Upper storey and its hipped roof. The seventh slab would be 1.2 wide along x, which does
    // not count as more than 1.2; in double the extent comes out 1.2000000000000028, so the test
    // allows for rounding and the roof stops after six slabs on every compiler.
    m.cube(V(14, 3.9, 12), V(26, 7.4, 22), cream);
    for (double x : {16.0, 20.0, 24.0}) m.cube(V(x - 0.6, 4.7, 22), V(x + 0.6, 6.6, 22.06), glass);
    for (double z : {14.5, 17.0, 19.5}) m.cube(V(26, 4.7, z - 0.5), V(26.06, 6.6, z + 0.5), glass);
    const Color tile = hex("#b8452f"), tile_odd = darken(tile, 0.1f);
    stepped_roof(
        m, 13.4, 11.4, 26.6, 22.6, 7.4, 0.7, 1.0,
        [](int k, double, double ext) { return k < 8 && ext > 1.2 + 1e-9; },
        [&](int k) { return k % 2 == 0 ? tile : tile_odd; }, 20, 17, 0.3, 1.6, GOLD);

    // Pool in front.
    m.cube(V(15, TOP0, 27.2), V(25, 0.45, 30.6), hex("#d6cdb4"));
    m.flat(15.3, 27.5, 24.7, 30.3, 0.47, hex("#6fc6ff"));
    m.box(V(20, 1.2, 28.9), V(0.25, 1.4, 0.25), hex("#e8f6ff"));

    solid(12, 10, 28, 24);
    solid(15, 27.2, 25, 30.6);

    for (const auto& p : {std::pair{9.5, 12.0}, std::pair{9.5, 22.0}, std::pair{30.5, 12.0}, std::pair{30.5, 22.0},
                          std::pair{11.0, 29.0}, std::pair{29.0, 29.0}}) {
        const double type_roll = rf();
        const double turn = rf();
        prop(type_roll < 0.6 ? "chinar" : "cypress", p.first, p.second, turn * TWO_PI);
    }
    prop("bench", 12.5, 27.8, PI / 2);
    prop("bench", 27.5, 27.8, -PI / 2);
    prop("lamp", 14, 26.4, PI);
    prop("lamp", 26, 26.4, PI);

    sign_board("عمارت کلاه فرنگی", 20, 26.2, 5.6, 1.1, wood, 0.85);
}

void Blocks::_borjsaat() {
    const Color trim = hex("#efe4cc"), brick = hex("#b5533a"), dark = hex("#2a2320");
    disc(20, 20, 11, GY, TILE);
    disc(20, 20, 5.6, GY2, hex("#cbbf9e"));

    m.cube(V(16.4, TOP0, 16.4), V(23.6, 1.2, 23.6), trim);
    m.cube(V(17.5, 1.2, 17.5), V(22.5, 15.0, 22.5), brick);
    for (double y : {5.0, 9.0, 13.0}) m.cube(V(17.3, y, 17.3), V(22.7, y + 0.3, 22.7), trim);
    for (double y : {3.0, 7.0, 11.0}) {
        m.cube(V(19.2, y - 0.8, 22.5), V(20.8, y + 0.8, 22.56), dark);
        m.cube(V(22.5, y - 0.8, 19.2), V(22.56, y + 0.8, 20.8), dark);
    }
    // Clock stage with a face on every side; the two the camera sees carry hands.
    m.cube(V(17.2, 15.0, 17.2), V(22.8, 19.6, 22.8), trim);
    const Color face = hex("#fbf7ea");
    clock_z(m, 20, 17.3, 22.8, 3.6, face);
    clock_x(m, 20, 17.3, 22.8, 3.6, face);
    m.cube(V(18.2, 15.5, 17.14), V(21.8, 19.1, 17.2), face);
    m.cube(V(17.14, 15.5, 18.2), V(17.2, 19.1, 21.8), face);
    const Color roof_odd = hex("#a8402b"), roof_even = hex("#b8452f");
    stepped_roof(
        m, 17.0, 17.0, 23.0, 23.0, 19.6, 0.7, 0.7, [](int, double in, double) { return in < 2.6; },
        [&](int k) { return k % 2 == 0 ? roof_even : roof_odd; }, 20, 20, 0.24, 2.0, GOLD);

    // Planters, each with a plane tree.
    const Color planter = hex("#d6cdb4");
    for (const auto& p : {std::pair{11.0, 11.0}, std::pair{29.0, 11.0}, std::pair{11.0, 29.0}, std::pair{29.0, 29.0}}) {
        m.cube(V(p.first - 1.2, TOP0, p.second - 1.2), V(p.first + 1.2, 0.5, p.second + 1.2), planter);
        const double turn = rf();
        prop("chinar", p.first, p.second, turn * TWO_PI);
    }

    solid(16.4, 16.4, 23.6, 23.6);

    prop("bench", 20, 27.4, PI);
    prop("bench", 12.6, 20, PI / 2);
    prop("bench", 27.4, 20, -PI / 2);
    prop("lamp", 14.5, 25.5, PI);
    prop("lamp", 25.5, 25.5, PI);

    sign_board("برج ساعت", 20, 30.6, 4.2, 1.0, hex("#7a2f20"), 0.9);
}

// ---- the green parcels ----

void Blocks::_picker(double x, double z, const Color& shirt) {
    m.cube(V(x - 0.14, TOP0, z - 0.1), V(x + 0.14, 0.62, z + 0.1), hex("#2d3a55"));
    m.cube(V(x - 0.18, 0.62, z - 0.12), V(x + 0.18, 1.12, z + 0.12), shirt);
    m.cube(V(x - 0.12, 1.12, z - 0.1), V(x + 0.12, 1.34, z + 0.1), hex("#e0b088"));
    const Color straw = hex("#e0c458");
    m.cube(V(x - 0.36, 1.3, z - 0.36), V(x + 0.36, 1.38, z + 0.36), straw);
    m.cube(V(x - 0.2, 1.38, z - 0.2), V(x + 0.2, 1.52, z + 0.2), straw);
}

void Blocks::_grove(double cypress_share, double second_share, bool (*clearing)(const Blocks&, double, double)) {
    double cx = 9.0;
    for (int gx = 0; gx < 5; ++gx) {
        double cz = 9.0;
        for (int gz = 0; gz < 5; ++gz) {
            const double jx = rr(-1.1, 1.1);
            const double tx = cx + jx;
            const double jz = rr(-1.1, 1.1);
            const double tz = cz + jz;
            if (!clearing(*this, tx, tz)) {
                const double type_roll = rf();
                const double turn = rf();
                prop(type_roll < cypress_share ? "cypress" : "chinar", tx, tz, turn * TWO_PI);
                // A second plane tree beside the first; it is not held to the clearings.
                const double second_roll = rf();
                if (second_roll < second_share) {
                    const double dx = rr(1.0, 2.0);
                    const double dz = rr(-1.5, 1.5);
                    const double turn2 = rf();
                    prop("chinar", tx + dx, tz + dz, turn2 * TWO_PI);
                }
            }
            cz += 5.0;
        }
        cx += 5.0;
    }
}

namespace {
// The forest's path runs in from -x to the middle and on to +z; the cabin keeps its corner.
bool forest_clearing(const Blocks& b, double tx, double tz) {
    if (17.6 < tz && tz < 22.4 && tx < 22.4) return true;
    if (17.6 < tx && tx < 22.4 && tz > 17.6) return true;
    return b.cabin && tx < 15.6 && tz < 14.6;
}
// Sisangan keeps its path, the pond's surroundings and the ground before the gate clear.
bool sisangan_clearing(const Blocks&, double tx, double tz) {
    if (17.6 < tx && tx < 22.4) return true;
    const double dx = tx - 12.6, dz = tz - 15.4;
    if (dx * dx + dz * dz < 36.0) return true;
    return tz > 28.5;
}
}  // namespace

void Blocks::_forest() {
    m.flat(7.9, 7.9, 32.1, 32.1, GY, darken(GRASS, 0.2f));
    m.flat(7.9, 19, 21, 21, GY2, DIRT);
    m.flat(19, 21, 21, 32.1, GY2, DIRT);

    const double cabin_roll = rf();
    cabin = cabin_roll < 0.55;
    if (cabin) {
        m.cube(V(9.1, TOP0, 9.1), V(14.1, 2.8, 13.2), hex("#8a5a32"));
        m.cube(V(10.9, TOP0, 13.2), V(12.3, 2.1, 13.26), hex("#3b2a1c"));
        _gable(9.1, 9.1, 14.1, 13.2, 2.8);
        solid(9.1, 9.1, 14.1, 13.2);
    }

    _grove(0.22, 0.45, forest_clearing);

    for (int k = 0; k < 3; ++k) {
        const double x = rr(8.6, 31.4);
        const double z = rr(8.6, 31.4);
        const double size_roll = rf();
        rock(x, z, 0.5 + 0.4 * size_roll, false);
    }
}

void Blocks::_sisangan() {
    const Color wood = hex("#7a4f2a"), table = hex("#8a5a32");
    m.flat(7.9, 7.9, 32.1, 32.1, GY, darken(GRASS, 0.22f));
    m.flat(18.8, 7.9, 21.2, 32.1, GY2, hex("#cdb98a"));

    // The pond: a sandy rim, water and a lighter middle.
    cyl(12.6, 15.4, 4.6, TOP0, 0.3, SAND);
    disc(12.6, 15.4, 4.0, 0.32, hex("#4fb3e8"));
    disc(12.6, 15.4, 2.2, 0.335, hex("#6fc6ff"));

    // The jetty from the pond to the path.
    m.cube(V(13, 0.3, 14.7), V(18.8, 0.42, 16.1), wood);
    for (double x : {13.8, 15.8, 17.8})
        for (double z : {14.7, 16.1 - 0.12}) m.cube(V(x - 0.06, TOP0, z), V(x + 0.06, 1.1, z + 0.12), wood);

    // The gate over the path.
    for (double x : {16.8, 23.2}) m.cube(V(x - 0.25, TOP0, 30.6), V(x + 0.25, 3.6, 31.1), wood);
    m.cube(V(16.5, 3.4, 30.5), V(23.5, 4.2, 31.2), darken(wood, 0.1f));

    // Picnic tables, each with a bench plank on its +z side.
    for (const auto& p : {std::pair{26.5, 12.0}, std::pair{27.0, 24.0}, std::pair{11.0, 26.0}}) {
        const double x = p.first, z = p.second;
        m.cube(V(x - 0.9, 0.7, z - 0.45), V(x + 0.9, 0.82, z + 0.45), table);
        for (double lx : {x - 0.8, x + 0.65}) m.cube(V(lx, TOP0, z - 0.35), V(lx + 0.15, 0.7, z + 0.35), table);
        m.cube(V(x - 0.9, 0.4, z + 0.55), V(x + 0.9, 0.5, z + 0.9), table);
        for (double lx : {x - 0.8, x + 0.65}) m.cube(V(lx, TOP0, z + 0.62), V(lx + 0.15, 0.4, z + 0.83), table);
    }

    _grove(0.25, 0.5, sisangan_clearing);
    prop("bench", 22.4, 20, -PI / 2);
    prop("lamp", 18, 29.4, PI);
    prop("lamp", 22, 29.4, PI);

    solid_round(12.6, 15.4, 4.0);

    sign_z("پارک جنگلی سیسنگان", 20, 3.8, 31.22, 0.85, hex("#f6efe0"));
}

void Blocks::_tea() {
    m.flat(7.9, 14.2, 32.1, 32.1, GY, hex("#4a9a40"));

    // Ten bands of hedges, broken where the path crosses them.
    const Color band_even = hex("#2f7a35"), band_odd = hex("#3d9142");
    double z0 = 14.6;
    for (int k = 0; k < 10; ++k) {
        const double z1 = z0 + 0.95;
        const Color col = k % 2 == 0 ? band_even : band_odd;
        const Color top = lighten(col, 0.08f);
        double x = 8.2;
        while (x + 2.0 < 31.9) {
            const double xe = x + std::min(6.4, 31.9 - x);
            if (!(xe > 18.6 && x < 21.4)) {
                m.cube(V(x, TOP0, z0), V(xe, 0.7, z1), col);
                m.cube(V(x + 0.3, 0.7, z0 + 0.1), V(xe - 0.3, 0.86, z1 - 0.1), top);
            }
            x = xe + 0.4;
        }
        z0 += 1.7;
    }
    m.flat(18.6, 14.2, 21.4, 32.1, GY2, hex("#cdb98a"));

    _picker(17.4, 21.8, hex("#d8263a"));
    _picker(23.2, 25.6, hex("#2b8cff"));
    _picker(16.6, 28.4, hex("#e8e2cf"));

    // The tea factory along the back.
    m.cube(V(10, TOP0, 8.8), V(30, 3.4, 13.4), hex("#e8dcc0"));
    _gable(10, 8.8, 30, 13.4, 3.4);
    for (double x : {12.5, 16.5, 23.5, 27.5}) m.cube(V(x - 0.7, 1.2, 13.4), V(x + 0.7, 2.6, 13.46), hex("#3a4a66"));
    m.cube(V(18.6, TOP0, 13.4), V(21.4, 2.5, 13.46), hex("#3b2a1c"));

    solid(10, 8.8, 30, 13.4);
    prop("chinar", 9, 13);
    prop("chinar", 31, 13);
    sign_z("چای لاهیجان", 20, 3.0, 13.5, 0.9, hex("#3f6f2a"));
}

void Blocks::_paddy() {
    const Color bund = hex("#9a7a4e");
    m.cube(V(7.6, TOP0, 7.6), V(32.4, 0.3, 8.2), bund);
    m.cube(V(7.6, TOP0, 31.8), V(32.4, 0.3, 32.4), bund);
    m.cube(V(7.6, TOP0, 8.2), V(8.2, 0.3, 31.8), bund);
    m.cube(V(31.8, TOP0, 8.2), V(32.4, 0.3, 31.8), bund);
    m.cube(V(19.7, TOP0, 8.2), V(20.3, 0.3, 31.8), bund);
    m.cube(V(8.2, TOP0, 19.7), V(19.7, 0.3, 20.3), bund);
    m.cube(V(20.3, TOP0, 19.7), V(31.8, 0.3, 20.3), bund);

    const uint32_t first_draw = ru();
    const uint32_t first = first_draw % 3;
    // Flooded, green and ripe: the ground and its rows.
    const Color ground[3] = {hex("#7fb9a6"), hex("#5fae4a"), hex("#d9b84a")};
    const Color rows[3] = {hex("#a7d46f"), hex("#3f9a3a"), hex("#c9a63a")};
    for (uint32_t q = 0; q < 3; ++q) {
        const double qx = 8.4 + 12.2 * (q % 2), qz = 8.4 + 12.2 * (q / 2);
        const uint32_t stage = (first + q) % 3;
        m.flat(qx, qz, qx + 11, qz + 11, GY, ground[stage]);
        double rz = qz + 0.4;
        for (int k = 0; k < 12; ++k) {
            m.flat(qx + 0.3, rz, qx + 11 - 0.3, rz + 0.28, GY2, rows[stage]);
            rz += 0.85;
        }
    }

    // The farmstead in the +x +z quarter.
    m.flat(20.6, 20.6, 31.6, 31.6, GY, hex("#7ab25a"));
    m.cube(V(21.6, TOP0, 21.8), V(27.0, 2.4, 26.0), hex("#8a5a32"));
    m.cube(V(23.5, TOP0, 26.0), V(24.9, 1.9, 26.06), hex("#3b2a1c"));
    _gable(21.6, 21.8, 27.0, 26.0, 2.4);
    cyl(29.4, 29.2, 1.5, TOP0, 1.5, hex("#d9b84a"));
    cyl(29.4, 29.2, 0.9, 1.5, 2.2, hex("#c9a63a"));
    prop("chinar", 28.6, 22.6);

    // A scarecrow in the first field.
    const Color pole = hex("#7a5634"), straw = hex("#e0c458");
    m.cube(V(10.4, GY, 10.4), V(10.6, 2.0, 10.6), pole);
    m.cube(V(9.8, 1.4, 10.45), V(11.2, 1.6, 10.55), pole);
    m.cube(V(10.1, 1.0, 10.3), V(10.9, 1.64, 10.7), hex("#d8263a"));
    m.cube(V(9.95, 1.95, 10.15), V(11.05, 2.05, 10.85), straw);
    m.cube(V(10.2, 2.05, 10.3), V(10.8, 2.3, 10.7), straw);

    solid(21.6, 21.8, 27.0, 26.0);
    solid_round(29.4, 29.2, 1.5);
}

}  // namespace zb
