#pragma once
// The chase's pure rules: numbers in, numbers out. World applies them to its cars; tests drive
// them with scripted draws. Nothing here touches the scene, the profile or a random source of its
// own: every draw comes in through a `Draw`, called in the order the rule needs it.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "data/cat.h"
#include "platform/core/color.h"

namespace zb::chase {

using Vec2 = glm::vec2;
// A uniform draw in [0, 1).
using Draw = std::function<double()>;

// ---- heat rates and thresholds ----
inline constexpr double HEAT_RATE = 0.8;
inline constexpr double HEAT_HELI = 0.2;
inline constexpr double HEAT_COP_DOWN = 2.0;
inline constexpr double HEAT_HIT_COP = 0.15;
inline constexpr double HEAT_HIT_TRAFFIC = 0.08;
inline constexpr double HEAT_HIT_PROP = 0.05;
// The stars table (heat thresholds, police speed and count per star) and the run numbers are the
// catalogue's; these names only spare the rules a prefix.
inline constexpr const auto& STAR_HEAT = Cat::STAR_HEAT;
inline constexpr const auto& COP_SPEED = Cat::COP_SPEED;
inline constexpr const auto& COPS_PER_STAR = Cat::COPS_PER_STAR;
inline constexpr double START_GRACE = Cat::START_GRACE;
inline constexpr double DROWN_TIME = Cat::DROWN_TIME;
inline constexpr int REVIVE_COST = Cat::REVIVE_COST;

inline constexpr double UNSTICK_AFTER = 0.45;
inline constexpr double UNSTICK_DIST = 4.0;
inline constexpr double UNSTICK_MAX_T = 1.2;
inline constexpr int TRAFFIC_TARGET = 14;
inline constexpr int PICKUP_MAX = 7;

// The highest star whose threshold the heat reaches, at least 1.
int star_for_heat(double heat, const std::array<double, 5>& thresholds = STAR_HEAT);

// ---- time of day and lighting ----
enum class TimeOfDay { DAY, SUNSET, NIGHT };
// From the run generator's first draw: night below 0.25, sunset below 0.42, else day.
TimeOfDay time_of_day(double u);

struct Lighting {
    glm::vec3 sun_color;
    float sun_energy;
    glm::vec3 ambient_color;
    float ambient_energy;
    Color background;
    bool sun_shadows;
};
Lighting lighting_for(TimeOfDay tod, bool tabriz, bool shadows);

// ---- heat, stars and score, one chase tick ----
struct HeatState {
    double heat = 0, score = 0;
    int stars = 1, max_stars = 1;
};
struct StarChange {
    bool changed = false, up = false;
    int stars = 1;
};
StarChange update_heat(HeatState& s, double dt, bool heli_chasing);

// ---- near misses ----
inline constexpr double NEAR_COMBO_WINDOW = 3.5;
inline constexpr double NEAR_COOLDOWN = 2.5;
inline constexpr double NEAR_PASS_MAX = 2.5;
inline constexpr double NEAR_MIN_SPEED = 9.0;
struct NearAward {
    int combo = 1;
    int cash = 0;
    int score = 0;
    float text_size = 0;
    float pitch = 1;
};
// The combo continues when the last near miss is less than 3.5 s ago.
NearAward near_award(int combo, double last_near, double time);

// A pass begins when the gap is below 1, the relative speed above 7, the last touch older than 0.5 s.
bool near_pass_begins(double gap, double rel_speed, double time, double touch_t);

// Least centre distance minus both radii over every circle pair.
struct Circle {
    Vec2 c;
    float r;
};
double circle_gap(const std::vector<Circle>& a, const std::vector<Circle>& b);

// ---- bust meter ----
// In a car: cornered and slower than 2.6 fills the meter in 2.2 s, else it drains at 0.8 per s.
double bust_in_car(double bust, bool cornered, double speed, double dt);
// On foot: a proximity gauge toward clamp((6 - near) / 5, 0, 0.9), at most 1.5 per s.
double bust_on_foot(double bust, double nearest_officer, bool safe, double dt);
inline constexpr double CORNER_BOX = 6.0;
inline constexpr double CORNER_GAP = 1.6;

// ---- police models and stats ----
struct CopStats {
    double speed, accel, turn, grip, hp, mass;
    const char* paint;
};
// S is the standard police top speed at the star level the car is made at.
CopStats cop_stats(const std::string& model, double S);
double cop_speed_at(int stars);
int cop_min_stars(const std::string& model);
int cop_bounty(const std::string& model);

struct LiveCops {
    int van = 0, sbike = 0, tow = 0;
};
// First match wins; a condition that fails before its roll skips the roll; the last roll is always made.
std::string pick_cop_model(int stars, const LiveCops& live, const Draw& draw);

// Direction hint of a police spawn try: -1 behind, +1 ahead, 0 none. One draw, always made.
int spawn_hint(double target_speed, bool van, const Draw& draw);

// A lane point that runs away from the target is mirrored across the road axis and turned round.
struct LanePose {
    Vec2 pos;
    float heading;
    float offset;
};
LanePose face_target(const LanePose& p, Vec2 target);

// ---- traffic and parked cars ----
// The model's own colour, or none (keep the TRAFFIC_COLORS pick). Multi-colour models draw once.
bool traffic_paint_override(const std::string& model, const Draw& draw, std::string* out);
bool is_wide_model(const std::string& model);
inline constexpr std::array<const char*, 8> PARKED_MODELS = {"paykan", "pride",  "p405", "samand",
                                                             "vanet",  "patrol", "pride", "paykan"};
// Cruise speed: a bus 7 (no draw), else uniform in [7, 11].
double traffic_cruise(const std::string& model, const Draw& draw);

// ---- collisions ----
struct Rect {
    double x0, z0, x1, z1;
};
struct Contact {
    bool hit = false;
    Vec2 normal{0, 0};
    float depth = 0;
    Vec2 nearest{0, 0};
};
// A circle against a solid rectangle; a centre inside leaves through the nearest side (-x, +x, -z, +z on ties).
Contact circle_vs_rect(Vec2 c, float r, const Rect& rect);
// Velocity after a wall: the closing part reflected to 0.3, then the whole damped by 0.94.
// Returns the impact speed (0 when the car was leaving).
float wall_bounce(Vec2& vel, Vec2 normal);

struct PairOut {
    Vec2 move_a{0, 0}, move_b{0, 0};
    Vec2 dvel_a{0, 0}, dvel_b{0, 0};
    float impulse = 0;
    float impact = 0;  // closing speed, 0 when parting
};
// Two touching circles of two cars: positional split by inverse mass and a 0.35 restitution impulse.
PairOut car_pair(Vec2 ca, float ra, Vec2 cb, float rb, Vec2 va, Vec2 vb, float ia, float ib);

enum class Role { PLAYER, COP, TRAFFIC, PARKED };
struct HitSide {
    Role role;
    std::string model;
    float mass;
    bool alive;
    float hit_cool;
};
enum class Other { BUILDING, PLAYER, COP, CAR };
struct HitOut {
    float damage = 0;
    float hit_cool = -1;  // <0: unchanged
    double heat = 0;
    bool daze = false;
    bool counted = false;  // the side took the hit (not skipped)
};
// Damage of one side from an impact of speed s. `other_mass` is ignored for buildings (1.5).
HitOut damage_from_hit(const HitSide& c, Other other, float other_mass, float s, bool chasing,
                       bool game_ended, bool shield);

// ---- stuck check ----
struct Unstick {
    double stuck_t = 0, unstick_t = 0, cd = 0;
    Vec2 from{0, 0};
};
// Returns true when a reverse begins this tick.
bool update_unstick(Unstick& u, bool active, double dt, double clock, double player_touch,
                    double forward_speed, Vec2 car_pos);

// ---- camera ----
double extra_view_size(bool portrait, double speed, int stars);

// ---- run end and commit ----
struct RunCounts {
    int near = 0, cops = 0, survive = 0, stars = 1, cash = 0, jacks = 0, shop = 0, melon = 0,
        smash = 0, lamp = 0, deliver = 0, barricade = 0;
};
struct MissionFeed {
    const char* kind;
    int value;
    bool adds;
};
std::vector<MissionFeed> commit_feeds(const RunCounts& c);

}  // namespace zb::chase
