#pragma once
// AirTraffic: now and then one airliner over a loaded airport near the chase, either a take-off
// run that lifts off and climbs away or a low fly-past along the runway. The planes are scenery:
// nothing collides with them and nothing reads them. The chase world owns one for its whole life
// and advances it once per displayed frame (not in the fixed tick), so it stops with the pause;
// a flight in the air lives on across runs. Its choices draw from the process-wide source.
#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/city/blocks.h"
#include "platform/core/rng.h"
#include "platform/render/scene.h"

namespace zb {

class City;
class World;

class AirTraffic {
public:
    static constexpr double HIDE_NEAR = 30.0;   // the plane is hidden while this close to the chase
    static constexpr double SEE_RANGE = 120.0;  // only runways whose centre lies this close are used
    static constexpr double FIRST_WAIT = 14.0;

    // The chase position and the loaded chunks come from here; nothing runs while it is null.
    World* world = nullptr;
    // The source of the choices; the process-wide one when null.
    Rng* rng = nullptr;
    // Hangs in the world's scene; the plane in flight is its child.
    NodePtr node = Node::make("AirTraffic");

    NodePtr _plane;
    double _wait = FIRST_WAIT;
    double _t = 0;
    double _x0 = 0;
    double _z = 0;
    double _dir = 1.0;
    bool _takeoff = true;

    // Once per displayed frame, while `world` is set.
    void update(double dt);
    // One frame with the chase position and the streamed city given (null: no chunks loaded).
    void step(double dt, const glm::dvec2& chase, const City* city);

    // Where a flight is `t` seconds after its start: the distance flown along the line, the height
    // above the ground and the nose-up pitch (radians).
    struct Pose {
        double s = 0, a = 0, p = 0;
    };
    static Pose takeoff_pose(double t);
    static Pose flypast_pose(double t);
    // The first airport, in the order the chunks were loaded, whose runway centre lies within
    // SEE_RANGE of the chase: the key of its even-keyed (western, runway) chunk.
    static std::optional<ChunkKey> pick_airport(const City& city, const glm::dvec2& chase);

    bool flying() const { return _plane != nullptr; }
    // The plane's position in the world (its wheels' point), valid while flying.
    glm::dvec3 plane_pos() const { return _pos; }

private:
    void _try(const glm::dvec2& chase, const City* city);
    void _land();
    Rng& _rng() { return rng ? *rng : Rng::global(); }
    glm::dvec3 _pos{0.0};
};

}  // namespace zb
