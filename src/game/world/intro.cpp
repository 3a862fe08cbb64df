// The intro walk in the chase world.
#include "game/world/intro.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/cast/runner.h"
#include "game/world/world.h"
#include "game/world/world_actors.h"

namespace zb {

namespace intro {

std::vector<Vec2> path(Vec2 c, Vec2 f, float half_len, float half_w) {
    const Vec2 l(f.y, -f.x);  // minus the car's right (-sin, cos)
    std::vector<Vec2> p(INTRO_START.begin(), INTRO_START.end());
    // The first two added points keep 0.6 clear of the car's side, so the figure walks past it;
    // the last leg closes in to 0.1 and turns the figure towards the door.
    p.push_back(c - f * (half_len + 0.9f) + l * (half_w + 0.6f));
    p.push_back(c + f * 0.15f + l * (half_w + 0.6f));
    p.push_back(c + f * 0.15f + l * (half_w + 0.1f));
    return p;
}

float length(const std::vector<Vec2>& path) {
    float total = 0;
    for (size_t i = 1; i < path.size(); ++i) total += glm::length(path[i] - path[i - 1]);
    return total;
}

At at(const std::vector<Vec2>& path, float s) {
    At out;
    if (path.empty()) return out;
    if (path.size() == 1) return {path[0], out.dir};
    float left = std::max(0.0f, s);
    for (size_t i = 1; i < path.size(); ++i) {
        const Vec2 seg = path[i] - path[i - 1];
        const float len = glm::length(seg);
        // A segment of no length has no direction, so the previous one is kept instead of dividing
        // by zero.
        const Vec2 d = len > 1e-6f ? seg / len : out.dir;
        // With the start points 3.2 and 1.6 apart, s = 4 uses up the first segment and lands 0.8
        // into the second, at x = 23.6.
        if (left <= len || i + 1 == path.size()) {
            out.dir = d;
            out.pos = left <= len ? path[i - 1] + d * left : path[i];
            return out;
        }
        left -= len;
        out.dir = d;
    }
    return out;
}

float step_height(float x) {
    if (x < 22.6f) return 0.7f;
    if (x < 23.2f) return 0.55f;
    if (x < 23.8f) return 0.35f;
    if (x < 24.4f) return 0.15f;
    return 0.0f;
}

Vec2 camera_target(double t) {
    double u = std::clamp(t / 2.0, 0.0, 1.0);
    // Smoothstep: the camera starts and stops without a jerk. At t = 0.5, u goes from 0.25 to
    // about 0.156, a shift of 0.78.
    u = u * u * (3.0 - 2.0 * u);
    return CAM_FROM + Vec2(static_cast<float>(5.0 * u), 0.0f);
}

}  // namespace intro

bool World::intro_enabled = true;

void World::start_intro() {
    if (!player || on_foot() || !intro_enabled) {
        // Without a walk the listeners are not called from here; only the flag is raised.
        _intro_done_pending = true;
        return;
    }
    // The bank's steps and the walk belong to the start place; a run started elsewhere walks
    // the same way relative to its own start.
    const Vec2 off = start_pos_ - START;
    _intro_runner = std::make_unique<Runner>();
    if (actors && actors->build_scene) {
        _intro_runner->build_figure();
        _intro_runner->fig.node->visible = false;
        actors->node->add_child(_intro_runner->fig.node);
    }
    // INTRO_START is fixed in the start place's coordinates, so the car is moved there first and
    // the finished path is moved back. The last points then meet the real car.
    _intro_path = intro::path(player->pos - off, player->fwd(), player->half_len, player->half_w);
    for (Vec2& p : _intro_path) p += off;
    _intro_runner->pos = _intro_path.front();
    intro_t = 0;
    _intro_door_t = -1;
    _intro_horn = false;
    cam.snap(glm::dvec2(intro::CAM_FROM + off));
}

void World::_end_intro() {
    intro_t = -1;
    _intro_door_t = -1;
    _intro_horn = false;
    if (_intro_runner && _intro_runner->fig.node) _intro_runner->fig.node->detach();
    _intro_runner.reset();
    _intro_path.clear();
    cam.snap(glm::dvec2(chase_pos));
    // The listeners run last, when intro_t is already -1 and the runner is gone, so they see a
    // finished intro.
    for (auto& f : on_intro_done) f();
}

void World::_intro_step(double dt) {
    if (intro_t < 0) return;
    if (!_intro_runner) {
        _end_intro();
        return;
    }
    intro_t += dt;
    const Vec2 off = start_pos_ - START;
    Runner& r = *_intro_runner;
    if (_intro_door_t < 0) {
        // Distance comes from the total time, not from summed steps: at intro_t = 1.35 the figure
        // is 4.6 along the path.
        const float s = static_cast<float>(std::max(0.0, intro_t - intro::INTRO_LEAD)) * intro::INTRO_SPEED;
        const float total = intro::length(_intro_path);
        const intro::At at = intro::at(_intro_path, s);
        r.ang = std::atan2(at.dir.y, at.dir.x);
        r.steer = 0;
        r.step(static_cast<float>(dt));
        // The path decides the position. It is set after the step, and the velocity is zeroed, so
        // that no movement of the runner's own remains.
        r.pos = at.pos;
        r.vel = Vec2(0, 0);
        if (r.fig.node) {
            const float bob = std::fabs(std::sin(r._t)) * 0.12f;
            // The bank's steps stand only at the start place.
            const bool at_bank = off == Vec2(0, 0);
            const float steps = at_bank ? intro::step_height(at.pos.x) : 0.0f;
            r.fig.node->position = glm::vec3(at.pos.x, bob + steps, at.pos.y);
            // The path starts at x = 19.6, so the first 0.4 of the walk stays hidden.
            r.fig.node->visible = s > 0 && at.pos.x - off.x > 20.0f;
        }
        if (s >= total) {
            // Setting the door time ends the walking phase; from the next tick on only the horn
            // and end delays are checked.
            _intro_door_t = intro_t;
            if (r.fig.node) r.fig.node->visible = false;
            _sound("door");
        }
    } else {
        if (!_intro_horn && intro_t - _intro_door_t > intro::HORN_AFTER) {
            _intro_horn = true;
            _sound("horn");
        }
        if (intro_t - _intro_door_t > intro::END_AFTER) {
            _end_intro();
            // Going on would aim the camera at the walk again just after it was snapped to the
            // chase.
            return;
        }
    }
    cam.target = glm::dvec2(intro::camera_target(intro_t) + off);
    cam.look_vel = glm::dvec2(0.0);
    cam.extra_size = 0;
}

}  // namespace zb
