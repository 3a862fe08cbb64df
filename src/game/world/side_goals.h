#pragma once
// The side goals of a chase, cargo delivery and barricades: their distances, the barricade's
// blocks and contact rule, and the models of the markers, the barricade and the crate. The
// world's goal steps (side_goals.cpp) run them.
#include <array>

#include <glm/vec2.hpp>

#include "game/world/car.h"
#include "platform/render/scene.h"

namespace zb::goals {

using Vec2 = glm::vec2;

inline constexpr float PICKUP_R = 4.6f;    // the crate is taken closer than this
inline constexpr float DROP_R = 5.0f;      // delivered within this of the drop-off
inline constexpr float FOLLOW_R = 260.0f;  // a pick-up farther than this moves nearer
inline constexpr float BARRICADE_FAR = 230.0f;
inline constexpr float BLOCK_R = 0.42f;    // a barrier block as a circle
inline constexpr float RUNNER_PUSH_R = 0.77f;
inline constexpr double PICKUP_WAIT = 18.0, AFTER_DELIVERY = 7.0, AFTER_MISS = 12.0, SEARCH_AGAIN = 2.0;
inline constexpr double BARRICADE_WAIT = 24.0, BARRICADE_SEARCH_AGAIN = 1.5, BARRICADE_LEFT_BEHIND = 1.0;

// The five block centres across the lane: pos + side (-1.5 + 0.75 k), side = (-dir.z, dir.x).
std::array<Vec2, 5> barricade_blocks(Vec2 pos, Vec2 dir);

// The first pair, circles outer and blocks inner, whose gap (distance - circle radius - BLOCK_R)
// is below 0; only that pair decides.
struct BarricadeHit {
    bool hit = false;
    int circle = -1, block = -1;
    float gap = 0;
};
BarricadeHit barricade_contact(const CarCircles& circles, const std::array<Vec2, 5>& blocks);

// Where a car slower than the smash speed is pushed: away from the block's centre, or straight
// back against its heading when the centres coincide.
Vec2 push_dir(Vec2 circle, Vec2 block, Vec2 car_fwd);

// ---- models ----
// A marker: the ring and the beam in the colour, and the item (crate or flag) named "Item".
NodePtr marker(const char* color, bool crate);
// The barricade across a lane of that direction: ring and beam in #ff5a3a and the "Barrier".
NodePtr barricade(Vec2 dir);
// The crate that rides on a car's roof (its mesh made once).
NodePtr crate();
// The height of the top of a car's body mesh, 1.2 without one.
float body_top(const Car& c);

}  // namespace zb::goals
