#pragma once
// Small shorthands shared by the model builders, so each builder reads like its parts list:
//   R(b, x0, x1, y0, y1, z0, z1, colour)   a box over those ranges (bottom face left out)
//   C(b, cx, cy, cz, sx, sy, sz, colour)   a box by centre and size
// Pass Vox::ALL as the last argument for a closed box.
#include <cstdint>

#include "game/look/vox.h"

namespace zb::parts {

// A colour written as 0xrrggbb, components n/255, alpha 1.
inline Color H(uint32_t rgb) {
    return Color(float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f, float(rgb & 255) / 255.0f, 1.0f);
}

inline void R(Vox& b, double x0, double x1, double y0, double y1, double z0, double z1, const Color& c,
              int faces = Vox::NO_BOTTOM) {
    b.cube(glm::dvec3(x0, y0, z0), glm::dvec3(x1, y1, z1), c, faces);
}

inline void C(Vox& b, double cx, double cy, double cz, double sx, double sy, double sz, const Color& c,
              int faces = Vox::NO_BOTTOM) {
    b.box(glm::dvec3(cx, cy, cz), glm::dvec3(sx, sy, sz), c, faces);
}

inline double lerp(double a, double b, double t) { return a + (b - a) * t; }

constexpr int ALL = Vox::ALL;
constexpr int SIDES[2] = {-1, 1};

}  // namespace zb::parts
