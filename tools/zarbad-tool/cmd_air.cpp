// airshot: the air traffic seen from a chase that starts beside an airport.
#include <cmath>
#include <cstdio>

#include "game/cast/air_traffic.h"
#include "shell/world_scene.h"
#include "game/world/car_model_bridge.h"
#include "game/world/world.h"
#include "platform/render/png.h"
#include "platform/render/renderer.h"
#include "tool.h"
#include "tool_world.h"

using namespace zbtool;

namespace {
// An airliner climbing away, well inside the view and shown (not hidden near the chase).
bool takeoff_in_view(const zb::World& w) {
    const zb::AirTraffic& air = *w.air;
    if (!air.flying() || !air._takeoff || !air._plane->visible) return false;
    const glm::dvec3 p = air.plane_pos();
    if (p.y <= 3.0) return false;
    const glm::vec2 v = w.cam.project(glm::vec3(p));
    const glm::vec2 vp(w.cam.viewport);
    // Well inside the picture, not cut by its edges.
    return v.x > 0.2f * vp.x && v.y > 0.25f * vp.y && v.x < 0.8f * vp.x && v.y < 0.8f * vp.y;
}
}  // namespace

static Command airshot_cmd(
    "airshot",
    "airshot FILE.png [--seed N] [--tries K] [--steer S] [--portrait]\n"
    "                        a chase from beside the nearest airport (steering right a quarter of every S seconds),\n"
    "                        run seed by seed from N until a frame shows an airliner climbing away; that frame",
    [](const Args& a) {
        long long seed = 1, tries = 200;
        double steer = 6;
        if (a.empty() || !to_int(flag_value(a, "--seed", "1"), &seed) || !to_int(flag_value(a, "--tries", "200"), &tries) ||
            !to_double(flag_value(a, "--steer", "6"), &steer) || tries < 1 || !(steer > 0)) {
            std::fprintf(stderr, "usage: zarbad-tool airshot FILE.png [--seed N] [--tries K] [--steer S] [--portrait]\n");
            return 2;
        }
        const bool portrait = has_flag(a, "--portrait");
        const int W = portrait ? 720 : 1280, H = portrait ? 1280 : 720;
        zb::install_car_models();
        for (long long s = seed; s < seed + tries; ++s) {
            fix_run_seed(s);
            zb::World w;
            zb::Rng choices(static_cast<uint64_t>(s) * 7 + 1);
            w.air->rng = &choices;
            w.near_kind = "airport";
            start_pictured_chase(w, W, H, portrait);
            for (int f = 0; f < 60 * 90 && !w.game_ended; ++f) {
                w.input_steer = std::fmod(f / 60.0, steer) < steer / 4 ? 1 : 0;
                w.tick(1.0 / 60.0);
                w.frame(1.0 / 60.0);
                if (!takeoff_in_view(w)) continue;
                zb::WorldScene ws(w);
                ws.sync();
                std::string err;
                zb::Image img = zb::render_image(ws.scene, w.cam, W, H, 4, &err);
                zb::World::match_cfg = zb::MatchConfig{};
                if (img.width == 0 || !zb::write_png(a[0], img)) {
                    std::fprintf(stderr, "zarbad-tool: %s\n", err.empty() ? "cannot write the picture" : err.c_str());
                    return 1;
                }
                const glm::dvec3 p = w.air->plane_pos();
                std::printf("%s: seed %lld, %.2f s into the run, airliner at (%.1f, %.1f, %.1f), %.1f from the chase\n",
                            a[0].c_str(), s, f / 60.0, p.x, p.y, p.z,
                            glm::length(glm::dvec2(p.x, p.z) - glm::dvec2(w.chase_pos)));
                return 0;
            }
        }
        zb::World::match_cfg = zb::MatchConfig{};
        std::printf("no take-off in view in %lld runs from seed %lld\n", tries, seed);
        return 1;
    });
