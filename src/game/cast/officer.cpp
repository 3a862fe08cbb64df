/*
 * Runs an officer after a target on foot: he turns at a limited rate, moves, gets pushed out of
 * obstacles, and then his figure is posed. Water decides the movement: he walks around it, unless
 * the target is in it, when he stops at the edge and waves.
 */
#include "game/cast/officer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/world/car.h"
#include "game/cast/car_models.h"
#include "platform/core/float_math.h"
#include "platform/core/rng.h"

namespace zb {

int Officer::draw_variant() {
    double u = Rng::global().randf();
    // About 65 of 100 draws give the first uniform.
    return u < 0.65 ? 0 : 1;
}

void Officer::build_figure(int variant) { fig.build(CarModels::officer(variant), "Officer"); }

Officer::Vec2 Officer::fwd() const { return Vec2(std::cos(ang), std::sin(ang)); }

void Officer::step(float dt, Vec2 target, bool target_in_water) {
    Vec2 d = target - pos;
    float dist = glm::length(d);
    float want = atan2_f(d.y, d.x);
    if (dist > 0.05f) {
        float diff = wrap_angle(want - ang);
        ang += std::clamp(diff, -TURN * dt, TURN * dt);
    }
    float off = std::fabs(wrap_angle(want - ang));
    // Facing more than 1.2 radians away he slows to 40 percent, which tightens his turn. When
    // roughly facing a target more than 9 units off he speeds up to catch it.
    float speed = off < 1.2f ? (dist > 9.0f ? SPEED * CATCH_UP : SPEED) : SPEED * 0.4f;

    Vec2 next = pos + fwd() * speed * dt;
    if (!wet(next)) {
        pos = next;
        _warn = std::max(0.0f, _warn - dt);
        _side = 0;
    } else if (target_in_water) {
        // Refreshed while he is blocked and counted down only when he moves freely, so the waving
        // lasts a moment longer instead of flickering.
        _warn = 0.3f;
    } else {
        _warn = 0;
        const float step = speed * dt;
        // The side that worked last is tried first, so he follows a shore one way rather than
        // switching back and forth.
        const float first = _side < 0 ? -1.0f : 1.0f;
        const float offsets[3] = {0.7f, 1.3f, 1.9f};
        bool moved = false;
        // Tries the smallest detour first, on both sides, then wider ones. If all six points are
        // wet he stays where he is.
        for (float o : offsets) {
            for (float side : {first, -first}) {
                float h = want + side * o;
                Vec2 p = pos + Vec2(std::cos(h), std::sin(h)) * step;
                if (wet(p)) continue;
                pos = p;
                _side = side;
                ang += wrap_angle(h - ang) * 0.4f;
                moved = true;
                break;
            }
            if (moved) break;
        }
    }

    // Must come before the node is placed, or the figure would be drawn inside the obstacle.
    collide();

    if (fig.node) fig.node->position = glm::vec3(pos.x, 0, pos.y);
    if (_warn > 0) {
        _t += 7.0f * dt;
        float k = std::min(1.0f, 12.0f * dt);
        for (float& l : fig.leg_a) l += (0 - l) * k;
        fig.arm_a[0] += (1.75f - fig.arm_a[0]) * k;
        fig.arm0_wave = 0.4f * std::sin(_t);
        fig.arm_a[1] += (-0.55f - fig.arm_a[1]) * k;
    } else {
        _t += 11.0f * dt;
        float s = std::sin(_t);
        // The absolute value gives two hops per stride, one for each leg.
        if (fig.node) fig.node->position.y = std::fabs(s) * 0.12f;
        fig.leg_a[0] = s * 0.8f;
        fig.leg_a[1] = -s * 0.8f;
        fig.arm_a[0] = -s * 0.6f;
        fig.arm_a[1] = s * 0.6f;
        fig.arm0_wave = 0;
    }
    fig.apply(ang);
}

void Officer::collide() {
    if (!world) return;
    props_.clear();
    world->props_near(pos, 1.2f, props_);
    for (const FootProp& p : props_) {
        Vec2 d = pos - p.c;
        float len = glm::length(d);
        float want = RADIUS + p.r;
        if (len >= want) continue;
        // Standing on the very centre: out along +x rather than nowhere.
        Vec2 dir = len > 0.001f ? d / len : Vec2(1, 0);
        pos = p.c + dir * want;
    }
    rects_.clear();
    world->solids_near(pos, 1.0f, rects_);
    for (const chase::Rect& r : rects_) {
        // The nearest point of the rectangle to him; when he is inside, it is his own position and
        // gives no direction to push, hence the fixed shift below.
        Vec2 n(std::clamp(pos.x, float(r.x0), float(r.x1)), std::clamp(pos.y, float(r.z0), float(r.z1)));
        Vec2 d = pos - n;
        float len = glm::length(d);
        if (len <= 0.001f) {
            pos.y += 0.35f;
        } else if (len < RADIUS) {
            pos = n + d / len * RADIUS;
        }
    }
}

}  // namespace zb
