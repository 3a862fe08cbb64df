/*
 * Runs at most one scenery airliner at a time over a nearby airport. While no plane exists, step
 * counts down a wait and then tries to start a flight; otherwise it moves the plane along a pose
 * computed from elapsed time alone. Landing removes the plane, and the countdown resumes.
 */
#include "game/cast/air_traffic.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/cast/aircraft.h"
#include "game/city/city.h"
#include "game/world/world.h"
#include "platform/core/int_math.h"

namespace zb {

namespace {
// The first two are distances along the flight line, the last is seconds. A take-off covers its
// distance in 12.5 s and a fly-past in about 14.2 s, so the time limit is only a backstop.
constexpr double TAKEOFF_END = 420.0, FLYPAST_END = 280.0, MAX_AIRBORNE = 30.0;
}  // namespace

AirTraffic::Pose AirTraffic::takeoff_pose(double t) {
    // Rolls with acceleration 10 up to 40 units/s, lifts off after 65 and climbs 0.28 per unit
    // flown, up to 45.
    Pose p;
    // Both branches give 80 at 4 s, with the same speed of 40, so the motion has no jump.
    p.s = t < 4.0 ? 5.0 * t * t : 80.0 + 40.0 * (t - 4.0);
    p.a = std::clamp((p.s - 65.0) * 0.28, 0.0, 45.0);
    p.p = p.a > 0.0 ? 0.22 : 0.0;
    return p;
}

AirTraffic::Pose AirTraffic::flypast_pose(double t) {
    Pose p;
    // Starts 260 before the reference point and passes it after about 6.8 s.
    p.s = -260.0 + 38.0 * t;
    p.a = 22.0;
    p.p = 0.0;
    return p;
}

std::optional<ChunkKey> AirTraffic::pick_airport(const City& city, const glm::dvec2& chase) {
    for (const ChunkKey& k : city.load_order) {
        // A key in load_order without a loaded chunk is skipped.
        const auto it = city.chunks.find(k);
        if (it == city.chunks.end() || it->second->kind != "airport") continue;
        if (pos_mod(k.i, 2) != 0 || pos_mod(k.j, 2) != 0) continue;
        const glm::dvec2 centre(Blocks::CELL * k.i + 40.0, Blocks::CELL * k.j + 20.0);
        if (glm::length(centre - chase) <= SEE_RANGE) return k;
    }
    return std::nullopt;
}

void AirTraffic::update(double dt) {
    if (!world) return;
    step(dt, glm::dvec2(world->chase_pos), world->city().streamed());
}

void AirTraffic::step(double dt, const glm::dvec2& chase, const City* city) {
    if (!_plane) {
        // The wait runs only between flights.
        _wait -= dt;
        if (_wait <= 0.0) {
            const double next = _rng().range(25.0, 55.0);
            // Set before the attempt, so a failed one waits a full interval before the next. After
            // a successful one, this wait starts counting once the plane is gone.
            _wait = next;
            _try(chase, city);
        }
        return;
    }
    _t += dt;
    const Pose p = _takeoff ? takeoff_pose(_t) : flypast_pose(_t);
    if (p.s > (_takeoff ? TAKEOFF_END : FLYPAST_END) || _t > MAX_AIRBORNE) {
        _land();
        return;
    }
    _pos = glm::dvec3(_x0 + _dir * p.s, 0.14 + p.a, _z);
    _plane->position = glm::vec3(_pos);
    const float yaw = _dir > 0 ? 0.0f : float(std::numbers::pi);
    // Pitch is applied before yaw, so the nose rises in either direction of flight.
    _plane->rotation = glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(float(p.p), glm::vec3(0, 0, 1));
    _plane->visible = glm::length(glm::dvec2(_pos.x, _pos.z) - chase) > HIDE_NEAR;
}

void AirTraffic::_try(const glm::dvec2& chase, const City* city) {
    if (!city) return;
    const std::optional<ChunkKey> k = pick_airport(*city, chase);
    if (!k) return;
    Rng& r = _rng();
    const double kind_roll = r.randf();
    _takeoff = kind_roll < 0.5;
    const double dir_roll = r.randf();
    _dir = dir_roll < 0.5 ? 1.0 : -1.0;
    const double wx = Blocks::CELL * k->i;
    // A take-off starts 30 short of the runway centre, while a fly-past measures from the centre
    // itself because its distance begins at -260.
    if (_takeoff)
        _x0 = _dir > 0 ? wx + 10.0 : wx + 70.0;
    else
        _x0 = wx + 40.0;
    _z = Blocks::CELL * k->j + 20.0;
    _t = 0.0;
    static const Color BODIES[2] = {hex("#f4f1ea"), hex("#e8eef2")};
    static const Color TAILS[4] = {hex("#1fa6b8"), hex("#d8263a"), hex("#2f9a3a"), hex("#2b6cb0")};
    // Drawn in separate statements because C++ leaves the evaluation order of call arguments open,
    // and the order of draws decides the result.
    const uint32_t body = r.below(2);
    const uint32_t tail = r.below(4);
    _plane = Node::make("Airliner");
    _plane->mesh = Aircraft::mesh(BODIES[body], TAILS[tail]);
    _plane->cast_shadow = false;
    node->add_child(_plane);
    // Placed at once, so the first frame of the flight does not show it at the origin.
    const Pose p = _takeoff ? takeoff_pose(0.0) : flypast_pose(0.0);
    _pos = glm::dvec3(_x0 + _dir * p.s, 0.14 + p.a, _z);
    _plane->position = glm::vec3(_pos);
    // No pitch is needed here, as both poses start level.
    if (_dir < 0) _plane->set_rotation_y(float(std::numbers::pi));
    _plane->visible = glm::length(glm::dvec2(_pos.x, _pos.z) - chase) > HIDE_NEAR;
}

void AirTraffic::_land() {
    if (_plane) {
        node->remove_child(_plane.get());
        _plane.reset();
    }
    _t = 0.0;
}

}  // namespace zb
