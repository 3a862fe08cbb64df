/*
 * Mirrors the world's lighting, streamed city chunks and cars into scene nodes, reading the world
 * and writing only to the scene. Each sync compares the world with two caches, chunks by key and
 * cars by id: new entries get nodes, vanished ones are freed, and the rest are updated in place.
 * Cars without meshes get a voxel body that is shared through a third cache.
 */
#include "game/world_scene.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/vox.h"

namespace zb {

WorldScene::WorldScene(World& w) : world_(w) {
    // Fixed sun settings; the later syncs change only its colour, energy and shadow switch.
    scene.sun.shadow_distance = 110.0f;
    scene.sun.shadow_bias = 0.04f;
    scene.sun.normal_bias = 1.0f;
    scene.sun.shadow_opacity = 0.72f;
    scene.sun.direction = glm::normalize(glm::vec3(-0.62f, -0.72f, 0.3f));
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

// Builds the subtree of one chunk once. Prop batches become instanced children in the order of
// props, leaving out those without a mesh, and _sync_chunks relies on that order to find them
// again.
NodePtr WorldScene::_chunk_node(const Chunk& c) {
    const ChunkNode& cn = *c.node;
    NodePtr n = Node::make(cn.name);
    n->position = glm::vec3(cn.pos);
    auto add_mesh = [&](const MeshPtr& m, bool shadows) {
        if (!m) return;
        NodePtr k = Node::make();
        k->mesh = m;
        k->cast_shadow = shadows;
        n->add_child(k);
    };
    add_mesh(cn.block, cn.block_shadows);
    add_mesh(cn.water, false);
    add_mesh(cn.glow, false);
    add_mesh(cn.light, false);
    for (const PropBatch& b : cn.props) {
        if (!b.mesh) continue;
        NodePtr k = Node::make(b.type);
        auto inst = std::make_shared<Instances>();
        inst->mesh = b.mesh;
        inst->resize(b.instances.size());
        for (size_t i = 0; i < b.instances.size(); ++i) {
            const PropInstanceXf& x = b.instances[i];
            // Each factor is multiplied on the right, so a prop is scaled first, then turned about
            // the vertical, then moved into place.
            glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(x.pos));
            m = glm::rotate(m, static_cast<float>(x.rot), glm::vec3(0, 1, 0));
            m = glm::scale(m, glm::vec3(static_cast<float>(x.scale)));
            inst->set(i, m);
        }
        k->instances = inst;
        k->cast_shadow = b.cast_shadows;
        n->add_child(k);
    }
    return n;
}

void WorldScene::_sync_chunks() {
    const City* city = world_.city().streamed();
    // Without a streamed city the existing chunk nodes simply stay as they are.
    if (!city) return;
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (!city->chunks.count(it->first)) {
            // The node is released before the erase, which drops the cache's pointer to it; erase
            // also returns the next valid iterator.
            it->second->queue_free();
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [key, chunk] : city->chunks) {
        // A chunk whose node is not ready is passed over and tried again on the next sync.
        if (chunks_.count(key) || !chunk->node) continue;
        NodePtr n = _chunk_node(*chunk);
        scene.root->add_child(n);
        chunks_[key] = n;
    }
    // Broken props: the streamer hides their instances; mirror the scales of changed batches.
    for (const auto& [key, chunk] : city->chunks) {
        auto it = chunks_.find(key);
        if (it == chunks_.end() || !chunk->node) continue;
        const auto& kids = it->second->children();
        // Pairs instanced children with batches by walking both in order. With props A, one
        // without a mesh, then B, the first child takes index 0 and the second skips 1 and takes
        // 2. Children without instances, such as the ground block or water, do not advance the
        // index.
        size_t bi = 0;
        for (const NodePtr& k : kids) {
            if (!k->instances) continue;
            while (bi < chunk->node->props.size() && !chunk->node->props[bi].mesh) ++bi;
            if (bi >= chunk->node->props.size()) break;
            const PropBatch& b = chunk->node->props[bi++];
            for (size_t i = 0; i < b.instances.size() && i < k->instances->size(); ++i) {
                if (b.instances[i].scale >= 0.5) continue;
                glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(b.instances[i].pos));
                m = glm::scale(m, glm::vec3(static_cast<float>(b.instances[i].scale)));
                // Writing only on a difference leaves instances that are already up to date
                // untouched on every later sync.
                if (k->instances->xf[i] != m) k->instances->set(i, m);
            }
        }
    }
}

// Cars with the same model and paint share one mesh. The footprint is not part of the key, so such
// cars must also agree in half_len and half_w, or the first one built decides the size for all.
MeshPtr WorldScene::_fallback_body(const Car& c) {
    const std::string key = c.model + to_hex(c.color);
    auto it = fallback_meshes_.find(key);
    if (it != fallback_meshes_.end()) return it->second;
    // A plain voxel body in the car's footprint and paint, for models without a mesh of their own.
    Vox v;
    const double L = c.half_len * 2.0, W = c.half_w * 2.0;
    v.box({0, 0.45, 0}, {L, 0.55, W}, c.color);
    v.box({-0.08 * L, 0.95, 0}, {L * 0.55, 0.45, W * 0.9}, darken(c.color, 0.15f));
    v.box({0.18 * L, 0.95, 0}, {0.04, 0.36, W * 0.8}, hex("#2e3f55"));
    const Color tyre = hex("#1b1b1b");
    for (double sx : {-0.32, 0.32})
        for (double sz : {-0.5, 0.5}) v.box({sx * L, 0.2, sz * W}, {0.42, 0.4, 0.16}, tyre, Vox::ALL);
    // A prefix test, so every model whose name starts with "police" gets the red and blue roof
    // lights.
    if (c.model.rfind("police", 0) == 0) {
        v.box({-0.08 * L, 1.24, -0.22}, {0.34, 0.16, 0.45}, hex("#ff2a3a"));
        v.box({-0.08 * L, 1.24, 0.22}, {0.34, 0.16, 0.45}, hex("#2a6bff"));
    }
    MeshPtr m = v.commit();
    fallback_meshes_[key] = m;
    return m;
}

void WorldScene::_sync_cars() {
    std::map<uint64_t, bool> seen;
    for (const auto& cp : world_.cars) {
        const Car& c = *cp;
        seen[c.id] = true;
        // Indexing creates an empty entry for an unknown id, and the null root then marks the car
        // as new.
        CarVis& vis = cars_[c.id];
        if (!vis.root) {
            vis.root = Node::make("car");
            vis.visual = Node::make("visual");
            vis.ground = Node::make("ground");
            vis.root->add_child(vis.visual);
            vis.root->add_child(vis.ground);
            scene.root->add_child(vis.root);
            bool has_mesh = false;
            for (const CarPart& p : c.visual.parts)
                if (p.mesh) has_mesh = true;
            // Decided once, when the nodes are built: a single visual part with a mesh is enough
            // to avoid the voxel body.
            vis.fallback = !has_mesh;
            if (vis.fallback) {
                NodePtr body = Node::make("Body");
                body->mesh = _fallback_body(c);
                vis.visual->add_child(body);
            } else {
                // Parts without a mesh get a child too, so that child i stays matched to part i in
                // the update further down.
                for (const CarPart& p : c.visual.parts) {
                    NodePtr k = Node::make(p.name);
                    k->mesh = p.mesh;
                    k->cast_shadow = p.cast_shadow;
                    vis.visual->add_child(k);
                }
                for (const CarPart& p : c.ground.parts) {
                    NodePtr k = Node::make(p.name);
                    k->mesh = p.mesh;
                    k->cast_shadow = p.cast_shadow;
                    vis.ground->add_child(k);
                }
            }
        }
        // The ground plane's y becomes the scene's z, and lift is the height.
        vis.root->position = glm::vec3(c.pos.x, c.lift, c.pos.y);
        // The car drops quickly by 0.9 during the first 0.3 s, then goes on at 0.7 per second:
        // after 1 s it is at -0.9 - 0.49 = -1.39. This replaces the lift set above.
        if (c.sinking) vis.root->position.y = -std::min(3.0f * c.sink_t, 0.9f) - std::max(0.0f, c.sink_t - 0.3f) * 0.7f;
        // Plane angles grow from x toward z, whereas a positive turn about y carries x toward
        // minus z, hence the sign.
        vis.root->set_rotation_y(-c.ang);
        vis.visual->position = c.visual.position;
        // Roll about the car's long axis is applied first, then pitch about its cross axis.
        vis.visual->rotation = glm::angleAxis(c.visual.pitch, glm::vec3(0, 0, 1)) *
                               glm::angleAxis(c.visual.roll, glm::vec3(1, 0, 0));
        vis.ground->position = c.ground.position;
        if (!vis.fallback) {
            // Parts switch meshes (lamps, burnt look) and visibility as the car's own pose decides.
            const auto& kids = vis.visual->children();
            for (size_t i = 0; i < kids.size() && i < c.visual.parts.size(); ++i) {
                kids[i]->mesh = c.visual.parts[i].mesh;
                kids[i]->material_override = c.visual.parts[i].material_override;
                kids[i]->visible = c.visual.parts[i].visible;
            }
        } else if (!vis.visual->children().empty()) {
            // Assigned on every sync, so a repaired car loses the burnt override again and shows
            // its paint.
            vis.visual->children()[0]->material_override = c.alive ? nullptr : Car::burnt_material();
        }
    }
    // Runs after the loop over the cars, when seen is complete; an id missing from it has left the
    // world.
    for (auto it = cars_.begin(); it != cars_.end();) {
        if (!seen.count(it->first)) {
            it->second.root->queue_free();
            it = cars_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace zb
