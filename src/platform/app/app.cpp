#include "platform/app/app.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/core/memory.h"
#include "platform/render/gl.h"
#include "platform/render/gl_state.h"
#include "platform/render/gpu_stats.h"
#include "platform/render/png.h"

namespace zb {

App::~App() {
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    if (window_ || gl_) SDL_Quit();
}

bool App::is_phone() const {
#if defined(__ANDROID__) || (defined(__APPLE__) && TARGET_OS_IPHONE)
    return true;
#else
    return flags_.pretend_phone;
#endif
}

bool App::init(const DevFlags& flags, const AppOptions& opts) {
    flags_ = flags;
    tune_allocator();
    if (flags_.headless) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // Without a display SDL falls back to its offscreen driver, and the game would run on,
    // invisible, until killed. A window-less run is asked for (--headless, SDL_VIDEODRIVER).
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool driver_asked = asked && *asked;
    constexpr const char* NO_DISPLAY =
        "no display: the game needs a window (DISPLAY or WAYLAND_DISPLAY); --headless runs it without one";
    if (!driver_asked && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        error_ = NO_DISPLAY;
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error_ = std::string("SDL_Init: ") + SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver_asked && driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
        SDL_Quit();
        error_ = NO_DISPLAY;
        return false;
    }
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    // The scene is drawn into its own target and copied over; the window holds colour alone
    // (a depth and stencil buffer of the window's size would never be used).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_ = SDL_CreateWindow(opts.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opts.width,
                               opts.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error_ = std::string("SDL_CreateWindow: ") + SDL_GetError();
        return false;
    }
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        error_ = std::string("SDL_GL_CreateContext: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, gl_);
    // Fixed-dt runs are for reproducible captures: don't wait for a display's vsync.
    SDL_GL_SetSwapInterval(flags_.fixed_dt || flags_.headless ? 0 : 1);
    return true;
}

void App::set_window_size(int w, int h) {
    if (!window_) return;
    int cw = 0, ch = 0;
    SDL_GetWindowSize(window_, &cw, &ch);
    if (cw != w || ch != h) {
        SDL_SetWindowSize(window_, w, h);
        _follow_surface(w, h);
    }
    SDL_Rect usable;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0)
        SDL_SetWindowPosition(window_, usable.x + (usable.w - w) / 2, usable.y + (usable.h - h) / 2);
    else
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void App::_follow_surface(int w, int h) {
    // SDL's offscreen driver draws into a surface of the size the window was made with and keeps
    // it when the window changes size: a run without a display then draws only part of the
    // frame. A new window of the new size brings a surface of that size; the GL context, with
    // everything in it, moves over to it.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!gl_ || !driver || std::string_view(driver) != "offscreen") return;
    SDL_Window* next = SDL_CreateWindow(SDL_GetWindowTitle(window_), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                        h, SDL_GetWindowFlags(window_) & (SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE |
                                                                         SDL_WINDOW_ALLOW_HIGHDPI));
    if (!next) return;
    if (SDL_GL_MakeCurrent(next, gl_) != 0) {
        SDL_DestroyWindow(next);
        SDL_GL_MakeCurrent(window_, gl_);
        return;
    }
    SDL_DestroyWindow(window_);
    window_ = next;
    SDL_GL_SetSwapInterval(0);
}

int App::drawable_width() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}
int App::drawable_height() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void App::pump_events() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quit_ = true;
        if (event_fn_) event_fn_(e);
    }
}

int App::run() {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    Runtime& rt = runtime();
    int rc = 0;
    while (!quit_ && !(flags_.frames >= 0 && frames_ >= flags_.frames)) {
        auto now = clock::now();
        double real_dt = std::chrono::duration<double>(now - last).count();
        last = now;
        if (flags_.fixed_dt) real_dt = FixedTicker::TICK;
        // A frame that took longer than a quarter second is a stall, not time to simulate.
        if (real_dt > 0.25) real_dt = 0.25;

        gpu::begin_frame();
        const int64_t cpu0 = gpu::timing() ? gpu::thread_cpu_ns() : 0;
        pump_events();
        rt.begin_frame();
        rt.advance(real_dt, ticker_.time_scale(), ticker_.paused());
        int ticks = ticker_.advance(real_dt);
        for (int i = 0; i < ticks && tick_fn_; ++i) tick_fn_(FixedTicker::TICK);
        if (frame_fn_) frame_fn_(real_dt);
        if (draw_fn_) draw_fn_(real_dt);
        else {
            gl::viewport(0, 0, drawable_width(), drawable_height());
            gl::clear_color(0.1f, 0.1f, 0.12f, 1.0f);
            gpu::Driver d;
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        ++frames_;
        for (const auto& [n, file] : flags_.shots_at) {
            if (n != frames_) continue;
            std::string why;
            if (!write_png(file, read_framebuffer(drawable_width(), drawable_height()), &why))
                std::fprintf(stderr, "zarbad: cannot write %s: %s\n", file.c_str(), why.c_str());
        }
        bool last_frame = quit_ || (flags_.frames >= 0 && frames_ >= flags_.frames);
        if (last_frame && !flags_.shot.empty()) {
            gpu::Driver d;
            Image img = read_framebuffer(drawable_width(), drawable_height());
            std::string why;
            if (!write_png(flags_.shot, img, &why)) {
                std::fprintf(stderr, "zarbad: cannot write %s: %s\n", flags_.shot.c_str(), why.c_str());
                rc = 1;
            }
        }
        rt.end_frame();
        {
            gpu::Driver d;
            SDL_GL_SwapWindow(window_);
        }
        if (frame_done_fn_) {
            const double cpu_ms =
                gpu::timing() ? double(gpu::thread_cpu_ns() - cpu0 - gpu::frame().driver_ns) / 1e6 : 0.0;
            frame_done_fn_(cpu_ms);
        }
        if (last_frame) break;
    }
    return rc;
}

}  // namespace zb
