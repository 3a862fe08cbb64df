// The side goals of a chase: cargo from a yellow pick-up to a green drop-off against the clock,
// and barricades across a lane ahead that only a fast car breaks.
#include "game/world/side_goals.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "data/cat.h"
#include "data/fa.h"
#include "game/cast/runner.h"
#include "game/look/vox.h"
#include "game/world/world.h"
#include "game/world/world_actors.h"

namespace zb {

namespace goals {

std::array<Vec2, 5> barricade_blocks(Vec2 pos, Vec2 dir) {
    const Vec2 side(-dir.y, dir.x);
    std::array<Vec2, 5> out{};
    for (int k = 0; k < 5; ++k) out[static_cast<size_t>(k)] = pos + side * (-1.5f + 0.75f * static_cast<float>(k));
    return out;
}

// The returned gap is negative, and its size is how deep the two circles overlap: a distance of
// 1.0 with a car circle of 0.8 gives 1.0 - 0.8 - 0.42 = -0.22. The pair found first need not be
// the deepest one. _barricade_update uses the two indices and the gap to push the car out.
BarricadeHit barricade_contact(const CarCircles& circles, const std::array<Vec2, 5>& blocks) {
    for (int i = 0; i < circles.size(); ++i)
        for (int k = 0; k < 5; ++k) {
            const float gap = glm::length(circles[i] - blocks[static_cast<size_t>(k)]) - circles.r - BLOCK_R;
            if (gap < 0) return {true, i, k, gap};
        }
    return {};
}

Vec2 push_dir(Vec2 circle, Vec2 block, Vec2 car_fwd) {
    const Vec2 d = circle - block;
    const float len = glm::length(d);
    // Dividing by a length near zero would give an unusable direction, so coinciding centres fall
    // back to the car's heading.
    if (len < 1e-5f) return -car_fwd;
    return d / len;
}

namespace {
const int ALL = Vox::ALL;

struct MarkerMeshes {
    MeshPtr ring, beam;
};
MarkerMeshes marker_meshes(const std::string& color) {
    // Meshes are built once per colour string and shared by later markers of that colour, so
    // changing one in place would show on all of them.
    static std::map<std::string, MarkerMeshes> cache;
    auto it = cache.find(color);
    if (it != cache.end()) return it->second;
    const Color c = hex(color);
    Vox ring;
    // Twenty boxes, 18 degrees apart, form the ring. Its radius of 4.6 equals PICKUP_R, so the
    // ring drawn around a crate shows the distance at which it is taken; the drop-off reaches
    // slightly farther, to DROP_R.
    for (int k = 0; k < 20; ++k) {
        const double a = 2.0 * M_PI * k / 20.0;
        ring.box(glm::dvec3(4.6 * std::cos(a), 0.25, 4.6 * std::sin(a)), glm::dvec3(0.8, 0.12, 0.8), c, ALL);
    }
    Vox beam;
    beam.box(glm::dvec3(0, 3.5, 0), glm::dvec3(0.7, 7.0, 0.7), Color(c.r * 0.45f, c.g * 0.45f, c.b * 0.45f, 1.0f), ALL);
    MarkerMeshes m{ring.commit(Vox::glow_material()), beam.commit(Vox::light_material())};
    cache.emplace(color, m);
    return m;
}

MeshPtr item_mesh(bool crate) {
    // Both meshes are function statics, so the first call builds the crate and the flag whichever
    // one it asks for.
    static MeshPtr crate_mesh = [] {
        Vox b;
        b.box(glm::dvec3(0), glm::dvec3(1.5, 1.1, 1.3), hex("#c98a4a"), ALL);
        b.box(glm::dvec3(0), glm::dvec3(1.56, 0.2, 1.36), hex("#8a5a2b"), ALL);
        b.box(glm::dvec3(0), glm::dvec3(0.24, 1.14, 1.4), hex("#ffd23f"), ALL);
        return b.commit();
    }();
    static MeshPtr flag_mesh = [] {
        Vox b;
        b.box(glm::dvec3(0), glm::dvec3(0.14, 3.0, 0.14), hex("#e8e2d0"), ALL);
        b.box(glm::dvec3(0.6, 1.0, 0), glm::dvec3(1.2, 0.8, 0.08), hex("#3fcf5a"), ALL);
        return b.commit();
    }();
    return crate ? crate_mesh : flag_mesh;
}

NodePtr part(const NodePtr& parent, const char* name, const MeshPtr& mesh, bool shadow) {
    NodePtr n = Node::make(name);
    n->mesh = mesh;
    n->cast_shadow = shadow;
    parent->add_child(n);
    return n;
}
}  // namespace

// The child name "Item" is a contract: _cargo_marker looks it up to get the part that spins and
// bobs. Only the item casts a shadow; the ring and the beam do not.
NodePtr marker(const char* color, bool crate) {
    const MarkerMeshes m = marker_meshes(color);
    NodePtr root = Node::make(crate ? "CargoPickup" : "CargoDrop");
    part(root, "Ring", m.ring, false);
    part(root, "Beam", m.beam, false);
    part(root, "Item", item_mesh(crate), true);
    return root;
}

NodePtr barricade(Vec2 dir) {
    static MeshPtr barrier = [] {
        Vox b;
        // The blocks repeat the offsets of barricade_blocks (-1.5 + 0.75 k) along local z, so what
        // is seen matches what is hit. Change the two together.
        for (int k = 0; k < 5; ++k)
            b.box(glm::dvec3(0, 0.5, -1.5 + 0.75 * k), glm::dvec3(0.7, 1.0, 0.72), hex(k % 2 == 0 ? "#e23a3a" : "#f4f1ea"),
                  ALL);
        for (double z : {-1.1, 1.1}) b.box(glm::dvec3(0, 1.05, z), glm::dvec3(0.5, 0.1, 0.5), hex("#ffcf1f"), ALL);
        return b.commit();
    }();
    const MarkerMeshes m = marker_meshes("#ff5a3a");
    NodePtr root = Node::make("Barricade");
    part(root, "Ring", m.ring, false);
    part(root, "Beam", m.beam, false);
    NodePtr bar = part(root, "Barrier", barrier, true);
    // The mesh lies across local z and faces local x. The y of a ground direction is world z, so
    // the angle is negated: dir (0, 1) gives a turn of -90 degrees, which brings local x onto
    // world z.
    bar->set_rotation_y(-std::atan2(dir.y, dir.x));
    return root;
}

NodePtr crate() {
    static MeshPtr mesh = [] {
        Vox b;
        b.box(glm::dvec3(0), glm::dvec3(0.9, 0.6, 0.8), hex("#c98a4a"), ALL);
        b.box(glm::dvec3(0), glm::dvec3(0.95, 0.12, 0.85), hex("#8a5a2b"), ALL);
        b.box(glm::dvec3(0), glm::dvec3(0.16, 0.64, 0.9), hex("#ffd23f"), ALL);
        return b.commit();
    }();
    NodePtr n = Node::make("Crate");
    n->mesh = mesh;
    return n;
}

// Reads the vertices as stored in the mesh, in the mesh's own space; no node transform is applied.
// It scans every vertex on each call, so it suits rare events such as loading the crate, not a
// call per tick.
float body_top(const Car& c) {
    if (!c.body || !c.body->mesh || c.body->mesh->empty()) return 1.2f;
    float top = -1e9f;
    for (const Surface& s : c.body->mesh->surfaces)
        for (const glm::vec3& v : s.v) top = std::max(top, v.y);
    // Surfaces without vertices leave top at its start value of -1e9, and this test turns that
    // into the default height.
    return top > -1e8f ? top : 1.2f;
}

}  // namespace goals

namespace {
namespace txt {
const char* const PICKUP_WAITS = "محموله‌ی زرد منتظره! بهش برس";
const char* const PICKED_UP = "محموله رو برداشتی! برسونش به مقصد سبز";
const char* const DELIVERED = "تحویل شد! +";
const char* const ALL_DELIVERED = "همه‌ی محموله‌ها تحویل شد! مأموریت انجام شد";
const char* const DELIVERED_COUNT = "تحویل شد! ";
const char* const OF = " از ";
const char* const MISSED = "مهلت تموم شد! محموله از دست رفت";
const char* const BARRICADE = "سد وسط خیابانه! با سرعت بکوبش بهش";
const char* const FASTER = "سریع‌تر! کم‌سرعت نمی‌شکنه";
const char* const SMASHED = "سد خرد شد! +";
const char* const ALL_SMASHED = "همه‌ی سدها خرد شد! مأموریت انجام شد";
const char* const SMASHED_COUNT = "سد خرد شد! ";
}  // namespace txt

// Takes the caller's own pointer and empties it, so later tests such as `if (_cargo_node)` read as
// "no marker". An empty pointer is accepted.
void drop_node(NodePtr& n) {
    if (n) n->detach();
    n.reset();
}
}  // namespace

// A goal of 0 means the run has no such goal, and reaching the goal ends it; in a match neither
// side goal runs.
bool World::_goal_live(int goal, int done) const { return !in_match() && goal > 0 && done < goal; }

// One random search can come back empty, so up to eight are made. Each try draws from the world's
// rng. After eight failures the result is a default LaneHit, and callers have to test found before
// using it.
LaneHit World::_cargo_spot(float min_d, float max_d) {
    for (int i = 0; i < 8; ++i) {
        const LaneHit lp = city_->random_lane_point(chase_pos, min_d, max_d, rng);
        if (lp.found) return lp;
    }
    return {};
}

// Reads cargo_pos, so callers set that first. The old marker and the item handle into it are
// dropped together, so _cargo_float cannot go on moving a part of a detached marker. Without
// actors the node is made but not put in the scene.
void World::_cargo_marker(const char* color, bool crate) {
    drop_node(_cargo_node);
    _cargo_item.reset();
    _cargo_node = goals::marker(color, crate);
    _cargo_node->position = glm::vec3(cargo_pos.x, 0, cargo_pos.y);
    _cargo_item = _cargo_node->find("Item");
    if (actors) actors->node->add_child(_cargo_node);
}

// Returns without recording _crate_car when the player has no car or no visual; the id comparison
// in _cargo_update then tries again on a later tick.
void World::_attach_crate() {
    Car* c = player;
    if (!c || !c->visual) return;
    if (!_crate) _crate = goals::crate();
    // The crate is 0.6 high and centred on its origin, so 0.3 above the body top rests it on the
    // roof: a top of 1.2 puts its centre at 1.5.
    _crate->position = glm::vec3(-0.1f, goals::body_top(*c) + 0.3f, 0.0f);
    c->visual->add_child(_crate);
    _crate_car = c->id;
}

// Leaves _cargo_wait alone: callers that want another cargo set the wait themselves after this
// call.
void World::_cargo_clear() {
    drop_node(_cargo_node);
    _cargo_item.reset();
    drop_node(_crate);
    _crate_car = 0;
    cargo_stage = 0;
}

// Height and turn come from the world's time, not from dt, so nothing accumulates. The crate bobs
// between 2.0 and 2.4, the flag between 1.4 and 1.8.
void World::_cargo_float() {
    if (!_cargo_item) return;
    const bool pickup = cargo_stage == 1;
    _cargo_item->set_rotation_y(static_cast<float>(1.6 * time));
    _cargo_item->position.y = static_cast<float>((pickup ? 2.2 : 1.6) + 0.2 * std::sin(3.0 * time));
}

// A three-stage machine kept in cargo_stage: 0 waits for a pick-up, 1 has one on the road, 2
// carries the crate to the drop-off. A tick makes at most one change of stage. While the player is
// on foot everything freezes, the delivery clock included, and the marker stays where it is.
void World::_cargo_update(double dt) {
    const bool done = deliver_goal > 0 && deliveries >= deliver_goal;
    if (!_goal_live(deliver_goal, deliveries) || !player || on_foot()) {
        if (done && (_cargo_node || _crate)) _cargo_clear();
        return;
    }
    _cargo_float();
    if (cargo_stage == 0) {
        _cargo_wait -= dt;
        if (_cargo_wait > 0) return;
        const LaneHit lp = _cargo_spot(70, 110);
        if (!lp.found) {
            // A failed search waits before the next one; without this the spent wait would start
            // up to eight lane searches on every tick.
            _cargo_wait = goals::SEARCH_AGAIN;
            return;
        }
        cargo_pos = lp.pos;
        _cargo_marker("#ffd23f", true);
        cargo_stage = 1;
        _emit_event(txt::PICKUP_WAITS, "#ffd23f");
        return;
    }
    if (cargo_stage == 1) {
        const float d = glm::length(chase_pos - cargo_pos);
        if (d < goals::PICKUP_R) {
            const LaneHit drop = _cargo_spot(130, 190);
            // Without a lane the drop-off goes 150 along +x from the chase position, so stage 2
            // has a target in either case.
            cargo_pos = drop.found ? drop.pos : chase_pos + Vec2(150, 0);
            _cargo_marker("#3fcf5a", false);
            cargo_stage = 2;
            cargo_t = Cat::CARGO_TIME;
            _attach_crate();
            _sound("buy");
            _emit_event(txt::PICKED_UP, "#7dffb0");
        } else if (d > goals::FOLLOW_R) {
            // The player has driven away from the pick-up, so it is moved back to 70 to 110 from
            // the chase position, using the same marker. If no lane is found it stays, and the
            // next tick tries again.
            const LaneHit lp = _cargo_spot(70, 110);
            if (lp.found) {
                cargo_pos = lp.pos;
                if (_cargo_node) _cargo_node->position = glm::vec3(cargo_pos.x, 0, cargo_pos.y);
            }
        }
        return;
    }
    // Stage 2: against the clock, the crate on whichever car the player drives.
    cargo_t -= dt;
    // Covers a change of car during the delivery: the crate moves to the new car and the clock
    // keeps running.
    if (_crate_car != player->id) _attach_crate();
    // Arrival is tested before the time limit, so reaching the drop-off on the very tick the clock
    // runs out still counts as a delivery.
    if (glm::length(chase_pos - cargo_pos) <= goals::DROP_R) {
        const Vec2 at = cargo_pos;
        ++deliveries;
        _cargo_clear();
        _add_cash(Cat::CARGO_BONUS);
        score += 60;
        // Back in stage 0, only this wait holds off the next pick-up. The old value had already
        // run down to 0 or below, so leaving it would place new cargo on the next tick.
        _cargo_wait = goals::AFTER_DELIVERY;
        _sound("reward");
        if (fx) fx->burst(glm::vec3(at.x, 1.0f, at.y), {hex("#3fcf5a"), hex("#ffd23f"), Color(1, 1, 1, 1)}, 14, 4.0, 0.2);
        FloatLook look;
        look.height = 2.6f;
        look.size = 1.0;
        look.life = 1.4;
        _float(txt::DELIVERED + Fa::num(Cat::CARGO_BONUS), chase_pos, "#7dff8a", look);
        if (deliveries >= deliver_goal) _emit_event(txt::ALL_DELIVERED, "#7dffb0");
        else _emit_event(txt::DELIVERED_COUNT + Fa::num(deliveries) + txt::OF + Fa::num(deliver_goal), "#7dffb0");
        return;
    }
    // A miss costs only the cargo: deliveries already made stay counted, and a new pick-up follows
    // after the longer wait.
    if (cargo_t <= 0) {
        _cargo_clear();
        _cargo_wait = goals::AFTER_MISS;
        _emit_event(txt::MISSED, "#ffb0b0");
    }
}

// Reads barricade_pos and _barricade_dir, so both must be set before the call. The ring handle is
// kept for the spin in _barricade_update.
void World::_barricade_make() {
    drop_node(_barricade_node);
    _barricade_node = goals::barricade(_barricade_dir);
    _barricade_node->position = glm::vec3(barricade_pos.x, 0, barricade_pos.y);
    _barricade_ring = _barricade_node->find("Ring");
    if (actors) actors->node->add_child(_barricade_node);
}

void World::_barricade_clear() {
    drop_node(_barricade_node);
    _barricade_ring.reset();
    barricade_active = false;
}

// On foot the barricade is only an obstacle: no timer runs and none is placed or removed for
// distance. In a car the step either counts down to a new barricade or handles the standing one:
// spin, removal when far behind, then contact.
void World::_barricade_update(double dt) {
    if (!_goal_live(barricade_goal, barricades_hit)) {
        if (barricade_active) _barricade_clear();
        return;
    }
    if (on_foot()) {
        Runner* r = actors ? actors->runner.get() : nullptr;
        if (!barricade_active || !r) return;
        // The blocks are handled in turn and each push moves r->pos at once, so the next block
        // tests the corrected position. A runner inside 0.77 of a centre is set exactly on that
        // distance.
        for (const Vec2& b : goals::barricade_blocks(barricade_pos, _barricade_dir)) {
            const Vec2 d = r->pos - b;
            const float len = glm::length(d);
            if (len >= goals::RUNNER_PUSH_R) continue;
            const Vec2 away = len > 1e-5f ? d / len : -r->fwd();
            r->pos = b + away * goals::RUNNER_PUSH_R;
        }
        return;
    }
    if (!player) return;
    if (!barricade_active) {
        _barricade_wait -= dt;
        // The wait keeps falling while cargo is on the road or aboard, but no barricade is placed
        // then. One that came due meanwhile is tried on the first tick with cargo_stage back at 0.
        if (_barricade_wait > 0 || cargo_stage == 1 || cargo_stage == 2) return;
        // At a speed of 3 or less the velocity says little about where the player is heading, so a
        // zero vector is passed instead.
        const Vec2 ahead = glm::length(chase_vel) > 3.0f ? chase_vel : Vec2(0, 0);
        const LaneHit lp = city_->random_lane_point(chase_pos, 60, 95, rng, ahead);
        if (!lp.found) {
            _barricade_wait = goals::BARRICADE_SEARCH_AGAIN;
            return;
        }
        barricade_pos = lp.pos;
        _barricade_dir = Vec2(static_cast<float>(lp.dir.x), static_cast<float>(lp.dir.y));
        _barricade_make();
        barricade_active = true;
        _barricade_warned = false;
        _emit_event(txt::BARRICADE, "#ff8a6a");
        return;
    }
    if (_barricade_ring) _barricade_ring->set_rotation_y(static_cast<float>(0.6 * time));
    // A barricade left behind is replaced after a short wait and does not count as hit.
    if (glm::length(chase_pos - barricade_pos) > goals::BARRICADE_FAR) {
        _barricade_clear();
        _barricade_wait = goals::BARRICADE_LEFT_BEHIND;
        return;
    }
    Car* c = player;
    const CarCircles circ = c->circles();
    const auto blocks = goals::barricade_blocks(barricade_pos, _barricade_dir);
    const goals::BarricadeHit hit = goals::barricade_contact(circ, blocks);
    if (!hit.hit) return;
    // The speed is judged before the slow-contact push below, which cuts the velocity and would
    // otherwise turn a smash into a bump.
    if (c->speed() >= static_cast<float>(Cat::BARRICADE_SPEED)) {
        _smash_barricade();
        return;
    }
    const Vec2 away = goals::push_dir(circ[hit.circle], blocks[static_cast<size_t>(hit.block)], c->fwd());
    // Moves the car out by the overlap plus 0.02: a gap of -0.22 shifts it by 0.24, just clear of
    // this block. An overlap with another block is found on the next tick. Each tick in contact
    // also keeps only 40% of the velocity, so 10 falls to 4.
    c->pos += away * (-hit.gap + 0.02f);
    c->vel *= 0.4f;
    // The hint is shown once per barricade; placing a new one resets the flag.
    if (!_barricade_warned) {
        _barricade_warned = true;
        _emit_event(txt::FASTER, "#ffb0b0");
    }
}

void World::_smash_barricade() {
    Car* c = player;
    // Read before the damage, which is scaled by the speed at impact: 20 gives 0.75 * 20 = 15.
    const float v = c->speed();
    const Vec2 at = barricade_pos;
    if (fx) {
        const glm::vec3 p(at.x, 0.8f, at.y);
        fx->burst(p, {hex("#e23a3a"), hex("#f4f1ea"), hex("#ffcf1f"), hex("#b9b4a6")}, 26, 7.0, 0.3);
        fx->sparks(p, 10);
    }
    cam.shake(0.55);
    if (vibrate) vibrate(90);
    const double pitch = Rng::global().range(0.95, 1.1);
    _sound("crash", static_cast<float>(pitch), -2.0f);
    // The barricade is removed and counted before the damage is dealt, so whatever the blow sets
    // off already sees the new state.
    _barricade_clear();
    ++barricades_hit;
    const double wait = rng.range(4.0, 7.0);
    _barricade_wait = wait;
    // The car may be wrecked by the blow (the player then bails out): keep hold of it first.
    const uint64_t id = c->id;
    _damage_from_hit(c, nullptr, 0.75f * v);
    // The car is looked up again by id because c may no longer be valid after the hit. If it is
    // gone only the slowing is skipped; the bonus and score below are still given.
    if (Car* still = find_car(id)) still->vel *= 0.72f;
    _add_cash(Cat::BARRICADE_BONUS);
    score += 30;
    FloatLook look;
    look.height = 2.6f;
    look.size = 0.95;
    look.life = 1.2;
    _float(txt::SMASHED + Fa::num(Cat::BARRICADE_BONUS), at, "#ffd23f", look);
    if (barricades_hit >= barricade_goal) _emit_event(txt::ALL_SMASHED, "#7dffb0");
    else _emit_event(txt::SMASHED_COUNT + Fa::num(barricades_hit) + txt::OF + Fa::num(barricade_goal), "#ffd23f");
}

// Lists every string of txt, split by how it is shown: event lines, and floating texts that get an
// amount appended. A new text has to be added here too. Both vectors are appended to, not cleared,
// and both pointers must be non-null.
void side_goal_texts(std::vector<std::string>* events, std::vector<std::string>* floats) {
    for (const char* t : {txt::PICKUP_WAITS, txt::PICKED_UP, txt::ALL_DELIVERED, txt::DELIVERED_COUNT, txt::OF,
                          txt::MISSED, txt::BARRICADE, txt::FASTER, txt::ALL_SMASHED, txt::SMASHED_COUNT})
        events->emplace_back(t);
    for (const char* t : {txt::DELIVERED, txt::SMASHED}) floats->emplace_back(t);
}

}  // namespace zb
