#pragma once
// Screens: the host of the menu screens and dialogs, one at a time. Opening one replaces the one
// open (without `closed`); closing raises `closed` once. Every opened frame waits two displayed
// frames, then is fitted to the view (only ever shrunk) and pops in. Lists inside screens scroll
// by dragging, with a fling for vertical lists; a drag is never taken for a tap.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/world/match.h"
#include "platform/app/lifetime.h"
#include "platform/ui/containers.h"
#include "platform/ui/control.h"
#include "ui/uik.h"

namespace zb {

class Ads;
class Analytics;
class MenuScreen;
class Notify;
class Screens;
class Save;
class Board;
struct RestoreOffer;
struct UpdateInfo;
class Online;
struct OnlineResult;
struct RunSummary;
struct ClaimLine;

// What a screen was opened with, by name (a rebuild of the interface opens it again with them).
using ScreenArgs = std::map<std::string, std::string>;

// What the back button and the pause key do while a screen is open.
enum class BackRule { Close, Nothing, Resume };

struct ScreenInfo {
    const char* id;
    const char* title;  // "" where the opener supplies it (update notices, travel, run end)
    float width;        // design pixels
    bool closable;
    BackRule back;
};
const std::vector<ScreenInfo>& screen_table();
const ScreenInfo* screen_info(const std::string& id);
// Whether "id" or "id:view" names a screen the host can open as it stands: a screen of the table,
// and a view only where the screen has views of its own (the garage's).
bool screen_known(const std::string& id_view);

// Scale and pivot that bring a frame into the view less 16 design pixels per axis, never enlarging.
struct Fit {
    float f = 1;
    glm::vec2 pivot{0, 0};
};
Fit fit_to_view(glm::vec2 view, glm::vec2 panel_size, glm::vec2 panel_min, glm::vec2 holder_pos,
                glm::vec2 holder_size, float size_factor);

// The shell's side of every player command a screen gives. Every member does nothing by default.
class ScreenShell {
public:
    virtual ~ScreenShell() = default;
    virtual void apply_settings() {}
    virtual void change_city(const std::string&) {}
    virtual void double_cash_with_ad() {}
    virtual void free_cash_with_ad() {}
    virtual void go_home(bool /*to_city_choice*/) {}
    virtual void leave_match(bool) {}
    virtual MenuScreen* menu() { return nullptr; }
    virtual Notify* notify() { return nullptr; }
    virtual void on_car_changed() {}
    virtual void quit_run() {}
    virtual void set_rate_pending(bool) {}
    virtual void reload_after_restore() {}
    virtual void resume() {}
    virtual void retry() {}
    virtual void revive() {}
    virtual void revive_with_ad() {}
    virtual void set_orientation(const std::string&) {}
    virtual void start_match(const MatchInfo&, const MatchConfig&) {}
    virtual void toast(const std::string&, Color) {}
    virtual void wheel_spin_with_ad() {}
    virtual Ads* ads() { return nullptr; }
    virtual Analytics* analytics() { return nullptr; }
    virtual Save* profile() { return nullptr; }
    virtual Board* board() { return nullptr; }
    // Clears the open session, saves and ends the application.
    virtual void quit_game() {}
    // Hands a link to the system's link opener (only the schemes of link_allowed).
    virtual void open_link(const std::string&) {}
    // The online service's client (lives for the process), when there is one.
    virtual Online* online() { return nullptr; }
};

// What a screen with contents of its own keeps while it is open (the garage's tabs): stepped
// every displayed frame, asked by refresh_current to redraw what depends on money, and freed
// with its screen.
class ScreenState {
public:
    virtual ~ScreenState() = default;
    virtual void step(float /*dt*/) {}
    virtual void refresh() {}
};

class Screens;

// What a screen family keeps while its screen is open: dropped by the next `_begin` and by
// `close`. The host asks it to redraw what depends on money (`refresh_current`) and steps it
// every displayed frame, also while the game is paused.
class ScreenPart {
public:
    virtual ~ScreenPart() = default;
    virtual void refresh() {}
    virtual void frame(float dt) { (void)dt; }
    // What an interface rebuild needs to open this screen again as it stands (return targets,
    // a prize still being announced).
    virtual std::map<std::string, std::string> memo() const { return {}; }
    // Dollars already credited that no counter may show yet (a wheel prize while the wheel turns).
    virtual int64_t cash_held() const { return 0; }
};

// How the host opens a screen of its own by id, without arguments (the menu's buttons, an
// interface rebuild, the developer's --screen). One row per screen family's opener.
struct ScreenOpener {
    const char* id;
    void (*open)(Screens&);
};
const std::vector<ScreenOpener>& screen_openers();

// A screen that waits for a network answer takes a ticket when it opens; an answer whose ticket is
// no longer the latest, or whose widget is gone, is dropped.
class AnswerTicket {
public:
    int take() { return ++n_; }
    bool fresh(int t, const LifeHandle& widget) const { return t == n_ && widget.alive(); }

private:
    int n_ = 0;
};

// The open frame's parts (owned by the host's tree).
struct DialogView {
    ui::Control* root = nullptr;
    ui::PanelBox* panel = nullptr;
    ui::VBox* body = nullptr;
    ui::Button* close = nullptr;
    ui::Label* title = nullptr;
    explicit operator bool() const { return root != nullptr; }
};

class Screens : public ui::Control {
public:
    static constexpr float DRAG_START = 14.0f;
    enum class BackAction { OpenExit, Close, Nothing, Resume };

    Screens();
    ~Screens() override;

    ScreenShell* main = nullptr;
    std::string current;
    std::string current_title;  // the title the open screen was opened with ("" for its own)
    DialogView _dlg;
    std::unique_ptr<ScreenState> state;  // the open screen's own, when it has one
    // Microseconds since start; injected by tests.
    std::function<int64_t()> now_us;
    // The process's services as the shell hands them (tests give their own).
    Save* save = nullptr;
    Ads* ads = nullptr;
    Analytics* analytics = nullptr;
    bool dev_run = false;  // development run: the shop's test button
    // What the open frame's close control does, when not simply `close` (the shop and the
    // wheel screen return to where they were opened from). Cleared by every `_begin`.
    std::function<void()> close_rule;
    // The open screen family's state (see ScreenPart).
    std::unique_ptr<ScreenPart> part;
    template <class P>
    P* part_as() const { return dynamic_cast<P*>(part.get()); }
    // A one-shot through the game's sound player (or this hook, in tests).
    std::function<void(const std::string&, float, float)> play_sound;
    void sound(const std::string& name, float pitch = 1, float db = 0);

    bool is_open() const { return !current.empty(); }
    // Dollars of the profile's cash that the open screen holds back from every counter for now.
    int64_t cash_held() const { return part ? part->cash_held() : 0; }
    // What a notification card or a toast must not cover now, in view units: the open dialog's
    // head (its close control and cash) and what its screen named with keep_clear_of (the figures
    // a notice speaks of). Empty while no screen is open.
    std::vector<ui::Rect> keep_clear() const;
    void keep_clear_of(ui::Control* c);
    void close();
    ui::Signal<> closed;
    void refresh_current();

    // Opens a screen: its own contents where it has a builder or an opener, else its titled frame
    // saying it is on its way. "id:sub" hands sub to the builder. Unknown ids open nothing and
    // return false.
    bool open(const std::string& id, const std::string& title = "");
    // The screen's own builder with its arguments, when it has one; else the coming frame.
    bool open(const std::string& id, const ScreenArgs& args);
    ScreenArgs current_args;  // what the open screen was opened with
    DialogView _begin(const std::string& name, const std::string& title, float width = 1200.0f, bool closable = true);

    // The back button (or the pause key) now.
    BackAction back_action() const;

    // ---- leaderboard and city screens (board.cpp, city.cpp)
    void open_leaderboard(const std::string& board = "score");
    void open_city_select();
    void open_city_confirm(const std::string& city_id);
    AnswerTicket board_ticket;                // the leaderboard's request number
    ui::Label* city_notice = nullptr;         // the city screen's notice line
    LifeHandle city_notice_h;
    // ---- start-up and system dialogs (startup.cpp)
    void open_rate();
    void open_restore(const RestoreOffer& offer);
    void open_whats_new();
    void open_update(const UpdateInfo& info);
    void open_exit();
    // The profile the screens read: the shell's, else the process's.
    Save* profile() const;
    // ---- online hub, league and duels (online.cpp)
    void open_online();
    void open_league();
    void open_duel();
    ui::VBox* _ol_body = nullptr;  // the body of the open league or duel screen
    LifeHandle _ol_body_h;
    int _ol_token = 0;             // raised at each opening; an answer is used only under its own
    DialogView _ol_begin(const std::string& id, const std::string& title, float width = 1150);
    // Takes every view out of the body; they are freed at the next step (a pressed button may
    // be among them).
    void _ol_clear();
    ui::Label* _ol_text(const std::string& text, float size = 38, Color col = Color(0.86f, 0.92f, 1, 1));
    void _ol_error(const OnlineResult& answer, std::function<void()> retry);
    bool _ol_fresh(int token) const { return token == _ol_token && _ol_body_h.alive(); }

    void _drag_scroll(ui::ScrollBox* list, const std::vector<ui::Control*>& targets);
    void _hdrag_scroll(ui::ScrollBox* row, const std::vector<ui::Control*>& targets);
    // Building pieces that several screens share (pieces.cpp).
    ui::Label* _header_cash(const DialogView& d, const std::string& back);
    static std::unique_ptr<ui::Button> _plus_button(float size);
    std::unique_ptr<ui::Button> _ad_button(const std::string& text, float font_size, glm::vec2 min_size);
    static std::unique_ptr<ui::HBox> _row(const std::string& label_text, const std::string& value_text,
                                          Color col = Color(1, 1, 1, 1), float size = 44);
    static std::unique_ptr<ui::HBox> _hbox(float sep, bool rtl = true);
    static std::unique_ptr<ui::HBox> _buttons_row();
    static std::unique_ptr<ui::Label> _rank_label(int64_t n, float size, Color col);
    void watch_drag_target(ui::Control* target);   // a widget added to the vertical list later
    void watch_hdrag_target(ui::Control* target);  // one added to the horizontal row later
    bool drag_scrolled() const { return _ds_moved || _hs_moved; }

    // One displayed frame (also while paused): frees replaced screens, runs the fit-and-show
    // sequence and the fling.
    void step(float dt);

    // Fit state of the open frame.
    float fit_scale() const { return fit_f_; }
    bool pop_done() const { return pop_done_; }

    // Vertical drag state.
    ui::ScrollBox* _ds_scroll = nullptr;
    LifeHandle _ds_h;
    bool _ds_down = false, _ds_moved = false;
    glm::vec2 _ds_from{0, 0}, _ds_last{0, 0};
    int _ds_start_v = 0;
    float _ds_vel = 0;
    int64_t _ds_last_us = 0;
    // Horizontal drag state.
    ui::ScrollBox* _hs_scroll = nullptr;
    LifeHandle _hs_h;
    bool _hs_down = false, _hs_moved = false;
    float _hs_from = 0;
    int _hs_start = 0;

private:
    void free_children_later();
    void refit();
    bool ds_input(ui::Control* src, bool on_list, const ui::PointerEvent& e);
    bool hs_input(ui::Control* src, const ui::PointerEvent& e);
    std::vector<std::unique_ptr<ui::Control>> graveyard_;
    std::vector<std::unique_ptr<ScreenState>> states_gone_;  // freed at the next step, like the widgets
    std::vector<std::unique_ptr<ScreenPart>> part_graveyard_;  // a part may be running when dropped
    std::vector<std::pair<ui::Control*, LifeHandle>> keep_clear_;  // the open screen's, see keep_clear
    int fit_wait_ = -1;  // displayed frames left before fitting; -1: none pending
    LifeHandle fit_panel_h_, fit_holder_h_;
    ui::Control* fit_holder_ = nullptr;
    bool popping_ = false, pop_done_ = false;
    float fit_f_ = 1;
    glm::vec2 fit_view_{0, 0};
};

}  // namespace zb
