#pragma once
// The application: one SDL2 window with a GLES 3.0 context, the event pump, the per-frame
// callback with the real frame time, and the fixed 60-per-second tick.
#include <functional>
#include <string>

#include <SDL.h>

#include "platform/app/flags.h"
#include "platform/app/runtime.h"
#include "platform/app/ticker.h"

namespace zb {

struct AppOptions {
    std::string title = "zarbad";
    int width = 450, height = 800;
};

class App {
public:
    using FrameFn = std::function<void(double real_dt)>;  // once per displayed frame
    using TickFn = std::function<void(double dt)>;        // 60 times a game second
    using EventFn = std::function<void(const SDL_Event&)>;

    App() = default;
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Opens the window and the GL context. False (with error()) when that fails.
    bool init(const DevFlags& flags, const AppOptions& opts);
    // Runs until quit(), a close request, or --frames is reached. Returns the exit code.
    int run();
    void quit() { quit_ = true; }

    void on_frame(FrameFn f) { frame_fn_ = std::move(f); }
    void on_tick(TickFn f) { tick_fn_ = std::move(f); }
    void on_draw(FrameFn f) { draw_fn_ = std::move(f); }
    void on_event(EventFn f) { event_fn_ = std::move(f); }
    // After each displayed frame (the buffers swapped), with the game's own thread CPU time of
    // that frame in milliseconds (driver calls and the swap left out; 0 while gpu timing is off).
    void on_frame_done(FrameFn f) { frame_done_fn_ = std::move(f); }

    FixedTicker& ticker() { return ticker_; }
    Runtime& runtime() { return Runtime::main(); }
    void set_paused(bool p) { ticker_.set_paused(p); }
    bool paused() const { return ticker_.paused(); }
    void set_time_scale(double s) { ticker_.set_time_scale(s); }

    // Desktop window size, centred in the display's usable area. Without a display (SDL's
    // offscreen driver) the drawing surface follows the new size too.
    void set_window_size(int w, int h);
    int drawable_width() const;
    int drawable_height() const;
    SDL_Window* window() const { return window_; }
    const DevFlags& flags() const { return flags_; }
    bool headless() const { return flags_.headless; }
    // True on a phone, or on the desktop with --phone.
    bool is_phone() const;
    const std::string& error() const { return error_; }
    int64_t frame_count() const { return frames_; }

private:
    void pump_events();
    void _follow_surface(int w, int h);
    DevFlags flags_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    FixedTicker ticker_;
    FrameFn frame_fn_, draw_fn_, frame_done_fn_;
    TickFn tick_fn_;
    EventFn event_fn_;
    bool quit_ = false;
    int64_t frames_ = 0;
    std::string error_;
};

}  // namespace zb
