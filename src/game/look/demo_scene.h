#pragma once
// A fixed scene for looking at the renderer: Vox boxes, domes and quads on a ground plane under
// the chase camera with sun shadows, an instanced row, a glow and an additive decal, and the
// see-through cut opened around the player's point with one box on the never-cut material.
// Used by `zarbad-tool scene`, the rendering tests and the frame benchmark.
#include <glm/vec2.hpp>

#include "game/look/fx.h"
#include "game/look/iso_cam.h"
#include "platform/render/scene.h"

namespace zb {

struct DemoScene {
    Scene scene;
    IsoCam cam;
    glm::dvec2 player{0.0, 0.0};  // the cut opens around this ground point
    NodePtr cut_box;    // stands between the camera and the player on the voxel material
    NodePtr solid_box;  // likewise, on the never-cut material
    Fx fx;
};

// Builds the scene and places the camera for a view of width x height pixels.
void build_demo_scene(DemoScene& d, int width, int height, bool portrait = false);

}  // namespace zb
