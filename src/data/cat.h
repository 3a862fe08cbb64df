#pragma once
// The catalogue: constant tables of cars, traffic, colours, chase rules, missions, daily rewards,
// paints, cities, upgrades and cosmetics, with their pure lookups. No state of its own; every
// subsystem reads the tables directly by name (Cat::CARS, Cat::REVIVE_COST, ...).
//
// Cars are addressed by index at run time and by id in the profile, online messages and
// leaderboards, so stored data never depends on the order of the rows.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/color.h"

namespace zb {

struct CarDef {
    std::string_view id;     // lower-case key; equal to model in every row
    std::string_view name;   // Persian display name, at most 15 characters
    int price = 0;           // garage price in dollars; 0 only for the starter
    std::string_view model;  // vehicle model id for the model factory
    std::string_view color;  // factory paint, "#rrggbb"
    double speed = 15;       // top speed, units/s
    double accel = 11;       // units/s^2
    double turn = 2.6;       // rad/s at full steering
    double grip = 5.5;       // rate/s at which sideways speed dies away
    double hp = 100;         // hit points; whole in the table, a tuned copy may hold a fraction
    double mass = 1.0;       // relative; 1.0 is a mid-size saloon
    std::string_view desc;   // one short Persian sentence

    // Driving stat by its key ("speed", "accel", "turn", "grip", "hp", "mass"); nullptr otherwise.
    const double* stat(std::string_view key) const;
    double* stat(std::string_view key);
};

struct MissionDef {
    std::string_view type;   // mission kind: near, cops, survive, ..., g_paint, g_cos, g_tune
    int goal = 1;
    int reward = 0;          // dollars
    std::string_view text;   // Persian; "%s" goal, "{car}" car name, "{paint}" paint name
    std::string_view car;    // car id the run must start with, "" for none
    std::string_view paint;  // standard paint id, "" for any
};

struct PaintDef {
    std::string_view id, name, color;
};

struct SpecialPaintDef {
    std::string_view id, name, color, hint;
};

struct CityDef {
    std::string_view id, name;
    bool ready = false;
    int price = 0;
    std::string_view color, desc;
};

struct UpgradeDef {
    std::string_view id, name, desc;
    std::array<std::string_view, 2> stats;  // CarDef stat keys raised; unused entries ""
    double per = 0;                          // fraction added per level
};

struct CosOption {
    std::string_view id, name, color;
};

struct CosmeticDef {
    std::string_view id, name, desc;
    int price = 0;
    std::array<CosOption, 5> opts;
    bool empty() const { return id.empty(); }
};

template <typename V>
using Pair = std::pair<std::string_view, V>;

namespace Cat {

// ---- cars, traffic and colour names
inline constexpr int CAR_COUNT = 87;
extern const std::array<CarDef, CAR_COUNT> CARS;
extern const std::array<std::string_view, 9> LEGACY_ORDER;
extern const std::array<std::string_view, 9> TRAFFIC_COLORS;
extern const std::array<std::string_view, 53> TRAFFIC_MODELS;
extern const std::array<Pair<std::string_view>, 80> TRAFFIC_NAMES;  // model id -> short name
extern const std::array<Pair<std::string_view>, 82> COLOR_NAMES;    // "#rrggbb" -> name

// The row at i clamped into the table: any index gives a row.
const CarDef& car(int64_t i);
// Index of the first row with this id, -1 when none.
int car_index(std::string_view id);
// Name of the colour's "#rrggbb" key (channels rounded to 0..255, alpha ignored), "" when none.
std::string_view color_name(const Color& c);
std::string_view color_name(std::string_view hex);
// Short name for a traffic or parked car of that model; "" when the table has none.
std::string_view traffic_name(std::string_view model);
bool has_traffic_name(std::string_view model);

// ---- chase rules (indexed by star level minus one)
inline constexpr std::array<double, 5> STAR_HEAT = {0.0, 28.0, 68.0, 120.0, 190.0};
inline constexpr std::array<int, 5> COPS_PER_STAR = {2, 3, 5, 6, 8};
inline constexpr std::array<double, 5> COP_SPEED = {14.0, 15.2, 16.4, 17.4, 18.4};
extern const std::array<Pair<int>, 3> COP_BOUNTY;     // police model -> dollars
inline constexpr int COP_BOUNTY_DEFAULT = 25;
extern const std::array<Pair<int>, 3> COP_MIN_STARS;  // police model -> least star level
int cop_bounty(std::string_view model);
int cop_min_stars(std::string_view model);  // 1 for the standard models
// Highest star whose threshold the heat reaches; 1 for anything below the second.
int star_for_heat(double heat);

inline constexpr int OFFICERS_MAX = 4;
inline constexpr double OFFICER_GIVE_UP = 40.0;
inline constexpr double DROWN_TIME = 14.0;
inline constexpr double START_GRACE = 6.0;
inline constexpr int CARWASH_FEE = 60;
inline constexpr double CARWASH_COOLDOWN = 60.0;
inline constexpr double CARWASH_BLIND = 8.0;
inline constexpr double SHOP_COOLDOWN = 45.0;
inline constexpr int RAMP_BONUS = 75;
inline constexpr int BARRICADE_BONUS = 40;
inline constexpr double BARRICADE_SPEED = 7.0;
inline constexpr double CARGO_TIME = 80.0;
inline constexpr int CARGO_BONUS = 80;
inline constexpr int REVIVE_COST = 150;
inline constexpr int RATE_MIN_RUNS = 3;
inline constexpr int RATE_DAYS = 3;
inline constexpr int WHATS_NEW = 9;

// ---- missions and daily rewards
inline constexpr int MISSION_COUNT = 37;
extern const std::array<MissionDef, MISSION_COUNT> MISSIONS;
inline constexpr std::array<int, 7> DAILY = {100, 150, 200, 300, 400, 500, 1000};

// ---- paints, cities, upgrades, cosmetics
inline constexpr int PAINT_FEE = 100;
extern const std::array<PaintDef, 14> PAINTS;
extern const std::array<SpecialPaintDef, 4> SPECIAL_PAINTS;
const PaintDef* paint(std::string_view id);                // standard paint, nullptr when none
const SpecialPaintDef* special_paint(std::string_view id);  // prize paint, nullptr when none

inline constexpr int CITY_PRICE = 4000;
inline constexpr int CITIES_SHOWN = 10;
extern const std::array<CityDef, 10> CITIES;
// The row with that id, or the first (tehran).
const CityDef& city(std::string_view id);
bool has_city_row(std::string_view id);

inline constexpr int UPGRADE_MAX = 3;
extern const std::array<UpgradeDef, 4> UPGRADES;
inline constexpr std::array<double, 3> UPGRADE_SHARE = {0.12, 0.25, 0.45};
inline constexpr std::array<int, 3> UPGRADE_MIN = {300, 600, 1100};
const UpgradeDef* upgrade(std::string_view id);  // nullptr when none
// Dollars for that level (clamped to 1..3) of any part on that car.
int upgrade_price(int64_t car_index, int64_t level);

extern const std::array<CosmeticDef, 6> COSMETICS;
extern const std::array<std::string_view, 14> NO_STRIPES;
extern const std::array<std::string_view, 20> NO_SPOILER;
// The row with that id, or an empty record.
const CosmeticDef& cosmetic(std::string_view id);
// The parts that fit the car's model, in table order.
std::vector<const CosmeticDef*> cosmetics_for(int64_t car_index);
bool no_stripes(std::string_view model);
bool no_spoiler(std::string_view model);

// ---- build information
// Packed with the build in the asset folder; a build without them takes the fallbacks.
inline constexpr const char* VERSION_FILE = "version.txt";
inline constexpr const char* PACKAGE_FILE = "package.txt";
inline constexpr const char* EXPORT_PRESETS = "export_presets.cfg";

struct BuildSources {
    bool has_version_file = false;
    std::string version_file;   // its text
    bool has_package_file = false;
    std::string package_file;
    bool dev_run = false;
    std::string export_presets;  // text of the export settings ("" when unreadable)
    std::string project_version;
};
struct BuildInfo {
    std::string version;
    bool version_known = false;
    std::string package;
};
BuildInfo resolve_build_info(const BuildSources& src);
// Value of an Android export option (e.g. "version/name"): the runnable preset wins over the
// first one that sets it; "" when none or the text can't be read.
std::string export_option(const std::string& presets_text, std::string_view option);

// A development run reads the export settings from this file when the packed files are missing.
void set_dev_run(bool on, const std::string& export_presets_path = "");
const std::string& app_version();
bool app_version_known();
const std::string& app_package();
// Forgets the cached answers (tests, after set_dev_run).
void reload_build_info();

}  // namespace Cat
}  // namespace zb
