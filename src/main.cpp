// Process start of the game: the catalogue and numerals (constant tables) come first, then the
// profile that consults them, the sound service, and last the application shell with its world.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "data/cat.h"
#include "data/save.h"
#include "game/world/car_model_bridge.h"
#include "game/shell/shell.h"
#include "platform/app/app.h"
#include "platform/core/files.h"
#include "platform/net/http.h"
#include "services/backend.h"
#include "services/board.h"
#include "services/build_settings.h"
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
    std::string backend;  // --backend URL: a local server instead of the built-in address
    std::vector<std::string> press;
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
        } else if (a == "--backend") {
            if (i + 1 >= args.size()) {
                errors->push_back("--backend needs an address");
                continue;
            }
            const std::string& v = args[++i];
            std::string why;
            if (!zb::net::url_allowed(v, &why)) errors->push_back("--backend " + v + ": " + why);
            else {
                f.backend = v;
                while (!f.backend.empty() && f.backend.back() == '/') f.backend.pop_back();
            }
        } else if (a == "--press") {
            if (i + 1 >= args.size()) {
                errors->push_back("--press needs a button's text");
                continue;
            }
            f.press.push_back(args[++i]);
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
    if (!flags.data_dir.empty()) zb::files::set_user_dir(flags.data_dir);
    zb::files::init_user_dir();

    // Cars get their models from the vehicle factory.
    zb::install_car_models();
    // The profile: loading consults the car, city and mission tables and names a new driver.
    const zb::BuildSettings& bs = zb::build_settings();
    zb::SaveOptions save_opts;
    save_opts.store_build = bs.store != zb::TargetStore::None;  // the rating prompt asks only there
    zb::Save& save = zb::Save::create(save_opts, shell_flags.rest);

    // The leaderboards and cloud save, for the whole process. The access key is a build setting;
    // a development run takes it from the environment, never from the command line.
    zb::Backend backend;
    backend.base_url = shell_flags.backend.empty() ? bs.backend_url : shell_flags.backend;
    const char* env_key = std::getenv("ZARBAD_BACKEND_KEY");
    backend.access_key = env_key && *env_key ? env_key : bs.backend_key;
    zb::Board::Options bopts;
    bopts.salt = bs.device_salt;
    for (const auto& a : shell_flags.rest)
        if (a == zb::Save::TEST_TOOL_FLAG) bopts.test_tool = true;
    zb::Board board(save, backend, bopts);
    for (const auto& a : shell_flags.rest)
        if (a.rfind("device=", 0) == 0) board.test_device = a.substr(7);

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
    mopts.analytics_log = zb::files::user_dir() + "/analytics.log";
    mopts.board = &board;
    mopts.press = shell_flags.press;
    mopts.update_url = shell_flags.backend.empty() ? bs.update_url : shell_flags.backend + "/update";
    auto make_shell = [&] {
        return std::make_unique<zb::Main>(app, save, sfx.get(), mopts);
    };
    auto shell = make_shell();

    app.on_tick([&](double dt) { shell->tick(dt); });
    app.on_frame([&](double real_dt) {
        zb::net::Http::main().poll();
        shell->frame(real_dt);
        // A restore or a progress reset: a new shell, a new world, the start-up again.
        if (shell->reload_requested()) {
            mopts.autostart = false;
            mopts.open_screen.clear();
            mopts.press.clear();
            shell.reset();
            shell = make_shell();
        }
    });
    app.on_draw([&](double) { shell->draw(app.drawable_width(), app.drawable_height()); });
    app.on_event([&](const SDL_Event& e) { shell->event(e); });
    const int rc = app.run();
    shell.reset();
    sfx.reset();
    return rc;
}
