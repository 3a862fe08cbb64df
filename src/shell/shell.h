#pragma once
// The application shell `Main`: owns the chase world and its scene, the interface layer, and the
// MENU / PLAY / OVER state machine; turns keys and touches into steering; books every run end
// (credit, reports) and commits the run to the profile when the result is left.
//
// The in-run display, the main menu, the notification cards and the screen host (with every
// screen and dialog, the result and the pause among them) are the interface's own.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "data/save.h"
#include "game/world/run_book.h"
#include "shell/frame_stats.h"
#include "shell/shell_input.h"
#include "game/world/world.h"
#include "shell/world_scene.h"
#include "platform/app/lifetime.h"
#include "platform/ui/host.h"
#include "services/ads.h"
#include "services/analytics.h"
#include "services/online.h"
#include "services/update_checker.h"
#include "services/dev_ads.h"
#include "services/online_types.h"
#include "ui/hud.h"
#include "ui/menu.h"

namespace zb {

class App;
class Sfx;
class Renderer;
namespace ui {
class GlBackend;
class Label;
class Button;
class Control;
class ColorRect;
class PanelBox;
class ProgressBar;
}  // namespace ui
class Hud;
class MenuScreen;
class Notify;
class Screens;
class ScreenShell;
class Board;
struct RestoreOffer;

// Steering from what is held: -1 only left, +1 only right, else 0; 0 when not steering at all.
int steer_value(bool active, const std::map<int, float>& touches, float mid, bool left_key, bool right_key);

// The profile as the run book sees it.
class SaveProfile : public RunProfile {
public:
    explicit SaveProfile(Save& s) : s_(s) {}
    int best() const override { return static_cast<int>(s_.best); }
    void add_cash(int n) override { s_.add_cash(n); }
    bool spend(int n) override { return s_.spend(n); }
    std::vector<std::string> mission_report(const std::string& kind, int value, bool cumulative) override;
    // A run's end and its count are written behind the frames: the result and the next run's
    // start never wait for the disk.
    void hold_run(const PendingRun& run, int cash, bool same_run) override { s_.hold_run(run, cash, same_run, true); }
    std::vector<std::string> count_run(const PendingRun& latest) override;

private:
    Save& s_;
};

class Main {
    // The process's video and analytics services, when the shell is made without them (tests):
    // declared first so that the references below can bind to them.
    struct OwnServices {
        DevAdSdk sdk;
        Ads ads;
        Analytics analytics;
    };
    std::unique_ptr<OwnServices> own_;

public:
    enum class St { MENU, PLAY, OVER };
    struct Options {
        bool autostart = false;   // start a run as soon as the menu stands
        double autosteer = 0.0;   // with autostart: steer right for a quarter of every period (s); 0 none
        bool portrait = true;
        bool headless = false;
        double start_heat = -1;   // developer: heat at every chase start (3 stars from 68, 5 from 190)
        double autobail = 0;      // with autostart: leave the car this many seconds into each run; 0 never
        bool autoretry = false;   // with autostart: retry two seconds after each result shows
        bool ads = true;         // without services given: the local rewarded-video layer is there
        bool cut = true;         // developer: off draws the chase without the see-through cut
        std::string analytics_log;  // without services given: where the events are appended
        // The process's services (they outlive a rebuilt shell); null: the shell makes its own.
        Ads* ads_service = nullptr;
        Analytics* analytics_service = nullptr;
        bool dev_run = true;     // a development run (the shop's test button)
        bool spin = false;       // developer: with --screen wheel, spin once the wheel shows
        std::string open_screen;    // developer: open this screen once the menu stands (with autostart:
                                    // once the chase runs)
        std::string frame_stats;    // developer: write one row of frame statistics a frame to this CSV
        std::vector<std::string> press;  // developer: press the open screen's button of each text once it shows
        Board* board = nullptr;     // the leaderboards and cloud save (lives for the process)
        Online* online = nullptr;   // the online service's client (lives for the process)
        int64_t dev_duel = 0;       // developer: once the menu stands, race a duel for this stake
        bool dev_league = false;    // developer: once the menu stands, race this week's league
        std::string update_url;     // the update check's address; "" no check
        bool intro = false;         // developer: with autostart, the intro walk plays all the same
        std::string near;           // developer: runs start beside the nearest block of this kind
        std::vector<std::string> missions;  // developer: side goals that start at once
    };

    Main(App& app, Save& save, Sfx* sfx, Options opts);
    ~Main();

    // Application hooks.
    void frame(double real_dt);
    void tick(double dt);
    void draw(int width, int height);
    void event(const SDL_Event& e);
    // After the frame was displayed, with the game's own CPU time of it.
    void frame_done(double game_cpu_ms);

    // Operations the screens call.
    void start_game(bool intro = true);
    void retry();
    void go_home(bool pick_city = false);
    void pause();
    void resume();
    void quit_run();
    bool revive(bool by_video = false);
    void wheel_spin_with_ad();
    // Rewarded videos: `watch_rewarded` shows one and reports whether the reward arrived; it
    // returns false (and never calls back) when no video can be shown. The shell's own video
    // layer (`ads`) answers unless a test puts another in.
    std::function<bool(std::function<void(bool)>)> watch_rewarded;
    void revive_with_ad();
    void double_cash_with_ad();
    void free_cash_with_ad();
    // Opens a menu screen by id (the ten of the menu's buttons and "pause"); others do nothing.
    void open_screen(const std::string& id);
    void apply_settings();
    bool change_city(const std::string& id);
    void on_car_changed();
    void toast(const std::string& text, Color c = Color(1, 1, 1, 1));
    // The settings screen's orientation switch: saved now, applied at the end of the frame, the
    // interface rebuilt one displayed frame later.
    void set_orientation(const std::string& mode);
    // After a restore or a progress reset the whole shell is built anew; the owner of the shell
    // sees `reload_requested` after the frame and replaces it.
    void reload_after_restore();
    bool reload_requested() const { return reload_requested_; }
    // The id of the open screen, "" when none.
    std::string open_screen_id() const;
    // Paid online claims: shown in the idle menu (looking once a second until it is).
    void claims_paid(int64_t total, const std::vector<ClaimLine>& lines);
    // Why the shell can't start ("" when it can): a shader or the interface's program failed, or
    // the frame statistics file can't be written.
    const std::string& startup_error() const { return startup_error_; }
    // Closes the frame statistics file: why a row or the close failed, "" when all went out (or
    // none was asked for).
    std::string finish_frame_stats();
    // The exit question's answer: the session is closed cleanly, the profile saved, the game ends.
    void quit_game();
    // Hands a link to the system's opener; only https and the stores' schemes are opened.
    void open_link(const std::string& url);
    // A rating prompt is asked for (a car bought, a new best of at least 30 s).
    bool rate_pending = false;
    Save& profile_save() const { return save_; }
    Board* board() const { return opts_.board; }
    // ---- online matches (shell_match.cpp)
    // Only in MENU: keeps the record, gives the world the configuration, sets it up for the
    // match and starts the chase (the steering tutorial first while it was never confirmed).
    void start_match(const MatchInfo& info, const MatchConfig& cfg);
    // Commits the run, clears the match and enters the menu; with reopen the online hub opens.
    void leave_match(bool reopen = true);
    bool in_match() const { return match_info.has_value(); }
    std::optional<MatchInfo> match_info;
    std::optional<OnlineResult> match_result;  // the answer to the last send, once it came
    bool match_sending = false;
    Online* online() const { return opts_.online; }
    // The update notice waiting for the idle menu.
    const std::optional<UpdateInfo>& pending_update() const { return pending_update_; }
    UpdateChecker* update_checker() const { return updates_.get(); }
    // What the last start-up found: an unclean exit on a phone, and the events it reported.
    const shell::UncleanResult& unclean() const { return unclean_; }

    St state = St::MENU;
    World world;
    WorldScene scene;
    RunBook book;
    bool paused() const;
    bool travelling = false;
    Ads& ads;
    Analytics& analytics;
    // Interface parts (owned by the interface tree; null before the interface is built).
    Hud* hud() const { return hud_; }
    MenuScreen* menu() const { return menu_; }
    Notify* notify() const { return notify_; }
    Screens* screens() const { return screens_; }
    ui::Control* toast_view() const { return toast_box_; }  // the toast on its backing
    const HudState& hud_state() const { return hud_state_; }
    // The development video's full-view card (shown while its video plays).
    const ui::Control* video_card() const { return video_card_; }

private:
    // `reset`: the world is reset for a new run (a retry has already reset it).
    void _to_menu(bool reset = true);
    // Resets the world for a new run and lets the old run's nodes and GPU memory go at once.
    void _reset_world();
    // A retry goes over four frames under its result, which shows the last picture of the bust
    // scene meanwhile: the old run is let go, the new run built, its meshes and shadows sent to
    // the GPU, then it starts. Returns true on a frame the world neither ticks nor draws.
    bool _retry_frame();
    // A developer's scripted session (autostarted or a scripted match) steers by --autosteer.
    bool _scripted_steer() const;
    void _begin_chase(bool intro);
    void _on_intro_done();
    void _letterbox(bool in);
    void _step_letterbox(double real_dt);
    void _apply_pedestrians();
    void _on_game_over(const std::string& reason);
    void _end_beat_done();
    void _commit_run();
    RunTally _tally() const;
    void _build_ui();
    void _refresh_hud(double dt);
    void _on_screen_closed();
    void _follow_overlays();
    void _refresh_menu();
    void _fill_menu_state();
    friend class ShellLink;
    void _open_over();
    // Rasterises at load the glyphs of the texts a run shows (display, banners, floating texts,
    // the game-over screen), so the run itself sends no glyph page.
    void _warm_texts();
    void _open_pause();
    void _open_tutorial();
    void _close_screen();
    void _dev_screen();
    void _banner(const std::string& text, const Color& c);
    void _storage_notice();
    void _flash(const Color& c);
    void _sound(const std::string& name, float pitch = 1, float db = 0);
    // Life cycle, orientation, rebuild, crash context and the quality check.
    void _startup_checks();
    void _life_frame(double real_dt);
    bool _life_event(const SDL_Event& e);
    void _set_session_open(bool on);
    void _rebuild_ui();
    void _apply_orientation();
    glm::vec2 _view_for_window() const;
    shell::ViewSig _view_sig() const;
    shell::InputState _input_state() const;
    shell::CrashContext _crash_context() const;
    void _act(shell::Act a);
    // Start-up notices: the release notes, the restore offer, the update notice, the rating prompt.
    void _startup_popups();
    void _on_restore_offered();
    void _show_update();
    void _try_rate();
    bool _menu_idle() const;
    // The travel fade of a city change.
    void _travel_frame(double real_dt);
    void _press_frame();
    void _build_travel_layer();
    // Online matches: the send of the result, the result screen once the answer is in, the
    // and the developer's match flags.
    void _send_match_result();
    void _match_frame();
    void _open_match_result();
    void _dev_match();

    App& app_;
    Save& save_;
    Sfx* sfx_;
    Options opts_;
    SaveProfile profile_;
    std::unique_ptr<RunReporter> reporter_;  // run ends go to the analytics log
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<ui::GlBackend> gl_ui_;
    ui::DrawList ui_list_;  // the interface of the last frame; its storage kept from frame to frame
    std::unique_ptr<ui::Host> host_;
    bool ui_ready_ = false;
    bool gl_ok_ = false;

    // Interface parts.
    Hud* hud_ = nullptr;
    HudState hud_state_;
    MenuScreen* menu_ = nullptr;
    MenuState menu_state_;
    Screens* screens_ = nullptr;
    Notify* notify_ = nullptr;
    std::unique_ptr<ScreenShell> link_;  // the screens' side of the shell
    ui::ColorRect* flash_ = nullptr;
    double flash_t_ = 0;
    float flash_a_ = 0;
    ui::Label* toast_ = nullptr;
    ui::PanelBox* toast_box_ = nullptr;  // the toast's backing, placed where it shows
    bool toast_placing_ = false;         // placed again each frame until the open screen stands
    void _place_toast();
    ui::Control* video_card_ = nullptr;  // the development video while it plays
    ui::Label* video_left_ = nullptr;
    bool tutorial_open_ = false;  // the run start waits for the tutorial's action
    bool dev_no_tutorial_ = false;  // the developer's --screen pause: this start skips the tutorial
    std::function<void()> tutorial_action_;
    struct PendingClaims {
        int64_t total = 0;
        std::vector<ClaimLine> lines;
    };
    std::optional<PendingClaims> claims_waiting_;  // shown in the next idle menu
    std::optional<PendingClaims> claims_shown_;    // the open popup's, for a rebuild
    double claims_check_t_ = 0;
    double toast_t_ = 0;
    // The letterbox bars of the intro walk: grown 0..1, and which way they move (0: still).
    ui::ColorRect* bar_top_ = nullptr;
    ui::ColorRect* bar_bottom_ = nullptr;
    double bars_k_ = 0;
    int bars_dir_ = 0;
    bool intro_waiting_ = false;  // the run waits for the world's intro_done
    void _tutorial_then_chase(bool intro);

    std::map<int, float> touches_;
    bool key_left_ = false, key_right_ = false;
    int session_runs_ = 0, session_5star_ = 0;
    int retry_stage_ = 0;  // 0 none; the next frame of a retry: 1 let go, 2 build, 3 send, 4 start
    int64_t retry_asked_ = 0, frames_ = 0;  // a retry waits for the end of the frame it was asked in
    bool retry_work_ = false;  // this frame did a retry's work (its frame statistics say so)
    double end_beat_t_ = -1;  // real seconds left of the slow-motion beat
    int64_t autosteer_tick_ = 0;
    double autoretry_t_ = 0;  // real seconds the result has been up
    bool autobailed_ = false;
    bool autostart_pending_ = false;
    bool screen_pending_ = false;
    shell::RebuildDebounce rebuild_;
    shell::CrashTimer crash_timer_;
    shell::QualityCheck quality_;
    shell::UncleanResult unclean_;
    shell::Margins margins_;
    bool orient_pending_ = false;
    int rebuild_in_frames_ = -1;  // a rebuild due after this many more displayed frames
    double fps_ = 60;             // frames per second, eased
    bool reload_requested_ = false;
    FrameStatsLog frame_stats_;
    std::string startup_error_;
    std::unique_ptr<UpdateChecker> updates_;
    std::optional<UpdateInfo> pending_update_;
    bool restore_waiting_ = false;
    bool match_result_due_ = false;  // the end beat is over; the result opens once the answer is in
    bool dev_match_pending_ = false;
    // City change: seconds into the fade (-1 none), the city, and the layer over everything.
    double travel_t_ = -1;
    std::string travel_city_;
    bool travel_switched_ = false;
    ui::Control* travel_layer_ = nullptr;
    ui::ColorRect* travel_black_ = nullptr;
    ui::Label* travel_label_ = nullptr;
    Lifetime life_;  // last member: timers it owns die before the rest
};

}  // namespace zb
