// The harbour: each block of a 2 x 2 harbour group is a sunken basin of its own between the
// streets, with quays along the group's low-x and low-z outer sides (told apart by the parity of
// the key), containers, a crane, the harbour office and moored wooden boats.
#include <numbers>

#include "game/city/blocks.h"
#include "platform/core/int_math.h"

namespace zb {

namespace {
using V = glm::dvec3;
constexpr double TOP0 = 0.12;  // parcel top
constexpr double PI = std::numbers::pi;
}  // namespace

void Blocks::_lenj(double x, double z, double rot, const Color& wood, const Color& trim) {
    const Xform saved = m.xf;
    m.xf = saved * Xform::rotation_y(rot, V(x, WATER_Y, z));
    const Color spar = hex("#5a3a1e");
    m.cube(V(-2.0, -0.2, -0.75), V(2.0, 0.55, 0.75), wood);
    m.cube(V(2.0, -0.1, -0.5), V(2.6, 0.75, 0.5), wood);
    m.cube(V(2.6, 0.2, -0.25), V(3.0, 1.0, 0.25), darken(wood, 0.1f));
    m.cube(V(-2.5, 0.0, -0.6), V(-2.0, 0.9, 0.6), wood);
    m.cube(V(-2.02, 0.55, -0.76), V(2.58, 0.68, 0.76), trim);
    m.cube(V(-1.8, 0.55, -0.5), V(-0.6, 1.4, 0.5), hex("#e8e2d0"));
    m.cube(V(-1.85, 1.4, -0.55), V(-0.55, 1.5, 0.55), trim);
    m.cube(V(0.6, 0.55, -0.06), V(0.72, 3.6, 0.06), spar);
    m.cube(V(-0.6, 3.0, -0.04), V(1.8, 3.08, 0.04), spar);
    m.xf = saved;
}

void Blocks::_harbor() {
    static const std::vector<Color> HULLS = {hex("#b07a45"), hex("#9a6a3a"), hex("#c08a50")};
    static const std::vector<Color> TRIMS = {hex("#2b8cff"), hex("#e23a3a"), hex("#2f9a3a"), hex("#ffd23f")};
    const Color CONTAINERS[5] = {hex("#c0392b"), hex("#2b6cb0"), hex("#e2b93b"), hex("#2f9a3a"), hex("#e8e8e4")};
    const Color wall = hex("#7d838b"), film = hex("#4d535a"), fender = hex("#1b1c1f");
    constexpr double FLOOR = WATER_Y - 0.6;

    const bool qx = pos_mod(key.i, 2) == 0, qz = pos_mod(key.j, 2) == 0;
    const double x0 = qx ? HARBOR_W0 : L0, z0 = qz ? HARBOR_W0 : L0;
    const double x1 = L1, z1 = L1;

    // The water: where cars sink and the runner swims.
    water(x0, z0, x1, z1);
    wat.flat(x0, z0, x1, z1, WATER_Y, Color(1, 1, 1, 1));

    // Quay walls down to the basin floor, darkened along the waterline.
    if (qx) {
        const double zs = qz ? z0 - 0.3 : z0;
        m.cube(V(11.2, FLOOR, zs), V(11.5, 0.125, z1), wall);
        m.cube(V(11.5, FLOOR, z0), V(11.52, -0.95, z1), film);
    }
    if (qz) {
        m.cube(V(x0, FLOOR, 11.2), V(x1, 0.125, 11.5), wall);
        m.cube(V(x0, FLOOR, 11.5), V(x1, -0.95, 11.52), film);
    }

    // Tyre fenders on the quay faces.
    for (double t = 1.5; t < 26.0; t += 4.0) {
        if (qx && z0 + t < z1 - 1.0) m.cube(V(11.5, -0.9, z0 + t - 0.25), V(11.62, 0.05, z0 + t + 0.25), fender);
        if (qz && x0 + t < x1 - 1.0) m.cube(V(x0 + t - 0.25, -0.9, 11.5), V(x0 + t + 0.25, 0.05, 11.62), fender);
    }

    // Basin walls under the sidewalks on the sides without a quay.
    if (!qx) m.cube(V(7.4, FLOOR, z0), V(7.6, 0.0, z1), wall);
    if (!qz) m.cube(V(x0, FLOOR, 7.4), V(x1, 0.0, 7.6), wall);
    m.cube(V(32.4, FLOOR, z0), V(32.6, 0.0, z1), wall);
    m.cube(V(x0, FLOOR, 32.4), V(x1, 0.0, 32.6), wall);

    // Bollards on the sidewalk ring around the open sides of the basin.
    for (double t = 1.0; t < 26.0; t += 3.2) {
        if (z0 + t < z1) {
            prop("bollard", 33.1, z0 + t);
            if (!qx) prop("bollard", 6.9, z0 + t);
        }
        if (x0 + t < x1) {
            prop("bollard", x0 + t, 33.1);
            if (!qz) prop("bollard", x0 + t, 6.9);
        }
    }

    // Boats: one along each quay, and a loose one somewhere in the basin seven times in ten.
    if (qx) {
        const double u = rf();
        const Color hull = pick(HULLS);
        const Color trim = pick(TRIMS);
        _lenj(12.9, z0 + 5.0 + 8.0 * u, PI / 2, hull, trim);
    }
    if (qz) {
        const double u = rf();
        const Color hull = pick(HULLS);
        const Color trim = pick(TRIMS);
        _lenj(x0 + 9.0 + 6.0 * u, 12.9, 0.0, hull, trim);
    }
    const double loose_roll = rf();
    if (loose_roll < 0.7) {
        const double u1 = rf();
        const double u2 = rf();
        const double u3 = rf();
        const Color hull = pick(HULLS);
        const Color trim = pick(TRIMS);
        _lenj(x0 + 5.0 + (x1 - x0 - 10.0) * u1, z0 + 5.0 + (z1 - z0 - 10.0) * u2, 2.0 * PI * u3, hull, trim);
    }

    // Containers along the x-quay, ribbed on their water face; even colour indices carry a second.
    if (qx) {
        const uint32_t first = ru();
        uint32_t k = first % 5;
        for (double z = z0 + 1.0; z < 25.9; z += 6.6) {
            const Color col = CONTAINERS[k % 5];
            m.cube(V(8.0, TOP0, z), V(10.7, 1.45, z + 5.8), col);
            const Color rib = darken(col, 0.2f);
            double rz = z + 0.3;
            for (int r = 0; r < 6; ++r) {
                m.cube(V(10.7, 0.2, rz), V(10.74, 1.37, rz + 0.06), rib);
                rz += 0.9;
            }
            if (k % 2 == 0) m.cube(V(8.0, 1.45, z + 0.2), V(10.7, 2.78, z + 5.6), CONTAINERS[(k + 2) % 5]);
            solid(8.0, z, 10.7, z + 5.8);
            ++k;
        }
    }

    if (qz) {
        // The crane straddling the z-quay, its beam reaching out over the water.
        const Color yellow = hex("#e2b93b");
        const double cx = x0 + 6.0;
        for (const double lx : {cx - 2.0, cx + 2.0}) {
            m.cube(V(lx - 0.35, TOP0, 7.9), V(lx + 0.35, 9.0, 8.6), yellow);
            solid(lx - 0.35, 7.9, lx + 0.35, 8.6);
        }
        m.cube(V(cx - 2.6, 9.0, 7.4), V(cx + 2.6, 9.8, 18.5), yellow);
        m.cube(V(cx - 0.8, 8.2, 16.5), V(cx + 0.8, 9.0, 17.7), hex("#555a60"));
        m.cube(V(cx - 0.04, 5.0, 17.06), V(cx + 0.04, 8.2, 17.14), hex("#1b1c1f"));
        m.cube(V(cx - 0.6, 4.5, 16.7), V(cx + 0.6, 5.0, 17.5), hex("#e23a3a"));

        if (qx) {
            // The harbour office at the corner of the two quays; its draws come here.
            apartment(23.5, 7.9, 31.9, 10.7, 1, hex("#b8c9d6"), false);
            sign_z("اسکله", 27.5, 3.2, 10.7, 1.2, hex("#1d2a44"));
        } else {
            // A row of containers on the z-quay: odd colour indices carry a second.
            const uint32_t first = ru();
            uint32_t k = first % 5;
            for (double x = cx + 3.5; x < 25.9; x += 6.6) {
                m.cube(V(x, TOP0, 8.0), V(x + 5.8, 1.45, 10.7), CONTAINERS[k % 5]);
                if (k % 2 == 1) m.cube(V(x + 0.2, 1.45, 8.0), V(x + 5.6, 2.78, 10.7), CONTAINERS[(k + 3) % 5]);
                solid(x, 8.0, x + 5.8, 10.7);
                ++k;
            }
        }
    }
}

}  // namespace zb
