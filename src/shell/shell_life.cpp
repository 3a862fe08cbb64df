// The shell's life cycle: the start-up checks on phones, the per-frame quality check, crash
// context and rebuild countdown, orientation changes, the interface rebuild, the life-cycle
// notices and the keys and back button mapped through the input rules.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "data/cat.h"
#include "game/world/car.h"
#include "shell/hud_feed.h"
#include "shell/shell.h"
#include "game/world/world_actors.h"
#include "platform/app/app.h"
#include "platform/core/files.h"
#include "platform/render/gpu_stats.h"
#include "platform/core/memory.h"
#include "platform/render/renderer.h"
#include "services/board.h"
#include "ui/screens/host.h"
#include "ui/screens/run_end.h"
#include "ui/screens/shop.h"
#include "ui/uik.h"

namespace zb {

namespace {
const char* const QUALITY_BANNER = "برای روان‌تر شدن بازی، سایه‌ها خاموش شد";
constexpr double MIB = 1048576.0;

std::string crash_path() { return files::in_user_dir(shell::CRASH_CTX_FILE); }

// Heap in use by the process, as the allocator counts it.
int heap_mib() { return static_cast<int>(heap_in_use_bytes() / MIB); }

// Physical memory, when the platform tells.
std::optional<double> ram_bytes() {
    const int mb = SDL_GetSystemRAM();
    if (mb <= 0) return std::nullopt;
    return static_cast<double>(mb) * MIB;
}
}  // namespace

std::string Main::open_screen_id() const { return screens_ ? screens_->current : std::string(); }

shell::InputState Main::_input_state() const {
    shell::InputState s;
    s.state = state == St::MENU ? shell::State::MENU : state == St::PLAY ? shell::State::PLAY : shell::State::OVER;
    s.screen = open_screen_id();
    s.paused = paused();
    s.intro = world.intro_t >= 0;
    return s;
}

void Main::_act(shell::Act a) {
    switch (a) {
        case shell::Act::TOGGLE_PAUSE:
            if (paused()) resume();
            else pause();
            break;
        case shell::Act::CLOSE_SCREEN: _close_screen(); break;
        case shell::Act::START_RUN: start_game(true); break;
        case shell::Act::EXIT_CAR: world.exit_car(); break;
        case shell::Act::ASK_EXIT:
            if (screens_) screens_->open("exit");
            break;
        case shell::Act::NONE: break;
    }
}

// ---------------------------------------------------------------- start-up

void Main::_set_session_open(bool on) {
    if (!app_.is_phone() || save_.session_open == on) return;
    save_.session_open = on;
    save_.save();
}

void Main::_startup_checks() {
    if (!app_.is_phone()) return;
    shell::DeviceFlags f{save_.session_open, static_cast<int>(std::min<int64_t>(save_.crash_count, 1 << 30)),
                         save_.safe_gfx, save_.shadows};
    unclean_ = shell::unclean_exit_check(f);
    save_.session_open = f.session_open;
    save_.crash_count = f.crash_count;
    save_.safe_gfx = f.safe_gfx;
    save_.shadows = f.shadows;
    if (unclean_.unclean) {
        analytics.design("session:unclean_exit");
        for (const shell::Event& e : shell::crash_report(crash_path(), ram_bytes())) analytics.design(e.name, e.value);
    }
    if (unclean_.no_multisampling && renderer_) renderer_->set_msaa(0);
    // The world and its layers were built with the switches as they stood; they follow now.
    if (unclean_.apply_settings) apply_settings();
    save_.save();
}

void Main::reload_after_restore() {
    // Not an unclean exit: the next shell's start-up must not count this one as a crash.
    _set_session_open(false);
    reload_requested_ = true;
}

// ---------------------------------------------------------------- orientation and rebuild

glm::vec2 Main::_view_for_window() const {
    // The design size fits the window whole; the longer side grows with the window's shape.
    const glm::vec2 base = opts_.portrait ? glm::vec2(720, 1280) : glm::vec2(1920, 1080);
    const int w = app_.drawable_width(), h = app_.drawable_height();
    if (w <= 0 || h <= 0) return base;
    const float win = static_cast<float>(w) / static_cast<float>(h);
    const float des = base.x / base.y;
    if (win > des) return {base.y * win, base.y};
    return {base.x, base.x / win};
}

shell::ViewSig Main::_view_sig() const {
    const glm::vec2 v = _view_for_window();
    int sx = 0, sy = 0;
    const int ww = app_.drawable_width(), wh = app_.drawable_height();
    // SDL2 reports no display cut-outs: the safe area is the whole window.
    const shell::Margins m = shell::safe_margins(app_.is_phone(), v.x, ww, wh, sx, sy, ww, wh);
    return {v.x, v.y, m.left, m.top, m.right, m.bottom};
}

void Main::set_orientation(const std::string& mode) {
    if (mode != "portrait" && mode != "landscape") return;
    save_.orientation = mode;
    save_.save();
    orient_pending_ = true;
}

void Main::_apply_orientation() {
    const bool portrait = save_.orientation != "landscape";
    opts_.portrait = portrait;
    UIK::set_portrait(portrait);
    if (!app_.is_phone()) app_.set_window_size(portrait ? 450 : 1280, portrait ? 800 : 720);
    world.set_portrait(portrait);
    world.cam.snap(glm::vec3(world.chase_pos.x, 0, world.chase_pos.y));
}

void Main::_rebuild_ui() {
    shell::ScreenMemo memo{open_screen_id(), {}};
    if (screens_ && screens_->is_open()) {
        memo.args = screens_->current_args;
        if (screens_->part)
            for (const auto& [k, v] : screens_->part->memo()) memo.args[k] = v;
        if (!screens_->current_title.empty()) memo.args["title"] = screens_->current_title;
    }
    _build_ui();
    _warm_texts();
    if (hud_) hud_->visible = state == St::PLAY;
    if (menu_) menu_->visible = state == St::MENU;
    if (state == St::MENU) _refresh_menu();
    if (hud_ && hud_->visible) {
        fill_hud_state(hud_state_, world, save_.cash);
        hud_->reset_view();
    }
    // The result, the pause and the tutorial come back from the shell's own records; the shop
    // and the wheel with their return targets; the menu screens through their opener; the other
    // screens a rebuild keeps (notices, the claims) with what they were opened with.
    auto arg = [&memo](const char* k) { return memo.args.count(k) ? memo.args.at(k) : std::string(); };
    if (memo.id == "over") {
        if (state == St::OVER) _open_over();
    } else if (memo.id == "pause") {
        if (state == St::PLAY && paused()) _open_pause();
    } else if (memo.id == "match_result") {
        if (state == St::OVER) _open_match_result();
    } else if (memo.id == "league" || memo.id == "duel") {
        // They ask the service again, as at any opening.
        if (screens_) screens_->open(memo.id, memo.args);
    } else if (memo.id == "tutorial") {
        if (tutorial_open_) _open_tutorial();
    } else if (memo.id == "shop") {
        if (screens_) open_shop(*screens_, arg("back"));
    } else if (memo.id == "wheel") {
        if (screens_) {
            open_wheel(*screens_, arg("back"), arg("shop_back"));
            // A spin under way lost its turning wheel: its prize (already paid) is said now.
            const std::string pending = arg("pending");
            if (!pending.empty() && pending != "0") announce_wheel_prize(*screens_, std::atoll(pending.c_str()));
        }
    } else if (memo.id == "reset") {
        if (screens_) screens_->open("reset");
    } else if (memo.id == "claims" && screens_ && claims_shown_) {
        open_claims(*screens_, claims_shown_->total, claims_shown_->lines);
    } else if (shell::is_menu_screen(memo.id)) {
        open_screen(memo.id);
    } else if (shell::reopens(memo.id) && screens_) {
        screens_->open(memo.id, memo.args);
    }
}

// ---------------------------------------------------------------- per frame

void Main::_life_frame(double real_dt) {
    if (real_dt > 0) fps_ += (1.0 / real_dt - fps_) * 0.1;

    // 1. The one-time frame-rate check.
    if (!save_.quality_checked && save_.shadows) {
        const bool eligible = state == St::PLAY && !paused() && world.intro_t < 0;
        bool done = false;
        const bool slow = quality_.frame(real_dt, eligible, &done);
        if (done) {
            save_.quality_checked = true;
            if (slow) {
                save_.shadows = false;
                apply_settings();
                _banner(QUALITY_BANNER, hex("#9fd8ff"));
            }
            save_.save();
        }
    }

    // 2. The crash context, phones only, also while paused.
    // (Without a data folder there is nowhere to keep it; that was said once at start.)
    if (app_.is_phone() && crash_timer_.frame(real_dt) && !crash_path().empty())
        if (!shell::write_crash_context(crash_path(), _crash_context()))
            std::fprintf(stderr, "zarbad: could not write the crash context\n");

    // 3. The rebuild after view changes, and the one after an orientation change.
    if (orient_pending_) {
        orient_pending_ = false;
        _apply_orientation();
        rebuild_in_frames_ = 1;
    } else if (rebuild_in_frames_ > 0) {
        --rebuild_in_frames_;
    } else if (rebuild_in_frames_ == 0) {
        rebuild_in_frames_ = -1;
        _rebuild_ui();
    }
    if (rebuild_.t >= 0 && rebuild_.frame(real_dt, _view_sig())) _rebuild_ui();
}

shell::CrashContext Main::_crash_context() const {
    shell::CrashContext c;
    const bool menu = state == St::MENU;
    c.where = menu ? "menu" : state == St::PLAY ? "chase" : "results";
    c.stars = menu ? 0 : world.stars;
    c.time = menu ? 0 : static_cast<int>(world.time);
    c.cars = static_cast<int>(world.cars.size());
    for (const auto& car : world.cars)
        if (car && car->role == Role::COP && car->alive) ++c.cops;
    c.officers = world.actors ? static_cast<int>(world.actors->officers.size()) : 0;
    c.heli = world.heli;
    c.foot = world.on_foot();
    c.night = world.night;
    c.city = world.theme;
    if (save_.car >= 0 && static_cast<size_t>(save_.car) < Cat::CARS.size()) c.car = std::string(Cat::CARS[save_.car].id);
    c.match = false;
    c.mem = heap_mib();
    // Every GPU byte held: buffers, textures and render targets (shadow maps, views).
    c.vram = static_cast<int>(static_cast<double>(gpu::held_total()) / MIB);
    c.fps = static_cast<int>(fps_ + 0.5);
    c.runs = session_runs_;
    c.runs5 = session_5star_;
    c.screen = open_screen_id();
    return c;
}

// ---------------------------------------------------------------- events

bool Main::_life_event(const SDL_Event& e) {
    switch (e.type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            _set_session_open(false);
            if (state == St::PLAY) pause();
            if (opts_.board) opts_.board->on_app_paused();
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            _set_session_open(true);
            ads.focus_regained();
            return true;
        case SDL_QUIT: _set_session_open(false); return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                if (state == St::PLAY) pause();
                if (opts_.board) opts_.board->on_app_paused();
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) ads.focus_regained();
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                rebuild_.changed();
            return true;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_AC_BACK) {
                if (!e.key.repeat) _act(shell::back_button(_input_state(), ads.just_closed()));
                return true;
            }
            return false;
        default: return false;
    }
}

}  // namespace zb
