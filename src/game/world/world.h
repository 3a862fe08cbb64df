#pragma once
// The chase world: one run at a time of cars, police and traffic in the city, stepped by a fixed
// tick of 60 per second. It runs with no window: the scene side (meshes, lights, effects) is
// reached only through the lighting record and the effect/sound hooks below.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/cat.h"
#include "game/world/car.h"
#include "game/world/car_world.h"
#include "game/cast/cop.h"
#include "game/cast/traffic.h"
#include "game/world/chase_city.h"
#include "game/world/chase_rules.h"
#include "game/world/ghost_car.h"
#include "game/world/ghost_track.h"
#include "game/world/match.h"
#include "game/look/fx.h"
#include "game/look/iso_cam.h"
#include "game/world/vehicle_fx.h"
#include "platform/core/rng.h"

namespace zb {

class WorldActors;
class AirTraffic;
class Pedestrians;
class Runner;

// The fixed parts of the messages the side goals, the service stops and the ramps show: banners
// (`events`) and floating texts over the scene (`floats`), for warming their glyphs at load.
void side_goal_texts(std::vector<std::string>* events, std::vector<std::string>* floats);
void service_zone_texts(std::vector<std::string>* events, std::vector<std::string>* floats);
void ramp_texts(std::vector<std::string>* events, std::vector<std::string>* floats);

// What the world needs of the profile and the catalogue for one run.
struct PlayerCarSetup {
    std::string model = "paykan";
    Color color{0.9f, 0.2f, 0.2f, 1};
    CarStats stats;
    int upgrade_levels = 0;
    CarCosmetics cos;  // fitted cosmetic part -> colour of its option
    // The catalogue row as it stands: model, factory colour and stats.
    static PlayerCarSetup from_row(const CarDef& d) {
        PlayerCarSetup s;
        s.model = std::string(d.model);
        s.color = hex(d.color);
        s.stats = CarStats::of(d);
        return s;
    }
};
struct WorldProfile {
    std::function<PlayerCarSetup(int car_index)> player_car;
    std::function<PlayerCarSetup(const std::string& car_id)> match_car;
    std::function<std::string()> city;  // the profile's city id
    std::function<std::string(const std::string&)> city_name;  // Persian name of a city id
    std::function<int()> delivery_goal;
    std::function<int()> barricade_goal;
    std::function<bool()> shadows;
    // The profile's cash, and a payment from it that is saved with the profile or not made at
    // all (false: nothing changed). A standalone world has no profile money.
    std::function<int64_t()> cash;
    std::function<bool(int)> spend;
};

class World : public CarWorld {
public:
    // ---- tuning of the world itself ----
    static constexpr int TRAFFIC_TARGET = chase::TRAFFIC_TARGET;
    static constexpr int PICKUP_MAX = chase::PICKUP_MAX;
    static constexpr Vec2 START{28.0f, 20.0f};

    explicit World(std::unique_ptr<ChaseCity> city = nullptr);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    WorldProfile profile;
    static MatchConfig match_cfg;

    // ---- events ----
    std::vector<std::function<void(const std::string&)>> on_game_over;
    std::vector<std::function<void(int, bool)>> on_stars_changed;
    std::vector<std::function<void(const std::string&, const Color&)>> on_event;
    std::vector<std::function<void(bool)>> on_on_foot_changed;
    // The intro walk has ended (or could not play: then at the end of the displayed frame).
    std::vector<std::function<void()>> on_intro_done;
    // Sounds: (name, pitch, dB). Optional.
    std::function<void(const std::string&, float, float)> play_sound;
    // Every floating text goes to the effects; this hook also hears each one (text, ground point,
    // colour), for tests and tools. Optional.
    std::function<void(const std::string&, Vec2, const std::string&)> float_text;
    // A trace of the tick's phases, for tests.
    std::function<void(const char*)> trace;
    // The handheld's vibration in milliseconds. Optional.
    std::function<void(int)> vibrate;

    // ---- operations ----
    void reset(int car_index);
    // Lets go of the run: its cars, figures, effects, walkers and streamed blocks (their nodes
    // leave the scene at its next sweep); nothing ticks until the next reset, which then builds
    // the new run alone. The meshes its vehicles drew stay for that reset's start to find.
    void let_go();
    void start_chase();
    void tick(double dt);
    // `chase_pos` and `chase_vel` (the police target) are fields kept current through the tick.
    bool on_foot() const;
    // Whether the city's blocks hide part of the chase target (the runner on foot, else the
    // player's car) from the camera; the camera opens its see-through cut while they do.
    bool target_hidden() const;
    // Room for the cut around the chase target, in world units: what the cut shows, the target
    // and about a car's length around it (CUT_MARGIN each side), so the window stays that size
    // whatever the camera's zoom; less where a building stands nearer, but never less than the
    // target's own reach (a car's half length, a runner's step).
    static constexpr float CUT_MARGIN = 2.0f;
    float target_room() const;
    int total_score() const { return static_cast<int>(score); }
    void set_portrait(bool on);
    void set_shadows(bool on);
    bool shadows_on() const { return shadows_; }
    // Whether the pedestrian layer may walk the pavements (the settings switch, off in safe
    // graphics); the layer reads it.
    // The walkers on the pavements: off takes those already out away at once.
    void set_pedestrians(bool on);
    bool pedestrians_on() const;
    bool on_screen(Vec2 p, float margin = 60) const;
    void revive();
    bool exit_car();
    void end_by_quit() { game_ended = true; }
    // The intro walk to the car; `intro_done` at its end.
    void start_intro();

    // Spawning.
    Cop* _add_cop(Vec2 p, float heading, const std::string& model);
    int _cop_count(const std::string& model) const;
    std::string _pick_cop_model();
    Cop* _spawn_cop();
    Traffic* _spawn_traffic(Vec2 centre, float dmin, float dmax, bool hidden = false);
    int _spawn_parked(Vec2 centre, bool all_now = false);
    bool _free_spot(Vec2 p, float radius) const;
    void _remove_car(Car* c);
    void _trim_cops();

    // Rules called by the tick (public for tests).
    void _end(const std::string& reason);
    void _on_impact(Car* a, Car* b, float s, Vec2 p);
    void _damage_from_hit(Car* c, Car* other, float s);
    void _on_wrecked(Car* c);
    void _sink(Car* c);
    void _award_near(Car* c);
    void _add_cash(int n) { run_cash += n; }
    // Pays n dollars, from the run cash first and the rest from the profile, both or neither.
    bool _pay(int n);

    // Service zones, ramps, the spray and the side goals: steps of the chase rules.
    void _zones();
    void _carwash();
    void _wash_fx(double dt);
    void _ramps(double dt);
    void _land(Car* c);
    void _cargo_update(double dt);
    // The marker's item turns and floats with the run time (a step of _cargo_update).
    void _cargo_float();
    void _barricade_update(double dt);
    void _cargo_clear();
    void _barricade_clear();
    LaneHit _cargo_spot(float min_d, float max_d);
    void _attach_crate();
    // Every tick while on foot, before the runner's own step.
    void _runner_ramp(double dt);
    // The ramp's high end as a wall for a car that comes back at it from beyond (collisions).
    void _ramp_back_wall(Car* c, double dt);
    // After the visuals: the shadow under an airborne player's car.
    void _update_shadow();
    // Near the end of every tick.
    void _intro_step(double dt);
    // How a floating text rises: its height above the ground point, size, life, rise speed, and
    // the car it moves with (0: none).
    struct FloatLook {
        float height = 2.2f;
        double size = 1.0;
        double life = 1.2;
        double rise = 1.5;
        uint64_t follow = 0;
    };
    void _float(const std::string& text, Vec2 p, const std::string& color, const FloatLook& look);

    // ---- actors of the run ----
    std::vector<std::unique_ptr<Car>> cars;
    // The player on foot, officers, helicopter, strips, pickups and the marker.
    std::unique_ptr<WorldActors> actors;
    // The ambient walkers; stepped by `frame`.
    std::unique_ptr<Pedestrians> peds;
    std::optional<glm::vec2> runner_pos() const override;
    Car* player = nullptr;
    Rng rng;
    // The run's recording (from the chase start to its end) and the rivals replayed in a match.
    GhostTrack ghost_rec;
    std::vector<std::unique_ptr<GhostCar>> ghosts;
    static constexpr std::array<std::string_view, 7> GHOST_COLORS = {"#7dd8ff", "#ff8ad8", "#9dff8a", "#ffd27d",
                                                                     "#c49dff", "#ff9d7d", "#7dffd8"};
    ChaseCity& city() { return *city_; }
    const ChaseCity& city() const { return *city_; }
    // The car when it is still in the run (checked handles of pending passes, the car last left).
    Car* find_car(uint64_t id) const;

    // What the road vehicles ask of the world.
    std::size_t car_count() const override { return cars.size(); }
    Car* car_at(std::size_t i) const override { return i < cars.size() ? cars[i].get() : nullptr; }
    bool segment_clear(Vec2 a, Vec2 b, float pad) const override { return city_->segment_clear(a, b, pad); }
    void honk(Car& c) override;

    // ---- run state ----
    // `night`, `chasing`, `game_ended`, `grace_t`, `blind_t` and `last_seen` are CarWorld's.
    bool running = false;
    bool sunset = false;
    int input_steer = 0;
    bool portrait = false, marker_enabled = false;
    double intro_t = -1;
    double time = 0;
    double heat = 0;
    int stars = 1, max_stars = 1;
    double score = 0;
    int run_cash = 0;
    int near_count = 0, combo = 0;
    double _last_near = -10;
    int cops_down = 0, jacks = 0;
    int melons = 0, smashed = 0, lamps_smashed = 0;
    int shop_visits = 0, deliveries = 0, barricades_hit = 0;
    int deliver_goal = 0, barricade_goal = 0;
    double bust = 0;
    double swim_t = 0, shield_t = 0;
    double shop_cool = 0, gas_cool = 0, carwash_cool = 0;
    int32_t city_seed = 0;
    // An online match run: no side goals (besides `match_cfg`, which the reset reads).
    bool match = false;
    bool in_match() const { return match || match_cfg.active; }

    // ---- service zones ----
    double _wash_fx_t = 0;
    // The even second of the last closed notice shown at the body shop and at the car wash (-1:
    // none since the cool-down was set); kept here so each shows once per even second.
    int _shop_notice_k = -1, _wash_notice_k = -1;

    // ---- side goals ----
    int cargo_stage = 0;  // 0 none, 1 pick-up placed, 2 crate on board and drop-off placed
    Vec2 cargo_pos{0, 0};
    double cargo_t = 0;
    NodePtr _cargo_node, _cargo_item;  // the marker and its turning item
    NodePtr _crate;                    // the crate on the car
    uint64_t _crate_car = 0;           // the car the crate rides on (0: none)
    bool barricade_active = false;
    Vec2 barricade_pos{0, 0};
    Vec2 _barricade_dir{1, 0};
    bool _barricade_warned = false;
    NodePtr _barricade_node, _barricade_ring;
    // Developer: goals that start at once, as if their wait had run out ("deliver", "barricade").
    std::set<std::string> forced_goals;

    // ---- intro walk, ramps and the jump shadow ----
    static bool intro_enabled;
    std::unique_ptr<Runner> _intro_runner;
    std::vector<Vec2> _intro_path;
    double _intro_door_t = -1;
    bool _intro_horn = false;          // the intro's horn has sounded
    bool _intro_done_pending = false;  // raise intro_done at the end of the displayed frame
    float _jump_hp = 0;
    NodePtr _shadow;
    MaterialPtr _shadow_mat;

    // ---- where the run starts ----
    // Developer: the run starts on the street beside the nearest block of this kind, in a match
    // too (its seed then fixes the city the block is looked for in).
    std::string near_kind;
    bool near_missing = false;  // the last reset found no such block in reach
    Vec2 start_pos() const { return start_pos_; }
    float start_heading() const { return start_ang_; }
    chase::Lighting lighting{};
    std::string theme;  // the current city id

    // Heli presence (the craft itself is the helicopter's own).
    bool heli = false, heli_leaving = false;
    Vec2 heli_pos{0, 0};
    // The helicopter there turns away and goes in 5 s, as when the stars fall below 3 (the car
    // wash calls this).
    void send_heli_away();

    // The chase camera: the tick writes its target, look velocity and extra size; `frame` eases it.
    IsoCam cam;
    Vec2 cam_focus() const { return Vec2(cam.focus()); }
    // Once per displayed frame (the tool and tests call it after each tick): the camera eases and
    // the effects age with the frame time the shell gives (nothing while paused).
    void frame(double real_dt);

    // The effects (particles, skid marks, floating texts); its node hangs in the world's scene.
    std::unique_ptr<Fx> fx;
    // The airliners over the airports; advanced by `frame`, its node hangs in the world's scene.
    std::unique_ptr<AirTraffic> air;
    // Engine and siren levels as the tick leaves them; the shell hands them to the sound service.
    struct SoundLevels {
        vfx::Engine engine;
        std::array<float, 4> sirens{};  // per kind of vfx::SIREN_KINDS
    };
    SoundLevels sound_levels() const;

    // Timers.
    double _clock = 0;
    double _cop_spawn_t = 0, _roadblock_t = 20, _talk_t = 3, _pickup_t = 0, _traffic_t = 0, _parked_t = 0;
    double _heli_leave_t = 0;
    double _cargo_wait = 0, _barricade_wait = 0;
    double _player_touch = -10;
    chase::Unstick _unstick;
    vfx::Beats _beats;  // skid and smoke beats; carried over from run to run
    uint64_t _exit_car = 0;  // id of the car last left on foot (0: none)
    double _exit_grace = 0;

    // Keyed by the car; entries leave with the car (`_remove_car`) and at every reset.
    struct NearPending {
        uint64_t car;  // id of the car passed
        double t;
    };
    std::map<uint64_t, NearPending> _near_pending;
    std::map<uint64_t, double> _near_cd;
    std::set<std::pair<int, int>> _parked_keys;

    double unstick_time() const { return _unstick.unstick_t; }

private:
    void _free_run();
    void _make_ghosts(const std::string& model);
    void _record_ghost(double dt);
    void _apply_lighting();
    void _update_heat(double dt);
    void _near_misses();
    void _bust_check(double dt);
    void _cop_spawning(double dt);
    void _traffic_spawning(double dt);
    void _cleanup();
    void _heli_update(double dt);
    void _car_fx(double dt);
    void _collide_static(Car* c, double dt);
    void _collide_cars();
    void _collide_props();
    void _on_prop_broken(const PropInst& prop, Vec2 vel);
    void _melon_splash(Vec2 p, int n);
    void _water_check(double dt);
    void _update_unstick(double dt);
    void _flush_removed();
    void _sync_target();
    void _emit_event(const std::string& text, const char* color);
    void _sound(const std::string& name, float pitch = 1, float db = 0);
    chase::HitSide _side(const Car* c) const;
    std::vector<chase::Circle> _circles_of(const Car* c) const;

    std::unique_ptr<ChaseCity> city_;
    std::vector<std::unique_ptr<Car>> _dead;  // freed at the end of the tick
    std::vector<std::string> _models_to_warm;  // police models still to build, one a frame
    uint32_t _stand_ticks = 0;                 // ticks after run ends, to look once a second
    // The generator seed of the run after this one, drawn as this one ends so that its start
    // neighbourhood can be built over the frames before it begins.
    std::optional<uint64_t> _next_run_seed;
    void _prepare_next_run();
    std::vector<chase::Rect> _rects_scratch;
    std::vector<PropInst> _props_scratch;
    const Car* _breaker = nullptr;  // set only while a prop break runs
    bool shadows_ = true;
    Vec2 _last_dry_pos{0, 0};  // where the player's car last stood out of water
    float _last_dry_ang = 0;
    Vec2 start_pos_ = START;
    float start_ang_ = 0;
    void _body_shop();
    void _gas_station();
    void _cargo_marker(const char* color, bool crate);
    void _barricade_make();
    void _smash_barricade();
    void _end_intro();
    void _stars_to(int s);
    void _resolve_start();
    bool _goal_live(int goal, int done) const;
};

}  // namespace zb
