#pragma once
// The one camera of the chase: orthographic, at a fixed isometric angle, following the chase
// target with a look-ahead, zooming out with speed and stars, shaking on impacts, and telling the
// shared voxel material where the player is on screen so that what stands in front is cut away.
// The world writes target, look_vel and extra_size every tick; update() eases and places the
// camera once per displayed frame.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/render/mesh.h"
#include "platform/render/scene.h"

namespace zb {

class IsoCam : public Camera {
public:
    static constexpr double YAW = 45.0;    // degrees about the vertical
    static constexpr double PITCH = 40.0;  // degrees below the horizon
    static constexpr double DIST = 60.0;
    static constexpr double ZOOM = 1.2;
    static constexpr double LANDSCAPE_ZOOM = 1.2;
    static constexpr double LANDSCAPE_SIZE = 30.0 / (ZOOM * LANDSCAPE_ZOOM);  // 20.8333
    static constexpr double LANDSCAPE_SCALE = 30.0 / LANDSCAPE_SIZE;          // 1.44
    static constexpr double PORTRAIT_SIZE = 26.5 / ZOOM;                      // 22.0833
    static const glm::dvec2 SCREEN_UP;     // ground direction (x, z) pointing up on the screen
    static const glm::dvec2 SCREEN_RIGHT;  // ground direction (x, z) pointing right on the screen

    glm::dvec2 target{0.0};    // ground point to follow (the chase position)
    glm::dvec2 look_vel{0.0};  // ground velocity for the look-ahead
    double extra_size = 0.0;   // extra view size from speed and stars
    double base_size = LANDSCAPE_SIZE;
    bool portrait = false;
    bool xray = true;          // off passes a cut radius of 0
    // Whether something stands between the camera and the target; written by the world every
    // tick. The cut opens while it does and closes again when the target stands in the clear.
    bool target_hidden = true;
    // Open ground around the target (world units to the nearest building); the cut keeps within
    // it, so an opened building shows the street under the target, not its own floor.
    double target_room = 1e9;

    IsoCam();

    void set_portrait(bool on);
    void snap(const glm::dvec2& point);
    // The shake becomes at least the amount (a larger running shake is not lowered).
    void shake(double amount);
    glm::dvec2 focus() const { return focus_; }
    double shake_amount() const { return shake_; }
    double eased_size() const { return size_; }
    // How far the cut is open, 0 to 1 (it follows target_hidden in a fraction of a second).
    double cut_open() const { return open_; }
    // The direction from a ground point toward the camera (unit length, rising).
    static glm::dvec3 toward_camera();

    // Size of the rendered image in pixels. Until it is given the camera assumes it is not yet in
    // a view (the portrait look-ahead then takes a 720 by 1280 view).
    void set_view_size(int width, int height);
    bool has_view() const { return has_view_; }

    // Per displayed frame: easing, shake decay, placement and the see-through parameters.
    void update(double dt);
    // Places the camera at the eased focus and writes the see-through parameters.
    void place();

    // The material that receives the cut (the shared voxel material unless a test gives another).
    void set_cut_material(MaterialPtr m) { cut_ = std::move(m); }
    // Screen radius of the open cut in pixels for the current view (0 with xray off); the
    // radius written is this times cut_open().
    double cut_radius() const;
    // The look-ahead for the current inputs and view.
    glm::dvec2 look_ahead() const;
    // Visible ground depth of the portrait look-ahead rule.
    double ground_depth() const;

private:
    glm::dvec2 focus_{0.0};
    double shake_ = 0.0;
    double size_ = LANDSCAPE_SIZE;
    double open_ = 1.0;
    bool has_view_ = false;
    MaterialPtr cut_;
};

}  // namespace zb
