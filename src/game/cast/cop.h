#pragma once
// The police car: a Car with the pursuit decision. It hunts the chase target the world names (the
// player's car or the player on foot) down one ladder of rules; the superbike dodges, the van
// turns broadside, the tow truck aims short and never brakes for corners.
#include "game/world/car.h"
#include "platform/core/rng.h"

namespace zb {

class Officer;

class Cop : public Car {
public:
    Cop();

    float flank = 0.0f;           // lateral aim offset, set by the world at creation
    bool roadblock = false;       // stands as part of a roadblock until the target comes near
    Officer* officer = nullptr;   // the officer out on foot; the world sets and clears it
    // The source of this car's own draws (test intervals, reverse times, coin flips); the
    // process-wide one when null.
    Rng* rng = nullptr;

    void think(float dt) override;

    float _whiskers(float diff) const;
    Vec2 _road_waypoint(Vec2 aim) const;

    // Decision state.
    Vec2 _wp{0.0f};
    bool _direct = true;
    float _repath = 0.0f;
    float _avoid = 0.0f;
    float _avoid_t = 0.0f;
    float _stuck = 0.0f;
    float _reverse = 0.0f;
    float _rev_steer = 0.0f;
    float _dodge_t = 0.0f;
    float _dodge_cd = 0.0f;
    float _dodge_steer = 0.0f;

private:
    Rng& draws() { return rng ? *rng : Rng::global(); }
    bool segment_clear(Vec2 a, Vec2 b, float pad) const { return world ? world->segment_clear(a, b, pad) : true; }
};

}  // namespace zb
