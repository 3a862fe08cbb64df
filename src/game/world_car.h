#pragma once
// The road vehicle as the chase world drives it: state on the ground plane, the shared arcade
// drive step, collision circles, damage, wreck and repair, and the police and traffic decisions.
// The world reaches its cars only through these names, so the full vehicle (models, lamps, pursuit
// routes) slots in behind the same fields.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "game/chase_rules.h"
#include "platform/core/color.h"

namespace zb {

class World;

namespace standin {

using chase::Role;
using chase::Vec2;

struct CarStats {
    std::string name;
    bool has_name = false;
    double speed = 15.0, accel = 11.0, turn = 2.6, grip = 5.5, mass = 1.0, hp = 100.0;
};

// Footprint (half length, half width) of a model; (1.28, 0.62) when unknown.
Vec2 footprint(const std::string& model);

class Car {
public:
    static constexpr float AIR_G = 16.0f;
    Car();
    virtual ~Car() = default;

    Role role = Role::TRAFFIC;
    std::string model = "paykan";
    Color color{1, 1, 1, 1};
    std::string car_name;
    World* world = nullptr;
    uint64_t id = 0;  // unique per car object of the process

    Vec2 pos{0, 0}, vel{0, 0};
    float ang = 0, spin = 0, steer = 0, throttle = 0;
    float max_speed = 15, accel = 11, turn_rate = 2.6f, grip = 5.5f, mass = 1;
    float hp = 100, max_hp = 100;
    float half_len = 1.28f, half_w = 0.62f;
    bool alive = true;
    float nitro_t = 0, flat_t = 0;
    int upgrade_levels = 0;
    float hit_cool = 0, drift = 0, wreck_t = 0;
    bool jackable = true;
    double touch_t = -10.0;
    bool melons_spilled = false, sinking = false;
    float sink_t = 0;
    bool air = false;
    float lift = 0, vlift = 0, ramp_pitch = 0;

    void apply_stats(const CarStats& s);
    void setup(const std::string& model_id, const Color& paint, const CarStats& stats);
    Vec2 fwd() const;
    Vec2 right() const;
    float speed() const;
    float fspeed() const;
    float top_speed() const;
    // Circle centres, rear first.
    void circles(std::vector<Vec2>& out) const;
    int circle_count() const;
    Vec2 circle(int i) const;
    float radius() const { return 1.02f * half_w; }
    void place(Vec2 p, float a);
    void drive(float dt);
    void sync_visual(float dt) { (void)dt; }
    bool damage(float amount);
    void wreck();
    void repair_full();
    virtual void think(float dt) { (void)dt; }
};

class Cop : public Car {
public:
    Cop();
    float flank = 0;
    bool roadblock = false;
    bool has_officer = false;
    void think(float dt) override;

private:
    float stuck_t_ = 0, reverse_t_ = 0;
};

class Traffic : public Car {
public:
    Traffic();
    float cruise = 9.0f;
    void start_lane(Vec2 p, glm::ivec2 dir, float lane);
    void daze(float seconds);
    void think(float dt) override;

private:
    glm::ivec2 dir_{1, 0};
    float lane_ = 1.5f;
    float daze_t_ = 0;
    bool on_lane_ = false;
};

}  // namespace standin
}  // namespace zb
