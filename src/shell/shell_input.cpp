/*
 * Turns plain values passed in by the shell into decisions, and leaves carrying them out mostly to
 * Main. The key functions map an InputState to an Act, which Main::_act then performs. The timers
 * and the quality check gather frame time between calls and return true when their caller has
 * something to do. Crash data makes a round trip: one session writes the context as ini text, and
 * a later start that finds the session flag still set reads it back as events.
 */
#include "shell/shell_input.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/files.h"
#include "platform/core/ini.h"

namespace zb::shell {

namespace {
bool one_of(std::string_view id, std::initializer_list<std::string_view> ids) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
}  // namespace

Act pause_key(const InputState& s) {
    if (s.intro) return Act::NONE;
    // One act serves both directions: Main::_act looks at paused() and either resumes or pauses.
    if (s.state == State::PLAY) return Act::TOGGLE_PAUSE;
    if (s.state == State::MENU && !s.screen.empty() && !one_of(s.screen, {"tutorial", "update_force", "restore"}))
        return Act::CLOSE_SCREEN;
    return Act::NONE;
}

Act bail_key(const InputState& s) {
    if (s.intro) return Act::NONE;
    if (s.state == State::MENU && s.screen.empty()) return Act::START_RUN;
    if (s.state == State::PLAY && !s.paused) return Act::EXIT_CAR;
    return Act::NONE;
}

Act steer_key(const InputState& s) {
    if (s.intro) return Act::NONE;
    return s.state == State::MENU && s.screen.empty() ? Act::START_RUN : Act::NONE;
}

Act back_button(const InputState& s, bool video_guard) {
    if (video_guard) return Act::NONE;
    // The intro refuses the pause itself; the button only asks for it.
    if (s.state == State::PLAY) return s.intro ? Act::NONE : Act::TOGGLE_PAUSE;
    // PLAY was handled above, so a screen open during play, such as "pause", leads to the toggle
    // and never to CLOSE_SCREEN.
    if (!s.screen.empty())
        return one_of(s.screen, {"over", "match_result", "tutorial", "update_force", "restore"}) ? Act::NONE
                                                                                                 : Act::CLOSE_SCREEN;
    return s.state == State::MENU ? Act::ASK_EXIT : Act::NONE;
}

// A negative t means no countdown is running. After changed(), frames of 0.1 s take t from 0.25 to
// 0.15, 0.05 and -0.05, so the third one decides.
bool RebuildDebounce::frame(double dt, const ViewSig& now) {
    if (t < 0) return false;
    t -= dt;
    if (t >= 0) return false;
    t = -1;
    // A view that went back to the built size and margins needs no rebuild.
    return !(now == built);
}

bool is_menu_screen(std::string_view id) {
    return one_of(id, {"garage", "missions", "daily", "records", "settings", "help", "pause", "shop", "city", "online"});
}

// Main::_rebuild_ui handles several ids by name first, "wheel" and "league" among them; this
// answer settles only those left over.
bool reopens(std::string_view id) {
    return one_of(id, {"over", "match_result", "tutorial", "restore", "update", "update_force", "claims"}) ||
           is_menu_screen(id);
}

std::string crash_text(const CrashContext& c) {
    // crash_events looks these keys up by the same names, so a key renamed only here would be
    // reported as its fallback.
    ini::Document doc;
    auto& k = doc.add_section("c").keys;
    k.set("where", c.where);
    k.set("stars", c.stars);
    k.set("time", c.time);
    k.set("cars", c.cars);
    k.set("cops", c.cops);
    k.set("officers", c.officers);
    k.set("heli", c.heli);
    k.set("foot", c.foot);
    k.set("night", c.night);
    k.set("city", c.city);
    k.set("car", c.car);
    k.set("match", c.match);
    k.set("mem", c.mem);
    k.set("vram", c.vram);
    k.set("fps", c.fps);
    k.set("runs", c.runs);
    k.set("runs5", c.runs5);
    k.set("screen", c.screen);
    return ini::write(doc);
}

bool write_crash_context(const std::string& path, const CrashContext& c) { return files::write_atomic(path, crash_text(c)); }

bool CrashTimer::frame(double dt) {
    t -= dt;
    if (t > 0) return false;
    // Set afresh, not added to: a 9 s frame gives one write, and the next is due 4 s later.
    t = CRASH_CTX_EVERY;
    return true;
}

std::vector<Event> crash_events(const std::optional<std::string>& text, std::optional<double> ram_bytes) {
    std::vector<Event> ev;
    ini::ParseResult pr;
    if (text) pr = ini::parse(*text);
    // Text that does not parse is reported just like absent text.
    if (!text || !pr.ok) {
        ev.push_back({"crash:noctx", std::nullopt});
        return ev;
    }
    auto get = [&](const char* key) { return pr.doc.get("c", key); };
    auto text_of = [&](const char* key, const char* fallback) {
        const ini::Value* v = get(key);
        return v && v->is_text() ? v->as_text() : std::string(fallback);
    };
    auto flag = [&](const char* key) {
        const ini::Value* v = get(key);
        return v && v->as_bool(false);
    };
    auto number = [&](const char* key) {
        const ini::Value* v = get(key);
        return v && v->is_number() ? v->as_real(0.0) : 0.0;
    };
    ev.push_back({"crash:where:" + text_of("where", "?"), std::nullopt});
    // The cast makes the name end in "3" rather than "3.000000".
    ev.push_back({"crash:stars:" + std::to_string(static_cast<int64_t>(number("stars"))), std::nullopt});
    ev.push_back({"crash:city:" + text_of("city", "?"), std::nullopt});
    ev.push_back({std::string("crash:night:") + (flag("night") ? "1" : "0"), std::nullopt});
    ev.push_back({"crash:car:" + text_of("car", "?"), std::nullopt});
    if (flag("foot")) ev.push_back({"crash:onfoot", std::nullopt});
    if (flag("heli")) ev.push_back({"crash:heli", std::nullopt});
    if (flag("match")) ev.push_back({"crash:match", std::nullopt});
    std::string screen = text_of("screen", "");
    if (!screen.empty()) ev.push_back({"crash:screen:" + screen, std::nullopt});
    // A missing or non-numeric key is still sent, as 0.
    for (const char* k : {"time", "cars", "cops", "officers", "mem", "vram", "fps", "runs", "runs5"})
        ev.push_back({std::string("crash:value:") + k, number(k)});
    // Bytes to GiB with one decimal: 6000 MiB is 5.859, which becomes 5.9.
    if (ram_bytes && *ram_bytes > 0)
        ev.push_back({"crash:value:ram_gb", std::round(*ram_bytes / 1073741824.0 * 10.0) / 10.0});
    return ev;
}

std::vector<Event> crash_report(const std::string& path, std::optional<double> ram_bytes) {
    std::optional<std::string> text = files::read_text(path, 1u << 20);
    std::vector<Event> ev = crash_events(text, ram_bytes);
    // Removed even if parsing failed, so a later unclean exit does not report this context again.
    if (text) files::remove(path);
    return ev;
}

UncleanResult unclean_exit_check(DeviceFlags& f) {
    UncleanResult r;
    if (f.session_open) {
        r.unclean = true;
        f.crash_count += 1;
        f.safe_gfx = true;
        f.shadows = false;
        r.apply_settings = true;
    }
    // Read after the branch, so it covers a fresh unclean exit as well as safe_gfx kept from an
    // earlier one.
    r.no_multisampling = f.safe_gfx;
    // Must follow the test above, or every start would count as unclean. The caller has to save
    // the flags for the next start to see it.
    f.session_open = true;
    return r;
}

bool QualityCheck::frame(double dt, bool eligible, bool* done) {
    // Menu, pause and intro frames add neither time nor count, so they cannot distort the average.
    if (!eligible) return false;
    time += dt;
    frames += 1;
    if (time < 10.0) return false;
    if (done) *done = true;
    // 400 frames in 10 s average 40, which is slow; 420 give exactly 42, which is not.
    return static_cast<double>(frames) / time < QUALITY_FPS;
}

Margins safe_margins(bool phone, float view_w, int win_w, int win_h, int sx, int sy, int sw, int sh) {
    Margins m;
    if (!phone || win_w <= 0 || sw <= 0) return m;
    // View units per window pixel. The width's factor also serves the heights, because
    // Main::_view_for_window gives the view the window's shape. With a 720 view on 1440 pixels k
    // is 0.5, so an 80 pixel top inset becomes 40.
    const float k = view_w / static_cast<float>(win_w);
    m.left = static_cast<float>(sx) * k;
    m.top = static_cast<float>(sy) * k;
    // Clamped so that a safe area reaching past the window edge gives 0, not a negative margin.
    m.right = static_cast<float>(std::max(0, win_w - (sx + sw))) * k;
    m.bottom = static_cast<float>(std::max(0, win_h - (sy + sh))) * k;
    return m;
}

}  // namespace zb::shell
