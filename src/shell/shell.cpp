#include "shell/shell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "data/cat.h"
#include "data/fa.h"
#include "platform/app/app.h"
#include "platform/core/log_text.h"
#include "platform/render/gl.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "platform/ui/containers.h"
#include "platform/ui/gl_backend.h"
#include "platform/ui/tween.h"
#include "platform/ui/widgets.h"
#include "shell/world_sound.h"
#include "services/board.h"
#include "services/sfx.h"
#include "game/world/car.h"
#include "game/cast/car_models.h"
#include "game/city/city.h"
#include "shell/chase_texts.h"
#include "shell/hud_feed.h"
#include "game/look/fx.h"
#include "shell/overlay_follow.h"
#include "game/cast/pedestrians.h"
#include "ui/hud.h"
#include "ui/menu.h"
#include "platform/core/clock.h"
#include "platform/core/rng.h"
#include "ui/fortune_wheel.h"
#include "ui/notify.h"
#include "ui/screens/host.h"
#include "ui/screens/run_end.h"
#include "ui/screens/settings.h"
#include "ui/screens/shop.h"
#include "ui/uik.h"

namespace zb {

namespace {
// Every player-visible text of the shell itself.
namespace txt {
const char* const DOLLAR = " دلار";
const char* const MISSIONS_DONE = "مأموریت انجام شد! جایزه‌ت رو از منو بگیر";
const char* const STEER_HINT_PORTRAIT = "برای فرمان، دکمه‌ی چپ یا راست پایین صفحه را نگه دار";
const char* const STEER_HINT_LANDSCAPE = "برای فرمان، سمت چپ یا راست صفحه را نگه دار";
const char* const STAR_UP = " ستاره! پلیس‌ها بیشتر شدن";
const char* const STAR_DOWN = "ستاره‌ها کم شد!";
const char* const CITY_SHORT = "پول کافی برای سفر نداری! ";
const char* const CITY_SHORT_TAIL = " دلار لازمه";
const char* const VIDEO_CARD = "ویدیوی آزمایشی";
const char* const FREE_CASH_TAIL = " دلار به حسابت اضافه شد";
const char* const FREE_CASH_DETAIL = "ممنون که ویدیو را دیدی!";
const char* const STORAGE_TITLE = "پیشرفتت ذخیره نمی‌شه";
const char* const STORAGE_DETAIL = "پوشه‌ی داده‌های بازی در دسترس نیست؛ بازی ادامه داره، ولی چیزی ذخیره نمی‌شه.";
}  // namespace txt

// The run ends as the analytics log records them, and their scores for the leaderboards.
class AnalyticsReporter : public RunReporter {
public:
    AnalyticsReporter(Analytics& a, Board* b) : a_(a), b_(b) {}
    void chase_end(const RunSummary& s, bool revived) override { a_.chase_end(s.score, s.stars, s.time, revived); }
    void submit(int score, const RunSummary& s) override {
        if (b_) b_->submit(score, s.time, s.stars);
    }
    void money(const std::string& flow, int amount, const std::string& item_type, const std::string& id) override {
        a_.money(flow, amount, item_type, id);
    }

private:
    Analytics& a_;
    Board* b_;
};
}  // namespace

// What the screens may ask of the shell.
class ShellLink : public ScreenShell {
public:
    explicit ShellLink(Main& m) : m_(m) {}
    void apply_settings() override { m_.apply_settings(); }
    void change_city(const std::string& id) override { m_.change_city(id); }
    void double_cash_with_ad() override { m_.double_cash_with_ad(); }
    void free_cash_with_ad() override { m_.free_cash_with_ad(); }
    void go_home(bool pick_city) override { m_.go_home(pick_city); }
    // The menu with its snapshot of the profile brought up to date, so that the caller's
    // refresh shows the cash and badges as they are now.
    MenuScreen* menu() override {
        m_._fill_menu_state();
        return m_.menu();
    }
    Notify* notify() override { return m_.notify(); }
    void on_car_changed() override { m_.on_car_changed(); }
    void quit_run() override { m_.quit_run(); }
    void resume() override { m_.resume(); }
    void retry() override { m_.retry(); }
    void revive() override { m_.revive(false); }
    void revive_with_ad() override { m_.revive_with_ad(); }
    void set_orientation(const std::string& mode) override { m_.set_orientation(mode); }
    void reload_after_restore() override { m_.reload_after_restore(); }
    void toast(const std::string& t, Color c) override { m_.toast(t, c); }
    void set_rate_pending(bool on) override { m_.rate_pending = on; }
    Ads* ads() override { return &m_.ads; }
    Analytics* analytics() override { return &m_.analytics; }
    Save* profile() override { return &m_.profile_save(); }
    Board* board() override { return m_.board(); }
    void quit_game() override { m_.quit_game(); }
    void open_link(const std::string& url) override { m_.open_link(url); }
    void start_match(const MatchInfo& info, const MatchConfig& cfg) override { m_.start_match(info, cfg); }
    void leave_match(bool reopen) override { m_.leave_match(reopen); }
    Online* online() override { return m_.online(); }
    void wheel_spin_with_ad() override { m_.wheel_spin_with_ad(); }

private:
    Main& m_;
};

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

std::vector<std::string> SaveProfile::count_run(const PendingRun& latest) {
    std::vector<std::string> out;
    for (const MissionDef* m : s_.count_run(&latest, true))
        if (m) out.push_back(std::string(m->type));
    return out;
}

Main::Main(App& app, Save& save, Sfx* sfx, Options opts)
    : own_(opts.ads_service && opts.analytics_service ? nullptr : std::make_unique<OwnServices>()),
      world(),
      scene(world),
      ads(opts.ads_service ? *opts.ads_service : own_->ads),
      analytics(opts.analytics_service ? *opts.analytics_service : own_->analytics),
      app_(app),
      save_(save),
      sfx_(sfx),
      opts_(opts),
      profile_(save) {
    if (own_) {
        // A shell made alone (tests): its own development video layer and event log.
        own_->sdk.present = opts_.ads;
        if (!opts_.ads_service) own_->ads.start(&own_->sdk, opts_.ads, {});
        if (!opts_.analytics_service) {
            own_->analytics.start(app.is_phone(), true, nullptr, &ads, Cat::app_version(), {});
            own_->analytics.log_path = opts_.analytics_log;
        }
    }
    // The world reads the profile for the player's car, the city and the side goals.
    world.profile.player_car = [this](int i) {
        PlayerCarSetup s;
        const CarDef& d = Cat::car(i);
        s.model = std::string(d.model);
        s.color = save_.car_color(i);
        s.stats = CarStats::of(save_.tuned_stats(i));
        s.upgrade_levels = save_.upgrade_level_sum(i);
        for (const auto& [part, col] : save_.cos_colors(i).entries) s.cos[part] = col;
        return s;
    };
    world.profile.city = [this] { return save_.city; };
    world.profile.delivery_goal = [this] { return static_cast<int>(save_.active_delivery_goal()); };
    world.profile.barricade_goal = [this] { return static_cast<int>(save_.active_barricade_goal()); };
    world.profile.shadows = [this] { return save_.shadows; };
    world.profile.cash = [this] { return save_.cash; };
    // A fee from the profile is paid only when the profile with it is saved: a failed save
    // leaves the cash as it was, and the world then takes nothing from the run cash either.
    world.profile.spend = [this](int n) {
        if (n < 0 || save_.cash < n) return false;
        save_.cash -= n;
        if (!save_.save()) {
            save_.cash += n;
            return false;
        }
        save_.cash_changed.emit(save_.cash);
        return true;
    };
    world.vibrate = [this](int ms) { save_.vibrate(ms); };
    world.near_kind = opts_.near;
    for (const std::string& m : opts_.missions) world.forced_goals.insert(m);
    world.on_intro_done.push_back([this] { _on_intro_done(); });
    world.play_sound = [this](const std::string& n, float p, float db) { _sound(n, p, db); };
    world.on_game_over.push_back([this](const std::string& r) { _on_game_over(r); });
    world.on_event.push_back([this](const std::string& t, const Color& c) { _banner(t, c); });
    world.on_on_foot_changed.push_back([this](bool on_foot) {
        if (on_foot) {
            _flash(Color(1, 0.4f, 0.1f, 0.35f));
        } else {
            _flash(Color(0.4f, 1, 0.6f, 0.25f));
            if (world.jacks > 0) book.add_pending(profile_.mission_report("jack", world.jacks, false));
        }
    });
    world.on_stars_changed.push_back([this](int stars, bool up) {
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
    if (!gl_ok_) startup_error_ = renderer_->error();
    gl_ui_ = std::make_unique<ui::GlBackend>();
    ui_ready_ = gl_ok_ && gl_ui_->init();
    // The interface and the 3D texts draw the glyph pages through the same textures.
    if (gl_ok_) gl_ui_->share_textures(&renderer_->textures());
    if (gl_ok_ && !ui_ready_) startup_error_ = gl_ui_->error();
    host_ = std::make_unique<ui::Host>();
    reporter_ = std::make_unique<AnalyticsReporter>(analytics, opts_.board);
    link_ = std::make_unique<ShellLink>(*this);
    // The sound player outlives every shell; the video service holds no pointer to this one.
    ads.on_mute = [sfx = sfx_](bool on) {
        if (sfx) sfx->set_muted(on);
    };
    watch_rewarded = [this](std::function<void(bool)> done) { return ads.watch_rewarded(std::move(done)); };
    hud_state_.project = [this](glm::vec3 p) { return project_to_view(world.cam, p, host_->view_size()); };

    UIK::set_portrait(opts_.portrait);
    world.set_portrait(opts_.portrait);
    world.cam.xray = opts_.cut;
    _apply_pedestrians();
    _build_ui();
    _warm_texts();
    _to_menu();
    _startup_checks();
    if (sfx_) sfx_->update_music();
    // The menu shows the profile's cash at once, whether it is shown or not.
    save_.cash_changed.connect(
        [this](int64_t total) {
            menu_state_.cash = total - (screens_ ? screens_->cash_held() : 0);
            if (menu_) menu_->on_cash_changed(menu_state_.cash);
        },
        life_.handle());
    // A profile that can't be kept on disk is said once, now or when a save first fails.
    save_.storage_lost.connect([this] { _storage_notice(); }, life_.handle());
    _storage_notice();
    if (opts_.autostart) autostart_pending_ = true;
    screen_pending_ = !opts_.open_screen.empty();
    // A statistics file that can't be written ends the session before it starts, as a screenshot
    // that can't be does.
    if (!opts_.frame_stats.empty() && !frame_stats_.open(opts_.frame_stats) && startup_error_.empty())
        startup_error_ = frame_stats_.error();
    _startup_popups();
    if (opts_.online)
        opts_.online->claims_paid.connect(
            [this](int64_t total, std::vector<ClaimLine> lines) {
                claims_paid(total, lines);
                if (menu_) _refresh_menu();  // the cash the claims paid
            }, life_.handle());
    dev_match_pending_ = opts_.dev_duel > 0 || opts_.dev_league;
}

void Main::frame_done(double game_cpu_ms) {
    const bool chase = state == St::PLAY && world.chasing && !world.game_ended && !paused();
    frame_stats_.row(game_cpu_ms, session_runs_, chase, retry_work_);
}

std::string Main::finish_frame_stats() {
    frame_stats_.close();
    return frame_stats_.error();
}

Main::~Main() {
    // Leaving the game on a run's result (the window closed, a quit signal) counts the run now;
    // had the process died instead, the next start would have counted it from the profile.
    if (state == St::OVER) book.commit(_tally(), profile_);
    // A shell taken down in order is a clean end of the session, however the loop ended.
    _set_session_open(false);
    if (screens_) screens_->main = nullptr;
    if (sfx_) sfx_->set_muted(false);
}

bool Main::paused() const { return app_.paused(); }

void Main::_sound(const std::string& name, float pitch, float db) {
    if (sfx_) sfx_->play(name, pitch, db);
}

// ---------------------------------------------------------------- interface

void Main::_build_ui() {
    const shell::ViewSig sig = _view_sig();
    rebuild_.built_with(sig);
    host_->set_view_size({sig.w, sig.h});
    ui::Control& root = host_->root();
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
    hud_->build(&hud_state_, margin, opts_.portrait);
    hud_->pause_pressed.connect([this] { pause(); });
    hud_->exit_pressed.connect([this] {
        if (state == St::PLAY) world.exit_car();
    });

    // Menu over the live city.
    fill_menu_state(menu_state_, save_);
    menu_ = root.make<MenuScreen>();
    menu_->set_full_rect();
    menu_->build(&menu_state_, margin, opts_.portrait, opts_.online && opts_.online->enabled());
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
    screens_->save = &save_;
    screens_->ads = &ads;
    screens_->analytics = &analytics;
    screens_->dev_run = opts_.dev_run;
    screens_->closed.connect([this] { _on_screen_closed(); });

    // Toast: a line on a backing of its own, placed when it shows.
    toast_box_ = root.make<ui::PanelBox>();
    toast_box_->style = UIK::panel_style(Color(UIK::NAVY_D.r, UIK::NAVY_D.g, UIK::NAVY_D.b, 0.92f), UIK::EDGE, 4, 22);
    toast_box_->style->margin[ui::LEFT] = toast_box_->style->margin[ui::RIGHT] = UIK::px(28);
    toast_box_->style->margin[ui::TOP] = toast_box_->style->margin[ui::BOTTOM] = UIK::px(10);
    toast_box_->mouse_filter = ui::MouseFilter::Ignore;
    toast_box_->set_anchors(0, 0, 0, 0);
    {
        auto l = UIK::label("", 60, UIK::WHITE, 14, true);
        l->autowrap = true;
        toast_ = static_cast<ui::Label*>(toast_box_->add(std::move(l)));
    }
    toast_box_->visible = false;

    // Notification cards, over everything.
    notify_ = root.make<Notify>();
    notify_->set_full_rect();
    notify_->top_margin = margin.top;
    notify_->bottom_margin = margin.bottom;
    notify_->keep_clear = [this] { return screens_ ? screens_->keep_clear() : std::vector<ui::Rect>{}; };

    // A city change under way keeps its fade over everything.
    travel_layer_ = nullptr;
    if (travel_t_ >= 0) _build_travel_layer();
    // The letterbox bars stand over everything; a rebuild during the intro brings them back.
    bar_top_ = bar_bottom_ = nullptr;
    if (bars_k_ > 0 || bars_dir_ > 0) {
        bar_top_ = root.make<ui::ColorRect>(Color(0, 0, 0, 1));
        bar_bottom_ = root.make<ui::ColorRect>(Color(0, 0, 0, 1));
        for (ui::ColorRect* b : {bar_top_, bar_bottom_}) b->mouse_filter = ui::MouseFilter::Ignore;
        _step_letterbox(0);
    }

    // The development video, over everything while it plays.
    auto card = std::make_unique<ui::ColorRect>(Color(0.02f, 0.02f, 0.05f, 0.96f));
    card->set_full_rect();
    card->mouse_filter = ui::MouseFilter::Stop;
    card->visible = false;
    video_card_ = root.add(std::move(card));
    lab(video_card_, 64, UIK::YELLOW, {0.5f, 0.5f}, {{-500, -120}, {1000, 100}}, ui::HAlign::Center)
        ->set_text(txt::VIDEO_CARD);
    video_left_ = lab(video_card_, 120, UIK::WHITE, {0.5f, 0.5f}, {{-300, 0}, {600, 160}}, ui::HAlign::Center);
}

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
        const int64_t n = 1023456789;
        hud_state_.profile_cash = n;
        hud_state_.total_score = n;
        hud_state_.time = d * 61.0 + (d == 0 ? 600 : 0);
        hud_state_.chasing = true;
        hud_state_.has_player = true;
        hud_state_.player.nitro_t = hud_state_.player.flat_t = 1;
        hud_state_.shield_t = 1;
        hud_state_.bust = 0.5;
        hud_state_.combo = int(n);
        hud_state_.last_near = hud_state_.time;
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
        toast_box_->visible = true;
        for (const std::string& t : {std::string(txt::MISSIONS_DONE), number_specimen() + txt::DOLLAR})
            toast_->set_text(t), draw();
        toast_box_->visible = false;
    }
    hud_state_ = keep;
    hud_->reset_view();
    hud_->visible = hud_shown;
    if (menu_) menu_->visible = menu_shown;
    // The game-over screen, with every digit in its figures, opened on a host of screens of its
    // own that is drawn once here and never shown.
    auto* over = host_->root().make<Screens>();
    over->save = &save_;
    over->ads = &ads;
    RunSummary s;
    s.score = 1023456789;
    s.cash = 1023456789;
    s.time = 3599.9;
    s.stars = 5;
    s.near = s.cops = s.jacks = 1023456789;
    s.new_best = true;
    s.can_revive = true;
    s.doubled = false;
    // A button's text has an outline when it is enabled and none when it is not (the video
    // buttons wait for a video to load): each is drawn both ways.
    auto flip_buttons = [](ui::Control& c, auto& self) -> void {
        if (auto* b = dynamic_cast<ui::Button*>(&c)) b->disabled = !b->disabled;
        for (const auto& ch : c.children()) self(*ch, self);
    };
    for (const char* reason : {"busted", "drowned"}) {
        s.reason = reason;
        open_game_over(*over, s);
        if (over->_dlg.panel) over->_dlg.panel->modulate.a = 1;
        draw();
        flip_buttons(*over, flip_buttons);
        draw();
    }
    host_->root().take(over);
}

void Main::_storage_notice() {
    std::string why;
    if (!save_.take_storage_notice(&why)) return;
    std::fprintf(stderr, "zarbad: progress will not be saved: %s\n", log_escape(why).c_str());
    if (notify_) notify_->push(txt::STORAGE_TITLE, txt::STORAGE_DETAIL, "error");
}

void Main::_letterbox(bool in) {
    bars_dir_ = in ? 1 : -1;
    if (in && !bar_top_) {
        ui::Control& root = host_->root();
        bar_top_ = root.make<ui::ColorRect>(Color(0, 0, 0, 1));
        bar_bottom_ = root.make<ui::ColorRect>(Color(0, 0, 0, 1));
        for (ui::ColorRect* b : {bar_top_, bar_bottom_}) b->mouse_filter = ui::MouseFilter::Ignore;
        _step_letterbox(0);
    }
}

void Main::_step_letterbox(double real_dt) {
    if (bars_dir_ > 0) bars_k_ = std::min(1.0, bars_k_ + real_dt / 0.45);
    else if (bars_dir_ < 0) bars_k_ = std::max(0.0, bars_k_ - real_dt / 0.35);
    if (!bar_top_ || !bar_bottom_) return;
    if (bars_dir_ < 0 && bars_k_ <= 0) {
        host_->root().take(bar_top_);
        host_->root().take(bar_bottom_);
        bar_top_ = bar_bottom_ = nullptr;
        bars_dir_ = 0;
        return;
    }
    const float h = static_cast<float>(0.11 * bars_k_) * host_->view_size().y;
    bar_top_->set_anchors(0, 0, 1, 0);
    bar_top_->set_offsets(0, 0, 0, h);
    bar_bottom_->set_anchors(0, 1, 1, 1);
    bar_bottom_->set_offsets(0, -h, 0, 0);
}

void Main::_apply_pedestrians() { world.set_pedestrians(save_.pedestrians && !save_.safe_gfx); }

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
    if (!toast_ || !toast_box_) return;
    toast_->set_text(text);
    toast_->color = c;
    _place_toast();
    toast_box_->style->border_color = Color(c.r, c.g, c.b, 0.8f);
    toast_box_->modulate.a = 1;
    toast_box_->visible = true;
    toast_t_ = 1.5;
    toast_placing_ = true;
    UIK::pop(toast_box_, 1.3f);
}

void Main::_place_toast() {
    // As wide as its line, up to the toast's width; a longer text wraps.
    const bool portrait = opts_.portrait;
    const float most = UIK::px(portrait ? 700 : 1400);
    toast_->autowrap = false;
    auto line = toast_->text_layout();
    const float w = std::min(most, line ? line->width : most);
    toast_->autowrap = true;
    toast_->custom_min_size.x = w;
    toast_->fit(ui::Rect(0, 0, w, 1));  // measured for that width from now on
    toast_box_->update_min_sizes();
    const glm::vec2 size = toast_box_->min_size();
    // Where it has always stood, above the middle of the view, unless that covers the open
    // dialog's head or what the screen says a notice must leave in view; then the nearest place
    // above or below those that covers neither.
    const glm::vec2 view = host_->view_size();
    const glm::vec2 want = glm::vec2(view.x * 0.5f, view.y * 0.5f - UIK::px(portrait ? 160 : 240)) - size * 0.5f;
    const std::vector<ui::Rect> keep = screens_ ? screens_->keep_clear() : std::vector<ui::Rect>{};
    const float m = UIK::px(16);
    const glm::vec2 at =
        clear_spot(size, tries_around(want, size, keep, UIK::px(12)), keep, ui::Rect({m, m}, view - 2.0f * m));
    toast_box_->set_offsets(at.x, at.y, at.x + size.x, at.y + size.y);
    toast_box_->fit(ui::Rect(at, size));
    toast_box_->pivot = size * 0.5f;
}

void Main::_fill_menu_state() {
    fill_menu_state(menu_state_, save_);
    // A wheel prize under way shows in the menu's counter when the wheel stops, as in the wheel's.
    if (screens_) menu_state_.cash -= screens_->cash_held();
}

void Main::_refresh_menu() {
    if (!menu_) return;
    _fill_menu_state();
    menu_->refresh();
}

void Main::_refresh_hud(double dt) {
    if (!hud_ || !hud_->visible) return;
    fill_hud_state(hud_state_, world, save_.cash);
    // The frame loop's real-time clock: it runs on under the pause as the wall clock does, and
    // a --fixed-dt run advances it by exactly a frame each frame, so its pictures repeat.
    hud_state_.process_ms = static_cast<uint64_t>(std::llround(app_.runtime().real_time() * 1000.0));
    hud_->refresh(static_cast<float>(dt));
    hud_->set_steer(static_cast<float>(world.input_steer));
}

void Main::_on_screen_closed() {
    if (state == St::MENU) {
        _refresh_menu();
        _show_update();
        _try_rate();
    }
    else if (state == St::PLAY && paused()) app_.set_paused(false);
}

void Main::open_screen(const std::string& id) {
    static const char* const ids[] = {"garage", "missions", "daily",  "records", "settings", "help",
                                      "pause",  "shop",     "city",   "online"};
    if (!screens_) return;
    for (const char* k : ids)
        if (id == k) {
            // The shop opened from the menu has no screen to return to.
            if (id == "shop") open_shop(*screens_, "");
            else screens_->open(id);
            return;
        }
}

void Main::_close_screen() {
    // Closing raises `closed`: the menu is refreshed, a paused run goes on.
    if (screens_ && screens_->is_open()) screens_->close();
}

void Main::_open_over() {
    if (screens_) open_game_over(*screens_, book.over_info());
}

void Main::_open_pause() {
    if (screens_) open_pause(*screens_);
}

void Main::_open_tutorial() {
    if (screens_) open_tutorial(*screens_, tutorial_action_);
}

void Main::claims_paid(int64_t total, const std::vector<ClaimLine>& lines) {
    if (total <= 0) return;
    // Claims paid while one popup waits are added to it.
    if (!claims_waiting_) claims_waiting_ = PendingClaims{};
    claims_waiting_->total += total;
    claims_waiting_->lines.insert(claims_waiting_->lines.end(), lines.begin(), lines.end());
    claims_check_t_ = 0;
}

// What --screen opens, and the states some screens need first: a run for "pause" and "over",
// a sample verdict for "match_result", sample claims for "claims", the free spin for --spin.
void Main::_dev_screen() {
    const std::string id = opts_.open_screen;
    const bool running = state == St::PLAY && world.chasing && !paused() && !world.game_ended;
    if (id == "over") {
        // A real run's end: started from the menu when not under way, ended 10 s into the chase.
        if (state == St::MENU && !screens_->is_open() && !opts_.autostart) start_game(false);
        if (!running || world.time < 10) return;
        screen_pending_ = false;
        world.run_cash += 120;  // something to double, so every offer of the screen shows
        world._end("busted");
        return;
    }
    if (id == "pause" && state == St::PLAY) {
        // The run this flag started: paused once its chase runs.
        if (!running) return;
        screen_pending_ = false;
        pause();
        return;
    }
    if (opts_.autostart ? !running : (state != St::MENU || screens_->is_open())) return;
    screen_pending_ = false;
    if (id == "pause") {
        if (state == St::MENU) {
            // Straight to the chase, as an autostarted session goes: a profile that never
            // confirmed the tutorial would otherwise stop there, where no pause is allowed.
            dev_no_tutorial_ = true;
            start_game(false);
            screen_pending_ = true;  // paused once the chase runs
        } else {
            pause();
        }
    } else if (id == "tutorial") {
        if (!save_.tutorial_seen) start_game(false);
        else open_tutorial(*screens_, {});
    } else if (id == "match_result") {
        MatchInfo m;
        m.kind = "duel";
        RunSummary r;
        r.score = 4820;
        r.time = 96;
        r.stars = 4;
        r.cash = 185;
        open_match_result(*screens_, m, r, nullptr, [this, h = life_.handle()](std::function<void(const OnlineResult&)> cb) {
            app_.runtime().after(
                1.5,
                [cb] {
                    OnlineResult v;
                    v.ok = true;
                    v.status = 200;
                    v.data = {{"result", "win"}, {"prize", 400}, {"rival", {{"name", "راننده‌ی ۲۱۷"}, {"score", 3910}}}};
                    cb(v);
                },
                TimeMode::Real, h);
        });
    } else if (id == "claims") {
        claims_paid(700, {{claim_text("duel_win"), 400}, {claim_text("duel_refund"), 200}, {claim_text("league_prize"), 100}});
    } else if (id == "wheel") {
        open_wheel(*screens_);
        if (opts_.spin)
            app_.runtime().after(
                0.6,
                [this] {
                    if (screens_) wheel_spin_free(*screens_);
                },
                TimeMode::Real, life_.handle());
    } else if (id == "shop") {
        open_shop(*screens_, "");
    } else {
        screens_->open(id);
    }
}

// ---------------------------------------------------------------- states

void Main::_to_menu(bool reset) {
    state = St::MENU;
    if (intro_waiting_) {
        intro_waiting_ = false;
        _letterbox(false);
    }
    // Every entry into the menu ends a match: the world goes back to the profile's car and city.
    World::match_cfg = MatchConfig{};
    match_info.reset();
    match_result_due_ = false;
    tutorial_open_ = false;
    tutorial_action_ = nullptr;
    if (sfx_) sfx_->menu_quiet = true;
    app_.set_paused(false);
    app_.set_time_scale(1.0);
    end_beat_t_ = -1;
    if (reset) _reset_world();
    City::warm_sign_texts();  // the theme may have changed
    if (hud_) {
        hud_->visible = false;
        hud_->reset_view();
    }
    if (menu_) menu_->visible = true;
    _refresh_menu();
    _close_screen();
    touches_.clear();
    app_.runtime().at_end_of_frame([this] { _show_update(); }, life_.handle());
}

void Main::_reset_world() {
    world.reset(save_.car);
    // The old run's nodes and their buffers go now, so that the new run's first frame does not
    // hold both runs.
    scene.scene.end_frame();
    if (gl_ok_) renderer_->release_now();
}

void Main::start_game(bool intro) {
    if (state != St::MENU || travelling || (screens_ && screens_->is_open())) return;
    state = St::PLAY;
    if (sfx_) sfx_->menu_quiet = false;
    ++session_runs_;
    book.start_run();
    if (menu_) menu_->visible = false;
    // The intro walk, when asked for: the display waits behind the letterbox bars until the
    // world reports the walk's end; the tutorial (when due) and the chase come after it.
    if (intro && World::intro_enabled) {
        if (hud_) hud_->visible = false;
        _letterbox(true);
        intro_waiting_ = true;
        world.start_intro();
        return;
    }
    _tutorial_then_chase(false);
}

void Main::_on_intro_done() {
    if (!intro_waiting_) return;
    intro_waiting_ = false;
    _letterbox(false);
    if (state != St::PLAY) return;
    _tutorial_then_chase(true);
}

void Main::_tutorial_then_chase(bool intro) {
    // Until the player has confirmed the steering tutorial once, it stands between the start and
    // the chase: the in-run display stays hidden and the chase begins only when its action runs
    // (a rebuild meanwhile reopens it with the same action). A developer's autostarted session
    // drives itself and goes straight to the chase.
    const bool skip_tutorial = dev_no_tutorial_;
    dev_no_tutorial_ = false;
    if (!save_.tutorial_seen && screens_ && !opts_.autostart && !skip_tutorial) {
        if (hud_) hud_->visible = false;
        tutorial_open_ = true;
        tutorial_action_ = [this, h = life_.handle(), intro] {
            if (!h.alive() || !tutorial_open_) return;
            tutorial_open_ = false;
            if (state == St::PLAY) _begin_chase(intro);
        };
        _open_tutorial();
        return;
    }
    _begin_chase(intro);
}

void Main::_begin_chase(bool intro) {
    if (state != St::PLAY) return;
    if (hud_) {
        hud_->visible = true;
        fill_hud_state(hud_state_, world, save_.cash);
        hud_->reset_view();
    }
    world.start_chase();
    autobailed_ = false;
    if (opts_.start_heat >= 0) world.heat = opts_.start_heat;
    analytics.chase_start();
    // The intro sounds its own horn.
    if (!intro) _sound("horn");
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
    book.end_run(_tally(), reason, world.run_cash, profile_, *reporter_, in_match());
    if (in_match()) _send_match_result();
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
    if (in_match()) {
        // The match result waits for the service's answer.
        match_result_due_ = true;
        _match_frame();
        return;
    }
    _open_over();
}

void Main::_commit_run() {
    bool did = false;
    const std::vector<std::string> done = book.commit(_tally(), profile_, &did);
    if (did && !done.empty()) toast(txt::MISSIONS_DONE, UIK::CASH);
}

void Main::retry() {
    if (retry_stage_ != 0) return;
    _commit_run();
    // The old run's teardown, the new run's build and its first sending to the GPU each take a
    // frame of their own, behind the result and the last picture of the bust scene: the frame the
    // retry is asked in keeps its picture, and they follow.
    retry_stage_ = 1;
    retry_asked_ = frames_;
}

bool Main::_retry_frame() {
    retry_work_ = false;
    if (retry_stage_ == 0 || (retry_stage_ == 1 && frames_ == retry_asked_)) return false;
    retry_work_ = true;
    switch (retry_stage_) {
        case 1:
            world.let_go();
            scene.sync();  // the cars' nodes leave the scene
            scene.scene.end_frame();
            if (gl_ok_) renderer_->release_now();
            retry_stage_ = 2;
            return true;
        case 2:
            _reset_world();
            retry_stage_ = 3;
            return true;
        case 3:
            // Its meshes and its blocks' shadows go to the GPU now rather than in its first frame.
            scene.sync();
            if (gl_ok_) {
                renderer_->prepare(scene.scene, world.cam, app_.drawable_width(), app_.drawable_height());
                // And the driver is done with that work before the run's first frame, which then
                // holds the new run's own frame alone.
                renderer_->release_now();
            }
            retry_stage_ = 4;
            return true;
        case 4:
            retry_stage_ = 0;
            _close_screen();
            _to_menu(false);
            start_game(false);
            return false;
        default: return false;
    }
}

void Main::go_home(bool pick_city) {
    if (retry_stage_ != 0) return;
    const RunSummary last = book.over_info();
    _commit_run();
    _to_menu();
    if (pick_city) {
        if (screens_) screens_->open_city_select();
        return;
    }
    if (last.new_best && last.time >= 30.0) {
        rate_pending = true;
        _try_rate();
    }
}

void Main::pause() {
    if (state != St::PLAY || paused() || world.intro_t >= 0 || tutorial_open_) return;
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
    if (state == St::PLAY && world.chasing) {
        world.end_by_quit();
        book.end_run(_tally(), std::nullopt, world.run_cash, profile_, *reporter_, in_match());
        // A match quit from the pause screen still sends its result; no result screen opens.
        if (in_match()) _send_match_result();
    }
    _commit_run();
    _to_menu();
}

bool Main::revive(bool by_video) {
    if (in_match() || retry_stage_ != 0) return false;  // an online race is not continued, nor a run let go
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
        if (!h.alive() || !rewarded || retry_stage_ != 0) return;
        const int bonus = book.double_cash(state == St::OVER, profile_);
        if (bonus <= 0) return;
        _sound("reward");
        toast("+" + Fa::num(bonus) + txt::DOLLAR, UIK::CASH);
        _open_over();
    });
}

void Main::free_cash_with_ad() {
    if (ads.free_cash_wait(save_.free_cash_t) > 0 || !watch_rewarded) return;
    watch_rewarded([this, h = life_.handle()](bool rewarded) {
        if (!h.alive() || !rewarded) return;
        save_.free_cash_t = (ads.clock ? *ads.clock : Clock::get()).unix_time();
        save_.add_cash(Ads::FREE_CASH);
        _sound("reward");
        if (notify_) notify_->push(Fa::num(Ads::FREE_CASH) + txt::FREE_CASH_TAIL, txt::FREE_CASH_DETAIL, "cash");
        if (state == St::MENU) _refresh_menu();
        if (screens_) screens_->refresh_current();
    });
}

void Main::wheel_spin_with_ad() {
    if (save_.wheel_ads_left() <= 0 || !watch_rewarded) return;
    watch_rewarded([this, h = life_.handle()](bool rewarded) {
        if (!h.alive() || !rewarded) return;
        if (screens_ && screens_->current == "wheel") {
            wheel_spin_after_ad(*screens_);
            return;
        }
        // Won away from the wheel: drawn and paid at once, without a wheel.
        Rng rng((static_cast<uint64_t>(Rng::global().next_u32()) << 32) | Rng::global().next_u32());
        const int segment = FortuneWheel::pick(rng);
        const int prize = FortuneWheel::PRIZES[static_cast<size_t>(segment)].dollars;
        save_.use_wheel_spin(true);
        save_.add_cash(prize);
        _sound("reward");
        if (screens_) announce_wheel_prize(*screens_, prize);
    });
}

void Main::apply_settings() {
    if (sfx_) {
        sfx_->update_music();
        if (!save_.sound) sfx_->stop_loops();
    }
    world.set_shadows(save_.shadows);
    _apply_pedestrians();
}

bool Main::change_city(const std::string& id) {
    // Refused in a run, while a run waits for its commit, or while a travel is under way.
    if (!Cat::has_city_row(id) || !Cat::city(id).ready) return false;
    if (state != St::MENU || travelling) return false;
    if (!save_.has_city(id)) {
        if (!save_.unlock_city(id)) {
            _sound("click");
            toast(std::string(txt::CITY_SHORT) + Fa::num(Cat::city(id).price) + txt::CITY_SHORT_TAIL, UIK::RED);
            return false;
        }
        analytics.money("Sink", Cat::city(id).price, "city", id);
        _sound("buy");
    }
    // The black fade comes first; the city changes behind it (_travel_frame).
    travelling = true;
    travel_city_ = id;
    travel_t_ = 0;
    travel_switched_ = false;
    _build_travel_layer();
    return true;
}

void Main::on_car_changed() {
    if (state == St::MENU) _reset_world();
    _refresh_menu();
}

// ---------------------------------------------------------------- loops

void Main::_follow_overlays() {
    // The stripes and the spoiler show in the body's material: the never-cut one while the
    // player drives the car, the burnt one once it is wrecked, the plain one otherwise.
    for (const auto& c : world.cars)
        if (c) follow_body_override(*c);
}

bool Main::_scripted_steer() const {
    return (opts_.autostart || opts_.dev_duel > 0 || opts_.dev_league) && opts_.autosteer > 0;
}

void Main::tick(double dt) {
    if (retry_stage_ != 0) return;  // the world is being let go or built
    if (_scripted_steer() && state == St::PLAY) {
        const int64_t per = static_cast<int64_t>(opts_.autosteer * 60);
        world.input_steer = (per > 0 && autosteer_tick_ % per < per / 4) ? 1 : 0;
        ++autosteer_tick_;
    }
    if (opts_.autostart && opts_.autobail > 0 && state == St::PLAY && world.chasing && !autobailed_ &&
        world.time >= opts_.autobail)
        autobailed_ = world.exit_car() || world.on_foot();
    world.tick(dt);
    if (sfx_) feed_world_sound(world, *sfx_);
}

void Main::frame(double real_dt) {
    save_.poll_writes();
    const bool held = _retry_frame();
    _life_frame(real_dt);
    _travel_frame(real_dt);
    _press_frame();
    _match_frame();
    if (opts_.autostart && opts_.autoretry && state == St::OVER && open_screen_id() == "over") {
        autoretry_t_ += real_dt;
        if (autoretry_t_ >= 2.0) {
            autoretry_t_ = 0;
            retry();
        }
    }
    if (autostart_pending_ && state == St::MENU) {
        autostart_pending_ = false;
        start_game(opts_.intro);
    }
    if (screen_pending_ && screens_) _dev_screen();
    // Paid claims wait for the idle menu, looking once a second.
    if (claims_waiting_) {
        claims_check_t_ -= real_dt;
        if (claims_check_t_ <= 0) {
            claims_check_t_ = 1.0;
            if (state == St::MENU && screens_ && !screens_->is_open()) {
                claims_shown_ = std::move(claims_waiting_);
                claims_waiting_.reset();
                open_claims(*screens_, claims_shown_->total, claims_shown_->lines);
            }
        }
    }
    if (end_beat_t_ >= 0) {
        end_beat_t_ -= real_dt;
        if (end_beat_t_ < 0) _end_beat_done();
    }
    // Steering, unless a scripted steer drives.
    if (!_scripted_steer()) {
        const float mid = host_->view_size().x * 0.5f;
        world.input_steer = steer_value(state == St::PLAY && !paused(), touches_, mid, key_left_, key_right_);
    }
    if (!paused() && !held) world.frame(real_dt);
    _refresh_hud(real_dt);
    const float fdt = static_cast<float>(real_dt);
    if (menu_) menu_->step(fdt);
    if (screens_) screens_->step(fdt);
    // A prize held back by a screen that has gone (the wheel closed or replaced mid-spin) shows now.
    if (menu_ && screens_ && menu_state_.cash != save_.cash - screens_->cash_held()) {
        menu_state_.cash = save_.cash - screens_->cash_held();
        menu_->on_cash_changed(menu_state_.cash);
    }
    if (notify_) notify_->step(fdt);
    ads.step(real_dt);
    if (video_card_) {
        auto* dev = dynamic_cast<DevAdSdk*>(ads.sdk());
        const bool on = dev && dev->playing();
        video_card_->visible = on;
        if (on && video_left_) video_left_->set_text(Fa::num(static_cast<int64_t>(std::ceil(dev->left()))));
    }
    _follow_overlays();
    if (flash_t_ > 0 && flash_) {
        flash_t_ -= real_dt;
        flash_->color.a = flash_a_ * static_cast<float>(std::max(0.0, flash_t_ / 0.5));
        if (flash_t_ <= 0) flash_->visible = false;
    }
    if (toast_t_ > 0) {
        // A screen opened with the toast (a claim rebuilds its screen) is laid out only now, and
        // grows as it pops in: the toast keeps its place clear of it until it stands.
        if (toast_placing_) {
            _place_toast();
            toast_placing_ = screens_ && screens_->is_open() && !screens_->pop_done();
        }
        toast_t_ -= real_dt;
        if (toast_t_ < 0.5 && toast_box_) toast_box_->modulate.a = static_cast<float>(std::max(0.0, toast_t_ / 0.5));
        if (toast_t_ <= 0 && toast_box_) toast_box_->visible = false;
    }
    _step_letterbox(real_dt);
    ui::Tweens::main().step(static_cast<float>(real_dt));
    if (!held) scene.sync();
    ++frames_;
}

void Main::draw(int width, int height) {
    world.cam.set_view_size(width, height);
    // The interface's own 3D views (garage previews, car thumbnails) first: what their callbacks
    // change in the interface is laid out below.
    if (gl_ok_) OffscreenView::render_live(*renderer_);
    // The next run's blocks, built while a result shows, go to the GPU a block a frame.
    if (gl_ok_)
        for (const MeshPtr& m : world.city().take_prepared_meshes(1)) renderer_->upload_ahead(m);
    // While a retry lets the old run go and builds the new one, the result stands over the last
    // picture of the bust scene, kept from the frame the retry was asked in.
    if (gl_ok_ && !(retry_stage_ >= 2 && renderer_->show_kept(width, height)))
        renderer_->render_to_screen(scene.scene, world.cam, width, height, retry_stage_ == 1);
    scene.scene.end_frame();
    if (ui_ready_) {
        // Over the frames of a retry the result stands as it was drawn when the retry was asked:
        // its list is sent again rather than laid out anew, as the picture under it is kept.
        const bool kept = retry_stage_ >= 2 && ui_list_.target_size() == glm::ivec2(width, height);
        if (!kept) {
            host_->layout();
            ui_list_.clear();
            host_->draw(ui_list_, {width, height});
        }
        gl_ui_->draw(ui_list_, {width, height});
    }
}

void Main::event(const SDL_Event& e) {
    const int w = app_.drawable_width(), h = app_.drawable_height();
    if (_life_event(e)) return;
    if (retry_stage_ != 0) return;  // the result's buttons are done with for the frames of a retry
    if (world.intro_t >= 0) return;
    // While a text field is being typed in, the keys are its own (a letter or a space is no
    // steering, pause or bail key); Escape and Tab still act as the pause key.
    if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && host_->focused_field()) {
        const SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_ESCAPE || k == SDLK_TAB) host_->focus(nullptr);
        else {
            host_->handle_event(e, {w, h});
            return;
        }
    }
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_a || k == SDLK_LEFT) key_left_ = down;
        if (k == SDLK_d || k == SDLK_RIGHT) key_right_ = down;
        if (!down || e.key.repeat) return;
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
