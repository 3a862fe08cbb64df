/*
 * Forwards text requests to a maker and a warmer held as plain function pointers, and puts a new
 * empty mesh in place of a null result.
 */
#include "platform/render/text3d.h"

namespace zb::text {

namespace {
Text3DMaker& maker() {
    static Text3DMaker m = nullptr;
    return m;
}
Text3DWarmer& warmer() {
    static Text3DWarmer w = nullptr;
    return w;
}
}  // namespace

// Both pointers are replaced, so passing a maker alone also removes the warmer.
void set_text3d_maker(Text3DMaker m, Text3DWarmer w) {
    maker() = m;
    warmer() = w;
}
bool has_text3d_maker() { return maker() != nullptr; }

MeshPtr make_text3d(const std::string& font_asset, std::string_view utf8, const Text3D& opts) {
    MeshPtr mesh = maker() ? maker()(font_asset, utf8, opts) : nullptr;
    return mesh ? mesh : std::make_shared<Mesh>();
}

void warm_text3d(const std::string& font_asset, std::string_view utf8, const Text3D& opts) {
    if (warmer()) warmer()(font_asset, utf8, opts);
}

}  // namespace zb::text
