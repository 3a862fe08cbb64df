/*
 * Copies the fields the interface shows out of the live world and the saved profile into its state
 * structs. The player's car and the police cars share one helper for their common figures, and the
 * lists are cleared and refilled on each call. Two small geometry helpers serve projection and
 * touch filtering.
 */
#include "shell/hud_feed.h"

#include "data/save.h"
#include "game/world/car.h"
#include "game/world/world.h"
#include "platform/render/scene.h"

namespace zb {

namespace {
void fill_car(HudCar& h, const Car& c) {
    h.hp = c.hp;
    h.max_hp = c.max_hp;
    h.nitro_t = c.nitro_t;
    h.flat_t = c.flat_t;
    h.cop = c.role == Role::COP;
    h.alive = c.alive;
    h.pos = glm::vec2(c.pos.x, c.pos.y);
}
}  // namespace

void fill_hud_state(HudState& s, const World& w, int64_t profile_cash) {
    s.profile_cash = profile_cash;
    s.run_cash = w.run_cash;
    s.total_score = w.total_score();
    s.time = w.time;
    s.stars = w.stars;
    s.heat = w.heat;
    s.runner = w.on_foot();
    // A swim timer above zero counts only on foot, so swimming implies runner.
    s.swimming = s.runner && w.swim_t > 0;
    s.swim_t = w.swim_t;
    s.has_player = w.player != nullptr;
    if (w.player) {
        const Car& p = *w.player;
        fill_car(s.player, p);
        // fill_car leaves the name out; comparing first skips a string assignment on frames where
        // it is unchanged.
        if (s.player.car_name != p.car_name) s.player.car_name = p.car_name;
        s.player.upgrade_levels = p.upgrade_levels;
    } else {
        // Without a player car, defaults replace the last car's figures, which would otherwise
        // linger.
        s.player = HudCar{};
    }
    s.chasing = w.chasing;
    s.game_ended = w.game_ended;
    s.shield_t = w.shield_t;
    s.bust = w.bust;
    s.combo = w.combo;
    s.last_near = w._last_near;
    s.chase_pos = w.chase_pos;
    // Only what the display draws from the list: the police.
    s.cars.clear();
    for (const auto& c : w.cars) {
        if (!c || c.get() == w.player || c->role != Role::COP) continue;
        HudCar& h = s.cars.emplace_back();
        fill_car(h, *c);
    }
    s.shop_cool = w.shop_cool;
    s.cargo_stage = w.cargo_stage;
    s.cargo_pos = w.cargo_pos;
    s.barricade_active = w.barricade_active;
    s.barricade_pos = w.barricade_pos;
    s.repair_zones.clear();
    if (const City* city = w.city().streamed()) {
        // The load order may name a chunk that is absent or null in the map, hence both checks.
        for (const ChunkKey& k : city->load_order) {
            auto it = city->chunks.find(k);
            if (it == city->chunks.end() || !it->second) continue;
            // The marker is the zone's centre: position (10, 20) with size (4, 6) gives (12, 23).
            for (const Zone& z : it->second->zones)
                if (z.type == "repair")
                    s.repair_zones.emplace_back(glm::vec2(z.rect.pos + z.rect.size * 0.5));
        }
    }
}

void fill_menu_state(MenuState& m, const Save& save) {
    m.cash = save.cash;
    m.best = save.best;
    m.player_name = save.player_name;
    m.daily_available = save.daily_available();
    m.mission_done = false;
    for (const MissionSlot& s : save.missions) m.mission_done = m.mission_done || s.done;
}

glm::vec2 project_to_view(const Camera& cam, glm::vec3 p, glm::vec2 view) {
    const glm::vec2 px = cam.project(p);
    // A viewport side of zero would divide by zero, so it becomes 1. Pixel 960 of 1920 in a view
    // 1280 wide gives 640.
    const glm::vec2 vp(cam.viewport.x > 0 ? cam.viewport.x : 1, cam.viewport.y > 0 ? cam.viewport.y : 1);
    return px / vp * view;
}

bool touch_blocked(const std::vector<ui::Rect>& rects, glm::vec2 p) {
    for (const ui::Rect& r : rects)
        if (r.has_point(p)) return true;
    return false;
}

}  // namespace zb
