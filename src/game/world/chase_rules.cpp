/*
 * Works out the numbers of a police chase and keeps no state between calls. Callers own the
 * running values: they pass in a HeatState, an Unstick or a bust level each tick and carry the
 * updated value to the next one. Collisions run as a chain, where circle_vs_rect finds a unit
 * normal and depth, wall_bounce or car_pair turns the contact into velocity changes and an impact
 * speed, and damage_from_hit can price such a speed for one side. Random choices consume draws in
 * a fixed order, so adding, dropping or moving a draw changes every later result of the same
 * sequence.
 */
#include "game/world/chase_rules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

namespace zb::chase {

namespace {
// If lo exceeds hi the result is hi, whereas std::clamp would be undefined for such a range.
double clampd(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }
// Index of a uniform pick from n entries.
int pick_index(double u, int n) { return std::clamp(static_cast<int>(u * n), 0, n - 1); }
}  // namespace

// A later match overwrites an earlier one, so a large change of heat can move several stars at
// once. Heat below every threshold still gives 1, never 0.
int star_for_heat(double heat, const std::array<double, 5>& thresholds) {
    int s = 1;
    for (int i = 0; i < 5; ++i)
        if (heat >= thresholds[i]) s = i + 1;
    return s;
}

// With a uniform draw this makes 25% night, 17% sunset and 58% day.
TimeOfDay time_of_day(double u) {
    if (u < 0.25) return TimeOfDay::NIGHT;
    if (u < 0.42) return TimeOfDay::SUNSET;
    return TimeOfDay::DAY;
}

Lighting lighting_for(TimeOfDay tod, bool tabriz, bool shadows) {
    const float k = shadows ? 0.5f : 1.0f;
    Lighting l{};
    switch (tod) {
        case TimeOfDay::NIGHT:
            l = {{0.6f, 0.68f, 1.0f}, 0.3f, {0.42f, 0.5f, 0.85f}, 0.42f, hex("#1b2a3a"), shadows};
            break;
        case TimeOfDay::SUNSET:
            l = {{1.0f, 0.74f, 0.5f}, 0.8f, {0.8f, 0.72f, 0.9f}, 0.46f, hex("#6a8a4a"), shadows};
            break;
        case TimeOfDay::DAY:
            // The tabriz flag matters by day only; night and sunset look the same with or without
            // it.
            if (tabriz)
                l = {{0.93f, 0.96f, 1.0f}, 0.78f, {0.78f, 0.86f, 1.0f}, 0.52f, hex("#8fae7a"), shadows};
            else
                l = {{1.0f, 0.97f, 0.9f}, 0.78f, {0.86f, 0.9f, 1.0f}, 0.52f, hex("#5bc24e"), shadows};
            break;
    }
    // Scaled after the switch, so the tables above hold the values without shadows. By day with
    // shadows, the sun drops from 0.78 to 0.39 and the ambient light from 0.52 to 0.26.
    l.sun_energy *= k;
    l.ambient_energy *= k;
    return l;
}

StarChange update_heat(HeatState& s, double dt, bool heli_chasing) {
    const double rate = HEAT_RATE + (heli_chasing ? HEAT_HELI : 0.0);
    s.heat += rate * dt;
    // Uses the stars held before this tick's change, so a new star pays from the next tick on. At
    // 3 stars the rate is 2 + 2 * 3 = 8 points per second.
    s.score += (2.0 + 2.0 * s.stars) * dt;
    StarChange out;
    out.stars = s.stars;
    const int n = star_for_heat(s.heat);
    // Heat may have been changed by the caller since the last tick, so stars can fall as well as
    // rise: changed with up false means a loss. max_stars keeps the peak either way.
    if (n != s.stars) {
        out.changed = true;
        out.up = n > s.stars;
        s.stars = n;
        s.max_stars = std::max(s.max_stars, n);
        out.stars = n;
    }
    return out;
}

NearAward near_award(int combo, double last_near, double time) {
    NearAward a;
    a.combo = (time - last_near < NEAR_COMBO_WINDOW) ? combo + 1 : 1;
    a.cash = std::min(5 * a.combo, 40);
    a.score = 10 * a.combo;
    a.text_size = 0.9f + 0.08f * static_cast<float>(std::min(a.combo, 5));
    a.pitch = 1.0f + 0.05f * static_cast<float>(std::min(a.combo, 6));
    return a;
}

bool near_pass_begins(double gap, double rel_speed, double time, double touch_t) {
    return gap < 1.0 && rel_speed > 7.0 && (time - touch_t) > 0.5;
}

// The result is negative when circles overlap. An empty list on either side gives 1e9, which
// near_pass_begins rejects as too far.
double circle_gap(const std::vector<Circle>& a, const std::vector<Circle>& b) {
    double best = 1e9;
    for (const Circle& p : a)
        for (const Circle& q : b) {
            const double g = static_cast<double>(glm::length(p.c - q.c)) - p.r - q.r;
            best = std::min(best, g);
        }
    return best;
}

double bust_in_car(double bust, bool cornered, double speed, double dt) {
    // The sum is not capped at 1, so a full meter has to be tested with >= and not with equality.
    if (cornered && speed < 2.6) return bust + dt / 2.2;
    return std::max(0.0, bust - 0.8 * dt);
}

double bust_on_foot(double bust, double nearest_officer, bool safe, double dt) {
    // An officer 3 away gives a target of 0.6, and at 1.5 or nearer it stays at 0.9, so closeness
    // alone never fills the meter to 1. The min and max below stop each step at the target, so the
    // gauge does not swing around it.
    const double target = safe ? 0.0 : clampd((6.0 - nearest_officer) / 5.0, 0.0, 0.9);
    const double step = 1.5 * dt;
    if (bust < target) return std::min(target, bust + step);
    return std::max(target, bust - step);
}

// Values follow the field order of CopStats: speed, accel, turn, grip, hp, mass, paint. With S =
// 20 a police_sbike gets 24.5 and a police_tow 17. A model not listed takes the last row.
CopStats cop_stats(const std::string& model, double S) {
    if (model == "police_bike") return {S + 1.5, 16.0, 3.3, 8.0, 30, 0.6, "#f4f4f0"};
    if (model == "police_suv") return {S - 0.4, 12.0, 2.5, 6.0, 150, 1.9, "#f4f4f0"};
    if (model == "police_tow") return {S - 3.0, 8.5, 2.0, 5.5, 230, 3.4, "#ff8a1f"};
    if (model == "police_sbike") return {S + 4.5, 22.0, 4.2, 9.5, 22, 0.45, "#262b33"};
    if (model == "police_van") return {S - 1.8, 9.0, 2.2, 5.0, 360, 3.8, "#46505c"};
    return {S, 12.0, 2.7, 6.5, 70, 1.1, "#f4f4f0"};
}

// Stars outside 1 to 5 use the nearest end of the table.
double cop_speed_at(int stars) { return COP_SPEED[std::clamp(stars, 1, 5) - 1]; }

int cop_min_stars(const std::string& model) { return Cat::cop_min_stars(model); }

int cop_bounty(const std::string& model) { return Cat::cop_bounty(model); }

// The special models are tried in turn, and a failed roll moves on to the next. If all three are
// allowed, police_tow comes up with 0.78 * 0.78 * 0.22, about 13%. The live counts are only read,
// so the caller must update them between picks.
std::string pick_cop_model(int stars, const LiveCops& live, const Draw& draw) {
    if (stars >= cop_min_stars("police_van") && live.van == 0) {
        const double u = draw();
        if (u < 0.22) return "police_van";
    }
    if (stars >= cop_min_stars("police_sbike") && live.sbike < 2) {
        const double u = draw();
        if (u < 0.22) return "police_sbike";
    }
    if (stars >= cop_min_stars("police_tow") && live.tow == 0) {
        const double u = draw();
        if (u < 0.22) return "police_tow";
    }
    // A fresh draw, independent of the failed rolls above. At 5 stars it splits into 45%
    // police_suv, 25% police_bike and 30% police; at 2 or 3 stars police_suv is out and
    // police_bike keeps its 25%.
    const double r = draw();
    if (stars >= 4 && r < (stars >= 5 ? 0.45 : 0.3)) return "police_suv";
    if (stars >= 2 && r > 0.75) return "police_bike";
    return "police";
}

int spawn_hint(double target_speed, bool van, const Draw& draw) {
    // Drawn before the early returns, so a slow target or a van uses up as many draws as the other
    // cases.
    const double r = draw();
    if (target_speed <= 2.0) return 0;
    if (van) return 1;
    if (r < 0.6) return -1;
    if (r < 0.85) return 1;
    return 0;
}

LanePose face_target(const LanePose& p, Vec2 target) {
    const Vec2 d(std::cos(p.heading), std::sin(p.heading));
    // Zero or more means the target is ahead or exactly beside, and the pose is kept.
    if (glm::dot(d, target - p.pos) >= 0) return p;
    const Vec2 right(-d.y, d.x);
    LanePose out = p;
    // Twice the offset carries the point over the axis: an offset of 1.5 moves it by 3. The offset
    // field stays valid because the right-hand side turns round with the heading.
    out.pos = p.pos - right * (2.0f * p.offset);
    out.heading = p.heading + static_cast<float>(std::numbers::pi);
    return out;
}

// When the result is false, *out is left untouched, so a colour already stored there survives.
bool traffic_paint_override(const std::string& model, const Draw& draw, std::string* out) {
    static const char* const kTruck[] = {"#e07b24", "#2f7fd0", "#3a9a4a", "#c0392b"};
    static const char* const kVan[] = {"#eeeeea", "#b9c0c8", "#2b2f36"};
    if (model == "taxi") *out = "#ffc62b";
    else if (model == "taxi_green") *out = "#3a9a4a";
    else if (model == "bus") *out = "#d22f2f";
    else if (model == "khavar" || model == "truck") {
        const double u = draw();
        *out = kTruck[pick_index(u, 4)];
    } else if (model == "van") {
        const double u = draw();
        *out = kVan[pick_index(u, 3)];
    } else if (model == "minibus") *out = "#efe0b4";
    else return false;
    return true;
}

bool is_wide_model(const std::string& model) {
    return model == "bus" || model == "khavar" || model == "truck" || model == "minibus";
}

double traffic_cruise(const std::string& model, const Draw& draw) {
    if (model == "bus") return 7.0;
    const double u = draw();
    return 7.0 + 4.0 * u;
}

Contact circle_vs_rect(Vec2 c, float r, const Rect& rect) {
    Contact out;
    const double cx = c.x, cz = c.y;
    const double qx = clampd(cx, rect.x0, rect.x1), qz = clampd(cz, rect.z0, rect.z1);
    const double dx = cx - qx, dz = cz - qz;
    const double len = std::sqrt(dx * dx + dz * dz);
    out.nearest = Vec2(static_cast<float>(qx), static_cast<float>(qz));
    // Touching exactly at the radius is no hit, but nearest is already filled in for the caller.
    if (len >= r) return out;
    out.hit = true;
    // A centre inside the rectangle is its own nearest point, so there is no direction to
    // normalise. For x 0 to 10, z 0 to 4 and a centre at (9, 2), the side distances are 9, 1, 2
    // and 2: the normal is (1, 0) and the depth 1 + r, enough to bring the whole circle out.
    if (len < 0.0001) {
        const double dist[4] = {cx - rect.x0, rect.x1 - cx, cz - rect.z0, rect.z1 - cz};
        static const Vec2 normals[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        int best = 0;
        for (int i = 1; i < 4; ++i)
            if (dist[i] < dist[best]) best = i;
        out.normal = normals[best];
        out.depth = static_cast<float>(dist[best] + r);
    } else {
        out.normal = Vec2(static_cast<float>(dx / len), static_cast<float>(dz / len));
        out.depth = static_cast<float>(r - len);
    }
    return out;
}

float wall_bounce(Vec2& vel, Vec2 normal) {
    const float vn = glm::dot(vel, normal);
    if (vn >= 0) return 0;
    // The factor 1.3 cancels the closing speed and adds 0.3 of it back. Velocity (-10, 5) against
    // normal (1, 0) becomes (3, 5), then (2.82, 4.7) after damping, and 10 is returned. The normal
    // must have unit length and point away from the wall.
    vel -= normal * (1.3f * vn);
    vel *= 0.94f;
    return -vn;
}

PairOut car_pair(Vec2 ca, float ra, Vec2 cb, float rb, Vec2 va, Vec2 vb, float ia, float ib) {
    PairOut out;
    const Vec2 d = ca - cb;
    const float dist = glm::length(d);
    // Centres that almost coincide give no usable direction, so the pair is left as it is.
    if (dist >= ra + rb || dist < 0.0001f) return out;
    const Vec2 n = d / dist;
    const float depth = ra + rb - dist;
    const float sum = ia + ib;
    // ia and ib are inverse masses, so 0 stands for a side that cannot be moved. Two such sides
    // have nothing to share out.
    if (sum <= 0) return out;
    out.move_a = n * (depth * ia / sum);
    out.move_b = -n * (depth * ib / sum);
    const float rel = glm::dot(va - vb, n);
    // Cars already parting are still pushed out of overlap but get no impulse. Closing at 10 with
    // ia = ib = 1 gives J = 6.75, and the pair then parts at 3.5.
    if (rel < 0) {
        const float J = -1.35f * rel / sum;
        out.impulse = J;
        out.dvel_a = n * (J * ia);
        out.dvel_b = -n * (J * ib);
        out.impact = -rel;
    }
    return out;
}

HitOut damage_from_hit(const HitSide& c, Other other, float other_mass, float s, bool chasing,
                       bool game_ended, bool shield) {
    HitOut out;
    // The untouched result, with counted false and hit_cool -1, tells the caller that nothing
    // happened.
    if (!c.alive || c.hit_cool > 0 || c.role == Role::PARKED) return out;
    const bool building = other == Other::BUILDING;
    const float om = building ? 1.5f : other_mass;
    // The heavier the other side, the more this one suffers, within 0.4 to 2.5. Mass 1.1 hit by
    // 3.4 would give 3.09 and is held at 2.5. The floor of 0.01 prevents a division by zero.
    const float ratio = std::clamp(om / std::max(c.mass, 0.01f), 0.4f, 2.5f);
    switch (c.role) {
        case Role::PLAYER: {
            if (!chasing || game_ended) return out;
            float d = std::max(0.0f, s - (building ? 4.5f : 3.0f)) * 1.35f * ratio;
            if (other == Other::CAR) d *= 0.6f;
            // A shielded hit costs nothing but still counts and starts the cooldown.
            if (shield) d = 0;
            out.damage = d;
            out.hit_cool = 0.25f;
            break;
        }
        case Role::COP: {
            const float k = building ? 2.6f : (other == Other::PLAYER ? 2.4f : 1.4f);
            float d = std::max(0.0f, s - 4.0f) * k * ratio;
            if (c.model == "police_van") d *= 0.5f;
            else if (c.model == "police_tow") d *= 0.75f;
            // A shielded player hurts police twice as much: speed 9 at ratio 1 gives 5 * 2.4 * 2 =
            // 24 for a model without a reduction.
            if (other == Other::PLAYER && shield) d *= 2.0f;
            out.damage = d;
            // Heat is due even when the impact was too slow to do damage.
            if (other == Other::PLAYER && chasing) out.heat = HEAT_HIT_COP;
            out.hit_cool = 0.12f;
            break;
        }
        case Role::TRAFFIC: {
            out.damage = std::max(0.0f, s - 4.0f) * 1.2f * ratio;
            out.daze = s > 4.0f;
            if (other == Other::PLAYER && chasing) out.heat = HEAT_HIT_TRAFFIC;
            out.hit_cool = 0.12f;
            break;
        }
        case Role::PARKED: return out;
    }
    out.counted = true;
    return out;
}

// Runs in two phases: watching, where pinned time builds up in stuck_t, and reversing, which lasts
// while unstick_t is above 0. The return value marks only the tick where a reverse starts, so the
// caller reads unstick_t to know that it goes on.
bool update_unstick(Unstick& u, bool active, double dt, double clock, double player_touch,
                    double forward_speed, Vec2 car_pos) {
    if (!active) {
        u.stuck_t = 0;
        u.unstick_t = 0;
        return false;
    }
    if (u.unstick_t > 0) {
        u.unstick_t -= dt;
        // The reverse ends on distance or on time, whichever comes first; cd then holds off the
        // next one for half a second.
        if (glm::length(car_pos - u.from) >= UNSTICK_DIST || u.unstick_t <= 0) {
            u.unstick_t = 0;
            u.cd = 0.5;
        }
        return false;
    }
    u.cd = std::max(0.0, u.cd - dt);
    const bool pinned = (clock - player_touch) <= 0.25 && forward_speed < 1.5 && u.cd <= 0;
    if (pinned) u.stuck_t += dt;
    else u.stuck_t = std::max(0.0, u.stuck_t - 2.0 * dt);
    // The tolerance absorbs rounding in the summed ticks: 27 ticks of 1/60 s should reach 0.45 but
    // may land just below it.
    if (u.stuck_t >= UNSTICK_AFTER - 1e-9) {
        u.stuck_t = 0;
        u.unstick_t = UNSTICK_MAX_T;
        u.from = car_pos;
        return true;
    }
    return false;
}

double extra_view_size(bool portrait, double speed, int stars) {
    // At speed 13 with 3 stars, portrait adds 0.5 * 3.2 + 1.2 = 2.8 and landscape 1.56 + 0.7 =
    // 2.26.
    if (portrait) return clampd((speed - 6.0) / 14.0, 0.0, 1.0) * 3.2 + (stars - 1) * 0.6;
    return clampd(0.12 * speed, 0.0, 2.5) + (stars - 1) * 0.35;
}

// The smash count goes out twice, as smash with adds set and as smash_run without it. Zero counts
// are listed too.
std::vector<MissionFeed> commit_feeds(const RunCounts& c) {
    return {
        {"near", c.near, false},        {"cops", c.cops, false},     {"survive", c.survive, false},
        {"stars", c.stars, false},      {"cash", c.cash, false},     {"jack", c.jacks, false},
        {"shop", c.shop, true},         {"melon", c.melon, true},    {"smash", c.smash, true},
        {"smash_run", c.smash, false},  {"lamp", c.lamp, true},      {"deliver", c.deliver, false},
        {"barricade", c.barricade, false},
    };
}

}  // namespace zb::chase
