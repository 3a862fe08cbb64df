/*
 * Flies the helicopter as a damped spring pulled toward a point ahead of the target, and
 * separately eases its height over the roofs. The shared meshes are built once on first use;
 * build() hangs them on nodes, place() sets a starting point and step() advances everything each
 * frame. Movement works without nodes, since step() touches them only if they exist.
 */
#include "game/cast/heli.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include <glm/gtc/quaternion.hpp>

#include "game/world/car.h"
#include "game/cast/disc_mesh.h"
#include "game/look/vox.h"
#include "platform/core/float_math.h"

namespace zb {

namespace {
void K(Vox& b, double x0, double y0, double z0, double x1, double y1, double z1, const char* col) {
    b.cube(glm::dvec3(x0, y0, z0), glm::dvec3(x1, y1, z1), hex(col));
}
}  // namespace

MeshPtr Heli::body_mesh() {
    static MeshPtr m = [] {
        Vox b;
        K(b, -1.2, -0.6, -0.8, 1.3, 0.8, 0.8, "#f2f2ee");
        K(b, 1.3, -0.5, -0.7, 2.0, 0.5, 0.7, "#2e3f55");
        K(b, -1.2, -0.2, -0.82, 1.3, 0.1, 0.82, "#1e8a3c");
        K(b, -4.2, 0.1, -0.2, -1.2, 0.5, 0.2, "#f2f2ee");
        K(b, -4.4, 0.1, -0.1, -3.9, 1.3, 0.1, "#1e8a3c");
        K(b, -0.3, 0.8, -0.2, 0.3, 1.1, 0.2, "#3a3d42");
        // Each pass makes one skid and its two struts, mirrored across the craft at z -0.75 and
        // 0.75.
        for (double s : {-1.0, 1.0}) {
            K(b, -1.0, -1.1, 0.75 * s - 0.06, 1.4, -1.0, 0.75 * s + 0.06, "#3a3d42");
            K(b, -0.5, -1.0, 0.75 * s - 0.05, -0.4, -0.6, 0.75 * s + 0.05, "#3a3d42");
            K(b, 0.8, -1.0, 0.75 * s - 0.05, 0.9, -0.6, 0.75 * s + 0.05, "#3a3d42");
        }
        return b.commit(Vox::material());
    }();
    return m;
}

MeshPtr Heli::rotor_mesh() {
    static MeshPtr m = [] {
        Vox b;
        K(b, -3.4, -0.04, -0.18, 3.4, 0.04, 0.18, "#2b2d31");
        K(b, -0.18, -0.04, -3.4, 0.18, 0.04, 3.4, "#2b2d31");
        return b.commit(Vox::material());
    }();
    return m;
}

MeshPtr Heli::tail_mesh() {
    static MeshPtr m = [] {
        Vox b;
        K(b, -0.06, -0.6, -0.06, 0.06, 0.6, 0.06, "#2b2d31");
        return b.commit(Vox::material());
    }();
    return m;
}

MeshPtr Heli::spot_mesh() {
    static MeshPtr m = [] {
        auto mat = std::make_shared<Material>();
        mat->kind = Material::Kind::Light;
        mat->name = "heli_spot";
        // The disc adds its colour to the ground like light, and leaves depth unwritten so that it
        // hides nothing drawn after it.
        mat->additive = true;
        mat->transparent = true;
        mat->depth_write = false;
        return disc_mesh(2.6f, 0.02f, 20, Color(0.55f, 0.5f, 0.3f, 1.0f), mat);
    }();
    return m;
}

void Heli::build() {
    node = Node::make("Heli");
    body = Node::make("Body");
    body->mesh = body_mesh();
    node->add_child(body);
    rotor = Node::make("Rotor");
    rotor->mesh = rotor_mesh();
    rotor->position = glm::vec3(0, 1.15f, 0);
    node->add_child(rotor);
    tail = Node::make("TailRotor");
    tail->mesh = tail_mesh();
    tail->position = glm::vec3(-4.2f, 0.9f, 0.18f);
    node->add_child(tail);
    spot = Node::make("Spotlight");
    spot->mesh = spot_mesh();
    spot->cast_shadow = false;
    // The spotlight is deliberately not a child of the node, or it would move and tilt with the
    // craft. It stays hidden until the first step().
    spot->visible = false;
}

void Heli::place(Vec2 p) {
    pos = p;
    // The height jumps straight to its value without easing: over a roof of 10 it starts at 13.2.
    alt = std::max(height, roofs ? roofs(p, REACH) + CLEARANCE : 0.0f);
    if (node) node->position = glm::vec3(p.x, alt, p.y);
}

float Heli::wanted_alt() const {
    if (!roofs) return height;
    // Where it is and where it will be in half a second and a second.
    float top = roofs(pos, REACH);
    // At the top speed of 24 these look 12 and 24 units ahead, giving the craft time to climb
    // before it reaches a roof.
    top = std::max(top, roofs(pos + vel * 0.5f, REACH));
    top = std::max(top, roofs(pos + vel * 1.0f, REACH));
    return std::max(height, top + CLEARANCE);
}

void Heli::step(float dt, Vec2 target, Vec2 target_vel) {
    _t += dt;
    rotor_a += 22.0f * dt;
    tail_a += 30.0f * dt;

    // When leaving, the goal moves along with the craft, so the pull never fades and it keeps
    // flying away. Otherwise it aims 0.6 seconds ahead of the target and drifts about that point
    // by up to 3 units on each axis.
    Vec2 goal = leaving ? pos + Vec2(60, -60)
                        : target + target_vel * 0.6f + 3.0f * Vec2(std::cos(0.7f * _t), std::sin(0.9f * _t));
    // The damping is weak for this pull, so the craft swings slightly past its goal before
    // settling.
    Vec2 acc = (goal - pos) * 1.6f - vel * 1.4f;
    vel += acc * dt;
    float sp = glm::length(vel);
    if (sp > MAX_SPEED) {
        vel *= MAX_SPEED / sp;
        sp = MAX_SPEED;
    }
    pos += vel * dt;

    // Climb briskly toward what the roofs ahead ask for, sink back slowly once past them, and
    // never be lower than the roofs right under the craft allow.
    const float want = wanted_alt();
    // With a dt of 0.05 it closes a fifth of the gap when climbing but only 0.04 of it when
    // sinking. The cap at 1 stops a long frame from overshooting.
    alt += (want - alt) * std::min(1.0f, (want > alt ? 4.0f : 0.8f) * dt);
    if (roofs) alt = std::max(alt, roofs(pos, REACH) + CLEARANCE);

    // Near standstill the direction of flight is unsteady, so the old heading is kept.
    if (sp > 1.0f) heading += wrap_angle(atan2_f(vel.y, vel.x) - heading) * std::min(1.0f, 2.0f * dt);
    // The nose dip grows with speed and stops at 0.2 radians, reached at speed 20.
    float dip = std::min(0.2f, sp * 0.01f);

    spot_pos = Vec2(target.x + 0.6f * std::sin(2.1f * _t), target.y + 0.6f * std::cos(1.7f * _t));
    spot_on = !leaving;

    if (node) {
        // The bob is added to the node only, so it never feeds back into alt.
        node->position = glm::vec3(pos.x, alt + 0.3f * std::sin(1.3f * _t), pos.y);
        node->rotation = glm::angleAxis(-heading, glm::vec3(0, 1, 0)) * glm::angleAxis(-dip, glm::vec3(0, 0, 1));
        rotor->rotation = glm::angleAxis(rotor_a, glm::vec3(0, 1, 0));
        tail->rotation = glm::angleAxis(tail_a, glm::vec3(0, 0, 1));
    }
    if (spot) {
        spot->position = glm::vec3(spot_pos.x, 0.2f, spot_pos.y);
        spot->visible = spot_on;
    }
}

}  // namespace zb
