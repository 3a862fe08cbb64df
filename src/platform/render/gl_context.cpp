/*
 * Makes a hidden 16 by 16 window with a GLES context and records each stage reached, so that the
 * destructor undoes just those stages after a partial failure too.
 */
#include "platform/render/gl_context.h"

#include <cstdlib>

namespace zb {

GlContext::~GlContext() {
    // Reverse order of creation: the context needs its window, and the window needs the video
    // subsystem.
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdl_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GlContext::init() {
    if (gl_) return true;
    // With no display at all, the offscreen driver still gives an EGL surfaceless context.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // SDL picks its video driver during this call, so the environment variable has to be set
    // before it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("SDL_Init: ") + SDL_GetError();
        return false;
    }
    sdl_ = true;
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    // SDL reads these attributes when it creates the window and the context, so they come before
    // both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    window_ = SDL_CreateWindow("zarbad-offscreen", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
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
    return true;
}

void GlContext::make_current() {
    if (gl_) SDL_GL_MakeCurrent(window_, gl_);
}

GlContext* GlContext::shared() {
    // The initializer runs once, so a failed init() is remembered and later calls return null
    // without trying again.
    static GlContext* ctx = [] {
        auto* c = new GlContext();  // lives for the process: meshes may release buffers at exit
        if (!c->init()) return c;
        return c;
    }();
    if (!ctx->ok()) return nullptr;
    ctx->make_current();
    return ctx;
}

}  // namespace zb
