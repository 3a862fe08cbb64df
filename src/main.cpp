// Process start of the game: the catalogue and numerals (constant tables) come first, then the
// profile that consults them, the sound service, and last the application shell with its world.
#include <cstdio>
#include <memory>
#include <string>

#include "data/cat.h"
#include "data/save.h"
#include "game/world/car_model_bridge.h"
#include "game/shell/shell.h"
#include "platform/app/app.h"
#include "platform/core/files.h"
#include "platform/core/rng.h"
#include "services/sfx.h"
#include "ui/screens/host.h"

namespace {
// Developer flags of the shell itself, taken from the user arguments.
struct ShellFlags {
    bool autostart = false;
    double autosteer = 0;
    double heat = -1;
    double autobail = 0;
    bool autoretry = false;
    bool landscape = false;
    bool ads = true;
    std::string screen;
    std::string frame_stats;
    bool seeded = false;
    uint64_t seed = 0;
    std::vector<std::string> rest;
};

ShellFlags take_shell_flags(const std::vector<std::string>& args, std::vector<std::string>* errors) {
    ShellFlags f;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--autostart") {
            f.autostart = true;
        } else if (a == "--autosteer") {
            if (i + 1 >= args.size()) {
                errors->push_back("--autosteer needs a value");
                continue;
            }
            char* end = nullptr;
            const std::string& v = args[++i];
            const double d = std::strtod(v.c_str(), &end);
            if (!end || *end != '\0' || d < 0 || d > 600) errors->push_back("--autosteer wants seconds, got " + v);
            else f.autosteer = d;
        } else if (a == "--heat") {
            if (i + 1 >= args.size()) {
                errors->push_back("--heat needs a value");
                continue;
            }
            char* end = nullptr;
            const std::string& v = args[++i];
            const double d = std::strtod(v.c_str(), &end);
            if (!end || *end != '\0' || !(d >= 0 && d <= 1000)) errors->push_back("--heat wants 0..1000, got " + v);
            else f.heat = d;
        } else if (a == "--autobail") {
            if (i + 1 >= args.size()) {
                errors->push_back("--autobail needs a value");
                continue;
            }
            char* end = nullptr;
            const std::string& v = args[++i];
            const double d = std::strtod(v.c_str(), &end);
            if (!end || *end != '\0' || !(d > 0 && d <= 600)) errors->push_back("--autobail wants seconds, got " + v);
            else f.autobail = d;
        } else if (a == "--autoretry") {
            f.autoretry = true;
        } else if (a == "--screen") {
            if (i + 1 >= args.size()) {
                errors->push_back("--screen needs a screen id");
                continue;
            }
            const std::string& v = args[++i];
            if (!zb::screen_info(v)) errors->push_back("--screen: no screen \"" + v + "\"");
            else f.screen = v;
        } else if (a == "--frame-stats") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                errors->push_back("--frame-stats needs a file name");
                continue;
            }
            f.frame_stats = args[++i];
        } else if (a == "--seed") {
            if (i + 1 >= args.size()) {
                errors->push_back("--seed needs a value");
                continue;
            }
            char* end = nullptr;
            const std::string& v = args[++i];
            const unsigned long long n = std::strtoull(v.c_str(), &end, 10);
            if (v.empty() || !end || *end != '\0' || v[0] == '-') errors->push_back("--seed wants a whole number, got " + v);
            else f.seed = n, f.seeded = true;
        } else if (a == "--no-ads") {
            f.ads = false;
        } else if (a == "--landscape") {
            f.landscape = true;
        } else {
            f.rest.push_back(a);
        }
    }
    return f;
}
}  // namespace

int main(int argc, char** argv) {
    zb::DevFlags flags = zb::parse_dev_flags(argc, argv);
    ShellFlags shell_flags = take_shell_flags(flags.user_args, &flags.errors);
    for (const auto& e : flags.errors) std::fprintf(stderr, "zarbad: %s\n", e.c_str());
    if (!flags.errors.empty()) return 2;
    if (shell_flags.seeded) zb::Rng::global().reseed(shell_flags.seed);
    if (!flags.data_dir.empty()) zb::files::set_user_dir(flags.data_dir);
    zb::files::init_user_dir();

    // Cars get their models from the vehicle factory.
    zb::install_car_models();
    // The profile: loading consults the car, city and mission tables and names a new driver.
    zb::Save& save = zb::Save::create(zb::SaveOptions{}, shell_flags.rest);

    const bool landscape = shell_flags.landscape || save.orientation == "landscape";
    zb::App app;
    zb::AppOptions opts;
    opts.title = "زرباد!";
    opts.width = landscape ? 1280 : 450;
    opts.height = landscape ? 720 : 800;
    if (!app.init(flags, opts)) {
        std::fprintf(stderr, "zarbad: %s\n", app.error().c_str());
        return 1;
    }
    app.set_window_size(opts.width, opts.height);

    // Sound: the music is composed on a worker; a short headless run does without it.
    zb::Sfx::Options sopts;
    sopts.start_music = !flags.headless;
    auto sfx = std::make_unique<zb::Sfx>(sopts);
    sfx->bind_settings([&save] { return save.sound; }, [&save] { return save.music; });

    zb::Main::Options mopts;
    mopts.autostart = shell_flags.autostart;
    mopts.autosteer = shell_flags.autosteer;
    mopts.start_heat = shell_flags.heat;
    mopts.autobail = shell_flags.autobail;
    mopts.autoretry = shell_flags.autoretry;
    mopts.portrait = !landscape;
    mopts.headless = flags.headless;
    mopts.ads = shell_flags.ads;
    mopts.open_screen = shell_flags.screen;
    mopts.frame_stats = shell_flags.frame_stats;
    mopts.analytics_log = zb::files::user_dir() + "/analytics.log";
    auto make_shell = [&] {
        return std::make_unique<zb::Main>(app, save, sfx.get(), mopts);
    };
    auto shell = make_shell();

    app.on_tick([&](double dt) { shell->tick(dt); });
    app.on_frame([&](double real_dt) {
        shell->frame(real_dt);
        // A restore or a progress reset: a new shell, a new world, the start-up again.
        if (shell->reload_requested()) {
            mopts.autostart = false;
            mopts.open_screen.clear();
            mopts.frame_stats.clear();  // the log stays with the first shell's file
            shell.reset();
            shell = make_shell();
        }
    });
    app.on_draw([&](double) { shell->draw(app.drawable_width(), app.drawable_height()); });
    app.on_event([&](const SDL_Event& e) { shell->event(e); });
    app.on_frame_done([&](double game_cpu_ms) { shell->frame_done(game_cpu_ms); });
    const int rc = app.run();
    shell.reset();
    sfx.reset();
    return rc;
}
