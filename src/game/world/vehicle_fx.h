#pragma once
// What the world shows and plays for its vehicles every tick: engine and siren levels, skid
// marks, drift smoke, burning and smoking wrecks, bubbles of sinking cars, the damaged player
// car's smoke and its nitro flame; the player's car kept out of the see-through cut; the hint
// over the nearest car to take. Effects go to Fx; sounds are returned as levels.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include <glm/vec2.hpp>

#include "game/world/car.h"
#include "game/world/car_world.h"

namespace zb {

class Fx;
class Rng;

namespace vfx {

using Vec2 = glm::vec2;

// ---- sound levels ----
// "police_tow" -> "tow", "police_sbike" -> "fast", "police_van" -> "van", else "".
const char* siren_kind(const std::string& model);
inline constexpr std::array<const char*, 4> SIREN_KINDS = {"", "tow", "fast", "van"};
// Per kind in SIREN_KINDS order: 1 - nearest / 55 for the nearest live police car of that kind
// within 55 of the chase position while chasing, else 0.
std::array<float, 4> siren_levels(const CarWorld& w, bool chasing, Vec2 chase_pos);
struct Engine {
    bool on = false;
    float frac = 0;  // speed over max(max_speed, 1); past 1 with nitro
    bool nitro = false;
};
// With the player in a car and a run set up: on during the chase or while the car moves (above
// 0.5); off on foot or without a run.
Engine engine(const Car* player, bool run_set_up, bool chasing);

// ---- per-vehicle effects ----
struct Beats {
    double skid_t = 0, smoke_t = 0;
    bool skid = false, smoke = false;
    // Both fall by dt; one that reaches 0 restarts at its period (0.035 and 0.12 s).
    void advance(double dt);
};
bool in_window(Vec2 p, Vec2 focus, bool portrait);  // half side 45, 60 in portrait
bool two_wheeler(const std::string& model);          // ends in "bike", moped, scooter
// Skid marks of one car this beat: 0, 1 or 2 points (drift > 2.6, speed > 4, not parked, on
// the ground).
int skid_points(const Car& c, std::array<Vec2, 2>& out);

struct FxContext {
    Fx* fx = nullptr;
    Vec2 focus{0, 0};
    bool portrait = false;
    const Car* player = nullptr;
    // The city's road and hard-ground tests at a ground point; both false when missing.
    std::function<bool(Vec2)> is_road, hard_ground;
    Rng* rng = nullptr;  // the process-wide source when null
};
// One tick of effects for every car inside the window; wreck clocks advance here.
void car_fx(const CarWorld& w, Beats& beats, double dt, const FxContext& ctx);

// ---- the player's car and the hint ----
// Keeps the never-cut material on the player's car body while it is alive and driven; puts the
// cut back on the car left behind. Never replaces another override (the wreck's burnt look).
struct SolidKeeper {
    uint64_t car_id = 0;
    void update(const CarWorld& w, Car* wanted);
};
// The nearest traffic or parked car that is alive, takeable and afloat, closer than 40.
Car* jack_hint_car(const CarWorld& w, Vec2 runner);
// The hint's height: 2.6 + 0.25 sin(0.006 ms).
float jack_hint_height(double ms_since_start);
// Marker size under a car: half_len / 1.28 within 0.65 .. 2.4; on foot 0.55.
float marker_size(const Car* car);

}  // namespace vfx
}  // namespace zb
