/*
 * Runs one police chase in a streamed city, from building the start to the end of the run. Control
 * goes from reset, which builds the city, the player's car and the opening vehicles, to
 * start_chase, then to tick for each game step, until _end stops the run and either revive
 * continues it or reset builds the next. Alongside this, frame advances the camera, effects and
 * background preparation by real time. Vehicles are owned by cars, and player is a plain pointer
 * into that list. A removed car waits in _dead until _flush_removed, so pointers taken earlier in
 * a step still point to a live object.
 */
#include "game/world/world.h"
#include "game/world/world_actors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "data/cat.h"
#include "data/fa.h"
#include "game/cast/air_traffic.h"
#include "game/cast/car_models.h"
#include "game/cast/pedestrians.h"
#include "game/cast/runner.h"
#include "game/city/near_kind.h"
#include "game/look/vox.h"
#include "platform/render/primitives.h"

namespace zb {

// Static, so one setting serves the whole process. While active it fixes the seed, city and car
// that reset uses, drops upgrades, cosmetics and mission goals, and adds the rival ghosts.
MatchConfig World::match_cfg;

namespace {
using chase::Rect;

CarStats stats_for(const std::string& model) { return CarStats::of(CarModels::stats_for(model)); }

// The signed size of the 2D cross product: (1, 0) with (0, 1) gives 1, and swapped gives -1. The
// collision code uses the sign to choose which way a hit turns a car.
float cross2(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }


// Maps a draw u from 0 to 1 onto an entry of the list. With five entries, u = 0.5 gives 2.5 and so
// index 2, while u = 1.0 would give 5 and is clamped to 4. The list must not be empty, as there is
// then no valid index to clamp to.
template <size_t N>
std::string pick_str(const std::array<std::string_view, N>& list, double u) {
    const int n = static_cast<int>(N);
    const int i = std::clamp(static_cast<int>(u * n), 0, n - 1);
    return std::string(list[static_cast<size_t>(i)]);
}
}  // namespace

// A null city is replaced by a StreamedCity, so city_ is set from here on. The city's callback set
// below captures this, so the World has to stay at one address while the city can still call it.
World::World(std::unique_ptr<ChaseCity> city) : city_(city ? std::move(city) : std::make_unique<StreamedCity>()) {
    fx = std::make_unique<Fx>();
    actors = std::make_unique<WorldActors>(*this);
    air = std::make_unique<AirTraffic>();
    air->world = this;
    peds = std::make_unique<Pedestrians>();
    peds->set_world(this, city_->streamed());
    // The jump shadow: a flat black square, its opacity in its own material.
    {
        Vox sq;
        sq.flat(-0.5, -0.5, 0.5, 0.5, 0.0, Color(0, 0, 0, 1));
        _shadow_mat = jump_shadow_material();
        _shadow = Node::make("JumpShadow");
        _shadow->mesh = sq.commit(_shadow_mat);
        _shadow->cast_shadow = false;
        _shadow->visible = false;
        actors->node->add_child(_shadow);
    }
    // Default profile answers: a standalone world (tests, the tool) drives the first car by day.
    profile.player_car = [](int i) { return PlayerCarSetup::from_row(Cat::car(i)); };
    // An unknown id has a negative index and falls back to the first car, so a match still gets a
    // drivable setup.
    profile.match_car = [](const std::string& id) {
        const int i = Cat::car_index(id);
        return PlayerCarSetup::from_row(Cat::car(i < 0 ? 0 : i));
    };
    profile.city = [] { return std::string("tehran"); };
    profile.city_name = [](const std::string& id) { return std::string(Cat::city(id).name); };
    profile.delivery_goal = [] { return 0; };
    profile.barricade_goal = [] { return 0; };
    profile.shadows = [] { return true; };
    // Has to follow the default profile answers above, because it calls profile.shadows().
    lighting = chase::lighting_for(chase::TimeOfDay::DAY, false, profile.shadows());
    city_->prop_broken = [this](const PropInst& p, Vec2 v) { _on_prop_broken(p, v); };
}

World::~World() = default;

void World::_emit_event(const std::string& text, const char* color) {
    const Color c = hex(color);
    for (auto& f : on_event) f(text, c);
}

void World::_sound(const std::string& name, float pitch, float db) {
    if (play_sound) play_sound(name, pitch, db);
}

// Sends the text to two outputs, the float_text callback and the 3D effects; either may be absent.
// The car to follow is given by id and looked up here, so if that car has gone the text simply has
// no node to follow.
void World::_float(const std::string& text, Vec2 p, const std::string& color, const FloatLook& look) {
    if (float_text) float_text(text, p, color);
    if (!fx) return;
    const Car* follow = look.follow ? find_car(look.follow) : nullptr;
    fx->text(text, glm::vec3(p.x, look.height, p.y), hex(color), look.size, look.life,
             follow ? follow->node : NodePtr(), look.rise);
}

// Runs on real time, apart from tick, and does not check running, so the camera and effects keep
// moving while no run is being stepped.
void World::frame(double real_dt) {
    cam.update(real_dt);
    if (fx) fx->update(real_dt);
    if (air) air->update(real_dt);
    if (peds) peds->update(real_dt);
    // An intro that could not play ends with the frame that asked for it.
    if (_intro_done_pending) {
        // Cleared before the handlers run, so that if one of them asks for this again the request
        // survives to the next frame.
        _intro_done_pending = false;
        for (auto& f : on_intro_done) f();
    }
    // Repeated on each frame after the end, while the result stands.
    if (game_ended) _prepare_next_run();
    // One police model a frame, built before the stars call for it.
    if (!_models_to_warm.empty()) {
        // Taken from the back, so the list in start_chase is worked through in reverse: "police"
        // first and "police_sbike" last.
        const std::string model = _models_to_warm.back();
        _models_to_warm.pop_back();
        CarModelSource& src = CarModelSource::current();
        // Only the paint is wanted here, so the speed argument is given as 0.
        const Color paint = hex(chase::cop_stats(model, 0).paint);
        src.mesh(model, paint);
        if (night) src.night_meshes(model, paint);
    }
}

void World::set_pedestrians(bool on) {
    if (peds) peds->set_enabled(on);
}
bool World::pedestrians_on() const { return peds && peds->enabled(); }

// Siren levels come from actors when it exists, else from the cars and the chase position. Engine
// sound depends on both running and chasing.
World::SoundLevels World::sound_levels() const {
    SoundLevels l;
    l.engine = vfx::engine(player, running, chasing);
    if (actors) l.sirens = actors->sirens();
    else l.sirens = vfx::siren_levels(*this, chasing, chase_pos);
    return l;
}

void World::_car_fx(double dt) {
    vfx::FxContext ctx;
    ctx.fx = fx.get();
    ctx.focus = cam_focus();
    ctx.portrait = portrait;
    ctx.player = player;
    ctx.is_road = [this](Vec2 p) { return city_->is_road(p); };
    ctx.hard_ground = [this](Vec2 p) { return city_->hard_ground(p); };
    vfx::car_fx(*this, _beats, dt, ctx);
}

// Id 0 means no car. A car moved to _dead is no longer found, even though its object lives until
// the next flush, so a stored id is the way to refer to a car across ticks.
Car* World::find_car(uint64_t id) const {
    if (id == 0) return nullptr;
    for (const auto& k : cars)
        if (k->id == id) return k.get();
    return nullptr;
}

// Sets the point and velocity that the police, camera and spawning aim at: the runner when there
// is one, else the player's car, else the origin at rest. These are copies, so they must be
// refreshed after anything moves; tick does so before thinking, after collisions and before the
// camera.
void World::_sync_target() {
    chase_pos = player ? player->pos : Vec2(0, 0);
    chase_vel = player ? player->vel : Vec2(0, 0);
    if (actors && actors->runner) {
        chase_pos = actors->runner->pos;
        chase_vel = actors->runner->vel;
    }
}

bool World::on_foot() const { return actors && actors->on_foot(); }

// Tests lines from several points of the target towards the camera. One blocked point is enough,
// so a target that is only partly covered already counts as hidden.
bool World::target_hidden() const {
    const glm::vec3 dir(IsoCam::toward_camera());
    auto blocked = [&](Vec2 p, float y) { return city_->sight_blocked(glm::vec3(p.x, y, p.y), dir); };
    if (actors && actors->runner) {
        const Vec2 p = actors->runner->pos;
        return blocked(p, 0.4f) || blocked(p, 1.0f) || blocked(p, 1.6f);
    }
    if (!player) return false;
    // The middle and the four ends of the body, low and high.
    const Vec2 f(std::cos(player->ang), std::sin(player->ang)), r(-f.y, f.x);
    // The test points sit a little inside the body: a half length of 2.2 is tested at 1.8. The
    // lower limit of 0 keeps a very small body from swapping its ends.
    const float lf = std::max(0.0f, player->half_len - 0.4f), lr = std::max(0.0f, player->half_w - 0.3f);
    const Vec2 pts[5] = {player->pos, player->pos + f * lf, player->pos - f * lf, player->pos + r * lr,
                         player->pos - r * lr};
    for (const Vec2& p : pts)
        if (blocked(p, 0.5f) || blocked(p, 1.2f)) return true;
    return false;
}

float World::target_room() const {
    // The cut opens fully over three quarters of its room and fades out over the rest: the whole
    // body stands in the open part.
    if (actors && actors->runner) {
        const float show = Runner::RADIUS + CUT_MARGIN;
        return std::min(show, std::max(1.0f, city_->room_around(actors->runner->pos, show)));
    }
    if (!player) return 8.0f;
    // The smallest opening that shows the whole body. For a half length of 2.1 this is 2.1 / 0.75
    // + 0.3 = 3.1. The result stays between body and show, so tight surroundings shrink the cut
    // but never below the car itself.
    const float body = player->half_len / 0.75f + 0.3f;
    const float show = std::max(body, player->half_len + CUT_MARGIN);
    return std::min(show, std::max(body, city_->room_around(player->pos, show)));
}
bool World::exit_car() { return actors && actors->exit_car(); }
std::optional<glm::vec2> World::runner_pos() const {
    if (actors && actors->runner) return actors->runner->pos;
    return std::nullopt;
}

// The distance is checked before drawing, and the draws come from the process-wide generator, so a
// horn never shifts the run's own rng sequence. Within 12 units, about half the calls make a
// sound.
void World::honk(Car& c) {
    if (glm::length(c.pos - chase_pos) > 12.0f) return;
    const double u = Rng::global().randf();
    if (u >= 0.5) return;
    const double pitch = Rng::global().range(0.9, 1.1);
    _sound("horn", static_cast<float>(pitch), -10.0f);
}

namespace {
// The first two draws of a run's generator, which a reset makes before anything else (and the
// next run's city is built ahead from): the time of day, then the city's seed.
struct StartDraws {
    chase::TimeOfDay tod;
    int32_t city_seed;
};
// Both callers must take these draws in the same order from a freshly seeded generator, or the
// city prepared ahead would not be the one reset builds. The generator is advanced in place, so
// reset carries on from the third draw.
StartDraws draw_start(Rng& r) {
    StartDraws d;
    d.tod = chase::time_of_day(r.randf());
    d.city_seed = static_cast<int32_t>(r.next_u32());
    return d;
}
}  // namespace

// Cars are moved to _dead rather than destroyed here, and player is cleared because it points at
// one of them. The near-miss tables and _exit_car refer to cars by id, so they must be emptied
// with the list.
void World::_free_run() {
    for (auto& c : cars) _dead.push_back(std::move(c));
    cars.clear();
    for (auto& g : ghosts) g->node->queue_free();
    ghosts.clear();
    ghost_rec.clear();
    player = nullptr;
    heli = heli_leaving = false;
    _parked_keys.clear();
    _near_pending.clear();
    _near_cd.clear();
    _exit_car = 0;
    _exit_grace = 0;
}

// Night wins if both flags are set. It reads shadows_ and not the profile, so a change through
// set_shadows holds until the next reset reads the profile again.
void World::_apply_lighting() {
    const chase::TimeOfDay tod = night ? chase::TimeOfDay::NIGHT : sunset ? chase::TimeOfDay::SUNSET : chase::TimeOfDay::DAY;
    lighting = chase::lighting_for(tod, theme == "tabriz", shadows_);
}

// The defaults are written first, so a failed search leaves the run at START with near_missing
// set. It needs city_seed and theme, which is why reset calls it after both are known.
void World::_resolve_start() {
    start_pos_ = START;
    start_ang_ = 0;
    near_missing = false;
    if (near_kind.empty()) return;
    const std::optional<ChunkKey> key = find_near_kind(near_kind, city_seed, theme);
    if (!key) {
        near_missing = true;
        return;
    }
    const StartPose p = near_start(near_kind, *key);
    start_pos_ = p.pos;
    start_ang_ = p.heading;
}

// The cars are destroyed only at the end, by _flush_removed, after the actors, effects,
// pedestrians and city have dropped their state. It can be called before reset, which calls it
// again; the second call finds the lists already empty. With running false, tick returns at once.
void World::let_go() {
    _free_run();
    if (actors) actors->reset();
    if (fx) fx->clear();
    if (peds) peds->clear_all();
    if (_intro_runner && _intro_runner->fig.node) _intro_runner->fig.node->detach();
    _intro_runner.reset();
    _intro_path.clear();
    city_->let_go();
    _flush_removed();
    running = false;
    chasing = false;
}

// Later steps draw from rng in a fixed order: time of day, city seed, police flanks, traffic, then
// parked cars. A draw added or moved among them changes everything after it for the same seed.
// Vehicle models and paints come from Rng::global() instead, so a seed does not fix those.
void World::reset(int car_index) {
    // 1. Free the run (when let_go has not already); the vehicle meshes it drew stay for this
    // start to find, until it is built.
    let_go();
    CarModels::begin_run();
    intro_t = -1;
    _intro_door_t = -1;
    _intro_horn = false;
    // 2. The run's generator.
    if (match_cfg.active) rng.reseed(match_cfg.seed);
    else if (_next_run_seed) rng.reseed(*_next_run_seed);
    else {
        // Two 32-bit draws make the 64-bit seed, the first as its high half. They are separate
        // statements because the order of two calls inside one expression is not guaranteed.
        const uint32_t a = Rng::global().next_u32();
        const uint32_t b = Rng::global().next_u32();
        rng.reseed((static_cast<uint64_t>(a) << 32) | b);
    }
    // Cleared whichever branch was taken, so a seed chosen at the end of an earlier run is used at
    // most once and cannot reappear after a match.
    _next_run_seed.reset();
    // 3. Time of day: the first draw.
    const StartDraws first = draw_start(rng);
    const chase::TimeOfDay tod = first.tod;
    night = tod == chase::TimeOfDay::NIGHT;
    sunset = tod == chase::TimeOfDay::SUNSET;
    city_->set_night(night);
    // 4. City theme.
    theme = match_cfg.active ? match_cfg.city : profile.city();
    Blocks::apply_theme(theme);
    // 5. Lighting for the profile's shadow setting.
    shadows_ = profile.shadows();
    _apply_lighting();
    // 6. City seed: the second draw.
    city_seed = first.city_seed;
    city_->setup(city_seed);
    _resolve_start();
    const Vec2 start = start_pos_;
    // The opening police positions are written for a start at START; shift carries them along when
    // near_kind moves the start.
    const Vec2 shift = start - START;
    // 7. Run state.
    chasing = false;
    game_ended = false;
    time = 0;
    heat = 0;
    // Stars begin at 1, never 0, because the police limits are read from COPS_PER_STAR[stars - 1].
    stars = max_stars = 1;
    score = 0;
    run_cash = 0;
    near_count = combo = 0;
    cops_down = jacks = 0;
    melons = smashed = lamps_smashed = 0;
    shop_visits = deliveries = barricades_hit = 0;
    deliver_goal = barricade_goal = 0;
    bust = 0;
    swim_t = shield_t = 0;
    shop_cool = gas_cool = carwash_cool = 0;
    grace_t = 0;
    blind_t = 0;
    last_seen = {0, 0};
    _roadblock_t = 20;
    _talk_t = 3;
    _unstick = chase::Unstick{};
    // A touch time on _clock, well in the past, so the new car does not begin as if it had just
    // hit something. reset does not rewind _clock, unlike time.
    _player_touch = -10;
    _wash_fx_t = 0;
    _shop_notice_k = _wash_notice_k = -1;
    _cargo_clear();
    cargo_pos = {0, 0};
    cargo_t = 0;
    _barricade_clear();
    barricade_pos = {0, 0};
    _barricade_warned = false;
    _jump_hp = 0;
    if (_shadow) _shadow->visible = false;
    // 8. Stream the start neighbourhood at once.
    city_->update_stream(start, 999);
    // 9. The player's car.
    PlayerCarSetup setup = match_cfg.active ? profile.match_car(match_cfg.car) : profile.player_car(car_index);
    auto pc = std::make_unique<Car>();
    pc->role = Role::PLAYER;
    pc->world = this;
    pc->setup(setup.model, setup.color, setup.stats);
    // A match ignores the owned upgrade levels, and the cosmetics below; the model, colour and
    // stats still come from profile.match_car.
    pc->upgrade_levels = match_cfg.active ? 0 : setup.upgrade_levels;
    pc->place(start, start_ang_);
    if (!match_cfg.active && !setup.cos.empty()) pc->apply_cosmetics(setup.cos);
    // Gives revive a dry place to return to even if the car sinks before _water_check has recorded
    // one.
    _last_dry_pos = start;
    _last_dry_ang = start_ang_;
    // Taken before the move, which leaves pc empty. The pointer stays good when cars grows, since
    // only the owning pointers move and not the Car itself.
    player = pc.get();
    cars.push_back(std::move(pc));
    if (match_cfg.active) _make_ghosts(setup.model);
    // 10. Two opening police cars, at rest.
    _add_cop(Vec2(-32.0f, 1.5f) + shift, 0.0f, "police");
    // Heading 0 points along +x and -pi/2 points along -y, so this car looks back down from 78
    // units up the y axis.
    _add_cop(Vec2(1.5f, 78.0f) + shift, -static_cast<float>(std::numbers::pi) / 2.0f, "police");
    // 11. Ten traffic tries around the start.
    for (int i = 0; i < 10; ++i) _spawn_traffic(start, 14.0f, 55.0f);
    // 12. Parked cars, all at once.
    _spawn_parked(start, true);
    // 13. Camera and running.
    cam.extra_size = 0;
    cam.target = glm::dvec2(start);
    cam.look_vel = glm::dvec2(0.0);
    cam.target_hidden = target_hidden();
    cam.target_room = target_room();
    cam.snap(glm::dvec2(start));
    running = true;
    _sync_target();
    _flush_removed();
    // The start is built: the models only the last run used go now, with the cars that showed them.
    CarModels::settle_run();
}

// Each ghost drives the same model as the player and takes a colour by its index; the modulo
// starts the colours again when there are more ghosts than colours.
void World::_make_ghosts(const std::string& model) {
    for (size_t i = 0; i < match_cfg.ghosts.size(); ++i) {
        const RivalGhost& r = match_cfg.ghosts[i];
        auto g = std::make_unique<GhostCar>();
        g->setup(r.track, model, hex(GHOST_COLORS[i % GHOST_COLORS.size()]), r.name,
                 !actors || actors->build_scene);
        if (actors) actors->node->add_child(g->node);
        ghosts.push_back(std::move(g));
    }
}

void World::_record_ghost(double dt) {
    // While the chase runs and has not ended: the runner on foot, else the car (with its flight).
    if (!chasing || game_ended) return;
    if (actors && actors->runner) {
        const Runner& r = *actors->runner;
        // The last two arguments tell on foot from airborne. The runner comes first here, as in
        // _sync_target, so the track follows whoever is being chased.
        ghost_rec.record(dt, glm::dvec2(r.pos), r.ang, true, false);
    } else if (player) {
        ghost_rec.record(dt, glm::dvec2(player->pos), player->ang, false, player->air);
    }
}

// Separate from reset so that the built scene can stand, with tick already running, before the
// chase begins. Until this call the run clock, the grace time and the player's throttle are held
// at rest.
void World::start_chase() {
    chasing = true;
    // Every police model the stars may bring (the higher stars' ones, a roadblock's), made over
    // the next frames rather than in the tick that first needs one.
    _models_to_warm = {"police_sbike", "police_tow", "police_van", "police_bike", "police_suv", "police"};
    const bool no_goals = in_match();
    deliver_goal = no_goals ? 0 : profile.delivery_goal();
    barricade_goal = no_goals ? 0 : profile.barricade_goal();
    _barricade_wait = chase::START_GRACE + 18.0;
    _cargo_wait = chase::START_GRACE + 12.0;
    // A goal forced by a developer flag starts at once, with the largest count any mission asks.
    auto largest = [](std::string_view type) {
        // Starts at 1, so a type with no mission still gives a goal that can be met. Missions of
        // that type asking for 2 and 5 would give 5.
        int g = 1;
        for (const MissionDef& m : Cat::MISSIONS)
            if (m.type == type) g = std::max(g, static_cast<int>(m.goal));
        return g;
    };
    if (!no_goals && forced_goals.count("deliver")) {
        deliver_goal = largest("deliver");
        _cargo_wait = 0;
    }
    if (!no_goals && forced_goals.count("barricade")) {
        barricade_goal = largest("barricade");
        _barricade_wait = 0;
    }
    grace_t = static_cast<float>(chase::START_GRACE);
    // The first reinforcement comes two seconds after the grace time ends. The two cars placed by
    // reset are already there.
    _cop_spawn_t = chase::START_GRACE + 2.0;
    const std::string name = profile.city_name(theme);
    if (night) _emit_event("شب‌های " + name + "! پلیس دنبالته، فرار کن!", "#9fd8ff");
    else if (sunset) _emit_event("غروب " + name + "! پلیس دنبالته، فرار کن!", "#ffc08a");
    else _emit_event("پلیس دنبالته! فرار کن!", "#ffcf1f");
}


// More than a view setting: portrait also changes the distances used by _spawn_cop,
// _traffic_spawning, _spawn_parked and _cleanup.
void World::set_portrait(bool on) {
    portrait = on;
    marker_enabled = on;
    cam.set_portrait(on);
    city_->set_aniso(on ? Vec2(0.75f, 1.35f) : Vec2(1, 1));
}

void World::set_shadows(bool on) {
    shadows_ = on;
    _apply_lighting();
    city_->set_shadows(on);
}

// The margin widens the view on each side, in viewport units: a width of 1080 with margin 60
// accepts x from -60 to 1140. Spawning passes 60 so that a car does not appear right at the edge.
bool World::on_screen(Vec2 p, float margin) const {
    const glm::vec2 v = cam.project(glm::vec3(p.x, 0.5f, p.y));
    const glm::vec2 vp(cam.viewport);
    return v.x >= -margin && v.y >= -margin && v.x <= vp.x + margin && v.y <= vp.y + margin;
}

// ---------------------------------------------------------------- tick

void World::tick(double dt_in) {
    // The order of the phases below matters: vehicles decide, then drive, then are pushed apart,
    // and only then do the chase rules read positions and touches. Poses and the camera come after
    // the clean-up, so they show the state the tick ends with.
    if (!running) return;
    const float dt = static_cast<float>(dt_in);
    auto T = [&](const char* phase) {
        if (trace) trace(phase);
    };
    // 1. Run clock.
    T("clock");
    // Two clocks run side by side. This one counts only the live chase and times ghosts and near
    // misses; _clock below advances on every running tick and times wall touches for the unstick
    // check.
    if (chasing && !game_ended) time += dt_in;
    _record_ghost(dt_in);
    // 2. Ghosts.
    T("ghosts");
    for (auto& g : ghosts) {
        // Before the chase the ghosts are held at the pose of time 0, so they stand at the start
        // with the player.
        g->show_at(chasing ? time : 0.0);
        g->set_view_extent(static_cast<float>(cam.eased_size()));
    }
    // 3. Countdowns.
    T("countdowns");
    shield_t = std::max(0.0, shield_t - dt_in);
    shop_cool = std::max(0.0, shop_cool - dt_in);
    gas_cool = std::max(0.0, gas_cool - dt_in);
    carwash_cool = std::max(0.0, carwash_cool - dt_in);
    // Counts down only during the chase, so waiting before the start does not use up the grace
    // time.
    if (chasing) grace_t = std::max(0.0f, grace_t - dt);
    blind_t = std::max(0.0f, blind_t - dt);
    _exit_grace = std::max(0.0, _exit_grace - dt_in);
    _clock += dt_in;
    // 4. The player's controls.
    T("controls");
    if (player) {
        const bool live = chasing && !game_ended;
        // While backing out, the steering is mirrored and the throttle reversed. Outside a live
        // chase the throttle is 0 in both branches, so the car only rolls.
        if (_unstick.unstick_t > 0) {
            player->steer = static_cast<float>(-input_steer);
            player->throttle = live ? -1.0f : 0.0f;
        } else {
            player->steer = static_cast<float>(input_steer);
            player->throttle = live ? 1.0f : 0.0f;
        }
    }
    // 5. Decisions of the other vehicles.
    T("think");
    _sync_target();
    // A range loop, so think must not add or remove cars: growing or shrinking the list here would
    // leave the loop with a dead iterator. drive and sync_visual below are under the same rule.
    for (auto& c : cars)
        if (c.get() != player) c->think(dt);
    // 6. Driving.
    T("drive");
    for (auto& c : cars) c->drive(dt);
    // 7, 8. On foot and officers.
    T("on_foot");
    if (actors) actors->on_foot_step(dt);
    T("officers");
    if (actors) actors->officers_step(dt);
    // 9. Collisions, water, the stuck check.
    T("collisions");
    for (size_t i = 0; i < cars.size(); ++i) _collide_static(cars[i].get(), dt_in);
    _collide_cars();
    _collide_props();
    _water_check(dt_in);
    _update_unstick(dt_in);
    if (actors) actors->runner_contacts(dt);
    // Driving and collisions have moved the target since the sync before thinking; without this
    // the rules below would work from old positions.
    _sync_target();
    // 10. Chase rules; each re-checks that the run is still on, so nothing is credited after an end
    // inside this tick.
    T("chase_rules");
    auto live = [&] { return chasing && !game_ended; };
    if (live()) _update_heat(dt_in);
    if (live()) _zones();
    if (live()) _ramps(dt_in);
    if (live()) _wash_fx(dt_in);
    if (live()) _cargo_update(dt_in);
    if (live()) _barricade_update(dt_in);
    if (actors && live()) actors->spikes_check();
    if (live()) _near_misses();
    if (live()) _bust_check(dt_in);
    if (live()) _cop_spawning(dt_in);
    if (actors && live()) actors->roadblocks(dt_in);
    if (actors && live()) actors->pickups_update(dt_in);
    if (actors && live()) actors->talk(dt_in);
    // 11. Traffic pacing, clean-up and the helicopter.
    T("traffic");
    _traffic_spawning(dt_in);
    _cleanup();
    if (actors) {
        actors->cleanup_strips(cam_focus());
        // The helicopter is stepped in one place only: here when actors exists, else by
        // _heli_update.
        actors->heli_step(dt_in);
    } else {
        _heli_update(dt_in);
    }
    // Per-vehicle effects; wrecks age there, only inside the effects window.
    _car_fx(dt_in);
    // 12. Poses.
    T("visuals");
    for (auto& c : cars) c->sync_visual(dt);
    _update_shadow();
    // 13. Camera.
    T("camera");
    _sync_target();
    cam.target = glm::dvec2(chase_pos);
    cam.look_vel = glm::dvec2(chase_vel);
    cam.extra_size = chase::extra_view_size(portrait, glm::length(chase_vel), stars);
    cam.target_hidden = target_hidden();
    cam.target_room = target_room();
    // 14. Marker, hint, intro.
    T("marker");
    if (actors) actors->marker_step(dt);
    _intro_step(dt_in);
    // 15. Streaming.
    T("stream");
    city_->update_stream(cam_focus(), 1);
    // 16. Engine and sirens.
    T("audio");
    // The last point where removed cars must still exist. Earlier phases may hold pointers to cars
    // removed during this tick.
    _flush_removed();
    // Once the run has ended, the scene standing under its result holds what it shows: the
    // meshes of the cars that have left it go, once a second.
    if (game_ended && _stand_ticks++ % 60 == 0) CarModels::drop_unshown();
}

// Destroys the cars waiting in _dead. Call it only where no local pointer to a removed car is
// still in use.
void World::_flush_removed() { _dead.clear(); }

// ---------------------------------------------------------------- heat, near misses, bust

void World::_update_heat(double dt) {
    chase::HeatState s{heat, score, stars, max_stars};
    const chase::StarChange ch = chase::update_heat(s, dt, heli && !heli_leaving);
    // The results are stored before the listeners run, so a listener that reads the world sees the
    // new stars and score.
    heat = s.heat;
    score = s.score;
    stars = s.stars;
    max_stars = s.max_stars;
    if (ch.changed) {
        for (auto& f : on_stars_changed) f(stars, ch.up);
        if (ch.up) _sound("star");
    }
}

// Copies a car's circles into the form the gap functions take. The circles of one car share a
// single radius.
std::vector<chase::Circle> World::_circles_of(const Car* c) const {
    const CarCircles circ = c->circles();
    std::vector<chase::Circle> out;
    out.reserve(static_cast<size_t>(circ.size()));
    for (const Vec2& p : circ) out.push_back({p, circ.r});
    return out;
}

// A near miss is paid in two stages. A close, fast pass is first noted as pending, then paid once
// the other car is clear without a touch. Pending passes are settled before the speed check, so
// slowing down after a pass does not lose it.
void World::_near_misses() {
    if (!player || !player->alive) return;
    // Pending passes.
    for (auto it = _near_pending.begin(); it != _near_pending.end();) {
        Car* c = find_car(it->first);
        if (!c) {
            it = _near_pending.erase(it);
            continue;
        }
        // A touch at the very moment the pass began also cancels it, hence >= and not >.
        if (c->touch_t >= it->second.t) {
            it = _near_pending.erase(it);
            continue;
        }
        // Clear means the centres are further apart than both half lengths plus 2.2; with two half
        // lengths of 2.0 that is 6.2 units.
        if (glm::length(c->pos - player->pos) > c->half_len + player->half_len + 2.2f) {
            it = _near_pending.erase(it);
            _near_cd[c->id] = time;
            _award_near(c);
            // The award runs callbacks in between, so the state of the run and the player is
            // checked again before the loop goes on using them.
            if (!chasing || game_ended || !player) return;
            continue;
        }
        if (time - it->second.t > chase::NEAR_PASS_MAX) {
            it = _near_pending.erase(it);
            continue;
        }
        ++it;
    }
    if (player->speed() < chase::NEAR_MIN_SPEED) return;
    const auto pc = _circles_of(player);
    for (const auto& cp : cars) {
        Car* c = cp.get();
        if (c == player || !c->alive || c->role == Role::PARKED) continue;
        // A cheap box test first, so that circles are built only for cars within 5 units on both
        // axes.
        if (std::abs(c->pos.x - player->pos.x) > 5 || std::abs(c->pos.y - player->pos.y) > 5) continue;
        if (_near_pending.count(c->id)) continue;
        auto cd = _near_cd.find(c->id);
        // A car with no award yet counts as last paid at -10, so that early in the run, when time
        // is near 0, it is not mistaken for one still cooling down.
        const double last = cd == _near_cd.end() ? -10.0 : cd->second;
        if (time - last < chase::NEAR_COOLDOWN) continue;
        const double gap = chase::circle_gap(pc, _circles_of(c));
        const double rel = glm::length(player->vel - c->vel);
        if (chase::near_pass_begins(gap, rel, time, c->touch_t)) _near_pending[c->id] = {c->id, time};
    }
}

void World::_award_near(Car* c) {
    (void)c;
    // The new combo depends on the old one and the time since the last award, so _last_near may be
    // overwritten only after this call.
    const chase::NearAward a = chase::near_award(combo, _last_near, time);
    ++near_count;
    combo = a.combo;
    _last_near = time;
    _add_cash(a.cash);
    score += a.score;
    if (player) {
        const std::string t = combo < 2 ? "لایی!" : "لایی ×" + Fa::num(combo);
        FloatLook look;
        look.height = 2.6f;
        // Grows with the combo and stops at 5: a combo of 3 gives 1.14, and 5 or more gives 1.3.
        look.size = 0.9 + 0.08 * std::min(combo, 5);
        look.life = 0.9;
        _float(t, player->pos, "#7df9ff", look);
    }
    _sound("near", a.pitch);
}

// One live police car close enough is sufficient, so the search stops at the first. Wrecks and
// other traffic do not count as cornering. The bust level is carried from tick to tick and the run
// ends when it reaches 1.
void World::_bust_check(double dt) {
    if (!player) return;
    bool cornered = false;
    const auto pc = _circles_of(player);
    for (const auto& cp : cars) {
        const Car* c = cp.get();
        if (c->role != Role::COP || !c->alive) continue;
        if (std::abs(c->pos.x - player->pos.x) > chase::CORNER_BOX || std::abs(c->pos.y - player->pos.y) > chase::CORNER_BOX)
            continue;
        if (chase::circle_gap(pc, _circles_of(c)) < chase::CORNER_GAP) {
            cornered = true;
            break;
        }
    }
    bust = chase::bust_in_car(bust, cornered, player->speed(), dt);
    if (bust >= 1.0) _end("busted");
}

// Works only if the coming reset can be foretold: its seed must already be chosen, no match may
// replace that seed, and no near_kind may move the start away from START.
void World::_prepare_next_run() {
    // The next run's city, by what its reset will draw first.
    if (!_next_run_seed || match_cfg.active || !near_kind.empty()) return;
    if (profile.city() != Blocks::theme) return;  // another city's blocks need its theme set
    // A throwaway generator with the next seed repeats the first draws of the coming reset without
    // touching the current run's rng.
    Rng r;
    r.reseed(*_next_run_seed);
    const StartDraws next = draw_start(r);
    city_->prepare(START, next.city_seed, next.tod == chase::TimeOfDay::NIGHT, 1);
}

// The first reason wins: later calls in the same run return at once, even from inside an
// on_game_over handler. running stays true, so tick keeps the scene going under the result while
// the live checks hold back scoring and throttle.
void World::_end(const std::string& reason) {
    if (game_ended) return;
    game_ended = true;
    // The next run's seed comes from the process-wide source now rather than at its reset, so
    // its city can be built while this run's result shows.
    if (!match_cfg.active && !_next_run_seed) {
        const uint32_t a = Rng::global().next_u32();
        const uint32_t b = Rng::global().next_u32();
        _next_run_seed = (static_cast<uint64_t>(a) << 32) | b;
    }
    bust = 1;
    _sound("busted");
    for (auto& f : on_game_over) f(reason);
}

// Continues the same run: score, cash, stars and time are kept. A seed already chosen for the next
// run is kept too, so a second end does not draw another.
void World::revive() {
    game_ended = false;
    bust = 0;
    swim_t = 0;
    shield_t = 4.0;
    const Vec2 cp = chase_pos;
    // Collected first and removed afterwards, because _remove_car erases from the list being
    // walked.
    std::vector<Car*> gone;
    for (const auto& c : cars)
        if (c->role == Role::COP && glm::length(c->pos - cp) <= 30.0f) gone.push_back(c.get());
    for (Car* c : gone) {
        if (fx) fx->explosion(glm::vec3(c->pos.x, 0.5f, c->pos.y));
        _remove_car(c);
    }
    if (player) {
        if (player->sinking) {
            // The player swims on from the water's edge: here the car comes back where it last
            // stood on dry ground, or it would sink again at the next tick.
            player->sinking = false;
            player->sink_t = 0;
            player->alive = true;
            player->jackable = true;
            player->place(_last_dry_pos, _last_dry_ang);
        }
        player->repair_full();
    }
    if (actors) actors->revive();
    // Holds back the next police car for three seconds, within the four seconds of shield given
    // above.
    _cop_spawn_t = 3.0;
    _sound("boom", 0.8f);
    _emit_event("یه فرصت دیگه! سریع برو!", "#7dffb0");
}

// ---------------------------------------------------------------- collisions

void World::_collide_static(Car* c, double dt) {
    if (c->sinking) return;
    _ramp_back_wall(c, dt);
    _rects_scratch.clear();
    city_->solids_near(c->pos, c->half_len + 1.2f, _rects_scratch);
    if (_rects_scratch.empty()) return;
    const CarCircles circ = c->circles();
    const float r = circ.r;
    for (int i = 0; i < circ.size(); ++i) {
        // taken keeps the circle's centre as first read, for the turning arm below, while cc
        // follows each push. In a corner, the second wall is therefore tested against the position
        // the first wall left.
        const Vec2 taken = circ[i];
        Vec2 cc = taken;
        for (const Rect& rect : _rects_scratch) {
            const chase::Contact k = chase::circle_vs_rect(cc, r, rect);
            if (!k.hit) continue;
            c->pos += k.normal * k.depth;
            cc += k.normal * k.depth;
            if (c == player) _player_touch = _clock;
            const float vn = glm::dot(c->vel, k.normal);
            // Only a car moving into the wall bounces and takes an impact; one already moving away
            // is just pushed out. vn is read before the bounce changes the velocity, so the impact
            // gets the full closing speed.
            if (vn < 0) {
                chase::wall_bounce(c->vel, k.normal);
                const Vec2 o = taken - c->pos;
                // A hit away from the centre turns the car. With a cross product of 1.5 and a
                // closing speed of 4, the spin changes by 1.5 * 4 * 0.25 = 1.5; the clamp keeps
                // the total within 4 either way.
                c->spin = std::clamp(c->spin + cross2(o, k.normal) * (-vn) * 0.25f, -4.0f, 4.0f);
                _on_impact(c, nullptr, -vn, k.nearest);
            }
        }
    }
}

// Tests each pair once, and settles at most one touching pair of circles for it in a tick, so a
// long side contact is not counted several times. n is read once, so nothing called from here may
// shrink cars.
void World::_collide_cars() {
    const size_t n = cars.size();
    for (size_t i = 0; i < n; ++i) {
        Car* a = cars[i].get();
        if (a->sinking || a->air) continue;
        for (size_t j = i + 1; j < n; ++j) {
            Car* b = cars[j].get();
            if (b->sinking || b->air) continue;
            const float reach = a->half_len + b->half_len;
            if (std::abs(a->pos.x - b->pos.x) > reach || std::abs(a->pos.y - b->pos.y) > reach) continue;
            const CarCircles ka = a->circles(), kb = b->circles();
            const float ra = ka.r, rb = kb.r;
            bool done = false;
            for (int p = 0; p < ka.size() && !done; ++p) {
                const Vec2 ca = ka[p];
                for (int q = 0; q < kb.size() && !done; ++q) {
                    const Vec2 cb = kb[q];
                    const float d = glm::length(ca - cb);
                    // Nearly coincident centres are skipped, because the normal below divides by
                    // d.
                    if (d >= ra + rb || d < 0.0001f) continue;
                    done = true;
                    float ia = 1.0f / a->mass, ib = 1.0f / b->mass;
                    // A fifth of the inverse mass makes a roadblock car behave as if five times
                    // heavier: mass 2 gives 0.5, reduced to 0.1, the same as mass 10.
                    if (a->role == Role::COP && static_cast<Cop*>(a)->roadblock) ia *= 0.2f;
                    if (b->role == Role::COP && static_cast<Cop*>(b)->roadblock) ib *= 0.2f;
                    const chase::PairOut po = chase::car_pair(ca, ra, cb, rb, a->vel, b->vel, ia, ib);
                    a->pos += po.move_a;
                    b->pos += po.move_b;
                    if (po.impact > 0) {
                        a->vel += po.dvel_a;
                        b->vel += po.dvel_b;
                        const Vec2 cp = (ca + cb) * 0.5f;
                        const Vec2 nrm = (ca - cb) / d;
                        const Vec2 oa = cp - a->pos, ob = cp - b->pos;
                        // Uses the same normal with opposite signs, since the cars are pushed
                        // opposite ways. The changed ia and ib count here too, so a roadblock car
                        // also turns less.
                        a->spin = std::clamp(a->spin + cross2(oa, nrm) * po.impulse * ia * 0.35f, -5.0f, 5.0f);
                        b->spin = std::clamp(b->spin - cross2(ob, nrm) * po.impulse * ib * 0.35f, -5.0f, 5.0f);
                        _on_impact(a, b, po.impact, cp);
                    }
                    // Recorded even without an impact, so a player leaning on a car at rest still
                    // counts as touching something for the unstick check.
                    if (a == player || b == player) _player_touch = _clock;
                }
            }
        }
    }
}

// A car faster than 2.5 breaks the prop and loses 14 percent of its speed; a slower one is pushed
// back out of it. sp is read once per car, so in one tick two props take a speed of 10 to 8.6 and
// then 7.396, yet both are judged at 10.
void World::_collide_props() {
    for (size_t i = 0; i < cars.size(); ++i) {
        Car* c = cars[i].get();
        const float sp = c->speed();
        if (sp < 0.5f || c->air || c->sinking) continue;
        _props_scratch.clear();
        city_->props_near(c->pos, c->half_len + 1.0f, _props_scratch);
        for (const PropInst& pr : _props_scratch) {
            // Read again for each prop, because the previous one may have pushed the car.
            const CarCircles circ = c->circles();
            for (const Vec2& cc : circ) {
                const Vec2 pp(pr.pos);
                const float d = glm::length(cc - pp);
                if (d >= circ.r + static_cast<float>(pr.r)) continue;
                if (sp > 2.5f) {
                    // Set only around the call, so that _on_prop_broken, when it fires from inside
                    // break_prop, can tell whose car did it.
                    _breaker = c;
                    city_->break_prop(pr, c->vel);
                    _breaker = nullptr;
                    c->vel *= 0.86f;
                    if (c == player && chasing && !game_ended) {
                        score += 1;
                        cam.shake(0.25);
                    }
                } else {
                    const Vec2 away = cc - pp;
                    const float len = std::max(glm::length(away), 0.001f);
                    c->pos += away / len * (circ.r + static_cast<float>(pr.r) - d);
                }
                // The first touching circle settles this prop; going on would break it again with
                // the next circle.
                break;
            }
        }
    }
}

void World::_on_prop_broken(const PropInst& prop, Vec2 vel) {
    (void)vel;
    if (prop.type == "stall") {
        _melon_splash(Vec2(prop.pos), 4);
        const double pitch = Rng::global().range(0.9, 1.1);
        _sound("melon", static_cast<float>(pitch));
    } else {
        const double pitch = Rng::global().range(1.2, 1.5);
        _sound("hit", static_cast<float>(pitch), -6.0f);
    }
    if (!chasing) return;
    // Heat rises during the chase whoever broke the prop, police cars included. The counts below
    // are the player's alone.
    heat += chase::HEAT_HIT_PROP;
    // Counts only for the player's own car, and only while the run is on.
    if (_breaker && _breaker == player && !game_ended) {
        ++smashed;
        if (prop.type == "lamp") ++lamps_smashed;
    }
}

// The count of melons rises even before the chase; only the floating text waits for it. The burst
// grows with n: 26 for a stall's 4 and 34 for a car's 6.
void World::_melon_splash(Vec2 p, int n) {
    melons += n;
    if (fx)
        fx->burst(glm::vec3(p.x, 0.8f, p.y),
                  {hex("#2f8a38"), hex("#5fbf52"), hex("#e8323c"), hex("#ff5a6a"), hex("#1b1b1b")}, 10 + 4 * n, 6.0,
                  0.3);
    if (chasing) {
        FloatLook look;
        look.height = 1.5f;
        look.size = 0.8;
        look.life = 1.0;
        _float("هندوانه! +" + Fa::num(n), p, "#ff5a6a", look);
    }
}

// The cast keeps the number, so the two Role enums must list their values in the same order.
chase::HitSide World::_side(const Car* c) const {
    return {static_cast<chase::Role>(c->role), c->model, c->mass, c->alive, c->hit_cool};
}

// Takes a hit of strength s at p; b is null when a struck a building. Hits under 1.5 are ignored,
// so resting contact causes no shake, sound or damage. Each side is then damaged in turn, with the
// other as its cause.
void World::_on_impact(Car* a, Car* b, float s, Vec2 p) {
    if (s < 1.5f) return;
    if (player && (a == player || b == player)) {
        Car* other = a == player ? b : a;
        // This time stamp is what cancels a pending near miss with the same car.
        if (other) other->touch_t = static_cast<float>(time);
        // Proportional to the hit between two limits: 10 gives 0.6, and from 15 upwards it stays
        // at 0.9.
        cam.shake(std::clamp(0.06 * s, 0.1, 0.9));
        if (s > 7.0f) _sound("crash", 1.0f, -2.0f);
        else if (s > 3.0f) _sound("hit", 1.0f, -4.0f);
    }
    if (s > 5.0f && fx) fx->sparks(glm::vec3(p.x, 0.5f, p.y), static_cast<int>(std::clamp(s, 4.0f, 14.0f)));
    // Keep ids: a wreck handler may not free cars, but stay safe against it.
    const uint64_t bid = b ? b->id : 0;
    _damage_from_hit(a, b, s);
    if (b && find_car(bid)) _damage_from_hit(b, a, s);
    if (b) {
        // Checked both ways round, since the order in cars decides which side is a. A live tow
        // truck pushes the player's car along its own forward direction.
        for (int k = 0; k < 2; ++k) {
            Car* t = k == 0 ? a : b;
            Car* o = k == 0 ? b : a;
            if (t->alive && t->model == "police_tow" && o == player && s > 2.0f) player->vel += t->fwd() * 2.4f;
        }
    }
}

void World::_damage_from_hit(Car* c, Car* other, float s) {
    // Wrecks, cars still in their hit cooldown and parked cars take no damage, except that the
    // player's car is not spared for being parked. A hard hit on a parked "vanet" still spills its
    // load, once, by melons_spilled.
    if (!c->alive || c->hit_cool > 0 || (c->role == Role::PARKED && c != player)) {
        if (c->role == Role::PARKED && c->model == "vanet" && s > 6.0f && !c->melons_spilled) {
            c->melons_spilled = true;
            _melon_splash(c->pos, 6);
        }
        return;
    }
    chase::Other o = chase::Other::BUILDING;
    if (other) {
        if (other == player) o = chase::Other::PLAYER;
        else if (other->role == Role::COP) o = chase::Other::COP;
        else o = chase::Other::CAR;
    }
    // With no other car the obstacle is a building, and 1.5 is passed as its mass.
    const chase::HitOut h =
        chase::damage_from_hit(_side(c), o, other ? other->mass : 1.5f, s, chasing, game_ended, shield_t > 0);
    if (!h.counted) return;
    heat += h.heat;
    // A negative value means that the car's present cooldown is left as it is.
    if (h.hit_cool >= 0) c->hit_cool = h.hit_cool;
    if (h.daze && c->role == Role::TRAFFIC) static_cast<Traffic*>(c)->daze(1.4f);
    if (c->model == "vanet" && s > 6.0f && !c->melons_spilled) {
        c->melons_spilled = true;
        _melon_splash(c->pos, 6);
        _sound("melon");
    }
    // damage returns whether this hit wrecked the car, so _on_wrecked follows the hit that did it
    // and not later ones.
    if (h.damage > 0 && c->damage(h.damage)) _on_wrecked(c);
}

// Other vehicles only smoke; police and player cars explode. The bounty, score and count for a
// police car are given only in a live chase.
void World::_on_wrecked(Car* c) {
    const glm::vec3 p(c->pos.x, 0.5f, c->pos.y);
    if (c != player && c->role != Role::COP) {
        if (fx) fx->smoke(p + glm::vec3(0, 0.8f, 0));
        return;
    }
    if (fx) fx->explosion(p);
    if (c == player) {
        _sound("boom");
        _emit_event("ماشینت داغون شد! یه ماشین دیگه بدزد!", "#ff5a5a");
        // The return follows directly because bailing out may change player, and the code below
        // compares against it.
        if (actors && chasing && !game_ended) actors->bail_out(true, false);
        return;
    }
    if (c->role == Role::COP) {
        _sound("boom", 1.2f, -4.0f);
        if (chasing && !game_ended) {
            const int bounty = Cat::cop_bounty(c->model);
            ++cops_down;
            heat += chase::HEAT_COP_DOWN;
            score += 40;
            _add_cash(bounty);
            FloatLook look;
            look.life = 1.4;
            _float("پلیس ناکار شد! +" + Fa::num(bounty), c->pos, "#ffcf1f", look);
        }
    }
}

// The dry position is recorded before the sinking test, so it never moves onto water; revive puts
// the car back there. The swim time grows only in a live chase.
void World::_water_check(double dt) {
    if (player && !player->sinking && !city_->water_at(player->pos)) {
        _last_dry_pos = player->pos;
        _last_dry_ang = player->ang;
    }
    for (size_t i = 0; i < cars.size(); ++i) {
        Car* c = cars[i].get();
        if (!c->sinking && city_->water_at(c->pos)) _sink(c);
    }
    // The player whose car went under swims until the breath runs out.
    if (player && player->sinking && !game_ended && chasing) {
        // Comparing the times before and after the step shows the warning once, on the tick that
        // crosses 60 percent. If DROWN_TIME were 10, that would be the tick reaching 6 seconds.
        const double before = swim_t;
        swim_t += dt;
        if (before < 0.6 * chase::DROWN_TIME && swim_t >= 0.6 * chase::DROWN_TIME)
            _emit_event("نفست داره تموم میشه! زود برو لبه‌ی اسکله!", "#ff8a8a");
        if (swim_t >= chase::DROWN_TIME) _end("drowned");
    }
}

void World::_sink(Car* c) {
    // Remembered before alive is cleared, so a police car already wrecked, and paid for, gives no
    // second reward when it is pushed into the water.
    const bool was_alive = c->alive;
    c->sinking = true;
    c->sink_t = 0;
    c->jackable = false;
    c->nitro_t = 0;
    c->alive = false;
    c->wreck_t = 0;
    _sound("splash");
    if (c == player) {
        cam.shake(0.6);
        swim_t = 0;
        _emit_event("افتادی تو آب! شنا کن تا لبه‌ی اسکله!", "#9fd8ff");
        return;
    }
    if (c->role == Role::COP && was_alive && chasing && !game_ended) {
        ++cops_down;
        heat += chase::HEAT_COP_DOWN;
        score += 40;
        _add_cash(25);
        FloatLook look;
        look.height = 2.0f;
        look.life = 1.4;
        _float("پلیس رفت تو آب! +" + Fa::num(25), c->pos, "#9fd8ff", look);
    }
}

// Without an active player zeros are passed, as player may be null then. The text below uses
// player unchecked, so update_unstick must not report a start while active is false.
void World::_update_unstick(double dt) {
    const bool active = player && player->alive && chasing && !game_ended;
    const bool began = chase::update_unstick(_unstick, active, dt, _clock, _player_touch,
                                             active ? player->fspeed() : 0.0, active ? player->pos : Vec2(0, 0));
    if (began) {
        FloatLook look;
        look.height = 2.4f;
        look.size = 0.8;
        look.life = 0.8;
        _float("دنده عقب!", player->pos, "#ffe066", look);
    }
}

// ---------------------------------------------------------------- spawning

Cop* World::_add_cop(Vec2 p, float heading, const std::string& model) {
    // Does no check for free space; the caller chooses the spot. The speed comes from the stars at
    // this moment, so cars already out keep theirs when the stars change.
    auto c = std::make_unique<Cop>();
    c->world = this;
    const chase::CopStats st = chase::cop_stats(model, chase::cop_speed_at(stars));
    CarStats cs;  // no name: police cars have an empty car name
    cs.speed = st.speed;
    cs.accel = st.accel;
    cs.turn = st.turn;
    cs.grip = st.grip;
    cs.hp = st.hp;
    cs.mass = st.mass;
    c->setup(model, hex(st.paint), cs);
    // Drawn from the run's generator for each police car, so adding one during reset shifts the
    // traffic and parked draws after it.
    const double f = rng.range(-4.0, 4.0);
    c->flank = static_cast<float>(f);
    c->place(p, heading);
    Cop* raw = c.get();
    cars.push_back(std::move(c));
    return raw;
}

int World::_cop_count(const std::string& model) const {
    int n = 0;
    for (const auto& c : cars)
        if (c->role == Role::COP && c->alive && c->model == model) ++n;
    return n;
}

// The live vans, special bikes and tow trucks are counted so that the choice can depend on how
// many are already out.
std::string World::_pick_cop_model() {
    chase::LiveCops live{_cop_count("police_van"), _cop_count("police_sbike"), _cop_count("police_tow")};
    return chase::pick_cop_model(stars, live, [this] { return rng.randf(); });
}

// May return null: no lane point, an occupied spot, or one in view in portrait. _cop_spawning has
// already restarted its timer by then, so a failed try waits a full interval.
Cop* World::_spawn_cop() {
    const Vec2 target = chase_pos;
    const Vec2 tv = chase_vel;
    const std::string model = _pick_cop_model();
    const int hint = chase::spawn_hint(glm::length(tv), model == "police_van", [this] { return rng.randf(); });
    // Moves the search ahead of a moving target: a velocity of (10, 0) with hint 2 gives (20, 0).
    // Hint 0 leaves it centred.
    const Vec2 ahead = hint == 0 ? Vec2(0, 0) : tv * static_cast<float>(hint);
    const float dmin = portrait ? 52.0f : 44.0f, dmax = portrait ? 72.0f : 60.0f;
    const LaneHit lp = city_->random_lane_point(target, dmin, dmax, rng, ahead);
    if (!lp.found) return nullptr;
    if (!_free_spot(lp.pos, 4.0f)) return nullptr;
    if (portrait && on_screen(lp.pos, 60)) return nullptr;
    const chase::LanePose pose = chase::face_target({lp.pos, lp.ang, lp.lane}, target);
    Cop* c = _add_cop(pose.pos, pose.heading, model);
    // Enters at 70 percent of top speed rather than from rest.
    c->vel = c->fwd() * (0.7f * c->top_speed());
    return c;
}

// The place and cruising speed come from the run's rng, the model and paint from the process-wide
// generator. It returns null if no free lane point is found, and with hidden set also when the
// point is in view.
Traffic* World::_spawn_traffic(Vec2 centre, float dmin, float dmax, bool hidden) {
    const LaneHit lp = city_->random_lane_point(centre, dmin, dmax, rng);
    if (!lp.found) return nullptr;
    if (!_free_spot(lp.pos, 6.0f)) return nullptr;
    if (hidden && on_screen(lp.pos, 60)) return nullptr;
    Rng& g = Rng::global();
    const double um = g.randf();
    const std::string model = pick_str(Cat::TRAFFIC_MODELS, um);
    const double uc = g.randf();
    std::string paint = pick_str(Cat::TRAFFIC_COLORS, uc);
    std::string own;
    if (chase::traffic_paint_override(model, [&g] { return g.randf(); }, &own)) paint = own;
    Vec2 pos = lp.pos;
    float lane = lp.lane;
    // A wide vehicle moves from the inner lane to the outer one, 3 units along the direction
    // turned by a quarter: for travel (1, 0) that is (0, 3). A lane offset of 1.5 thus becomes the
    // 4.5 set here.
    if (chase::is_wide_model(model) && lane < 3.0f) {
        const Vec2 d(static_cast<float>(lp.dir.x), static_cast<float>(lp.dir.y));
        pos += Vec2(-d.y, d.x) * 3.0f;
        lane = 4.5f;
    }
    auto t = std::make_unique<Traffic>();
    t->world = this;
    CarStats st = stats_for(model);
    st.name = std::string(Cat::traffic_name(model));
    t->setup(model, hex(paint), st);
    t->cruise = static_cast<float>(chase::traffic_cruise(model, [this] { return rng.randf(); }));
    t->start_lane(pos, lp.dir, lane);
    Traffic* raw = t.get();
    cars.push_back(std::move(t));
    return raw;
}

// Fills parking spots up to 8 parked cars in all. A spot's key records that its choice was made,
// filled or left empty, so an empty spot does not suddenly get a car on a later pass.
int World::_spawn_parked(Vec2 centre, bool all_now) {
    int count = 0;
    for (const auto& c : cars)
        if (c->role == Role::PARKED) ++count;
    std::vector<ParkSpot> spots;
    city_->spots_near(centre, portrait ? 70.0f : 55.0f, spots);
    int made = 0;
    for (const ParkSpot& s : spots) {
        if (count >= 8) break;
        const Vec2 sp(s.pos);
        // Rounded to whole units so that a spot gives the same key each time: (12.4, -7.6) becomes
        // (12, -8).
        const std::pair<int, int> key{static_cast<int>(std::lround(s.pos.x)), static_cast<int>(std::lround(s.pos.y))};
        if (_parked_keys.count(key)) continue;
        if (!all_now) {
            // No key is stored here, so a spot skipped for being in view or too near is tried
            // again later.
            if (portrait ? on_screen(sp, 60) : glm::length(sp - centre) < 30.0f) continue;
        }
        const double u = rng.randf();
        // About a third of the spots stay empty by choice. The draw is made before the test for
        // space, so the number of draws does not depend on which spots are occupied.
        if (u < 0.35 || !_free_spot(sp, 2.5f)) {
            _parked_keys.insert(key);
            continue;
        }
        _parked_keys.insert(key);
        Rng& g = Rng::global();
        const double um = g.randf();
        const std::string model = chase::PARKED_MODELS[std::clamp(static_cast<int>(um * 8), 0, 7)];
        const double uc = g.randf();
        const std::string paint = pick_str(Cat::TRAFFIC_COLORS, uc);
        auto t = std::make_unique<Traffic>();
        t->world = this;
        CarStats st = stats_for(model);
        st.name = std::string(Cat::traffic_name(model));
        t->setup(model, hex(paint), st);
        t->role = Role::PARKED;
        t->place(sp, static_cast<float>(s.ang));
        cars.push_back(std::move(t));
        ++count;
        ++made;
    }
    return made;
}

// Treats every listed car, wrecks included, as a circle of its half length: radius 4 against a
// half length of 2.1 needs 6.1 units between centres.
bool World::_free_spot(Vec2 p, float radius) const {
    for (const auto& c : cars)
        if (glm::length(c->pos - p) < radius + c->half_len) return false;
    return true;
}

// Clears what refers to the car by pointer or id, then moves it to _dead. The erase shifts later
// entries, so callers gather their cars first and do not call this while walking cars. It may
// leave player null.
void World::_remove_car(Car* c) {
    for (size_t i = 0; i < cars.size(); ++i) {
        if (cars[i].get() != c) continue;
        if (actors) actors->on_remove_car(c);
        if (player == c) player = nullptr;
        // The crate goes with the car that carried it; a new one is made for the next car.
        if (_crate_car == c->id) {
            if (_crate) _crate->detach();
            _crate.reset();
            _crate_car = 0;
        }
        _near_pending.erase(c->id);
        _near_cd.erase(c->id);
        if (_exit_car == c->id) _exit_car = 0;
        _dead.push_back(std::move(cars[i]));
        cars.erase(cars.begin() + static_cast<long>(i));
        return;
    }
}

// Removes the farthest police first, so the ones closest to the target stay: with six alive and a
// limit of four, the two farthest go. Roadblock cars count here, unlike in _cop_spawning.
void World::_trim_cops() {
    const int target = chase::COPS_PER_STAR[stars - 1];
    std::vector<Car*> live;
    for (const auto& c : cars)
        if (c->role == Role::COP && c->alive) live.push_back(c.get());
    const Vec2 cp = chase_pos;
    std::stable_sort(live.begin(), live.end(),
                     [&](Car* a, Car* b) { return glm::length(a->pos - cp) > glm::length(b->pos - cp); });
    size_t k = 0;
    while (static_cast<int>(live.size() - k) > target) {
        Car* c = live[k++];
        if (fx) fx->smoke(glm::vec3(c->pos.x, 0.5f, c->pos.y), Color(0.9f, 0.9f, 0.9f, 1.0f), 1.0);
        _remove_car(c);
    }
}

void World::_cop_spawning(double dt) {
    _cop_spawn_t -= dt;
    int alive = 0;
    for (const auto& c : cars)
        if (c->role == Role::COP && c->alive && !static_cast<Cop*>(c.get())->roadblock) ++alive;
    if (alive < chase::COPS_PER_STAR[stars - 1] && _cop_spawn_t <= 0) {
        // Shorter with more stars, but not under 0.6: one star gives 1.58 seconds and five give
        // 0.7.
        _cop_spawn_t = std::max(0.6, 1.8 - 0.22 * stars);
        _spawn_cop();
    }
}

// Adds at most one traffic car each 0.3 seconds, so the streets refill gradually instead of in one
// tick.
void World::_traffic_spawning(double dt) {
    _traffic_t -= dt;
    if (_traffic_t > 0) return;
    _traffic_t = 0.3;
    int traffic = 0;
    for (const auto& c : cars)
        if (c->role == Role::TRAFFIC) ++traffic;
    if (traffic < TRAFFIC_TARGET) {
        if (portrait) _spawn_traffic(cam_focus(), 34.0f, 80.0f, true);
        else _spawn_traffic(cam_focus(), 40.0f, 62.0f);
    }
    // Steps of 0.3 against a wait of 1.0 mean that parking is looked at on every fourth pass,
    // about 1.2 seconds apart.
    _parked_t -= 0.3;
    if (_parked_t <= 0) {
        _parked_t = 1.0;
        _spawn_parked(cam_focus());
        for (auto it = _parked_keys.begin(); it != _parked_keys.end();) {
            const Vec2 p(static_cast<float>(it->first), static_cast<float>(it->second));
            // Beyond 110 units a spot's choice is forgotten and made afresh on return. That is
            // further than the 106.25 at which _cleanup drops parked cars in portrait, so a car
            // normally goes before its key does.
            if (glm::length(p - cam_focus()) > 110.0f) it = _parked_keys.erase(it);
            else ++it;
        }
    }
}

void World::_cleanup() {
    const float k = portrait ? 1.25f : 1.0f;
    const Vec2 f = cam_focus();
    std::vector<Car*> gone;
    for (const auto& cp : cars) {
        Car* c = cp.get();
        // Tested before the exemption below, so a sunk car is removed even if it is the one the
        // player has just left.
        if (c->sinking && c->sink_t > 3.5f && c != player) {
            gone.push_back(c);
            continue;
        }
        // The player's car and the one in _exit_car are kept at any distance.
        if (c == player || c->id == _exit_car) continue;
        const float d = glm::length(c->pos - f);
        if (c->role == Role::TRAFFIC || c->role == Role::PARKED) {
            if (d > 85.0f * k) gone.push_back(c);
        } else if (c->role == Role::COP) {
            // Police get a wider limit than traffic: 95 units against 85, or 118.75 against 106.25
            // in portrait. Their wrecks go after 14 seconds when over 30 units away, and after 30
            // seconds wherever they lie.
            if (d > 95.0f * k) gone.push_back(c);
            else if (!c->alive && !c->sinking && c->wreck_t > 14.0f && d > 30.0f) gone.push_back(c);
            else if (!c->alive && !c->sinking && c->wreck_t > 30.0f) gone.push_back(c);
        }
    }
    for (Car* c : gone) _remove_car(c);
}

void World::send_heli_away() {
    if (actors) {
        actors->heli.send_away();
        // Copies heli, so that nothing is marked as leaving when no helicopter is out.
        heli_leaving = heli;
        return;
    }
    if (heli && !heli_leaving) {
        heli_leaving = true;
        _heli_leave_t = 5.0;
    }
}

// The plain helicopter, for a world without actors. It arrives at three stars, follows the target,
// and flies off for five seconds when the stars drop or the chase stops.
void World::_heli_update(double dt) {
    if (chasing && !game_ended && stars >= 3) {
        if (!heli) {
            heli = true;
            heli_pos = chase_pos + Vec2(-45, 45);
            _emit_event("بالگرد پلیس رسید!", "#ffcf1f");
        }
        // A helicopter on its way out turns back if the stars are at three or more again.
        heli_leaving = false;
    }
    if (!heli) return;
    if ((stars < 3 || !chasing) && !heli_leaving) {
        heli_leaving = true;
        _heli_leave_t = 5.0;
    }
    // After the end it hangs where it is, neither following nor leaving.
    if (game_ended) return;
    if (heli_leaving) {
        heli_pos += Vec2(1, -1) * static_cast<float>(20.0 * dt);
        _heli_leave_t -= dt;
        if (_heli_leave_t <= 0) heli = heli_leaving = false;
    } else {
        // Aims at where the target will be in 0.6 seconds at its present velocity.
        const Vec2 aim = chase_pos + chase_vel * 0.6f;
        const Vec2 d = aim - heli_pos;
        const float len = glm::length(d);
        // At most 24 units a second, and never further than the distance left, so it does not
        // overshoot and swing about the target. A tick of 1/60 second moves it up to 0.4.
        const float step = std::min(len, static_cast<float>(24.0 * dt));
        if (len > 0.001f) heli_pos += d / len * step;
    }
}

}  // namespace zb
