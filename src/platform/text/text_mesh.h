#pragma once
// Shaped text as a 3D mesh: one quad per glyph in the text's local plane (x right, y up, z toward
// the reader), centred on the origin, textured by the glyph atlas (Material::Kind::Text). Outline
// quads come before fill quads in each surface, so the fill draws over its outline.
#include <string_view>

#include "platform/core/color.h"
#include "platform/render/mesh.h"
#include "platform/text/font.h"

namespace zb::text {

struct Text3D {
    int font_px = 64;          // raster size of the glyphs
    float pixel_size = 0.01f;  // world units per raster pixel
    int outline_px = 0;
    Color color{1, 1, 1, 1};
    Color outline_color{0, 0, 0, 1};
    // Billboard: the renderer turns it toward the camera (material parameter "billboard" = 1) and
    // shows both faces. Otherwise fixed in the scene and readable from the front (+z) only.
    bool billboard = false;
    // Drawn over everything (material parameter "no_depth_test" = 1), as floating texts are.
    bool on_top = false;
};

// An empty mesh for an empty text or no font. Several surfaces only when the glyphs span
// several atlas pages.
MeshPtr make_text_mesh(const FontPtr& font, std::string_view utf8, const Text3D& opts);

// Rasterises into the glyph atlas every glyph (and outline) that make_text_mesh would need for
// the text, without making a mesh: texts shown later in a run are warmed at load.
void warm_text(const FontPtr& font, std::string_view utf8, const Text3D& opts);

}  // namespace zb::text
