/*
 * Builds the disc as a single surface made of a top fan, a bottom fan and a ring of side quads,
 * then moves it into a newly made mesh. The three parts share no vertices, because a corner needs
 * a different normal on the flat face than on the rim. With 20 segments that makes 21 vertices for
 * each fan and 80 for the rim, 122 in all.
 */
#include "game/cast/disc_mesh.h"

#include <algorithm>
#include <cmath>

namespace zb {

MeshPtr disc_mesh(float radius, float thickness, int segments, const Color& color, MaterialPtr material) {
    // Fewer than three sides enclose no area, and zero would divide by zero in the angles below.
    segments = std::max(3, segments);
    Surface s;
    s.material = std::move(material);
    auto add = [&](glm::vec3 p, glm::vec3 n) {
        s.v.push_back(p);
        s.n.push_back(n);
        s.c.push_back(color);
        return static_cast<uint32_t>(s.v.size() - 1);
    };
    const float two_pi = 6.28318530718f;
    // Top and bottom fans.
    for (int face = 0; face < 2; ++face) {
        float y = face == 0 ? thickness : 0.0f;
        glm::vec3 n(0, face == 0 ? 1.0f : -1.0f, 0);
        uint32_t c = add(glm::vec3(0, y, 0), n);
        uint32_t first = static_cast<uint32_t>(s.v.size());
        for (int i = 0; i < segments; ++i) {
            float a = two_pi * static_cast<float>(i) / static_cast<float>(segments);
            add(glm::vec3(radius * std::cos(a), y, radius * std::sin(a)), n);
        }
        for (int i = 0; i < segments; ++i) {
            uint32_t a = first + static_cast<uint32_t>(i);
            // The modulo closes the fan: with 20 segments, i = 19 joins back to point 0.
            uint32_t b = first + static_cast<uint32_t>((i + 1) % segments);
            // Counter-clockwise seen from the face's own side.
            if (face == 0) s.idx.insert(s.idx.end(), {c, b, a});
            else s.idx.insert(s.idx.end(), {c, a, b});
        }
    }
    // The rim.
    for (int i = 0; i < segments; ++i) {
        float a0 = two_pi * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = two_pi * static_cast<float>(i + 1) / static_cast<float>(segments);
        // All four corners take the normal of the side's middle angle, so each side is shaded
        // flat.
        float am = 0.5f * (a0 + a1);
        glm::vec3 n(std::cos(am), 0, std::sin(am));
        uint32_t p0 = add(glm::vec3(radius * std::cos(a0), 0, radius * std::sin(a0)), n);
        uint32_t p1 = add(glm::vec3(radius * std::cos(a1), 0, radius * std::sin(a1)), n);
        uint32_t p2 = add(glm::vec3(radius * std::cos(a1), thickness, radius * std::sin(a1)), n);
        uint32_t p3 = add(glm::vec3(radius * std::cos(a0), thickness, radius * std::sin(a0)), n);
        s.idx.insert(s.idx.end(), {p0, p2, p1, p0, p3, p2});
    }
    auto m = std::make_shared<Mesh>();
    m->surfaces.push_back(std::move(s));
    return m;
}

}  // namespace zb
