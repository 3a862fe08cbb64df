#pragma once
// The shell's input and life-cycle mechanisms that need no window: what the pause key, the bail
// key and the back button do by state and open screen, the rebuild debounce after view
// changes, which screens a rebuild reopens (with their arguments), the crash-context file and
// its report after an unclean exit, the unclean-exit check, the automatic quality check and the
// safe margins. The shell feeds them from its frame, input and life-cycle handlers.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zb::shell {

enum class State { MENU, PLAY, OVER };

// ---- keys and the back button ----
enum class Act { NONE, TOGGLE_PAUSE, CLOSE_SCREEN, START_RUN, EXIT_CAR, ASK_EXIT };
struct InputState {
    State state = State::MENU;
    std::string screen;  // the open screen's id, "" when none
    bool paused = false;
    bool intro = false;  // the intro walk runs: every input is consumed
};
// In PLAY it toggles the pause; in MENU it closes an open screen other than "tutorial",
// "update_force" and "restore".
Act pause_key(const InputState& s);
// In MENU with no screen: a run with the intro; in PLAY: leave the car, but not while paused
// (the pause stops the world; a car left during it would be a change behind the pause screen).
Act bail_key(const InputState& s);
// steer_left or steer_right pressed: in MENU with no screen, a run with the intro.
Act steer_key(const InputState& s);
// Ignored while a rewarded video shows and for 1.2 s after it closed. In PLAY it toggles the
// pause; a screen other than "over", "match_result", "tutorial", "update_force" and "restore" is
// closed; in the idle menu the exit question opens.
Act back_button(const InputState& s, bool video_guard);

// ---- rebuild of the interface ----
struct ViewSig {
    float w = 0, h = 0;
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ViewSig& o) const = default;
};
// Every change of the view size restarts the countdown at 0.25 s; when it passes below 0 the
// interface is rebuilt if the size or margins differ from those of the last build.
struct RebuildDebounce {
    double t = -1;
    ViewSig built;
    void changed() { t = 0.25; }
    // True when the interface must be rebuilt now (the caller then calls `built_with`).
    bool frame(double dt, const ViewSig& now);
    void built_with(const ViewSig& s) { built = s; }
};
// The screen open at a rebuild, with what it was opened with, so the rebuild can reopen it.
struct ScreenMemo {
    std::string id;
    std::map<std::string, std::string> args;  // e.g. the update notice's title and link
};
// The ten ids the menu opens by id.
bool is_menu_screen(std::string_view id);
// Reopened after a rebuild: "over", "match_result", "tutorial" (with its continuation), the
// ten menu screens, and the open notices ("restore", "update", "update_force", "claims") with
// their arguments. Any other screen stays closed.
bool reopens(std::string_view id);

// ---- crash context ----
inline constexpr double CRASH_CTX_EVERY = 4.0;
inline constexpr const char* CRASH_CTX_FILE = "last_ctx.cfg";
struct CrashContext {
    std::string where = "menu";
    int stars = 0, time = 0, cars = 0, cops = 0, officers = 0;
    bool heli = false, foot = false, night = false;
    std::string city, car;
    bool match = false;
    int mem = 0, vram = 0, fps = 0, runs = 0, runs5 = 0;
    std::string screen;
};
// The file's text: section "c" with the 18 keys in order.
std::string crash_text(const CrashContext& c);
// Written whole through a temporary file and a rename, so a crash while writing leaves the last
// complete context, never half of one. False when it could not be written.
bool write_crash_context(const std::string& path, const CrashContext& c);
// At the first displayed frame and then every 4 s of frame time (also while paused); phones only.
struct CrashTimer {
    double t = 0;
    bool frame(double dt);  // true when the file is due now
};
struct Event {
    std::string name;
    std::optional<double> value;
};
// The design events of the report from the file's text (none: "crash:noctx" alone).
std::vector<Event> crash_events(const std::optional<std::string>& text, std::optional<double> ram_bytes);
// Reads, reports and deletes the file; an unreadable file is reported and left in place.
std::vector<Event> crash_report(const std::string& path, std::optional<double> ram_bytes);

// ---- unclean exit ----
struct DeviceFlags {
    bool session_open = false;
    int crash_count = 0;
    bool safe_gfx = false, shadows = true;
};
struct UncleanResult {
    bool unclean = false;
    // The profile's graphics changed: the shell applies its settings at once, so pedestrians
    // and chunk shadows built before the check follow the safe switches too.
    bool apply_settings = false;
    bool no_multisampling = false;
};
// On phones at start-up: an open session from last time counts as an unclean exit.
UncleanResult unclean_exit_check(DeviceFlags& f);

// ---- automatic quality ----
inline constexpr double QUALITY_FPS = 42.0;
struct QualityCheck {
    double time = 0;
    int frames = 0;
    // Returns true once, when 10 s have gathered and the average is below 42 frames a second;
    // `done` is then set either way. Skipped when not eligible.
    bool frame(double dt, bool eligible, bool* done);
};

// ---- safe margins ----
struct Margins {
    float left = 0, top = 0, right = 0, bottom = 0;
};
Margins safe_margins(bool phone, float view_w, int win_w, int win_h, int safe_x, int safe_y, int safe_w, int safe_h);

}  // namespace zb::shell
