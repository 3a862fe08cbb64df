// Pictures of the side goals as the chase lays them: the yellow pick-up ahead of the car, the
// crate on the car's roof with the green drop-off ahead, or a barricade across the lane.
#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>

#include "shell/world_scene.h"
#include "game/world/car_model_bridge.h"
#include "game/world/world.h"
#include "game/world/world_actors.h"
#include "platform/render/png.h"
#include "platform/render/renderer.h"
#include "tool.h"
#include "tool_world.h"

using namespace zbtool;

namespace {
// The car stopped `back` short of the point, facing it.
void car_before(zb::World& w, zb::Vec2 at, zb::Vec2 from_dir, float back) {
    const zb::Vec2 d = glm::length(from_dir) > 1e-3f ? glm::normalize(from_dir) : zb::Vec2(1, 0);
    w.player->place(at - d * back, std::atan2(d.y, d.x));
    w.chase_pos = w.player->pos;
}
}  // namespace

static Command goalshot_cmd(
    "goalshot",
    "goalshot FILE.png (--pickup | --crate | --barricade) [--seed N] [--portrait]   a side goal on screen",
    [](const Args& a) {
        long long seed = 5;
        const bool pickup = has_flag(a, "--pickup"), crate = has_flag(a, "--crate"), barricade = has_flag(a, "--barricade");
        if (a.empty() || a[0].rfind("--", 0) == 0 || pickup + crate + barricade != 1 ||
            !to_int(flag_value(a, "--seed", "5"), &seed)) {
            std::fprintf(stderr, "usage: zarbad-tool goalshot FILE.png (--pickup | --crate | --barricade) [--seed N] "
                                 "[--portrait]\n");
            return 2;
        }
        const bool portrait = has_flag(a, "--portrait");
        zb::install_car_models();
        const int W = portrait ? 720 : 1280, H = portrait ? 1280 : 720;
        // The seed fixes the city as a match seed does; the run itself is no match, so it has goals.
        fix_run_seed(seed);
        zb::World w;
        w.cam.set_view_size(W, H);
        w.set_portrait(portrait);
        w.reset(0);
        zb::World::match_cfg = zb::MatchConfig{};
        w.forced_goals.insert(barricade ? "barricade" : "deliver");
        w.start_chase();
        const double dt = 1.0 / 60.0;
        auto run = [&](int ticks) {
            for (int i = 0; i < ticks && !w.game_ended && w.player; ++i) {
                w._cop_spawn_t = 1e9;  // the picture is of the goal, not of an arrest
                w.tick(dt);
                w.frame(dt);
            }
        };
        for (int i = 0; i < 600 && (barricade ? !w.barricade_active : w.cargo_stage == 0); ++i) run(1);
        if (!w.player || (barricade ? !w.barricade_active : w.cargo_stage == 0)) {
            std::fprintf(stderr, "zarbad-tool: the goal was not laid\n");
            return 1;
        }
        zb::Vec2 look;
        if (barricade) {
            car_before(w, w.barricade_pos, w._barricade_dir, 9);
            look = w.barricade_pos;
        } else {
            const zb::Vec2 pick = w.cargo_pos;
            if (crate) {
                // Drive onto the pick-up: the crate goes on the roof and the drop-off is laid.
                car_before(w, pick, {1, 0}, 0);
                run(2);
                const zb::Vec2 drop = w.cargo_pos;
                car_before(w, drop, drop - pick, 10);
                look = (w.player->pos + drop) * 0.5f;
            } else {
                car_before(w, pick, {1, 0}, 9);
                look = pick;
            }
        }
        w.player->vel = {0, 0};
        for (int k = 0; k < 64 && w.city().update_stream(look, 4) > 0; ++k) {
        }
        // A few quiet ticks so the car stands posed (no throttle); the chase rules rest with the
        // game ended, so the marker's item is then turned and floated as the game's next tick
        // would (it would otherwise lie at the beam's foot, where it is built).
        w.game_ended = true;
        run(20);
        w.game_ended = false;
        w._cargo_float();
        zb::WorldScene ws(w);
        w.cam.snap(glm::dvec2(look));
        w.cam.target = glm::dvec2(w.player->pos);
        w.cam.place();
        ws.sync();
        std::string err;
        zb::Image img = zb::render_image(ws.scene, w.cam, W, H, 4, &err);
        if (img.width == 0) {
            std::fprintf(stderr, "zarbad-tool: %s\n", err.c_str());
            return 1;
        }
        zb::write_png(a[0], img);
        std::printf("%s: stage=%d crate=%d barricade=%d\n", a[0].c_str(), w.cargo_stage, w._crate ? 1 : 0,
                    w.barricade_active ? 1 : 0);
        return 0;
    });

#include "game/cast/pedestrians.h"
#include "game/city/city.h"

static Command pedshot_cmd(
    "pedshot",
    "pedshot FILE.png [--seed N] [--portrait] [--seconds S]   walkers on the sidewalks, the first moment some flee the car",
    [](const Args& a) {
        long long seed = 5;
        double seconds = 60;
        if (a.empty() || a[0].rfind("--", 0) == 0 || !to_int(flag_value(a, "--seed", "5"), &seed) ||
            !to_double(flag_value(a, "--seconds", "60"), &seconds)) {
            std::fprintf(stderr, "usage: zarbad-tool pedshot FILE.png [--seed N] [--portrait] [--seconds S]\n");
            return 2;
        }
        const bool portrait = has_flag(a, "--portrait");
        zb::install_car_models();
        const int W = portrait ? 720 : 1280, H = portrait ? 1280 : 720;
        fix_run_seed(seed);
        zb::World w;
        start_pictured_chase(w, W, H, portrait);
        zb::WorldScene ws(w);
        const double dt = 1.0 / 60.0;
        // Drive on along the streets, taking a right turn now and then, until a walker near the
        // car runs from it with others walking about.
        auto road_at = [&](float turn, float ahead) {
            const float ang = w.player->ang + turn;
            return zb::City::is_road(glm::dvec2(w.player->pos + zb::Vec2(std::cos(ang), std::sin(ang)) * ahead));
        };
        int fleeing = 0, walkers = 0;
        for (int i = 0; i < static_cast<int>(seconds * 60) && w.player && !w.game_ended; ++i) {
            w._cop_spawn_t = 1e9;
            // The picture is of the walkers: a knock never wrecks the car (a wreck would put the
            // player on foot and end the drive).
            w.player->hp = w.player->max_hp;
            // Steering +1 turns toward a growing heading. Straight on while the street goes on
            // ahead, else toward the side it turns to.
            int steer = 0;
            if (i % 240 < 30 && road_at(0.8f, 9)) steer = 1;
            else if (!road_at(0, 9)) steer = road_at(0.7f, 8) ? 1 : road_at(-0.7f, 8) ? -1 : 1;
            w.input_steer = steer;
            w.tick(dt);
            w.frame(dt);
            if (!w.player) break;
            fleeing = walkers = 0;
            w.cam.place();
            for (const auto& p : w.peds->walkers()) {
                if (!w.on_screen(p->pos, -60)) continue;
                ++walkers;
                if (p->panic > 1.0f && glm::length(p->pos - w.player->pos) < 12) ++fleeing;
            }
            if (fleeing >= 2 && walkers >= 4) break;
        }
        if (!w.player) {
            std::fprintf(stderr, "zarbad-tool: the player lost the car; try another seed\n");
            return 1;
        }
        w.cam.place();
        ws.sync();
        std::string err;
        zb::Image img = zb::render_image(ws.scene, w.cam, W, H, 4, &err);
        if (img.width == 0) {
            std::fprintf(stderr, "zarbad-tool: %s\n", err.c_str());
            return 1;
        }
        zb::write_png(a[0], img);
        std::printf("%s: walkers=%zu near=%d fleeing=%d time=%.1f\n", a[0].c_str(), w.peds->walkers().size(), walkers,
                    fleeing, w.time);
        return 0;
    });
