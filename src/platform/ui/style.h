#pragma once
// Flat style box: the one look of panels, buttons and bars. Sides are ordered left, top, right,
// bottom; corners top-left, top-right, bottom-right, bottom-left.
#include <glm/vec2.hpp>

#include "platform/core/color.h"

namespace zb::ui {

enum Side { LEFT = 0, TOP = 1, RIGHT = 2, BOTTOM = 3 };

struct StyleBox {
    Color bg{0.6f, 0.6f, 0.6f, 1.f};
    bool draw_center = true;
    float corner[4] = {0, 0, 0, 0};
    float border[4] = {0, 0, 0, 0};
    Color border_color{0.8f, 0.8f, 0.8f, 1.f};
    bool anti_aliased = false;  // corners are drawn hard either way
    Color shadow_color{0, 0, 0, 0.6f};
    float shadow_size = 0;      // width of the soft fade around the box
    glm::vec2 shadow_offset{0, 0};
    float margin[4] = {0, 0, 0, 0};  // content margin

    void set_corner_radius_all(float r) { corner[0] = corner[1] = corner[2] = corner[3] = r; }
    void set_border_width_all(float w) { border[0] = border[1] = border[2] = border[3] = w; }
    void set_content_margin_all(float m) { margin[0] = margin[1] = margin[2] = margin[3] = m; }
    glm::vec2 margin_size() const { return {margin[LEFT] + margin[RIGHT], margin[TOP] + margin[BOTTOM]}; }
};

}  // namespace zb::ui
