// Pictures of the chase's actors: the helicopter with its spotlight, pickups with their rings, a
// roadblock with its spike strip, the player on foot with officers after him, the marker ring.
#include <cstdio>

#include <glm/geometric.hpp>

#include "game/world/car_model_bridge.h"
#include "game/cast/cop.h"
#include "game/cast/foot_ground.h"
#include "game/cast/pickup_art.h"
#include "game/cast/runner.h"
#include "game/world/chase_rules.h"
#include "game/world/on_foot.h"
#include "game/world/pacing.h"
#include "game/look/iso_cam.h"
#include "game/look/player_marker.h"
#include "game/world/vehicle_fx.h"
#include "game/world/world.h"
#include "game/world/world_actors.h"
#include "shell/world_scene.h"
#include "platform/render/png.h"
#include "platform/render/renderer.h"
#include "tool.h"
#include "tool_world.h"

using namespace zbtool;

static Command actorshot_cmd(
    "actorshot",
    "actorshot FILE.png [--seconds S] [--seed N] [--stars N] [--portrait] [--foot] [--roadblock] [--no-cut]\n"
    "                        chase actors on screen",
    [](const Args& a) {
        if (a.empty()) {
            std::fprintf(stderr, "usage: zarbad-tool actorshot FILE.png [--seconds S] [--seed N] [--stars N] [--portrait] "
                                 "[--foot] [--roadblock] [--no-cut]\n");
            return 2;
        }
        double seconds = 8;
        long long seed = 3, stars = 3;
        if (!to_double(flag_value(a, "--seconds", "8"), &seconds) || !to_int(flag_value(a, "--seed", "3"), &seed) ||
            !to_int(flag_value(a, "--stars", "3"), &stars) || stars < 1 || stars > 5)
            return 2;
        const bool portrait = has_flag(a, "--portrait"), on_foot = has_flag(a, "--foot"), roadblock = has_flag(a, "--roadblock");
        zb::install_car_models();
        const int W = portrait ? 720 : 1280, H = portrait ? 1280 : 720;
        fix_run_seed(seed);
        zb::World w;
        start_pictured_chase(w, W, H, portrait);
        for (int i = 0; i < static_cast<int>(seconds * 60) && !w.game_ended; ++i) {
            w.heat = std::max(w.heat, zb::chase::STAR_HEAT[static_cast<size_t>(stars - 1)] + 1.0);
            w.input_steer = (i % 200 < 30) ? 1 : 0;
            w.tick(1.0 / 60.0);
            w.frame(1.0 / 60.0);
        }
        if (!w.player) {
            std::fprintf(stderr, "zarbad-tool: the run has no player car\n");
            return 1;
        }
        // The roadblock the world would set ahead of the player, for the way it drives and then
        // for the four ways along the roads: the first whose strip and cars the city's blocks
        // leave in view is taken (else the first). The player's car comes up to it and stops a
        // little short of the spike strip, heading for it, so the picture holds both.
        zb::pace::RoadblockPlan plan;
        if (roadblock) {
            const glm::vec3 up(zb::IsoCam::toward_camera());
            auto seen = [&](zb::Vec2 p) {
                return !w.city().sight_blocked(glm::vec3(p.x, 0.3f, p.y), up) &&
                       !w.city().sight_blocked(glm::vec3(p.x, 1.0f, p.y), up);
            };
            const zb::Vec2 v = w.player->vel;
            const zb::Vec2 ways[5] = {v, {1, 0}, {0, -1}, {-1, 0}, {0, 1}};
            bool planned = false;
            for (const zb::Vec2& way : ways) {
                if (way.x == 0 && way.y == 0) continue;
                const zb::pace::RoadblockPlan p = zb::pace::plan_roadblock(w.player->pos, way, 4);
                const bool in_view = seen(p.strip_centre) && seen(p.cars[0].pos) && seen(p.cars[1].pos);
                if (in_view || !planned) plan = p;
                planned = true;
                if (in_view) break;
            }
            const zb::Vec2 d(static_cast<float>(plan.d.x), static_cast<float>(plan.d.y));
            const zb::Vec2 lane(-d.y * 1.5f, d.x * 1.5f);
            w.player->place(plan.strip_centre - d * 9.0f + lane, std::atan2(d.y, d.x));
            w.player->vel = d * 6.0f;
            for (int k = 0; k < 64 && w.city().update_stream(w.player->pos, 4) > 0; ++k) {
            }
        }

        zb::WorldScene ws(w);
        zb::NodePtr root = ws.scene.root;
        const float dt = 1.0f / 60.0f;

        // Pickups on lane points around the player.
        zb::Rng rng(static_cast<uint64_t>(seed) * 7 + 1);
        for (const char* t : {"cash", "bag", "nitro", "repair", "shield"}) {
            zb::LaneHit lp = w.city().random_lane_point(w.player->pos, 6, 16, rng);
            if (!lp.found) continue;
            zb::NodePtr n = zb::PickupArt::make(t);
            n->position = glm::vec3(lp.pos.x, 0, lp.pos.y);
            zb::pace::PickupRec rec{t, lp.pos, n, rng.range(0, 5)};
            zb::pace::animate_pickup(rec, 0);
            root->add_child(n);
        }

        // The roadblock: two police cars in a V and the strip in front of them.
        glm::vec2 look = w.player->pos;
        if (roadblock) {
            for (const auto& rc : plan.cars)
                if (zb::Cop* c = w._add_cop(rc.pos, rc.heading, plan.model)) c->roadblock = true;
            zb::NodePtr strip = zb::Node::make("Spikes");
            strip->mesh = zb::pace::spike_mesh(plan);
            root->add_child(strip);
        }

        // The player on foot, with officers from the police cars near him.
        zb::PlayerMarker marker;
        root->add_child(marker.node);
        std::unique_ptr<zb::Runner> runner;
        std::vector<std::unique_ptr<zb::Officer>> officers;
        zb::CityGround ground(w.city());
        if (on_foot) {
            runner = std::make_unique<zb::Runner>();
            runner->build_figure();
            zb::foot::bail_out(*runner, *w.player, false, false, w);
            root->add_child(runner->fig.node);
            root->add_child(runner->ripple);
            // Police cars close by and stopped, so that they send their officers.
            for (int k = 0; k < 3; ++k) {
                zb::Vec2 at = runner->pos + zb::Vec2(8.0f + 4.0f * k, -6.0f + 5.0f * k);
                if (zb::Cop* c = w._add_cop(at, 2.5f, "police")) c->vel = {0, 0};
            }
            zb::foot::Events ev;
            for (int i = 0; i < 90; ++i) {
                runner->steer = (i % 40 < 10) ? -1.0f : 0.0f;
                runner->step(dt);
                zb::foot::officers_update(officers, runner.get(), dt, w, static_cast<int>(stars), &ground, ev);
            }
            for (auto& o : officers) {
                o->build_figure(zb::Officer::draw_variant());
                o->step(0, runner->pos);
                root->add_child(o->fig.node);
            }
            look = runner->pos;
        }
        if (portrait) {
            marker.node->visible = true;
            if (runner) marker.follow(runner->pos, runner->ang, zb::vfx::marker_size(nullptr), dt);
            else marker.follow(w.player->pos, w.player->ang, zb::vfx::marker_size(w.player), dt);
        }

        // The world's helicopter (or a new one), a few seconds over the target.
        zb::pace::HeliControl& hc = w.actors->heli;
        hc.build_scene = true;
        for (int i = 0; i < 60 * 6; ++i) {
            auto out = hc.update(dt, true, false, static_cast<int>(stars), look, {0, 0});
            if (out.arrived && hc.heli) {
                w.actors->node->add_child(hc.heli->node);
                w.actors->node->add_child(hc.heli->spot);
            }
        }
        for (int k = 0; k < 64 && w.city().update_stream(look, 4) > 0; ++k) {
        }
        // The see-through cut stays on the player, as in the game, and opens when the city hides
        // the player (or the runner) from the camera.
        const glm::vec3 up(zb::IsoCam::toward_camera());
        auto runner_hidden = [&] {
            for (float y : {0.4f, 1.0f, 1.6f})
                if (w.city().sight_blocked(glm::vec3(runner->pos.x, y, runner->pos.y), up)) return true;
            return false;
        };
        w.cam.xray = !has_flag(a, "--no-cut");
        w.cam.target_hidden = runner ? runner_hidden() : w.target_hidden();
        // The runner's room as the game gives it: the figure and about a car's length around it.
        const float show = zb::Runner::RADIUS + zb::World::CUT_MARGIN;
        w.cam.target_room = runner ? std::min(show, std::max(1.0f, w.city().room_around(runner->pos, show)))
                                   : w.target_room();
        w.cam.snap(glm::dvec2(look));
        w.cam.target = glm::dvec2(runner ? runner->pos : w.player->pos);
        w.cam.place();
        ws.sync();
        std::string err;
        zb::Image img = zb::render_image(ws.scene, w.cam, W, H, 4, &err);
        if (img.width == 0) {
            std::fprintf(stderr, "zarbad-tool: %s\n", err.c_str());
            return 1;
        }
        zb::write_png(a[0], img);
        std::printf("%s: stars=%d cars=%zu officers=%zu heli=%d", a[0].c_str(), w.stars, w.cars.size(), officers.size(),
                    hc.heli ? 1 : 0);
        if (hc.heli) std::printf(" heli_height=%.1f roofs_under=%.1f", hc.heli->alt, w.city().roof_near(hc.heli->pos, zb::Heli::REACH));
        std::printf("\n");
        return 0;
    });
