#pragma once
// A particle emitter of small cubes that emits without pause (the garage previews' drift smoke and
// nitro flame). Particles live in the emitter node's own frame, take their colour from a ramp
// over their life and their size from a linear curve, and are drawn as one instanced mesh.
// update() once per displayed frame.
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/mesh.h"
#include "platform/render/scene.h"

namespace zb {

struct EmitterParams {
    float edge = 0.2f;           // cube edge at size 1
    MaterialPtr material;        // e.g. simple_material({.unshaded, .transparent, .vertex_color})
    int amount = 16;             // particles in flight, emitted evenly over one life
    float life = 1.0f;           // seconds
    glm::vec3 direction{1, 0, 0};
    float spread_deg = 0.0f;     // half angle of the cone around the direction
    float speed_min = 1.0f, speed_max = 1.0f;
    glm::vec3 gravity{0.0f};
    struct Stop {
        float t;
        glm::vec4 color;
    };
    std::vector<Stop> ramp{{0.0f, glm::vec4(1)}, {1.0f, glm::vec4(1)}};  // over the life 0..1
    float size_start = 1.0f, size_end = 1.0f;
};

class Emitter {
public:
    explicit Emitter(EmitterParams p);
    const NodePtr& node() const { return node_; }
    void update(double dt);
    int live() const { return int(parts_.size()); }
    static glm::vec4 ramp_at(const std::vector<EmitterParams::Stop>& ramp, float t);

private:
    struct P {
        glm::vec3 pos, vel;
        float age;
    };
    EmitterParams p_;
    NodePtr node_;
    InstancesPtr inst_;
    std::vector<P> parts_;
    double since_emit_ = 0.0;
};

}  // namespace zb
