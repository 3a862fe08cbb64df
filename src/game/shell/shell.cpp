/*
 * Runs the game's states, with the interface, the ads, the analytics log and the save joined
 * around one world. The constructor sets the world's callbacks, builds the controls, draws the
 * known texts once to fill the glyph atlas, and enters the menu. From then on event records keys
 * and touches, frame turns them into steering and runs the real-time timers, and tick moves the
 * world. Hud and MenuScreen are given pointers to hud_state_ and menu_state_, so these are filled
 * before a refresh. Results pass through book before _to_menu resets the world.
 */
#include "game/shell/shell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "data/cat.h"
#include "data/fa.h"
#include "platform/app/app.h"
#include "platform/render/gl.h"
#include "platform/render/renderer.h"
#include "platform/ui/containers.h"
#include "platform/ui/gl_backend.h"
#include "platform/ui/tween.h"
#include "platform/ui/widgets.h"
#include "game/shell/world_sound.h"
#include "services/sfx.h"
#include "game/world/car.h"
#include "game/cast/car_models.h"
#include "game/city/city.h"
#include "game/shell/chase_texts.h"
#include "game/shell/hud_feed.h"
#include "game/look/fx.h"
#include "game/shell/overlay_follow.h"
#include "ui/hud.h"
#include "ui/menu.h"
#include "ui/notify.h"
#include "ui/screens/host.h"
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
const char* const REVIVE_VIDEO = "یه فرصت دیگه با ویدیو";
const char* const DOUBLE_VIDEO = "پول دو برابر با ویدیو";
const char* const FREE_CASH_TAIL = " دلار به حسابت اضافه شد";
const char* const FREE_CASH_DETAIL = "ممنون که ویدیو را دیدی!";
}  // namespace txt

// The run ends as the analytics log records them.
class AnalyticsReporter : public RunReporter {
public:
    explicit AnalyticsReporter(Analytics& a) : a_(a) {}
    void chase_end(const RunSummary& s, bool revived) override { a_.chase_end(s.score, s.stars, s.time, revived); }
    void money(const std::string& flow, int amount, const std::string& item_type, const std::string& id) override {
        a_.money(flow, amount, item_type, id);
    }

private:
    Analytics& a_;
};
}  // namespace

// What the screens may ask of the shell.
class ShellLink : public ScreenShell {
public:
    explicit ShellLink(Main& m) : m_(m) {}
    void apply_settings() override { m_.apply_settings(); }
    // The result is dropped; change_city itself shows the toast when the cash is short.
    void change_city(const std::string& id) override { m_.change_city(id); }
    void double_cash_with_ad() override { m_.double_cash_with_ad(); }
    void free_cash_with_ad() override { m_.free_cash_with_ad(); }
    void go_home(bool pick_city) override { m_.go_home(pick_city); }
    MenuScreen* menu() override { return m_.menu(); }
    Notify* notify() override { return m_.notify(); }
    void on_car_changed() override { m_.on_car_changed(); }
    void quit_run() override { m_.quit_run(); }
    void resume() override { m_.resume(); }
    void retry() override { m_.retry(); }
    // The screens' plain revive is the one paid in cash; the video goes through revive_with_ad.
    void revive() override { m_.revive(false); }
    void revive_with_ad() override { m_.revive_with_ad(); }
    void set_orientation(const std::string& mode) override { m_.set_orientation(mode); }
    void reload_after_restore() override { m_.reload_after_restore(); }
    void toast(const std::string& t, Color c) override { m_.toast(t, c); }

private:
    Main& m_;
};

// Keys and touches are merged into two flags, so several fingers on one side act as one, and both
// sides together give 0. An x equal to mid counts as right. Inactive input gives 0 even with a key
// held, so a pause also ends the steering.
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

// Returns the types of the missions the save hands back as strings of their own; null entries are
// skipped, so the result can be shorter than the save's list.
std::vector<std::string> SaveProfile::mission_report(const std::string& kind, int value, bool cumulative) {
    std::vector<std::string> out;
    for (const MissionDef* m : s_.mission_report(kind, value, cumulative))
        if (m) out.push_back(std::string(m->type));
    return out;
}

// Raises the save's totals in memory, without calling save() here.
void SaveProfile::add_totals(int cops, int jacks) {
    s_.total_cops += cops;
    s_.total_jacks += jacks;
}

// The order matters. Hooks are set before _to_menu runs the first world.reset; link_ exists before
// _build_ui, which passes it to the screens; _warm_texts needs the built controls; and _to_menu
// follows it, so the menu starts with the display hidden and its view reset.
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
    world.on_on_foot_changed.push_back([this](bool on_foot) {
        if (on_foot) {
            _flash(Color(1, 0.4f, 0.1f, 0.35f));
        } else {
            _flash(Color(0.4f, 1, 0.6f, 0.25f));
            // Back in a car: the run's jack count goes to the missions as it stands, with
            // cumulative false, and what it completes waits in book as pending.
            if (world.jacks > 0) book.add_pending(profile_.mission_report("jack", world.jacks, false));
        }
    });
    world.on_stars_changed.push_back([this](int stars, bool up) {
        // book.five_star is set at the first arrival at 5 stars, so losing a star and regaining it
        // adds neither to session_5star_ nor to the log.
        if (up && stars >= 5 && !book.five_star) {
            book.five_star = true;
            ++session_5star_;
            analytics.design("run:five_stars");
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
    // The interface backend starts only when the renderer did. draw checks gl_ok_ and ui_ready_
    // separately, so the 3D view still shows if the interface alone fails.
    ui_ready_ = gl_ok_ && gl_ui_->init();
    // The interface and the 3D texts draw the glyph pages through the same textures.
    if (gl_ok_) gl_ui_->share_textures(&renderer_->textures());
    host_ = std::make_unique<ui::Host>();
    analytics.log_path = opts_.analytics_log;
    reporter_ = std::make_unique<AnalyticsReporter>(analytics);
    link_ = std::make_unique<ShellLink>(*this);
    ads.enabled = opts_.ads;
    ads.on_mute = [this](bool on) {
        if (sfx_) sfx_->set_muted(on);
    };
    // Rewarded videos go through this replaceable function; its callers test it for being empty
    // and get the outcome as a bool.
    watch_rewarded = [this](std::function<void(bool)> done) { return ads.watch_rewarded(std::move(done)); };
    // The view size is asked for at each call, so the projection follows a change of size.
    hud_state_.project = [this](glm::vec3 p) { return project_to_view(world.cam, p, host_->view_size()); };

    UIK::set_portrait(opts_.portrait);
    world.set_portrait(opts_.portrait);
    _build_ui();
    _warm_texts();
    _to_menu();
    _startup_checks();
    if (sfx_) sfx_->update_music();
    // The menu shows the profile's cash at once, whether it is shown or not.
    save_.cash_changed.connect(
        [this](int64_t total) {
            menu_state_.cash = total;
            if (menu_) menu_->on_cash_changed(total);
        },
        life_.handle());
    // This flag and screen_pending_ are acted on in frame, once the state they wait for is
    // reached.
    if (opts_.autostart) autostart_pending_ = true;
    screen_pending_ = !opts_.open_screen.empty();
    if (!opts_.frame_stats.empty() && !frame_stats_.open(opts_.frame_stats))
        std::fprintf(stderr, "zarbad: could not write %s\n", opts_.frame_stats.c_str());
}

void Main::frame_done(double game_cpu_ms) { frame_stats_.row(game_cpu_ms, session_runs_); }

Main::~Main() {
    // A shell taken down in order is a clean end of the session, however the loop ended.
    _set_session_open(false);
    // The pointer to link_ is cleared here, so Screens cannot reach a shell that is being
    // destroyed while the control tree goes down.
    if (screens_) screens_->main = nullptr;
    // The Sfx comes from outside and may go on being used, so a mute set during an ad is not left
    // on it.
    if (sfx_) sfx_->set_muted(false);
}

bool Main::paused() const { return app_.paused(); }

void Main::_sound(const std::string& name, float pitch, float db) {
    if (sfx_) sfx_->play(name, pitch, db);
}

// ---------------------------------------------------------------- interface

void Main::_build_ui() {
    const shell::ViewSig sig = _view_sig();
    // Records the view this interface was built for; size and margins below come from the same
    // sig, so the record and the layout agree.
    rebuild_.built_with(sig);
    host_->set_view_size({sig.w, sig.h});
    ui::Control& root = host_->root();
    // Everything built before is dropped here, so each raw pointer to a control has to be assigned
    // again below, and panel_ goes back to null at the end.
    root.clear_children();
    root.mouse_filter = ui::MouseFilter::Ignore;
    const float s = UIK::s;

    auto lab = [&](ui::Control* parent, float size, Color col, glm::vec2 anchor, ui::Rect r, ui::HAlign h) {
        auto l = UIK::label("", size, col, 14, true);
        l->h_align = h;
        ui::Label* raw = static_cast<ui::Label*>(parent->add(std::move(l)));
        UIK::place(raw, anchor, {r.pos * s, r.size * s});
        return raw;
    };
    const Insets margin{sig.left, sig.top, sig.right, sig.bottom};

    // In-run display.
    hud_ = root.make<Hud>();
    hud_->set_full_rect();
    // The display is given the address of hud_state_, so later updates fill that struct and call
    // refresh.
    hud_->build(&hud_state_, margin, opts_.portrait);
    hud_->pause_pressed.connect([this] { pause(); });
    hud_->exit_pressed.connect([this] {
        if (state == St::PLAY) world.exit_car();
    });

    // Menu over the live city.
    fill_menu_state(menu_state_, save_);
    menu_ = root.make<MenuScreen>();
    menu_->set_full_rect();
    menu_->build(&menu_state_, margin, opts_.portrait, false);
    menu_->start_pressed.connect([this] { start_game(true); });
    menu_->open.connect([this](const std::string& id) { open_screen(id); });

    // Full-screen flash, under the panels.
    flash_ = root.make<ui::ColorRect>(Color(1, 1, 1, 0));
    flash_->set_full_rect();
    flash_->mouse_filter = ui::MouseFilter::Ignore;
    flash_->visible = false;

    // The screen host.
    screens_ = root.make<Screens>();
    screens_->set_full_rect();
    screens_->main = link_.get();
    screens_->closed.connect([this] { _on_screen_closed(); });

    // Toast.
    if (opts_.portrait) {
        toast_ = lab(&root, 60, UIK::WHITE, {0.5f, 0.5f}, {{-350, -200}, {700, 80}}, ui::HAlign::Center);
        // The portrait label is only 700 units wide, so longer messages wrap.
        toast_->autowrap = true;
    } else {
        toast_ = lab(&root, 60, UIK::WHITE, {0.5f, 0.5f}, {{-700, -300}, {1400, 120}}, ui::HAlign::Center);
    }
    toast_->visible = false;

    // Notification cards, over everything.
    notify_ = root.make<Notify>();
    notify_->set_full_rect();
    notify_->top_margin = margin.top;
    panel_ = nullptr;
}

// Borrows the live controls and hud_state_ to draw with, so everything it changes is put back: the
// state from a copy, the display and menu from saved flags, the toast and the trial panel by hand.
// Without a working interface backend it returns at once.
void Main::_warm_texts() {
    if (!ui_ready_ || !hud_) return;
    // The floating texts of the chase.
    Fx::warm_text(number_specimen());
    for (const std::string& t : chase_floating_texts()) Fx::warm_text(t);
    // The interface draws its texts once into a list that is thrown away: the in-run display
    // with numbers holding every digit and every banner, the result panel, the toasts.
    const glm::ivec2 px{app_.drawable_width(), app_.drawable_height()};
    ui::DrawList dl;
    auto draw = [&] {
        host_->layout();
        dl.clear();
        host_->draw(dl, px);
    };
    const bool hud_shown = hud_->visible, menu_shown = menu_ && menu_->visible;
    const HudState keep = hud_state_;
    hud_->visible = true;
    if (menu_) menu_->visible = false;
    for (int d = 0; d < 10; ++d) {
        // Holds each of the ten digits once and still fits an int, so one number covers them all.
        const int64_t n = 1023456789;
        hud_state_.profile_cash = n;
        hud_state_.total_score = n;
        // 61 seconds times d puts the same digit in minutes and seconds, 183 for d = 3 being 3
        // minutes 3 seconds; d = 0 becomes 600, so a ten-minute clock is drawn too.
        hud_state_.time = d * 61.0 + (d == 0 ? 600 : 0);
        hud_state_.chasing = true;
        hud_state_.has_player = true;
        hud_state_.player.car_name = txt::TITLE;
        hud_state_.player.nitro_t = hud_state_.player.flat_t = 1;
        hud_state_.shield_t = 1;
        hud_state_.bust = 0.5;
        hud_state_.combo = int(n);
        hud_state_.last_near = hud_state_.time;
        // The ten rounds also rotate through three modes: neither flag for d = 0, runner for 1,
        // swimming for 2, then again from 3.
        hud_state_.runner = d % 3 == 1;
        hud_state_.swimming = d % 3 == 2;
        hud_->reset_view();
        hud_->refresh(0);
        draw();
    }
    // The car label with every name it can show.
    hud_state_.runner = hud_state_.swimming = false;
    for (const std::string& name : car_label_texts()) {
        hud_state_.player.car_name = name;
        hud_->refresh(0);
        draw();
    }
    std::vector<std::string> banners = chase_banner_texts();
    banners.insert(banners.end(), city_names().begin(), city_names().end());
    for (int st = 1; st <= 5; ++st) banners.push_back(Fa::num(st) + txt::STAR_UP);
    for (const char* t : {txt::STAR_DOWN, txt::STEER_HINT_PORTRAIT, txt::STEER_HINT_LANDSCAPE})
        banners.emplace_back(t);
    for (const std::string& t : banners) {
        hud_->show_banner(t, UIK::WHITE);
        draw();
    }
    // The shell's own toasts.
    if (toast_) {
        // Set directly rather than through toast(), which would start the timer and the pop
        // effect.
        toast_->visible = true;
        for (const std::string& t : {std::string(txt::MISSIONS_DONE), number_specimen() + txt::DOLLAR})
            toast_->set_text(t), draw();
        toast_->visible = false;
    }
    // Restored before the display can be shown to a player, since the figures above are made up.
    hud_state_ = keep;
    hud_->reset_view();
    hud_->visible = hud_shown;
    if (menu_) menu_->visible = menu_shown;
    // The result panel, with every digit in its numbers.
    RunSummary s;
    s.score = 1023456789;
    s.cash = 1023456789;
    s.new_best = true;
    s.can_revive = true;
    for (const char* reason : {"busted", "drowned"}) {
        s.reason = reason;
        // _build_over and not _open_over, so screen stays empty; the true asks for the double-cash
        // button although no run is waiting for it.
        _build_over(s, true);
        draw();
        host_->root().take(panel_);
        // Cleared by hand, because the panel has left the root and a later _close_screen would try
        // to take it again.
        panel_ = nullptr;
    }
}

void Main::_banner(const std::string& text, const Color& c) {
    if (hud_) hud_->show_banner(text, c);
}

void Main::_flash(const Color& c) {
    if (!flash_) return;
    flash_->color = c;
    flash_a_ = c.a;
    flash_t_ = 0.5;
    flash_->visible = true;
}

void Main::toast(const std::string& text, Color c) {
    if (!toast_) return;
    toast_->set_text(text);
    toast_->color = c;
    // The previous toast may have faded out to 0, so the new one is made opaque first. It holds
    // for a second and fades in the last half second.
    toast_->modulate.a = 1;
    toast_->visible = true;
    toast_t_ = 1.5;
    UIK::pop(toast_, 1.3f);
}

void Main::_refresh_menu() {
    if (!menu_) return;
    fill_menu_state(menu_state_, save_);
    menu_->refresh();
}

void Main::_refresh_hud(double dt) {
    // Skipped while the display is hidden. The world is copied into hud_state_ first, as refresh
    // works from that struct and not from the world.
    if (!hud_ || !hud_->visible) return;
    fill_hud_state(hud_state_, world, save_.cash);
    hud_state_.process_ms = static_cast<uint64_t>(SDL_GetTicks64());
    hud_->refresh(static_cast<float>(dt));
    hud_->set_steer(static_cast<float>(world.input_steer));
}

// Runs when the screen host closes. In a run the pause ends only if screen is empty, as a shell
// panel such as pause may still be open underneath.
void Main::_on_screen_closed() {
    if (state == St::MENU) _refresh_menu();
    else if (state == St::PLAY && paused() && screen.empty()) app_.set_paused(false);
}

// Opens a screen by id if it is on this list; other ids are ignored.
void Main::open_screen(const std::string& id) {
    static const char* const ids[] = {"garage", "missions", "daily",  "records", "settings", "help",
                                      "pause",  "shop",     "city",   "online"};
    if (!screens_) return;
    for (const char* k : ids)
        if (id == k) {
            screens_->open(id);
            return;
        }
}

// Closes both kinds of overlay, the screen host's and the shell's own panel_. The lines below lift
// the pause or refresh the menu only if screen held a name, so pause can set the pause and then
// open its panel through here without losing it.
void Main::_close_screen() {
    if (screens_ && screens_->is_open()) screens_->close();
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
    // The column takes ownership; the plain pointer serves for changes after creation, as with the
    // disabled revive button.
    auto* raw = static_cast<ui::Button*>(col->add(std::move(b)));
    UIK::press_fx(raw);
    raw->pressed.connect(std::move(fn));
    return raw;
}
}  // namespace

void Main::_open_over() {
    _close_screen();
    screen = "over";
    _build_over(book.over_info());
}

// Builds the result panel from a summary without touching screen, which lets _warm_texts draw it
// with made-up figures. A missing reason reads as busted. The video buttons appear when an ad can
// be shown at this moment, and all_buttons skips the book's test for doubling but not the ad test.
void Main::_build_over(const RunSummary& s, bool all_buttons) {
    ui::VBox* col = centred_column(host_->root(), &panel_, 640);
    column_label(col, s.reason.value_or("busted") == "drowned" ? txt::DROWNED : txt::BUSTED, 84, UIK::RED);
    column_label(col, std::string(txt::SCORE) + Fa::num(s.score), 56, UIK::WHITE);
    column_label(col, Fa::num(s.cash) + txt::DOLLAR, 52, UIK::CASH);
    if (s.new_best) column_label(col, txt::NEW_BEST, 48, UIK::GOLD);
    if (s.can_revive) {
        ui::Button* rv = column_button(col, std::string(txt::REVIVE) + Fa::num(chase::REVIVE_COST) + txt::DOLLAR,
                                       UIK::BLUE, UIK::BLUE_D, [this] { revive(false); });
        rv->disabled = save_.cash < chase::REVIVE_COST;
        if (ads.can_show_rewarded())
            column_button(col, txt::REVIVE_VIDEO, UIK::PURPLE, UIK::PURPLE_D, [this] { revive_with_ad(); });
    }
    if ((all_buttons || book.can_double(state == St::OVER)) && ads.can_show_rewarded())
        column_button(col, txt::DOUBLE_VIDEO, UIK::YELLOW, UIK::YELLOW_D, [this] { double_cash_with_ad(); });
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
    state = St::MENU;
    World::match_cfg = MatchConfig{};
    if (sfx_) sfx_->menu_quiet = true;
    app_.set_paused(false);
    app_.set_time_scale(1.0);
    end_beat_t_ = -1;
    world.reset(save_.car);
    City::warm_sign_texts();  // the theme may have changed
    if (hud_) {
        hud_->visible = false;
        hud_->reset_view();
    }
    if (menu_) menu_->visible = true;
    _refresh_menu();
    _close_screen();
    // A finger still down from the last run must not steer the next.
    touches_.clear();
}

void Main::start_game(bool intro) {
    // The bare menu is the one place a run starts from: an open panel, an open screen or a city
    // change refuses it, and so does a second press, as the state is PLAY by then.
    if (state != St::MENU || !screen.empty() || travelling || (screens_ && screens_->is_open())) return;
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
    if (hud_) {
        hud_->visible = true;
        // The state is filled before reset_view, so the display does not begin with the last run's
        // figures.
        fill_hud_state(hud_state_, world, save_.cash);
        hud_->reset_view();
    }
    world.start_chase();
    // Allows the scripted bail once per chase.
    autobailed_ = false;
    if (opts_.start_heat >= 0) world.heat = opts_.start_heat;
    analytics.chase_start();
    // No intro walk plays, so the shell sounds the horn at every chase start.
    (void)intro;
    _sound("horn");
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

// Reads the counters at the moment of the call, so it has to run before the world is reset.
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
    book.end_run(_tally(), reason, world.run_cash, profile_, *reporter_);
    // End beat: 0.3 speed for 0.9 s of real time.
    app_.set_time_scale(0.3);
    _flash(Color(0.1f, 0.2f, 1.0f, 0.3f));
    end_beat_t_ = 0.9;
}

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
    // did says whether this call committed the run; the toast needs that and at least one finished
    // mission.
    if (did && !done.empty()) toast(txt::MISSIONS_DONE, UIK::CASH);
}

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

// Refused when already paused and while intro_t is 0 or more.
void Main::pause() {
    if (state != St::PLAY || paused() || world.intro_t >= 0) return;
    app_.set_paused(true);
    if (sfx_) sfx_->stop_loops();
    _open_pause();
}

void Main::resume() {
    _close_screen();
    // Needed for a pause with no shell panel open, which _close_screen does not lift.
    app_.set_paused(false);
}

void Main::quit_run() {
    app_.set_paused(false);
    _close_screen();
    if (state == St::PLAY && world.chasing) {
        world.end_by_quit();
        book.end_run(_tally(), std::nullopt, world.run_cash, profile_, *reporter_);
    }
    _commit_run();
    _to_menu();
}

bool Main::revive(bool by_video) {
    // The book may refuse, and then nothing here has changed. The panel closes while the state is
    // OVER, so _close_screen neither unpauses nor refreshes the menu.
    if (!book.revive(by_video, state == St::OVER, profile_, *reporter_)) return false;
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
        if (!h.alive() || !rewarded || state != St::OVER) return;
        revive(true);
    });
}

void Main::double_cash_with_ad() {
    if (!book.can_double(state == St::OVER) || !watch_rewarded) return;
    watch_rewarded([this, h = life_.handle()](bool rewarded) {
        if (!h.alive() || !rewarded) return;
        const int bonus = book.double_cash(state == St::OVER, profile_);
        if (bonus <= 0) return;
        _sound("reward");
        toast("+" + Fa::num(bonus) + txt::DOLLAR, UIK::CASH);
        // Rebuilt so the panel shows the new sum and asks again which buttons apply.
        _open_over();
    });
}

void Main::free_cash_with_ad() {
    if (Ads::free_cash_wait(save_.free_cash_t, static_cast<int64_t>(std::time(nullptr))) > 0 || !watch_rewarded) return;
    watch_rewarded([this, h = life_.handle()](bool rewarded) {
        if (!h.alive() || !rewarded) return;
        // The wait restarts when the reward is given, so a video broken off costs nothing.
        save_.free_cash_t = static_cast<int64_t>(std::time(nullptr));
        save_.add_cash(Ads::FREE_CASH);
        _sound("reward");
        if (notify_) notify_->push(Fa::num(Ads::FREE_CASH) + txt::FREE_CASH_TAIL, txt::FREE_CASH_DETAIL, "cash");
        if (state == St::MENU) _refresh_menu();
        if (screens_) screens_->refresh_current();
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
    // An owned city skips the purchase. For a new one unlock_city has to succeed first, and only
    // then is the price logged as spending.
    if (!save_.has_city(id)) {
        if (!save_.unlock_city(id)) {
            _sound("click");
            toast(std::string(txt::CITY_SHORT) + Fa::num(Cat::city(id).price) + txt::CITY_SHORT_TAIL, UIK::RED);
            return false;
        }
        analytics.money("Sink", Cat::city(id).price, "city", id);
        _sound("buy");
    }
    travelling = true;
    // Logged before save_.city changes, as the test needs the old one; travelling to the same city
    // is not counted.
    if (save_.city != id) analytics.design("city:" + id);
    save_.city = id;
    save_.save();
    _close_screen();
    // The world reads the city through its profile hook, so the save had to change first;
    // travelling blocks new starts and a second change meanwhile.
    _to_menu();
    travelling = false;
    return true;
}

void Main::on_car_changed() {
    // During a run the car in play stays; the new one comes with the next reset.
    if (state == St::MENU) world.reset(save_.car);
    _refresh_menu();
}

// ---------------------------------------------------------------- loops

void Main::_follow_overlays() {
    // The stripes and the spoiler show in the body's material: the never-cut one while the
    // player drives the car, the burnt one once it is wrecked, the plain one otherwise.
    for (const auto& c : world.cars)
        if (c) follow_body_override(*c);
}

void Main::tick(double dt) {
    if (opts_.autostart && opts_.autosteer > 0 && state == St::PLAY) {
        const int64_t per = static_cast<int64_t>(opts_.autosteer * 60);
        world.input_steer = (per > 0 && autosteer_tick_ % per < per / 4) ? 1 : 0;
        ++autosteer_tick_;
    }
    // Tried again each tick from autobail seconds on, until exit_car succeeds or the player is
    // already on foot; then the flag ends it.
    if (opts_.autostart && opts_.autobail > 0 && state == St::PLAY && world.chasing && !autobailed_ &&
        world.time >= opts_.autobail)
        autobailed_ = world.exit_car() || world.on_foot();
    world.tick(dt);
    if (sfx_) feed_world_sound(world, *sfx_);
}

// The timers here run on real time and go on during a pause; world.frame is the call a pause
// skips.
void Main::frame(double real_dt) {
    _life_frame(real_dt);
    // The result panel comes up after the end beat, so the 2 seconds are counted from there.
    if (opts_.autostart && opts_.autoretry && state == St::OVER && screen == "over") {
        autoretry_t_ += real_dt;
        if (autoretry_t_ >= 2.0) {
            autoretry_t_ = 0;
            retry();
        }
    }
    if (autostart_pending_ && state == St::MENU) {
        autostart_pending_ = false;
        start_game(false);
    }
    // With autostart the screen waits for a running chase, otherwise for the menu. A start made
    // just above can already count in this same frame.
    if (screen_pending_ && screens_ && (opts_.autostart ? state == St::PLAY && world.chasing : state == St::MENU)) {
        screen_pending_ = false;
        // The pause id goes through pause(), which also pauses the app and stops the sound loops.
        if (opts_.open_screen == "pause")
            pause();
        else
            screens_->open(opts_.open_screen);
    }
    if (end_beat_t_ >= 0) {
        end_beat_t_ -= real_dt;
        // The timer stays below 0 afterwards, so this runs once per game over.
        if (end_beat_t_ < 0) _end_beat_done();
    }
    // Steering, unless a scripted steer drives.
    if (!(opts_.autostart && opts_.autosteer > 0)) {
        const float mid = host_->view_size().x * 0.5f;
        world.input_steer = steer_value(state == St::PLAY && !paused(), touches_, mid, key_left_, key_right_);
    }
    if (!paused()) world.frame(real_dt);
    _refresh_hud(real_dt);
    const float fdt = static_cast<float>(real_dt);
    if (menu_) menu_->step(fdt);
    if (screens_) screens_->step(fdt);
    if (notify_) notify_->step(fdt);
    ads.step(real_dt);
    // After world.frame, so the overlays get the material the body has now.
    _follow_overlays();
    if (flash_t_ > 0 && flash_) {
        flash_t_ -= real_dt;
        flash_->color.a = flash_a_ * static_cast<float>(std::max(0.0, flash_t_ / 0.5));
        if (flash_t_ <= 0) flash_->visible = false;
    }
    if (toast_t_ > 0) {
        toast_t_ -= real_dt;
        if (toast_t_ < 0.5 && toast_) toast_->modulate.a = static_cast<float>(std::max(0.0, toast_t_ / 0.5));
        if (toast_t_ <= 0 && toast_) toast_->visible = false;
    }
    ui::Tweens::main().step(static_cast<float>(real_dt));
    // Last, so the scene picks up the frame's changes, materials included.
    scene.sync();
}

void Main::draw(int width, int height) {
    world.cam.set_view_size(width, height);
    if (gl_ok_) renderer_->render_to_screen(scene.scene, world.cam, width, height);
    // Runs without graphics too, so each frame is closed whether or not it was rendered.
    scene.scene.end_frame();
    if (ui_ready_) {
        // Texts and visibility may have changed since the last draw, so positions are worked out
        // again first.
        host_->layout();
        ui::DrawList dl;
        host_->draw(dl, {width, height});
        gl_ui_->draw(dl, {width, height});
    }
}

void Main::event(const SDL_Event& e) {
    const int w = app_.drawable_width(), h = app_.drawable_height();
    // Looked at first; an event it takes goes no further, not even to the key flags.
    if (_life_event(e)) return;
    if (world.intro_t >= 0) return;
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_a || k == SDLK_LEFT) key_left_ = down;
        if (k == SDLK_d || k == SDLK_RIGHT) key_right_ = down;
        if (!down || e.key.repeat) return;
        // Taken once and passed to the key functions, which choose an action from it; _act then
        // carries it out.
        const shell::InputState in = _input_state();
        if (k == SDLK_TAB || k == SDLK_ESCAPE || k == SDLK_p) _act(shell::pause_key(in));
        else if (k == SDLK_SPACE) _act(shell::bail_key(in));
        else if (k == SDLK_a || k == SDLK_LEFT || k == SDLK_d || k == SDLK_RIGHT) _act(shell::steer_key(in));
        return;
    }
    // Buttons first; a touch a button takes never steers.
    const bool taken = host_->handle_event(e, {w, h});
    auto to_view_x = [&](float px) { return px / std::max(1, w) * host_->view_size().x; };
    auto to_view = [&](float px, float py) {
        return glm::vec2(px / std::max(1, w), py / std::max(1, h)) * host_->view_size();
    };
    // A touch that begins on the display's pause or exit button never steers.
    auto steers = [&](glm::vec2 p) {
        return !taken && state == St::PLAY && !paused() && !(hud_ && touch_blocked(hud_->blocked_rects(), p));
    };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (steers(to_view(static_cast<float>(e.button.x), static_cast<float>(e.button.y))))
                touches_[-1] = to_view_x(static_cast<float>(e.button.x));
            break;
        // Erased without conditions, so a button press or a pause during the hold leaves no stale
        // touch.
        case SDL_MOUSEBUTTONUP: touches_.erase(-1); break;
        case SDL_MOUSEMOTION:
            if (touches_.count(-1)) touches_[-1] = to_view_x(static_cast<float>(e.motion.x));
            break;
        case SDL_FINGERDOWN:
            if (steers(glm::vec2(e.tfinger.x, e.tfinger.y) * host_->view_size()))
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
