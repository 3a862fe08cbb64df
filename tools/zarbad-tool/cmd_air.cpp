// airshot: the air traffic of a chase that starts beside an airport, framed on the runway.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>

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
// An airliner climbing away: a take-off, shown by the game's own rule (not hidden near the
// chase), its wheels clear of the ground at the end of its runway, nose up.
bool climbing_away(const zb::World& w) {
    const zb::AirTraffic& air = *w.air;
    if (!air.flying() || !air._takeoff || !air._plane->visible) return false;
    return air.plane_pos().y >= 2.5;
}

// The tool's own framing: the chase camera shows about 25 around the car and the game hides a
// plane within 30 of it, so the picture gets a camera that holds the runway, the climbing plane
// and the sky ahead of it, with a margin.
void frame_takeoff(zb::IsoCam& cam, const zb::AirTraffic& air) {
    const glm::dvec3 p = air.plane_pos();
    const glm::dvec3 right(zb::IsoCam::SCREEN_RIGHT.x, 0.0, zb::IsoCam::SCREEN_RIGHT.y);
    const glm::dvec3 up = glm::cross(right, -zb::IsoCam::toward_camera());  // the screen's up, in the world
    // The runway's second half (lift-off comes 65 into the roll; its last third in portrait, whose
    // tall view would reach past the streamed city), the plane wheels to fin top, and the sky it
    // climbs into next.
    const double behind = cam.portrait ? 50.0 : 35.0;
    const glm::dvec3 pts[] = {{air._x0 + air._dir * behind, 0.0, air._z}, {p.x, 0.0, p.z}, p + glm::dvec3(0.0, 5.3, 0.0),
                              p + glm::dvec3(air._dir * 25.0, 12.0, 0.0)};
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (const glm::dvec3& q : pts) {
        const double x = glm::dot(q, right), y = glm::dot(q, up);
        x0 = std::min(x0, x - 8.0), x1 = std::max(x1, x + 8.0);  // the airliner is 15.2 long
        y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    // The ground point that the screen centre shows: along the screen's right and its ground up.
    const glm::dvec2 up_g(up.x, up.z);
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const glm::dvec2 centre = zb::IsoCam::SCREEN_RIGHT * cx + up_g * (cy / glm::dot(up_g, up_g));
    const double aspect = double(cam.viewport.x) / double(cam.viewport.y);
    const double wide = (x1 - x0) * 1.15, high = (y1 - y0) * 1.3;
    cam.xray = false;  // no figure to uncover: the picture is of the airport
    cam.snap(centre);
    cam.size = float(cam.portrait ? std::max(wide, high * aspect) : std::max(high, wide / aspect));
}
}  // namespace

static Command airshot_cmd(
    "airshot",
    "airshot FILE.png [--seed N] [--tries K] [--steer S] [--portrait]\n"
    "                        a chase from beside the nearest airport (steering right a quarter of every S seconds),\n"
    "                        run seed by seed from N until an airliner climbs away; that moment, framed on its runway",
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
                if (!climbing_away(w)) continue;
                frame_takeoff(w.cam, *w.air);
                for (int k = 0; k < 64 && w.city().update_stream(w.cam.focus(), 4) > 0; ++k) {
                }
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
