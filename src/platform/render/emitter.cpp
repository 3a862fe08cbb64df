/*
 * Simulates the particles on the CPU and rewrites one instanced cube mesh from them. The
 * constructor forces the parameters into a usable range and sizes the instance arrays to the
 * particle limit; each update then moves and ages the particles, drops the expired ones, emits new
 * ones and copies the survivors into the instances. The emission cap keeps the particle list no
 * longer than those arrays, so the copy can index both alike.
 */
#include "platform/render/emitter.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/rng.h"
#include "platform/render/primitives.h"

namespace zb {

Emitter::Emitter(EmitterParams p) : p_(std::move(p)) {
    p_.amount = std::clamp(p_.amount, 1, 4096);
    // Both lower limits matter later: update() divides by the life and by the amount, and an
    // emission interval of zero would never let its loop end.
    p_.life = std::max(p_.life, 0.01f);
    // A zero vector has no direction and would normalize to NaN, which would spread to every
    // position.
    if (glm::length(p_.direction) <= 0) p_.direction = glm::vec3(1, 0, 0);
    p_.direction = glm::normalize(p_.direction);
    if (p_.ramp.empty()) p_.ramp = {{0.0f, glm::vec4(1)}};
    node_ = Node::make("emitter");
    node_->cast_shadow = false;
    inst_ = std::make_shared<Instances>();
    inst_->mesh = cube_mesh(p_.edge, glm::vec4(1), p_.material);
    inst_->resize(size_t(p_.amount));
    inst_->set_visible(0);
    node_->instances = inst_;
    parts_.reserve(size_t(p_.amount));
}

glm::vec4 Emitter::ramp_at(const std::vector<EmitterParams::Stop>& ramp, float t) {
    if (ramp.empty()) return glm::vec4(1);
    if (t <= ramp.front().t) return ramp.front().color;
    // Stops must be in ascending t. The earlier tests have failed by now, so t lies above the
    // previous stop: with stops at 0 and 0.5, t = 0.25 mixes them half and half.
    for (size_t i = 1; i < ramp.size(); ++i)
        if (t <= ramp[i].t) {
            const float span = ramp[i].t - ramp[i - 1].t;
            const float f = span > 0 ? (t - ramp[i - 1].t) / span : 1.0f;
            return ramp[i - 1].color + (ramp[i].color - ramp[i - 1].color) * f;
        }
    return ramp.back().color;
}

void Emitter::update(double dt_d) {
    const float dt = float(std::max(0.0, dt_d));
    for (auto& q : parts_) {
        // Velocity changes before position, so a particle at rest already moves in its first step
        // under gravity.
        q.vel += p_.gravity * dt;
        q.pos += q.vel * dt;
        q.age += dt;
    }
    parts_.erase(std::remove_if(parts_.begin(), parts_.end(), [&](const P& q) { return q.age >= p_.life; }),
                 parts_.end());
    // Emit evenly: one particle every life / amount seconds.
    const double every = double(p_.life) / double(p_.amount);
    since_emit_ += dt;
    Rng& rng = Rng::global();
    // Time short of a full interval carries over to the next call: with life 1 and amount 16 the
    // interval is 0.0625, so a step of 0.1 emits one particle and keeps 0.0375.
    while (since_emit_ >= every) {
        since_emit_ -= every;
        // The interval is used up even when the list is full, so no backlog builds up to burst out
        // later.
        if (int(parts_.size()) >= p_.amount) continue;
        // A direction inside the cone: turn the axis by up to the spread about a random side axis.
        const double tilt = rng.range(0.0, double(p_.spread_deg)) * 3.14159265358979 / 180.0;
        const double roll = rng.range(0.0, 6.283185307179586);
        const double speed = rng.range(double(p_.speed_min), double(p_.speed_max));
        const glm::vec3 d = p_.direction;
        // The cross product with a nearly parallel axis shrinks towards zero, so a mostly vertical
        // direction takes x as its helper instead of y.
        const glm::vec3 helper = std::abs(d.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
        const glm::vec3 s1 = glm::normalize(glm::cross(d, helper)), s2 = glm::cross(d, s1);
        const glm::vec3 side = s1 * float(std::cos(roll)) + s2 * float(std::sin(roll));
        const glm::vec3 dir = d * float(std::cos(tilt)) + side * float(std::sin(tilt));
        // The time still left over is the particle's starting age: a step of 0.2 at that interval
        // gives 0.1375, 0.075 and 0.0125.
        parts_.push_back(P{glm::vec3(0.0f), dir * float(speed), float(since_emit_)});
    }
    for (size_t i = 0; i < parts_.size(); ++i) {
        const P& q = parts_[i];
        // A long step can create a particle already past its life; the clamp holds it at the end
        // of its curves until the next update removes it.
        const float t = std::clamp(q.age / p_.life, 0.0f, 1.0f);
        const float s = std::max(0.001f, p_.size_start + (p_.size_end - p_.size_start) * t);
        glm::mat4 m = glm::translate(glm::mat4(1.0f), q.pos);
        inst_->xf[i] = glm::scale(m, glm::vec3(s));
        inst_->color[i] = ramp_at(p_.ramp, t);
    }
    ++inst_->version;
    inst_->set_visible(int(parts_.size()));
}

}  // namespace zb
