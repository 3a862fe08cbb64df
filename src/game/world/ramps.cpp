// Ramps and jumps in the chase world, the walker's climb, the ramp's back wall and the shadow of
// a flying car.
#include "game/world/ramps.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "data/cat.h"
#include "data/fa.h"
#include "game/cast/runner.h"
#include "game/look/vox.h"
#include "game/world/world.h"
#include "game/world/world_actors.h"
#include "platform/render/primitives.h"

namespace zb {

namespace ramps {

namespace {
Vec2 dir_of(const Zone& z) { return Vec2(z.dir); }
Vec2 start_of(const Zone& z) { return Vec2(z.start); }
}  // namespace

float along(const Zone& z, Vec2 p) {
    if (!(z.len > 0)) return 0;
    return glm::dot(p - start_of(z), dir_of(z)) / static_cast<float>(z.len);
}

float lateral(const Zone& z, Vec2 p) {
    const Vec2 d = dir_of(z);
    const Vec2 r = p - start_of(z);
    return std::abs(r.x * d.y - r.y * d.x);
}

float pitch(const Zone& z) { return static_cast<float>(std::atan2(z.rise, z.len)); }

float take_off_vlift(float fs) { return std::min(fs, 20.0f) * 0.12f + 2.2f; }

bool takes_off(float t, float fs) { return t > TAKE_OFF_AT && fs > TAKE_OFF_SPEED; }

bool clean_landing(const Landing& l) {
    return l.alive && l.hp >= l.jump_hp - 0.5f && l.fspeed > 5.0f && l.drift < 4.5f;
}

float walker_target(float a, float rise) {
    if (!(a > 0.0f && a <= 1.0f)) return 0.0f;
    return std::ceil(8.0f * a) / 8.0f * rise;
}

bool walker_blocked(float a, float lift, float rise) { return a > 0.9f && a < WALKER_TOP && lift < 0.7f * rise; }

Shadow shadow_at(float lift, float half_len, float half_w) {
    const float k = 1.0f / (1.0f + 0.22f * std::max(0.0f, lift));
    return {2.1f * half_len * k, 2.2f * half_w * k, std::clamp(0.62f * k + 0.1f, 0.25f, 0.7f)};
}

}  // namespace ramps

namespace {
namespace txt {
const char* const JUMP = "پرش! +";
const char* const DOLLARS = " دلار";
const char* const ROUGH = "فرود ناجور!";
}  // namespace txt

float ease(float v, float target, float k) { return v + (target - v) * k; }

bool is_ramp(const std::optional<Zone>& z) { return z && z->type == "ramp"; }
}  // namespace

void World::_ramps(double dt_in) {
    // A car the player no longer drives (wrecked in the air and left) comes down without a landing
    // of its own; left airborne it would pass through every car and prop for good.
    for (const auto& k : cars) {
        Car* o = k.get();
        if (o != player && o->air && o->lift <= 0 && o->vlift < 0) {
            o->air = false;
            o->lift = o->vlift = o->ramp_pitch = 0;
        }
    }
    if (on_foot() || !player) return;
    Car* c = player;
    const float dt = static_cast<float>(dt_in);
    if (c->air) {
        if (c->lift <= 0 && c->vlift < 0) _land(c);
        return;
    }
    const std::optional<Zone> z = c->alive ? city_->zone_at(c->pos) : std::nullopt;
    if (!is_ramp(z)) {
        c->lift = ease(c->lift, 0, std::min(1.0f, 12 * dt));
        c->ramp_pitch = ease(c->ramp_pitch, 0, std::min(1.0f, 8 * dt));
        return;
    }
    const Vec2 d(z->dir);
    const float fs = glm::dot(c->vel, d);
    if (fs < ramps::MIN_CLIMB_SPEED || glm::dot(c->fwd(), d) < ramps::MIN_ALIGN) {
        c->lift = ease(c->lift, 0, std::min(1.0f, 12 * dt));
        return;
    }
    const float a = ramps::along(*z, c->pos);
    if (a > 1 && fs <= ramps::TAKE_OFF_SPEED) {
        c->lift = ease(c->lift, 0, std::min(1.0f, 12 * dt));
        return;
    }
    const float t = std::clamp(a, 0.0f, 1.0f);
    c->lift = t * static_cast<float>(z->rise);
    c->ramp_pitch = ramps::pitch(*z);
    if (!ramps::takes_off(t, fs)) return;
    c->air = true;
    c->vlift = ramps::take_off_vlift(fs);
    _jump_hp = c->hp;
    _sound("nitro", 1.3f, -6.0f);
    if (fx) fx->sparks(glm::vec3(c->pos.x, 0.4f, c->pos.y), 8);
}

void World::_land(Car* c) {
    ramps::Landing l;
    l.alive = c->alive;
    l.hp = c->hp;
    l.jump_hp = _jump_hp;
    l.fspeed = c->fspeed();
    l.drift = c->drift;
    c->air = false;
    c->lift = c->vlift = c->ramp_pitch = 0;
    const glm::vec3 p(c->pos.x, 0.3f, c->pos.y);
    if (fx) fx->burst(p, {hex("#b9b4a6"), hex("#d8d3c4"), hex("#8e8a7e")}, 10, 4.0, 0.3);
    cam.shake(0.3);
    FloatLook look;
    look.height = 2.5f;
    if (ramps::clean_landing(l)) {
        _add_cash(Cat::RAMP_BONUS);
        score += 40;
        _sound("reward", 1.0f, -3.0f);
        _emit_event(txt::JUMP + Fa::num(Cat::RAMP_BONUS) + txt::DOLLARS, "#ffd23f");
        look.size = 1.0;
        look.life = 1.2;
        _float(txt::JUMP + Fa::num(Cat::RAMP_BONUS), c->pos, "#ffd23f", look);
        return;
    }
    c->vel *= 0.8f;
    _sound("hit", 0.9f, -8.0f);
    look.size = 0.8;
    look.life = 1.0;
    _float(txt::ROUGH, c->pos, "#ffb0b0", look);
}

void World::_runner_ramp(double dt) {
    Runner* r = actors ? actors->runner.get() : nullptr;
    if (!r) return;
    float target = 0;
    const std::optional<Zone> z = city_->zone_at(r->pos);
    if (is_ramp(z)) {
        const float a = ramps::along(*z, r->pos);
        const float rise = static_cast<float>(z->rise);
        target = ramps::walker_target(a, rise);
        if (ramps::walker_blocked(a, r->lift, rise)) {
            // Seen from behind the high end is a wall: back to just beyond it, keeping the offset.
            const Vec2 d(z->dir);
            r->pos += d * ((ramps::WALKER_TOP - a) * static_cast<float>(z->len));
        }
    }
    r->lift = ease(r->lift, target, std::min(1.0f, static_cast<float>(14.0 * dt)));
}

void World::_ramp_back_wall(Car* c, double dt) {
    if (c->air) return;
    std::optional<Zone> z = city_->zone_at(c->pos);
    const CarCircles circ = c->circles();
    if (!is_ramp(z)) {
        z.reset();
        for (const Vec2& p : circ) {
            std::optional<Zone> q = city_->zone_at(p);
            if (is_ramp(q)) {
                z = std::move(q);
                break;
            }
        }
        if (!z) return;
    }
    const Vec2 d(z->dir);
    const float len = static_cast<float>(z->len);
    const float vn = glm::dot(c->vel, d);
    if (vn >= 0) return;
    // Where this tick's drive started from: a fast car whose centre crossed the lip within the
    // tick still counts as coming from beyond.
    const float back = vn * static_cast<float>(dt);
    const float a_car = glm::dot(c->pos - Vec2(z->start), d);
    if (std::max(a_car, a_car - back) <= len) return;
    const float r = circ.r;
    // A car that already stood on the ramp when the tick began (its tail over the lip, backing
    // down) is on the ramp, not against its end: it is never thrown forward off it.
    for (const Vec2& p : circ)
        if (ramps::lateral(*z, p) <= ramps::WALL_LATERAL && glm::dot(p - Vec2(z->start), d) - back < len) return;
    for (int i = 0; i < circ.size(); ++i) {
        const Vec2 p = circ[i];
        if (ramps::lateral(*z, p) > ramps::WALL_LATERAL) continue;
        const float a = glm::dot(p - Vec2(z->start), d);
        // Pushed back by what it came in this tick at most, so never through anything.
        if (a >= len + r) continue;
        c->pos += d * (len + r - a);
        c->vel -= d * (1.3f * vn);
        c->vel *= 0.94f;
        if (c == player) _player_touch = _clock;
        const Vec2 hit = p + d * (len + r - a);
        _on_impact(c, nullptr, -vn, hit);
        return;
    }
}

void World::_update_shadow() {
    if (!_shadow) return;
    Car* c = player;
    const bool show = c && c->air && !on_foot();
    _shadow->visible = show;
    if (!show) return;
    const ramps::Shadow s = ramps::shadow_at(c->lift, c->half_len, c->half_w);
    _shadow->position = glm::vec3(c->pos.x, 0.2f, c->pos.y);
    _shadow->set_rotation_y(-c->ang);
    _shadow->scale = glm::vec3(s.length, 1.0f, s.width);
    if (_shadow_mat) {
        _shadow_mat->albedo = glm::vec4(1, 1, 1, s.opacity);
        ++_shadow_mat->version;
    }
}

void ramp_texts(std::vector<std::string>* events, std::vector<std::string>* floats) {
    for (const char* t : {txt::JUMP, txt::DOLLARS}) events->emplace_back(t);
    for (const char* t : {txt::JUMP, txt::ROUGH}) floats->emplace_back(t);
}

}  // namespace zb
