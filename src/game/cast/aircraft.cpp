#include "game/cast/aircraft.h"

#include <algorithm>
#include <map>
#include <string>

namespace zb {

namespace {
using V = glm::dvec3;
}  // namespace

void Aircraft::build(Vox& v, const Color& b, const Color& t) {
    static const Color DARK = hex("#2e3f55"), ENGINE = hex("#6d737b");
    const Color g = darken(b, 0.12f);
    auto part = [&](const V& lo, const V& hi, const Color& c) { v.cube(lo, hi, c, Vox::NO_BOTTOM); };

    part(V(-5.5, 0.9, -0.8), V(5.5, 2.5, 0.8), b);        // fuselage
    part(V(5.5, 1.05, -0.68), V(6.6, 2.35, 0.68), b);     // nose
    part(V(6.6, 1.3, -0.46), V(7.2, 2.1, 0.46), g);       // nose tip
    part(V(-7.0, 1.4, -0.6), V(-5.5, 2.5, 0.6), b);       // tail cone
    part(V(-8.0, 1.8, -0.4), V(-7.0, 2.5, 0.4), b);       // tail tip
    part(V(-5.45, 0.9, -0.82), V(5.45, 1.2, 0.82), t);    // belly band
    part(V(5.9, 1.75, -0.62), V(6.7, 2.2, 0.62), DARK);   // cockpit glass
    double wx = -4.8;
    for (int k = 0; k < 13; ++k) {
        for (const double s : {-1.0, 1.0}) part(V(wx, 1.75, 0.8 * s - 0.02), V(wx + 0.4, 2.1, 0.8 * s + 0.02), DARK);
        wx += 0.78;
    }
    // Per side, a z range p..q spans from min(p s, q s) to max(p s, q s).
    for (const double s : {-1.0, 1.0}) {
        auto side = [&](double x0, double y0, double x1, double y1, double p, double q, const Color& c) {
            part(V(x0, y0, std::min(p * s, q * s)), V(x1, y1, std::max(p * s, q * s)), c);
        };
        side(-0.6, 1.1, 2.3, 1.4, 0.8, 3.6, g);      // inner wing
        side(-1.8, 1.1, 0.6, 1.4, 3.6, 6.0, g);      // outer wing
        side(-1.9, 1.4, -0.9, 2.2, 5.7, 6.0, t);     // winglet
        side(0.4, 0.45, 2.4, 1.25, 2.0, 3.1, ENGINE);  // engine
        side(2.4, 0.55, 2.5, 1.15, 2.2, 2.9, DARK);  // engine intake
        side(-7.4, 2.1, -6.0, 2.3, 0.4, 2.6, g);     // tailplane
    }
    part(V(-7.4, 2.5, -0.2), V(-5.3, 4.6, 0.2), t);  // fin
    part(V(-7.0, 4.6, -0.2), V(-5.9, 5.3, 0.2), t);  // fin top
    part(V(4.4, 0.0, -0.2), V(4.9, 0.9, 0.2), DARK);  // nose gear
    for (const double s : {-1.0, 1.0}) part(V(0.2, 0.0, 1.2 * s - 0.25), V(0.9, 0.9, 1.2 * s + 0.25), DARK);
}

MeshPtr Aircraft::mesh(const Color& body, const Color& tail) {
    static std::map<std::string, MeshPtr> cache;
    const std::string key = to_hex(body).substr(1) + to_hex(tail).substr(1);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    Vox v;
    v.reserve_faces(size_t(BOXES) * 5);
    build(v, body, tail);
    MeshPtr m = v.commit();
    cache.emplace(key, m);
    return m;
}

}  // namespace zb
