/*
 * Applies the rules for a player outside the car: leaving it, bumping into or taking other cars,
 * and being hunted by officers. The officers' tick first drops those whose car is lost, then may
 * send out one more, then moves each until he is back in his car or catches the runner. Officer
 * and car point at each other, while car_id lets an officer's car be looked up afresh, so these
 * links must be refreshed or cleared before they are followed. A catch is only reported; the
 * caller applies it.
 */
#include "game/world/on_foot.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/cast/cop.h"
#include "data/cat.h"
#include "platform/core/float_math.h"

namespace zb::foot {

bool exit_allowed(const ExitCheck& c) {
    return !c.on_foot && c.has_car && !c.game_ended && c.chasing && !c.airborne;
}

Vec2 side_point(const Car& car, float beyond, const CarWorld& w) {
    const float d = car.half_w + beyond;
    Vec2 right = car.pos + car.right() * d;
    if (w.segment_clear(car.pos, right, 0.3f)) return right;
    return car.pos - car.right() * d;
}

void bail_out(Runner& r, Car& car, bool wrecked, bool into_water, const CarWorld& w) {
    r.pos = into_water ? car.pos : side_point(car, 0.8f, w);
    r.ang = car.ang + (wrecked ? 0.5f : 0.0f);
    r.vel = car.vel * 0.3f;
    // While this is above zero, officers_update does not report a tackle.
    r.protect_t = 2.2f;
    r.step(0);
    car.role = Role::PARKED;
    car.steer = 0;
    car.throttle = 0;
    car.nitro_t = 0;
}

// The result is negative when p is inside a circle, and stays at 1e9 for a car without circles,
// which then counts as out of reach.
float best_gap(const Car& c, Vec2 p) {
    CarCircles cc = c.circles();
    float best = 1e9f;
    for (const Vec2& ctr : cc) best = std::min(best, glm::length(p - ctr) - cc.r);
    return best;
}

Vec2 push_from(const Car& c, Vec2 p, float radius) {
    CarCircles cc = c.circles();
    if (cc.size() == 0) return p;
    int best = 0;
    float bd = 1e30f;
    for (int i = 0; i < cc.size(); ++i) {
        float d = glm::length(p - cc[i]);
        if (d < bd) {
            bd = d;
            best = i;
        }
    }
    // With a circle radius of 1 and a radius of 0.5, a point 1.2 from the centre is moved out by
    // 0.3 to 1.5; one already 1.5 away stays put.
    float want = cc.r + radius;
    if (want - bd <= 0) return p;
    // Almost on the centre there is no usable direction, and the division would blow up.
    Vec2 dir = bd > 0.001f ? (p - cc[best]) / bd : c.right();
    return cc[best] + dir * want;
}

Car* runner_contacts(Runner& r, const CarWorld& w, const ContactRules& rules) {
    const float R = Runner::RADIUS;
    for (std::size_t i = 0; i < w.car_count(); ++i) {
        Car* c = w.car_at(i);
        if (!c || c->sinking) continue;
        // Measured from the current r.pos, which the push of an earlier car in the list may have
        // moved.
        float best = best_gap(*c, r.pos);
        // The reach goes 0.35 beyond the runner's own radius, so a car can be taken just before he
        // touches it.
        if (best > R + 0.35f) continue;
        if (c->role == Role::COP) {
            if (best < R + 0.1f) r.pos = push_from(*c, r.pos, R + 0.1f);
            continue;
        }
        // An exit_car of 0 means none. Without the grace time a runner set down beside his car
        // could take it straight back.
        bool grace = rules.exit_car != 0 && c->id == rules.exit_car && rules.exit_grace > 0;
        // A car that cannot be taken now, for instance because the runner is stunned, falls
        // through and pushes him like an obstacle.
        if (c->alive && c->jackable && !grace && !rules.game_ended && r.stun_t <= 0) return c;
        if (best < R) r.pos = push_from(*c, r.pos, R);
    }
    return nullptr;
}

bool is_motorbike(const std::string& m) {
    return m == "bike" || m == "harley" || m == "superbike" || m == "moped" || m == "scooter" || m == "atv";
}

JackResult jack(Car& car, bool taken_back, bool chasing, const std::function<CarStats(const std::string&)>& stats_for) {
    JackResult out;
    out.stolen = !taken_back;
    car.role = Role::PLAYER;
    if (out.stolen) {
        CarStats st = stats_for ? stats_for(car.model) : CarStats{};
        std::string_view nm = Cat::traffic_name(car.model);
        // A model without a traffic name clears the name instead of keeping the one from the
        // stats.
        st.name = nm.empty() ? std::optional<std::string>() : std::optional<std::string>(std::string(nm));
        car.apply_stats(st);
        if (chasing) {
            out.counts = true;
            out.score = 20;
            out.text = is_motorbike(car.model) ? "موتور دزدیدی!" : "ماشین دزدیدی!";
        }
    }
    return out;
}

int active_officers(const std::vector<std::unique_ptr<Officer>>& officers) {
    int n = 0;
    for (const auto& o : officers)
        if (o && !o->returning) ++n;
    return n;
}

Cop* dispatch_source(const CarWorld& w, Vec2 runner) {
    Cop* best = nullptr;
    // Starting at the range limit makes the one strict comparison serve both as the range test and
    // as the search for the nearest.
    float bd = 26.0f;
    for (std::size_t i = 0; i < w.car_count(); ++i) {
        Car* c = w.car_at(i);
        if (!c || c->role != Role::COP || !c->alive || c->sinking) continue;
        auto* cop = dynamic_cast<Cop*>(c);
        // One officer per car: the pointer set by dispatch blocks the car until it is cleared.
        if (!cop || cop->roadblock || cop->officer) continue;
        if (c->speed() >= 10.0f) continue;
        float d = glm::length(c->pos - runner);
        if (d < bd) {
            bd = d;
            best = cop;
        }
    }
    return best;
}

Officer* dispatch(std::vector<std::unique_ptr<Officer>>& officers, const CarWorld& w, Vec2 runner, int stars,
                  const FootGround* ground, const Events& ev, bool build_figure) {
    // At 4 stars the cap is 5, so five officers of whom one is returning still leave room for
    // another.
    const int cap = OFFICERS_MAX + (stars >= 4 ? 1 : 0);
    if (active_officers(officers) >= cap) return nullptr;
    Cop* car = dispatch_source(w, runner);
    if (!car) return nullptr;
    Vec2 at = side_point(*car, 0.7f, w);
    Vec2 d = runner - at;
    float ang = glm::length(d) > 1e-6f ? atan2_f(d.y, d.x) : car->ang;
    auto o = std::make_unique<Officer>(ground, car, at, ang);
    o->car_id = car->id;
    if (build_figure) o->build_figure(Officer::draw_variant());
    // The plain pointer is taken before the move empties o. It stays valid while the vector grows,
    // because the officer himself does not move in memory.
    Officer* raw = o.get();
    officers.push_back(std::move(o));
    car->officer = raw;
    ev.play("door", 0.8f);
    // The list length decides, so the banner shows again when an officer is sent out after the
    // list had emptied.
    if (officers.size() == 1 && ev.banner) ev.banner("پلیس‌ها پیاده شدن! فرار کن!", "#ff8a8a");
    return raw;
}

Cop* officer_car(const Officer& o, const CarWorld& w) {
    for (std::size_t i = 0; i < w.car_count(); ++i) {
        Car* c = w.car_at(i);
        if (c && c->id == o.car_id) {
            // The id was found, so a lost car ends the search.
            if (!c->alive || c->sinking) return nullptr;
            return dynamic_cast<Cop*>(c);
        }
    }
    return nullptr;
}

Vec2 tackle_dir(const Officer& o, const Runner& r) {
    Vec2 d = r.pos - o.pos;
    float len = glm::length(d);
    return len > 1e-6f ? d / len : o.fwd();
}

void tackle(Runner& r, const Officer& o, const Events& ev) {
    Vec2 dir = tackle_dir(o, r);
    r.ang = atan2_f(dir.y, dir.x);
    r.knock(dir * 6.0f, dir);
    ev.play("hit", 0.9f);
    if (ev.text) ev.text("گرفتنت!", r.pos, 2.0f, "#ff8a8a", 0.9f, 0.9f);
}

namespace {
void remove_at(std::vector<std::unique_ptr<Officer>>& officers, std::size_t i, const std::function<void(Officer&)>& removed) {
    if (removed) removed(*officers[i]);
    // Erasing shifts the later officers down by one, so a loop must either run backwards or stay
    // on the same index.
    officers.erase(officers.begin() + static_cast<long>(i));
}
}  // namespace

OfficerTick officers_update(std::vector<std::unique_ptr<Officer>>& officers, Runner* runner, float dt,
                            const CarWorld& w, int stars, const FootGround* ground, const Events& ev,
                            const std::function<void(Officer&)>& removed) {
    OfficerTick out;
    // 1. Officers whose car is lost go at once; a live car's pointer is refreshed from the list.
    for (std::size_t i = officers.size(); i-- > 0;) {
        Cop* car = officer_car(*officers[i], w);
        if (!car) {
            // A wrecked or sinking car stays in the list for a while: it must not point at him.
            for (std::size_t k = 0; k < w.car_count(); ++k)
                if (Car* c = w.car_at(k); c && c->id == officers[i]->car_id)
                    if (auto* cop = dynamic_cast<Cop*>(c); cop && cop->officer == officers[i].get()) cop->officer = nullptr;
            remove_at(officers, i, removed);
            ++out.freed;
        } else {
            // Step 4 reads o.car without a test and relies on this refresh.
            officers[i]->car = car;
        }
    }
    // 2. After the run's end they stand.
    if (w.game_ended) return out;
    // 3. One dispatch try while chasing on foot.
    if (runner && w.chasing) dispatch(officers, w, runner->pos, stars, ground, ev, false);
    // 4. Return or chase.
    for (std::size_t i = 0; i < officers.size();) {
        Officer& o = *officers[i];
        bool back = !runner || glm::length(runner->pos - o.pos) > OFFICER_GIVE_UP;
        if (back && !o.returning) {
            o.returning = true;
            o.return_t = 0;
        } else if (!back && o.returning) {
            o.returning = false;  // return_t runs on from where it was
        }
        if (o.returning) {
            o.return_t += dt;
            o.step(dt, o.car->pos);
            // The time limit lets him in even when something keeps him from reaching the car.
            if (glm::length(o.car->pos - o.pos) < 1.8f || o.return_t > 8.0f) {
                // Cleared before he is freed; otherwise the car would keep a dangling pointer and
                // dispatch_source would pass it over.
                o.car->officer = nullptr;
                remove_at(officers, i, removed);
                ++out.got_in;
                ev.play("door", 0.7f);
                continue;
            }
        } else {
            // Without a runner, back is true and the officer is returning, so runner is never null
            // here.
            o.step(dt, runner->pos, runner->swimming);
            if (glm::length(runner->pos - o.pos) < 0.95f && runner->protect_t <= 0 && !runner->swimming) {
                out.tackler = &o;
                // Officers later in the list do not move on the tick of a tackle.
                return out;
            }
        }
        ++i;
    }
    return out;
}

void drop_officer_of(std::vector<std::unique_ptr<Officer>>& officers, const Car* car,
                     const std::function<void(Officer&)>& removed) {
    if (!car) return;
    // Matching by id avoids reading the officer's own car pointer. The car's pointer to him is
    // left as it is, so this suits only a car that is going away.
    for (std::size_t i = officers.size(); i-- > 0;)
        if (officers[i]->car_id == car->id) remove_at(officers, i, removed);
}

}  // namespace zb::foot
