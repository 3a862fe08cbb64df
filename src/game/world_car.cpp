/*
 * Gives the chase world's cars their state changes, their motion and their decisions. Each tick a
 * think override writes steer and throttle, and drive turns those two into heading, velocity and
 * position, so a think that returns early leaves the car coasting. Cops aim at the chase position
 * through the 40-unit road lattice, while traffic holds a lane and brakes for what stands in it.
 * Both steer by a wrapped angle difference. Damage ends in wreck, after which drive ignores the
 * controls and lets the car roll out.
 */
#include "game/world_car.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/world.h"

namespace zb::standin {

namespace {
// Starts at 1, so an id of 0 belongs to no constructed car; the atomic increment keeps ids
// distinct across threads too.
std::atomic<uint64_t> g_next_id{1};
// Stops exactly on the target instead of overshooting: 14.9 toward 15 with a step of 0.2 gives 15.
float move_toward(float v, float target, float step) {
    if (v < target) return std::min(target, v + step);
    return std::max(target, v - step);
}
float wrap_angle(float a) {
    while (a > static_cast<float>(M_PI)) a -= static_cast<float>(2 * M_PI);
    while (a < -static_cast<float>(M_PI)) a += static_cast<float>(2 * M_PI);
    return a;
}
}  // namespace

Vec2 footprint(const std::string& m) {
    struct Row { const char* id; float hl, hw; };
    static const Row rows[] = {
        {"pride", 1.08f, 0.6f}, {"bus", 3.1f, 0.78f},        {"minibus", 2.2f, 0.75f},
        {"truck", 2.6f, 0.8f},  {"khavar", 2.2f, 0.75f},     {"van", 1.6f, 0.72f},
        {"police_bike", 0.8f, 0.32f}, {"police_sbike", 0.8f, 0.32f}, {"police_van", 1.6f, 0.82f},
        {"police_suv", 1.4f, 0.7f},   {"police_tow", 2.4f, 0.8f},    {"trailer", 4.3f, 0.85f},
    };
    for (const Row& r : rows)
        if (m == r.id) return {r.hl, r.hw};
    return {1.28f, 0.62f};
}

Car::Car() : id(g_next_id.fetch_add(1)) {}

// Sets hp to the new maximum, so applying stats also heals, but alive is left alone and a wreck
// stays a wreck.
void Car::apply_stats(const CarStats& s) {
    if (s.has_name) car_name = s.name;
    max_speed = static_cast<float>(s.speed);
    accel = static_cast<float>(s.accel);
    turn_rate = static_cast<float>(s.turn);
    grip = static_cast<float>(s.grip);
    mass = static_cast<float>(s.mass);
    max_hp = static_cast<float>(s.hp);
    hp = max_hp;
}

void Car::setup(const std::string& model_id, const Color& paint, const CarStats& stats) {
    model = model_id;
    color = paint;
    apply_stats(stats);
    const Vec2 f = footprint(model_id);
    half_len = f.x;
    half_w = f.y;
}

Vec2 Car::fwd() const { return {std::cos(ang), std::sin(ang)}; }
Vec2 Car::right() const { return {-std::sin(ang), std::cos(ang)}; }
float Car::speed() const { return glm::length(vel); }
float Car::fspeed() const { return glm::dot(vel, fwd()); }
// The two factors combine: a limit of 15 with nitro and a flat together gives 15 * 1.4 * 0.55 =
// 11.55.
float Car::top_speed() const {
    float t = max_speed;
    if (nitro_t > 0) t *= 1.4f;
    if (flat_t > 0) t *= 0.55f;
    return t;
}

// Longer shapes get more circles, so that neighbours overlap and leave no gaps along the sides.
// The default 1.28 by 0.62 gives ceil(2.06) + 1 = 4.
int Car::circle_count() const {
    return std::max(2, static_cast<int>(std::ceil(half_len / half_w)) + 1);
}

// The end centres sit half a width inside the bumpers. For the default footprint reach is 0.66,
// which puts four centres at -0.66, -0.22, 0.22 and 0.66 along the heading.
Vec2 Car::circle(int i) const {
    const int n = circle_count();
    const float reach = half_len - half_w;
    const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.5f;
    return pos + fwd() * (-reach + 2.0f * reach * t);
}

void Car::circles(std::vector<Vec2>& out) const {
    out.clear();
    const int n = circle_count();
    for (int i = 0; i < n; ++i) out.push_back(circle(i));
}

void Car::place(Vec2 p, float a) {
    pos = p;
    ang = a;
    vel = {0, 0};
    spin = 0;
    sync_visual(0);
}

void Car::drive(float dt) {
    // A sinking car only drifts to a stop; returning here also freezes its hit, nitro and flat
    // timers.
    if (sinking) {
        sink_t += dt;
        vel *= std::exp(-2.2f * dt);
        pos += vel * dt;
        return;
    }
    hit_cool = std::max(0.0f, hit_cool - dt);
    nitro_t = std::max(0.0f, nitro_t - dt);
    flat_t = std::max(0.0f, flat_t - dt);
    float th = alive ? throttle : 0.0f;
    float st = alive ? steer : 0.0f;
    if (air) {
        vlift -= AIR_G * dt;
        lift = std::max(0.0f, lift + vlift * dt);
        st *= 0.3f;
    }
    float fs = glm::dot(vel, fwd());
    // Steering fades in with forward speed, so a standing car cannot turn on the spot: at 2 units
    // per second it has half its turn rate. Spin is added separately and works at any speed.
    const float sf = std::clamp(std::abs(fs) / 4.0f, 0.0f, 1.0f);
    const float sign = fs >= -0.3f ? 1.0f : -1.0f;
    ang += (st * turn_rate * sf * sign + spin) * dt;
    spin *= std::exp(-4.0f * dt);
    // The heading has just changed but the velocity has not, so splitting the velocity again along
    // the new heading is what produces the sideways slide.
    const Vec2 f = fwd();
    fs = glm::dot(vel, f);
    Vec2 side = vel - f * fs;
    if (th > 0) {
        const float target = top_speed() * th;
        float rate = accel * (nitro_t > 0 ? 1.8f : 1.0f);
        // Above the target the car slows at a fixed 6 per second, whatever its acceleration, for
        // example when nitro runs out.
        if (fs > target) rate = 6.0f;
        fs = move_toward(fs, target, rate * dt);
    } else if (th < 0) {
        fs = move_toward(fs, -0.45f * max_speed, 1.3f * accel * dt);
    } else {
        fs = move_toward(fs, 0.0f, (alive ? 5.0f : 7.0f) * dt);
    }
    // Grip eats only the sideways part, and the exponential makes the decay independent of the
    // step length. What remains is stored as drift.
    side *= std::exp(-grip * dt);
    drift = glm::length(side);
    vel = f * fs + side;
    pos += vel * dt;
}

// True only for the hit that wrecks the car, so a caller can react to the wreck once; later hits
// on it return false. Zero or negative amounts are ignored and cannot heal.
bool Car::damage(float amount) {
    if (!alive || amount <= 0) return false;
    hp -= amount;
    if (hp <= 0) {
        hp = 0;
        wreck();
        return true;
    }
    return false;
}

void Car::wreck() {
    if (!alive) return;
    alive = false;
    wreck_t = 0;
}

void Car::repair_full() {
    hp = max_hp;
    flat_t = 0;
    // A sinking wreck gets its hp back but is not brought to life.
    if (!alive && !sinking) alive = true;
}

Cop::Cop() {
    role = Role::COP;
    jackable = false;
}

namespace {
// A point to drive at on the road lattice: straight at the target when it is close or on the same
// road, else at the next crossing toward it.
Vec2 lattice_aim(Vec2 pos, Vec2 target) {
    const Vec2 d = target - pos;
    if (glm::length(d) < 14.0f) return target;
    const glm::ivec2 n = nearest_node(pos);
    const Vec2 np = node_pos(n);
    const bool on_x_road = std::abs(pos.y - np.y) < 6.0f;  // a road running along x
    const bool on_z_road = std::abs(pos.x - np.x) < 6.0f;
    // Tested before the crossing case, so a car at a crossing whose target lies on one of its
    // roads drives straight at it instead of picking an axis.
    if (on_x_road && std::abs(target.y - np.y) < 6.0f) return target;
    if (on_z_road && std::abs(target.x - np.x) < 6.0f) return target;
    if (glm::length(pos - np) < 7.0f) {
        // At a crossing: take the axis of the larger difference.
        if (std::abs(d.x) > std::abs(d.y)) return np + Vec2(d.x > 0 ? 40.0f : -40.0f, 0);
        return np + Vec2(0, d.y > 0 ? 40.0f : -40.0f);
    }
    if (on_x_road) {
        const float cx = 40.0f * std::round(pos.x / 40.0f);
        const float nx = (target.x > pos.x) ? std::max(cx, pos.x + 1.0f) : std::min(cx, pos.x - 1.0f);
        // Picks the next crossing in the target's direction: from x = 52 a target at 200 gives 80,
        // and a target at 10 gives 40.
        const float gx = (target.x > pos.x) ? 40.0f * std::ceil(pos.x / 40.0f) : 40.0f * std::floor(pos.x / 40.0f);
        (void)nx;
        return {gx, np.y};
    }
    if (on_z_road) {
        const float gz = (target.y > pos.y) ? 40.0f * std::ceil(pos.y / 40.0f) : 40.0f * std::floor(pos.y / 40.0f);
        return {np.x, gz};
    }
    return target;
}
}  // namespace

void Cop::think(float dt) {
    steer = 0;
    throttle = 0;
    if (!alive || !world) return;
    World& w = *world;
    const Vec2 target_pos = w.chase_pos();
    const float dist = glm::length(target_pos - pos);
    if (!w.chasing || has_officer) {
        vel *= std::exp(-4.0f * dt);
        return;
    }
    // A roadblock car stands braked until the target comes within 16, then clears its flag and
    // pursues like the others.
    if (roadblock) {
        if (dist > 16.0f) {
            vel *= std::exp(-4.0f * dt);
            return;
        }
        roadblock = false;
    }
    if (w.grace_t > 0 && dist > 40.0f) return;
    Vec2 target = target_pos;
    if (w.blind_t > 0) target = w.last_seen;
    else if (dist > 10.0f) {
        const Vec2 tv = w.chase_vel();
        target += tv * 0.4f;
        // The speed test also keeps the division by the length away from zero. With a chase
        // velocity of (10, 0) and flank 3, the aim moves by (4, 0) for the lead and (0, 3) to the
        // side.
        if (glm::length(tv) > 1.0f) {
            const Vec2 tr(-tv.y / glm::length(tv), tv.x / glm::length(tv));
            target += tr * flank;
        }
    }
    const Vec2 aim = lattice_aim(pos, target);
    const Vec2 to = aim - pos;
    const float want = std::atan2(to.y, to.x);
    const float diff = wrap_angle(want - ang);
    steer = std::clamp(diff * 2.0f, -1.0f, 1.0f);
    // Standing still on purpose next to a blind-search point is not being stuck.
    if (w.blind_t > 0 && glm::length(to) < 4.0f) {
        stuck_t_ = 0;
        return;
    }
    throttle = 1.0f;
    // Corner brake: only ever lowers the throttle.
    if (std::abs(diff) > 1.1f && speed() > 9.0f) throttle = std::min(throttle, 0.3f);
    // Drive inverts steering when rolling backwards, so negating it here keeps the nose swinging
    // toward the aim while backing out.
    if (reverse_t_ > 0) {
        reverse_t_ -= dt;
        throttle = -1.0f;
        steer = -steer;
        return;
    }
    // Only a car that wants to move and does not counts as stuck. More than a second of it starts
    // 0.8 s of reversing; moving again works the count back down.
    if (throttle > 0.5f && speed() < 1.0f) stuck_t_ += dt;
    else stuck_t_ = std::max(0.0f, stuck_t_ - dt);
    if (stuck_t_ > 1.0f) {
        stuck_t_ = 0;
        reverse_t_ = 0.8f;
    }
}

Traffic::Traffic() { role = Role::TRAFFIC; }

void Traffic::start_lane(Vec2 p, glm::ivec2 dir, float lane) {
    dir_ = dir;
    lane_ = lane;
    pos = p;
    ang = std::atan2(static_cast<float>(dir.y), static_cast<float>(dir.x));
    // Needs ang set first, because fwd reads it; the car enters already at cruise speed.
    vel = fwd() * cruise;
    spin = 0;
    on_lane_ = true;
}

// Overlapping dazes keep the longer remaining time rather than adding up.
void Traffic::daze(float seconds) { daze_t_ = std::max(daze_t_, seconds); }

void Traffic::think(float dt) {
    steer = 0;
    throttle = 0;
    if (!alive || role == Role::PARKED) return;
    if (daze_t_ > 0) {
        daze_t_ -= dt;
        if (daze_t_ <= 0) {
            // Rejoin the nearest lane, or stay standing off the road.
            const glm::ivec2 n = nearest_node(pos);
            const Vec2 np = node_pos(n);
            const float ox = pos.y - np.y, oz = pos.x - np.x;
            if (std::abs(ox) < 6.0f) {
                // The heading left by the crash picks the travel direction, and the distance from
                // the road's axis picks the inner or outer lane: 4.2 off the axis gives lane 4.5.
                dir_ = glm::dot(fwd(), Vec2(1, 0)) >= 0 ? glm::ivec2(1, 0) : glm::ivec2(-1, 0);
                lane_ = std::abs(ox) < 3.0f ? 1.5f : 4.5f;
            } else if (std::abs(oz) < 6.0f) {
                dir_ = glm::dot(fwd(), Vec2(0, 1)) >= 0 ? glm::ivec2(0, 1) : glm::ivec2(0, -1);
                lane_ = std::abs(oz) < 3.0f ? 1.5f : 4.5f;
            } else {
                role = Role::PARKED;
                return;
            }
        }
        return;
    }
    if (!on_lane_) return;
    // Hold the lane: aim 8 ahead on the lane's line.
    const Vec2 d(static_cast<float>(dir_.x), static_cast<float>(dir_.y));
    const Vec2 r(-d.y, d.x);
    const glm::ivec2 n = nearest_node(pos);
    const Vec2 axis = node_pos(n);
    Vec2 line_pt = pos;
    // The offset runs along the right-hand side of travel, so opposite directions use opposite
    // sides of the axis: lane 1.5 is at +1.5 going +x and at -1.5 going -x.
    if (dir_.x != 0) line_pt.y = axis.y + r.y * lane_;
    else line_pt.x = axis.x + r.x * lane_;
    const Vec2 aim = line_pt + d * 8.0f;
    const Vec2 to = aim - pos;
    const float diff = wrap_angle(std::atan2(to.y, to.x) - ang);
    steer = std::clamp(diff * 2.0f, -1.0f, 1.0f);
    // Drive multiplies throttle by top speed, so this fraction yields the cruise speed: 9 / 15 =
    // 0.6. With a flat the top speed is 8.25 and the clamp holds it at full throttle.
    throttle = std::clamp(cruise / std::max(1.0f, top_speed()), 0.0f, 1.0f);
    // Brake for a car in the way.
    if (world) {
        for (const auto& c : world->cars) {
            if (c.get() == this) continue;
            const Vec2 rel = c->pos - pos;
            const float ahead = glm::dot(rel, d);
            // Measured along the lane, not the car's heading. Lane centres are 3 apart, so the 1.4
            // side limit leaves out cars centred in the neighbouring lane.
            if (ahead > 0 && ahead < 6.0f + c->half_len && std::abs(glm::dot(rel, r)) < 1.4f) {
                throttle = 0;
                vel *= std::exp(-3.0f * dt);
                // One obstacle is enough; going on would apply the braking factor again for each
                // further car.
                break;
            }
        }
    }
}

}  // namespace zb::standin
