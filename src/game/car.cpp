/*
 * Simulates a car on a flat plane and keeps the parts that draw it in step. setup takes stats,
 * footprint and meshes from the installed CarModelSource; drive then moves the car, and
 * sync_visual turns the result into node position, lean, lights and sinking, which the matrix
 * methods read. World and role must be set before setup, since they decide whether night parts are
 * built and lit. apply_cosmetics has to follow setup, which replaces both part nodes.
 */
#include "game/car.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "data/cat.h"
#include "game/vox.h"

namespace zb {

namespace {

constexpr float PI = 3.14159265358979323846f;

CarModelSource& default_source() {
    static CarModelSource s;
    return s;
}
CarModelSource* g_source = nullptr;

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
        red.flat(-3.2, -3.2, 3.2, 3.2, CarModelSource::LIGHT_Y, Color(0.5f, 0.05f, 0.08f, 1.0f));
        blue.flat(-3.2, -3.2, 3.2, 3.2, CarModelSource::LIGHT_Y, Color(0.05f, 0.15f, 0.6f, 1.0f));
        return std::make_pair(red.commit(Vox::light_material()), blue.commit(Vox::light_material()));
    }();
    return pools;
}

// Does nothing when the part is missing, so callers need not know whether the car has a light bar
// or night parts.
void set_visible(CarNode& node, const char* name, bool on) {
    if (CarPart* p = node.find(name)) p->visible = on;
}

}  // namespace

// ---- helpers ----

float wrap_angle(float a) {
    // The result lies between -PI and PI, and a non-finite angle becomes 0. fmod keeps the sign of
    // its input, hence the correction below: -3.5 gives -0.358, then 5.925, and finally 2.783.
    if (!std::isfinite(a)) return 0.0f;
    a = std::fmod(a + PI, 2.0f * PI);
    if (a < 0) a += 2.0f * PI;
    return a - PI;
}

// Stops exactly at target instead of overshooting, provided step is not negative.
float move_toward(float v, float target, float step) {
    if (v < target) return std::min(v + step, target);
    if (v > target) return std::max(v - step, target);
    return v;
}

// The pointer refers into parts itself, so do not keep it across setup.
CarPart* CarNode::find(const std::string& name) {
    for (auto& p : parts)
        if (p.name == name) return &p;
    return nullptr;
}
const CarPart* CarNode::find(const std::string& name) const {
    for (auto& p : parts)
        if (p.name == name) return &p;
    return nullptr;
}

// ---- the default model source ----

Vec2 CarModelSource::size(const std::string&) const { return {DEFAULT_HALF_LEN, DEFAULT_HALF_W}; }
// The defaults hand out null meshes, so a car can be set up and driven with no art source
// installed.
MeshPtr CarModelSource::mesh(const std::string&, const Color&) { return nullptr; }
std::pair<MeshPtr, MeshPtr> CarModelSource::night_meshes(const std::string&, const Color&) { return {}; }
MeshPtr CarModelSource::beam_mesh(float, float, const Color&) { return nullptr; }
void CarModelSource::add_cosmetics(const std::string&, const MeshPtr&, const CarCosmetics&, CarNode&, CarNode&) {}

CarModelSource& CarModelSource::current() { return g_source ? *g_source : default_source(); }
// Stores the bare pointer without taking ownership: the source must outlive its use, and null
// brings back the default source.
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
    static uint64_t counter = 0;
    return ++counter;
}

MaterialPtr Car::burnt_material() {
    // One material is shared by all wrecks, so changing it for one car would change the others.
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

// A missing name keeps the old one, while a missing number falls back to its default. Health is
// refilled as well.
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

void Car::setup(const std::string& model_id, const Color& paint, const CarStats& stats) {
    model = model_id;
    color = paint;
    apply_stats(stats);
    CarModelSource& src = CarModelSource::current();
    Vec2 fp = src.size(model);
    half_len = fp.x;
    half_w = fp.y;

    // Start from empty nodes, so a second setup does not pile parts on top of the old ones.
    visual = CarNode{};
    ground = CarNode{};
    scene_built_ = true;
    lean_ = 0.0f;
    pitch_ = 0.0f;
    flash_ = 0.0f;

    // Kept apart from the part's mesh because _set_lamps swaps that mesh at night and needs this
    // one to switch back.
    body_full_ = src.mesh(model, color);
    visual.parts.push_back(CarPart{"body", body_full_, nullptr, true, true});
    if (is_police_model(model)) _add_lightbar();

    lamps_lit_ = false;
    if (world && world->night) {
        _add_night_lights();
        // The lamps part starts without a mesh and must exist before _set_lamps, which fills it
        // in.
        visual.parts.push_back(CarPart{"lamps", nullptr, Vox::glow_material(), true, false});
        if (role != Role::PARKED) _set_lamps(true);
    }
}

void Car::apply_cosmetics(const CarCosmetics& cos) {
    CarModelSource& src = CarModelSource::current();
    const CarPart* body = visual.find("body");
    src.add_cosmetics(model, body ? body->mesh : nullptr, cos, visual, ground);
    // A missing key gives a fully transparent colour, which also clears the smoke or flame of an
    // earlier call.
    auto get = [&](const char* key) {
        auto it = cos.find(key);
        return it == cos.end() ? Color(0, 0, 0, 0) : it->second;
    };
    smoke_col = get("smoke");
    flame_col = get("flame");
    auto lights = cos.find("lights");
    if (lights != cos.end()) {
        // Beams exist only if setup ran at night. The colour is dimmed to 36 percent with alpha
        // kept, so a red of 1.0 becomes 0.36.
        if (CarPart* beams = ground.find("beams")) {
            Color c = lights->second;
            beams->mesh = src.beam_mesh(half_len, half_w, Color(c.r * 0.36f, c.g * 0.36f, c.b * 0.36f, c.a));
        }
    }
}

// Angle 0 points along +x, and right() is this vector turned by a quarter circle towards +y.
Vec2 Car::fwd() const { return {std::cos(ang), std::sin(ang)}; }
Vec2 Car::right() const { return {-std::sin(ang), std::cos(ang)}; }
float Car::speed() const { return glm::length(vel); }
float Car::fspeed() const { return glm::dot(vel, fwd()); }

// The two effects multiply: a max_speed of 15 with both active gives 15 * 1.4 * 0.55 = 11.55.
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
    // Longer cars get more circles so that no gap opens between them. With half_len 2.2 and half_w
    // 0.9 the ratio 2.44 rounds up to 3, plus 1 makes 4, centred at -1.3, -0.43, 0.43 and 1.3
    // along the heading.
    if (half_w > 1e-6f && std::isfinite(half_len / half_w))
        n = std::max(2, static_cast<int>(std::ceil(half_len / half_w)) + 1);
    n = std::min(n, CarCircles::MAX);
    out.n = n;
    Vec2 f = fwd();
    // The outermost centres sit half_w in from each end of the car.
    float reach = half_len - half_w;
    for (int k = 0; k < n; ++k) {
        float t = -reach + 2.0f * reach * static_cast<float>(k) / static_cast<float>(n - 1);
        out.c[static_cast<std::size_t>(k)] = pos + f * t;
    }
    return out;
}

// Syncing with a zero time step moves the node at once but leaves the smoothed lean and pitch as
// they were.
void Car::place(Vec2 p, float a) {
    pos = p;
    ang = a;
    vel = Vec2(0.0f);
    spin = 0.0f;
    sync_visual(0.0f);
}

void Car::drive(float dt) {
    // A sinking car only drifts to a halt. The early return also freezes the nitro, flat and hit
    // timers, while sink_t drives the drop in sync_visual.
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
    // Speed is updated before height, and height stops at 0; air itself is not cleared here.
    if (air) {
        vlift -= AIR_G * dt;
        lift = std::max(0.0f, lift + vlift * dt);
        st *= 0.3f;
    }

    float fs = glm::dot(vel, fwd());
    // Steering fades out below 4 units/s, so a standing car cannot turn on the spot except through
    // spin. It flips in reverse, with a margin of 0.3 so that tiny backward speeds do not swap the
    // direction.
    float sf = std::clamp(std::fabs(fs) / 4.0f, 0.0f, 1.0f);
    float sign = fs >= -0.3f ? 1.0f : -1.0f;
    ang += (st * turn_rate * sf * sign + spin) * dt;
    // Exponential decay makes the loss over a given time independent of the frame rate.
    spin *= std::exp(-4.0f * dt);

    // Split the unchanged velocity along the new heading. Whatever no longer points forward
    // becomes side slip, which is how turning produces drift.
    Vec2 f = fwd();
    fs = glm::dot(vel, f);
    Vec2 side = vel - f * fs;

    if (th > 0) {
        float target = top_speed() * th;
        float rate = accel * (nitro_t > 0 ? 1.8f : 1.0f);
        // Above the target, for instance when nitro runs out, the car slows gently: from 21 to 15
        // takes one second.
        if (fs > target) rate = 6.0f;
        fs = move_toward(fs, target, rate * dt);
    } else if (th < 0) {
        // Any negative throttle has the same effect, braking first and then reversing. With
        // max_speed 15 and accel 11 it heads for -6.75 at 14.3 units/s per second.
        fs = move_toward(fs, -0.45f * max_speed, 1.3f * accel * dt);
    } else {
        fs = move_toward(fs, 0.0f, (alive ? 5.0f : 7.0f) * dt);
    }

    // Higher grip kills side slip sooner: at 5.5, a step of 1/60 s keeps about 91 percent.
    side *= std::exp(-grip * dt);
    drift = glm::length(side);
    vel = f * fs + side;
    pos += vel * dt;
}

void Car::sync_visual(float dt) {
    // The plane's y becomes world z, so the yaw is negated to make the model's +x axis follow
    // fwd().
    node_position = glm::vec3(pos.x, lift, pos.y);
    node_yaw = -ang;
    if (!scene_built_) return;
    // Cancels the lift, so beams and light pools stay on the road while the car is in the air.
    ground.position.y = -lift;

    if (sinking) {
        // Falls 0.9 within the first 0.3 s, then 0.7 per second: after 1 s the drop is 1.39.
        float drop = std::min(3.0f * sink_t, 0.9f) + std::max(0.0f, sink_t - 0.3f) * 0.7f;
        node_position.y = -drop;
        pitch_ += (-0.35f - pitch_) * std::min(1.0f, 2.0f * dt);
        visual.pitch = pitch_;
        visual.roll = 0.05f * std::sin(3.0f * sink_t);
        set_visible(visual, "bar_red", false);
        set_visible(visual, "bar_blue", false);
        ground.visible = false;
        return;
    }

    float lean_t = alive ? std::clamp(-steer * speed() * 0.012f, -0.12f, 0.12f) : 0.0f;
    // Capping the factor at 1 keeps a long frame from overshooting the target lean.
    lean_ += (lean_t - lean_) * std::min(1.0f, 8.0f * dt);
    visual.roll = lean_;

    float pitch_t = (nitro_t > 0 && alive) ? 0.03f : 0.0f;
    // Being airborne takes precedence over a ramp, and a ramp over the nitro pitch.
    if (air)
        pitch_t = std::clamp(vlift * 0.05f, -0.32f, 0.32f);
    else if (ramp_pitch > 0)
        pitch_t = ramp_pitch;
    pitch_ += (pitch_t - pitch_) * std::min(1.0f, 6.0f * dt);
    visual.pitch = pitch_;

    if (visual.find("bar_red")) {
        flash_ += dt;
        // The phase flips six times a second: 0.1 s gives step 0 and red, 0.2 s gives step 1 and
        // blue. A wreck shows neither.
        bool red_phase = alive && (static_cast<long long>(std::floor(6.0f * flash_)) % 2 == 0);
        set_visible(visual, "bar_red", red_phase);
        set_visible(visual, "bar_blue", alive && !red_phase);
        set_visible(ground, "pool_red", red_phase);
        set_visible(ground, "pool_blue", alive && !red_phase);
    }

    bool lit = alive && role != Role::PARKED;
    set_visible(ground, "beams", lit);
    // Swap meshes only on a change, so the model source is not asked every frame.
    if (visual.find("lamps") && lit != lamps_lit_) _set_lamps(lit);
}

// Returns true only for the hit that wrecks the car; later hits are refused.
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
    if (!alive) return;
    alive = false;
    wreck_t = 0.0f;
    // Overrides the material and leaves the mesh alone, so repair_full can undo it. The lamps go
    // out at the next sync_visual.
    if (CarPart* body = visual.find("body")) body->material_override = burnt_material();
}

void Car::repair_full() {
    hp = max_hp;
    flat_t = 0.0f;
    // A sinking car is gone for good: repairing it must not bring a live car back under water.
    if (!alive && !sinking) {
        alive = true;
        if (CarPart* body = visual.find("body")) body->material_override = nullptr;
    }
}

void Car::think(float) {}

void Car::_set_lamps(bool on) {
    CarPart* body = visual.find("body");
    CarPart* lamps = visual.find("lamps");
    if (on) {
        // The night pair replaces the full body: the first mesh goes to the body part, the second
        // to the glowing lamps part.
        auto halves = CarModelSource::current().night_meshes(model, color);
        if (body) body->mesh = halves.first;
        if (lamps) lamps->mesh = halves.second;
    } else {
        if (body) body->mesh = body_full_;
        if (lamps) lamps->mesh = nullptr;
    }
    lamps_lit_ = on;
}

void Car::_add_night_lights() {
    CarModelSource& src = CarModelSource::current();
    ground.parts.push_back(CarPart{"beams", src.beam_mesh(half_len, half_w, BEAM_COLOR), nullptr, true, false});
    if (is_police_model(model)) {
        auto pools = pool_meshes();
        ground.parts.push_back(CarPart{"pool_red", pools.first, nullptr, true, false});
        ground.parts.push_back(CarPart{"pool_blue", pools.second, nullptr, true, false});
    }
}

void Car::_add_lightbar() {
    auto bar = lightbar_meshes(model);
    // sync_visual looks for this part by name to decide whether the car flashes.
    visual.parts.push_back(CarPart{"bar_red", bar.first, nullptr, true, false});
    visual.parts.push_back(CarPart{"bar_blue", bar.second, nullptr, true, false});
}

// ---- transforms ----

glm::mat4 Car::node_matrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), node_position);
    return glm::rotate(m, node_yaw, glm::vec3(0, 1, 0));
}

// Vertices are rolled about the car's length first, then pitched, and only then given the node's
// yaw and position.
glm::mat4 Car::visual_matrix() const {
    glm::mat4 m = glm::translate(node_matrix(), visual.position);
    m = glm::rotate(m, visual.pitch, glm::vec3(0, 0, 1));
    return glm::rotate(m, visual.roll, glm::vec3(1, 0, 0));
}

// Leaves out pitch and roll, so the light stays flat on the ground.
glm::mat4 Car::ground_matrix() const { return glm::translate(node_matrix(), ground.position); }

}  // namespace zb
