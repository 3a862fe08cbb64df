#pragma once
// Ramps and jumps: a car lifted up a ramp zone and launched off its lip, its landing, the player
// on foot climbing the ramp's eight steps, the ramp's high end as a wall, and the shadow under a
// flying car. The numbers here need no world; the world's steps (ramps.cpp) apply them.
#include <glm/vec2.hpp>

#include "game/city/blocks.h"

namespace zb::ramps {

using Vec2 = glm::vec2;

inline constexpr float TAKE_OFF_SPEED = 9.0f;  // along the climb, strictly faster
inline constexpr float TAKE_OFF_AT = 0.9f;     // of the way up, strictly past
inline constexpr float MIN_CLIMB_SPEED = 2.0f;
inline constexpr float MIN_ALIGN = 0.5f;       // forward . climb direction (60 degrees)
inline constexpr float WALL_LATERAL = 2.5f;
inline constexpr float WALKER_TOP = 1.03f;

// Progress along a ramp: 0 at the foot, 1 at the lip.
float along(const Zone& z, Vec2 p);
// Distance from the ramp's centre line, either side.
float lateral(const Zone& z, Vec2 p);
// The ramp's pitch: atan2(rise, len).
float pitch(const Zone& z);
// Vertical speed at take-off: min(fs, 20) x 0.12 + 2.2.
float take_off_vlift(float fs);
bool takes_off(float t, float fs);

// A clean landing: the car alive, at most 0.5 health lost since take-off, forward speed above 5
// and sideways speed below 4.5.
struct Landing {
    bool alive = true;
    float hp = 100, jump_hp = 100;
    float fspeed = 0, drift = 0;
};
bool clean_landing(const Landing& l);

// The height a walker climbs toward at progress `along`: the eight steps, 0 off the ramp.
float walker_target(float along, float rise);
// A walker is stopped at the high end: coming in from beyond while still below 0.7 of the rise.
bool walker_blocked(float along, float lift, float rise);

// The shadow under a car at that lift: its scale along and across the car and its opacity.
struct Shadow {
    float length = 0, width = 0, opacity = 0;
};
Shadow shadow_at(float lift, float half_len, float half_w);

}  // namespace zb::ramps
