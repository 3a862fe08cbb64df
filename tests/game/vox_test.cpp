/*
 * Checks box meshes through the builder's own arrays: positions, normals, colours and triangle
 * indexes. A face adds four vertices and six indexes, and the expected sizes are multiples of
 * these. Shapes append to whatever the builder already holds, so tests that count start with a new
 * one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/look/vox.h"

namespace {

using glm::dvec3;

TEST(Vox, FaceMasksGiveTheirVertexAndIndexCounts) {
    struct Case { int mask; size_t verts, indices; };
    // Five faces without the bottom make 5 x 4 = 20 vertices and 5 x 6 = 30 indexes. The default
    // mask below gives 20 too, so it leaves the bottom out.
    const Case cases[] = {{0, 0, 0}, {zb::Vox::TOP, 4, 6}, {zb::Vox::ALL, 24, 36}, {zb::Vox::NO_BOTTOM, 20, 30}};
    for (const auto& c : cases) {
        zb::Vox b;
        b.box(dvec3(0), dvec3(1), zb::Color(1, 0, 0, 1), c.mask);
        EXPECT_EQ(b.v.size(), c.verts) << c.mask;
        EXPECT_EQ(b.idx.size(), c.indices) << c.mask;
    }
    zb::Vox d;
    d.box(dvec3(0), dvec3(1), zb::Color(1, 1, 1, 1));  // default mask
    EXPECT_EQ(d.v.size(), 20u);
}

TEST(Vox, TrianglesWindClockwiseSeenFromTheNormal) {
    zb::Vox b;
    // Off the origin and with three different sides, so that mixed-up axes would show.
    b.box(dvec3(1, 2, 3), dvec3(2, 4, 6), zb::Color(1, 1, 1, 1), zb::Vox::ALL);
    for (size_t t = 0; t < b.idx.size(); t += 3) {
        glm::vec3 p0 = b.v[b.idx[t]], p1 = b.v[b.idx[t + 1]], p2 = b.v[b.idx[t + 2]];
        glm::vec3 cross = glm::cross(p1 - p0, p2 - p0);
        // Clockwise seen from the normal's side: the right-hand normal points away from it.
        EXPECT_LT(glm::dot(cross, b.n[b.idx[t]]), 0.0f) << "triangle " << t / 3;
    }
    // Top face spans the box's top.
    zb::Vox top;
    // The arguments are centre and full size: a height of 2 around 0 puts the top at 1.
    top.box(dvec3(0, 0, 0), dvec3(2, 2, 2), zb::Color(1, 1, 1, 1), zb::Vox::TOP);
    for (auto& p : top.v) EXPECT_FLOAT_EQ(p.y, 1.0f);
    EXPECT_EQ(top.idx, (std::vector<uint32_t>{0, 2, 1, 0, 3, 2}));
}

TEST(Vox, CubeCornersInAnyOrderAndColoursKept) {
    zb::Vox a, b;
    zb::Color col(0.2f, 0.4f, 0.6f, 0.5f);
    a.cube(dvec3(0, 0, 0), dvec3(2, 3, 4), col);
    b.cube(dvec3(2, 3, 4), dvec3(0, 0, 0), col);
    EXPECT_EQ(a.v, b.v);
    for (auto& cc : a.c) EXPECT_EQ(cc, col);
    auto mesh = a.commit();
    ASSERT_EQ(mesh->surfaces.size(), 1u);
    EXPECT_EQ(mesh->surfaces[0].c.front(), col);
    EXPECT_EQ(mesh->surfaces[0].material, zb::Vox::material());
    EXPECT_FALSE(a.is_empty()) << "commit keeps the contents";
    EXPECT_TRUE(zb::Vox().commit()->surfaces.empty());
}

TEST(Vox, TransformTurnsNormalsOnlyWhileSet) {
    zb::Vox b;
    b.xf = zb::Xform::rotation_y(std::numbers::pi / 2, dvec3(10, 0, 0));
    b.box(dvec3(0), dvec3(1), zb::Color(1, 1, 1, 1), zb::Vox::PX);
    // +x turned by a quarter turn points along (cos, -sin) = (0, -1) on the ground: -z.
    EXPECT_NEAR(b.n[0].x, 0.0f, 1e-6);
    EXPECT_NEAR(b.n[0].z, -1.0f, 1e-6);
    EXPECT_NEAR(b.v[0].x, 10.0f + 0.5f, 0.51f);
    b.xf = zb::Xform{};
    b.box(dvec3(0), dvec3(1), zb::Color(1, 1, 1, 1), zb::Vox::PX);
    // The first face took vertices 0 to 3, so 4 is the first one made after the transform was
    // reset.
    EXPECT_FLOAT_EQ(b.n[4].x, 1.0f);
}

TEST(Vox, DomeStepsAndFinial) {
    zb::Vox none;
    none.dome(dvec3(0), 2, 3, zb::Color(1, 1, 1, 1), 0);
    EXPECT_TRUE(none.is_empty());
    zb::Vox fin;
    // The finial is a box of its own, drawn even with no steps, and only when its colour is given.
    fin.dome(dvec3(0), 2, 3, zb::Color(1, 1, 1, 1), 0, zb::Color(1, 0.8f, 0, 1));
    EXPECT_EQ(fin.v.size(), 20u);
    EXPECT_NEAR(fin.v[0].y, 3.0f + 0.35f - 0.35f, 1e-5);  // finial spans 3.0 to 3.7
    zb::Vox d;
    d.dome(dvec3(0, 1, 0), 2, 3, zb::Color(0.5f, 0.5f, 0.5f, 1), 5);
    // Each of the five steps is made of three boxes without a bottom: 5 x 3 x 20 = 300 vertices.
    EXPECT_EQ(d.v.size(), 5u * 3u * 20u);
    // Bottom step is the widest and keeps the colour; later steps lighten.
    float max_x = 0;
    // The first 20 vertices are the first box of the bottom step, which reaches out to the full
    // radius of 2.
    for (size_t i = 0; i < 20; ++i) max_x = std::max(max_x, d.v[i].x);
    EXPECT_FLOAT_EQ(max_x, 2.0f);
    EXPECT_FLOAT_EQ(d.c[0].r, 0.5f);
    EXPECT_GT(d.c[d.c.size() - 1].r, 0.5f);
}

}  // namespace
