/*
 * Checks generated meshes, a gradient image, material switches and a particle emitter through
 * their data alone, with no rendering. The mesh test passes the cylinder, plane and cube through
 * one shared winding helper, then checks sizes on the cylinder and cube. The emitter test steps a
 * simulation at a fixed rate and reads the result from the node's instance transforms.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/render/primitives.h"

namespace {

// Every non-degenerate triangle winds clockwise seen from its normal's side.
void expect_front_faces_out(const zb::Mesh& m, const char* what) {
    ASSERT_EQ(m.surfaces.size(), 1u);
    const zb::Surface& s = m.surfaces[0];
    ASSERT_EQ(s.idx.size() % 3, 0u);
    for (size_t t = 0; t < s.idx.size(); t += 3) {
        const glm::vec3 a = s.v[s.idx[t]], b = s.v[s.idx[t + 1]], c = s.v[s.idx[t + 2]];
        // With a at the origin, b on +x and c on +z, the cross product points to -y, so a face
        // with normal +y gives a negative dot product.
        const glm::vec3 cr = glm::cross(b - a, c - a);
        // A triangle without area has no usable cross product direction, so its winding can't be
        // judged.
        if (glm::length(cr) < 1e-6f) continue;
        EXPECT_LT(glm::dot(cr, s.n[s.idx[t]]), 0.0f) << what << " triangle " << t / 3;
    }
}

TEST(Primitives, MeshesFaceOutward) {
    auto mat = zb::simple_material({});
    auto cyl = zb::cylinder_mesh(2.1f, 0.1f, 24, glm::vec4(1), mat);
    expect_front_faces_out(*cyl, "cylinder");
    for (const auto& v : cyl->surfaces[0].v) {
        EXPECT_LE(glm::length(glm::vec2(v.x, v.z)), 2.1001f);
        EXPECT_TRUE(v.y == 0.0f || std::abs(v.y - 0.1f) < 1e-6f);
    }
    expect_front_faces_out(*zb::plane_mesh(1.0f, glm::vec4(1), mat), "plane");
    auto cube = zb::cube_mesh(2.0f, glm::vec4(1), mat);
    expect_front_faces_out(*cube, "cube");
    // Six faces with four corners each: corners aren't shared between faces, so each face can keep
    // its own flat normal.
    EXPECT_EQ(cube->surfaces[0].v.size(), 24u);
    EXPECT_EQ(cube->surfaces[0].material, mat);
}

TEST(Primitives, RadialGradientStops) {
    // Black at alpha 0.62 at the centre, 0.4 halfway, 0 at the edge.
    auto img = zb::radial_gradient(128, {{0.0f, {0, 0, 0, 0.62f}}, {0.5f, {0, 0, 0, 0.4f}}, {1.0f, {0, 0, 0, 0}}});
    ASSERT_EQ(img->width, 128);
    EXPECT_NEAR(img->at(64, 64)[3], 158, 2);  // 0.62 x 255
    // Pixel 96 lies 32 from the centre, half the radius of 64; 0.4 x 255 = 102.
    EXPECT_NEAR(img->at(96, 64)[3], 102, 3);  // halfway: 0.4
    EXPECT_EQ(img->at(0, 0)[3], 0);           // the corner lies beyond the edge
    EXPECT_LE(img->at(127, 64)[3], 2);
    auto empty = zb::radial_gradient(-5, {});
    EXPECT_EQ(empty->width, 1);
}

TEST(Primitives, MaterialSwitches) {
    zb::SimpleMaterialOptions o;
    o.unshaded = true;
    o.additive = true;
    o.double_sided = true;
    auto m = zb::simple_material(o);
    EXPECT_TRUE(m->unshaded);
    EXPECT_FALSE(m->cull_back);
    EXPECT_FALSE(m->depth_write);  // additive never writes depth
    EXPECT_FALSE(m->use_vertex_color);
    auto js = zb::jump_shadow_material();
    EXPECT_NE(js, zb::jump_shadow_material());  // one per user: its opacity is its own
    EXPECT_FALSE(js->depth_write);
    EXPECT_TRUE(js->transparent);
}

}  // namespace

#include "platform/render/emitter.h"

namespace {

TEST(Emitter, KeepsItsAmountInFlightWithRampAndSize) {
    zb::EmitterParams p;
    p.amount = 16;
    p.life = 1.2f;
    p.direction = {-1, 0.55f, 0};
    p.spread_deg = 22;
    p.speed_min = 1.0f;
    p.speed_max = 1.8f;
    p.gravity = {0, 0.9f, 0};
    p.ramp = {{0.0f, {1, 0, 0, 0.85f}}, {0.6f, {1, 0, 0, 0.5f}}, {1.0f, {1, 0, 0, 0}}};
    p.size_start = 0.5f;
    p.size_end = 1.8f;
    p.material = zb::simple_material({});
    zb::Emitter e(p);
    // Five simulated seconds, over four lifetimes of 1.2, so the count is taken after particles
    // have been replaced.
    for (int k = 0; k < 300; ++k) e.update(1.0 / 60.0);
    EXPECT_GE(e.live(), 15);
    EXPECT_LE(e.live(), 16);
    const auto& in = *e.node()->instances;
    EXPECT_EQ(in.shown(), size_t(e.live()));
    for (size_t i = 0; i < in.shown(); ++i) {
        EXPECT_LT(in.xf[i][3].x, 0.0f);  // blown toward -x
        // The length of the transform's first column is the particle's scale.
        const float s = glm::length(glm::vec3(in.xf[i][0]));
        EXPECT_GE(s, 0.49f);
        EXPECT_LE(s, 1.81f);
    }
    // 0.3 is midway between the stops at 0 and 0.6: (0.85 + 0.5) / 2 = 0.675.
    EXPECT_NEAR(zb::Emitter::ramp_at(p.ramp, 0.3f).a, 0.675f, 1e-5);
    EXPECT_NEAR(zb::Emitter::ramp_at(p.ramp, 0.8f).a, 0.25f, 1e-5);
}

}  // namespace
