#pragma once
// A flat round disc (a thin prism) as one mesh: the spotlight's pool and the pickups' rings.
#include "platform/render/mesh.h"
#include "platform/core/color.h"

namespace zb {

// Centred on the origin, lying in the ground plane from y 0 to y thickness; `segments` sides.
MeshPtr disc_mesh(float radius, float thickness, int segments, const Color& color, MaterialPtr material);

}  // namespace zb
