// A chunk's instanced props stand at chunk-local points under the chunk's node, so they must be
// drawn under that node's transform like its block mesh.
#include <gtest/gtest.h>

#include "game/city/city.h"
#include "platform/render/renderer.h"
#include "support/need_gl.h"

TEST(ChunkRender, InstancedPropsFollowTheirChunkNode) {
    NEED_GL();
    zb::Scene s;
    s.env.background = zb::hex("#000000");
    s.env.ambient_energy = 1.0f;
    s.sun.energy = 0.0f;
    zb::Vox b;
    b.box(glm::dvec3(0), glm::dvec3(1), zb::hex("#ffffff"), zb::Vox::ALL);
    auto chunk = zb::Node::make("Chunk_1_0");
    chunk->position = glm::vec3(40, 0, 0);
    auto props = zb::Node::make("props");
    props->instances = std::make_shared<zb::Instances>();
    props->instances->mesh = b.commit();
    props->instances->xf.push_back(zb::City::prop_matrix(glm::dvec3(2, 0, 0), 0.0, 1.0));
    props->instances->color.push_back(glm::vec4(1));
    chunk->add_child(props);
    s.root->add_child(chunk);
    zb::Camera cam;
    cam.size = 8;
    cam.look_at({42, 0, 20}, {42, 0, 0});
    zb::Image img = zb::render_image(s, cam, 120, 120, 0);
    ASSERT_EQ(img.width, 120);
    auto lum_at = [&](glm::vec3 w) {
        const glm::vec2 p = cam.project(w);
        const uint8_t* q = img.at(int(p.x), int(p.y));
        return int(q[0]) + q[1] + q[2];
    };
    EXPECT_GT(lum_at({42, 0, 0.5f}), 600);  // at the chunk's origin plus the local point
    // Moving the chunk node moves its instances.
    chunk->position = glm::vec3(38, 0, 0);
    img = zb::render_image(s, cam, 120, 120, 0);
    EXPECT_LT(lum_at({42, 0, 0.5f}), 30);
    EXPECT_GT(lum_at({40, 0, 0.5f}), 600);
}

TEST(ChunkRender, SignsReadFromTheirFrontFaceOnly) {
    NEED_GL();
    zb::SignText t;
    t.text = "بانک";
    t.pixel_size = 0.012 * 4;
    t.color = zb::hex("#ffffff");
    t.outline_size = 0;
    t.rot = 1.5707963267948966;  // reads on a +x face
    zb::NodePtr sign = zb::City::make_sign(t);
    ASSERT_TRUE(sign);
    zb::Scene s;
    s.env.background = zb::hex("#000000");
    s.env.ambient_energy = 1.0f;
    s.sun.energy = 0.0f;
    s.root->add_child(sign);
    auto bright = [&](glm::vec3 eye) {
        zb::Camera cam;
        cam.size = 6;
        cam.look_at(eye, {0, 0, 0});
        zb::Image img = zb::render_image(s, cam, 160, 160, 0);
        int lit = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) lit += img.at(x, y)[0] > 128;
        return lit;
    };
    EXPECT_GT(bright({20, 0, 0}), 50);  // seen from +x: readable
    EXPECT_EQ(bright({-20, 0, 0}), 0);  // from behind: nothing
}
