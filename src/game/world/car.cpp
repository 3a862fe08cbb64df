/*
 * Runs one car from model loading to motion to drawing. setup() takes footprint and meshes from
 * the installed model source and hangs them under two child nodes: visual, which tilts with the
 * body, and ground, which holds beams and light pools. drive() then advances heading, velocity and
 * timers on a flat 2D plane, and sync_visual() copies the result to the nodes, so it belongs after
 * drive() in a frame. The alive and sinking flags steer both steps: a wreck ignores its controls
 * but still coasts, and a sinking car skips normal driving altogether.
 */
#include "game/world/car.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "data/cat.h"
#include "game/cast/car_models.h"
#include "game/look/vox.h"

namespace zb {

namespace {

constexpr float PI = 3.14159265358979323846f;

// The vehicle model factory behind the seam.
class FactorySource : public CarModelSource {
public:
    Vec2 size(const std::string& m) const override {
        CarModels::Footprint f = CarModels::size(m);
        return {static_cast<float>(f.hl), static_cast<float>(f.hw)};
    }
    MeshPtr mesh(const std::string& m, const Color& paint) override { return CarModels::mesh(m, paint); }
    std::pair<MeshPtr, MeshPtr> night_meshes(const std::string& m, const Color& paint) override {
        CarModels::NightPair p = CarModels::night_meshes(m, paint);
        return {p.body, p.lamps};
    }
    MeshPtr beam_mesh(float hl, float hw, const Color& c) override { return CarModels::beam_mesh(hl, hw, c); }
    void add_cosmetics(const std::string& m, const MeshPtr& body, const CarCosmetics& cos, const NodePtr& body_node,
                       const NodePtr& ground_node, const MaterialPtr& body_override) override {
        CarModels::add_cosmetics(m, body, cos, body_node, ground_node, body_override);
    }
};

CarModelSource& default_source() {
    static FactorySource s;
    return s;
}
// Not owned: an installed source must outlive its use here. Null selects the factory source.
CarModelSource* g_source = nullptr;

// A prefix test: "police_van" matches, and so does plain "police", which gets the fallback bar
// size below.
bool is_police_model(const std::string& m) { return m.rfind("police", 0) == 0; }

// Height, half-bar width and x offset of the light bar per police model.
struct BarSpec {
    float y, hw, lx;
};
BarSpec bar_spec(const std::string& m) {
    if (m == "police_suv") return {1.78f, 0.5f, 0.0f};
    if (m == "police_bike") return {1.25f, 0.15f, 0.0f};
    if (m == "police_tow") return {1.95f, 0.5f, 0.75f};
    if (m == "police_sbike") return {1.62f, 0.15f, 0.0f};
    if (m == "police_van") return {2.15f, 0.6f, 0.9f};
    return {1.24f, 0.45f, 0.0f};
}

// The two light-bar halves of a model, built once per model and shared.
std::pair<MeshPtr, MeshPtr> lightbar_meshes(const std::string& m) {
    // The model id is a sufficient key because size and colours of the bar depend on nothing else;
    // paint plays no part.
    static std::map<std::string, std::pair<MeshPtr, MeshPtr>> cache;
    auto it = cache.find(m);
    if (it != cache.end()) return it->second;
    BarSpec b = bar_spec(m);
    Vox red, blue;
    red.box({b.lx, b.y, -b.hw / 2.0}, {0.34, 0.16, b.hw}, hex("#ff2a3a"), Vox::NO_BOTTOM);
    blue.box({b.lx, b.y, b.hw / 2.0}, {0.34, 0.16, b.hw}, hex("#2a6bff"), Vox::NO_BOTTOM);
    auto pair = std::make_pair(red.commit(Vox::glow_material()), blue.commit(Vox::glow_material()));
    cache.emplace(m, pair);
    return pair;
}

// The police light pools: squares of 6.4 around the car on the ground, shared by every car.
std::pair<MeshPtr, MeshPtr> pool_meshes() {
    static std::pair<MeshPtr, MeshPtr> pools = [] {
        Vox red, blue;
        red.flat(-3.2, -3.2, 3.2, 3.2, CarModels::LIGHT_Y, Color(0.5f, 0.05f, 0.08f, 1.0f));
        blue.flat(-3.2, -3.2, 3.2, 3.2, CarModels::LIGHT_Y, Color(0.05f, 0.15f, 0.6f, 1.0f));
        return std::make_pair(red.commit(Vox::light_material()), blue.commit(Vox::light_material()));
    }();
    return pools;
}

void show(const NodePtr& n, bool on) {
    if (n) n->visible = on;
}
// A null mesh is accepted, so a node can exist now and get its mesh later, as the lamps do.
NodePtr part(const NodePtr& parent, const char* name, MeshPtr mesh, bool shadow) {
    NodePtr n = Node::make(name);
    n->mesh = std::move(mesh);
    n->cast_shadow = shadow;
    parent->add_child(n);
    return n;
}

}  // namespace

// ---- helpers ----

float wrap_angle(float a) {
    // fmod of an infinity is NaN, which would spread through every later angle.
    if (!std::isfinite(a)) return 0.0f;
    a = std::fmod(a + PI, 2.0f * PI);
    // fmod keeps the sign of its input, so negative results need one more turn. For -3PI/2: adding
    // PI gives -PI/2, this line makes it 3PI/2, and the return gives PI/2. An input of exactly PI
    // comes back as -PI.
    if (a < 0) a += 2.0f * PI;
    return a - PI;
}

// Stops exactly on target instead of overshooting: from 9 toward 10 with step 3 gives 10. Expects
// step to be non-negative.
float move_toward(float v, float target, float step) {
    if (v < target) return std::min(v + step, target);
    if (v > target) return std::max(v - step, target);
    return v;
}

// ---- the default model source ----

Vec2 CarModelSource::size(const std::string&) const { return {DEFAULT_HALF_LEN, DEFAULT_HALF_W}; }
MeshPtr CarModelSource::mesh(const std::string&, const Color&) { return nullptr; }
std::pair<MeshPtr, MeshPtr> CarModelSource::night_meshes(const std::string&, const Color&) { return {}; }
MeshPtr CarModelSource::beam_mesh(float, float, const Color&) { return nullptr; }
void CarModelSource::add_cosmetics(const std::string&, const MeshPtr&, const CarCosmetics&, const NodePtr&,
                                   const NodePtr&, const MaterialPtr&) {}

// Looked up afresh on each call, so installing a source does not rebuild existing cars. They keep
// their day body, but the next time their lamps switch on the meshes come from the new source.
CarModelSource& CarModelSource::current() { return g_source ? *g_source : default_source(); }
void CarModelSource::install(CarModelSource* source) { g_source = source; }

// ---- stats ----

CarStats CarStats::of(const CarDef& def) {
    CarStats s;
    s.name = std::string(def.name);
    s.speed = def.speed;
    s.accel = def.accel;
    s.turn = def.turn;
    s.grip = def.grip;
    s.mass = def.mass;
    s.hp = def.hp;
    return s;
}

// ---- Car ----

uint64_t Car::next_id() {
    // Ids start at 1, so the first car does not get 0.
    static uint64_t counter = 0;
    return ++counter;
}

MaterialPtr Car::burnt_material() {
    // One material shared by all wrecks; changing it would change every burnt car at once.
    static MaterialPtr mat = [] {
        auto m = std::make_shared<Material>();
        m->kind = Material::Kind::Burnt;
        m->name = "burnt";
        m->srgb_vertex_colors = true;
        m->albedo = glm::vec4(0.28f, 0.26f, 0.25f, 1.0f);
        m->set("roughness", 1.0f);
        return m;
    }();
    return mat;
}

// A missing stat falls back to its default, while a missing name keeps the current one. hp is
// refilled as well, so applying stats to a damaged car heals it.
void Car::apply_stats(const CarStats& s) {
    if (s.name) car_name = *s.name;
    max_speed = static_cast<float>(s.speed.value_or(15.0));
    accel = static_cast<float>(s.accel.value_or(11.0));
    turn_rate = static_cast<float>(s.turn.value_or(2.6));
    grip = static_cast<float>(s.grip.value_or(5.5));
    mass = static_cast<float>(s.mass.value_or(1.0));
    max_hp = static_cast<float>(s.hp.value_or(100.0));
    hp = max_hp;
}

// node must already exist, and world and role should be set first because the night lights depend
// on them. The footprint is read before the beams are built, since they are sized from it.
void Car::setup(const std::string& model_id, const Color& paint, const CarStats& stats) {
    model = model_id;
    color = paint;
    apply_stats(stats);
    CarModelSource& src = CarModelSource::current();
    Vec2 fp = src.size(model);
    half_len = fp.x;
    half_w = fp.y;

    if (visual) visual->detach();
    if (ground) ground->detach();
    visual = Node::make("Visual");
    ground = Node::make("Ground");
    node->add_child(visual);
    node->add_child(ground);
    // The old parts hung under the nodes just detached. Without this reset, a car changed from a
    // police to a plain model would still have its old bar flashed by sync_visual().
    lamps = bar_red = bar_blue = beams = pool_red = pool_blue = nullptr;
    lean_ = pitch_ = roll_ = flash_ = 0.0f;

    body_full_ = src.mesh(model, color);
    body = part(visual, "Body", body_full_, true);
    if (is_police_model(model)) _add_lightbar();

    lamps_lit_ = false;
    if (world && world->night) {
        _add_night_lights();
        // Starts without a mesh; _set_lamps() fills it when the lamps go on. A parked car
        // therefore begins dark.
        lamps = part(visual, "Lamps", nullptr, false);
        lamps->material_override = Vox::glow_material();
        if (role != Role::PARKED) _set_lamps(true);
    }
}

void Car::apply_cosmetics(const CarCosmetics& cos) {
    CarModelSource& src = CarModelSource::current();
    if (!visual) return;  // nothing to fit before setup
    src.add_cosmetics(model, body->mesh, cos, visual, ground, body->material_override);
    auto get = [&](const char* key) {
        auto it = cos.find(key);
        // A cosmetic that is absent becomes fully transparent black.
        return it == cos.end() ? Color(0, 0, 0, 0) : it->second;
    };
    smoke_col = get("smoke");
    flame_col = get("flame");
    auto lights = cos.find("lights");
    if (lights != cos.end()) {
        // Beams exist only if setup() ran in a night world.
        if (beams) {
            Color c = lights->second;
            beams->mesh = src.beam_mesh(half_len, half_w, Color(c.r * 0.36f, c.g * 0.36f, c.b * 0.36f, c.a));
        }
    }
}

Vec2 Car::fwd() const { return {std::cos(ang), std::sin(ang)}; }
// With ang 0 the car faces +x and its right side is +y, which becomes +z in the scene.
Vec2 Car::right() const { return {-std::sin(ang), std::cos(ang)}; }
float Car::speed() const { return glm::length(vel); }
// Signed: negative while the car rolls backwards, unlike speed().
float Car::fspeed() const { return glm::dot(vel, fwd()); }

// The two effects multiply: a max_speed of 20 with nitro and a flat tyre gives 20 * 1.4 * 0.55 =
// 15.4. Reverse speed does not go through here.
float Car::top_speed() const {
    float t = max_speed;
    if (nitro_t > 0) t *= 1.4f;
    if (flat_t > 0) t *= 0.55f;
    return t;
}

CarCircles Car::circles() const {
    CarCircles out;
    out.r = radius();
    // A degenerate footprint (no width) still collides as two circles rather than dividing by 0.
    int n = 2;
    // Enough circles that neighbours lie less than 2 * half_w apart, unless MAX cuts the count.
    // For half_len 2.2 and half_w 0.9 the ratio 2.44 rounds up to 3, so n is 4; reach is 1.3 and
    // the centres fall at -1.3, -0.43, 0.43 and 1.3 along the car.
    if (half_w > 1e-6f && std::isfinite(half_len / half_w))
        n = std::max(2, static_cast<int>(std::ceil(half_len / half_w)) + 1);
    n = std::min(n, CarCircles::MAX);
    out.n = n;
    Vec2 f = fwd();
    float reach = half_len - half_w;
    for (int k = 0; k < n; ++k) {
        float t = -reach + 2.0f * reach * static_cast<float>(k) / static_cast<float>(n - 1);
        out.c[static_cast<std::size_t>(k)] = pos + f * t;
    }
    return out;
}

void Car::place(Vec2 p, float a) {
    pos = p;
    ang = a;
    vel = Vec2(0.0f);
    spin = 0.0f;
    // A zero step moves the node at once without advancing the eased lean and pitch. Lift, timers
    // and damage are left as they were.
    sync_visual(0.0f);
}

void Car::drive(float dt) {
    if (sinking) {
        sink_t += dt;
        // Exponential decay makes the slowdown independent of frame rate: about 11% of the speed
        // is left after one second. Heading and the effect timers stay frozen while sinking.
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
        // Gravity changes vlift before lift uses it. The air flag is only read here; reaching lift
        // 0 does not clear it.
        vlift -= AIR_G * dt;
        lift = std::max(0.0f, lift + vlift * dt);
        st *= 0.3f;
    }

    float fs = glm::dot(vel, fwd());
    // Steering fades in with forward speed: none at rest, half at 2, full from 4 up. This keeps a
    // standing car from turning on the spot.
    float sf = std::clamp(std::fabs(fs) / 4.0f, 0.0f, 1.0f);
    // Reversing flips the steering, as on a real car. The small margin below zero stops a car that
    // barely rolls back from flipping it.
    float sign = fs >= -0.3f ? 1.0f : -1.0f;
    // spin is added outside the speed factor, so it can rotate even a stationary car.
    ang += (st * turn_rate * sf * sign + spin) * dt;
    spin *= std::exp(-4.0f * dt);

    // The heading has turned but vel has not, so it is split again along the new direction. At
    // speed 10, a turn of 0.1 rad leaves about 9.95 forward and 1.0 sideways; that sideways part
    // is the drift.
    Vec2 f = fwd();
    fs = glm::dot(vel, f);
    Vec2 side = vel - f * fs;

    if (th > 0) {
        float target = top_speed() * th;
        float rate = accel * (nitro_t > 0 ? 1.8f : 1.0f);
        // Above the target, speed bleeds off at a fixed 6 per second instead of the car's own
        // accel. When nitro ends at 28 with a top speed of 20, full throttle takes about 1.3 s to
        // settle.
        if (fs > target) rate = 6.0f;
        fs = move_toward(fs, target, rate * dt);
    } else if (th < 0) {
        // Handles braking and reversing alike: forward speed is driven through zero down to 45% of
        // max_speed backwards, so -9 for a max_speed of 20.
        fs = move_toward(fs, -0.45f * max_speed, 1.3f * accel * dt);
    } else {
        fs = move_toward(fs, 0.0f, (alive ? 5.0f : 7.0f) * dt);
    }

    // Higher grip kills sideways motion faster. With grip 5.5, about 58% of it remains after 0.1
    // s. drift is measured after this decay.
    side *= std::exp(-grip * dt);
    drift = glm::length(side);
    vel = f * fs + side;
    pos += vel * dt;
}

void Car::sync_visual(float dt) {
    node->position = glm::vec3(pos.x, lift, pos.y);
    // The plane's y axis maps to scene z, and a positive turn about scene y swings +x toward -z,
    // hence the minus sign.
    node->set_rotation_y(-ang);
    if (!visual) return;
    // Cancels the parent's lift so beams and pools stay on the road while the car is in the air.
    ground->position.y = -lift;

    if (sinking) {
        // A quick plunge for the first 0.3 s, then a steady 0.7 per second: sink_t 0.2 gives 0.6,
        // and sink_t 1.0 gives 0.9 + 0.49 = 1.39.
        float drop = std::min(3.0f * sink_t, 0.9f) + std::max(0.0f, sink_t - 0.3f) * 0.7f;
        node->position.y = -drop;
        pitch_ += (-0.35f - pitch_) * std::min(1.0f, 2.0f * dt);
        roll_ = 0.05f * std::sin(3.0f * sink_t);
        _pose_visual();
        show(bar_red, false);
        show(bar_blue, false);
        ground->visible = false;
        return;
    }

    // Lean grows with steer and speed until the cap: full steer at speed 5 gives 0.06, and from
    // speed 10 it stays at 0.12.
    float lean_t = alive ? std::clamp(-steer * speed() * 0.012f, -0.12f, 0.12f) : 0.0f;
    // The factor is capped at 1 so a long frame lands on the target instead of overshooting it.
    lean_ += (lean_t - lean_) * std::min(1.0f, 8.0f * dt);
    roll_ = lean_;

    // Later cases override earlier ones: flight beats a ramp, and a ramp beats the slight nose
    // lift of nitro.
    float pitch_t = (nitro_t > 0 && alive) ? 0.03f : 0.0f;
    if (air)
        pitch_t = std::clamp(vlift * 0.05f, -0.32f, 0.32f);
    else if (ramp_pitch > 0)
        pitch_t = ramp_pitch;
    pitch_ += (pitch_t - pitch_) * std::min(1.0f, 6.0f * dt);
    _pose_visual();

    if (bar_red) {
        flash_ += dt;
        // The phase flips every sixth of a second: flash_ 0.1 gives 0 and red, 0.2 gives 1 and
        // blue. A wreck shows neither. The pools may be null by day, which show() tolerates.
        bool red_phase = alive && (static_cast<long long>(std::floor(6.0f * flash_)) % 2 == 0);
        show(bar_red, red_phase);
        show(bar_blue, alive && !red_phase);
        show(pool_red, red_phase);
        show(pool_blue, alive && !red_phase);
    }

    bool lit = alive && role != Role::PARKED;
    show(beams, lit);
    // Meshes are swapped only when the state changes. This is also what darkens a wreck and
    // relights a repaired car.
    if (lamps && lit != lamps_lit_) _set_lamps(lit);
}

void Car::_pose_visual() {
    // Pitch about the model's z axis (positive lifts the nose), then roll about its long x axis
    // (positive tips the roof toward +z, the car's right).
    visual->rotation = glm::angleAxis(pitch_, glm::vec3(0, 0, 1)) * glm::angleAxis(roll_, glm::vec3(1, 0, 0));
}

// Returns true only for the hit that wrecks the car; further hits on the wreck return false.
bool Car::damage(float amount) {
    // Written so that a NaN amount is refused too: it would poison hp for good.
    if (!alive || !(amount > 0.0f)) return false;
    hp -= amount;
    if (hp <= 0.0f) {
        hp = 0.0f;
        wreck();
        return true;
    }
    return false;
}

void Car::wreck() {
    // A second call must not restart wreck_t.
    if (!alive) return;
    alive = false;
    wreck_t = 0.0f;
    if (body) body->material_override = burnt_material();
}

void Car::repair_full() {
    hp = max_hp;
    flat_t = 0.0f;
    // A sinking car is gone for good: repairing it must not bring a live car back under water.
    if (!alive && !sinking) {
        alive = true;
        if (body) body->material_override = nullptr;
    }
}

void Car::think(float) {}

// The lit state uses a matching pair, a body mesh and a separate lamps mesh, so both must be
// swapped together. Switching off restores the body saved by setup().
void Car::_set_lamps(bool on) {
    if (!body) return;
    if (on) {
        auto halves = CarModelSource::current().night_meshes(model, color);
        body->mesh = halves.first;
        if (lamps) lamps->mesh = halves.second;
    } else {
        body->mesh = body_full_;
        if (lamps) lamps->mesh = nullptr;
    }
    lamps_lit_ = on;
}

void Car::_add_night_lights() {
    CarModelSource& src = CarModelSource::current();
    // Parented to ground rather than visual, so the beams do not lean, pitch or rise with the
    // body.
    beams = part(ground, "Beams", src.beam_mesh(half_len, half_w, BEAM_COLOR), false);
    if (is_police_model(model)) {
        auto pools = pool_meshes();
        pool_red = part(ground, "PoolRed", pools.first, false);
        pool_blue = part(ground, "PoolBlue", pools.second, false);
    }
}

void Car::_add_lightbar() {
    auto bar = lightbar_meshes(model);
    // Under visual, so the bar tilts with the roof.
    bar_red = part(visual, "BarRed", bar.first, false);
    bar_blue = part(visual, "BarBlue", bar.second, false);
}

}  // namespace zb
