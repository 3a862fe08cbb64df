#pragma once
// Heli: the police helicopter over the chase from three stars. It flies at its cruising height
// after the chase target on a springy, slightly wandering follow, climbs over any roof in its
// way and comes back down past it, lights the target with a moving spotlight disc, and flies off
// toward the screen's right when the world sets `leaving`. It touches nothing.
#include <functional>

#include <glm/vec2.hpp>

#include "platform/render/scene.h"

namespace zb {

class Heli {
public:
    using Vec2 = glm::vec2;
    static constexpr float MAX_SPEED = 24.0f;
    // Over roofs: the ground reach of rotor and tail from the mast, and the height the craft's
    // middle keeps above the highest roof within it (skids, bob and the nose dip stay a good
    // metre clear).
    static constexpr float REACH = 5.0f;
    static constexpr float CLEARANCE = 3.2f;

    Vec2 pos{0, 0};
    Vec2 vel{0, 0};
    float height = 9.0f;  // cruising height
    float alt = 9.0f;     // flying height now: the cruising height, or above the roofs under it
    // The highest the city reaches over the square p +- r; none: open ground everywhere.
    std::function<float(Vec2 p, float r)> roofs;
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
    // The flying height the roofs under and just ahead of the craft ask for (the cruising
    // height over open ground).
    float wanted_alt() const;
};

}  // namespace zb
