#pragma once
// The box figure of a person on foot (the player's runner, an officer): a node at the ground
// point with the body at its origin and four limbs hanging from their pivots. Limbs swing about
// the figure's sideways (z) axis; the whole figure tips about the same axis.
#include <array>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/scene.h"

namespace zb {

struct FootFigure {
    NodePtr node;                 // at (x, height, z), turned by -heading about the vertical
    NodePtr body;
    std::array<NodePtr, 2> legs;  // hip pivots at (0, 0.62, -/+0.12)
    std::array<NodePtr, 2> arms;  // shoulder pivots at (0, 1.13, -/+0.32)

    // Angles the limbs stand at now, so poses can ease.
    std::array<float, 2> leg_a{0, 0}, arm_a{0, 0};
    float arm0_wave = 0;  // arm 0's turn about its own long axis
    float tilt = 0;       // the whole figure's tip about its sideways axis

    // From [body, leg, leg, arm, arm]; a list of another length gives a figure with what it has.
    void build(const std::vector<MeshPtr>& parts, const char* name);
    bool built() const { return node != nullptr; }
    // Writes the limb angles and the node's heading and tilt into the nodes.
    void apply(float heading);
    void set_parts_visible(bool on);
};

}  // namespace zb
