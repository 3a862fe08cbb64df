#pragma once
// Text in the 3D scene (signs, floating texts) as CPU meshes, through one seam: the text renderer
// (platform/text: FreeType, HarfBuzz, FriBidi) installs the maker, so the headless core builds
// and runs without any font library. With no maker installed, or a typeface that is missing, a
// text is an empty mesh.
#include <string>
#include <string_view>

#include "platform/core/color.h"
#include "platform/render/mesh.h"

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

// font_asset names a typeface in the build's asset folder, e.g. "fonts/Vazirmatn-Black.ttf".
using Text3DMaker = MeshPtr (*)(const std::string& font_asset, std::string_view utf8, const Text3D& opts);

// Rasterises the glyphs a text would need into the glyph atlas, making no mesh.
using Text3DWarmer = void (*)(const std::string& font_asset, std::string_view utf8, const Text3D& opts);

// Programs that link the text renderer have both installed before main; nullptr removes them.
void set_text3d_maker(Text3DMaker maker, Text3DWarmer warmer = nullptr);
bool has_text3d_maker();

// Never null: an empty mesh without a maker.
MeshPtr make_text3d(const std::string& font_asset, std::string_view utf8, const Text3D& opts);
// Texts shown later (signs, floating texts) get their glyphs at load; nothing without a warmer.
void warm_text3d(const std::string& font_asset, std::string_view utf8, const Text3D& opts);

}  // namespace zb::text
