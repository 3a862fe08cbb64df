/*
 * Checks node trees, camera maths and instance bookkeeping through plain calls, with no rendering.
 * Nodes are made detached, linked by add_child, and then queried for position and visibility,
 * which depend on their ancestors. Removal takes two steps: queue_free only marks a node, and the
 * scene's end_frame takes it out.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "platform/render/scene.h"

namespace {

using zb::Node;

TEST(SceneGraph, FindReparentAndRefuseCycles) {
    auto root = Node::make("root");
    auto a = Node::make("a"), b = Node::make("b"), c = Node::make("c");
    root->add_child(a);
    a->add_child(b);
    b->add_child(c);
    EXPECT_EQ(root->find("c"), c);
    // With false, the search stops at direct children: c sits three levels down, so only a is
    // found.
    EXPECT_EQ(root->find("c", false), nullptr);
    EXPECT_EQ(root->find("a", false), a);
    EXPECT_EQ(root->find("nothing"), nullptr);

    // Reparenting takes the node from its old parent.
    EXPECT_TRUE(root->add_child(c));
    EXPECT_EQ(c->parent(), root.get());
    EXPECT_TRUE(b->children().empty());
    EXPECT_EQ(root->children().size(), 2u);

    // A node cannot become its own descendant.
    EXPECT_FALSE(b->add_child(a));
    EXPECT_FALSE(a->add_child(a));
    // A refused add must leave the tree as it was, so b still hangs under a.
    EXPECT_EQ(b->parent(), a.get());
}

TEST(SceneGraph, TransformsAndVisibilityCompose) {
    auto root = Node::make("root");
    auto a = Node::make("a"), b = Node::make("b");
    root->add_child(a);
    a->add_child(b);
    a->position = {10, 0, 0};
    a->set_rotation_y(float(std::numbers::pi / 2));  // +x turns to -z
    b->position = {2, 1, 0};
    // The turn applies before the parent's offset: (2, 1, 0) becomes (0, 1, -2), then adding (10,
    // 0, 0) gives (10, 1, -2).
    const glm::vec3 p = b->global_position();
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 1, 1e-5);
    EXPECT_NEAR(p.z, -2, 1e-5);
    a->visible = false;
    EXPECT_FALSE(b->visible_in_tree());
    EXPECT_TRUE(root->visible_in_tree());
}

TEST(SceneGraph, QueuedFreesLeaveAtTheEndOfTheFrame) {
    zb::Scene s;
    auto a = Node::make("a"), b = Node::make("b"), keep = Node::make("keep");
    s.root->add_child(a);
    a->add_child(b);
    s.root->add_child(keep);
    std::weak_ptr<Node> wb = b;
    a->queue_free();
    EXPECT_TRUE(a->alive());
    EXPECT_EQ(s.root->find("b"), b);  // still in the tree during the frame
    s.end_frame();
    EXPECT_FALSE(a->alive());
    EXPECT_FALSE(b->alive());  // its subtree goes with it
    EXPECT_TRUE(keep->alive());
    EXPECT_EQ(s.root->find("a"), nullptr);
    EXPECT_EQ(s.root->children().size(), 1u);
    // The local pointers kept both nodes readable after removal; the weak one shows that nothing
    // else still owns b.
    a.reset();
    b.reset();
    EXPECT_TRUE(wb.expired());
}

TEST(Camera, OrthographicExtentsAndProjection) {
    zb::Camera c;
    c.size = 20;
    c.viewport = {400, 200};
    c.look_at({0, 0, 50}, {0, 0, 0});
    EXPECT_EQ(c.extent(), glm::vec2(40, 20));  // landscape holds the height
    c.keep = zb::Camera::Keep::Width;
    EXPECT_EQ(c.extent(), glm::vec2(20, 10));  // portrait holds the width
    c.keep = zb::Camera::Keep::Height;
    glm::vec2 centre = c.project({0, 0, 0});
    EXPECT_NEAR(centre.x, 200, 1e-3);
    EXPECT_NEAR(centre.y, 100, 1e-3);
    // The view is 40 by 20 units on 400 by 200 pixels: x is 200 + 100, y is 100 - 50, since pixel
    // rows grow downward.
    glm::vec2 up_right = c.project({10, 5, 0});  // a quarter of the view up and right
    EXPECT_NEAR(up_right.x, 300, 1e-3);
    EXPECT_NEAR(up_right.y, 50, 1e-3);
    // Depth runs along the view axis, 50 - 10, so the sideways offset adds nothing.
    EXPECT_NEAR(c.depth_of({3, 3, 10}), 40, 1e-4);
    EXPECT_NEAR(c.projection()[1][1], 2.0f / 20.0f, 1e-6);
}

TEST(Instances, WritesBumpTheVersionAndVisibleCountClamps) {
    zb::Instances in;
    in.resize(5);
    EXPECT_EQ(in.shown(), 5u);
    uint32_t v = in.version;
    in.set(2, glm::mat4(2.0f));
    EXPECT_GT(in.version, v);
    // Taken afresh so that the ignored writes are compared with the state just before them.
    v = in.version;
    in.set(9, glm::mat4(2.0f));  // out of range: ignored
    in.set_color(9, glm::vec4(0));
    EXPECT_EQ(in.version, v);
    in.set_visible(3);
    EXPECT_EQ(in.shown(), 3u);
    in.set_visible(50);
    EXPECT_EQ(in.shown(), 5u);
}

}  // namespace
