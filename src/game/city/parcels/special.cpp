// The special parcels, at most one of a kind in each square of keys: the city square, the metro
// entrance, the industrial lot (factory or tank farm), the car wash, the stunt park with its two
// ramps, the school and the funfair.
#include <cmath>
#include <numbers>

#include "game/city/blocks.h"

namespace zb {

namespace {
using V = glm::dvec3;
constexpr double TOP0 = 0.12;  // parcel top
constexpr double PI = std::numbers::pi;

// A turn about the vertical through (x, y, z): the model's +x goes to (cos a, -sin a) on the ground.
Xform turn_at(double a, double x, double y, double z) { return Xform::rotation_y(a, V(x, y, z)); }

// A turn about the z axis through p, for parts standing in a vertical plane facing +z: the model's
// +x goes to (cos a, sin a) in that plane, measured from +x toward up.
Xform roll_at(double a, const V& p) {
    const double ca = std::cos(a), sa = std::sin(a);
    Xform x;
    x.basis = glm::dmat3(V(ca, sa, 0), V(-sa, ca, 0), V(0, 0, 1));
    x.origin = p;
    return x;
}

const Color& bright(int k) {
    static const Color B[6] = {hex("#e23a3a"), hex("#2b8cff"), hex("#ffcf1f"),
                               hex("#3fcf5a"), hex("#ff6fa8"), hex("#9b4dff")};
    return B[((k % 6) + 6) % 6];
}
}  // namespace

// ---- the city square ----

void Blocks::_plaza() {
    const Color stone = hex("#e4d6ba"), gold = hex("#ffd23f");

    // The roundabout and the four road strips that lead onto it over the sidewalk.
    disc(20, 20, 12, GY, ROAD);
    m.cube(V(6, TOP0, 17.4), V(8.6, 0.162, 22.6), ROAD);
    m.cube(V(31.4, TOP0, 17.4), V(34, 0.162, 22.6), ROAD);
    m.cube(V(17.4, TOP0, 6), V(22.6, 0.162, 8.6), ROAD);
    m.cube(V(17.4, TOP0, 31.4), V(22.6, 0.162, 34), ROAD);

    // Ring dashes, each tangent to the circle of radius 9.6.
    {
        const Xform saved = m.xf;
        const double step = 2.0 * PI / 28.0;
        double a = 0.0;
        for (int k = 0; k < 28; ++k) {
            const double cx = 20.0 + 9.6 * std::cos(a), cz = 20.0 + 9.6 * std::sin(a);
            // The dash's long side along the tangent (-sin a, cos a).
            m.xf = saved * turn_at(-(a + PI / 2), cx, 0, cz);
            m.flat(-0.7, -0.09, 0.7, 0.09, GY2 + 0.005, LINE);
            a += step;
        }
        m.xf = saved;
    }

    // The central island: curb, lawn and a ring of flower boxes. All of it is drivable.
    cyl(20, 20, 7.6, 0.12, 0.34, SIDEWALK);
    cyl(20, 20, 7.0, 0.34, 0.38, GRASS2);
    {
        const Color flowers[4] = {hex("#ff6f9c"), hex("#ffd23f"), hex("#e8424f"), hex("#f4f1ea")};
        const double step = PI / 9.0;
        double a = 0.0;
        for (int k = 0; k < 18; ++k) {
            m.box(V(20.0 + 6.1 * std::cos(a), 0.46, 20.0 + 6.1 * std::sin(a)), V(0.7, 0.16, 0.7), flowers[k % 4]);
            a += step;
        }
    }

    // The centrepiece: a fountain or a monument.
    const uint32_t centre_draw = ru();
    if (centre_draw % 2 == 0) {
        const Color water = hex("#6fc6ff"), jet = hex("#e8f6ff");
        cyl(20, 20, 4.6, 0.38, 0.9, stone);
        disc(20, 20, 4.1, 0.92, water);
        cyl(20, 20, 2.4, 0.9, 1.5, TURQ);
        disc(20, 20, 2.0, 1.52, water);
        cyl(20, 20, 0.6, 1.5, 3.6, stone);
        cyl(20, 20, 1.0, 3.6, 3.95, TURQ);
        m.box(V(20, 5.0, 20), V(0.3, 2.2, 0.3), jet);
        const double arms[4][2] = {{1.1, 0}, {-1.1, 0}, {0, 1.1}, {0, -1.1}};
        for (const auto& d : arms) m.box(V(20 + d[0], 4.4, 20 + d[1]), V(0.22, 1.1, 0.22), jet);
        double a = 0.0;
        for (int k = 0; k < 8; ++k) {
            m.box(V(20.0 + 3.4 * std::cos(a), 1.35, 20.0 + 3.4 * std::sin(a)), V(0.2, 0.9, 0.2), jet);
            a += PI / 4.0;
        }
        solid_round(20, 20, 4.6);
    } else {
        cyl(20, 20, 3.4, 0.38, 0.9, hex("#c9c2b0"));
        cyl(20, 20, 2.3, 0.9, 1.4, stone);
        // A twisted column of nine slabs narrowing upward, each turned a little further.
        const Xform saved = m.xf;
        for (int k = 0; k < 9; ++k) {
            const double w = 2.1 + (0.7 - 2.1) * double(k) / 8.0;
            const double y0 = 1.4 + 0.8 * k, y1 = 2.15 + 0.8 * k;
            m.xf = saved * turn_at(1.6 * double(k) / 8.0, 20, 0, 20);
            m.cube(V(-w, y0, -0.55 * w), V(w, y1, 0.55 * w), k % 2 == 0 ? TURQ : gold);
        }
        m.xf = saved;
        double a = 0.0;
        for (int k = 0; k < 8; ++k) {
            m.box(V(20.0 + 3.0 * std::cos(a), 5.0, 20.0 + 3.0 * std::sin(a)), V(0.7, 0.7, 0.7), gold);
            a += PI / 4.0;
        }
        m.box(V(20, 8.6, 20), V(0.5, 1.2, 0.5), gold);
        solid_round(20, 20, 3.4);
    }

    // Six lamps on the island, heads pointing away from the centre.
    {
        double a = PI / 6.0;
        for (int k = 0; k < 6; ++k) {
            prop("lamp", 20.0 + 6.7 * std::cos(a), 20.0 + 6.7 * std::sin(a), -a);
            a += PI / 3.0;
        }
    }

    const std::string name = pick(PLAZA_NAMES);
    sign_board(name, 14.4, 27.4, 5.0, 2.3, hex("#1d4e9e"), 0.85);

    prop("chinar", 9.6, 9.6);
    prop("chinar", 30.4, 9.6);
    prop("cypress", 9.6, 30.4);
    prop("cypress", 30.4, 30.4);
    prop("bench", 13.5, 31.2, PI);
    prop("bench", 26.5, 31.2, PI);
}

// ---- the metro entrance ----

void Blocks::_metro() {
    // The stair well: seven treads darkening toward the back.
    {
        const Color light = hex("#b9bdc3"), dark = hex("#1c2027");
        double z = 18.6;
        for (int k = 0; k < 7; ++k) {
            m.flat(14, z - 0.95, 26, z, 0.135, mix(light, dark, float(double(k) / 6.0)));
            z -= 0.95;
        }
    }

    // Parapets and hand rails; the whole entrance is one solid although the well looks open.
    const Color concrete = hex("#c9c6bd"), yellow = hex("#ffcf1f");
    m.cube(V(13.4, TOP0, 11.4), V(14.0, 1.0, 19.6), concrete);
    m.cube(V(26.0, TOP0, 11.4), V(26.6, 1.0, 19.6), concrete);
    m.cube(V(13.4, TOP0, 11.4), V(26.6, 1.0, 12.0), concrete);
    m.cube(V(13.65, 1.0, 11.4), V(13.75, 1.4, 19.6), yellow);
    m.cube(V(26.25, 1.0, 11.4), V(26.35, 1.4, 19.6), yellow);
    solid(13.4, 11.4, 26.6, 19.6);

    // The canopy on four posts, with the station's name band on its front.
    const Color post = hex("#4d535a");
    const double posts[4][2] = {{13, 17.2}, {27, 17.2}, {13, 20.2}, {27, 20.2}};
    for (const auto& p : posts) {
        m.cube(V(p[0] - 0.22, TOP0, p[1] - 0.22), V(p[0] + 0.22, 3.6, p[1] + 0.22), post);
        solid(p[0] - 0.22, p[1] - 0.22, p[0] + 0.22, p[1] + 0.22);
    }
    const Color roof = hex("#2f7f9c");
    m.cube(V(12.4, 3.6, 16.6), V(27.6, 3.9, 20.8), roof);
    m.cube(V(12.5, 3.9, 16.7), V(27.5, 4.05, 20.7), lighten(roof, 0.25f));
    m.cube(V(12.4, 2.9, 20.74), V(27.6, 3.6, 20.8), hex("#1d4e9e"));
    sign_z("مترو", 20.0, 3.25, 20.8, 1.1);

    // The station totem.
    m.cube(V(30, TOP0, 22.4), V(30.4, 5.2, 22.8), hex("#3a3f47"));
    m.cube(V(28.6, 5.2, 22.3), V(31.8, 7.4, 22.9), hex("#1d4e9e"));
    m.cube(V(28.75, 5.35, 22.9), V(31.65, 7.25, 22.94), hex("#2b8cff"));
    sign_z("مترو", 30.2, 6.6, 22.94, 1.0);
    const std::string station = pick(METRO_NAMES);
    sign_z(station, 30.2, 5.8, 22.94, 0.5);

    // A bicycle stand.
    {
        const Color steel = hex("#555a60");
        double x = 10.2;
        for (int k = 0; k < 5; ++k) {
            m.cube(V(x, TOP0, 25), V(x + 0.12, 1.0, 26.6), steel);
            x += 0.7;
        }
        m.cube(V(10.2, 0.9, 25.74), V(13.6, 1.0, 25.86), steel);
    }

    prop("kiosk", 10, 14, PI / 2);
    prop("bench", 24, 26, PI);
    prop("bench", 17, 26, PI);
    prop("chinar", 9.4, 30.4);
    prop("chinar", 30.4, 9.6);
    prop("pom", 20, 30.9);
    prop("bin", 27.5, 24);
}

// ---- the industrial lot ----

void Blocks::_industrial() {
    const Color steel = hex("#8a919a");
    const uint32_t variant_draw = ru();
    if (variant_draw % 2 == 0) {
        // Factory: the hall on its plinth band.
        m.cube(V(9, TOP0, 9), V(25, 5.6, 21), hex("#b8c9d6"));
        m.cube(V(8.95, TOP0, 8.95), V(25.05, 1.3, 21.05), hex("#7d8c9a"));
        solid(9, 9, 25, 21);

        // Saw-tooth roof: four sections rising toward +x, each glazed on its tall +x end.
        double x = 9.0;
        for (int k = 0; k < 4; ++k) {
            m.cube(V(x, 5.6, 9), V(x + 4, 6.07, 21), steel);
            m.cube(V(x + 1.33, 6.07, 9), V(x + 4, 6.53, 21), steel);
            m.cube(V(x + 2.67, 6.53, 9), V(x + 4, 7.0, 21), steel);
            m.cube(V(x + 4, 5.8, 9.4), V(x + 4.06, 6.8, 20.6), GLASS);
            x += 4.0;
        }

        // Three roller doors on the front.
        const Color door = hex("#e8892b"), slat = hex("#c46f1f");
        double dx = 10.6;
        for (int d = 0; d < 3; ++d) {
            m.cube(V(dx, TOP0, 21.05), V(dx + 3.2, 3.6, 21.1), door);
            double y = 0.5;
            for (int s = 0; s < 5; ++s) {
                m.cube(V(dx + 0.1, y, 21.1), V(dx + 3.1, y + 0.12, 21.14), slat);
                y += 0.65;
            }
            dx += 4.8;
        }

        const std::string name = pick(FACTORY_NAMES);
        sign_z(name, 17, 4.8, 21.05, 1.2, hex("#1d2a44"));

        // Two striped chimneys: as many whole 1.6 bands as fit in the nominal height, the smoke
        // placed from the nominal height (so the shorter one's smoke floats above its top).
        const Color red = hex("#c0392b"), white = hex("#f4f1ea");
        const Color smoke1 = hex("#d9dcdf"), smoke2 = hex("#e6e8ea");
        const double chimneys[2][3] = {{28.0, 18.0, 16.0}, {30.2, 18.0, 14.0}};
        for (const auto& c : chimneys) {
            const double cx = c[0], cz = c[1], h = c[2];
            const int bands = int(std::floor(h / 1.6));
            double y = TOP0;
            for (int b = 0; b < bands; ++b) {
                m.cube(V(cx - 0.8, y, cz - 0.8), V(cx + 0.8, y + 1.6, cz + 0.8), b % 2 == 0 ? red : white);
                y += 1.6;
            }
            solid(cx - 0.8, cz - 0.8, cx + 0.8, cz + 0.8);
            m.cube(V(cx - 0.4, h + 0.3, cz - 0.7), V(cx + 1.7, h + 1.5, cz + 1.1), smoke1);
            m.cube(V(cx + 1.0, h + 1.5, cz - 0.6), V(cx + 2.6, h + 2.6, cz + 1.0), smoke2);
        }

        // The office; its draws come here.
        apartment(8.6, 24, 16.6, 31.4, 2, hex("#e8e2d0"), false);

        // Three containers, colour drawn for each; the outer two carry a second one.
        const Color cols[4] = {hex("#c0392b"), hex("#2b6cb0"), hex("#e2b93b"), hex("#2f9a3a")};
        const double xs[3][2] = {{19, 22.8}, {23.4, 27.2}, {27.8, 31.6}};
        for (int k = 0; k < 3; ++k) {
            const uint32_t colour_draw = ru();
            m.cube(V(xs[k][0], TOP0, 24), V(xs[k][1], 1.5, 30), cols[(uint64_t(k) + colour_draw) % 4]);
            if (k != 1) m.cube(V(xs[k][0], 1.5, 24.2), V(xs[k][1], 2.9, 29.8), cols[(k + 2) % 4]);
            solid(xs[k][0], 24, xs[k][1], 30);
        }

        prop("cone", 27, 22.8);
        prop("cone", 28.2, 22.8);
        prop("cone", 29.4, 22.8);
        prop("cone", 30.6, 22.8);
        return;
    }

    // Tank farm. The two front tanks stand inside the parcel (centres at z 12, clear of the low-z
    // sidewalk) so that the street's outer lane stays open, and the red pipe along z 12.5..13.2
    // runs between them.
    const Color tank = hex("#dfe3e6"), red = hex("#c0392b"), lid = hex("#aeb4ba"), ladder = hex("#555a60");
    const double tanks[3][3] = {{14.0, 12.0, 4.0}, {25.5, 12.0, 3.7}, {19.0, 25.0, 3.4}};
    for (const auto& t : tanks) {
        const double cx = t[0], cz = t[1], r = t[2];
        cyl(cx, cz, r, TOP0, 6.5, tank);
        band(cx, cz, r, 0.12, 3.25, 3.55, red);
        cyl(cx, cz, r - 0.4, 6.5, 6.9, lid);
        m.cube(V(cx + r - 0.2, TOP0, cz - 0.15), V(cx + r + 0.1, 6.65, cz + 0.15), ladder);
        solid_round(cx, cz, r);
    }

    const Color pipe = hex("#c0392b");
    m.cube(V(15, TOP0, 12.5), V(24.5, 0.8, 13.2), pipe);
    m.cube(V(19, TOP0, 12.5), V(19.7, 0.8, 21.5), pipe);
    m.cube(V(18.9, 0.8, 21.4), V(19.8, 1.2, 21.7), hex("#ffcf1f"));

    // The fuel depot.
    m.cube(V(26, TOP0, 24), V(32, 3.6, 30), hex("#e8e2d0"));
    m.cube(V(25.8, 3.6, 23.8), V(32.2, 3.9, 30.2), hex("#c0392b"));
    solid(26, 24, 32, 30);
    sign_z("انبار سوخت", 29, 2.4, 30, 0.9, hex("#1d2a44"));

    // The flare stack; its flame is lit by day and by night.
    m.cube(V(10, TOP0, 15), V(10.5, 14.0, 15.5), hex("#555a60"));
    solid(10, 15, 10.5, 15.5);
    m.box(V(10.25, 14.45, 15.25), V(0.9, 0.9, 0.9), hex("#ff7a1a"));
    glow.box(V(10.25, 15.4, 15.25), V(0.6, 0.9, 0.6), hex("#ffb347"));

    double x = 9.1;
    for (int k = 0; k < 6; ++k) {
        prop("cone", x, 31.2);
        x += 1.4;
    }
}

// ---- the car wash ----

void Blocks::_carwash() {
    const Color white = hex("#f4f1ea"), blue = hex("#1d6fd6");

    m.flat(9.1, 17.2, 30.9, 22.8, GY, hex("#5d7a8f"));

    // Two low walls, the lane open at both ends.
    for (const double z0 : {16.3, 22.8}) {
        const double z1 = z0 + 0.9;
        m.cube(V(9.1, TOP0, z0), V(30.9, 1.5, z1), white);
        m.cube(V(9.06, 0.5, z0 - 0.04), V(30.94, 0.9, z1 + 0.04), blue);
        solid(9.1, z0, 30.9, z1);
    }
    sign_z("کارواش", 15, 0.7, 23.7, 0.55);
    sign_z("کارواش", 26, 0.7, 23.7, 0.55);

    // Three gantries with their brush rollers and spray bars; none of it stops a car.
    const Color gantry[3] = {blue, hex("#e23a3a"), hex("#2f9a3a")};
    const Color cyan = hex("#4fd8ff"), pink = hex("#ff6fa8"), spray = hex("#7ee0ff");
    double gx = 13.6;
    for (int g = 0; g < 3; ++g) {
        m.cube(V(gx - 0.25, 1.5, 16.4), V(gx + 0.25, 4.4, 17.1), gantry[g]);
        m.cube(V(gx - 0.25, 1.5, 22.9), V(gx + 0.25, 4.4, 23.6), gantry[g]);
        m.cube(V(gx - 0.3, 4.4, 16.3), V(gx + 0.3, 4.9, 23.7), darken(gantry[g], 0.15f));
        const bool cyan_back = g != 1;
        cyl(gx, 17.75, 0.38, 0.8, 3.3, cyan_back ? cyan : pink);
        cyl(gx, 22.25, 0.38, 0.8, 3.3, cyan_back ? pink : cyan);
        m.cube(V(gx - 0.35, 3.3, 18.2), V(gx + 0.35, 3.9, 21.8), spray);
        gx += 6.4;
    }

    // Foam on the lane floor: the parcel's only draws.
    const Color foam_blue = hex("#bfe9ff");
    for (int k = 0; k < 14; ++k) {
        const double fx = rr(10.1, 29.9);
        const double fz = rr(17.6, 22.4);
        const double s = rr(0.25, 0.55);
        m.cube(V(fx, GY, fz), V(fx + s, GY + 0.8 * s, fz + s), k % 3 == 0 ? foam_blue : white);
    }

    sign_board("کارواش", 20, 12.4, 7.0, 2.4, blue, 1.6);

    prop("chinar", 9.6, 9.6);
    prop("chinar", 30.4, 9.6);
    prop("bin", 9.1, 25.5);
    prop("cone", 30.4, 25.5);
    prop("cone", 29.2, 25.5);

    // The wash starts 2.5 inside each lane end.
    _zone("carwash", 11.6, 17.2, 28.4, 22.8);
}

// ---- the stunt park ----

void Blocks::_ramp(double x0, double zc, double dx) {
    constexpr double LEN = 6.4, RISE = 1.25, HALF = 2.2;
    const Color even = hex("#4a4e56"), odd = hex("#555a62");
    const Color yellow = hex("#ffcf1f"), black = hex("#1b1c1f");

    // Eight equal steps, with the side rails beside each.
    double a = x0;
    for (int i = 0; i < 8; ++i) {
        const double b = a + 0.8 * dx;
        const double top = TOP0 + RISE * double(i + 1) / 8.0;
        const double lo = std::min(a, b), hi = std::max(a, b);
        m.cube(V(lo, TOP0, zc - HALF), V(hi, top, zc + HALF), i % 2 == 0 ? even : odd);
        const Color rail = i % 2 == 0 ? yellow : black;
        m.cube(V(lo, TOP0, zc - 2.5), V(hi, top + 0.12, zc - HALF), rail);
        m.cube(V(lo, TOP0, zc + HALF), V(hi, top + 0.12, zc + 2.5), rail);
        a = b;
    }
    const double end = x0 + LEN * dx;
    solid(x0, zc - 2.5, end, zc - HALF);
    solid(x0, zc + HALF, end, zc + 2.5);

    // Approach bars, shortening away from the ramp.
    double off = 1.2, half = 1.6;
    for (int k = 0; k < 4; ++k) {
        const double cx = x0 - dx * off;
        m.flat(cx - 0.25, zc - half, cx + 0.25, zc + half, GY, yellow);
        off += 1.5;
        half -= 0.2;
    }

    // The landing target, 12.5 beyond the lip.
    const double tx = x0 + 18.9 * dx;
    const Color white = hex("#f4f1ea"), red = hex("#e23a3a");
    disc(tx, zc, 3.2, GY, white);
    disc(tx, zc, 2.3, GY2, red);
    disc(tx, zc, 1.4, GY2 + 0.015, white);
    disc(tx, zc, 0.5, GY2 + 0.03, red);

    // The zone covers the ramp and 2.0 past its lip.
    const double zx0 = std::min(x0, x0 + 8.4 * dx);
    Zone& z = _zone("ramp", zx0, zc - HALF, zx0 + 8.4, zc + HALF);
    z.rect.size = glm::dvec2(8.4, 2.0 * HALF);
    z.dir = glm::dvec2(dx, 0.0);
    z.start = origin + glm::dvec2(x0, zc);
    z.len = LEN;
    z.rise = RISE;
}

void Blocks::_stunt() {
    _ramp(8.8, 14, 1);
    _ramp(31.2, 26, -1);
    sign_board("پرش!", 20, 31.2, 3.4, 1.8, hex("#e8892b"), 1.0);
    prop("cone", 8.6, 21);
    prop("cone", 31.4, 19);
    prop("bin", 8.6, 30.5);
}

// ---- the school ----

const std::vector<std::string> Blocks::SCHOOL_NAMES = {
    "دبستان شهید بهشتی", "دبیرستان فرزانگان", "مدرسه\u200cی ایران\u200cزمین",
    "دبستان امید",       "دبیرستان البرز",    "دبستان نیلوفر",
};

void Blocks::_school() {
    const Color cream = hex("#f0e6c8"), fence = hex("#2f7a45"), pillar = hex("#e8dcc0"), white = hex("#f4f1ea");

    // The building; its draws come here. A green band between its two floors.
    apartment(10, 9, 30, 16, 2, cream, false);
    m.cube(V(10, 2.84, 16), V(30, 3.4, 16.1), hex("#2f9a3a"));

    // Entrance canopy on two columns, and the door.
    m.cube(V(16.5, 3.2, 16), V(23.5, 3.5, 18.6), white);
    for (const double x : {17.0, 23.0}) {
        m.cube(V(x - 0.25, TOP0, 18), V(x + 0.25, 3.2, 18.5), pillar);
        solid(x - 0.25, 18, x + 0.25, 18.5);
    }
    m.cube(V(18.6, TOP0, 16), V(21.4, 2.9, 16.14), hex("#1f6b3a"));

    // The flagpole with the flag.
    m.cube(V(13, TOP0, 20), V(13.18, 9.0, 20.18), hex("#c9ced4"));
    solid(13, 20, 13.18, 20.18);
    m.cube(V(13.18, 8.4, 20.05), V(15.2, 8.9, 20.13), hex("#239f40"));
    m.cube(V(13.18, 7.9, 20.05), V(15.2, 8.4, 20.13), white);
    m.cube(V(13.18, 7.4, 20.05), V(15.2, 7.9, 20.13), hex("#da0000"));

    // The sports court with its lines, centre ring and two hoops.
    m.flat(17, 20.5, 31, 30.5, GY, hex("#3f8a5a"));
    m.flat(17, 20.5, 31, 20.7, GY2, white);
    m.flat(17, 30.3, 31, 30.5, GY2, white);
    m.flat(17, 20.5, 17.2, 30.5, GY2, white);
    m.flat(30.8, 20.5, 31, 30.5, GY2, white);
    m.flat(23.9, 20.5, 24.1, 30.5, GY2, white);
    disc(24, 25.5, 1.8, GY2, white);
    disc(24, 25.5, 1.55, GY2 + 0.015, hex("#3f8a5a"));
    const Color post = hex("#555a60"), rim = hex("#ff7a1a");
    const double hoops[2][3] = {{17.6, 17.3, 17.54}, {30.4, 30.46, 30.7}};
    for (const auto& h : hoops) {
        const double x = h[0];
        m.cube(V(x - 0.07, TOP0, 25.43), V(x + 0.07, 3.2, 25.57), post);
        m.cube(V(x - 0.05, 2.7, 24.9), V(x + 0.05, 3.5, 26.1), white);
        m.cube(V(h[1], 2.65, 25.3), V(h[2], 2.72, 25.7), rim);
        solid(x - 0.1, 25.4, x + 0.1, 25.6);
    }

    // The swing set.
    const Color red = hex("#e23a3a");
    const double sposts[4][2] = {{9.4, 24.1}, {13.4, 24.1}, {9.4, 26.9}, {13.4, 26.9}};
    for (const auto& p : sposts) m.cube(V(p[0] - 0.1, TOP0, p[1] - 0.1), V(p[0] + 0.1, 3.0, p[1] + 0.1), red);
    m.cube(V(9.3, 2.9, 24), V(13.5, 3.1, 27), hex("#c0392b"));
    for (const double x : {10.6, 12.2}) {
        m.cube(V(x - 0.03, 0.8, 25.47), V(x + 0.03, 2.9, 25.53), post);
        m.cube(V(x - 0.25, 0.7, 25.25), V(x + 0.25, 0.8, 25.75), hex("#ffcf1f"));
    }
    solid(9.3, 24, 13.5, 24.2);
    solid(9.3, 26.8, 13.5, 27.0);

    // The slide.
    {
        const Color slide = hex("#2b8cff");
        double x = 9.4, top = 2.6;
        for (int k = 0; k < 5; ++k) {
            m.cube(V(x, TOP0, 29), V(x + 0.5, top, 29.7), slide);
            x += 0.5;
            top -= 0.45;
        }
        m.cube(V(9.4, TOP0, 28.9), V(9.8, 2.8, 29.8), hex("#ffcf1f"));
        solid(9.4, 28.9, 11.9, 29.8);
    }

    // The fence stops nothing: posts every 2.0 on all four sides, the gate left open in front.
    {
        auto fence_post = [&](double x, double z) {
            m.cube(V(x - 0.06, TOP0, z - 0.06), V(x + 0.06, 1.3, z + 0.06), fence);
        };
        double p = 8.0;
        for (int k = 0; k < 13; ++k) {
            fence_post(p, 7.8);
            if (k < 5 || k > 7) fence_post(p, 32.1);  // the gate: no posts at 18, 20 and 22
            fence_post(7.8, p);
            fence_post(32.1, p);
            p += 2.0;
        }
        m.cube(V(8.0, 0.95, 32.06), V(17.0, 1.05, 32.14), fence);
        m.cube(V(23.0, 0.95, 32.06), V(32.2, 1.05, 32.14), fence);
        m.cube(V(32.06, 0.95, 8.0), V(32.14, 1.05, 32.2), fence);
        m.cube(V(16.7, TOP0, 32.0), V(17.0, 2.2, 32.3), pillar);
        m.cube(V(23.0, TOP0, 32.0), V(23.3, 2.2, 32.3), pillar);
    }

    const std::string name = pick(SCHOOL_NAMES);
    sign_board(name, 12, 31.6, 6.0, 1.9, hex("#1f6b3a"), 0.85);

    prop("chinar", 29.9, 18);
    prop("chinar", 9.6, 19);
    prop("pom", 14.5, 18.5);
    prop("bench", 30, 18.5, PI);
}

// ---- the funfair ----

void Blocks::_funfair() {
    const Color white = hex("#f4f1ea"), cream = hex("#e8e2d0"), grey = hex("#9aa0a7"), dark = hex("#3a3d42");
    const Color red = hex("#e23a3a"), yellow = hex("#ffcf1f");

    m.flat(18, L0, 22, L1, GY, TILE);
    m.flat(8.6, 21, 31.4, 24, GY, TILE);

    // The entrance gate: two striped pillars under a beam with the name.
    const double pillars[2][2] = {{14.6, 0}, {24.4, 2}};
    for (const auto& p : pillars) {
        double y = TOP0;
        for (int b = 0; b < 5; ++b) {
            m.cube(V(p[0] - 0.5, y, 30.4), V(p[0] + 0.5, y + 1.1, 31.4), bright(int(p[1]) + b));
            y += 1.1;
        }
        solid(p[0] - 0.5, 30.4, p[0] + 0.5, 31.4);
    }
    m.cube(V(14.1, 5.6, 30.5), V(24.9, 7.0, 31.3), hex("#2b6cb0"));
    m.cube(V(14.1, 7.0, 30.5), V(24.9, 7.25, 31.3), yellow);
    sign_z("شهربازی", 19.5, 6.3, 31.3, 1.5);

    // The ticket booth under a striped roof.
    m.cube(V(10, TOP0, 27), V(12.4, 2.4, 29.4), white);
    solid(10, 27, 12.4, 29.4);
    {
        double x = 9.7;
        for (int k = 0; k < 6; ++k) {
            m.cube(V(x, 2.4, 26.8), V(x + 0.5, 2.8, 29.6), k % 2 == 0 ? red : white);
            x += 0.5;
        }
    }
    m.cube(V(10.5, 1.0, 29.4), V(11.9, 2.0, 29.46), GLASS);

    // The Ferris wheel, standing in the plane z 11.5 and facing +z.
    {
        const V hub(20, 7.6, 11.5);
        constexpr double R = 5.8;
        const Xform saved = m.xf;
        const double seg = 2.0 * R * std::sin(PI / 16.0) * 1.04;
        double a = 0.0;
        for (int k = 0; k < 16; ++k) {
            const V p = hub + V(R * std::cos(a), R * std::sin(a), 0);
            m.xf = saved * roll_at(a + PI / 2, p);
            if (k % 2 == 0)
                m.box(V(0), V(seg, 0.48, 0.8), cream);
            else
                m.box(V(0), V(seg, 0.52, 0.86), red);
            a += PI / 8.0;
        }
        double s = 0.0;
        for (int k = 0; k < 3; ++k) {
            m.xf = saved * roll_at(s, hub);
            m.box(V(0), V(2 * R, 0.28, 0.28), grey);
            s += PI / 3.0;
        }
        m.xf = saved;
        m.box(hub, V(1.0, 1.0, 1.0), yellow);
        const Color hanger = hex("#555a60");
        double g = PI / 8.0;
        for (int k = 0; k < 8; ++k) {
            const V p = hub + V(R * std::cos(g), R * std::sin(g), 0);
            m.cube(V(p.x - 0.05, p.y - 0.3, p.z - 0.05), V(p.x + 0.05, p.y, p.z + 0.05), hanger);
            m.cube(V(p.x - 0.6, p.y - 1.5, p.z - 0.5), V(p.x + 0.6, p.y - 0.3, p.z + 0.5), bright(k));
            g += PI / 4.0;
        }
        // Two A-frames, each leg six blocks climbing in equal steps from its foot to the hub. Each
        // block is as high as the step, so the leg reads as one piece rather than floating bricks.
        for (const double fz : {10.5, 12.5}) {
            for (const double fx : {16.8, 23.2}) {
                const double dx = (hub.x - fx) / 6.0, dy = (hub.y - TOP0) / 6.0;
                double x = fx, y = TOP0;
                for (int b = 0; b < 6; ++b) {
                    m.cube(V(x - 0.3, y, fz - 0.15), V(x + 0.3, y + dy, fz + 0.15), dark);
                    x += dx;
                    y += dy;
                }
            }
        }
        solid(16.4, 10.2, 17.4, 12.8);
        solid(22.6, 10.2, 23.6, 12.8);
    }

    // The carousel.
    {
        const double cx = 12.5, cz = 18.0;
        cyl(cx, cz, 3.5, TOP0, 0.5, hex("#c0392b"));
        cyl(cx, cz, 3.2, 0.5, 0.56, white);
        cyl(cx, cz, 0.45, 0.56, 3.8, yellow);
        const Color brown = hex("#8a5a2b");
        double a = 0.0;
        for (int k = 0; k < 8; ++k) {
            const double px = cx + 2.5 * std::cos(a), pz = cz + 2.5 * std::sin(a);
            m.cube(V(px - 0.06, 0.56, pz - 0.06), V(px + 0.06, 3.6, pz + 0.06), cream);
            const double hy = k % 2 == 0 ? 1.0 : 1.5;
            const Color horse = k % 2 == 0 ? white : brown;
            m.box(V(px, hy, pz), V(0.7, 0.6, 0.4), horse);
            m.box(V(px + 0.4, hy + 0.35, pz), V(0.25, 0.35, 0.25), horse);
            a += PI / 4.0;
        }
        const double radii[6] = {3.9, 3.35, 2.8, 2.25, 1.7, 1.15};
        double y = 3.6;
        for (int k = 0; k < 6; ++k) {
            cyl(cx, cz, radii[k], y, y + 0.28, k % 2 == 0 ? red : white);
            y += 0.28;
        }
        m.cube(V(cx - 0.1, 5.28, cz - 0.1), V(cx + 0.1, 6.0, cz + 0.1), yellow);
        solid_round(cx, cz, 3.5);
    }

    // The chair swing ride.
    {
        const double cx = 27.5, cz = 18.0;
        cyl(cx, cz, 0.5, TOP0, 6.8, hex("#2b8cff"));
        cyl(cx, cz, 2.6, 6.8, 7.1, red);
        double a = 0.0;
        for (int k = 0; k < 10; ++k) {
            const double px = cx + 2.4 * std::cos(a), pz = cz + 2.4 * std::sin(a);
            m.cube(V(px - 0.03, 2.9, pz - 0.03), V(px + 0.03, 6.8, pz + 0.03), grey);
            m.cube(V(px - 0.3, 2.5, pz - 0.3), V(px + 0.3, 2.95, pz + 0.3), bright(k));
            a += PI / 5.0;
        }
        cyl(cx, cz, 1.4, TOP0, 0.4, dark);
        solid_round(cx, cz, 1.4);
    }

    prop("stall", 27, 28);
    prop("stall", 14, 25.5, PI);
    prop("kiosk", 31, 26, PI / 2);

    // Balloons on sticks, and pennants over the cross path.
    {
        double x = 17.2;
        for (int k = 0; k < 5; ++k) {
            m.cube(V(x - 0.03, TOP0, 25.77), V(x + 0.03, 1.7, 25.83), cream);
            m.box(V(x, 2.0, 25.8), V(0.55, 0.6, 0.5), bright(k));
            x += 1.2;
        }
        x = 8.5;
        for (int k = 0; k < 8; ++k) {
            const double y0 = k % 2 == 0 ? 4.6 : 4.3;
            m.cube(V(x - 0.2, y0, 20.97), V(x + 0.2, y0 + 0.4, 21.03), bright(k));
            x += 3.0;
        }
    }

    prop("chinar", 9.2, 9.2);
    prop("chinar", 30.8, 9.2);
    prop("pom", 29.9, 30);
    prop("bench", 24.5, 25, PI);
    prop("bench", 15, 28.6, PI);
}

}  // namespace zb
