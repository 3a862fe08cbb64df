// The row corridors: railway, boulevard, river and highway. Every chunk of a feature row builds
// the same piece, so each part that runs along the row (rails, kerbs, lines, banks, rails of the
// guard fence) spans the whole chunk from x -6 or 6 to 34 and meets the next chunk's piece at
// its crossing road.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/city/blocks.h"

namespace zb {

namespace {
using V = glm::dvec3;
constexpr double PI = std::numbers::pi;
constexpr double TWO_PI = 2.0 * std::numbers::pi;
}  // namespace

// A row of n props of one type along x at z, from x0 in steps of `step`, each turned by a drawn
// rotation. Counted rather than bounded by an end point, so rounding in the repeated addition
// can never lose the last tree of a row.
void Blocks::_turned_row_x(double x0, double step, int n, double z, const std::string& type) {
    double x = x0;
    for (int k = 0; k < n; ++k) {
        const double turn = rf();
        prop(type, x, z, turn * TWO_PI);
        x += step;
    }
}

// Lane dashes 2.0 long and 0.16 wide every 4.0 from x 7 (seven on a line), centred on z.
void Blocks::_lane_dashes(double z) {
    double x = 7.0;
    for (int k = 0; k < 7; ++k) {
        m.flat(x, z - 0.08, x + 2.0, z + 0.08, 0.015, LINE);
        x += 4.0;
    }
}

void Blocks::_rail() {
    static const Color BALLAST = hex("#9b9a96"), SLEEPER = hex("#6b4a2b"), STEEL = hex("#8a8f98");
    static const Color POST = hex("#3a3f47"), WHITE = hex("#f4f1ea"), LAMP_BOX = hex("#2c2f34");
    static const Color RED = hex("#ff3030"), GREEN = hex("#39d353"), HEAD = hex("#1b1c1f");
    static const Color FENCE_POST = hex("#555a60"), FENCE_RAIL = hex("#8f959c");
    static const Color STATION = hex("#d9d3c4"), ROOF = hex("#8e1f26"), SIGN = hex("#1d2a44");

    // 1. Ballast bed along the block.
    m.flat(6, 18, 34, 22, GY, BALLAST);

    // 2 and 3. Sleepers, then the two rails on them: across the crossing road at road level, across
    // the block on the ballast. Each run lays a sleeper while its start lies more than 0.2 before
    // the run's end and cuts it there.
    struct Run {
        double x0, x1, y;
    };
    const Run runs[2] = {{-6.0, 6.0, 0.0}, {6.0, 34.0, GY + 0.01}};
    for (const Run& r : runs) {
        for (double x = r.x0; x < r.x1 - 0.2; x += 0.95)
            m.cube(V(x, r.y, 18.65), V(std::min(x + 0.38, r.x1), r.y + 0.07, 21.35), SLEEPER);
        for (const double zc : {19.28, 20.72})
            m.cube(V(r.x0, r.y + 0.06, zc - 0.08), V(r.x1, r.y + 0.17, zc + 0.08), STEEL);
    }

    // 4. Level-crossing signs on the -z side of the track, at both ends of the block.
    for (const double sx : {6.9, 33.1}) {
        m.cube(V(sx - 0.07, 0.12, 16.7), V(sx + 0.07, 3.2, 16.84), POST);
        // The white cross: two boards tilted about the x axis, facing +x.
        for (const double tilt : {0.7, -0.7}) {
            Xform t;
            const double c = std::cos(tilt), s = std::sin(tilt);
            t.basis = glm::dmat3(glm::dvec3(1, 0, 0), glm::dvec3(0, c, s), glm::dvec3(0, -s, c));
            t.origin = V(sx, 3.4, 16.77);
            m.xf = t;
            m.box(V(0, 0, 0), V(0.14, 0.34, 2.0), WHITE, Vox::ALL);
        }
        m.xf = Xform{};
        m.cube(V(sx - 0.1, 2.5, 16.45), V(sx + 0.1, 3.0, 17.15), LAMP_BOX);
        for (const double lz : {16.6, 17.0}) glow.box(V(sx + 0.15, 2.75, lz), V(0.1, 0.22, 0.22), RED);
    }

    // 5. The railway signal, its lamps on its +z face.
    m.cube(V(13.9, 0.12, 15.9), V(14.1, 5.0, 16.1), POST);
    m.cube(V(13.7, 4.2, 15.75), V(14.3, 5.2, 16.25), HEAD);
    glow.box(V(14.0, 4.9, 16.28), V(0.26, 0.26, 0.06), RED);
    glow.box(V(14.0, 4.5, 16.28), V(0.26, 0.26, 0.06), GREEN);

    // 6. The station with its name on the +z face; the corridor's one solid.
    m.cube(V(26, 0.12, 25.5), V(29.5, 3.0, 28.5), STATION);
    m.cube(V(25.8, 3.0, 25.3), V(29.7, 3.3, 28.7), ROOF);
    solid(26, 25.5, 29.5, 28.5);
    sign_z("ایستگاه راه\u200cآهن", 27.75, 2.2, 28.5, 0.6, SIGN);

    // 7. Fences along both sides of the track.
    for (const double fz : {17.0, 23.0}) {
        double x = 8.6;
        for (int k = 0; k < 8; ++k) {
            m.cube(V(x - 0.04, 0.12, fz - 0.04), V(x + 0.04, 1.1, fz + 0.04), FENCE_POST);
            x += 3.0;
        }
        m.cube(V(8.6, 0.45, fz - 0.03), V(31.9, 0.5, fz + 0.03), FENCE_RAIL);
        m.cube(V(8.6, 0.8, fz - 0.03), V(31.9, 0.86, fz + 0.03), FENCE_RAIL);
    }

    // 8. Five cypresses along the back, the corridor's only draws.
    _turned_row_x(9.6, 4.5, 5, 30.9, "cypress");
}

void Blocks::_boulevard() {
    static const Color YELLOW = hex("#ffd23f"), PINK = hex("#ff6f9c"), SIGN = hex("#1d4e9e");

    // 1 and 2. Sidewalks on both sides, the carriageway between them joining the crossing roads.
    m.cube(V(6, 0, 6), V(34, 0.12, 9), SIDEWALK);
    m.cube(V(6, 0, 31), V(34, 0.12, 34), SIDEWALK);
    m.flat(6, 9, 34, 31, 0.0, ROAD);

    // 3. Lane dashes between the three lanes of each direction and the two yellow lines.
    for (const double z : {12.66, 16.33, 23.67, 27.33}) _lane_dashes(z);
    m.flat(6, 17.55, 34, 17.7, 0.015, YELLOW);
    m.flat(6, 22.3, 34, 22.45, 0.015, YELLOW);

    // 4. The planted median: a low kerb, its grass top, seven cypresses and four flower boxes.
    m.cube(V(7.8, 0, 17.9), V(32.2, 0.22, 22.1), SIDEWALK);
    m.flat(8, 18.1, 32, 21.9, 0.23, GRASS2);
    _turned_row_x(9.0, 3.6, 7, 20.0, "cypress");
    double fx = 9.0;
    for (int k = 0; k < 7; ++k) {
        if (k % 2 == 0) m.cube(V(fx + 1.2, 0.23, 18.5), V(fx + 2.4, 0.33, 19.3), (k / 2) % 2 == 0 ? PINK : YELLOW);
        fx += 3.6;
    }

    // 5. Plane trees along both sidewalks.
    double tx = 8.5;
    for (int k = 0; k < 4; ++k) {
        for (const double tz : {7.5, 32.5}) {
            const double turn = rf();
            prop("chinar", tx, tz, turn * TWO_PI);
        }
        tx += 6.0;
    }

    // 6. Lamps and a bench.
    for (const double lx : {11.5, 28.5}) {
        prop("lamp", lx, 8.4, PI);
        prop("lamp", lx, 31.6, 0.0);
    }
    prop("bench", 20, 31.5, PI);

    // 7. The street's name.
    const std::string& name = pick(BOULEVARDS);
    sign_board(name, 20, 7.2, 5.6, 2.0, SIGN, 0.9);
}

// The river's name in the current city.
std::string Blocks::river_name(const std::string& theme_id) {
    if (theme_id == "ahvaz") return "رود کارون";
    if (theme_id == "shomal") return "سفیدرود";
    if (theme_id == "kermanshah") return "قره\u200cسو";
    return "زاینده\u200cرود";
}

void Blocks::_river() {
    const bool ahvaz = theme == "ahvaz";
    static const Color WALL = hex("#b89a6a"), ARCH = hex("#2b241c"), SIGN = hex("#1d4e9e");
    const Color stone = ahvaz ? hex("#e8ecef") : hex("#c9a874");
    const Color white(1, 1, 1, 1);

    // 1. Quays on both banks.
    m.cube(V(6, 0, 6), V(34, 0.12, 9), SIDEWALK);
    m.cube(V(6, 0, 31), V(34, 0.12, 34), SIDEWALK);

    // 2. The water: where cars sink, and its surface for the water shader.
    water(6, 9, 34, 31);
    wat.flat(6, 9, 34, 31, WATER_Y, white);

    // 3. Embankment walls along both banks and the bridge's +x face, from below the surface up to
    // the ground.
    const double wall0 = WATER_Y - 0.6;
    m.cube(V(6, wall0, 8.8), V(34, 0, 9), WALL);
    m.cube(V(6, wall0, 31), V(34, 0, 31.2), WALL);
    m.cube(V(6, wall0, 9), V(6.02, 0, 31), WALL);

    // 4. Nine arch openings painted on the bridge's face.
    double az = 9.9;
    for (int k = 0; k < 9; ++k) {
        const double mid = az + 0.8;
        m.cube(V(6.02, WATER_Y - 0.45, az), V(6.07, WATER_Y + 0.7, az + 1.6), ARCH);
        m.cube(V(6.02, WATER_Y + 0.7, mid - 0.5), V(6.07, WATER_Y + 0.95, mid + 0.5), ARCH);
        m.cube(V(6.02, WATER_Y + 0.95, mid - 0.2), V(6.07, WATER_Y + 1.1, mid + 0.2), ARCH);
        az += 2.3;
    }

    // 5. Parapets on both edges of the crossing road, the corridor's two solids: the west one keeps
    // cars on the bridge out of the river of the chunk to the west.
    const Color cap = lighten(stone, 0.12f);
    for (const double px : {-5.75, 5.75}) {
        m.cube(V(px - 0.25, 0, 9), V(px + 0.25, 0.85, 31), stone);
        m.cube(V(px - 0.32, 0.85, 8.9), V(px + 0.32, 1.0, 31.1), cap);
    }
    solid(-6.07, 9, -5.43, 31);
    solid(5.43, 9, 6.07, 31);

    // 6. End posts of the +x parapet with their caps.
    const Color post = lighten(stone, 0.05f);
    static const Color FLAT_CAP = hex("#cfd6dd");
    for (const double pz0 : {8.95, 30.15}) {
        m.cube(V(5.1, 0, pz0), V(6.1, 1.9, pz0 + 0.9), post);
        const double pzc = pz0 + 0.45;
        if (ahvaz)
            m.box(V(5.6, 2.05, pzc), V(0.6, 0.3, 0.5), FLAT_CAP);
        else
            m.dome(V(5.6, 1.9, pzc), 0.55, 0.6, TURQ, 3);
    }

    // 7. Bollards along both water edges.
    for (const double bz : {8.3, 31.7}) {
        double bx = 7.0;
        for (int k = 0; k < 9; ++k) {
            prop("bollard", bx, bz);
            bx += 3.2;
        }
    }

    // 8. Trees along both quays: palms in Ahvaz, plane trees elsewhere.
    const char* tree = ahvaz ? "palm" : "chinar";
    double tx = 8.5;
    for (int k = 0; k < 4; ++k) {
        for (const double tz : {7.2, 32.8}) {
            const double turn = rf();
            prop(tree, tx, tz, turn * TWO_PI);
        }
        tx += 6.0;
    }

    // 9. Lamps and benches.
    for (const double lx : {11.5, 28.5}) {
        prop("lamp", lx, 8.0, PI);
        prop("lamp", lx, 32.0, 0.0);
    }
    prop("bench", 20, 32.4, PI);
    prop("bench", 28, 7.4, 0.0);

    // 10. The river's name.
    sign_board(river_name(theme), 20, 7.9, 5.2, 2.0, SIGN, 0.95);

    // 11. Two moored boats, not solid.
    const Color hull = ahvaz ? hex("#9b6a3a") : hex("#f4f1ea");
    static const Color BOAT_POST = hex("#f4f1ea"), ORANGE = hex("#ff9f1a");
    for (int k = 0; k < 2; ++k) {
        const double bx_roll = rf();
        const double bx = 12.0 + 16.0 * bx_roll;
        const double bz_roll = rf();
        const double bz = 13.0 + 14.0 * bz_roll;
        m.box(V(bx, WATER_Y + 0.15, bz), V(1.6, 0.5, 0.9), hull, Vox::ALL);
        m.box(V(bx + 0.65, WATER_Y + 0.6, bz), V(0.3, 0.9, 0.3), BOAT_POST, Vox::ALL);
        m.box(V(bx + 0.8, WATER_Y + 1.1, bz), V(0.4, 0.25, 0.22), ORANGE, Vox::ALL);
    }
}

void Blocks::_highway() {
    static const Color YELLOW = hex("#ffd23f"), BASE = hex("#b9bbb8"), TOP = hex("#c9cbc8");
    static const Color RAIL = hex("#aeb4ba"), RAIL_POST = hex("#555a60"), SIGN = hex("#1f7a3a");

    // 1 and 2. Grass verges and the carriageway between them.
    m.flat(6, 6, 34, 7.5, 0.01, GRASS);
    m.flat(6, 32.5, 34, 34, 0.01, GRASS);
    m.flat(6, 7.5, 34, 32.5, 0.0, ROAD);

    // 3. Edge lines, lane dashes and the yellow lines beside the median.
    m.flat(6, 8.0, 34, 8.15, 0.015, LINE);
    m.flat(6, 31.85, 34, 32.0, 0.015, LINE);
    for (const double z : {12.0, 15.9, 24.1, 28.0}) _lane_dashes(z);
    m.flat(6, 18.55, 34, 18.7, 0.015, YELLOW);
    m.flat(6, 21.3, 34, 21.45, 0.015, YELLOW);

    // 4. The median barrier in two segments with a gap in the middle of the block; it stops short
    // of each crossing road. Both segments are solid.
    const double segs[2][2] = {{6.6, 17.5}, {22.5, 33.4}};
    for (const auto& s : segs) {
        m.cube(V(s[0], 0, 19.2), V(s[1], 0.5, 20.8), BASE);
        m.cube(V(s[0], 0.5, 19.5), V(s[1], 0.95, 20.5), TOP);
        solid(s[0], 19.2, s[1], 20.8);
    }

    // 5. Guard rails along both verges (not solid).
    for (const double gz : {7.25, 32.75}) {
        m.cube(V(6, 0.45, gz - 0.05), V(34, 0.8, gz + 0.05), RAIL);
        double px = 6.5;
        for (int k = 0; k < 10; ++k) {
            m.cube(V(px - 0.05, 0, gz - 0.06), V(px + 0.05, 0.85, gz + 0.06), RAIL_POST);
            px += 3.0;
        }
    }

    // 6. Lamps on the barrier.
    prop("lamp", 14, 20, PI);
    prop("lamp", 28, 20, 0.0);

    // 7. The highway's name: its only draw.
    const std::string& name = pick(HIGHWAYS);
    sign_board(name, 20, 6.9, 6.0, 2.6, SIGN, 0.95);
}

}  // namespace zb
