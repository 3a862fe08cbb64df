#pragma once
// Officer: a police officer on foot. He leaves a slow police car near the player on foot, runs
// at the player and back to his car; the chase world decides when. He never enters water (he
// follows the shore, or stops at the edge and waves at a swimmer), is pushed out of props and
// buildings, and passes through cars and other officers.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "game/cast/foot_figure.h"
#include "game/cast/foot_ground.h"

namespace zb {

class Cop;

class Officer {
public:
    using Vec2 = glm::vec2;

    static constexpr float SPEED = 7.7f;
    static constexpr float CATCH_UP = 1.08f;
    static constexpr float TURN = 9.0f;
    static constexpr float RADIUS = 0.35f;

    Officer(const FootGround* ground, Cop* car, Vec2 pos, float ang) : world(ground), car(car), pos(pos), ang(ang) {}

    const FootGround* world = nullptr;  // water, prop and building queries; none: open ground
    Cop* car = nullptr;                 // the car he came from and returns to
    uint64_t car_id = 0;                // that car's id: checked against the world's cars before use
    Vec2 pos{0, 0};
    float ang = 0;
    bool returning = false;
    float return_t = 0;
    float _side = 0;
    float _warn = 0;
    float _t = 0;

    FootFigure fig;
    // Uniform 0 (dark teal) with chance 0.65, else 1 (beige), drawn from the process-wide source.
    static int draw_variant();
    void build_figure(int variant);

    Vec2 fwd() const;
    void step(float dt, Vec2 target, bool target_in_water = false);

private:
    bool wet(Vec2 p) const { return world && world->water_at(p); }
    void collide();
    std::vector<FootProp> props_;
    std::vector<chase::Rect> rects_;
};

}  // namespace zb
