/*
 * Decides, step by step, how a police car drives, leaving the answer in throttle and steer and at
 * times damping vel directly. think() is a ladder of cases in priority order: most that apply set
 * the controls and return, so the general pursuit at the bottom runs only when nothing above
 * claimed the step. Pursuit picks an aim point, drives straight at it or through a road node, then
 * adds obstacle avoidance and reversing when stuck. The timers live in the car between calls and
 * count down by dt, so those below a case that returns stand still meanwhile.
 */
#include "game/cast/cop.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/cast/road_lattice.h"

namespace zb {

namespace {

constexpr float PI = 3.14159265358979323846f;

// A vector too short to have a direction gives zero instead of a division by zero, so offsets and
// dot products built on it vanish.
Vec2 unit_or_zero(Vec2 v) {
    float l = glm::length(v);
    return l > 1e-9f ? v / l : Vec2(0.0f);
}
// The right-hand perpendicular of a ground vector.
Vec2 right_of(Vec2 v) { return {-v.y, v.x}; }
// Angle 0 points along +x and grows towards +y, the side right_of() returns, so positive angles
// lie to the right.
Vec2 dir_of(float a) { return {std::cos(a), std::sin(a)}; }

}  // namespace

Cop::Cop() {
    role = Role::COP;
    jackable = false;
}

void Cop::think(float dt) {
    // 1. Wrecked.
    if (!alive) {
        throttle = 0.0f;
        steer = 0.0f;
        return;
    }
    // 2. Officer out: the car stands and coasts down.
    if (officer) {
        throttle = 0.0f;
        steer = 0.0f;
        // The exponential makes the slowing independent of step length: half a second leaves about
        // 14% of the speed however it is divided.
        vel *= std::exp(-4.0f * dt);
        return;
    }
    if (!world) {
        throttle = 0.0f;
        steer = 0.0f;
        return;
    }
    // 3. Target.
    const bool blind = world->blind_t > 0.0f;
    // A blind car heads for the last seen spot with a target velocity of zero. That also switches
    // off the lead, the flank offset, the dodge and the broadside, which all depend on target
    // speed.
    Vec2 tp = blind ? world->last_seen : world->chase_pos;
    Vec2 tv = blind ? Vec2(0.0f) : world->chase_vel;
    float dist = glm::length(tp - pos);

    // 4. Roadblock.
    if (roadblock) {
        if (dist > 16.0f) {
            throttle = 0.0f;
            steer = 0.0f;
            return;
        }
        // Clearing the flag releases the car for good as far as think() goes: it joins the chase
        // in this same step and does not resume waiting if the target draws away.
        roadblock = false;
    }
    // 5. Idle.
    if (!world->chasing || world->game_ended || (world->grace_t > 0.0f && dist > 40.0f)) {
        throttle = 0.0f;
        steer = 0.0f;
        return;
    }
    const float tspeed = glm::length(tv);

    // 6. Superbike dodge.
    if (model == "police_sbike") {
        _dodge_t = std::max(0.0f, _dodge_t - dt);
        _dodge_cd = std::max(0.0f, _dodge_cd - dt);
        if (_dodge_t > 0.0f) {
            steer = _dodge_steer;
            throttle = 1.0f;
            return;
        }
        // Comparing with exactly 0 works because max() clamps the timer there.
        if (_dodge_cd == 0.0f && dist > 1.5f && dist < 12.0f && tspeed > 6.0f) {
            Vec2 to_bike = unit_or_zero(pos - tp);
            // Requires the target to be closing on the bike at more than 6, not merely moving fast
            // nearby.
            if (glm::dot(tv, to_bike) > 6.0f) {
                Vec2 lat = unit_or_zero(right_of(tv));
                // The sign tells which side of the target's path the bike is already on, and it
                // leaves by that side; only a dead-centre bike tosses a coin.
                float s = glm::dot(pos - tp, lat);
                float side;
                if (s > 0.0f) {
                    side = 1.0f;
                } else if (s < 0.0f) {
                    side = -1.0f;
                } else {
                    uint32_t coin = draws().below(2);
                    side = coin == 0 ? 1.0f : -1.0f;
                }
                float want = heading_of(lat * side);
                _dodge_steer = std::clamp(wrap_angle(want - ang) * 3.0f, -1.0f, 1.0f);
                _dodge_t = 0.45f;
                // Both timers run down together, so the next dodge can come 0.95 s after this one
                // ends. The steering stored above is held throughout.
                _dodge_cd = 1.4f;
                steer = _dodge_steer;
                throttle = 1.0f;
                return;
            }
        }
    }
    // 7. Van broadside.
    if (model == "police_van" && tspeed > 3.0f) {
        Vec2 n = tv / tspeed;
        // Only a van more than 4 ahead along the target's travel can block it.
        if (glm::dot(pos - tp, n) > 4.0f && dist < 32.0f) {
            float h = heading_of(right_of(n));
            float h_opp = h + PI;
            // Either way across the path blocks it equally well, so the smaller turn is taken.
            if (std::fabs(wrap_angle(h_opp - ang)) < std::fabs(wrap_angle(h - ang))) h = h_opp;
            steer = std::clamp(wrap_angle(h - ang) * 2.2f, -1.0f, 1.0f);
            throttle = speed() > 3.0f ? 0.25f : 0.0f;
            return;
        }
    }
    // 8. Pursuit.
    const bool tow = model == "police_tow";
    // Seconds of target travel to aim ahead: at distance 11 it is 0.5, so a target moving at 10 is
    // met 5 ahead. It stops growing at 1.1, and the tow truck uses 30% of it.
    float lead = std::clamp(dist / 22.0f, 0.0f, 1.1f) * (tow ? 0.3f : 1.0f);
    Vec2 aim = tp + tv * lead;
    if (dist > 12.0f && tspeed > 1.0f) aim += unit_or_zero(right_of(tv)) * flank;

    _repath -= dt;
    // The line check and waypoint are kept between these refreshes, while aim itself moves every
    // step. _wp is read only when the last check found the way blocked.
    if (_repath <= 0.0f) {
        float next = static_cast<float>(draws().range(0.22, 0.34));
        _repath = next;
        _direct = segment_clear(pos, aim, 0.8f);
        if (!_direct) _wp = _road_waypoint(aim);
    }
    Vec2 drive_pt = _direct ? aim : _wp;
    float diff = wrap_angle(heading_of(drive_pt - pos) - ang);

    _avoid_t -= dt;
    if (_avoid_t <= 0.0f) {
        _avoid_t = 0.1f;
        // Within 5 of the target avoidance is off, so the car closes in directly.
        _avoid = dist > 5.0f ? _whiskers(diff) : 0.0f;
    }
    diff += _avoid;

    // Tested after the refreshes above so that route and avoidance are current once the reversing
    // ends.
    if (_reverse > 0.0f) {
        _reverse -= dt;
        throttle = -1.0f;
        steer = _rev_steer;
        return;
    }
    steer = std::clamp(diff * 2.2f, -1.0f, 1.0f);
    throttle = 1.0f;
    if (blind) throttle = dist > 9.0f ? 0.45f : 0.0f;
    const float spd = speed();
    // The corner brake only ever lowers the throttle (a blind car stopping at the wash stays stopped).
    if (!tow && std::fabs(diff) > 0.9f && spd > 7.0f && glm::length(drive_pt - pos) < spd * 1.2f)
        throttle = std::min(throttle, 0.35f);
    if (world->runner_pos() && dist < 24.0f) {
        // Turns a speed of 8.5 into a share of top speed, for example 0.5 when that is 17; the
        // inner max() prevents a division by zero.
        throttle = std::min(throttle, 8.5f / std::max(top_speed(), 1.0f));
        if (spd > 9.0f) vel *= std::exp(-2.5f * dt);
        if (dist < 13.0f) {
            throttle = 0.0f;
            steer = 0.0f;
            vel *= std::exp(-4.0f * dt);
        }
    }
    // Stuck: only a car that wants to move can be stuck. One that stops on purpose (near the
    // runner, or blind at the wash spot) would otherwise rock back and forth where it stands.
    if (spd < 1.4f && throttle > 0.0f)
        _stuck += dt;
    else
        _stuck = std::max(0.0f, _stuck - 2.0f * dt);
    // Stuck time drains twice as fast as it builds, so brief slow spells do not add up. The
    // reversing chosen here starts with the next call.
    if (_stuck > 0.75f) {
        _stuck = 0.0f;
        float rev = static_cast<float>(draws().range(0.6, 1.0));
        _reverse = rev;
        if (std::fabs(diff) > 0.2f) {
            _rev_steer = diff > 0.0f ? -1.0f : 1.0f;
        } else {
            uint32_t coin = draws().below(2);
            _rev_steer = coin == 0 ? 1.0f : -1.0f;
        }
    }
}

// Returns an angle to add to the heading error. At speed 10 it looks 6.2 ahead and 4.96 along each
// side. With both sides open it takes the one diff leans to, right on zero; with both shut it
// returns 0 and leaves the rest to the stuck logic.
float Cop::_whiskers(float diff) const {
    float look = 3.0f + speed() * 0.32f;
    if (segment_clear(pos, pos + fwd() * look, 0.35f)) return 0.0f;
    float side = look * 0.8f;
    bool left_clear = segment_clear(pos, pos + dir_of(ang - 0.6f) * side, 0.35f);
    bool right_clear = segment_clear(pos, pos + dir_of(ang + 0.6f) * side, 0.35f);
    if (right_clear && (!left_clear || diff >= 0.0f)) return 1.1f;
    if (left_clear) return -1.1f;
    return 0.0f;
}

Vec2 Cop::_road_waypoint(Vec2 aim) const {
    const float C = RoadLattice::CELL;
    // floor() rather than a plain cast, so that x = -1 falls in cell -1 and not in cell 0.
    int i = static_cast<int>(std::floor(pos.x / C));
    int j = static_cast<int>(std::floor(pos.y / C));
    glm::ivec2 cand[8] = {{i, j}, {i + 1, j}, {i, j + 1}, {i + 1, j + 1}};
    int n = 4;
    glm::ivec2 nn = RoadLattice::nearest_node(pos);
    // Beside a node, that node is too close to be chosen below, so its four neighbours join the
    // cell corners. This fills the array's eight places exactly.
    if (glm::length(RoadLattice::node_pos(nn) - pos) <= 9.0f) {
        cand[n++] = nn + glm::ivec2(1, 0);
        cand[n++] = nn + glm::ivec2(-1, 0);
        cand[n++] = nn + glm::ivec2(0, 1);
        cand[n++] = nn + glm::ivec2(0, -1);
    }
    bool found = false;
    float best = 0.0f;
    Vec2 best_pos = aim;
    for (int k = 0; k < n; ++k) {
        Vec2 np = RoadLattice::node_pos(cand[k]);
        float to_car = glm::length(np - pos);
        if (to_car < 8.0f) continue;
        if (!segment_clear(pos, np, 0.5f)) continue;
        // Mostly nearness to the aim, with a mild charge for the drive there: 20 from the aim and
        // 10 from the car scores 23, beating 18 and 30, which scores 27.
        float score = glm::length(np - aim) + 0.3f * to_car;
        if (!found || score < best) {
            found = true;
            best = score;
            best_pos = np;
        }
    }
    // Still the aim itself when no node was far enough away and reachable in a clear line.
    return best_pos;
}

}  // namespace zb
