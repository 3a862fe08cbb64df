#pragma once
// Shaped text as a 3D mesh: one quad per glyph in the text's local plane (x right, y up, z toward
// the reader), centred on the origin, textured by the glyph atlas (Material::Kind::Text). Outline
// quads come before fill quads in each surface, so the fill draws over its outline.
#include <string_view>

#include "platform/render/mesh.h"
#include "platform/render/text3d.h"
#include "platform/text/font.h"

namespace zb::text {

// An empty mesh for an empty text or no font. Several surfaces only when the glyphs span
// several atlas pages.
MeshPtr make_text_mesh(const FontPtr& font, std::string_view utf8, const Text3D& opts);

// Rasterises into the glyph atlas every glyph (and outline) that make_text_mesh would need for
// the text, without making a mesh: texts shown later in a run are warmed at load.
void warm_text(const FontPtr& font, std::string_view utf8, const Text3D& opts);

// The maker of the 3D text seam (text3d.h): the typeface from the asset folder, loaded once.
MeshPtr make_asset_text_mesh(const std::string& font_asset, std::string_view utf8, const Text3D& opts);
// Its warmer: warm_text with the typeface from the asset folder.
void warm_asset_text(const std::string& font_asset, std::string_view utf8, const Text3D& opts);

}  // namespace zb::text
