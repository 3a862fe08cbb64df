#pragma once
// Heli: the police helicopter over the chase from three stars. It flies at a fixed height after
// the chase target on a springy, slightly wandering follow, lights the target with a moving
// spotlight disc, and flies off toward the screen's right when the world sets `leaving`. It
// touches nothing.
#include <glm/vec2.hpp>

#include "platform/render/scene.h"

namespace zb {

class Heli {
public:
    using Vec2 = glm::vec2;
    static constexpr float MAX_SPEED = 24.0f;

    Vec2 pos{0, 0};
    Vec2 vel{0, 0};
    float height = 9.0f;
    bool leaving = false;
    float _t = 0;
    float heading = 0;   // eased toward the direction of flight
    float rotor_a = 0, tail_a = 0;

    // The helicopter's node, and the spotlight pool that lies in world coordinates (the world
    // hangs it beside the helicopter, not under it).
    NodePtr node, body, rotor, tail, spot;
    void build();
    static MeshPtr body_mesh();
    static MeshPtr rotor_mesh();
    static MeshPtr tail_mesh();
    static MeshPtr spot_mesh();
    // The spotlight's ground point (its centre), for tests and the tool.
    Vec2 spot_pos{0, 0};
    bool spot_on = false;

    void place(Vec2 p);
    void step(float dt, Vec2 target, Vec2 target_vel);
};

}  // namespace zb
