// Pictures of the shell's plain views (menu, in-run display, result, pause) over the live world.
#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "data/save.h"
#include "game/world/car_model_bridge.h"
#include "shell/shell.h"
#include "platform/app/app.h"
#include "platform/render/gl.h"
#include "platform/render/png.h"
#include "tool.h"

using namespace zbtool;

// Starts the app headless on a throwaway save, steps the shell to the wanted view and reads the
// framebuffer back into a PNG. The save lies in a temporary folder named after the process id, so
// runs side by side do not share it and the player's own save is not the one opened. The shell is
// built on the app and the save, so both come first, and window, drawing and reading share one
// size, 450 by 800.
static Command shellshot_cmd(
    "shellshot", "shellshot FILE.png [--view menu|play|over|pause] [--seconds S]  picture of a shell view",
    [](const Args& a) {
        if (a.empty()) {
            std::fprintf(stderr, "usage: zarbad-tool shellshot FILE.png [--view menu|play|over|pause] [--seconds S]\n");
            return 2;
        }
        const std::string view = flag_value(a, "--view", "over");
        double seconds = 5;
        if (!to_double(flag_value(a, "--seconds", "5"), &seconds) || seconds < 0 || seconds > 600) return 2;
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("zb_shellshot_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        zb::install_car_models();
        zb::DevFlags flags;
        flags.headless = true;
        zb::App app;
        if (!app.init(flags, zb::AppOptions{"zarbad shellshot", 450, 800})) {
            std::fprintf(stderr, "zarbad-tool: %s\n", app.error().c_str());
            return 1;
        }
        zb::SaveOptions so;
        so.path = (dir / "save.cfg").string();
        so.legacy_path = (dir / "none.cfg").string();
        zb::Save save(so);
        save.start({});
        save.tutorial_seen = true;  // the views of a run, not the steering tutorial before it
        int rc = 0;
        {
            zb::Main shell(app, save, nullptr, zb::Main::Options{});
            auto step = [&](int n) {
                for (int i = 0; i < n; ++i) {
                    shell.tick(1.0 / 60.0);
                    shell.frame(1.0 / 60.0);
                }
            };
            // Only the menu view stays out of a run; play is simply the run as it stands after the
            // steps, 300 of them for the default five seconds.
            if (view != "menu") shell.start_game(false);
            step(static_cast<int>(seconds * 60));
            if (view == "over") {
                shell.world.run_cash = 45;
                shell.world._end("busted");
                // A single frame of one second, with no tick, gives the result view time to come
                // in before the picture.
                shell.frame(1.0);
            } else if (view == "pause") {
                shell.pause();
            }
            step(2);
            shell.draw(450, 800);
            glFinish();
            zb::Image img = zb::read_framebuffer(450, 800);
            // A failed write sets rc rather than returning, so the folder is still removed below.
            if (!zb::write_png(a[0], img)) rc = 1;
            else std::printf("%s: %s view\n", a[0].c_str(), view.c_str());
        }
        std::filesystem::remove_all(dir);
        return rc;
    });
