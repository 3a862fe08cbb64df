/*
 * Runs the game's states: the menu over a live city, the chase, and the result panel after it.
 * Main ties the world, the save, the sound and the interface together; the world reports back
 * through callbacks set in the constructor, and those drive banners, flashes and the end of a run.
 * tick advances the simulation, frame handles steering and real-time timers, draw renders, and
 * event feeds keys and touches into the steering state that frame reads. Run results pass through
 * book, which must take the tally before _to_menu resets the world.
 */
#include "game/shell.h"

#include <algorithm>
#include <cmath>

#include "data/cat.h"
#include "data/fa.h"
#include "platform/app/app.h"
#include "platform/render/gl.h"
#include "platform/render/renderer.h"
#include "platform/ui/containers.h"
#include "platform/ui/gl_backend.h"
#include "platform/ui/tween.h"
#include "platform/ui/widgets.h"
#include "game/world_sound.h"
#include "services/sfx.h"
#include "ui/uik.h"

namespace zb {

namespace {
// Every player-visible text of the plain shell views.
namespace txt {
const char* const TITLE = "زرباد!";
const char* const START = "شروع";
const char* const RETRY = "دوباره";
const char* const HOME = "منو";
const char* const RESUME = "ادامه";
const char* const PAUSED = "مکث";
const char* const BUSTED = "گرفتنت!";
const char* const DROWNED = "غرق شدی!";
const char* const REVIVE = "یه فرصت دیگه: ";
const char* const DOLLAR = " دلار";
const char* const BEST = "رکورد: ";
const char* const CASH = "پول: ";
const char* const SCORE = "امتیاز: ";
const char* const STARS = " ستاره";
const char* const NEW_BEST = "رکورد جدید!";
const char* const MISSIONS_DONE = "مأموریت انجام شد! جایزه‌ت رو از منو بگیر";
const char* const STEER_HINT_PORTRAIT = "برای فرمان، دکمه‌ی چپ یا راست پایین صفحه را نگه دار";
const char* const STEER_HINT_LANDSCAPE = "برای فرمان، سمت چپ یا راست صفحه را نگه دار";
const char* const STAR_UP = " ستاره! پلیس‌ها بیشتر شدن";
const char* const STAR_DOWN = "ستاره‌ها کم شد!";
const char* const CITY_SHORT = "پول کافی برای سفر نداری! ";
const char* const CITY_SHORT_TAIL = " دلار لازمه";
}  // namespace txt
}  // namespace

// Reduces keys and touches to -1, 0 or 1. Left and right held together cancel to 0, whether by two
// fingers or a finger and a key. A touch exactly at mid counts as right: with mid 960, x 959
// steers left and x 960 right.
int steer_value(bool active, const std::map<int, float>& touches, float mid, bool left_key, bool right_key) {
    if (!active) return 0;
    bool left = left_key, right = right_key;
    for (const auto& [id, x] : touches) {
        (void)id;
        if (x < mid) left = true;
        else right = true;
    }
    if (left && !right) return -1;
    if (right && !left) return 1;
    return 0;
}

std::vector<std::string> SaveProfile::mission_report(const std::string& kind, int value, bool cumulative) {
    std::vector<std::string> out;
    for (const MissionDef* m : s_.mission_report(kind, value, cumulative))
        if (m) out.push_back(std::string(m->type));
    return out;
}

void SaveProfile::add_totals(int cops, int jacks) {
    s_.total_cops += cops;
    s_.total_jacks += jacks;
}

// The hooks are set before _to_menu runs the first world.reset, and the interface is built before
// it too, since _to_menu works on its controls. The lambdas capture this, so Main must stay at the
// same address while the world holds them.
Main::Main(App& app, Save& save, Sfx* sfx, Options opts)
    : world(), scene(world), app_(app), save_(save), sfx_(sfx), opts_(opts), profile_(save) {
    // The world reads the profile for the player's car, the city and the side goals.
    world.profile.player_car = [this](int i) {
        PlayerCarSetup s;
        const CarDef& d = Cat::car(i);
        s.model = std::string(d.model);
        s.color = save_.car_color(i);
        s.stats = CarStats::of(save_.tuned_stats(i));
        s.upgrade_levels = save_.upgrade_level_sum(i);
        return s;
    };
    world.profile.city = [this] { return save_.city; };
    world.profile.delivery_goal = [this] { return static_cast<int>(save_.active_delivery_goal()); };
    world.profile.barricade_goal = [this] { return static_cast<int>(save_.active_barricade_goal()); };
    world.profile.shadows = [this] { return save_.shadows; };
    world.play_sound = [this](const std::string& n, float p, float db) { _sound(n, p, db); };
    world.on_game_over.push_back([this](const std::string& r) { _on_game_over(r); });
    world.on_event.push_back([this](const std::string& t, const Color& c) { _banner(t, c); });
    world.on_stars_changed.push_back([this](int stars, bool up) {
        // The flag in book keeps a drop to 4 stars and a climb back to 5 from counting twice in
        // session_5star_.
        if (up && stars >= 5 && !book.five_star) {
            book.five_star = true;
            ++session_5star_;
        }
        if (up) {
            _banner(Fa::num(stars) + txt::STAR_UP, hex("#ffcf1f"));
            _flash(Color(1, 0.2f, 0.2f, 0.25f));
            book.add_pending(profile_.mission_report("stars", stars, false));
        } else {
            _banner(txt::STAR_DOWN, hex("#7dffb0"));
        }
    });

    renderer_ = std::make_unique<Renderer>();
    gl_ok_ = renderer_->init();
    gl_ui_ = std::make_unique<ui::GlBackend>();
    // The short circuit keeps the interface backend from starting when the renderer failed. Both
    // flags are checked in draw, so without graphics the logic still runs.
    ui_ready_ = gl_ok_ && gl_ui_->init();
    host_ = std::make_unique<ui::Host>();

    UIK::set_portrait(opts_.portrait);
    world.set_portrait(opts_.portrait);
    _build_ui();
    _to_menu();
    if (opts_.autostart) autostart_pending_ = true;
}

Main::~Main() = default;

bool Main::paused() const { return app_.paused(); }

void Main::_sound(const std::string& name, float pitch, float db) {
    if (sfx_) sfx_->play(name, pitch, db);
}

// ---------------------------------------------------------------- interface

void Main::_build_ui() {
    const glm::vec2 view = opts_.portrait ? glm::vec2(720, 1280) : glm::vec2(1920, 1080);
    host_->set_view_size(view);
    ui::Control& root = host_->root();
    root.clear_children();
    root.mouse_filter = ui::MouseFilter::Ignore;
    const float s = UIK::s;

    // In-run display.
    hud_ = root.make<ui::Control>();
    hud_->set_full_rect();
    hud_->mouse_filter = ui::MouseFilter::Ignore;
    // Adds an empty label to parent, which owns it, and returns a plain pointer for later text
    // changes. The rectangle is an offset from the anchor in unscaled units: the score's x of -620
    // plus its width of 590 ends at -30, 30 units short of the right edge.
    auto lab = [&](ui::Control* parent, float size, Color col, glm::vec2 anchor, ui::Rect r, ui::HAlign h) {
        auto l = UIK::label("", size, col);
        l->h_align = h;
        ui::Label* raw = static_cast<ui::Label*>(parent->add(std::move(l)));
        UIK::place(raw, anchor, {r.pos * s, r.size * s});
        return raw;
    };
    hud_score_ = lab(hud_, 56, UIK::WHITE, {1, 0}, {{-620, 30}, {590, 80}}, ui::HAlign::Right);
    hud_stars_ = lab(hud_, 48, UIK::YELLOW, {1, 0}, {{-620, 110}, {590, 70}}, ui::HAlign::Right);
    hud_cash_ = lab(hud_, 48, UIK::CASH, {0, 0}, {{30, 30}, {500, 70}}, ui::HAlign::Left);
    hud_time_ = lab(hud_, 44, UIK::WHITE, {0, 0}, {{30, 110}, {500, 70}}, ui::HAlign::Left);
    {
        auto bar = UIK::bar(UIK::RED, 30);
        hud_bust_ = static_cast<ui::ProgressBar*>(hud_->add(std::move(bar)));
        UIK::place(hud_bust_, {0.5f, 0}, {glm::vec2(-300, 200) * s, glm::vec2(600, 30) * s});
    }
    banner_ = lab(&root, 54, UIK::YELLOW, {0.5f, 0}, {{-900, 260}, {1800, 90}}, ui::HAlign::Center);
    banner_->autowrap = true;

    // Menu over the live city.
    menu_ = root.make<ui::Control>();
    menu_->set_full_rect();
    menu_->mouse_filter = ui::MouseFilter::Ignore;
    {
        auto t = UIK::label(txt::TITLE, 150, UIK::YELLOW, 18, true);
        t->h_align = ui::HAlign::Center;
        auto* tl = menu_->add(std::move(t));
        UIK::place(tl, {0.5f, 0.22f}, {glm::vec2(-600, -100) * s, glm::vec2(1200, 200) * s});
        auto info = UIK::label("", 48, UIK::WHITE);
        info->h_align = ui::HAlign::Center;
        menu_info_ = static_cast<ui::Label*>(menu_->add(std::move(info)));
        UIK::place(menu_info_, {0.5f, 0.22f}, {glm::vec2(-600, 110) * s, glm::vec2(1200, 80) * s});
        auto b = UIK::button(txt::START, UIK::GREEN, UIK::GREEN_D, 64, {460, 140});
        ui::Button* start = static_cast<ui::Button*>(menu_->add(std::move(b)));
        UIK::place(start, {0.5f, 0.8f}, {glm::vec2(-230, -70) * s, glm::vec2(460, 140) * s});
        UIK::press_fx(start);
        start->pressed.connect([this] { start_game(true); });
    }

    // Full-screen flash, under the panels.
    flash_ = root.make<ui::ColorRect>(Color(1, 1, 1, 0));
    flash_->set_full_rect();
    flash_->mouse_filter = ui::MouseFilter::Ignore;
    flash_->visible = false;

    // Toast.
    toast_ = lab(&root, 60, UIK::WHITE, {0.5f, 0.5f}, {{-700, -300}, {1400, 120}}, ui::HAlign::Center);
    toast_->visible = false;
    panel_ = nullptr;
}

// Shows one banner at a time: a new text replaces the old one and restarts the 2.6 seconds, which
// frame counts down in real time. The null check covers calls that come before _build_ui has run.
void Main::_banner(const std::string& text, const Color& c) {
    if (!banner_) return;
    banner_->set_text(text);
    banner_->color = c;
    banner_->visible = true;
    banner_t_ = 2.6;
}

void Main::_flash(const Color& c) {
    if (!flash_) return;
    flash_->color = c;
    // The starting alpha is kept apart because frame computes each step from it: 0.25 with half of
    // the 0.5 seconds left gives 0.125.
    flash_a_ = c.a;
    flash_t_ = 0.5;
    flash_->visible = true;
}

void Main::toast(const std::string& text, Color c) {
    if (!toast_) return;
    toast_->set_text(text);
    toast_->color = c;
    toast_->modulate.a = 1;
    toast_->visible = true;
    toast_t_ = 1.5;
}

void Main::_refresh_menu() {
    if (!menu_info_) return;
    menu_info_->set_text(std::string(txt::BEST) + Fa::num(save_.best) + "   " + txt::CASH + Fa::num(save_.cash) + txt::DOLLAR);
}

void Main::_refresh_hud(double dt) {
    if (!hud_ || !hud_->visible) return;
    (void)dt;
    hud_score_->set_text(std::string(txt::SCORE) + Fa::num(world.total_score()));
    hud_stars_->set_text(Fa::num(world.stars) + txt::STARS);
    hud_cash_->set_text(Fa::num(world.run_cash) + txt::DOLLAR);
    hud_time_->set_text(Fa::time(world.time));
    hud_bust_->set_value(static_cast<float>(std::clamp(world.bust, 0.0, 1.0)));
    hud_bust_->visible = world.bust > 0.01;
}

// Removes the shell's panel and undoes what it held up: in a run the pause ends, in the menu the
// figures are refreshed. With no screen open it changes nothing, so a second call does no harm.
// pause relies on that: it sets the pause first, and _open_pause then calls this while screen is
// still empty.
void Main::_close_screen() {
    if (panel_) {
        host_->root().take(panel_);
        panel_ = nullptr;
    }
    const bool was_open = !screen.empty();
    screen.clear();
    if (was_open && state == St::PLAY && paused()) app_.set_paused(false);
    if (was_open && state == St::MENU) _refresh_menu();
}

namespace {
// A centred panel holding one column; returns the column.
ui::VBox* centred_column(ui::Control& root, ui::Control** panel_out, float width) {
    auto p = UIK::panel();
    p->h_flags = ui::SIZE_SHRINK_CENTER;
    p->v_flags = ui::SIZE_SHRINK_CENTER;
    // panel_out receives this outer box, not the panel, so taking it off the root removes the
    // whole group.
    auto* centre = root.make<ui::CenterBox>();
    centre->set_full_rect();
    centre->mouse_filter = ui::MouseFilter::Ignore;
    ui::Control* panel = centre->add(std::move(p));
    panel->custom_min_size = {UIK::px(width), 0};
    auto* col = panel->make<ui::VBox>();
    col->gap = UIK::px(24);
    col->alignment = ui::BoxContainer::Alignment::Center;
    *panel_out = centre;
    return col;
}

ui::Label* column_label(ui::VBox* col, const std::string& t, float size, Color c) {
    auto l = UIK::label(t, size, c);
    l->h_align = ui::HAlign::Center;
    return static_cast<ui::Label*>(col->add(std::move(l)));
}

ui::Button* column_button(ui::VBox* col, const std::string& t, Color c, Color d, std::function<void()> fn) {
    auto b = UIK::button(t, c, d, 52, {520, 120});
    b->h_flags = ui::SIZE_SHRINK_CENTER;
    auto* raw = static_cast<ui::Button*>(col->add(std::move(b)));
    UIK::press_fx(raw);
    raw->pressed.connect(std::move(fn));
    return raw;
}
}  // namespace

void Main::_open_over() {
    _close_screen();
    screen = "over";
    const RunSummary& s = book.over_info();
    ui::VBox* col = centred_column(host_->root(), &panel_, 640);
    column_label(col, s.reason.value_or("busted") == "drowned" ? txt::DROWNED : txt::BUSTED, 84, UIK::RED);
    column_label(col, std::string(txt::SCORE) + Fa::num(s.score), 56, UIK::WHITE);
    column_label(col, Fa::num(s.cash) + txt::DOLLAR, 52, UIK::CASH);
    if (s.new_best) column_label(col, txt::NEW_BEST, 48, UIK::GOLD);
    if (s.can_revive) {
        ui::Button* rv = column_button(col, std::string(txt::REVIVE) + Fa::num(chase::REVIVE_COST) + txt::DOLLAR,
                                       UIK::BLUE, UIK::BLUE_D, [this] { revive(false); });
        rv->disabled = save_.cash < chase::REVIVE_COST;
    }
    column_button(col, txt::RETRY, UIK::GREEN, UIK::GREEN_D, [this] { retry(); });
    column_button(col, txt::HOME, UIK::GRAY, UIK::GRAY_D, [this] { go_home(false); });
}

void Main::_open_pause() {
    _close_screen();
    screen = "pause";
    ui::VBox* col = centred_column(host_->root(), &panel_, 640);
    column_label(col, txt::PAUSED, 84, UIK::WHITE);
    column_button(col, txt::RESUME, UIK::GREEN, UIK::GREEN_D, [this] { resume(); });
    column_button(col, txt::HOME, UIK::GRAY, UIK::GRAY_D, [this] { quit_run(); });
}

// ---------------------------------------------------------------- states

void Main::_to_menu() {
    // The state changes first, so a game over reported while the world resets is ignored by
    // _on_game_over, and _close_screen below acts as in the menu.
    state = St::MENU;
    World::match_cfg = MatchConfig{};
    if (sfx_) sfx_->menu_quiet = true;
    app_.set_paused(false);
    app_.set_time_scale(1.0);
    // Stops an end beat that is still counting, so it cannot run out during the next run.
    end_beat_t_ = -1;
    // Run figures are read from the world, so retry, go_home and quit_run commit before they get
    // here.
    world.reset(save_.car);
    if (hud_) hud_->visible = false;
    if (menu_) menu_->visible = true;
    if (banner_) banner_->visible = false;
    _refresh_menu();
    _close_screen();
    touches_.clear();
}

// Starts a run from the bare menu and refuses otherwise, so a second press, an open screen or a
// city change cannot start one. The state is PLAY before _begin_chase, which returns at once in
// any other state.
void Main::start_game(bool intro) {
    if (state != St::MENU || !screen.empty() || travelling) return;
    state = St::PLAY;
    if (sfx_) sfx_->menu_quiet = false;
    ++session_runs_;
    book.start_run();
    if (menu_) menu_->visible = false;
    // No intro walk or tutorial screen plays here: the chase begins at once.
    _begin_chase(intro);
}

void Main::_begin_chase(bool intro) {
    if (state != St::PLAY) return;
    if (hud_) hud_->visible = true;
    world.start_chase();
    // Applied after start_chase so the option has the last word on heat; a negative value leaves
    // the world's own.
    if (opts_.start_heat >= 0) world.heat = opts_.start_heat;
    // No intro walk plays, so the shell sounds the horn at every chase start.
    (void)intro;
    _sound("horn");
    // The hint is for a save with fewer than 2 runs. It waits 2.2 real seconds, and the handle
    // ties the callback to this object's life; the state is tested again because the run may have
    // ended by then.
    if (save_.runs < 2) {
        app_.runtime().after(
            2.2,
            [this] {
                if (state == St::PLAY)
                    _banner(opts_.portrait ? txt::STEER_HINT_PORTRAIT : txt::STEER_HINT_LANDSCAPE, UIK::WHITE);
            },
            TimeMode::Real, life_.handle());
    }
}

RunTally Main::_tally() const {
    RunTally t;
    t.score = world.total_score();
    t.time = world.time;
    t.max_stars = world.max_stars;
    t.near = world.near_count;
    t.cops = world.cops_down;
    t.jacks = world.jacks;
    t.shop = world.shop_visits;
    t.melons = world.melons;
    t.smashed = world.smashed;
    t.lamps = world.lamps_smashed;
    t.deliveries = world.deliveries;
    t.barricades = world.barricades_hit;
    return t;
}

void Main::_on_game_over(const std::string& reason) {
    if (state != St::PLAY) return;
    state = St::OVER;
    book.end_run(_tally(), reason, world.run_cash, profile_, reporter_);
    // End beat: 0.3 speed for 0.9 s of real time.
    app_.set_time_scale(0.3);
    _flash(Color(0.1f, 0.2f, 1.0f, 0.3f));
    end_beat_t_ = 0.9;
}

// Restores full speed whatever the state, then goes on only if the run is still over. after_beat
// comes before _open_over, which reads the run's summary from book.
void Main::_end_beat_done() {
    app_.set_time_scale(1.0);
    if (state != St::OVER) return;
    book.after_beat();
    if (hud_) hud_->visible = false;
    if (sfx_) sfx_->stop_loops();
    _open_over();
}

void Main::_commit_run() {
    bool did = false;
    const std::vector<std::string> done = book.commit(_tally(), profile_, &did);
    if (did && !done.empty()) toast(txt::MISSIONS_DONE, UIK::CASH);
}

// Each step prepares the next: the commit reads the world before _to_menu resets it, and
// start_game accepts only the menu state with no screen open.
void Main::retry() {
    _commit_run();
    _close_screen();
    _to_menu();
    start_game(false);
}

void Main::go_home(bool pick_city) {
    (void)pick_city;
    _commit_run();
    _to_menu();
}

void Main::pause() {
    if (state != St::PLAY || paused() || world.intro_t >= 0) return;
    app_.set_paused(true);
    if (sfx_) sfx_->stop_loops();
    _open_pause();
}

void Main::resume() {
    _close_screen();
    app_.set_paused(false);
}

void Main::quit_run() {
    app_.set_paused(false);
    _close_screen();
    // Entered while the chase is still on, which means no end was recorded yet, so it is recorded
    // here without a reason. After a game over the state is OVER and the block is skipped.
    if (state == St::PLAY && world.chasing) {
        world.end_by_quit();
        book.end_run(_tally(), std::nullopt, world.run_cash, profile_, reporter_);
    }
    _commit_run();
    _to_menu();
}

// The book decides first and a refusal changes nothing. The panel is closed while the state is
// still OVER, then the slow motion and end beat are cancelled before the chase goes on in the same
// world.
bool Main::revive(bool by_video) {
    if (!book.revive(by_video, state == St::OVER, profile_, reporter_)) return false;
    _close_screen();
    app_.set_time_scale(1.0);
    end_beat_t_ = -1;
    state = St::PLAY;
    if (sfx_) sfx_->menu_quiet = false;
    if (hud_) hud_->visible = true;
    world.revive();
    return true;
}

void Main::revive_with_ad() {
    if (!book.can_revive_now(state == St::OVER) || !watch_rewarded) return;
    watch_rewarded([this, h = life_.handle()](bool rewarded) {
        // The video may end much later. The handle is tested first, since reading state is valid
        // only while this object lives; then the reward and the state, because the player may have
        // left the result panel.
        if (!h.alive() || !rewarded || state != St::OVER) return;
        revive(true);
    });
}

void Main::double_cash_with_ad() {
    if (!book.can_double(state == St::OVER) || !watch_rewarded) return;
    watch_rewarded([this, h = life_.handle()](bool rewarded) {
        if (!h.alive() || !rewarded) return;
        // The state goes to the book, and an answer of 0 or less leaves everything as it is.
        // Otherwise the panel is rebuilt below from the book's summary.
        const int bonus = book.double_cash(state == St::OVER, profile_);
        if (bonus <= 0) return;
        _sound("reward");
        toast("+" + Fa::num(bonus) + txt::DOLLAR, UIK::CASH);
        _open_over();
    });
}

void Main::apply_settings() {
    if (sfx_) {
        sfx_->update_music();
        if (!save_.sound) sfx_->stop_loops();
    }
    world.set_shadows(save_.shadows);
}

bool Main::change_city(const std::string& id) {
    // Refused in a run, while a run waits for its commit, or while a travel is under way.
    if (!Cat::has_city_row(id) || !Cat::city(id).ready) return false;
    if (state != St::MENU || travelling) return false;
    if (!save_.has_city(id) && !save_.unlock_city(id)) {
        _sound("click");
        toast(std::string(txt::CITY_SHORT) + Fa::num(Cat::city(id).price) + txt::CITY_SHORT_TAIL, UIK::RED);
        return false;
    }
    travelling = true;
    // The save changes before _to_menu, because the world reads the city through
    // world.profile.city. The travelling flag keeps start_game and a second change out until the
    // reset is done.
    save_.city = id;
    save_.save();
    _close_screen();
    _to_menu();
    travelling = false;
    return true;
}

void Main::on_car_changed() {
    if (state == St::MENU) world.reset(save_.car);
    _refresh_menu();
}

// ---------------------------------------------------------------- loops

void Main::tick(double dt) {
    if (opts_.autostart && opts_.autosteer > 0 && state == St::PLAY) {
        // The period in ticks: 2 seconds gives 120, and the first 30 of them steer right, the
        // other 90 straight. A setting too small for one tick gives 0, and the per > 0 test then
        // avoids a division by zero.
        const int64_t per = static_cast<int64_t>(opts_.autosteer * 60);
        world.input_steer = (per > 0 && autosteer_tick_ % per < per / 4) ? 1 : 0;
        ++autosteer_tick_;
    }
    world.tick(dt);
    if (sfx_) feed_world_sound(world, *sfx_);
}

// Works on real time, so banners, flashes, toasts and the end beat keep their pace in slow motion
// and while paused; world.frame is the call that a pause skips.
void Main::frame(double real_dt) {
    if (autostart_pending_ && state == St::MENU) {
        autostart_pending_ = false;
        start_game(false);
    }
    if (end_beat_t_ >= 0) {
        end_beat_t_ -= real_dt;
        if (end_beat_t_ < 0) _end_beat_done();
    }
    // Steering, unless a scripted steer drives.
    if (!(opts_.autostart && opts_.autosteer > 0)) {
        const float mid = host_->view_size().x * 0.5f;
        world.input_steer = steer_value(state == St::PLAY && !paused(), touches_, mid, key_left_, key_right_);
    }
    if (!paused()) world.frame(real_dt);
    _refresh_hud(real_dt);
    if (banner_t_ > 0) {
        banner_t_ -= real_dt;
        if (banner_t_ <= 0 && banner_) banner_->visible = false;
    }
    if (flash_t_ > 0 && flash_) {
        flash_t_ -= real_dt;
        flash_->color.a = flash_a_ * static_cast<float>(std::max(0.0, flash_t_ / 0.5));
        if (flash_t_ <= 0) flash_->visible = false;
    }
    if (toast_t_ > 0) {
        toast_t_ -= real_dt;
        // The last half second fades out: 0.25 seconds left gives an alpha of 0.5.
        if (toast_t_ < 0.5 && toast_) toast_->modulate.a = static_cast<float>(std::max(0.0, toast_t_ / 0.5));
        if (toast_t_ <= 0 && toast_) toast_->visible = false;
    }
    ui::Tweens::main().step(static_cast<float>(real_dt));
    scene.sync();
}

void Main::draw(int width, int height) {
    world.cam.set_view_size(width, height);
    if (gl_ok_) renderer_->render_to_screen(scene.scene, world.cam, width, height);
    scene.scene.end_frame();
    if (ui_ready_) {
        host_->layout();
        ui::DrawList dl;
        host_->draw(dl, {width, height});
        gl_ui_->draw(dl, {width, height});
    }
}

void Main::event(const SDL_Event& e) {
    const int w = app_.drawable_width(), h = app_.drawable_height();
    if (world.intro_t >= 0) return;
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_a || k == SDLK_LEFT) key_left_ = down;
        if (k == SDLK_d || k == SDLK_RIGHT) key_right_ = down;
        // Releases and repeats stop here, after the held-key flags are updated; a release has to
        // reach them or the car would go on turning.
        if (!down || e.key.repeat) return;
        if (k == SDLK_TAB || k == SDLK_ESCAPE || k == SDLK_p) {
            if (state == St::PLAY) {
                if (paused()) resume();
                else pause();
            } else if (state == St::MENU && !screen.empty()) {
                _close_screen();
            }
        } else if (k == SDLK_SPACE) {
            if (state == St::MENU && screen.empty()) start_game(true);
            else if (state == St::PLAY) world.exit_car();
        } else if (k == SDLK_a || k == SDLK_LEFT || k == SDLK_d || k == SDLK_RIGHT) {
            if (state == St::MENU && screen.empty()) start_game(true);
        }
        return;
    }
    // Buttons first; a touch a button takes never steers.
    const bool taken = host_->handle_event(e, {w, h});
    auto to_view_x = [&](float px) { return px / std::max(1, w) * host_->view_size().x; };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (!taken && state == St::PLAY && !paused()) touches_[-1] = to_view_x(static_cast<float>(e.button.x));
            break;
        // Releases are taken even when paused or when a button used the event, so no touch stays
        // behind.
        case SDL_MOUSEBUTTONUP: touches_.erase(-1); break;
        case SDL_MOUSEMOTION:
            // A drag counts only if its press was accepted as steering.
            if (touches_.count(-1)) touches_[-1] = to_view_x(static_cast<float>(e.motion.x));
            break;
        case SDL_FINGERDOWN:
            // SDL gives finger positions as fractions from 0 to 1, so the view width alone scales
            // them: 0.25 of 1920 is 480.
            if (!taken && state == St::PLAY && !paused())
                touches_[static_cast<int>(e.tfinger.fingerId)] = e.tfinger.x * host_->view_size().x;
            break;
        case SDL_FINGERUP: touches_.erase(static_cast<int>(e.tfinger.fingerId)); break;
        case SDL_FINGERMOTION:
            if (touches_.count(static_cast<int>(e.tfinger.fingerId)))
                touches_[static_cast<int>(e.tfinger.fingerId)] = e.tfinger.x * host_->view_size().x;
            break;
        default: break;
    }
}

}  // namespace zb
