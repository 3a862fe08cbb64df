#pragma once
// PlayerMarker: the flat gold ring with a forward arrowhead that lies under the player in
// portrait, pulsing slightly and turned with the player's heading. The world makes one at its
// construction and drives it every tick.
#include <glm/vec2.hpp>

#include "platform/render/scene.h"

namespace zb {

class PlayerMarker {
public:
    static constexpr float R_IN = 1.5f, R_OUT = 1.82f, R_RIM = 1.98f;
    static constexpr int SEG = 36;

    PlayerMarker();
    NodePtr node;  // hidden until the world shows it
    float _t = 0;

    // Triangles only (positions and colours); shared by every marker.
    static MeshPtr mesh();
    static MaterialPtr material();
    void follow(glm::vec2 pos, float ang, float size, float dt);
    // The scale follow last set (size x the pulse).
    float scale() const { return node->scale.x; }
};

}  // namespace zb
