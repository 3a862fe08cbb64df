/*
 * Turns the state of the world's cars into sound levels, particles and material changes. The siren
 * and engine functions keep no state and only read the cars. car_fx advances the shared beats
 * once, then walks the car list and picks effects by each car's condition: sinking, wrecked,
 * skidding, or being the player's. SolidKeeper remembers a car id between ticks so that it can
 * undo its material change when the player switches cars. The remaining functions choose the car
 * to hint at and size the markers.
 */
#include "game/world/vehicle_fx.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/cast/runner.h"
#include "game/look/fx.h"
#include "game/look/vox.h"
#include "platform/core/rng.h"

namespace zb::vfx {

const char* siren_kind(const std::string& m) {
    if (m == "police_tow") return "tow";
    if (m == "police_sbike") return "fast";
    if (m == "police_van") return "van";
    return "";
}

std::array<float, 4> siren_levels(const CarWorld& w, bool chasing, Vec2 chase_pos) {
    // 999 stands for "none found"; it lies beyond 55, so that kind's level comes out as 0.
    std::array<float, 4> nearest{999, 999, 999, 999};
    if (chasing) {
        for (std::size_t i = 0; i < w.car_count(); ++i) {
            const Car* c = w.car_at(i);
            if (!c || c->role != Role::COP || !c->alive) continue;
            std::string_view k = siren_kind(c->model);
            // siren_kind returns only strings listed in SIREN_KINDS, which keeps slot below 4. A
            // new kind must go into both, and the arrays of four must grow with it.
            std::size_t slot = 0;
            while (slot < SIREN_KINDS.size() && k != SIREN_KINDS[slot]) ++slot;
            float d = glm::length(c->pos - chase_pos);
            nearest[slot] = std::min(nearest[slot], d);
        }
    }
    std::array<float, 4> out{};
    // Linear fade: a car at 11 gives 1 - 11 / 55 = 0.8, and one at 55 or more gives 0.
    for (std::size_t i = 0; i < 4; ++i) out[i] = nearest[i] < 55.0f ? 1.0f - nearest[i] / 55.0f : 0.0f;
    return out;
}

Engine engine(const Car* p, bool run_set_up, bool chasing) {
    Engine e;
    if (!p || !run_set_up) return e;
    float sp = p->speed();
    e.on = chasing || sp > 0.5f;
    // Not clamped: 30 with a max_speed of 25 gives 1.2. The lower bound of 1 avoids a division by
    // zero.
    e.frac = sp / std::max(p->max_speed, 1.0f);
    e.nitro = p->nitro_t > 0;
    return e;
}

// A due timer restarts at its full period instead of carrying the remainder, so a long tick gives
// one beat, not several. At a dt of 1/60 skid fires every third call and smoke every eighth. The
// flags hold for that call only.
void Beats::advance(double dt) {
    skid_t -= dt;
    smoke_t -= dt;
    skid = skid_t <= 0;
    if (skid) skid_t = 0.035;
    smoke = smoke_t <= 0;
    if (smoke) smoke_t = 0.12;
}

bool in_window(Vec2 p, Vec2 f, bool portrait) {
    const float h = portrait ? 60.0f : 45.0f;
    return std::fabs(p.x - f.x) <= h && std::fabs(p.y - f.y) <= h;
}

bool two_wheeler(const std::string& m) {
    // The size test has to come first: for a name shorter than four characters, size() - 4 would
    // wrap round to a huge offset.
    return (m.size() >= 4 && m.compare(m.size() - 4, 4, "bike") == 0) || m == "moped" || m == "scooter";
}

// Only as many entries of out as the returned count are written. The marks start 0.35 in from the
// rear end and 0.18 in from each side: half_len 2.0 puts them 1.65 behind the centre.
int skid_points(const Car& c, std::array<Vec2, 2>& out) {
    if (c.drift <= 2.6f || c.speed() <= 4.0f || c.role == Role::PARKED || c.air) return 0;
    Vec2 rear = c.pos - c.fwd() * (c.half_len - 0.35f);
    if (two_wheeler(c.model)) {
        out[0] = rear;
        return 1;
    }
    Vec2 side = c.right() * (c.half_w - 0.18f);
    out[0] = rear + side;
    out[1] = rear - side;
    return 2;
}

void car_fx(const CarWorld& w, Beats& beats, double dt, const FxContext& ctx) {
    beats.advance(dt);
    Rng& rng = ctx.rng ? *ctx.rng : Rng::global();
    Fx* fx = ctx.fx;
    const float fdt = static_cast<float>(dt);
    for (std::size_t i = 0; i < w.car_count(); ++i) {
        Car* c = w.car_at(i);
        // A car outside the window is skipped entirely, so its wreck clock stands still until it
        // is in view again.
        if (!c || !in_window(c->pos, ctx.focus, ctx.portrait)) continue;
        // Tested before alive, so a sinking car gets bubbles rather than wreck smoke, whether or
        // not it is still alive.
        if (c->sinking) {
            if (beats.smoke && c->sink_t < 2.5f && fx) {
                double ox = rng.range(-0.6, 0.6);
                double oz = rng.range(-0.6, 0.6);
                fx->smoke(glm::vec3(c->pos.x + ox, Runner::WATER_Y + 0.1f, c->pos.y + oz), Color(0.85f, 0.95f, 1.0f, 1.0f),
                          0.25, 1.2);
            }
            continue;
        }
        if (!c->alive) {
            // The clock runs on every tick in the window, even without an Fx, while particles wait
            // for the smoke beat. Smoke lasts 12 and fire 3, and traffic wrecks do not burn.
            c->wreck_t += fdt;
            if (beats.smoke && fx) {
                if (c->wreck_t < 12.0f) fx->smoke(glm::vec3(c->pos.x, 1.0f, c->pos.y), Color(0.18f, 0.18f, 0.2f, 1.0f), 0.7);
                if (c->wreck_t < 3.0f && c->role != Role::TRAFFIC) fx->fire(glm::vec3(c->pos.x, 0.9f, c->pos.y));
            }
            continue;
        }
        if (beats.skid && fx) {
            std::array<Vec2, 2> pts;
            int n = skid_points(*c, pts);
            Vec2 rear = c->pos - c->fwd() * (c->half_len - 0.35f);
            // The ground is tested once, at the middle of the rear, and the answer serves both
            // wheels' marks.
            bool road = ctx.is_road && ctx.is_road(rear);
            bool hard = ctx.hard_ground && ctx.hard_ground(rear);
            for (int k = 0; k < n; ++k) fx->skid(glm::vec3(pts[size_t(k)].x, 0, pts[size_t(k)].y), road, hard, c->ang);
            // Inside the skid block, so this needs both beats on the same tick, and a harder drift
            // than the marks do. A smoke_col with alpha 0 means no colour of its own, and
            // near-white is used.
            if (n > 0 && c == ctx.player && beats.smoke && c->drift > 4.5f) {
                Color col = c->smoke_col.a > 0 ? c->smoke_col : Color(0.92f, 0.92f, 0.92f, 1.0f);
                fx->smoke(glm::vec3(rear.x, 0.3f, rear.y), col, 0.4, 0.8);
            }
        }
        if (c != ctx.player || !fx) continue;
        // With max_hp 100 the smoke starts below 35. It rises ahead of the centre, at 60% of the
        // half length.
        if (beats.smoke && c->hp < 0.35f * c->max_hp) {
            Vec2 p = c->pos + c->fwd() * (0.6f * c->half_len);
            fx->smoke(glm::vec3(p.x, 0.9f, p.y), Color(0.3f, 0.3f, 0.32f, 1.0f), 0.45);
        }
        if (c->nitro_t > 0) {
            Vec2 p = c->pos - c->fwd() * (c->half_len + 0.2f);
            if (c->flame_col.a > 0) {
                // Each draw gets its own statement because C++ does not fix the order in which
                // arguments are evaluated; inline draws could use the random sequence in a
                // different order.
                double jx = rng.range(-0.3, 0.3);
                double jz = rng.range(-0.3, 0.3);
                double rise = rng.range(1.5, 3.0);
                double whiten = rng.range(0.0, 0.4);
                double size = rng.range(0.3, 0.55);
                double life = rng.range(0.35, 0.6);
                // The white carries the flame's own alpha, so the blend lightens the colour by up
                // to 40% without changing its opacity.
                Color col = mix(c->flame_col, Color(1, 1, 1, c->flame_col.a), static_cast<float>(whiten));
                fx->spawn(Fx::FIRE, glm::vec3(p.x + jx, 0.35f, p.y + jz), glm::vec3(0, rise, 0), col,
                          static_cast<float>(size), static_cast<float>(life));
            } else {
                fx->fire(glm::vec3(p.x, 0.35f, p.y));
            }
        }
    }
}

namespace {
// Searching by id rather than keeping a pointer copes with a car that has since left the list; id
// 0 means no car.
Car* car_by_id(const CarWorld& w, uint64_t id) {
    if (id == 0) return nullptr;
    for (std::size_t i = 0; i < w.car_count(); ++i)
        if (Car* c = w.car_at(i); c && c->id == id) return c;
    return nullptr;
}
}  // namespace

void SolidKeeper::update(const CarWorld& w, Car* wanted) {
    uint64_t want = wanted ? wanted->id : 0;
    if (want == car_id) {
        // A repaired car gets its never-cut body back at the next tick.
        if (wanted && wanted->body && !wanted->body->material_override)
            wanted->body->material_override = Vox::solid_material();
        return;
    }
    // The override is removed only if it is still the solid material, so another look put on the
    // old car in the meantime stays.
    if (Car* old = car_by_id(w, car_id); old && old->body && old->body->material_override == Vox::solid_material())
        old->body->material_override = nullptr;
    // The id is stored even if the body is missing or has another override; the same-car branch
    // above then tries again on each tick.
    car_id = want;
    if (wanted && wanted->body && !wanted->body->material_override) wanted->body->material_override = Vox::solid_material();
}

Car* jack_hint_car(const CarWorld& w, Vec2 runner) {
    Car* best = nullptr;
    // The starting best doubles as the range limit. The comparison is strict, so of two equally
    // near cars the first in the list wins.
    float bd = 40.0f;
    for (std::size_t i = 0; i < w.car_count(); ++i) {
        Car* c = w.car_at(i);
        if (!c || (c->role != Role::TRAFFIC && c->role != Role::PARKED)) continue;
        if (!c->alive || !c->jackable || c->sinking) continue;
        float d = glm::length(c->pos - runner);
        if (d < bd) {
            bd = d;
            best = c;
        }
    }
    return best;
}

// Swings between 2.35 and 2.85, one full cycle taking about 1047 ms.
float jack_hint_height(double ms) { return 2.6f + 0.25f * static_cast<float>(std::sin(0.006 * ms)); }

float marker_size(const Car* car) {
    if (!car) return 0.55f;
    // A half_len of 2.56 gives 2.0; below about 0.83 or above about 3.07 the limits take over.
    return std::clamp(car->half_len / 1.28f, 0.65f, 2.4f);
}

}  // namespace zb::vfx
