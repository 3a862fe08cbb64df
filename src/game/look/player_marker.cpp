/*
 * Builds one flat marker mesh and one material on first use, shared by all markers, and gives each
 * marker a node of its own. follow() then sets that node's place, heading and pulse; it leaves
 * visibility alone.
 */
#include "game/look/player_marker.h"

#include <cmath>
#include <numbers>

namespace zb {

MaterialPtr PlayerMarker::material() {
    static MaterialPtr m = [] {
        auto mat = std::make_shared<Material>();
        mat->kind = Material::Kind::Marker;
        mat->name = "player_marker";
        mat->unshaded = true;
        mat->srgb_vertex_colors = true;
        mat->transparent = true;
        // The ring's triangles and the arrowhead's wind opposite ways, so with culling on, one of
        // the two would disappear.
        mat->cull_back = false;
        mat->depth_write = false;
        return mat;
    }();
    return m;
}

MeshPtr PlayerMarker::mesh() {
    static MeshPtr m = [] {
        Surface s;
        s.material = material();
        const glm::vec4 rim(0.08f, 0.1f, 0.2f, 0.7f);
        const glm::vec4 gold(1.0f, 210.0f / 255.0f, 63.0f / 255.0f, 0.95f);
        auto tri = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec4& col) {
            for (const glm::vec3& p : {a, b, c}) {
                s.idx.push_back(static_cast<uint32_t>(s.v.size()));
                s.v.push_back(p);
                s.n.push_back(glm::vec3(0, 1, 0));
                s.c.push_back(col);
            }
        };
        auto band = [&](float r0, float r1, float a0, float a1, const glm::vec4& col) {
            glm::vec3 i0(r0 * std::cos(a0), 0, r0 * std::sin(a0)), o0(r1 * std::cos(a0), 0, r1 * std::sin(a0));
            glm::vec3 i1(r0 * std::cos(a1), 0, r0 * std::sin(a1)), o1(r1 * std::cos(a1), 0, r1 * std::sin(a1));
            tri(i0, o0, o1, col);
            tri(i0, o1, i1, col);
        };
        for (int i = 0; i < SEG; ++i) {
            float a0 = 2.0f * float(std::numbers::pi) * float(i) / SEG, a1 = 2.0f * float(std::numbers::pi) * float(i + 1) / SEG;
            // The two bands meet at R_OUT without overlapping; overlapping translucent colours
            // would blend twice and show a seam.
            band(R_OUT, R_RIM, a0, a1, rim);
            band(R_IN, R_OUT, a0, a1, gold);
        }
        // Two halves share the edge from the tip at x = 2.73 to the notch at 2.28. The arrow
        // points along +x, which follow() turns to (cos ang, sin ang) on the ground.
        tri({2.73f, 0, 0}, {2.03f, 0, -0.55f}, {2.28f, 0, 0}, gold);
        tri({2.73f, 0, 0}, {2.28f, 0, 0}, {2.03f, 0, 0.55f}, gold);
        auto mesh = std::make_shared<Mesh>();
        mesh->surfaces.push_back(std::move(s));
        return mesh;
    }();
    return m;
}

PlayerMarker::PlayerMarker() {
    node = Node::make("PlayerMarker");
    node->mesh = mesh();
    node->cast_shadow = false;
    node->visible = false;
}

void PlayerMarker::follow(glm::vec2 pos, float ang, float size, float dt) {
    _t += dt;
    node->position = glm::vec3(pos.x, 0.16f, pos.y);
    node->set_rotation_y(-ang);
    // Swings 7% either way about every 1.26 time units, so a size of 1 runs from 0.93 to 1.07.
    float s = size * (1.0f + 0.07f * std::sin(5.0f * _t));
    node->scale = glm::vec3(s);
}

}  // namespace zb
