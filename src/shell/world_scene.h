#pragma once
// The 3D scene of the chase world: the streamed city's chunks, every car of the run, the light and
// the environment, kept in step with the world once per displayed frame. The world itself stays
// free of scene nodes, so it steps headless; this is the one place that turns it into a picture.
#include <map>
#include <memory>

#include "game/city/city.h"
#include "game/world/world.h"
#include "platform/render/scene.h"

namespace zb {

class WorldScene {
public:
    explicit WorldScene(World& w);
    Scene scene;

    // Brings the scene up to date with the world (chunks in and out, car poses, lighting).
    void sync();

private:
    void _sync_chunks();
    void _sync_cars();
    void _apply_lighting();

    World& world_;
    const Node* city_attached_ = nullptr;
    std::map<uint64_t, NodePtr> cars_;
};

}  // namespace zb
