/*
 * Pins the street prop table to literal ids, radii and debris counts, then checks the meshes made
 * from it. Lookups and meshes share the id as their key: a known id gives the same mesh pointer
 * when asked again, while an unknown one gives null, radius zero and an empty mesh instead of
 * failing.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "game/city/props.h"

using zb::Props;

TEST(Props, TableHoldsTheTwelveTypesInOrder) {
    const char* ids[] = {"cypress", "chinar", "palm", "pom", "lamp", "bench", "stall", "bin", "cone", "hydrant", "kiosk", "bollard"};
    const double radii[] = {0.45, 0.55, 0.4, 0.45, 0.25, 0.55, 0.9, 0.3, 0.25, 0.25, 0.8, 0.25};
    const size_t debris[] = {3, 3, 3, 3, 2, 2, 4, 2, 2, 1, 3, 2};
    ASSERT_EQ(Props::TYPES().size(), 12u);
    for (size_t k = 0; k < 12; ++k) {
        EXPECT_EQ(Props::TYPES()[k].id, ids[k]);
        EXPECT_EQ(Props::radius(ids[k]), radii[k]);
        EXPECT_EQ(Props::TYPES()[k].debris.size(), debris[k]) << ids[k];
    }
    EXPECT_EQ(Props::find("tree"), nullptr);
    EXPECT_EQ(Props::radius("tree"), 0.0);
}

TEST(Props, MeshesAreCachedAndStandOnTheirFoot) {
    for (const zb::PropType& t : Props::TYPES()) {
        zb::MeshPtr a = Props::mesh(t.id);
        EXPECT_EQ(a, Props::mesh(t.id)) << t.id;
        ASSERT_EQ(a->surfaces.size(), 1u) << t.id;
        float lo = FLT_MAX;
        for (const glm::vec3& v : a->surfaces[0].v) lo = std::min(lo, v.y);
        // Every model starts at the ground but the palm, whose trunk begins 0.2 up.
        EXPECT_NEAR(lo, t.id == "palm" ? 0.2f : 0.0f, 1e-5f) << t.id;
    }
    // The reference outlives the temporary pointer it came through, so it relies on the cache
    // keeping the mesh alive. The counts fit quads: 260 / 4 = 65 faces of two triangles each.
    const zb::Surface& stall = Props::mesh("stall")->surfaces[0];
    EXPECT_EQ(stall.v.size(), 260u);
    EXPECT_EQ(stall.triangle_count(), 130u);
    // An unknown id gets an empty mesh, cached like the others.
    zb::MeshPtr none = Props::mesh("tree");
    EXPECT_TRUE(none->empty());
    EXPECT_EQ(none, Props::mesh("tree"));
}

TEST(Props, LampHeadSitsAlongItsArm) {
    // The night pool is centred 0.7 along +x: the head box's centre.
    const zb::Surface& s = Props::mesh("lamp")->surfaces[0];
    const zb::Color head = zb::hex("#fff3b0");
    float sx = 0;
    int n = 0;
    for (size_t k = 0; k < s.v.size(); ++k)
        if (s.c[k] == head) sx += s.v[k].x, ++n;
    // Without a matching vertex the mean below would divide by zero.
    ASSERT_GT(n, 0);
    EXPECT_NEAR(sx / n, 0.7f, 1e-5f);
}
