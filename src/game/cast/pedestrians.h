#pragma once
// Pedestrians: up to 16 people in the city's own clothes walk round the sidewalk squares of the
// loaded blocks near the player, stop now and then, and run off along the sidewalk when a fast
// car bears down on them or the player on foot comes near; panic spreads to people close by.
// Purely decorative: nothing collides with them and nothing else reads them. Stepped once per
// displayed frame (not in the fixed tick); all draws from one random source (the process-wide
// one unless a test gives its own).
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "game/cast/foot_figure.h"
#include "game/city/blocks.h"
#include "platform/core/rng.h"
#include "platform/render/scene.h"

namespace zb {

class CarWorld;
class City;

class Pedestrians {
public:
    using Vec2 = glm::vec2;

    static constexpr int MAX = 16;
    static constexpr float SPAWN_MIN = 22.0f, SPAWN_MAX = 52.0f;
    static constexpr float DESPAWN = 68.0f;
    static constexpr float ANIM_R = 40.0f;
    static constexpr float SCARE_SPEED = 3.0f;
    static constexpr float NEAR_R = 6.0f;
    static constexpr float AIMED_R = 17.0f, AIMED_LAT = 2.4f;
    static constexpr float SEE_R = 15.0f;
    static constexpr float SPREAD_R = 6.0f;
    static constexpr float PANIC_T = 2.2f;
    static constexpr float PASSED_PANIC = 1.54f;
    static constexpr float RUN_SPEED = 5.4f;
    static constexpr float A = 7.15f, B = 32.85f;
    static constexpr float SIDE = B - A;        // 25.7
    static constexpr float PERIM = 4.0f * SIDE;  // 102.8
    static constexpr float SPAWN_EVERY = 0.25f, SCAN_EVERY = 0.08f;

    struct Ped {
        ChunkKey key;
        float s = 0;
        float dir = 1;
        float speed = 1.2f;
        bool kid = false;
        float lat = 0, lat_base = 0;
        float pause = 0;
        float panic = 0;
        float t = 0;
        float ang = 0;
        Vec2 pos{0, 0};
        FootFigure fig;  // body, leg, leg, arm, arm (empty without figures)
    };

    // A point of a block's sidewalk square and the way along it (dir +1).
    struct RingPoint {
        Vec2 pos{0, 0};
        Vec2 tangent{1, 0};
    };
    static RingPoint ring(ChunkKey key, float s, float lat);
    // How often a spawn try on a block of that kind gives a walker: 0, 0.5 or 1.
    static float spawn_chance(std::string_view kind);

    Pedestrians();
    ~Pedestrians();

    // The layer's scene node; the walkers' figures hang under it.
    NodePtr node = Node::make("Pedestrians");
    // What the walkers read: the chase world (chase position, cars, the runner) and its city's
    // loaded chunks. Nothing runs while either is missing.
    void set_world(const CarWorld* world, const City* city);
    bool enabled() const { return enabled_; }
    // Switching off frees every walker at once.
    void set_enabled(bool on);
    void clear_all();
    // One displayed frame.
    void update(double dt);

    // Without figures the walkers still walk (tests, lean headless runs).
    bool build_figures = true;
    // The random source; the process-wide one when null.
    Rng* rng = nullptr;

    const std::vector<std::unique_ptr<Ped>>& walkers() const { return peds_; }

    // ---- the steps, for tests ----
    // One spawn try around me; true when a walker was added.
    bool spawn_try(Vec2 me);
    void scan();
    // False when the walker is to be removed.
    bool step(Ped& p, float dt, Vec2 me);
    static void frighten(Ped& p, Vec2 away);
    // Adds a walker as a spawn would, with the draws given.
    Ped& add(ChunkKey key, float s, float dir, int look, float speed, float t);
    void place(Ped& p) const;

private:
    Rng& r() const { return rng ? *rng : Rng::global(); }
    bool active() const;
    void free_ped(Ped& p);
    const CarWorld* world_ = nullptr;
    const City* city_ = nullptr;
    bool enabled_ = true;
    std::vector<std::unique_ptr<Ped>> peds_;
    float spawn_t_ = 0, scan_t_ = 0;
};

}  // namespace zb
