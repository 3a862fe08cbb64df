// A headless chase: the world stepped at 60 ticks a second with full throttle and a scripted steer.
#include <algorithm>
#include <cstdio>

#include <glm/geometric.hpp>

#include "game/world/world.h"
#include "tool.h"
#include "tool_world.h"

using namespace zbtool;

// Each pass sets the steer, then calls tick and frame, and the printed lines read their state
// straight from the world. Bad arguments return 2; an early end of the chase still returns 0.
static Command chase_cmd(
    "chase", "chase [--seconds S] [--seed N] [--steer PERIOD]   run a headless chase and print its state",
    [](const Args& a) {
        double seconds = 60, period = 1.5;
        long long seed = -1;
        // A negative duration is refused, but a zero or negative steer period is let through: the
        // per > 0 test in the loop turns it into a run without steering.
        if (!to_double(flag_value(a, "--seconds", "60"), &seconds) || seconds < 0 ||
            !to_double(flag_value(a, "--steer", "1.5"), &period) ||
            !to_int(flag_value(a, "--seed", "-1"), &seed)) {
            std::fprintf(stderr, "usage: zarbad-tool chase [--seconds S] [--seed N] [--steer PERIOD]\n");
            return 2;
        }
        // A negative seed, as in the default of -1, leaves the run seed unfixed. From 0 up it is
        // fixed before the world is made.
        if (seed >= 0) {
            fix_run_seed(seed);
        }
        zb::World w;
        std::string reason;
        w.on_game_over.push_back([&](const std::string& r) { reason = r; });
        w.reset(0);
        w.start_chase();
        const int ticks = static_cast<int>(seconds * 60);
        for (int i = 0; i < ticks; ++i) {
            // Steer right for a short spell once every period (0: never).
            const int per = static_cast<int>(period * 60);
            // With the default period of 1.5 s, per is 90 and per / 4 is 22, so ticks 0 to 21 of
            // each 90 steer right. A period under 4 ticks gives per / 4 = 0 and never steers.
            w.input_steer = (per > 0 && i % per < per / 4) ? 1 : 0;
            w.tick(1.0 / 60.0);
            w.frame(1.0 / 60.0);
            // A line comes every 2 s (i = 119 prints t = 2.0), on the last tick, and once the game
            // has ended and the callback has left its reason.
            if (i % 120 == 119 || i == ticks - 1 || (!reason.empty() && w.game_ended)) {
                int cops = 0, traffic = 0, parked = 0;
                float nearest = 1e9f;
                for (const auto& c : w.cars) {
                    // Police cars no longer alive still count in cops but not in the nearest
                    // distance; with none alive, cop_d prints the starting 1e9.
                    if (c->role == zb::Role::COP && c->alive) nearest = std::min(nearest, glm::length(c->pos - w.chase_pos));
                    cops += c->role == zb::Role::COP;
                    traffic += c->role == zb::Role::TRAFFIC;
                    parked += c->role == zb::Role::PARKED;
                }
                const zb::Vec2 p = w.chase_pos;
                std::printf("t=%6.1f chase=%6.1f stars=%d heat=%6.1f score=%6d cash=%4d near=%d cops=%d traffic=%d "
                            "parked=%d bust=%.2f pos=(%.0f,%.0f) cop_d=%.0f %s\n",
                            (i + 1) / 60.0, w.time, w.stars, w.heat, w.total_score(), w.run_cash, w.near_count, cops,
                            traffic, parked, w.bust, p.x, p.y, nearest, w.game_ended ? reason.c_str() : "");
            }
            // Tested after the print, so the closing line with the reason is out before the loop
            // stops.
            if (w.game_ended && !reason.empty()) break;
        }
        return 0;
    });

#include "game/world/car_model_bridge.h"
#include "shell/world_scene.h"
#include "platform/render/png.h"
#include "platform/render/renderer.h"

static Command chaseshot_cmd(
    "chaseshot", "chaseshot FILE.png [--seconds S] [--seed N] [--portrait]   picture of a headless chase",
    [](const Args& a) {
        if (a.empty()) {
            std::fprintf(stderr, "usage: zarbad-tool chaseshot FILE.png [--seconds S] [--seed N] [--portrait]\n");
            return 2;
        }
        double seconds = 10;
        long long seed = 3;
        if (!to_double(flag_value(a, "--seconds", "10"), &seconds) || !to_int(flag_value(a, "--seed", "3"), &seed)) return 2;
        const bool portrait = has_flag(a, "--portrait");
        zb::install_car_models();
        const int W = portrait ? 720 : 1280, H = portrait ? 1280 : 720;
        fix_run_seed(seed);
        zb::World w;
        start_pictured_chase(w, W, H, portrait);
        // The loop runs its full count even when the game ends on the way; ended= in the printed
        // line tells whether it did.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            w.input_steer = (i % 200 < 30) ? 1 : 0;
            w.tick(1.0 / 60.0);
            w.frame(1.0 / 60.0);
        }
        // The scene is made from the world after the last tick, so the picture shows the state the
        // run ended in.
        zb::WorldScene ws(w);
        ws.sync();
        std::string err;
        zb::Image img = zb::render_image(ws.scene, w.cam, W, H, 4, &err);
        if (img.width == 0) {
            std::fprintf(stderr, "zarbad-tool: %s\n", err.c_str());
            return 1;
        }
        zb::write_png(a[0], img);
        int on_view = 0;
        for (const auto& c : w.cars)
            if (c->role == zb::Role::COP && w.on_screen(c->pos, 0)) ++on_view;
        std::printf("%s: chunks=%d cars=%zu stars=%d police in view=%d ended=%d\n", a[0].c_str(), w.city().loaded_chunks(),
                    w.cars.size(), w.stars, on_view, w.game_ended ? 1 : 0);
        return 0;
    });
