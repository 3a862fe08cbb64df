#pragma once
// What the in-run display and the menu read, copied from the world and the profile once per
// displayed frame. The copy keeps its vectors' storage from frame to frame, so a frame allocates
// nothing once the lists have grown to the run's size.
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "ui/hud.h"
#include "ui/menu.h"

namespace zb {

class World;
class Save;
class Camera;
namespace ui {
struct Rect;
}

// Fills everything of s that the world and the profile's cash give; `project` and `process_ms`
// are the caller's.
void fill_hud_state(HudState& s, const World& w, int64_t profile_cash);
void fill_menu_state(MenuState& m, const Save& save);

// A camera's pixel for a world point, in view units of a view of the given size.
glm::vec2 project_to_view(const Camera& cam, glm::vec3 p, glm::vec2 view);

// A touch that begins inside one of these rectangles (the display's buttons) does not steer.
bool touch_blocked(const std::vector<ui::Rect>& rects, glm::vec2 p);

}  // namespace zb
