// Tehran's landmarks, the Azadi square and the Milad tower, and Isfahan's shaking minarets.
#include <cmath>
#include <numbers>

#include "game/city/blocks.h"

namespace zb {

namespace {
using V = glm::dvec3;
constexpr double PI = std::numbers::pi;
constexpr double TWO_PI = 2.0 * std::numbers::pi;
const Color WATER_BLUE = hex("#6fc6ff");
const Color JET = hex("#e8f6ff");
}  // namespace

void Blocks::_azadi() {
    static const Color STONE = hex("#eee8da"), RIB = hex("#d8d0bf"), LATTICE = hex("#7d9cc6");
    static const Color PANEL = hex("#b8c3d4"), SOFFIT = hex("#9aa3b3");

    // 1. The walk through the square.
    m.flat(10.5, L0, 29.5, L1, GY, TILE);

    // 2. The two legs, three tiers each stepping inward as they rise; one solid over each first
    // tier, nothing between them, so the arch is driven through.
    struct Tier {
        double y0, y1, inner, outer, half_depth;
    };
    const Tier tiers[3] = {{0.12, 3.0, 3.2, 7.6, 5.0}, {3.0, 5.6, 2.8, 6.9, 4.8}, {5.6, 7.8, 2.1, 6.2, 4.6}};
    for (const double s : {-1.0, 1.0}) {
        for (const Tier& t : tiers)
            m.cube(V(20 + s * t.inner, t.y0, 20 - t.half_depth), V(20 + s * t.outer, t.y1, 20 + t.half_depth), STONE);
        for (const double off : {4.0, 5.2, 6.4})
            m.cube(V(20 + s * off - 0.15, 0.12, 25.0), V(20 + s * off + 0.15, 3.0, 25.06), RIB);
        m.cube(V(20 + s * 4.4, 0.12, 25.0), V(20 + s * 6.6, 2.4, 25.03), PANEL);
    }
    solid(12.4, 15, 16.8, 25);
    solid(23.2, 15, 27.6, 25);

    // 3. The crown over the opening.
    for (const double s : {-1.0, 1.0}) m.cube(V(20 + s * 1.2, 6.2, 15.4), V(20 + s * 2.1, 7.8, 24.6), STONE);
    m.cube(V(18.8, 7.0, 15.4), V(21.2, 7.8, 24.6), STONE);
    m.cube(V(18.8, 6.85, 15.4), V(21.2, 7.0, 24.6), SOFFIT);

    // 4. The body above the arch, stepped upward.
    struct Step {
        double wx, wz, y0, y1;
    };
    const Step steps[5] = {
        {12.0, 8.8, 7.8, 10.2}, {9.6, 7.2, 10.2, 12.2}, {6.8, 5.6, 12.2, 13.8}, {4.4, 4.4, 13.8, 14.8}, {3.0, 3.0, 14.8, 15.5}};
    for (const Step& st : steps)
        m.cube(V(20 - st.wx / 2, st.y0, 20 - st.wz / 2), V(20 + st.wx / 2, st.y1, 20 + st.wz / 2), STONE);
    m.cube(V(19.2, 15.5, 19.2), V(20.8, 16.0, 20.8), RIB);

    // 5. Lattice windows and bands on the body's two visible faces.
    double wx = 15.2;
    for (int k = 0; k < 7; ++k) {
        m.cube(V(wx - 0.5, 8.3, 24.4), V(wx + 0.5, 9.8, 24.46), LATTICE);
        wx += 1.6;
    }
    double wz = 16.8;
    for (int k = 0; k < 5; ++k) {
        m.cube(V(26.0, 8.3, wz - 0.5), V(26.06, 9.8, wz + 0.5), LATTICE);
        wz += 1.6;
    }
    m.cube(V(16.4, 10.7, 23.6), V(23.6, 11.7, 23.66), LATTICE);
    m.cube(V(24.8, 10.7, 17.4), V(24.86, 11.7, 22.6), LATTICE);
    m.cube(V(17.6, 12.6, 22.8), V(22.4, 13.4, 22.86), LATTICE);
    m.cube(V(23.4, 12.6, 18.2), V(23.46, 13.4, 21.8), LATTICE);

    // 6. Two fountain basins along the +x edge, each a solid.
    for (const double bz : {10.1, 26.9}) {
        _basin(30, bz, 32, bz + 3.0, 0.5, 0.52, 0.2, TURQ, WATER_BLUE);
        m.box(V(31, 0.9, bz + 1.5), V(0.2, 0.8, 0.2), JET);
        solid(30, bz, 32, bz + 3.0);
    }

    // 7. Cypresses along the -x edge and one in the front corner: the square's eight draws.
    tree_row_z(8.6, 29.0, 8.9, "cypress", 3.4);
    tree_row_x(8.9, 9.5, 31.1, "cypress", 3.4);

    // 8. The square's name over the walk at the front edge.
    sign_z("میدان آزادی", 20, 1.3, 32.2, 1.0);
}

void Blocks::_milad() {
    static const Color GREY = hex("#c7ccd3"), GLASS_BAND = hex("#3a5a80"), PAVE = hex("#d8c9a6");
    static const Color RED = hex("#e23a3a"), WHITE = hex("#f4f1ea"), BEACON = hex("#ff3b3b");
    static const Color SIGN = hex("#1d2a44");
    const Color grey_dark = darken(GREY, 0.1f);

    // 1. The round forecourt.
    disc(20, 20, 10.5, GY, TILE);
    disc(20, 20, 9.2, GY2, PAVE);

    // 2. The base: the tower's only solid.
    cyl(20, 20, 5.6, 0.12, 2.6, grey_dark);
    cyl(20, 20, 4.6, 2.6, 2.9, GREY);
    solid_round(20, 20, 5.6);

    // 3. The shaft, narrowing upward.
    double y = 2.9;
    for (int k = 0; k < 16; ++k) {
        const double hw = 2.5 - 1.45 * k / 16.0;
        m.cube(V(20 - hw, y, 20 - hw), V(20 + hw, y + 1.1, 20 + hw), k % 2 == 0 ? GREY : darken(GREY, 0.03f));
        y += 1.1;
    }

    // 4 and 5. The collar and the pod, widening upward, each pod section with a glass band.
    m.cube(V(17.8, 20.5, 17.8), V(22.2, 21.3, 22.2), grey_dark);
    const double pod[6] = {2.9, 3.1, 3.3, 3.5, 3.7, 3.9};
    y = 21.3;
    for (const double hw : pod) {
        m.cube(V(20 - hw, y, 20 - hw), V(20 + hw, y + 0.9, 20 + hw), GREY);
        const double g = hw + 0.03;
        m.cube(V(20 - g, y + 0.25, 20 - g), V(20 + g, y + 0.7, 20 + g), GLASS_BAND);
        y += 0.9;
    }

    // 6. The cap.
    m.cube(V(17, 26.7, 17), V(23, 27.2, 23), grey_dark);
    m.cube(V(18.4, 27.2, 18.4), V(21.6, 28.1, 21.6), GREY);

    // 7. The antenna in red and white, and the beacon lit by day and by night.
    y = 28.1;
    for (int k = 0; k < 8; ++k) {
        const double hw = 0.5 - 0.3 * k / 7.0;
        m.cube(V(20 - hw, y, 20 - hw), V(20 + hw, y + 2.4, 20 + hw), k % 2 == 0 ? RED : WHITE);
        y += 2.4;
    }
    glow.box(V(20, 47.6, 20), V(0.3, 0.5, 0.3), BEACON);

    // 8. Plane trees along the front and the back: the tower's ten draws.
    tree_row_x(9.1, 29.1, 30.9, "chinar", 5.0);
    tree_row_x(9.1, 29.1, 9.1, "chinar", 5.0);

    // 9. Benches, and four lamps on the forecourt's ring with their heads turned outward.
    prop("bench", 27.5, 27.5);
    prop("bench", 12.5, 27.5);
    for (const double deg : {45.0, 135.0, 225.0, 315.0}) {
        const double a = deg * PI / 180.0;
        prop("lamp", 20 + 9.2 * std::cos(a), 20 + 9.2 * std::sin(a), -a);
    }

    // 10. The tower's name on the base's front.
    sign_z("برج میلاد", 20, 1.8, 25.7, 0.9, SIGN);
}

void Blocks::_menar() {
    static const Color BRICK = hex("#d4a86a"), BLUE = hex("#1d4e9e"), DARK = hex("#2a2320");
    static const Color FINIAL = hex("#ffd23f"), POOL_RIM = hex("#c9b48a");

    // 1. The tiled floor.
    m.flat(8.1, 8.1, 31.9, 31.9, GY, TILE);

    // 2. The hall with its dome.
    m.cube(V(13, 0.12, 8.6), V(27, 6.0, 15.6), BRICK);
    solid(13, 8.6, 27, 15.6);
    tile_dome(20, 12.1, 6.0, 3.2);

    // 3. The portal and its framed arch.
    m.cube(V(16.6, 0.12, 15.6), V(23.4, 11.0, 16.8), lighten(BRICK, 0.05f));
    const PortalLayer layers[3] = {{6.4, 10.7, TURQ}, {4.6, 8.2, BLUE}, {3.2, 6.4, DARK}};
    _portal_layers(20, 16.8, layers, 3);
    m.cube(V(18.9, 6.4, 16.86), V(21.1, 7.2, 16.89), DARK);
    m.cube(V(19.4, 7.2, 16.86), V(20.6, 7.7, 16.89), DARK);
    solid(16.6, 15.6, 23.4, 16.9);

    // 4. The two minarets on the portal (no solids of their own).
    for (const double mx : {17.45, 22.55}) {
        double y = 11.0;
        for (int k = 0; k < 8; ++k) {
            const double hw = 0.62 - 0.2 * k / 7.0;
            m.cube(V(mx - hw, y, 16.2 - hw), V(mx + hw, y + 1.2, 16.2 + hw), k % 2 == 0 ? TURQ : BLUE);
            y += 1.2;
        }
        m.cube(V(mx - 0.9, 20.6, 15.3), V(mx + 0.9, 20.95, 17.1), BRICK);
        m.cube(V(mx - 0.5, 20.95, 15.7), V(mx + 0.5, 21.9, 16.7), TURQ);
        m.dome(V(mx, 21.9, 16.2), 0.5, 0.7, TURQ, 3, FINIAL);
    }

    // 5. The courtyard wall with its gate.
    m.cube(V(8.1, 0.12, 15.6), V(8.9, 2.2, 31.9), BRICK);
    m.cube(V(31.1, 0.12, 15.6), V(31.9, 2.2, 31.9), BRICK);
    m.cube(V(8.1, 0.12, 31.1), V(17.0, 2.2, 31.9), BRICK);
    m.cube(V(23.0, 0.12, 31.1), V(31.9, 2.2, 31.9), BRICK);
    solid(8.1, 15.6, 8.9, 31.9);
    solid(31.1, 15.6, 31.9, 31.9);
    solid(8.1, 31.1, 17.0, 31.9);
    solid(23.0, 31.1, 31.9, 31.9);
    m.cube(V(17.0, 2.2, 31.1), V(23.0, 3.2, 31.9), TURQ);

    // 6. The pool in the courtyard, a solid.
    _basin(16, 20, 24, 25, 0.45, 0.48, 0.2, POOL_RIM, WATER_BLUE);
    solid(16, 20, 24, 25);

    // 7 and 8. Plane trees in the courtyard's corners (the four draws) and two benches.
    const double trees[4][2] = {{10.6, 17}, {10.6, 28}, {29.4, 17}, {29.4, 28}};
    for (const auto& t : trees) {
        const double u = rf();
        prop("chinar", t[0], t[1], TWO_PI * u);
    }
    prop("bench", 14, 27, PI);
    prop("bench", 26, 27, PI);

    // 9. The name on the portal's turquoise frame, above the blue panel.
    sign_z("منار جنبان", 20, 9.45, 16.86, 1.0);
}

}  // namespace zb
