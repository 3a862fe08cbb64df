/*
 * Builds the player's figure on foot with its water ripple and moves both tick by tick. step()
 * takes one state per call, in order of priority: drowned, stunned, then swimming or running.
 * knock() only sets the stun timer and a velocity, which the following steps play out. Position
 * and heading live in pos and ang; the scene nodes just follow them.
 */
#include "game/cast/runner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "game/cast/car_models.h"
#include "game/look/vox.h"

namespace zb {

MeshPtr Runner::ripple_mesh() {
    static MeshPtr mesh = [] {
        Vox b;
        const Color col(0.92f, 0.97f, 1.0f, 1.0f);
        for (int k = 0; k < 12; ++k) {
            double a = 2.0 * std::numbers::pi * k / 12.0;
            b.box(glm::dvec3(0.62 * std::cos(a), 0.0, 0.62 * std::sin(a)), glm::dvec3(0.22, 0.04, 0.22), col);
        }
        return b.commit(Vox::glow_material());
    }();
    return mesh;
}

void Runner::build_figure() {
    fig.build(CarModels::runner(), "Runner");
    ripple = Node::make("Ripple");
    ripple->mesh = ripple_mesh();
    ripple->cast_shadow = false;
    ripple->visible = false;
    // The see-through cut opens buildings around the player; it must never eat the player.
    for (const NodePtr& part : {fig.body, fig.legs[0], fig.legs[1], fig.arms[0], fig.arms[1]})
        part->material_override = Vox::solid_material();
}

Runner::Vec2 Runner::fwd() const { return Vec2(std::cos(ang), std::sin(ang)); }

void Runner::knock(Vec2 from_vel, Vec2 away) {
    stun_t = 0.8f;
    // Replaces the old velocity: hit at 10 along the same line as away, he starts at 9.
    vel = from_vel * 0.5f + away * 4.0f;
}

void Runner::step(float dt) {
    protect_t = std::max(0.0f, protect_t - dt);
    // Undoes the hiding at the end of a drowning, so a runner who is no longer drowned shows
    // again.
    fig.set_parts_visible(true);

    if (drowned) {
        _sink += dt;
        if (fig.node) fig.node->position.y = WATER_Y - 0.3f - 0.9f * _sink;
        // The ripple grows by 1 + 0.8 dt a tick, but never past its cap: the world may run on
        // for as long as the end screens stay up, and the scale must stay finite.
        ripple_grow = std::min(ripple_grow * (1.0f + 0.8f * dt), RIPPLE_MAX_SCALE);
        if (ripple) {
            ripple->visible = true;
            ripple->position = glm::vec3(pos.x, WATER_Y + 0.03f, pos.y);
            ripple->scale = ripple_base * ripple_grow;
        }
        if (_sink > 1.2f) fig.set_parts_visible(false);
        return;
    }

    if (stun_t > 0) {
        stun_t -= dt;
        // Exponential decay gives the same slide at any tick length; after the full 0.8 seconds
        // about 2% of the speed is left. Steering has no effect meanwhile.
        vel *= std::exp(-5.0f * dt);
        pos += vel * dt;
        fig.tilt += (1.35f - fig.tilt) * std::min(1.0f, 12.0f * dt);
        if (fig.node) {
            fig.node->position = glm::vec3(pos.x, 0.15f + lift, pos.y);
            fig.apply(ang);
        }
        return;
    }

    fig.tilt = 0;
    ang += steer * TURN * dt;
    float speed = swimming ? SWIM_SPEED : SPEED;
    float k = std::min(1.0f, (swimming ? 3.0f : 8.0f) * dt);
    // Velocity eases towards the heading instead of snapping to it, and more slowly in water, so
    // turns drift wider there. The cap on k prevents overshoot on a long tick.
    vel += (fwd() * speed - vel) * k;
    pos += vel * dt;

    if (swimming) {
        _t += 6.0f * dt;
        fig.tilt = -1.4f;
        // Only the drawn body is set back; pos and the ripple stay at the true place.
        Vec2 at = pos - fwd() * 0.8f;
        if (fig.node) fig.node->position = glm::vec3(at.x, WATER_Y - 0.3f + 0.03f * std::sin(2.0f * _t), at.y);
        fig.arm_a[0] = -0.8f * _t;
        fig.arm_a[1] = -0.8f * _t + static_cast<float>(std::numbers::pi);
        float kick = 0.3f * std::sin(2.5f * _t);
        fig.leg_a[0] = kick;
        fig.leg_a[1] = -kick;
        fig.arm0_wave = 0;
        if (ripple) {
            float s = 1.0f + 0.1f * std::sin(1.3f * _t);
            ripple->visible = true;
            ripple->position = glm::vec3(pos.x, WATER_Y + 0.03f, pos.y);
            // Ground angles run from x towards z, the opposite sense to a positive turn about the
            // y axis, hence the minus.
            ripple->rotation = glm::angleAxis(-ang, glm::vec3(0, 1, 0));
            // Kept without the growth factor, because the drowning branch scales up from the last
            // swimming size.
            ripple_base = glm::vec3(1.55f * s, 1.0f, 0.95f * s);
            ripple->scale = ripple_base;
        }
    } else {
        _t += 11.0f * dt;
        float s = std::sin(_t);
        if (fig.node) fig.node->position = glm::vec3(pos.x, std::fabs(s) * 0.12f + lift, pos.y);
        fig.leg_a[0] = s * 0.8f;
        fig.leg_a[1] = -s * 0.8f;
        fig.arm_a[0] = -s * 0.6f;
        fig.arm_a[1] = s * 0.6f;
        fig.arm0_wave = 0;
        if (ripple) ripple->visible = false;
    }
    fig.apply(ang);
}

}  // namespace zb
