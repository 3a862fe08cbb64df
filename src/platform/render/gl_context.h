#pragma once
// A hidden window with a GLES 3.0 context, for tools and tests that render offscreen with no
// display (SDL_VIDEODRIVER=offscreen gives Mesa's software renderer). The game itself gets its
// context from App.
#include <string>

#include <SDL.h>

namespace zb {

class GlContext {
public:
    GlContext() = default;
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // False (with error()) when no GLES 3.0 context can be made.
    bool init();
    bool ok() const { return gl_ != nullptr; }
    void make_current();
    const std::string& error() const { return error_; }

    // One context per process for tests and tools, made at first use; null when that fails.
    static GlContext* shared();

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    bool sdl_ = false;
    std::string error_;
};

}  // namespace zb
