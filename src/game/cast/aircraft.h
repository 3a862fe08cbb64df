#pragma once
// Aircraft: the boxy airliner of the city's airports. It draws into a caller's mesh builder (the
// planes parked on an apron become part of the block's mesh) or as a mesh of its own, built once
// per pair of body and tail colours and shared for the whole process (main thread).
//
// Model space: +x is the nose, y up, z across the wings; the wheels stand on y = 0. The plane is
// 15.2 long (x -8.0 to 7.2), 12 across the wings and 5.3 high.
#include "game/look/vox.h"
#include "platform/core/color.h"
#include "platform/render/mesh.h"

namespace zb {

class Aircraft {
public:
    Aircraft() = delete;
    // How many boxes one airliner is made of.
    static constexpr int BOXES = 50;

    // Adds the airliner's boxes to v under its current transform (v.xf); commits nothing.
    static void build(Vox& v, const Color& body, const Color& tail);
    // The airliner as one mesh in the shared voxel material, cached per colour pair.
    static MeshPtr mesh(const Color& body, const Color& tail);
};

}  // namespace zb
