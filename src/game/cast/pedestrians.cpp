/*
 * Walkers are positions on a closed loop: a block key, a distance s round its sidewalk square and
 * a sideways offset lat. The world position is derived from these through ring() on each step.
 * update() drives everything in a fixed order: spawn tries, then a scan for frights, then one step
 * per walker, so a fright moves its walker in the same frame. scan() only sets panic, pause and
 * direction, and step() turns them into motion and limb angles. A walker leaves when step()
 * returns false, and its figure must be detached before the entry is dropped.
 */
#include "game/cast/pedestrians.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "game/cast/car_models.h"
#include "game/city/city.h"
#include "game/look/vox.h"
#include "game/world/car.h"
#include "game/world/car_world.h"
#include "platform/core/int_math.h"

namespace zb {

namespace {
constexpr std::array<std::string_view, 3> SKIP_KINDS = {"harbor", "nature", "airport"};
constexpr std::array<std::string_view, 26> BUSY_KINDS = {
    "bazaar", "mosque",    "park",   "funfair", "plaza",     "metro",    "school",  "city",      "old",
    "haram",  "razavi",    "naqsh",  "hafez",   "pink",      "kabud",    "karim",   "arg",       "shahrdari",
    "imamzadeh", "kolah",  "borjsaat", "sisangan", "masuleh", "taqbostan", "tekyeh", "bisotun"};

template <size_t N>
bool in(const std::array<std::string_view, N>& list, std::string_view k) {
    return std::find(list.begin(), list.end(), k) != list.end();
}

// fmod keeps the sign of its input, so a walker going backwards past the start needs the extra
// lap: -1 becomes 101.8.
float wrap_s(float s) {
    float m = std::fmod(s, Pedestrians::PERIM);
    if (m < 0) m += Pedestrians::PERIM;
    return m;
}

// Each loop removes one turn per pass, so this suits angles already within a few turns of the
// range.
float wrap_pi(float a) {
    while (a > static_cast<float>(M_PI)) a -= static_cast<float>(2 * M_PI);
    while (a < -static_cast<float>(M_PI)) a += static_cast<float>(2 * M_PI);
    return a;
}

float toward(float v, float target, float step) {
    if (v < target) return std::min(target, v + step);
    return std::max(target, v - step);
}
}  // namespace

// Sides run in order of growing s, and a positive lat moves the point towards the middle of the
// block on all four. For s = 30 and lat = 0 the side is 1 and u is 4.3, which gives (32.85, 11.45)
// from the block's origin.
Pedestrians::RingPoint Pedestrians::ring(ChunkKey key, float s, float lat) {
    const Vec2 o(static_cast<float>(Blocks::CELL * key.i), static_cast<float>(Blocks::CELL * key.j));
    const float m = wrap_s(s);
    // A tiny negative s plus PERIM can round to PERIM itself, which would give side 4; the cap
    // keeps it on the last side.
    const int side = std::min(3, static_cast<int>(m / SIDE));
    const float u = m - SIDE * static_cast<float>(side);
    switch (side) {
        case 0: return {o + Vec2(A + u, A + lat), Vec2(1, 0)};
        case 1: return {o + Vec2(B - lat, A + u), Vec2(0, 1)};
        case 2: return {o + Vec2(B - u, B - lat), Vec2(-1, 0)};
        default: return {o + Vec2(A + lat, B - u), Vec2(0, -1)};
    }
}

float Pedestrians::spawn_chance(std::string_view kind) {
    if (in(SKIP_KINDS, kind)) return 0.0f;
    return in(BUSY_KINDS, kind) ? 1.0f : 0.5f;
}

Pedestrians::Pedestrians() = default;
Pedestrians::~Pedestrians() = default;

void Pedestrians::set_world(const CarWorld* world, const City* city) {
    world_ = world;
    city_ = city;
}

void Pedestrians::set_enabled(bool on) {
    enabled_ = on;
    if (!on) clear_all();
}

void Pedestrians::free_ped(Ped& p) {
    // Clearing the handles alone would not take the figure out of the layer's children.
    if (p.fig.node) p.fig.node->detach();
    p.fig = FootFigure{};
}

void Pedestrians::clear_all() {
    for (auto& p : peds_) free_ped(*p);
    peds_.clear();
}

// People need a player to walk around: either the runner on foot or a car in the player role.
// Otherwise update() returns early and existing walkers stay where they are.
bool Pedestrians::active() const {
    if (!world_ || !city_ || !enabled_) return false;
    if (world_->runner_pos()) return true;
    for (std::size_t i = 0; i < world_->car_count(); ++i) {
        const Car* c = world_->car_at(i);
        if (c && c->role == Role::PLAYER) return true;
    }
    return false;
}

void Pedestrians::update(double dt_in) {
    if (!active()) return;
    const float dt = static_cast<float>(dt_in);
    const Vec2 me = world_->chase_pos;
    spawn_t_ -= dt;
    // The timer keeps running down while the list is full, so the first free place is tried for on
    // the next frame. It is then set afresh, not added to, so a long frame brings one batch and no
    // backlog.
    if (static_cast<int>(peds_.size()) < MAX && spawn_t_ <= 0) {
        const int tries = peds_.size() < 8 ? 10 : 3;
        for (int k = 0; k < tries && static_cast<int>(peds_.size()) < MAX; ++k) spawn_try(me);
        spawn_t_ = SPAWN_EVERY;
    }
    scan_t_ -= dt;
    if (scan_t_ <= 0) {
        scan_t_ = SCAN_EVERY;
        scan();
    }
    // The index stays put after an erase, because the next walker has moved into that slot.
    for (std::size_t i = 0; i < peds_.size();) {
        if (step(*peds_[i], dt, me)) {
            ++i;
            continue;
        }
        free_ped(*peds_[i]);
        peds_.erase(peds_.begin() + static_cast<long>(i));
    }
}

bool Pedestrians::spawn_try(Vec2 me) {
    if (!city_ || city_->load_order.empty()) return false;
    Rng& g = r();
    const uint32_t pick = g.below(static_cast<uint32_t>(city_->load_order.size()));
    const ChunkKey key = city_->load_order[pick];
    const auto it = city_->chunks.find(key);
    if (it == city_->chunks.end() || !it->second) return false;
    const float chance = spawn_chance(it->second->kind);
    if (chance <= 0) return false;
    // Kinds with chance 1 skip this draw, so the number of draws taken depends on the block.
    // Changing the order or count of draws changes what a seeded test source produces.
    if (chance < 1) {
        const double u = g.randf();
        if (u < 0.5) return false;
    }
    const float s = static_cast<float>(g.randf() * PERIM);
    const Vec2 at = ring(key, s, 0).pos;
    const float d = glm::length(at - me);
    if (d < SPAWN_MIN || d > SPAWN_MAX) return false;
    for (const auto& p : peds_) {
        const Vec2 q = p->pos - at;
        // Compared with the squared distance: new walkers start at least about 2.45 from the
        // others.
        if (glm::dot(q, q) < 6.0f) return false;
    }
    const double ud = g.randf();
    const float dir = ud < 0.5 ? 1.0f : -1.0f;
    const int look = static_cast<int>(g.randi_range(0, 7));
    const float speed = static_cast<float>(g.range(1.0, 1.6));
    const float t = static_cast<float>(g.randf() * 2.0 * M_PI);
    add(key, s, dir, look, speed, t);
    return true;
}

Pedestrians::Ped& Pedestrians::add(ChunkKey key, float s, float dir, int look, float speed, float t) {
    auto p = std::make_unique<Ped>();
    p->key = key;
    p->s = wrap_s(s);
    p->dir = dir >= 0 ? 1.0f : -1.0f;
    // The two directions get lanes 0.4 apart, so people meeting head-on pass each other. The lane
    // is set here once and kept even if a fright turns the walker round.
    p->lat_base = p->dir > 0 ? -0.1f : 0.3f;
    p->lat = p->lat_base;
    const std::string theme = Blocks::theme.empty() ? std::string("tehran") : Blocks::theme;
    const auto& looks = CarModels::ped_looks(theme);
    const int n = static_cast<int>(looks.size());
    const int li = n > 0 ? static_cast<int>(pos_mod(static_cast<int64_t>(look), static_cast<int64_t>(n))) : 0;
    // The last look in the theme's list is the child, who walks slower, runs slower and is drawn
    // smaller.
    p->kid = n > 0 && li == n - 1;
    p->speed = speed * (p->kid ? 0.8f : 1.0f);
    p->t = t;
    const RingPoint rp = ring(key, p->s, p->lat);
    p->ang = std::atan2(rp.tangent.y * p->dir, rp.tangent.x * p->dir);
    p->pos = rp.pos;
    if (build_figures) {
        const std::vector<MeshPtr> m = CarModels::pedestrian(theme, li);
        if (m.size() >= 3) {
            // One leg mesh and one arm mesh each serve both sides, in the figure's order of body,
            // legs, arms.
            p->fig.build({m[0], m[1], m[1], m[2], m[2]}, "Pedestrian");
            p->fig.node->cast_shadow = false;
            // People are never cut away with the walls around the player.
            for (const NodePtr& part : {p->fig.body, p->fig.legs[0], p->fig.legs[1], p->fig.arms[0], p->fig.arms[1]}) {
                part->cast_shadow = false;
                part->material_override = Vox::solid_material();
            }
            if (p->kid) p->fig.node->scale = glm::vec3(0.74f);
            node->add_child(p->fig.node);
        }
    }
    place(*p);
    peds_.push_back(std::move(p));
    return *peds_.back();
}

void Pedestrians::place(Ped& p) const {
    // pos is only ever a result of key, s and lat; a value written to it elsewhere is lost here.
    p.pos = ring(p.key, p.s, p.lat).pos;
    if (!p.fig.node) return;
    const float bob = std::fabs(std::sin(p.t)) * (p.panic > 0 ? 0.1f : 0.04f);
    p.fig.node->position = glm::vec3(p.pos.x, 0.12f + bob, p.pos.y);
    p.fig.apply(p.ang);
}

void Pedestrians::frighten(Ped& p, Vec2 away) {
    const Vec2 tan = ring(p.key, p.s, p.lat).tangent;
    const float along = glm::dot(away, tan);
    // away is not normalised, so 0.5 is a distance along the sidewalk. A walker already fleeing
    // from something almost level with him keeps his direction, which stops him flipping to and
    // fro between scans.
    if (std::abs(along) > 0.5f || p.panic <= 0) p.dir = along >= 0 ? 1.0f : -1.0f;
    p.panic = PANIC_T;
    p.pause = 0;
}

void Pedestrians::scan() {
    if (!world_) return;
    for (std::size_t i = 0; i < world_->car_count(); ++i) {
        const Car* c = world_->car_at(i);
        if (!c || c->sinking) continue;
        const float sp = c->speed();
        if (sp < SCARE_SPEED) continue;
        const bool dangerous = c->role == Role::PLAYER || c->role == Role::COP;
        // The speed floor above keeps this division away from zero.
        const Vec2 uv = c->vel / sp;
        for (auto& pp : peds_) {
            Ped& p = *pp;
            const Vec2 d = p.pos - c->pos;
            const float dist = glm::length(d);
            if (dangerous && dist < NEAR_R) {
                frighten(p, d);
                continue;
            }
            if (dist >= AIMED_R) continue;
            const float ahead = glm::dot(d, uv);
            // The cross product is the sideways distance from the car's line of travel. For a car
            // heading along +x, a walker at (10, 2) is 10 ahead and 2 off the line and runs; one
            // at (10, 3) stays calm.
            const float off = std::abs(d.x * uv.y - d.y * uv.x);
            if (ahead > 0 && off < AIMED_LAT) frighten(p, d);
        }
    }
    if (const std::optional<glm::vec2> rp = world_->runner_pos()) {
        for (auto& pp : peds_) {
            const Vec2 d = pp->pos - *rp;
            if (glm::length(d) < SEE_R) frighten(*pp, d);
        }
    }
    // Panic passes on once: those just frightened alarm the calm ones near them.
    for (auto& src : peds_) {
        // A direct fright starts at 2.2 and a passed one at 1.54, so a walker alarmed by a
        // neighbour never reaches this mark.
        if (src->panic < 1.9f) continue;
        for (auto& o : peds_) {
            if (o.get() == src.get() || o->panic >= 1.1f) continue;
            if (glm::length(o->pos - src->pos) >= SPREAD_R) continue;
            o->panic = PASSED_PANIC;
            o->dir = src->dir;
            o->pause = 0;
        }
    }
}

bool Pedestrians::step(Ped& p, float dt, Vec2 me) {
    if (!city_ || !city_->chunks.count(p.key)) return false;
    if (glm::length(p.pos - me) > DESPAWN) return false;
    // Read before the countdown, so the frame in which panic runs out is still a running one.
    const bool fleeing = p.panic > 0;
    if (fleeing) p.panic -= dt;
    if (!fleeing) {
        if (p.pause > 0) {
            p.pause -= dt;
        } else {
            const double u = r().randf();
            // Scaled by dt, this makes a stop come about once in 25 seconds of walking at any
            // frame rate.
            if (u < 0.04 * dt) p.pause = static_cast<float>(r().range(1.0, 2.5));
        }
    }
    const bool walking = !fleeing && p.pause <= 0;
    p.lat = toward(p.lat, p.lat_base, 1.2f * dt);
    if (fleeing) {
        // The pull back to the lane above still acts, so a fleeing walker drifts to 0.15 at a net
        // 0.8 per second.
        p.lat = toward(p.lat, 0.15f, 2.0f * dt);
        p.s = wrap_s(p.s + p.dir * RUN_SPEED * (p.kid ? 0.85f : 1.0f) * dt);
        p.t += 19.0f * dt;
    } else if (walking) {
        p.s = wrap_s(p.s + p.dir * p.speed * dt);
        p.t += 5.0f * p.speed * dt;
    }
    const Vec2 tan = ring(p.key, p.s, p.lat).tangent * p.dir;
    const float want = std::atan2(tan.y, tan.x);
    const float k = std::min(1.0f, (fleeing ? 14.0f : 8.0f) * dt);
    // The inner wrap takes the shorter way round: from 3.0 to -3.0 the turn is +0.28, not -6.
    p.ang = wrap_pi(p.ang + wrap_pi(want - p.ang) * k);
    place(p);
    // Farther walkers still move and turn but keep their last limb pose.
    if (p.fig.node && glm::length(p.pos - me) <= ANIM_R) {
        const float w = std::sin(p.t);
        if (fleeing) {
            p.fig.leg_a = {1.0f * w, -1.0f * w};
            p.fig.arm_a = {2.5f + 0.4f * w, 2.5f - 0.4f * w};
        } else if (walking) {
            p.fig.leg_a = {0.75f * w, -0.75f * w};
            p.fig.arm_a = {-0.55f * w, 0.55f * w};
        } else {
            const float e = std::min(1.0f, 12.0f * dt);
            for (float* a : {&p.fig.leg_a[0], &p.fig.leg_a[1], &p.fig.arm_a[0], &p.fig.arm_a[1]}) *a += (0 - *a) * e;
        }
        p.fig.apply(p.ang);
    }
    return true;
}

}  // namespace zb
