#pragma once
// The pacing of the chase around the player: police spawn intervals, roadblocks with their
// spike strips from four stars, police chatter, pickups on the road with their payouts, the
// clean-up verdicts and the helicopter's coming and going. The world calls these from its
// chase rules and its every-tick pacing, and applies what they return.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "game/world/car.h"
#include "game/cast/heli.h"
#include "game/world/chase_rules.h"
#include "platform/core/rng.h"
#include "platform/render/scene.h"

namespace zb::pace {

using Vec2 = glm::vec2;

// ---- police ----
// The wait after a police spawn: max(0.6, 1.8 - 0.22 x stars).
double cop_spawn_interval(int stars);

// ---- roadblocks and spike strips ----
inline constexpr double CELL = 40.0;  // road pitch
inline constexpr double H = 6.0;      // road half-width
// Nothing below 4 stars, on foot, while the player's car is slower than 8, or while the timer runs.
bool roadblock_due(double timer, int stars, bool on_foot, float player_speed);
struct RoadblockCar {
    Vec2 pos;
    float heading;
};
struct RoadblockPlan {
    glm::ivec2 d{1, 0};       // the travel axis, a unit step of the road lattice
    glm::ivec2 node{0, 0};    // the crossing it stands past
    std::array<RoadblockCar, 2> cars{};
    std::string model;        // "police_suv" at 5 stars, else "police"
    chase::Rect strip{};      // 1.0 deep along d, 12 wide, across the road
    Vec2 strip_centre{0, 0};
};
// The first crossing ahead (along the larger velocity component) at least 28 from the player;
// the two cars stand in a V 11.5 past its centre, the strip 3.5 in front of them.
RoadblockPlan plan_roadblock(Vec2 player_pos, Vec2 player_vel, int stars);

struct SpikeStrip {
    chase::Rect rect{};
    NodePtr node;
    bool used = false;
};
// 15 blocks along the strip, each 0.8 long, the rectangle's full depth and 0.12 high,
// alternately "#ffcf1f" and "#1b1b1b", in the shared voxel material; in world coordinates.
MeshPtr spike_mesh(const RoadblockPlan& p);
// The first circle centre inside the rectangle grown by radius; -1 when none.
int spike_hit(const chase::Rect& rect, const CarCircles& circles);
// Fires every unused strip the car runs onto: `used`, and the index of its first circle inside
// in *circle. Returns the strips fired this tick (usually 0 or 1).
std::vector<SpikeStrip*> spikes_check(std::vector<SpikeStrip>& strips, const Car& player, std::vector<int>* circle = nullptr);
inline constexpr float FLAT_TIME = 7.0f;
inline constexpr float SPIKE_IMPACT = 12.0f;

// ---- chatter ----
extern const std::array<const char*, 8> TALK;
// The line over a police car: in a car, with the draw below 0.55, the car's name and its paint's
// name followed by "، بزن کنار!"; on foot, with the draw below 0.6, "ایست! وایسا ببینم!";
// otherwise the picked line as it is.
std::string talk_line(const std::string& picked, bool on_foot, double u, const std::string& car_name,
                      std::string_view paint_name);

// ---- pickups ----
struct PickupRec {
    std::string type;
    Vec2 pos{0, 0};
    NodePtr node;
    double t = 0;
};
inline constexpr int PICKUP_MAX = 7;
struct Payout {
    int cash = 0, score = 0;
    float nitro = 0;        // seconds of nitro
    float repair = 0;       // fraction of max_hp back
    float shield = 0;       // seconds of shield
    std::string text;
    const char* color = "#ffffff";
    float size = 1, life = 1;
    const char* sound = "";
};
// What collecting a pickup of that type gives at that star level.
Payout payout(std::string_view type, int stars);
enum class PickupFate { STAYS, COLLECT, DROP };
// Within reach (1.3 on foot, 2.1 in a car): collected, except a non-money type on foot, which
// stays; beyond 75: dropped.
PickupFate pickup_fate(std::string_view type, float dist, bool on_foot);
// The clock advances; "Item" turns to 2.5 t and bobs at 0.6 + 0.18 sin(3 t).
void animate_pickup(PickupRec& p, double dt);
// Repair kits only while the player's car is below 0.75 of its full health.
bool allow_repair(const Car* player);

// ---- clean-up ----
struct CleanupFacts {
    bool is_player = false, is_exit_car = false;
    Role role = Role::TRAFFIC;
    bool alive = true, sinking = false;
    float sink_t = 0, wreck_t = 0;
    float dist = 0;  // from the camera focus
};
bool cleanup_removes(const CleanupFacts& c, bool portrait);
// Spike strips whose centre lies farther than 90 from the focus go.
bool strip_gone(const SpikeStrip& s, Vec2 focus);

// ---- the helicopter ----
// Owns the craft while it is out; the world calls `update` every tick after the clean-up.
struct HeliControl {
    std::unique_ptr<Heli> heli;
    double leave_t = 0;
    bool build_scene = false;  // build the model when it comes (off in headless tests)
    std::function<float(Vec2 p, float r)> roofs;  // handed to every craft: the city's heights

    struct Out {
        bool arrived = false;  // banner "بالگرد پلیس رسید!" in "#ffcf1f"; the scene hangs heli->node
        bool removed = false;  // the scene drops the old craft's nodes
    };
    Out update(double dt, bool chasing, bool game_ended, int stars, Vec2 chase_pos, Vec2 chase_vel);
    // The car wash sends it away: leaving, with the same 5 s.
    void send_away();
    // Present and not leaving: adds the helicopter's heat.
    bool chasing_heli() const { return heli && !heli->leaving; }
    // Removes the craft now (its nodes leave the scene at the end of the frame).
    void clear();
};

// ---- horn ----
// Within 12 of the chase position, with the draw below 0.5.
bool honk_plays(float dist, double u);

}  // namespace zb::pace
