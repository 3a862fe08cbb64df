/*
 * Assembles a person from five nodes under one root and turns stored angles into node rotations.
 * The owner calls build() once, changes the angles as its pose demands, then calls apply(); before
 * build() the other calls do nothing.
 */
#include "game/cast/foot_figure.h"

#include <glm/gtc/quaternion.hpp>

namespace zb {

namespace {
const glm::vec3 Y_AXIS(0, 1, 0), Z_AXIS(0, 0, 1);
}

void FootFigure::build(const std::vector<MeshPtr>& parts, const char* name) {
    node = Node::make(name);
    auto part = [&](std::size_t i, const char* nm, glm::vec3 at) {
        NodePtr n = Node::make(nm);
        n->position = at;
        // The node is made even without a mesh, so later code can use every limb unchecked.
        if (i < parts.size()) n->mesh = parts[i];
        node->add_child(n);
        return n;
    };
    body = part(0, "Body", glm::vec3(0));
    legs[0] = part(1, "Leg0", glm::vec3(0, 0.62f, -0.12f));
    legs[1] = part(2, "Leg1", glm::vec3(0, 0.62f, 0.12f));
    arms[0] = part(3, "Arm0", glm::vec3(0, 1.13f, -0.32f));
    arms[1] = part(4, "Arm1", glm::vec3(0, 1.13f, 0.32f));
}

void FootFigure::apply(float heading) {
    if (!node) return;
    // Headings run from +x toward +z, the opposite of a positive turn about y, hence the minus.
    node->rotation = glm::angleAxis(-heading, Y_AXIS) * glm::angleAxis(tilt, Z_AXIS);
    for (int i = 0; i < 2; ++i) legs[i]->rotation = glm::angleAxis(leg_a[i], Z_AXIS);
    arms[0]->rotation = glm::angleAxis(arm_a[0], Z_AXIS) * glm::angleAxis(arm0_wave, Y_AXIS);
    arms[1]->rotation = glm::angleAxis(arm_a[1], Z_AXIS);
}

void FootFigure::set_parts_visible(bool on) {
    if (!node) return;
    body->visible = on;
    for (auto& l : legs) l->visible = on;
    for (auto& a : arms) a->visible = on;
}

}  // namespace zb
