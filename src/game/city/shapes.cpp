// Round shapes and two common fixtures for the parcel builders: flat discs, upright cylinders and
// the bands around them, the collision footprint of a round body, boulders and free-standing sign
// boards.
#include <algorithm>
#include <cmath>

#include "game/city/blocks.h"

namespace zb {

namespace {
using V = glm::dvec3;

// Cuts a circle into strips across z, each as wide as the circle at its middle; a last strip
// thinner than 0.01 is left out. f gets (x0, z0, x1, z1) of each strip.
template <class F>
void strips(double cx, double cz, double r, double step, F&& f) {
    double z = -r;
    while (z < r - 0.01) {
        const double z1 = std::min(z + step, r);
        const double mid = (z + z1) / 2.0;
        const double hw = std::sqrt(std::max(0.0, r * r - mid * mid));
        f(cx - hw, cz + z, cx + hw, cz + z1);
        z = z1;
    }
}
}  // namespace

void Blocks::disc(double cx, double cz, double r, double y, const Color& col, double step) {
    strips(cx, cz, r, step, [&](double x0, double z0, double x1, double z1) { m.flat(x0, z0, x1, z1, y, col); });
}

void Blocks::cyl(double cx, double cz, double r, double y0, double y1, const Color& col, double step) {
    strips(cx, cz, r, step, [&](double x0, double z0, double x1, double z1) {
        m.cube(V(x0, y0, z0), V(x1, y1, z1), col, Vox::NO_BOTTOM);
    });
}

void Blocks::band(double cx, double cz, double r, double out, double y0, double y1, const Color& col, double step) {
    // Each strip of the cylinder grown by `out` on every side: the strips overlap their
    // neighbours by 2 out, so every face of the band stands out proud of the cylinder's.
    strips(cx, cz, r, step, [&](double x0, double z0, double x1, double z1) {
        m.cube(V(x0 - out, y0, z0 - out), V(x1 + out, y1, z1 + out), col, Vox::NO_BOTTOM);
    });
}

void Blocks::solid_round(double cx, double cz, double r) {
    solid(cx - r, cz - 0.55 * r, cx + r, cz + 0.55 * r);
    solid(cx - 0.55 * r, cz - r, cx + 0.55 * r, cz + r);
}

void Blocks::rock(double x, double z, double s, bool hard) {
    const double u = rf();
    static const Color LO = hex("#8e9399"), HI = hex("#a7aaa8");
    const Color col = mix(LO, HI, float(u));
    m.cube(V(x - s, 0.12, z - 0.8 * s), V(x + s, 0.12 + 1.1 * s, z + 0.8 * s), col);
    m.cube(V(x - 0.6 * s, 0.12 + 1.1 * s, z - 0.4 * s), V(x + 0.55 * s, 0.12 + 1.5 * s, z + 0.4 * s),
           lighten(col, 0.1f));
    if (hard) solid(x - s, z - 0.8 * s, x + s, z + 0.8 * s);
}

void Blocks::sign_board(const std::string& text, double x, double z, double w, double y, const Color& col,
                        double size, const Color& tcol) {
    static const Color POST = hex("#3a3f47");
    for (const double px : {x - (w / 2.0 - 0.3), x + (w / 2.0 - 0.3)})
        m.cube(V(px - 0.07, 0.12, z - 0.07), V(px + 0.07, y, z + 0.07), POST);
    m.cube(V(x - w / 2.0, y, z - 0.06), V(x + w / 2.0, y + 1.3, z + 0.06), col);
    sign_z(text, x, y + 0.65, z + 0.06, size, tcol);
}

}  // namespace zb
