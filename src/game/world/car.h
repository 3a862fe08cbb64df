#pragma once
// The road vehicle: every car of a run (the player's, police, traffic, parked) is a Car. It holds
// the state on the ground plane, the driving numbers, the footprint and its collision circles,
// hit points, and the plain scene parts the renderer draws. One arcade drive model serves all.
//
// Ground plane: a point is (x, z) held in a vec2 (.x = x, .y = z); heading 0 points along +x and
// grows toward +z; forward is (cos a, sin a), right is (-sin a, cos a); steering +1 turns right.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/world/car_world.h"
#include "platform/core/color.h"
#include "platform/core/float_math.h"
#include "platform/render/mesh.h"
#include "platform/render/scene.h"

namespace zb {

using Vec2 = glm::vec2;

enum class Role { PLAYER, COP, TRAFFIC, PARKED };

struct CarDef;

// The driving numbers a car is set up with. A missing key takes its default.
struct CarStats {
    std::optional<std::string> name;  // keeps the car's current name when missing
    std::optional<double> speed;      // 15.0
    std::optional<double> accel;      // 11.0
    std::optional<double> turn;       // 2.6
    std::optional<double> grip;       // 5.5
    std::optional<double> mass;       // 1.0
    std::optional<double> hp;         // 100

    // Every key filled from a catalogue row (or the profile's tuned copy of one).
    static CarStats of(const CarDef& def);
};

// Cosmetic part id -> colour of the chosen option ("neon", "stripes", "spoiler", "smoke",
// "flame", "lights").
using CarCosmetics = std::map<std::string, Color>;

// Where a car gets its footprint and meshes: the vehicle model factory (CarModels) unless another
// source is installed (tests install small fakes). This base answers with the fallback footprint
// and no meshes.
class CarModelSource {
public:
    static constexpr float DEFAULT_HALF_LEN = 1.28f;
    static constexpr float DEFAULT_HALF_W = 0.62f;

    virtual ~CarModelSource() = default;
    // (half length, half width).
    virtual Vec2 size(const std::string& model) const;
    virtual MeshPtr mesh(const std::string& model, const Color& paint);
    // [body without lamps, lamps only].
    virtual std::pair<MeshPtr, MeshPtr> night_meshes(const std::string& model, const Color& paint);
    virtual MeshPtr beam_mesh(float half_len, float half_w, const Color& color);
    // Hangs the cosmetic overlays: body parts under body_node (shown with the body's override
    // material, if any), ground decals under ground_node.
    virtual void add_cosmetics(const std::string& model, const MeshPtr& body, const CarCosmetics& cos,
                               const NodePtr& body_node, const NodePtr& ground_node,
                               const MaterialPtr& body_override);

    static CarModelSource& current();
    // Not owned; null restores the default.
    static void install(CarModelSource* source);
};

// The collision circles of a car, rear first, with no allocation.
struct CarCircles {
    static constexpr int MAX = 16;
    std::array<Vec2, MAX> c{};
    int n = 0;
    float r = 0.0f;
    int size() const { return n; }
    const Vec2& operator[](int i) const { return c[static_cast<std::size_t>(i)]; }
    const Vec2* begin() const { return c.data(); }
    const Vec2* end() const { return c.data() + n; }
};

class Car {
public:
    static constexpr float AIR_G = 16.0f;
    static inline const Color BEAM_COLOR{0.33f, 0.3f, 0.18f, 1.0f};

    Car() = default;
    virtual ~Car() = default;
    Car(const Car&) = delete;
    Car& operator=(const Car&) = delete;

    // Unique per car object of the process, never reused: a checked handle for whoever must
    // remember a car across ticks (the car may be freed meanwhile).
    const uint64_t id = next_id();

    Role role = Role::TRAFFIC;
    std::string model = "paykan";
    Color color{1, 1, 1, 1};
    std::string car_name;
    CarWorld* world = nullptr;

    Vec2 pos{0.0f};
    Vec2 vel{0.0f};
    float ang = 0.0f;
    float spin = 0.0f;
    float steer = 0.0f;
    float throttle = 0.0f;

    float max_speed = 15.0f;
    float accel = 11.0f;
    float turn_rate = 2.6f;
    float grip = 5.5f;
    float mass = 1.0f;
    float hp = 100.0f;
    float max_hp = 100.0f;
    float half_len = CarModelSource::DEFAULT_HALF_LEN;
    float half_w = CarModelSource::DEFAULT_HALF_W;

    bool alive = true;
    float nitro_t = 0.0f;
    float flat_t = 0.0f;
    int upgrade_levels = 0;
    Color smoke_col{0, 0, 0, 0};
    Color flame_col{0, 0, 0, 0};
    float hit_cool = 0.0f;
    float drift = 0.0f;
    float wreck_t = 0.0f;
    bool jackable = true;
    float touch_t = -10.0f;
    bool melons_spilled = false;
    bool sinking = false;
    float sink_t = 0.0f;
    bool air = false;
    float lift = 0.0f;
    float vlift = 0.0f;
    float ramp_pitch = 0.0f;

    // ---- scene ----
    // The car's own transform node: at (pos.x, lift, pos.y) turned by -ang about the vertical.
    // Made with the car; the world hangs it in the scene.
    NodePtr node = Node::make("Car");
    // Made by setup (null before): the visual node holds the body and everything fixed to it (it
    // leans, pitches and rolls); the ground node holds the decals and stays on the ground.
    NodePtr visual, ground;
    // Parts; null where the car has none (lamps and beams only at night, the bar on police).
    NodePtr body, lamps, bar_red, bar_blue, beams, pool_red, pool_blue;

    // ---- operations ----
    static MaterialPtr burnt_material();
    void apply_stats(const CarStats& stats);
    void setup(const std::string& model_id, const Color& paint, const CarStats& stats);
    void apply_cosmetics(const CarCosmetics& cos);
    Vec2 fwd() const;
    Vec2 right() const;
    float speed() const;
    float fspeed() const;
    float top_speed() const;
    CarCircles circles() const;
    float radius() const { return 1.02f * half_w; }
    void place(Vec2 p, float a);
    void drive(float dt);
    void sync_visual(float dt);
    bool damage(float amount);
    void wreck();
    void repair_full();
    virtual void think(float dt);

    // Inspection.
    bool lamps_lit() const { return lamps_lit_; }
    float lean() const { return lean_; }
    float pitch() const { return pitch_; }
    float roll() const { return roll_; }

protected:
    void _set_lamps(bool on);
    void _add_night_lights();
    void _add_lightbar();
    void _pose_visual();

private:
    static uint64_t next_id();
    bool lamps_lit_ = false;
    float flash_ = 0.0f;
    float lean_ = 0.0f;
    float pitch_ = 0.0f;
    float roll_ = 0.0f;
    MeshPtr body_full_;
};

// Heading difference wrapped into -pi..pi.
float wrap_angle(float a);
// The heading of a ground vector.
inline float heading_of(Vec2 v) { return atan2_f(v.y, v.x); }
// Moves v toward target by at most step, never past it.
float move_toward(float v, float target, float step);

}  // namespace zb
