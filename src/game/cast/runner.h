#pragma once
// Runner: the player on foot. It always runs (or swims) along its heading; steering only turns
// it. The chase world creates it at a bail-out, writes `steer`, `swimming`, `lift` and
// `drowned`, resolves its contacts and frees it when the player takes a car. The runner itself
// moves, reacts to a knock and animates its figure.
#include <glm/vec2.hpp>

#include "game/cast/foot_figure.h"

namespace zb {

class Runner {
public:
    using Vec2 = glm::vec2;

    static constexpr float SPEED = 7.2f;
    static constexpr float SWIM_SPEED = 3.4f;
    static constexpr float TURN = 4.2f;
    static constexpr float RADIUS = 0.35f;
    static constexpr float WATER_Y = -1.0f;
    // The drowned ripple spreads while the world runs on behind the end screens; past this
    // scale (a ring some 7 units across) it stops growing.
    static constexpr float RIPPLE_MAX_SCALE = 6.0f;

    Vec2 pos{0, 0};
    Vec2 vel{0, 0};
    float ang = 0;
    float steer = 0;
    bool swimming = false;
    float protect_t = 0;
    bool drowned = false;
    float _sink = 0;
    float lift = 0;
    float stun_t = 0;
    float _t = 0;

    // The figure; `ripple` is placed in world coordinates, so the world hangs it beside the
    // figure (under the same parent), not under it.
    FootFigure fig;
    NodePtr ripple;
    glm::vec3 ripple_base{1, 1, 1};  // the ripple's scale when the runner last swam
    float ripple_grow = 1;           // the drowned ripple's growth on top of that

    // Builds the figure from the runner model and the ripple ring. Called once when the runner
    // enters the scene; a runner without a figure still moves (tests, headless runs).
    void build_figure();
    static MeshPtr ripple_mesh();  // shared by every runner

    Vec2 fwd() const;
    void knock(Vec2 from_vel, Vec2 away);
    void step(float dt);
};

}  // namespace zb
