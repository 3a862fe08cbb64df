/*
 * Builds materials, small meshes and a gradient image in CPU memory; nothing here calls GL. Each
 * mesh builder fills a local Surface through quad(), which appends four vertices and six indices,
 * and then hands it to one_surface(), which attaches the material and wraps it in a Mesh. Quads
 * share no vertices, so every face keeps its own flat normal. The functions share no state, and
 * every call returns a new object, though meshes hold the material pointer they were given.
 */
#include "platform/render/primitives.h"

#include <algorithm>
#include <cmath>

namespace zb {

MaterialPtr simple_material(const SimpleMaterialOptions& o, const std::string& name) {
    auto m = std::make_shared<Material>();
    m->kind = Material::Kind::Flat;
    m->name = name;
    m->albedo = o.albedo;
    m->unshaded = o.unshaded;
    m->transparent = o.transparent;
    m->additive = o.additive;
    m->cull_back = !o.double_sided;
    m->use_vertex_color = o.vertex_color;
    m->srgb_vertex_colors = true;
    // Additive materials never write depth, whatever the option says; the renderer relies on this
    // pairing to regroup such draws in any order.
    m->depth_write = o.depth_write && !o.additive;
    m->texture = o.texture;
    return m;
}

MaterialPtr marker_material() {
    auto m = std::make_shared<Material>();
    m->kind = Material::Kind::Marker;
    m->name = "marker";
    m->transparent = true;
    m->cull_back = false;
    m->srgb_vertex_colors = true;
    return m;
}

MaterialPtr jump_shadow_material() {
    auto m = std::make_shared<Material>();
    m->kind = Material::Kind::JumpShadow;
    m->name = "jump_shadow";
    m->transparent = true;
    // Blended over what is already drawn, the shadow leaves the depth buffer alone, so it cannot
    // hide anything drawn after it.
    m->depth_write = false;
    m->srgb_vertex_colors = true;
    return m;
}

MaterialPtr burnt_material(const glm::vec4& tint) {
    auto m = std::make_shared<Material>();
    // The renderer lights this kind unconditionally; the unshaded flag counts only for Flat.
    m->kind = Material::Kind::Burnt;
    m->name = "burnt";
    m->albedo = tint;
    m->srgb_vertex_colors = true;
    return m;
}

namespace {
// Appends a quad of four corners with one normal; front faces wind clockwise seen from the normal.
void quad(Surface& s, const glm::vec3 c[4], const glm::vec3& n, const glm::vec4& col) {
    // Taken before the vertices are pushed: a second quad starts at 4 and gets indices 4, 6, 5, 4,
    // 7, 6.
    const uint32_t b = uint32_t(s.v.size());
    for (int k = 0; k < 4; ++k) {
        s.v.push_back(c[k]);
        s.n.push_back(n);
        s.c.push_back(col);
    }
    // Callers list corners counter-clockwise seen from the normal; this order reverses them to the
    // clockwise winding the renderer treats as front. Corners given the other way round vanish
    // under back-face culling.
    for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) s.idx.push_back(b + i);
}
MeshPtr one_surface(Surface s, MaterialPtr mat) {
    s.material = std::move(mat);
    auto m = std::make_shared<Mesh>();
    m->surfaces.push_back(std::move(s));
    return m;
}
}  // namespace

MeshPtr cylinder_mesh(float radius, float height, int segments, const glm::vec4& col, MaterialPtr mat) {
    // Fewer than 3 segments enclose no area; at the cap of 256, with 8 vertices each, the mesh has
    // 2048.
    segments = std::clamp(segments, 3, 256);
    Surface s;
    const float step = 6.2831853f / float(segments);
    for (int i = 0; i < segments; ++i) {
        const float a0 = step * float(i), a1 = step * float(i + 1);
        const glm::vec3 p0(radius * std::cos(a0), 0, radius * std::sin(a0));
        const glm::vec3 p1(radius * std::cos(a1), 0, radius * std::sin(a1));
        const glm::vec3 up(0, height, 0);
        // The normal points through the middle of the segment, so each side panel is shaded flat.
        const float am = 0.5f * (a0 + a1);
        const glm::vec3 side[4] = {p1, p0, p0 + up, p1 + up};
        quad(s, side, glm::vec3(std::cos(am), 0, std::sin(am)), col);
        // Top: a fan triangle as a degenerate quad around the centre.
        const glm::vec3 top[4] = {up, p1 + up, p0 + up, up};
        quad(s, top, glm::vec3(0, 1, 0), col);
    }
    return one_surface(std::move(s), std::move(mat));
}

MeshPtr plane_mesh(float side, const glm::vec4& col, MaterialPtr mat) {
    const float h = side * 0.5f;
    Surface s;
    const glm::vec3 c[4] = {{-h, 0, h}, {h, 0, h}, {h, 0, -h}, {-h, 0, -h}};
    quad(s, c, glm::vec3(0, 1, 0), col);
    // One uv per corner, in the order of c; quad() adds none itself.
    s.uv = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    return one_surface(std::move(s), std::move(mat));
}

MeshPtr cube_mesh(float edge, const glm::vec4& col, MaterialPtr mat) {
    const float h = edge * 0.5f;
    Surface s;
    const glm::vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Rows follow the order of n, with corners in units of half an edge.
    const glm::vec3 c[6][4] = {
        {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}},     {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
        {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}},     {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
        {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},     {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}},
    };
    for (int f = 0; f < 6; ++f) {
        glm::vec3 q[4];
        for (int k = 0; k < 4; ++k) q[k] = c[f][k] * h;
        quad(s, q, n[f], col);
    }
    return one_surface(std::move(s), std::move(mat));
}

std::shared_ptr<Image> radial_gradient(int size, const std::vector<GradientStop>& stops) {
    size = std::clamp(size, 1, 4096);
    auto img = std::make_shared<Image>(size, size);
    if (stops.empty()) return img;
    const float c = float(size) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Sampled at pixel centres: for size 4, x = 0 gives (0.5 - 2) / 2 = -0.75, and the
            // corner pixel lies at t = 1.06, past the edge.
            const float dx = (float(x) + 0.5f - c) / c, dy = (float(y) + 0.5f - c) / c;
            const float t = std::sqrt(dx * dx + dy * dy);
            glm::vec4 col = stops.back().color;
            if (t <= stops.front().t) {
                col = stops.front().color;
            } else {
                // The first stop at or beyond t ends the search, so stops must be sorted by t.
                // With alpha 0.5 at t = 0 and 0 at t = 1, t = 0.25 gives 0.375, stored as 96. Two
                // stops at the same t make a hard step.
                for (size_t i = 1; i < stops.size(); ++i)
                    if (t <= stops[i].t) {
                        const float span = stops[i].t - stops[i - 1].t;
                        const float f = span > 0 ? (t - stops[i - 1].t) / span : 1.0f;
                        col = stops[i - 1].color + (stops[i].color - stops[i - 1].color) * f;
                        break;
                    }
            }
            uint8_t* p = img->at(x, y);
            for (int k = 0; k < 4; ++k) p[k] = uint8_t(std::lround(std::clamp(col[k], 0.0f, 1.0f) * 255.0f));
        }
    ++img->version;
    return img;
}

}  // namespace zb
