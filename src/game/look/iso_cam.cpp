/*
 * Follows a ground point with an orthographic camera at a fixed angle and opens a round cut where
 * something hides it. update() eases focus, size, shake and opening, then calls place(), which
 * positions the camera and writes the cut into a material. Unless another is set, that is the
 * shared voxel material, so the camera placed last decides its cut.
 */
#include "game/look/iso_cam.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/look/vox.h"
#include "platform/core/rng.h"

namespace zb {

// These restate YAW: at 45 degrees the ground direction away from the camera is -(sin 45, cos 45).
// A change of YAW must change both vectors.
const glm::dvec2 IsoCam::SCREEN_UP{-0.70710678, -0.70710678};
const glm::dvec2 IsoCam::SCREEN_RIGHT{0.70710678, -0.70710678};

namespace {
constexpr double DEG = 3.14159265358979323846 / 180.0;
}

IsoCam::IsoCam() {
    keep = Keep::Height;
    near_plane = 1.0f;
    far_plane = 160.0f;
    size = float(base_size);
    viewport = {1280, 720};
    place();
}

void IsoCam::set_portrait(bool on) {
    portrait = on;
    keep = on ? Keep::Width : Keep::Height;
    base_size = on ? PORTRAIT_SIZE : LANDSCAPE_SIZE;
    size_ = base_size;
    size = float(size_);
}

void IsoCam::snap(const glm::dvec2& point) {
    target = point;
    focus_ = point;
    open_ = target_hidden ? 1.0 : 0.0;
    place();
}

glm::dvec3 IsoCam::toward_camera() {
    const double yaw = YAW * DEG, pitch = PITCH * DEG;
    return {std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
}

void IsoCam::shake(double amount) { shake_ = std::max(shake_, amount); }

void IsoCam::set_view_size(int width, int height) {
    viewport = {std::max(1, width), std::max(1, height)};
    has_view_ = true;
}

double IsoCam::ground_depth() const {
    const double w = has_view_ ? viewport.x : 720.0;
    const double h = has_view_ ? viewport.y : 1280.0;
    // In portrait size_ spans the width, so h / w turns it into the height, and the sine undoes
    // the foreshortening of the ground. With 22.08 units at 720 by 1280 the depth is about 61.1.
    return size_ * h / std::max(w, 1.0) / std::sin(PITCH * DEG);
}

glm::dvec2 IsoCam::look_ahead() const {
    if (!portrait) return look_vel * (0.45 / LANDSCAPE_SCALE);
    const glm::dvec2 lead = look_vel * 0.95;
    double u = glm::dot(lead, SCREEN_UP);
    const double r = 0.3 * glm::dot(lead, SCREEN_RIGHT);
    const double depth = ground_depth();
    u = std::clamp(u, -0.26 * depth, 0.26 * depth);
    return SCREEN_UP * u + SCREEN_RIGHT * r;
}

void IsoCam::update(double dt) {
    // 1. Focus toward the target plus look-ahead.
    const glm::dvec2 wanted = target + look_ahead();
    // Capping the factor at 1 keeps a long frame from overshooting: from dt = 0.25 on, the focus
    // lands exactly on the wanted point.
    focus_ += (wanted - focus_) * std::min(1.0, 4.0 * dt);
    // 2. Size toward base plus extra.
    const double want_size = base_size + extra_size / (portrait ? ZOOM : ZOOM * LANDSCAPE_ZOOM);
    double k;
    if (portrait) k = want_size > size_ ? std::min(1.0, 1.4 * dt) : std::min(1.0, 0.55 * dt);
    else k = std::min(1.0, 1.5 * dt);
    size_ += (want_size - size_) * k;
    size = float(size_);
    // 3. Shake decay; the cut opens quickly when the target is hidden and closes a little slower.
    shake_ = std::max(0.0, shake_ - 2.5 * dt);
    open_ = target_hidden ? std::min(1.0, open_ + 6.0 * dt) : std::max(0.0, open_ - 3.0 * dt);
    // 4. Placement.
    place();
}

double IsoCam::cut_radius() const {
    if (!xray) return 0.0;
    const double m = std::min(viewport.x, viewport.y);
    return portrait ? m * 0.26 : m * 0.16 * LANDSCAPE_SCALE / ZOOM;
}

void IsoCam::place() {
    glm::dvec3 look(focus_.x, 0.0, focus_.y);
    if (shake_ > 0.0) {
        Rng& rng = Rng::global();
        const double ox = rng.range(-1.0, 1.0);
        const double oz = rng.range(-1.0, 1.0);
        look += glm::dvec3(ox, 0.0, oz) * (shake_ * 0.6);
    }
    const glm::dvec3 dir = toward_camera();
    // Must come before project() and depth_of() below, which depend on the camera's placement. The
    // shake shifts eye and look point together, so the viewing angle stays fixed.
    look_at(glm::vec3(look + dir * DIST), glm::vec3(look), glm::vec3(0, 1, 0));

    Material* m = cut_ ? cut_.get() : Vox::material().get();
    if (!xray) {
        m->set("xray_radius", 0.0f);
        return;
    }
    const glm::vec3 p(float(target.x), 0.6f, float(target.y));
    // Our projection already gives pixels of the rendered image (the view is drawn 1:1).
    m->set("xray_pos", project(p));
    m->set("xray_depth", depth_of(p));
    m->set("xray_mode", portrait ? 1 : 0);
    // Pixels per world unit: the view is drawn 1:1 into a render of the viewport's size.
    const double ppu = double(viewport.y) / std::max(1e-6, double(extent().y));
    // If 720 pixels show 20.83 units, a unit is 34.56 pixels; a room of 3 then limits the
    // landscape radius of 138 to about 104, and a half-open cut gets 52.
    m->set("xray_radius", float(std::min(cut_radius(), std::max(0.0, target_room) * ppu) * open_));
    m->set("cam_proj", projection()[1][1]);
}

}  // namespace zb
