#include "shell/world_scene.h"

#include "game/cast/pedestrians.h"
#include "game/world/world_actors.h"
#include "game/cast/air_traffic.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/look/vox.h"

namespace zb {

WorldScene::WorldScene(World& w) : world_(w) {
    scene.sun.shadow_distance = 110.0f;
    scene.sun.shadow_bias = 0.04f;
    scene.sun.normal_bias = 1.0f;
    scene.sun.shadow_opacity = 0.72f;
    scene.sun.direction = glm::normalize(glm::vec3(-0.62f, -0.72f, 0.3f));
    if (w.actors) scene.root->add_child(w.actors->node);
    if (w.fx) scene.root->add_child(w.fx->node());
    if (w.air) scene.root->add_child(w.air->node);
    if (w.peds) scene.root->add_child(w.peds->node);
}

void WorldScene::sync() {
    _apply_lighting();
    _sync_chunks();
    _sync_cars();
}

void WorldScene::_apply_lighting() {
    const chase::Lighting& l = world_.lighting;
    scene.sun.color = l.sun_color;
    scene.sun.energy = l.sun_energy;
    scene.sun.shadows = l.sun_shadows;
    scene.env.ambient_color = l.ambient_color;
    scene.env.ambient_energy = l.ambient_energy;
    scene.env.background = l.background;
}

void WorldScene::_sync_chunks() {
    // The streamer keeps its chunk nodes under its own node; hang that into the scene once.
    const City* city = world_.city().streamed();
    if (!city || city_attached_ == city->node.get()) return;
    city->node->fixed = true;  // chunks stand still: their shadows are cached
    scene.root->add_child(city->node);
    city_attached_ = city->node.get();
}

void WorldScene::_sync_cars() {
    // Every car carries its own scene node, posed by its own sync; hang new ones in, take the
    // nodes of cars that left the run out.
    std::map<uint64_t, NodePtr> now;
    for (const auto& cp : world_.cars) {
        const Car& c = *cp;
        if (!c.node) continue;
        if (!c.node->parent()) scene.root->add_child(c.node);
        now[c.id] = c.node;
    }
    for (auto& [id, n] : cars_)
        if (!now.count(id) && n->parent() == scene.root.get()) scene.root->remove_child(n.get());
    cars_ = std::move(now);
}

}  // namespace zb
