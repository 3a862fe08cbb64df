// Process start of the game.
#include <cstdio>

#include "platform/app/app.h"
#include "platform/core/files.h"
#include "platform/render/gl.h"

int main(int argc, char** argv) {
    zb::DevFlags flags = zb::parse_dev_flags(argc, argv);
    for (const auto& e : flags.errors) std::fprintf(stderr, "zarbad: %s\n", e.c_str());
    if (!flags.errors.empty()) return 2;
    if (!flags.data_dir.empty()) zb::files::set_user_dir(flags.data_dir);
    zb::files::init_user_dir();

    zb::App app;
    zb::AppOptions opts;
    opts.title = "زرباد!";
    if (!app.init(flags, opts)) {
        std::fprintf(stderr, "zarbad: %s\n", app.error().c_str());
        return 1;
    }
    app.set_window_size(450, 800);
    app.on_draw([&](double) {
        glViewport(0, 0, app.drawable_width(), app.drawable_height());
        glClearColor(0.96f, 0.62f, 0.18f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    });
    return app.run();
}
