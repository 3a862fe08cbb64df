#pragma once
// Simple materials and primitive meshes: the garage previews' floor disc, shadow blob and boxes,
// and the few one-off materials of the chase (marker ring, jump shadow, burnt cars).
#include <vector>

#include <glm/vec4.hpp>

#include "platform/render/image.h"
#include "platform/render/mesh.h"

namespace zb {

struct SimpleMaterialOptions {
    glm::vec4 albedo{1.0f};    // "#rrggbb" colour (sRGB), alpha for blending
    bool unshaded = false;
    bool transparent = false;  // alpha blending
    bool additive = false;
    bool double_sided = false;
    bool vertex_color = false; // vertex colour as albedo (multiplied by `albedo`)
    bool depth_write = true;
    std::shared_ptr<const Image> texture;
};
MaterialPtr simple_material(const SimpleMaterialOptions& o, const std::string& name = "flat");

// Unshaded, vertex colours as albedo (sRGB), alpha transparency, both sides drawn (marker ring).
MaterialPtr marker_material();
// Unshaded, vertex colour times the material colour, alpha transparency, no depth writes; each
// jump shadow owns one (its opacity changes per car).
MaterialPtr jump_shadow_material();
// Lit, vertex colours read as sRGB, tinted by `tint` (the burnt look of wrecks).
MaterialPtr burnt_material(const glm::vec4& tint);

// A flat cylinder standing on y = 0 (centred on the origin in x and z), side and top faces.
MeshPtr cylinder_mesh(float radius, float height, int segments, const glm::vec4& col, MaterialPtr mat);
// A horizontal square of the given side at y = 0, facing up.
MeshPtr plane_mesh(float side, const glm::vec4& col, MaterialPtr mat);
// A cube of the given edge centred on the origin, all six faces.
MeshPtr cube_mesh(float edge, const glm::vec4& col, MaterialPtr mat);

// A square image of a radial gradient from the centre (t = 0) to the edge (t = 1): colour stops
// at increasing t, interpolated linearly; beyond the edge the last stop.
struct GradientStop {
    float t;
    glm::vec4 color;  // channels 0..1
};
std::shared_ptr<Image> radial_gradient(int size, const std::vector<GradientStop>& stops);

}  // namespace zb
