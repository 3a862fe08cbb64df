// Building pieces shared by the parcel builders: the block base, apartments with their windows and
// shops, glass towers, mud-brick houses, tiled domes, the Shomal tile roof and rows of props.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/city/blocks.h"
#include "platform/core/int_math.h"

namespace zb {

namespace {
using V = glm::dvec3;
constexpr double TOP0 = 0.12;  // parcel top
constexpr double TWO_PI = 2.0 * std::numbers::pi;

// The comparison is by text, since k is a std::string, and an empty list gives false.
bool in(const std::string& k, std::initializer_list<const char*> list) {
    for (const char* s : list)
        if (k == s) return true;
    return false;
}
}  // namespace

// Lays pavement and ground, then places the street furniture. The random calls here vary in
// number: a hydrant or bin position is drawn only after its own roll succeeds, so a block makes
// two to four of them. Adding or moving one shifts every later result taken from the same
// sequence.
void Blocks::_block_base(bool sandy) {
    const bool harbor = kind == "harbor";
    // The first two strips run the full depth and own the corners; the other two fill only L0 to
    // L1 between them, so no two slabs overlap.
    auto ring = [&] {
        m.cube(V(H, 0, H), V(L0, TOP0, CELL - H), SIDEWALK);
        m.cube(V(L1, 0, H), V(CELL - H, TOP0, CELL - H), SIDEWALK);
        m.cube(V(L0, 0, H), V(L1, TOP0, L0), SIDEWALK);
        m.cube(V(L0, 0, L1), V(L1, TOP0, CELL - H), SIDEWALK);
    };
    if (harbor) ring();

    // The first match wins. An airport parcel whose key.j is even fails its test and falls through
    // to the final else, ending up as sand or grass.
    Color fill;
    if (in(kind, {"bank", "parking", "gas", "repair", "industrial", "carwash", "stunt"}))
        fill = PARK_ASPH;
    else if (in(kind, {"metro", "naqsh", "menar", "saat", "elgoli", "arg", "kabud", "hafez", "quran", "pink", "karim",
                       "persepolis", "haram", "razavi", "ferdowsi", "sefid", "falafel", "shahrdari", "imamzadeh",
                       "borjsaat", "tekyeh"}))
        fill = TILE;
    else if (in(kind, {"school", "masuleh"}))
        fill = hex("#cfc8b4");
    else if (kind == "bisotun")
        fill = hex("#cdbf9e");
    else if (kind == "zagros")
        fill = hex("#a6b070");
    else if (in(kind, {"forest", "sisangan"}))
        fill = darken(GRASS, 0.1f);
    else if (in(kind, {"tea", "paddy"}))
        fill = GRASS2;
    else if (kind == "airport" && pos_mod(key.j, 2) == 1)
        fill = APRON;
    else if (in(kind, {"construction", "naft", "oilfield"}))
        fill = DIRT;
    else if (in(kind, {"azadi", "milad"}))
        fill = GRASS;
    else if (harbor)
        fill = hex("#9aa0a6");
    else
        fill = sandy ? SAND : GRASS;

    if (harbor) {
        // Only the quays are paved; the rest of the parcel is the basin.
        const bool ie = pos_mod(key.i, 2) == 0, je = pos_mod(key.j, 2) == 0;
        // Even key.i paves the low-x side and even key.j the low-z side. When both are even the
        // second strip starts where the first one ends, so the shared corner is paved once; when
        // both are odd nothing is paved. The height 0.125 lies just above the 0.12 pavement.
        if (ie) m.flat(L0, L0, HARBOR_W0 - 0.3, L1, 0.125, fill);
        if (je) m.flat(ie ? HARBOR_W0 - 0.3 : L0, L0, L1, HARBOR_W0 - 0.3, 0.125, fill);
    } else {
        ring();
        m.cube(V(L0, 0, L0), V(L1, TOP0, L1), fill);
    }

    // The test is on the colour, so azadi and milad get mowing stripes along with the default
    // lawns. Stripes are 3.1 wide, every other one is drawn, and the last is cut at L1; stopping
    // 0.1 early avoids a sliver at the edge.
    if (!harbor && fill == GRASS) {
        bool on = true;
        for (double x = L0; x < L1 - 0.1; x += 3.1) {
            if (on) m.flat(x, L0, std::min(x + 3.1, L1), L1, LAWN, GRASS2);
            on = !on;
        }
    }

    // The lamp model's arm points to +x, so half a turn swings it to -x and a quarter turn to -z,
    // out over the pavement's edge in both rows.
    for (double t : {12.0, 28.0}) {
        prop("lamp", 6.5, t, std::numbers::pi);
        prop("lamp", t, 6.5, std::numbers::pi / 2);
    }
    const double hydrant_roll = rf();
    if (hydrant_roll < 0.4) {
        const double hz = rr(10.0, 30.0);
        prop("hydrant", 33.4, hz);
    }
    const double bin_roll = rf();
    if (bin_roll < 0.5) {
        const double bx = rr(10.0, 30.0);
        prop("bin", bx, 33.4);
    }
}

// Stacks 3.0 per floor on the parcel top plus 0.6 above the last, so four floors reach 12.72.
// Random calls run in the order dome, balconies, window panes, shop, roof items, and the theme
// decides which of them happen; reordering the steps changes the building that a given sequence
// produces.
void Blocks::apartment(double x0, double z0, double x1, double z1, int floors, const Color& col, bool shop) {
    const double top = TOP0 + 3.0 * floors + 0.6;
    m.cube(V(x0, TOP0, z0), V(x1, top, z1), col);
    solid(x0, z0, x1, z1);

    const Color band = darken(col, 0.12f);
    double fy = TOP0 + 3.0;
    // Bands mark the lines between floors, the first at 3.12, so a single-storey building has
    // none.
    for (int f = 1; f <= floors - 1; ++f) {
        m.cube(V(x0 - 0.06, fy - 0.1, z0 - 0.06), V(x1 + 0.06, fy + 0.1, z1 + 0.06), band);
        fy += 3.0;
    }

    if (theme == "shomal") {
        _gable(x0, z0, x1, z1, top);
    } else {
        const Color pc = darken(col, 0.06f);
        // The side walls are shortened by t at both ends because the front and back walls already
        // fill the corners.
        const double t = 0.25, ph = top + 0.45;
        m.cube(V(x0, top, z0), V(x1, ph, z0 + t), pc);
        m.cube(V(x0, top, z1 - t), V(x1, ph, z1), pc);
        m.cube(V(x0, top, z0 + t), V(x0 + t, ph, z1 - t), pc);
        m.cube(V(x1 - t, top, z0 + t), V(x1, ph, z1 - t), pc);
    }
    // This layer is 0.2 thick and starts 0.3 in, so it sits inside the 0.25 thick parapet and
    // below its 0.45 rim.
    if (theme == "tabriz") m.cube(V(x0 + 0.3, top, z0 + 0.3), V(x1 - 0.3, top + 0.2, z1 - 0.3), hex("#eef3f9"));
    if (theme == "isfahan" && floors >= 2) {
        const double dome_roll = rf();
        if (dome_roll < 0.35) {
            // The dome scales with the shorter side up to a cap: a shorter side of 6 gives 1.32,
            // while 8 would give 1.76 and is held at 1.7. The plinth is centred at top + 0.8 and
            // 0.7 high, so it ends at top + 1.15, exactly where the dome starts.
            const double dr = std::min(1.7, 0.22 * std::min(x1 - x0, z1 - z0));
            const double cx = (x0 + x1) / 2, cz = (z0 + z1) / 2;
            m.box(V(cx, top + 0.8, cz), V(2.1 * dr, 0.7, 2.1 * dr), hex("#e8dcc0"));
            m.dome(V(cx, top + 1.15, cz), dr, 1.2 * dr, TURQ, 5, hex("#ffd23f"));
        }
    }
    const double balcony_roll = rf();
    const bool balconies = balcony_roll < 0.45;

    // A shop takes the ground floor, so windows then begin one floor up on both faces. Only the +z
    // and +x faces get windows, and balconies never appear on the ground floor.
    for (int f = shop ? 1 : 0; f <= floors - 1; ++f) {
        const double y = TOP0 + 3.0 * f + 1.4;
        _window_row_z(x0, x1, z1, y, balconies && f > 0);
        _window_row_x(z0, z1, x1, y);
    }
    if (shop) _shop_front_z(x0, x1, z1, TOP0);

    // The stepped roof leaves no flat surface at top, so the rooftop items are skipped.
    if (theme == "shomal") return;
    const int64_t n = ri(1, 3);
    for (int64_t k = 0; k < n; ++k) {
        // The widest item is 1.3, so even one placed at x1 - 1.6 ends 0.3 short of the edge, clear
        // of the 0.25 parapet. Widening an item means lowering this limit.
        const double rx = rr(x0 + 1.0, x1 - 1.6);
        const double rz = rr(z0 + 1.0, z1 - 1.6);
        // Positions are not checked against each other, so items may overlap; the extra 0.04 per
        // item keeps the tops of two of the same kind from lying in one plane.
        const double dh = 0.04 * double(k);
        const uint32_t pick_item = ru();
        switch (pick_item % 3) {
        case 0: {
            m.cube(V(rx, top, rz), V(rx + 1.1, top + 0.3 + dh, rz + 1.1), hex("#8a8f96"));
            const double white_roll = rf();
            m.cube(V(rx + 0.05, top + 0.3, rz + 0.05), V(rx + 1.05, top + 1.3 + dh, rz + 1.05),
                   white_roll < 0.6 ? hex("#f2f2ee") : hex("#3d7cc9"));
            break;
        }
        case 1:
            m.cube(V(rx, top, rz), V(rx + 1.3, top + 1.0, rz + 1.0), hex("#b9bec4"));
            m.cube(V(rx + 0.2, top + 1.0, rz + 0.2), V(rx + 1.1, top + 1.3 + dh, rz + 0.8), hex("#9aa0a7"));
            break;
        default:
            m.cube(V(rx + 0.4, top, rz + 0.4), V(rx + 0.55, top + 0.8, rz + 0.55), hex("#555a60"));
            m.cube(V(rx, top + 0.7, rz + 0.1), V(rx + 1.0, top + 1.5 + dh, rz + 0.25), hex("#e8e8e8"));
            break;
        }
    }
}

void Blocks::_window_row_z(double x0, double x1, double zf, double y, bool balcony) {
    const double w = x1 - x0;
    // One window per 2.2 of width, rounded down: a face 10 wide gives int(4.18) = 4 windows, 2.4
    // apart, the first centred 1.4 from the corner. The minimum of 1 also keeps the division below
    // from dividing by zero on narrow faces.
    const int count = std::max(1, int((w - 0.8) / 2.2));
    const double step = (w - 0.4) / count;
    for (int k = 0; k < count; ++k) {
        const double cx = x0 + 0.2 + step * (k + 0.5);
        m.box(V(cx, y, zf + 0.03), V(1.25, 1.55, 0.06), hex("#f3f1ea"));
        _pane(V(cx, y, zf + 0.07), V(1.0, 1.3, 0.06));
    }
    if (balcony) {
        // Here y is the window centre, 1.4 above the floor line, so the slab starts 0.05 above
        // that line and the railing rises from 0.2 to 0.85 above it.
        m.cube(V(x0 + 0.3, y - 1.35, zf), V(x1 - 0.3, y - 1.2, zf + 0.9), hex("#cfcfc8"));
        m.cube(V(x0 + 0.3, y - 1.2, zf + 0.82), V(x1 - 0.3, y - 0.55, zf + 0.9), hex("#5b6068"));
    }
}

void Blocks::_window_row_x(double z0, double z1, double xf, double y) {
    const double w = z1 - z0;
    const int count = std::max(1, int((w - 0.8) / 2.2));
    const double step = (w - 0.4) / count;
    for (int k = 0; k < count; ++k) {
        const double cz = z0 + 0.2 + step * (k + 0.5);
        m.box(V(xf + 0.03, y, cz), V(0.06, 1.55, 1.25), hex("#f3f1ea"));
        _pane(V(xf + 0.07, y, cz), V(0.06, 1.3, 1.0));
    }
}

// Lit panes go into the glow mesh instead of m, never into both. By day no random number is used;
// at night a dark pane uses one and a lit pane two.
void Blocks::_pane(const glm::dvec3& p, const glm::dvec3& size) {
    if (night) {
        const double lit_roll = rf();
        if (lit_roll < 0.55) {
            const double warm_roll = rf();
            glow.box(p, size, warm_roll < 0.8 ? hex("#ffd98a") : hex("#bfe3ff"));
            return;
        }
    }
    m.box(p, size, GLASS);
}

void Blocks::_shop_front_z(double x0, double x1, double zf, double base) {
    const Color aw = pick(AWNINGS);
    m.cube(V(x0 + 0.4, base, zf), V(x1 - 0.4, base + 2.3, zf + 0.08), hex("#26303d"));
    m.cube(V(x0 + 0.8, base, zf + 0.05), V(x0 + 1.9, base + 2.1, zf + 0.12), hex("#7a5634"));
    bool first = true;
    const Color cream = hex("#f4f1ea");
    // Stripes alternate between the awning colour and cream, and the last one is cut at x1 - 0.3
    // so the awning stays symmetric.
    for (double x = x0 + 0.3; x < x1 - 0.3; x += 0.7) {
        m.cube(V(x, base + 2.45, zf), V(std::min(x + 0.7, x1 - 0.3), base + 2.75, zf + 1.1), first ? aw : cream);
        first = !first;
    }
    m.cube(V(x0 + 0.5, base + 2.85, zf), V(x1 - 0.5, base + 3.85, zf + 0.12), darken(aw, 0.35f));
    const std::string name = pick(SHOPS);
    sign_z(name, (x0 + x1) / 2, base + 3.35, zf + 0.12, 0.9);
}

void Blocks::glass_tower(double x0, double z0, double x1, double z1, double h, const Color& col) {
    const double top = TOP0 + h;
    m.cube(V(x0, TOP0, z0), V(x1, top, z1), col);
    solid(x0, z0, x1, z1);
    const Color mc = darken(col, 0.55f);
    const double y0 = TOP0 + 0.6, y1 = top - 0.6;
    // Each strip is 0.18 wide and starts more than 0.3 before the corner, so it never reaches past
    // the wall.
    for (double x = x0 + 0.6; x < x1 - 0.3; x += 0.9) m.cube(V(x, y0, z1), V(x + 0.18, y1, z1 + 0.06), mc);
    for (double z = z0 + 0.6; z < z1 - 0.3; z += 0.9) m.cube(V(x1, y0, z), V(x1 + 0.06, y1, z + 0.18), mc);
    m.cube(V(x0 + 0.2, top, z0 + 0.2), V(x1 - 0.2, top + 0.4, z1 - 0.2), lighten(col, 0.15f));
    const Color dark = hex("#555a60");
    const double sy = top + 0.4;
    m.cube(V(x0 + 1.0, sy, z0 + 1.0), V(x0 + 2.0, sy + 0.5, z0 + 2.0), dark);
    m.cube(V(x1 - 2.5, sy, z1 - 2.5), V(x1 - 1.5, sy + 0.5, z1 - 1.5), dark);
}

void Blocks::adobe(double x0, double z0, double x1, double z1, double h, bool badgir) {
    const double R = TOP0 + h;
    const double t = rf();
    const Color c = mix(hex("#d4a86a"), hex("#c99a5e"), float(t));
    const Color edge = darken(c, 0.1f);
    m.cube(V(x0, TOP0, z0), V(x1, R, z1), c);
    solid(x0, z0, x1, z1);
    const double pt = 0.3, ph = R + 0.35;
    m.cube(V(x0, R, z0), V(x1, ph, z0 + pt), edge);
    m.cube(V(x0, R, z1 - pt), V(x1, ph, z1), edge);
    m.cube(V(x0, R, z0 + pt), V(x0 + pt, ph, z1 - pt), edge);
    m.cube(V(x1 - pt, R, z0 + pt), V(x1, ph, z1 - pt), edge);

    const double dx = (x0 + x1) / 2;
    const Color wood = hex("#6e4424");
    // Door and window heights are absolute and do not follow h. The tallest opening ends at 2.62,
    // so h has to exceed 2.5 for the wall to rise above it.
    m.cube(V(dx - 0.8, TOP0, z1), V(dx + 0.8, 2.32, z1 + 0.08), wood);
    m.cube(V(dx - 0.5, 2.32, z1), V(dx + 0.5, 2.62, z1 + 0.08), wood);
    const Color win = hex("#3b2a1c");
    for (double wx : {x0 + 1.2, x1 - 1.7}) {
        // Drops windows too close to the door. A house 8 wide has its door at 4 and keeps windows
        // at 1.2 and 6.3; one 4 wide has it at 2, and both 1.2 and 2.3 fall within 1.3 of it.
        if (wx > x0 + 0.5 && wx + 0.5 < x1 && std::abs(wx - dx) > 1.3)
            m.cube(V(wx, 1.72, z1), V(wx + 0.7, 2.62, z1 + 0.06), win);
    }
    const double mz = (z0 + z1) / 2;
    m.cube(V(x1, 1.72, mz - 0.35), V(x1 + 0.06, 2.62, mz + 0.35), win);

    if (badgir) {
        // The tower is 2.0 square and set 0.6 in from the low corner, so the house must be wider
        // than 2.6 both ways to carry it; this is not checked here.
        const double bx0 = x0 + 0.6, bz0 = z0 + 0.6, bx1 = bx0 + 2.0, bz1 = bz0 + 2.0, bt = R + 4.5;
        m.cube(V(bx0, R, bz0), V(bx1, bt, bz1), lighten(c, 0.05f));
        for (double s : {0.3, 0.9, 1.5}) {
            m.cube(V(bx0 + s, bt - 2.4, bz1), V(bx0 + s + 0.3, bt - 0.5, bz1 + 0.06), win);
            m.cube(V(bx1, bt - 2.4, bz0 + s), V(bx1 + 0.06, bt - 0.5, bz0 + s + 0.3), win);
        }
        m.cube(V(bx0 - 0.15, bt, bz0 - 0.15), V(bx1 + 0.15, bt + 0.3, bz1 + 0.15), edge);
    }
}

// Stacks drum, blue band and dome from the roof height y: the drum ends at y + 1.0, the band at y
// + 1.2, and the dome starts there. No solid is added, so the building underneath has to supply
// it, as the hall in _menar does.
void Blocks::tile_dome(double cx, double cz, double y, double r, const Color& col) {
    m.box(V(cx, y + 0.5, cz), V(2.1 * r, 1.0, 2.1 * r), hex("#e8dcc0"));
    m.box(V(cx, y + 1.1, cz), V(2.15 * r, 0.2, 2.15 * r), hex("#1d4e9e"));
    m.dome(V(cx, y + 1.2, cz), r, 1.25 * r, col, 6, hex("#ffd23f"));
}

void Blocks::_gable(double x0, double z0, double x1, double z1, double y) {
    const double gx0 = x0 - 0.35, gz0 = z0 - 0.35, gx1 = x1 + 0.35, gz1 = z1 + 0.35;
    const double shorter = std::min(gx1 - gx0, gz1 - gz0);
    const Color even = hex("#b8452f"), odd = darken(hex("#b8452f"), 0.1f);
    // Each tier is 0.5 high and 0.9 further in on every side; the loop ends before the shorter
    // side runs out, which would turn a cube inside out. A wall 6 wide gives 6.7 with eaves, and
    // so four tiers: 6.7, 4.9, 3.1 and 1.3.
    for (int k = 0; k < 6 && shorter - 1.8 * k > 0.5; ++k) {
        const double s = 0.9 * k;
        m.cube(V(gx0 + s, y + 0.5 * k, gz0 + s), V(gx1 - s, y + 0.5 * (k + 1), gz1 - s), k % 2 == 0 ? even : odd);
    }
}

// Both ends are included and each tree takes one random turn, so the range and step also fix how
// many numbers are used. From 8.9 to 9.5 with step 3.4, as in _azadi, that is a single tree. The
// step must be positive or the loop does not end.
void Blocks::tree_row_x(double x0, double x1, double z, const std::string& type, double step) {
    for (double x = x0; x <= x1; x += step) {
        const double turn = rf();
        prop(type, x, z, turn * TWO_PI);
    }
}

// Takes the z range first and the fixed x after it, the reverse of the coordinate order passed to
// prop.
void Blocks::tree_row_z(double z0, double z1, double x, const std::string& type, double step) {
    for (double z = z0; z <= z1; z += step) {
        const double turn = rf();
        prop(type, x, z, turn * TWO_PI);
    }
}

}  // namespace zb
