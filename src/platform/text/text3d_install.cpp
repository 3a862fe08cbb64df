// Compiled into every program that links the platform library (an interface source of the
// target): the text renderer becomes the maker and warmer of the 3D text seam before main, so signs and
// floating texts have their glyphs wherever fonts can be drawn. Headless core programs link
// no platform and keep the empty texts.
#include "platform/render/text3d.h"
#include "platform/text/text_mesh.h"

namespace {
const bool installed = (zb::text::set_text3d_maker(&zb::text::make_asset_text_mesh, &zb::text::warm_asset_text), true);
}  // namespace
