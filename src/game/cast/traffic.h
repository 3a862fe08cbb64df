#pragma once
// The civilian car: keeps a lane to the right of the road axis, plans its way through each crossing,
// slows for turns, stops behind cars in its lane and for the player on foot, honks at the player's
// car, and after a knock stands dazed, then rejoins a lane or stays put as a parked car. Parked
// cars are Traffic with the role PARKED and make no decisions.
#include <vector>

#include <glm/vec2.hpp>

#include "game/world/car.h"
#include "platform/core/rng.h"

namespace zb {

class Traffic : public Car {
public:
    Traffic();

    glm::ivec2 dir{1, 0};   // axis direction of travel: (+-1, 0) or (0, +-1)
    float lane = 1.5f;      // lane offset right of the road axis, 1.5 or 4.5
    float cruise = 9.0f;    // wanted speed on a straight
    // The source of the turn choices; the process-wide one when null.
    Rng* rng = nullptr;

    void start_lane(Vec2 p, glm::ivec2 d, float lane_offset);
    void daze(float t);
    void think(float dt) override;

    void _plan();
    void _rejoin();
    bool _car_ahead();

    std::vector<Vec2> _targets;  // route points still ahead, nearest first
    float _dazed = 0.0f;
    float _ahead_t = 0.0f;
    bool _blocked = false;
    float _honk = 0.0f;
};

}  // namespace zb
