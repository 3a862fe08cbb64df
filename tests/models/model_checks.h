#pragma once
// Helpers the model tests share: bounds, face colours and triangle lists of committed meshes.
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "game/cast/car_models.h"
#include "game/cast/car_parts.h"

namespace mt {

struct Box {
    glm::vec3 lo{1e9f}, hi{-1e9f};
};

inline Box bounds(const zb::MeshPtr& m) {
    Box b;
    if (!m || m->surfaces.empty()) return b;
    for (const auto& v : m->surfaces[0].v) {
        b.lo = glm::min(b.lo, v);
        b.hi = glm::max(b.hi, v);
    }
    return b;
}

inline size_t tris(const zb::MeshPtr& m) { return m && !m->surfaces.empty() ? m->surfaces[0].triangle_count() : 0; }

inline bool same_rgb(const zb::Color& a, const zb::Color& b) {
    return std::fabs(a.r - b.r) < 1e-4f && std::fabs(a.g - b.g) < 1e-4f && std::fabs(a.b - b.b) < 1e-4f;
}

// Faces (two triangles each) whose colour is c.
inline size_t faces_in(const zb::MeshPtr& m, const zb::Color& c) {
    if (!m || m->surfaces.empty()) return 0;
    const auto& s = m->surfaces[0];
    size_t n = 0;
    for (size_t t = 0; t < s.idx.size(); t += 3)
        if (same_rgb(s.c[s.idx[t]], c)) ++n;
    return n / 2;
}

// A fresh builder run through one builder, for tests that look at the boxes a builder adds.
template <class F>
zb::Vox built(F&& f) {
    zb::Vox b;
    f(b);
    return b;
}

}  // namespace mt
