#pragma once
// The intro walk: at the start of a run from the menu the driver walks out of the bank, down its
// steps and behind the waiting car to the driver's door; the door shuts, the horn sounds and the
// chase can begin. The path and the step heights need no world; the world's steps (intro.cpp)
// lead the figure and the camera.
#include <array>
#include <vector>

#include <glm/vec2.hpp>

namespace zb::intro {

using Vec2 = glm::vec2;

inline const std::array<Vec2, 3> INTRO_START = {Vec2(19.6f, 20.0f), Vec2(22.8f, 20.0f), Vec2(24.4f, 20.0f)};
inline constexpr float INTRO_SPEED = 4.6f;
inline constexpr float INTRO_LEAD = 0.35f;
inline constexpr float HORN_AFTER = 0.35f;  // after the door
inline constexpr float END_AFTER = 0.9f;    // after the door
inline const Vec2 CAM_FROM{22.0f, 20.0f};

// The walk for a car at c facing f with its left l = -right and its half sizes: the three start
// points, behind the car on its left, beside the driver's door, the door.
std::vector<Vec2> path(Vec2 c, Vec2 f, float half_len, float half_w);
float length(const std::vector<Vec2>& path);
// The point at distance s along the path (its end beyond) and the direction of its segment.
struct At {
    Vec2 pos{0, 0};
    Vec2 dir{1, 0};
};
At at(const std::vector<Vec2>& path, float s);
// The height of the bank's steps under x, with the bank at its start place.
float step_height(float x);
// The camera's target t seconds into the walk: eased from CAM_FROM to CAM_FROM + (5, 0) in 2 s.
Vec2 camera_target(double t);

}  // namespace zb::intro
