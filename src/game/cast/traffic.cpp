/*
 * Steers one civilian car from crossing to crossing. Each think call follows the front point of a
 * short route and turns the heading error, the car ahead and the player on foot into throttle and
 * steer. When the route runs out, a new one is planned from the travel direction the last plan
 * left behind. A daze suspends all this; when it ends, the car picks a lane from where it stands
 * or parks for good.
 */
#include "game/cast/traffic.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/cast/road_lattice.h"
#include "platform/core/float_math.h"

namespace zb {

namespace {
glm::ivec2 right_of(glm::ivec2 d) { return {-d.y, d.x}; }
}  // namespace

Traffic::Traffic() {
    role = Role::TRAFFIC;
    // A plan holds at most three points: entry, turn point and exit.
    _targets.reserve(3);
}

void Traffic::start_lane(Vec2 p, glm::ivec2 d, float lane_offset) {
    dir = d;
    lane = lane_offset;
    place(p, atan2_f(static_cast<float>(d.y), static_cast<float>(d.x)));
    vel = fwd() * cruise;
    _targets.clear();
}

// A shorter knock never cuts a longer daze short.
void Traffic::daze(float t) { _dazed = std::max(_dazed, t); }

void Traffic::think(float dt) {
    _honk = std::max(0.0f, _honk - dt);
    if (!alive || role == Role::PARKED) {
        throttle = 0.0f;
        steer = 0.0f;
        return;
    }
    if (_dazed > 0.0f) {
        _dazed -= dt;
        throttle = 0.0f;
        steer = 0.0f;
        if (_dazed <= 0.0f) {
            _dazed = 0.0f;
            _rejoin();
        }
        return;
    }
    if (_targets.empty()) _plan();
    if (glm::length(_targets.front() - pos) <= 2.2f) {
        _targets.erase(_targets.begin());
        if (_targets.empty()) _plan();
    }
    Vec2 to = _targets.front() - pos;
    float diff = wrap_angle(heading_of(to) - ang);
    // Steering saturates at an error of 0.4 rad.
    steer = std::clamp(diff * 2.5f, -1.0f, 1.0f);

    _ahead_t -= dt;
    if (_ahead_t <= 0.0f) {
        _ahead_t = 0.15f;
        _blocked = _car_ahead();
    }
    float want = cruise;
    if (std::fabs(diff) > 0.5f) want *= 0.55f;
    if (_blocked) want = 0.0f;
    if (world) {
        if (auto r = world->runner_pos(); r && glm::length(*r - pos) < 9.0f) want = 0.0f;
    }
    if (want > 0.0f)
        throttle = max_speed > 0.0f ? std::clamp(want / max_speed, 0.0f, 1.0f) : 1.0f;
    else
        throttle = 0.0f;
    // Zero throttle alone may leave the car rolling, so speed also decays exponentially,
    // independent of frame length.
    if (want == 0.0f && fspeed() > 0.5f) vel *= std::exp(-3.0f * dt);
}

void Traffic::_plan() {
    const float H = RoadLattice::H;
    glm::ivec2 d = dir;
    Vec2 df(d);
    // Looking half a cell ahead finds the coming crossing, not the one just left.
    glm::ivec2 node = RoadLattice::nearest_node(pos + df * (RoadLattice::CELL * 0.5f));
    Vec2 np = RoadLattice::node_pos(node);
    Vec2 rgt(right_of(d));
    Vec2 entry = np - df * (H + 1.5f) + rgt * lane;

    double r = (rng ? *rng : Rng::global()).randf();
    glm::ivec2 d2 = d;
    if (r < 0.22)
        d2 = {-d.y, d.x};  // right turn
    else if (r < 0.42)
        d2 = {d.y, -d.x};  // left turn
    Vec2 d2f(d2);
    Vec2 rgt2(right_of(d2));
    Vec2 exit = np + d2f * (H + 1.5f) + rgt2 * lane;

    _targets.clear();
    _targets.push_back(entry);
    if (d2 != d) {
        Vec2 mid = (entry + exit) * 0.5f;
        // The two lane lines meet here; the turn point lies halfway between it and the entry-exit
        // chord, rounding the bend.
        Vec2 corner = np + (rgt + rgt2) * lane;
        _targets.push_back(mid + (corner - mid) * 0.5f);
    }
    _targets.push_back(exit);
    // Already the exit direction, though the car has yet to reach the crossing.
    dir = d2;
}

void Traffic::_rejoin() {
    Vec2 f = fwd();
    if (std::fabs(f.x) > std::fabs(f.y))
        dir = {f.x > 0.0f ? 1 : -1, 0};
    else
        dir = {0, f.y >= 0.0f ? 1 : -1};
    if (!RoadLattice::is_road(pos)) {
        role = Role::PARKED;
        return;
    }
    Vec2 np = RoadLattice::node_pos(RoadLattice::nearest_node(pos));
    float off = glm::dot(pos - np, Vec2(right_of(dir)));
    lane = std::fabs(off) > 3.0f ? 4.5f : 1.5f;
    // A negative offset means the wrong side: heading (1, 0) at offset -4 gives lane 4.5 and
    // direction (-1, 0).
    if (off < 0.0f) dir = -dir;
    _targets.clear();
}

bool Traffic::_car_ahead() {
    if (!world) return false;
    float look = 4.5f + fspeed() * 0.45f;
    Vec2 f = fwd();
    Vec2 rt = right();
    std::size_t n = world->car_count();
    for (std::size_t i = 0; i < n; ++i) {
        Car* c = world->car_at(i);
        if (!c || c == this) continue;
        Vec2 d = c->pos - pos;
        float along = glm::dot(d, f);
        if (along < 0.5f || along > look + c->half_len) continue;
        if (std::fabs(glm::dot(d, rt)) >= 1.4f) continue;
        // The exact zero test works because think clamps the countdown at 0.
        if (c->role == Role::PLAYER && _honk == 0.0f && along < 6.0f) {
            _honk = 4.0f;
            world->honk(*this);
        }
        return true;
    }
    return false;
}

}  // namespace zb
