/*
 * Runs the parts of a chase that are not road cars: the player on foot, officers, helicopter,
 * roadblocks and their spike strips, pickups, police chatter and the target marker. Each step
 * reads the world's chase state and writes results back into it (score, cash, bust, shield,
 * timers), while the rules themselves come from the `foot`, `pace` and `vfx` helpers. Control
 * passes between car and runner: `bail_out` clears the world's player and makes a runner, and
 * `_jack` does the reverse. Scene nodes for runner, officers, strips and pickups are made only
 * with `build_scene` set, so the rules also run without them and node pointers are tested before
 * use.
 */
#include "game/world/world_actors.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/cast/car_models.h"
#include "game/cast/cop.h"
#include "game/cast/pickup_art.h"
#include "data/cat.h"
#include "game/look/vox.h"
#include "game/world/world.h"

namespace zb {

// The roof query captures the world by reference, so the world must outlive the helicopter. The
// hint starts hidden; `marker_step` shows and moves it.
WorldActors::WorldActors(World& w) : w_(w), ground_(std::make_unique<CityGround>(w.city())) {
    // The helicopter keeps clear of the roofs of the streamed city.
    heli.roofs = [&w](Vec2 p, float r) { return w.city().roof_near(p, r); };
    node->add_child(marker.node);
    jack_hint = Node::make("JackHint");
    jack_hint->mesh = jack_hint_mesh();
    jack_hint->cast_shadow = false;
    jack_hint->visible = false;
    node->add_child(jack_hint);
}

MeshPtr WorldActors::jack_hint_mesh() {
    static MeshPtr m = [] {
        Vox b;
        const Color g = hex("#6dff7a");
        const double widths[4] = {0.9, 0.68, 0.46, 0.24};
        for (int i = 0; i < 4; ++i) b.box(glm::dvec3(0, 0.25 * i, 0), glm::dvec3(widths[i], 0.24, widths[i]), g);
        b.box(glm::dvec3(0, 1.3, 0), glm::dvec3(0.3, 0.9, 0.3), g);
        return b.commit(Vox::glow_material());
    }();
    return m;
}

// Does nothing while the player is in a car. Zeroing the stun also undoes the endless one a tackle
// sets; for the 2 s of protection `officers_step` tells the bust meter that the runner is
// protected.
void WorldActors::revive() {
    if (!runner) return;
    runner->stun_t = 0;
    runner->protect_t = 2.0f;
}

WorldActors::~WorldActors() = default;

// Binds the foot rules to the world's hooks. The callbacks hold `this` and look the hooks up when
// called, so a hook set later is still heard. Texts keep the default rise speed and follow no car.
foot::Events WorldActors::events() {
    foot::Events ev;
    ev.sound = [this](const std::string& s, float p, float db) {
        if (w_.play_sound) w_.play_sound(s, p, db);
    };
    ev.banner = [this](const std::string& t, const char* c) {
        for (auto& f : w_.on_event) f(t, hex(c));
    };
    ev.text = [this](const std::string& t, Vec2 p, float height, const char* c, float size, float life) {
        World::FloatLook look;
        look.height = height;
        look.size = size;
        look.life = life;
        w_._float(t, p, c, look);
    };
    return ev;
}

// Nodes are queued for freeing before their owners are dropped, as clearing the lists alone does
// not ask the scene to remove them. The marker's node is kept for the next run and only hidden.
void WorldActors::reset() {
    if (runner) {
        if (runner->fig.node) runner->fig.node->queue_free();
        if (runner->ripple) runner->ripple->queue_free();
        runner.reset();
    }
    for (auto& o : officers)
        if (o->fig.node) o->fig.node->queue_free();
    officers.clear();
    heli.clear();
    for (auto& s : spikes)
        if (s.node) s.node->queue_free();
    spikes.clear();
    for (auto& p : pickups)
        if (p.node) p.node->queue_free();
    pickups.clear();
    solid = {};
    marker.node->visible = false;
}

bool WorldActors::exit_car() {
    foot::ExitCheck c;
    c.on_foot = on_foot();
    c.has_car = w_.player != nullptr;
    c.game_ended = w_.game_ended;
    c.chasing = w_.chasing;
    c.airborne = w_.player && w_.player->air;
    if (!foot::exit_allowed(c)) return false;
    bail_out(false, false);
    return true;
}

// Ignored without a car or with a runner already out, so there is never a second runner. The car
// itself stays in the world's list; only the `player` pointer is given up.
void WorldActors::bail_out(bool wrecked, bool into_water) {
    Car* car = w_.player;
    if (!car || runner) return;
    runner = std::make_unique<Runner>();
    if (build_scene) {
        runner->build_figure();
        node->add_child(runner->fig.node);
        node->add_child(runner->ripple);
    }
    foot::bail_out(*runner, *car, wrecked || into_water, into_water, w_);
    // The id and the 1.2 s grace go to the contact rules in `runner_contacts`, and `_jack`
    // compares the id to tell a return to the same car from a new one.
    w_._exit_car = car->id;
    w_._exit_grace = 1.2;
    w_.player = nullptr;
    if (w_.play_sound) w_.play_sound("door", 1, 0);
    for (auto& f : w_.on_on_foot_changed) f(true);
}

void WorldActors::_jack(Car* c) {
    // Must be read before `_exit_car` is zeroed below, or a return to the player's own car would
    // look like a new one.
    const bool back = c->id == w_._exit_car;
    foot::JackResult j = foot::jack(*c, back, w_.chasing, [](const std::string& m) {
        return CarStats::of(CarModels::stats_for(m));
    });
    w_.player = c;
    // The runner is destroyed here, so a caller must not touch it after `_jack`; `runner_contacts`
    // makes this its last act.
    if (runner) {
        if (runner->fig.node) runner->fig.node->queue_free();
        if (runner->ripple) runner->ripple->queue_free();
        runner.reset();
    }
    w_._exit_car = 0;
    w_.bust = 0;
    if (w_.play_sound) w_.play_sound("door", 0.9f, 0);
    if (j.counts) {
        w_.jacks += 1;
        w_.score += j.score;
        World::FloatLook look;
        look.height = 2.4f;
        look.life = 1.3;
        w_._float(j.text, c->pos, "#7dffb0", look);
    }
    for (auto& f : w_.on_on_foot_changed) f(false);
}

void WorldActors::on_foot_step(float dt) {
    if (!runner) return;
    runner->steer = static_cast<float>(w_.input_steer);
    w_._runner_ramp(dt);
    runner->step(dt);
}

void WorldActors::runner_contacts(float dt) {
    if (!runner) return;
    // Out of buildings.
    std::vector<chase::Rect> rects;
    w_.city().solids_near(runner->pos, 1.0f, rects);
    // Each push starts from the position the previous one left, so a corner between two buildings
    // is resolved one wall after the other. With normal (1, 0) and depth 0.2 the runner moves 0.2
    // along x.
    for (const chase::Rect& r : rects) {
        chase::Contact k = chase::circle_vs_rect(runner->pos, Runner::RADIUS, r);
        if (k.hit) runner->pos += k.normal * k.depth;
    }
    const bool wet = w_.city().water_at(runner->pos);
    // The comparison with last tick's state sounds the splash once on entering the water and once
    // on leaving it.
    if (wet != runner->swimming && w_.play_sound) w_.play_sound("splash", 1, 0);
    runner->swimming = wet;
    // Time in the water adds up only during a live chase. It holds while the runner is wet outside
    // one, and only dry ground sets it back to zero. Drowning returns early, so no car can be
    // taken in the same tick.
    if (wet && w_.chasing && !w_.game_ended) {
        w_.swim_t += dt;
        if (w_.swim_t >= chase::DROWN_TIME) {
            runner->drowned = true;
            runner->vel = {0, 0};
            w_._end("drowned");
            return;
        }
    } else if (!wet) {
        w_.swim_t = 0;
    }
    foot::ContactRules rules{w_._exit_car, w_._exit_grace, w_.game_ended};
    if (Car* c = foot::runner_contacts(*runner, w_, rules)) _jack(c);
}

void WorldActors::officers_step(float dt) {
    foot::Events ev = events();
    auto removed = [](Officer& o) {
        if (o.fig.node) o.fig.node->queue_free();
    };
    const std::size_t before = officers.size();
    foot::OfficerTick t = foot::officers_update(officers, runner.get(), dt, w_, w_.stars, ground_.get(), ev, removed);
    if (build_scene)
        for (std::size_t i = before; i < officers.size(); ++i) {
            Officer& o = *officers[i];
            if (!o.fig.built()) {
                // The figure takes a zero-length step before its node joins the scene; with no
                // runner the officer's own position stands in as the target.
                o.build_figure(Officer::draw_variant());
                o.step(0, runner ? runner->pos : o.pos);
                node->add_child(o.fig.node);
            }
        }
    if (t.tackler && runner) {
        foot::tackle(*runner, *t.tackler, ev);
        w_.cam.shake(0.5);
        w_._end("busted");
        // Written after the tackle and the end of the run so that this value stands: 1e9 s is in
        // effect endless, until `revive` clears it.
        runner->stun_t = 1e9f;
        runner->vel = {0, 0};
    }
    // The on-foot bust meter shows how near the nearest active officer is.
    if (runner && !w_.game_ended) {
        // 999 stands for no active officer. Officers on their way back are skipped, and once the
        // game has ended the meter is left as it was.
        float near = 999;
        for (const auto& o : officers)
            if (!o->returning) near = std::min(near, glm::length(o->pos - runner->pos));
        w_.bust = chase::bust_on_foot(w_.bust, near, runner->protect_t > 0 || runner->swimming, dt);
    }
}

// The timer keeps falling below zero while no block is due and is set again only when one is laid,
// 14 to 22 s ahead.
void WorldActors::roadblocks(double dt) {
    w_._roadblock_t -= dt;
    Car* p = w_.player;
    if (!pace::roadblock_due(w_._roadblock_t, w_.stars, on_foot(), p ? p->speed() : 0.0f) || !p) return;
    const double next = w_.rng.range(14.0, 22.0);
    w_._roadblock_t = next;
    pace::RoadblockPlan plan = pace::plan_roadblock(p->pos, p->vel, w_.stars);
    for (const auto& rc : plan.cars)
        if (Cop* c = w_._add_cop(rc.pos, rc.heading, plan.model)) c->roadblock = true;
    pace::SpikeStrip s;
    s.rect = plan.strip;
    if (build_scene) {
        s.node = Node::make("Spikes");
        s.node->mesh = pace::spike_mesh(plan);
        node->add_child(s.node);
    }
    spikes.push_back(std::move(s));
    for (auto& f : w_.on_event) f("راهبند پلیس جلوته! بپیچ!", hex("#ff9f1a"));
}

void WorldActors::spikes_check() {
    Car* p = w_.player;
    if (!p) return;
    std::vector<int> at;
    auto fired = pace::spikes_check(spikes, *p, &at);
    // Several strips hit in one tick each deal their damage, but the flat-tyre time is set, not
    // added, so it does not grow with their number.
    for (std::size_t i = 0; i < fired.size(); ++i) {
        p->flat_t = pace::FLAT_TIME;
        w_._damage_from_hit(p, nullptr, pace::SPIKE_IMPACT);
        if (w_.play_sound) w_.play_sound("crash", 1.4f, 0);
        for (auto& f : w_.on_event) f("لاستیک‌ها پنچر شد!", hex("#ff5a5a"));
    }
}

void WorldActors::pickups_update(double dt) {
    w_._pickup_t -= dt;
    const bool foot = on_foot();
    // At the limit the timer runs on below zero, so a replacement is tried on the first tick with
    // room. A failed lane search still costs the full wait, since the timer is set before it.
    if (w_._pickup_t <= 0 && static_cast<int>(pickups.size()) < pace::PICKUP_MAX) {
        const double next = w_.rng.range(1.6, 2.6);
        w_._pickup_t = next;
        // At a speed of 3 or less the direction is passed as zero, so a slow target gives the
        // search no heading.
        const Vec2 ahead = glm::length(w_.chase_vel) > 3.0f ? w_.chase_vel : Vec2(0, 0);
        LaneHit lp = w_.city().random_lane_point(w_.chase_pos, 18, 44, w_.rng, ahead);
        if (lp.found) {
            // Place, type and phase are drawn from the run's generator in this order; moving or
            // adding a draw changes every later result of the run.
            std::string type = PickupArt::pick_type(w_.rng, pace::allow_repair(w_.player), foot);
            const double t0 = w_.rng.range(0.0, 5.0);
            pace::PickupRec rec{type, lp.pos, nullptr, t0};
            if (build_scene) {
                rec.node = PickupArt::make(type);
                rec.node->position = glm::vec3(lp.pos.x, 0, lp.pos.y);
                node->add_child(rec.node);
            }
            pickups.push_back(std::move(rec));
        }
    }
    // The index advances only when a pickup stays. Erasing shifts the next one into the same slot,
    // and stepping on would skip it.
    for (std::size_t i = 0; i < pickups.size();) {
        pace::PickupRec& p = pickups[i];
        pace::animate_pickup(p, dt);
        auto fate = pace::pickup_fate(p.type, glm::length(p.pos - w_.chase_pos), foot);
        if (fate == pace::PickupFate::STAYS) {
            ++i;
            continue;
        }
        if (fate == pace::PickupFate::COLLECT) {
            pace::Payout pay = pace::payout(p.type, w_.stars);
            w_._add_cash(pay.cash);
            w_.score += pay.score;
            // Nitro and repair need a car; cash, score and shield are paid on foot too. Repair is
            // a share of full health: with `max_hp` 100, `hp` 80 and a share of 0.4 the sum is
            // 120, capped at 100.
            if (Car* c = w_.player) {
                if (pay.nitro > 0) c->nitro_t = pay.nitro;
                if (pay.repair > 0) c->hp = std::min(c->max_hp, c->hp + pay.repair * c->max_hp);
            }
            if (pay.shield > 0) w_.shield_t = pay.shield;
            World::FloatLook look;
            look.height = 2.2f;
            look.size = pay.size;
            look.life = pay.life;
            w_._float(pay.text, p.pos, pay.color, look);
            if (w_.play_sound) w_.play_sound(pay.sound, 1, 0);
        }
        if (p.node) p.node->queue_free();
        pickups.erase(pickups.begin() + static_cast<long>(i));
    }
}

void WorldActors::talk(double dt) {
    w_._talk_t -= dt;
    if (w_._talk_t > 0) return;
    // The wait restarts before looking for police, so with none within 24 units the next try comes
    // 4.5 to 8 s later, not on the next tick.
    const double next = w_.rng.range(4.5, 8.0);
    w_._talk_t = next;
    std::vector<Car*> near;
    for (const auto& c : w_.cars)
        if (c->role == Role::COP && c->alive && glm::length(c->pos - w_.chase_pos) <= 24.0f) near.push_back(c.get());
    // Also keeps the draw below from being asked for an index into an empty list.
    if (near.empty()) return;
    // Which car and which line are the moment's choice; whether the line names the car is the run's.
    const uint32_t ci = Rng::global().below(static_cast<uint32_t>(near.size()));
    const uint32_t li = Rng::global().below(static_cast<uint32_t>(pace::TALK.size()));
    const double u = w_.rng.randf();
    const Car* player = w_.player;
    std::string line = pace::talk_line(pace::TALK[li], on_foot(), u, player ? player->car_name : std::string(),
                                       player ? Cat::color_name(player->color) : std::string_view());
    // The line rides over the chosen car, rising slowly.
    World::FloatLook look;
    look.height = 2.6f;
    look.size = 0.75;
    look.life = 2.2;
    look.rise = 0.2;
    look.follow = near[ci]->id;
    w_._float(line, near[ci]->pos, "#ffffff", look);
}

void WorldActors::heli_step(double dt) {
    // Passed on before the update, which may create the craft; the nodes are hung only if it has
    // them.
    heli.build_scene = build_scene;
    pace::HeliControl::Out o = heli.update(dt, w_.chasing, w_.game_ended, w_.stars, w_.chase_pos, w_.chase_vel);
    if (o.arrived) {
        if (heli.heli && heli.heli->node) {
            node->add_child(heli.heli->node);
            node->add_child(heli.heli->spot);
        }
        for (auto& f : w_.on_event) f("بالگرد پلیس رسید!", hex("#ffcf1f"));
    }
    w_.heli = heli.heli != nullptr;
    w_.heli_leaving = heli.heli && heli.heli->leaving;
    // With the craft gone, the last known position stays in the world.
    if (heli.heli) w_.heli_pos = heli.heli->pos;
}

void WorldActors::cleanup_strips(Vec2 focus) {
    // Walks backwards so that an erase shifts only strips already checked.
    for (std::size_t i = spikes.size(); i-- > 0;)
        if (pace::strip_gone(spikes[i], focus)) {
            if (spikes[i].node) spikes[i].node->queue_free();
            spikes.erase(spikes.begin() + static_cast<long>(i));
        }
}

void WorldActors::marker_step(float dt) {
    Car* p = w_.player;
    Car* hint = runner && w_.chasing && !w_.game_ended ? vfx::jack_hint_car(w_, runner->pos) : nullptr;
    jack_hint->visible = hint != nullptr;
    if (hint) {
        const double ms = w_._clock * 1000.0;
        jack_hint->position = glm::vec3(hint->pos.x, vfx::jack_hint_height(ms), hint->pos.y);
    }
    // Updated before the marker's early return, so it runs with the marker off too. It gets no car
    // when the player is on foot or the car is dead.
    solid.update(w_, p && p->alive && !runner ? p : nullptr);
    const bool show = w_.marker_enabled && w_.running && (p || runner);
    marker.node->visible = show;
    if (!show) return;
    // `show` requires a car or a runner, so without a runner `p` is not null here.
    if (runner) marker.follow(runner->pos, runner->ang, vfx::marker_size(nullptr), dt);
    else marker.follow(p->pos, p->ang, vfx::marker_size(p), dt);
}

// Takes the figures of the dropped officers out of the scene, which may be absent when no scene is
// built.
void WorldActors::on_remove_car(const Car* c) {
    foot::drop_officer_of(officers, c, [](Officer& o) {
        if (o.fig.node) o.fig.node->queue_free();
    });
}

std::array<float, 4> WorldActors::sirens() const { return vfx::siren_levels(w_, w_.chasing, w_.chase_pos); }

}  // namespace zb
