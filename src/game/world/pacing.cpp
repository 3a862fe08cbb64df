/*
 * Holds the rules that pace a chase: how often police appear, where a roadblock stands, what
 * pickups give, what is removed and when the helicopter comes and goes. Most functions take plain
 * facts or random draws as arguments and return a decision for the caller to carry out. Lasting
 * state sits in the records passed in, such as a strip's used flag, and in HeliControl, which owns
 * the helicopter from one update to the next.
 */
#include "game/world/pacing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "data/fa.h"
#include "game/city/city.h"
#include "game/look/vox.h"
#include "platform/core/float_math.h"

namespace zb::pace {

// The wait is 1.8 s at 0 stars and 0.7 s at 5; from 6 stars on the floor of 0.6 holds.
double cop_spawn_interval(int stars) { return std::max(0.6, 1.8 - 0.22 * stars); }

bool roadblock_due(double timer, int stars, bool on_foot, float player_speed) {
    return stars >= 4 && timer <= 0 && !on_foot && player_speed >= 8.0f;
}

RoadblockPlan plan_roadblock(Vec2 pp, Vec2 pv, int stars) {
    RoadblockPlan p;
    // Travel is snapped to the stronger axis: (12, -5) gives (1, 0). Ties go to the second axis,
    // so a standing player gives (0, 1).
    if (std::fabs(pv.x) > std::fabs(pv.y)) p.d = glm::ivec2(pv.x < 0 ? -1 : 1, 0);
    else p.d = glm::ivec2(0, pv.y < 0 ? -1 : 1);
    const Vec2 d(static_cast<float>(p.d.x), static_cast<float>(p.d.y));
    // Looking half a cell ahead favours the crossing in front of the player over the one just
    // passed.
    p.node = City::nearest_node(glm::dvec2(pp + d * static_cast<float>(CELL * 0.5)));
    // A crossing closer than 28 leaves too little warning, so the block moves one node further on.
    if (glm::length(Vec2(City::node_pos(p.node)) - pp) < 28.0f) p.node += p.d;
    const Vec2 np = Vec2(City::node_pos(p.node));
    const Vec2 r(-d.y, d.x);
    // The cars stand 3.5 beyond the strip's centre, so a player who keeps his direction meets the
    // spikes first.
    const Vec2 base = np + d * static_cast<float>(H + 5.5);
    const float a = atan2_f(d.y, d.x) + static_cast<float>(std::numbers::pi / 2);
    // Both cars are turned across the road, 2.8 to either side of its middle, and angled 0.35 in
    // opposite directions.
    p.cars[0] = {base - r * 2.8f, a - 0.35f};
    p.cars[1] = {base + r * 2.8f, a + 0.35f};
    p.model = stars >= 5 ? "police_suv" : "police";
    p.strip_centre = np + d * static_cast<float>(H + 2);
    const double half_along = 0.5, half_across = H;
    // The strip is 1 deep along the travel and 2 H wide across it, so the half sizes swap with the
    // axis.
    const double hx = p.d.x != 0 ? half_along : half_across;
    const double hz = p.d.x != 0 ? half_across : half_along;
    p.strip = {p.strip_centre.x - hx, p.strip_centre.y - hz, p.strip_centre.x + hx, p.strip_centre.y + hz};
    return p;
}

MeshPtr spike_mesh(const RoadblockPlan& p) {
    Vox b;
    const bool across_z = p.d.x != 0;  // the strip runs along z when the travel is along x
    const double depth = 1.0;
    for (int i = 0; i < 15; ++i) {
        // Fifteen tiles of 0.8 cover 12 units from the -H edge; the first centre lies half a tile
        // in.
        double off = -H + 0.4 + 0.8 * i;
        glm::dvec3 c(p.strip_centre.x, 0.06, p.strip_centre.y);
        glm::dvec3 size(0.8, 0.12, 0.8);
        if (across_z) {
            c.z += off;
            size.x = depth;
        } else {
            c.x += off;
            size.z = depth;
        }
        b.box(c, size, hex(i % 2 == 0 ? "#ffcf1f" : "#1b1b1b"));
    }
    return b.commit(Vox::material());
}

int spike_hit(const chase::Rect& rect, const CarCircles& cc) {
    for (int i = 0; i < cc.size(); ++i) {
        const Vec2& c = cc[i];
        // The rectangle is grown by the circle's radius, which keeps its corners square: with a
        // radius of 1, a centre 0.9 past a corner on both axes still counts.
        if (c.x >= rect.x0 - cc.r && c.x <= rect.x1 + cc.r && c.y >= rect.z0 - cc.r && c.y <= rect.z1 + cc.r) return i;
    }
    return -1;
}

std::vector<SpikeStrip*> spikes_check(std::vector<SpikeStrip>& strips, const Car& player, std::vector<int>* circle) {
    std::vector<SpikeStrip*> fired;
    CarCircles cc = player.circles();
    for (SpikeStrip& s : strips) {
        if (s.used) continue;
        int i = spike_hit(s.rect, cc);
        // Index 0 is a hit too, so only a negative result means a miss.
        if (i < 0) continue;
        s.used = true;
        // The pointers lead into strips and hold only until that vector is changed. Entries in
        // circle line up with those in fired.
        fired.push_back(&s);
        if (circle) circle->push_back(i);
    }
    return fired;
}

const std::array<const char*, 8> TALK = {
    "ایست! ایست!",
    "کجا با این عجله؟!",
    "گواهینامه‌ت کو؟!",
    "همه‌ی واحدها، دنبالش کنید!",
    "دور بزن، دور بزن!",
    "فرار نکن، بدتر می‌شه!",
    "آقای راننده، لطفاً توقف کنید!",
    "بگیریدش!",
};

namespace {
std::string trim(std::string s) {
    auto sp = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && sp(s.back())) s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && sp(s[i])) ++i;
    return s.substr(i);
}
}  // namespace

std::string talk_line(const std::string& picked, bool on_foot, double u, const std::string& car_name,
                      std::string_view paint_name) {
    // Trimming drops the joining space when the paint name is empty, so the comma follows the
    // car's name directly.
    if (!on_foot && u < 0.55) return trim(car_name + " " + std::string(paint_name)) + "، بزن کنار!";
    if (on_foot && u < 0.6) return "ایست! وایسا ببینم!";
    return picked;
}

Payout payout(std::string_view type, int stars) {
    Payout p;
    // The first star adds nothing: a bag pays 50 at 0 or 1 stars and 70 at 3.
    const int s1 = std::max(0, stars - 1);
    if (type == "cash") {
        p.cash = 10 + 5 * s1;
        p.score = 5;
        p.text = "+" + Fa::num(p.cash) + " دلار";
        p.color = "#7dff8a", p.size = 0.9f, p.life = 0.9f, p.sound = "coin";
    } else if (type == "bag") {
        p.cash = 50 + 10 * s1;
        p.score = 20;
        p.text = "کیسه پول! +" + Fa::num(p.cash);
        p.color = "#ffd23f", p.size = 1.0f, p.life = 1.1f, p.sound = "reward";
    } else if (type == "nitro") {
        p.nitro = 3.5f;
        p.text = "نیترو!";
        p.color = "#4dc3ff", p.size = 1.0f, p.life = 1.0f, p.sound = "nitro";
    } else if (type == "repair") {
        p.repair = 0.4f;
        p.text = "تعمیر +۴۰٪";
        p.color = "#ff8a95", p.size = 0.9f, p.life = 1.0f, p.sound = "repair";
    } else if (type == "shield") {
        p.shield = 7.0f;
        p.text = "سپر!";
        p.color = "#c9a8ff", p.size = 1.0f, p.life = 1.0f, p.sound = "buy";
    }
    // A type that matches no branch comes back as the untouched default payout.
    return p;
}

PickupFate pickup_fate(std::string_view type, float dist, bool on_foot) {
    if (dist > 75.0f) return PickupFate::DROP;
    const float reach = on_foot ? 1.3f : 2.1f;
    if (dist > reach) return PickupFate::STAYS;
    // On foot only money can be picked up; the car's pickups stay where they are.
    if (on_foot && type != "cash" && type != "bag") return PickupFate::STAYS;
    return PickupFate::COLLECT;
}

void animate_pickup(PickupRec& p, double dt) {
    p.t += dt;
    if (!p.node) return;
    NodePtr item = p.node->find("Item", false);
    if (!item) return;
    item->set_rotation_y(static_cast<float>(2.5 * p.t));
    // Height follows from the total time, swinging between 0.42 and 0.78, so it does not drift.
    item->position.y = static_cast<float>(0.6 + 0.18 * std::sin(3.0 * p.t));
}

// Exactly three quarters of the hit points is already too healthy for a repair.
bool allow_repair(const Car* player) { return player && player->hp < 0.75f * player->max_hp; }

bool cleanup_removes(const CleanupFacts& c, bool portrait) {
    const float k = portrait ? 1.25f : 1.0f;
    // This comes before the exit car's exemption, so a car left in the water still goes after 3.5
    // s, but never the player's own.
    if (c.sinking && c.sink_t > 3.5f && !c.is_player) return true;
    if (c.is_player || c.is_exit_car) return false;
    // In portrait the limit grows from 85 to 106.25.
    if (c.role == Role::TRAFFIC || c.role == Role::PARKED) return c.dist > 85.0f * k;
    if (c.role == Role::COP) {
        if (c.dist > 95.0f * k) return true;
        // A wreck goes after 14 s once it is more than 30 away, and after 30 s wherever it is.
        if (!c.alive && c.wreck_t > 14.0f && c.dist > 30.0f) return true;
        if (!c.alive && c.wreck_t > 30.0f) return true;
    }
    return false;
}

bool strip_gone(const SpikeStrip& s, Vec2 focus) {
    Vec2 c(static_cast<float>(0.5 * (s.rect.x0 + s.rect.x1)), static_cast<float>(0.5 * (s.rect.z0 + s.rect.z1)));
    return glm::length(c - focus) > 90.0f;
}

HeliControl::Out HeliControl::update(double dt, bool chasing, bool game_ended, int stars, Vec2 chase_pos, Vec2 chase_vel) {
    Out out;
    if (chasing && !game_ended && stars >= 3) {
        if (!heli) {
            heli = std::make_unique<Heli>();
            heli->roofs = roofs;
            if (build_scene) heli->build();
            heli->place(chase_pos + Vec2(-45, 45));
            out.arrived = true;
        }
        heli->leaving = false;
    }
    if (!heli) return out;
    // The test for leaving starts the countdown only once; restarting it every tick would keep the
    // helicopter from ever going.
    if ((stars < 3 || !chasing) && !heli->leaving) {
        heli->leaving = true;
        leave_t = 5.0;
    }
    // After the run's end the helicopter neither moves nor counts down, but it may already have
    // been marked as leaving.
    if (game_ended) return out;
    heli->step(static_cast<float>(dt), chase_pos, chase_vel);
    if (heli->leaving) {
        leave_t -= dt;
        if (leave_t <= 0) {
            clear();
            out.removed = true;
        }
    }
    return out;
}

void HeliControl::clear() {
    if (!heli) return;
    // The nodes are queued for freeing while the helicopter still exists, since the pointers to
    // them go with it.
    if (heli->node) heli->node->queue_free();
    if (heli->spot) heli->spot->queue_free();
    heli.reset();
}

// Uses the same countdown as update, which cancels it if the chase still runs at 3 stars or more.
void HeliControl::send_away() {
    if (!heli || heli->leaving) return;
    heli->leaving = true;
    leave_t = 5.0;
}

bool honk_plays(float dist, double u) { return dist <= 12.0f && u < 0.5; }

}  // namespace zb::pace
