// Process start of the game: the command line first (nothing is touched before it is known to be
// good), the packed assets, then the catalogue and numerals (constant tables), the profile that
// consults them, the sound service, and last the application shell with its world.
#include <sys/stat.h>

#include <algorithm>
#include <charconv>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "data/cat.h"
#include "data/save.h"
#include "game/cast/air_traffic.h"
#include "game/city/blocks.h"
#include "game/city/near_kind.h"
#include "game/world/car_model_bridge.h"
#include "shell/shell.h"
#include "platform/app/app.h"
#include "platform/app/flags.h"
#include "platform/core/files.h"
#include "platform/core/log_text.h"
#include "platform/core/rng.h"
#include "platform/net/http.h"
#include "platform/text/font.h"
#include "services/backend.h"
#include "services/board.h"
#include "services/build_settings.h"
#include "services/online.h"
#include "services/online_http.h"
#include "services/ads.h"
#include "services/analytics.h"
#include "services/dev_ads.h"
#include "services/sfx.h"
#include "ui/screens/host.h"

namespace {
// Developer flags of the shell itself.
struct ShellFlags {
    bool autostart = false;
    double autosteer = 0;
    double heat = -1;
    double autobail = 0;
    bool autoretry = false;
    bool landscape = false;
    bool ads = true;
    bool cut = true;
    std::string screen;
    std::string near;
    bool intro = false;
    std::vector<std::string> missions;
    bool until_takeoff = false;
    std::string backend;  // --backend URL: a local server instead of the built-in address
    std::vector<std::string> press;
    int64_t duel = 0;     // --duel STAKE
    bool league = false;  // --league
    zb::DevAdSdk::Mode ads_mode = zb::DevAdSdk::Mode::Reward;
    bool spin = false;
    std::string frame_stats;
    bool seeded = false;
    uint64_t seed = 0;
};

// The shell's rows of the flag table. A new developer flag is one more row here (or in
// add_dev_flags for the platform's): the parser and the usage text follow from the table.
void add_shell_flags(zb::FlagTable& t, ShellFlags& f) {
    using zb::FlagKind;
    const double inf = std::numeric_limits<double>::infinity();
    auto on = [](bool* b) { return [b](const std::string&, double) { *b = true; return std::string(); }; };
    auto number = [](double* d) { return [d](const std::string&, double v) { *d = v; return std::string(); }; };
    t.add({"--landscape", FlagKind::Switch, "", "open the desktop window in landscape (1280x720) instead of portrait (450x800)",
           0, 0, false, false, on(&f.landscape)});
    t.add({"--autostart", FlagKind::Switch, "", "start a run at once, full throttle", 0, 0, false, false, on(&f.autostart)});
    t.add({"--autosteer", FlagKind::Real, "S", "with --autostart, steer right for a quarter of every S seconds", 0, 600,
           false, false, number(&f.autosteer)});
    t.add({"--autobail", FlagKind::Real, "S", "with --autostart, leave the car S seconds into each run", 0, 600, true,
           false, number(&f.autobail)});
    t.add({"--autoretry", FlagKind::Switch, "", "with --autostart, press retry two seconds after each result", 0, 0, false,
           false, on(&f.autoretry)});
    t.add({"--heat", FlagKind::Real, "H", "every chase starts at heat H (0 to 1000: 3 stars from 68, 5 from 190)", 0,
           1000, false, false, number(&f.heat)});
    t.add({"--no-ads", FlagKind::Switch, "", "no advertising SDK: rewarded videos are impossible (no video buttons)", 0, 0, false, false,
           [&f](const std::string&, double) { f.ads = false; return std::string(); }});
    t.add({"--no-cut", FlagKind::Switch, "", "draw the chase without the see-through cut (to compare with the cut on)", 0,
           0, false, false, [&f](const std::string&, double) { f.cut = false; return std::string(); }});
    t.add({"--ads", FlagKind::Text, "MODE",
           "how the development video ends: reward, noreward, fail (never loads) or late (the reward after the close)",
           0, inf, false, false, [&f](const std::string& v, double) {
               if (!zb::DevAdSdk::parse_mode(v, &f.ads_mode)) return "no video mode \"" + zb::log_escape(v, 80) + "\"";
               return std::string();
           }});
    t.add({"--spin", FlagKind::Switch, "", "with --screen wheel, take the free spin once the wheel shows", 0, 0, false,
           false, on(&f.spin)});
    t.add({"--screen", FlagKind::Text, "ID",
           "open that screen of the screen host (garage, settings, pause, ...) once the menu stands; with --autostart, "
           "once the chase runs",
           0, inf, false, false, [&f](const std::string& v, double) {
               // "garage:paint" and the like: a screen id and a view of that screen's own.
               if (!zb::screen_info(v.substr(0, v.find(':')))) return "no screen \"" + zb::log_escape(v, 80) + "\"";
               if (!zb::screen_known(v)) return "no such view \"" + zb::log_escape(v, 80) + "\"";
               f.screen = v;
               return std::string();
           }});
    t.add({"--near", FlagKind::Text, "KIND",
           "the run starts on the street beside the nearest block of that kind (searched outward from the start, at "
           "most 200 keys); none in reach exits 2",
           0, inf, false, false, [&f](const std::string& v, double) {
               if (!zb::is_block_kind(v)) return "no block kind \"" + zb::log_escape(v, 80) + "\"";
               f.near = v;
               return std::string();
           }});
    t.add({"--mission", FlagKind::Text, "deliver|barricade",
           "that side goal starts at once in the run, whatever the profile says (may be given twice)", 0, inf, false,
           false, [&f](const std::string& v, double) {
               if (v != "deliver" && v != "barricade") return "wants deliver or barricade, got " + zb::log_escape(v, 80);
               f.missions.push_back(v);
               return std::string();
           }});
    t.add({"--intro", FlagKind::Switch, "", "the intro walk to the car plays even with --autostart", 0, 0, false, false,
           on(&f.intro)});
    t.add({"--until-takeoff", FlagKind::Switch, "", "end the session at the first frame that shows an airliner climbing away",
           0, 0, false, false, on(&f.until_takeoff)});
    t.add({"--backend", FlagKind::Text, "URL",
           "the leaderboards, cloud save and update check go to this server (the access key comes from "
           "ZARBAD_BACKEND_KEY)",
           0, inf, false, false, [&f](const std::string& v, double) {
               std::string why;
               if (!zb::net::url_allowed(v, &why)) return zb::log_escape(v, 200) + ": " + why;
               f.backend = v;
               while (!f.backend.empty() && f.backend.back() == '/') f.backend.pop_back();
               return std::string();
           }});
    t.add({"--press", FlagKind::Text, "TEXT", "press the open screen's button of that text once it shows (repeatable)",
           0, inf, false, false, [&f](const std::string& v, double) {
               f.press.push_back(v);
               return std::string();
           }});
    t.add({"--duel", FlagKind::Int, "STAKE",
           "once the menu stands, race a duel for that stake against the online service (online=ADDRESS): an accepted "
           "duel not raced yet first, else a new start",
           1, 1000000, false, false, [&f](const std::string&, double v) {
               f.duel = static_cast<int64_t>(v);
               return std::string();
           }});
    t.add({"--league", FlagKind::Switch, "", "once the menu stands, join this week's league when not joined yet and race it",
           0, 0, false, false, on(&f.league)});
    t.add({"--frame-stats", FlagKind::Text, "FILE.csv",
           "write one row of frame statistics per displayed frame (draws, state changes, uploads, game CPU, GPU and "
           "heap bytes, run) to FILE.csv",
           0, inf, false, false, [&f](const std::string& v, double) {
               f.frame_stats = v;
               return std::string();
           }});
    t.add({"--seed", FlagKind::Int, "N", "seed the process's shared generator with N (cities of runs, traffic draws)", 0,
           double(std::numeric_limits<long long>::max()), false, false, [&f](const std::string& v, double) {
               // The text, not the double, so that every bit of a large seed is kept.
               unsigned long long n = 0;
               const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
               if (r.ec != std::errc() || r.ptr != v.data() + v.size()) return "wants a whole number, got " + zb::log_escape(v, 80);
               f.seed = n;
               f.seeded = true;
               return std::string();
           }});
    // The profile reads this one itself: a fresh test profile in place of the player's.
    t.add({zb::Save::TEST_TOOL_FLAG, FlagKind::Switch, "", "use a fresh test profile (test_save.cfg) in place of the player's",
           0, 0, false, true, nullptr});
}

// The files packed with the build that the game can't do without: a missing or broken one is
// said by name, and the game doesn't start (a black window or a menu without text tells no one).
std::string check_packed_files() {
    for (const char* shader : {"shaders/voxel.glsl", "shaders/water.glsl"}) {
        auto text = zb::files::read_packed(shader);
        if (!text) return zb::files::join(zb::files::asset_dir(), shader) + ": missing or unreadable";
        if (text->empty()) return zb::files::join(zb::files::asset_dir(), shader) + ": empty";
    }
    for (const char* font : {"fonts/Vazirmatn-Bold.ttf", "fonts/Vazirmatn-Black.ttf"})
        if (!zb::text::Font::asset(font))
            return zb::files::join(zb::files::asset_dir(), font) + ": missing or not a typeface";
    return "";
}

// A screenshot (or a statistics file) that could not be written is found out now, not after the
// run.
std::string check_shot_path(const std::string& shot) {
    const std::filesystem::path p(shot);
    const std::string dir = p.has_parent_path() ? p.parent_path().string() : ".";
    struct stat sb;
    if (::stat(dir.c_str(), &sb) != 0 || !S_ISDIR(sb.st_mode)) return "cannot write " + shot + ": no folder " + dir;
    return "";
}

void say(const std::string& line) { std::fprintf(stderr, "zarbad: %s\n", line.c_str()); }
}  // namespace

int main(int argc, char** argv) {
    // A write beyond the file size limit (ulimit -f) fails with EFBIG instead of killing the
    // process halfway through a save: the save then fails and is said as a full disk is.
    std::signal(SIGXFSZ, SIG_IGN);
    zb::DevFlags flags;
    ShellFlags shell_flags;
    zb::FlagTable table("zarbad");
    zb::add_dev_flags(table, flags);
    add_shell_flags(table, shell_flags);
    const zb::FlagOutcome cmd = table.parse(argc, argv);
    if (cmd.help) {
        std::fputs(table.usage().c_str(), stdout);
        return 0;
    }
    if (!cmd.errors.empty()) {
        for (const auto& e : cmd.errors) say(e);
        std::fputs(table.usage().c_str(), stderr);
        return 2;
    }
    for (const std::string* out : {&flags.shot, &shell_flags.frame_stats})
        if (!out->empty())
            if (std::string why = check_shot_path(*out); !why.empty()) {
                say(zb::log_escape(why));
                return 1;
            }
    if (std::string why = check_packed_files(); !why.empty()) {
        say(zb::log_escape(why));
        return 1;
    }
    if (shell_flags.seeded) zb::Rng::global().reseed(shell_flags.seed);
    if (!flags.data_dir.empty()) zb::files::set_user_dir(flags.data_dir);

    // Cars get their models from the vehicle factory.
    zb::install_car_models();
    // The profile: it makes and checks the data folder, loads the profile (counting a run the
    // last session left pending) and names a new driver. A folder it can't use is said once by
    // the shell, in the game and here, and the game goes on without saving.
    const zb::BuildSettings& bs = zb::build_settings();
    zb::SaveOptions save_opts;
    save_opts.store_build = bs.store != zb::TargetStore::None;  // the rating prompt asks only there
    zb::Save& save = zb::Save::create(save_opts, cmd.user_args);

    // The leaderboards and cloud save, for the whole process. The access key is a build setting;
    // a development run takes it from the environment, never from the command line.
    zb::Backend backend;
    backend.base_url = shell_flags.backend.empty() ? bs.backend_url : shell_flags.backend;
    const char* env_key = std::getenv("ZARBAD_BACKEND_KEY");
    backend.access_key = env_key && *env_key ? env_key : bs.backend_key;
    zb::Board::Options bopts;
    bopts.salt = bs.device_salt;
    for (const auto& a : cmd.user_args)
        if (a == zb::Save::TEST_TOOL_FLAG) bopts.test_tool = true;
    zb::Board board(save, backend, bopts);

    // The online service's client, after the board: it sets the board's fixed device key from the
    // command line (device=) and reads online= for its address.
    std::unique_ptr<zb::Main> shell;
    zb::OnlineHttp online_http;
    zb::Online::Deps odeps;
    odeps.save = &save;
    odeps.transport = &online_http;
    odeps.device_key = [&board] { return board.device_key(); };
    odeps.set_test_device = [&board](const std::string& key) { board.test_device = key; };
    odeps.backend_on = [&board] { return board.enabled(); };
    odeps.live_config = [&backend](auto done) { backend.live_config(std::move(done)); };
    odeps.money = [&shell](const std::string& flow, int64_t n, const std::string& type, const std::string& id) {
        if (shell) shell->analytics.money(flow, n, type, id);
    };
    zb::Online online(odeps);
    online.url = bs.online_url;
    online.start(cmd.user_args);
    if (online.enabled()) {
        std::string why;
        if (!zb::net::url_allowed(online.url, &why)) {
            say("online=" + zb::log_escape(online.url, 200) + ": " + why);
            return 2;
        }
    }

    const bool landscape = shell_flags.landscape || save.orientation == "landscape";
    zb::App app;
    zb::AppOptions opts;
    opts.title = "زرباد!";
    opts.width = landscape ? 1280 : 450;
    opts.height = landscape ? 720 : 800;
    if (!app.init(flags, opts)) {
        say(app.error());
        return 1;
    }
    app.set_window_size(opts.width, opts.height);

    // A build without its packed version file runs from the source tree: a development run
    // (video buttons without the network, no analytics sent, the events kept in a log).
    const bool dev_run = !zb::files::read_packed(zb::Cat::VERSION_FILE).has_value();
    zb::Cat::set_dev_run(dev_run);

    // Rewarded videos, then analytics (which hears their rewards): both live for the whole
    // process, whatever happens to the shell. No advertising SDK exists for this build: the
    // game's own development video plays its part, unless --no-ads says there is none.
    zb::DevAdSdk dev_ads(shell_flags.ads_mode);
    dev_ads.present = shell_flags.ads;
    zb::Ads ads;
    ads.start(&dev_ads, dev_run && shell_flags.ads, zb::Ads::Settings{"", "rewarded"});
    zb::Analytics analytics;
    analytics.start(app.is_phone(), dev_run, nullptr, &ads, zb::Cat::app_version(), {});
    if (dev_run) analytics.log_path = zb::files::in_user_dir("analytics.log");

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
    mopts.cut = shell_flags.cut;
    mopts.open_screen = shell_flags.screen;
    mopts.frame_stats = shell_flags.frame_stats;
    mopts.near = shell_flags.near;
    mopts.intro = shell_flags.intro;
    mopts.missions = shell_flags.missions;
    mopts.analytics_log = zb::files::in_user_dir("analytics.log");
    mopts.board = &board;
    mopts.online = &online;
    mopts.dev_duel = shell_flags.duel;
    mopts.dev_league = shell_flags.league;
    mopts.press = shell_flags.press;
    mopts.update_url = shell_flags.backend.empty() ? bs.update_url : shell_flags.backend + "/update";
    mopts.ads_service = &ads;
    mopts.analytics_service = &analytics;
    mopts.dev_run = dev_run;
    mopts.spin = shell_flags.spin;
    auto make_shell = [&] {
        return std::make_unique<zb::Main>(app, save, sfx.get(), mopts);
    };
    shell = make_shell();
    if (!shell->startup_error().empty()) {
        std::string why = shell->startup_error();
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
        say(zb::log_escape(why, 4096));
        shell.reset();
        return 1;
    }

    // --near with no block of that kind in reach of this run's city: a clear refusal.
    if (shell->world.near_missing) {
        say("--near " + shell_flags.near + ": no such block within " + std::to_string(zb::NEAR_REACH) +
            " keys of the start in " + zb::log_escape(save.city, 40));
        shell.reset();
        sfx.reset();
        return 2;
    }

    std::string stats_error;  // a frame-stats log that failed with a shell that is gone
    app.on_tick([&](double dt) { shell->tick(dt); });
    app.on_frame([&](double real_dt) {
        zb::net::Http::main().poll();
        shell->frame(real_dt);
        // --until-takeoff: end at the first frame that shows an airliner climbing away, so --shot
        // catches it.
        if (shell_flags.until_takeoff && shell->world.air && shell->world.air->flying() &&
            shell->world.air->_takeoff) {
            const zb::AirTraffic& air = *shell->world.air;
            const glm::dvec3 p = air.plane_pos();
            const glm::vec2 v = shell->world.cam.project(glm::vec3(p));
            const glm::vec2 vp(shell->world.cam.viewport);
            if (air._plane->visible && p.y > 3.0 && v.x > 40 && v.y > 40 && v.x < vp.x - 40 && v.y < vp.y - 40)
                app.quit();
        }
        // A restore or a progress reset: a new shell, a new world, the start-up again.
        if (shell->reload_requested()) {
            mopts.autostart = false;
            mopts.open_screen.clear();
            mopts.frame_stats.clear();  // the log stays with the first shell's file
            if (std::string why = shell->finish_frame_stats(); !why.empty() && stats_error.empty()) stats_error = why;
            mopts.press.clear();
            mopts.dev_duel = 0;
            mopts.dev_league = false;
            shell.reset();
            shell = make_shell();
        }
    });
    app.on_draw([&](double) { shell->draw(app.drawable_width(), app.drawable_height()); });
    app.on_event([&](const SDL_Event& e) { shell->event(e); });
    app.on_frame_done([&](double game_cpu_ms) { shell->frame_done(game_cpu_ms); });
    int rc = app.run();
    if (std::string why = shell->finish_frame_stats(); !why.empty() || !stats_error.empty()) {
        say(zb::log_escape(stats_error.empty() ? why : stats_error));
        rc = 1;
    }
    shell.reset();
    sfx.reset();
    return rc;
}
