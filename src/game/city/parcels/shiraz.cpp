// Shiraz's parcels: the tomb of Hafez under its tiled cupola, the Quran Gate, the pink mosque, the
// citadel of Karim Khan with its leaning tower and the terrace of Persepolis; and the rose beds
// laid into its ordinary blocks.
#include <numbers>

#include "game/city/blocks.h"

namespace zb {

namespace {
using V = glm::dvec3;
constexpr double PI = std::numbers::pi;
constexpr double TWO_PI = 2.0 * std::numbers::pi;
constexpr double TOP0 = 0.12;
}  // namespace

void Blocks::_shiraz_pool(double x0, double z0, double x1, double z1, double top) {
    m.cube(V(x0, TOP0, z0), V(x1, top, z1), hex("#c9b48a"));
    m.flat(x0 + 0.2, z0 + 0.2, x1 - 0.2, z1 - 0.2, top + 0.03, hex("#6fc6ff"));
    solid(x0, z0, x1, z1);
}

void Blocks::_roses() {
    static const Color FLOWERS[4] = {hex("#ff6f9c"), hex("#e8323c"), hex("#ffd23f"), hex("#f4f1ea")};
    static const Color BED = hex("#3f8a3a");
    // Beds so far, block-local; the block's solids are world rectangles, so each try's area is
    // taken to world before it is compared.
    GroundRect beds[4];
    int n = 0;
    for (int t = 0; t < 40 && n < 4; ++t) {
        const double w = rr(2.0, 4.0);
        const double d = rr(2.0, 4.0);
        const double x = rr(8.4, 31.6 - w);
        const double z = rr(8.4, 31.6 - d);
        const GroundRect area{origin + glm::dvec2(x - 0.7, z - 0.7), glm::dvec2(w + 1.4, d + 1.4)};
        bool clear = true;
        for (const GroundRect& r : rects)
            if (area.overlaps(r)) {
                clear = false;
                break;
            }
        for (int b = 0; b < n && clear; ++b) {
            const GroundRect grown{beds[b].pos - glm::dvec2(0.4), beds[b].size + glm::dvec2(0.8)};
            if (area.overlaps(grown)) clear = false;
        }
        if (!clear) continue;

        const double lift = 0.014 * n;
        m.cube(V(x, TOP0, z), V(x + w, 0.2 + lift, z + d), BED);
        const double fy = 0.34 + lift;
        for (double fx = x + 0.35; fx < x + w - 0.3; fx += 0.8)
            for (double fz = z + 0.35; fz < z + d - 0.3; fz += 0.8)
                m.box(V(fx, fy, fz), V(0.3, 0.18, 0.3), FLOWERS[n]);
        beds[n] = GroundRect{origin + glm::dvec2(x, z), glm::dvec2(w, d)};
        ++n;
    }
}

void Blocks::_hafez() {
    const Color stone = hex("#e6dcc8"), blue = hex("#1d6fb8");
    m.flat(8.1, 8.1, 31.9, 31.9, GY, TILE);

    // The plinth and the tombstone.
    m.cube(V(14.6, TOP0, 9.6), V(25.4, 0.42, 20.4), hex("#cfc2a6"));
    m.cube(V(15.2, 0.42, 10.2), V(24.8, 0.72, 19.8), stone);
    solid(14.6, 9.6, 25.4, 20.4);
    m.cube(V(18.4, 0.72, 14.0), V(21.6, 1.5, 16.0), hex("#f4f1ea"));
    m.cube(V(18.6, 1.5, 14.2), V(21.4, 1.7, 15.8), hex("#2a2320"));

    // Eight slender columns round it carry the roof slab and the tiled cupola.
    const Color col_stone = lighten(stone, 0.04f);
    for (double cz : {11.0, 15.0, 19.0})
        for (double cx : {16.0, 20.0, 24.0}) {
            if (cx == 20.0 && cz == 15.0) continue;
            m.box(V(cx, (0.72 + 5.6) / 2, cz), V(0.6, 5.6 - 0.72, 0.6), col_stone);
            m.box(V(cx, (5.6 + 5.95) / 2, cz), V(0.84, 0.35, 0.84), blue);
        }
    m.box(V(20, (5.95 + 6.5) / 2, 15), V(9.6, 0.55, 9.6), stone);
    double y = 6.5;
    bool turq = true;
    for (double side : {9.0, 7.25, 5.5, 3.75, 2.0}) {
        m.box(V(20, y + 0.4, 15), V(side, 0.8, side), turq ? TURQ : blue);
        y += 0.8;
        turq = !turq;
    }
    m.cube(V(19.92, y, 14.92), V(20.08, 12.0, 15.08), hex("#ffd23f"));

    // Two long pools with two jets each.
    for (double px : {15.8, 24.2}) {
        _shiraz_pool(px - 1.6, 22, px + 1.6, 30.4, 0.42);
        for (double jz : {24.0, 28.0}) m.cube(V(px - 0.1, 0.45, jz - 0.1), V(px + 0.1, 1.95, jz + 0.1), hex("#e8f6ff"));
    }

    for (double z : {10.0, 15.0, 25.0, 30.0})
        for (double x : {9.1, 30.9}) {
            const double turn = rf();
            prop("cypress", x, z, turn * TWO_PI);
        }
    prop("bench", 20, 32, PI);
    prop("lamp", 12, 21, PI);
    prop("lamp", 28, 21, PI);

    sign_board("آرامگاه حافظ", 20, 31.2, 6.4, 1.3, hex("#1d4e9e"), 0.95);
}

void Blocks::_quran() {
    const Color stone = hex("#cdb88f"), dark = hex("#2a2320");
    m.flat(8.1, 8.1, 31.9, 31.9, GY, TILE);

    // Two gate towers with string courses and niches.
    for (double cx : {13.6, 26.4}) {
        m.cube(V(cx - 2.2, TOP0, 17), V(cx + 2.2, 11.0, 22), stone);
        m.cube(V(cx - 2.4, 4.0, 16.8), V(cx + 2.4, 4.4, 22.2), darken(stone, 0.12f));
        m.cube(V(cx - 1.0, 5.0, 22), V(cx + 1.0, 9.5, 22.06), dark);
    }
    solid(11.4, 17, 15.8, 22);
    solid(24.2, 17, 28.6, 22);

    // The arch: a span whose underside steps down toward the middle, tiled panels on its face.
    m.cube(V(15.8, 9.0, 17), V(24.2, 12.0, 22), stone, Vox::ALL);
    m.cube(V(16.8, 8.4, 17), V(23.2, 9.0, 22), darken(stone, 0.08f), Vox::ALL);
    m.cube(V(18.0, 8.0, 17), V(22.0, 8.4, 22), darken(stone, 0.16f), Vox::ALL);
    m.cube(V(16.0, 9.4, 22), V(24.0, 11.6, 22.06), TURQ);
    m.cube(V(16.6, 9.8, 22.06), V(23.4, 11.2, 22.12), hex("#1d4e9e"));
    sign_z("دروازه قرآن", 20, 11.8, 22.2, 0.95);

    // The chamber on top holding the book.
    m.cube(V(19.1, 12.0, 18), V(20.9, 12.7, 21), darken(stone, 0.1f));
    m.box(V(20, 13.1, 19.5), V(1.2, 0.8, 0.9), hex("#f4f1ea"));
    m.cube(V(19.5, 12.8, 19.95), V(20.5, 13.4, 20.0), dark);

    for (double z : {10.0, 14.0, 26.0, 30.0})
        for (double x : {9.0, 31.0}) {
            const double turn = rf();
            prop("cypress", x, z, turn * TWO_PI);
        }

    _shiraz_pool(17, 26, 23, 30, 0.45);
    prop("bench", 12, 28, PI);
    prop("bench", 28, 28, PI);
}

void Blocks::_pink() {
    const Color rose = hex("#e0929f"), dark = hex("#2a2320");
    m.flat(8.1, 8.1, 31.9, 31.9, GY, TILE);

    m.cube(V(9, TOP0, 9), V(31, 7.4, 17), rose);
    m.cube(V(8.9, 3.6, 8.9), V(31.1, 3.9, 17.1), lighten(rose, 0.18f));
    m.cube(V(8.9, 7.4, 8.9), V(31.1, 7.8, 17.1), lighten(rose, 0.12f));

    // Stained-glass windows over dark openings; the three places nearest the middle are left
    // for the portal.
    const Color glass[6] = {hex("#e8323c"), hex("#2b6cd6"), hex("#ffd23f"),
                            hex("#2f9a3a"), hex("#9b4dff"), hex("#e8323c")};
    const double wx[6] = {10.0, 12.2, 14.4, 23.2, 25.4, 27.6};
    for (int k = 0; k < 6; ++k) {
        m.cube(V(wx[k], 4.5, 17), V(wx[k] + 1.4, 6.5, 17.06), glass[k]);
        m.cube(V(wx[k] + 0.25, 6.5, 17), V(wx[k] + 1.15, 7.0, 17.06), darken(glass[k], 0.1f));
        m.cube(V(wx[k], 0.8, 17), V(wx[k] + 1.4, 2.8, 17.06), dark);
    }

    // The central portal, each layer 0.06 in front of the last.
    m.cube(V(17, TOP0, 17), V(23, 9.4, 17.9), lighten(rose, 0.08f));
    m.cube(V(17.2, TOP0, 17.9), V(22.8, 9.0, 17.96), TURQ);
    m.cube(V(18.1, TOP0, 17.96), V(21.9, 6.6, 18.02), hex("#1d4e9e"));
    m.cube(V(18.8, TOP0, 18.02), V(21.2, 5.2, 18.08), dark);
    sign_z("مسجد نصیرالملک", 20, 8.4, 17.96, 0.9);

    for (double dx : {12.6, 27.4}) m.dome(V(dx, 7.8, 13), 2.4, 2.6, lighten(rose, 0.05f), 5, hex("#ffd23f"));

    _shiraz_pool(17, 22, 23, 27, 0.45);

    prop("pom", 12, 24);
    prop("pom", 28, 24);
    prop("cypress", 9.0, 30);
    prop("cypress", 31.0, 30);
    prop("bench", 14, 31, PI);
    prop("bench", 26, 31, PI);

    solid(9, 9, 31, 17);
    solid(17, 17, 23, 18);
}

void Blocks::_karim() {
    const Color brick = hex("#c47a52"), merlon = hex("#a8623f");
    m.flat(8.1, 8.1, 31.9, 31.9, GY, TILE);

    m.cube(V(12, TOP0, 12), V(28, 9.0, 28), brick);
    double mx = 12.0;
    for (int k = 0; k < 8; ++k) {
        m.cube(V(mx, 9.0, 27), V(mx + 1.0, 10.0, 28), merlon);
        mx += 2.0;
    }
    double mz = 12.0;
    for (int k = 0; k < 7; ++k) {
        m.cube(V(27, 9.0, mz), V(28, 10.0, mz + 1.0), merlon);
        mz += 2.2;
    }

    // Four round corner towers; the one at (12, 12) leans toward +x and +z, drum by drum.
    for (const auto& c : {std::pair{12.0, 12.0}, std::pair{28.0, 12.0}, std::pair{12.0, 28.0}, std::pair{28.0, 28.0}}) {
        const bool leans = c.first == 12.0 && c.second == 12.0;
        double y = TOP0;
        for (int k = 0; k < 5; ++k) {
            const double ox = leans ? 0.18 * k : 0.0, oz = leans ? 0.072 * k : 0.0;
            cyl(c.first + ox, c.second + oz, 2.2, y, y + 2.5, lighten(brick, 0.04f * float(k)));
            y += 2.5;
        }
        cyl(c.first + (leans ? 0.72 : 0.0), c.second + (leans ? 0.288 : 0.0), 2.45, 12.0, 12.4, merlon);
    }

    // The gate.
    m.cube(V(17, TOP0, 28), V(23, 8.0, 28.07), TURQ);
    m.cube(V(17.9, TOP0, 28.07), V(22.1, 7.0, 28.14), hex("#1d4e9e"));
    m.cube(V(18.8, TOP0, 28.14), V(21.2, 5.0, 28.21), hex("#2a2320"));
    m.cube(V(19.4, 5.0, 28.14), V(20.6, 5.8, 28.21), hex("#2a2320"));
    sign_z("ارگ کریم\u200cخان", 20, 8.6, 28.0, 0.95);

    for (double x : {9.0, 31.0}) {
        const double turn = rf();
        prop("cypress", x, 31, turn * TWO_PI);
    }
    prop("bench", 14, 31, PI);
    prop("bench", 26, 31, PI);

    solid(12, 12, 28, 28);
    for (const auto& c : {std::pair{12.0, 12.0}, std::pair{28.0, 12.0}, std::pair{12.0, 28.0}, std::pair{28.0, 28.0}})
        solid_round(c.first, c.second, 2.2);
}

void Blocks::_persepolis() {
    const Color stone = hex("#c9bb9a"), dark_stone = hex("#a89a78");
    m.flat(8.1, 8.1, 31.9, 31.9, GY, TILE);

    m.cube(V(10, TOP0, 9), V(30, 0.9, 26), stone);
    m.cube(V(11, 0.9, 10), V(29, 1.4, 25), dark_stone);

    // Twelve columns, each under its capital and impost.
    const Color shaft = lighten(stone, 0.05f);
    for (double z : {13.0, 17.0, 21.0})
        for (double x : {13.0, 17.0, 21.0, 25.0}) {
            m.box(V(x, (1.4 + 11.0) / 2, z), V(0.9, 11.0 - 1.4, 0.9), shaft);
            m.box(V(x, 11.4, z), V(1.4, 0.8, 1.4), dark_stone);
            m.box(V(x, 12.2, z), V(1.8, 0.8, 0.8), stone);
        }

    // The two gate figures in front of the terrace.
    for (double fx : {15.0, 25.0}) {
        m.cube(V(fx - 1.8, TOP0, 26.4), V(fx + 1.8, 4.0, 29.6), stone);
        m.cube(V(fx - 1.0, 4.0, 27.0), V(fx + 1.0, 6.0, 29.4), lighten(stone, 0.04f));
        m.cube(V(fx - 0.9, 6.0, 28.4), V(fx + 0.9, 7.4, 29.9), dark_stone);
        m.cube(V(fx - 0.5, 7.4, 28.9), V(fx + 0.5, 8.0, 29.9), dark_stone);
    }

    // Four low steps down from the terrace toward the street; not solid.
    double sz = 26.0;
    for (double top : {0.8, 0.6, 0.4, 0.2}) {
        m.cube(V(17.5, TOP0, sz), V(22.5, top, sz + 0.7), dark_stone);
        sz += 0.7;
    }

    sign_z("تخت جمشید", 20, 3.0, 29.4, 0.9);

    prop("cypress", 8.6, 12);
    prop("cypress", 31.4, 12);
    prop("lamp", 9.5, 30.5, PI);

    solid(10, 9, 30, 26);
    solid(13.2, 26.4, 16.8, 29.6);
    solid(23.2, 26.4, 26.8, 29.6);
}

}  // namespace zb
