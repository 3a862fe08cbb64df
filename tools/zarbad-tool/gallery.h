#pragma once
// Views of the screen gallery. Each registers itself from its own file:
//   static zbtool::GalleryView v("name", [](zb::ui::Control& root) { ... build under root ... });
// The gallery builds every view in landscape (1920 by 1080 view units, drawn at 1280 by 720) and in
// portrait (720 by 1280, drawn at 450 by 800), after UIK::set_portrait, and writes one PNG each.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace zb {
class Renderer;
namespace ui {
class Host;
}
}  // namespace zb

namespace zbtool {

struct GalleryView {
    using Build = std::function<void(zb::ui::Control& root)>;
    // Runs after the build and before the picture: views that live over several frames (screens
    // that pop in, 3D previews, pictures drawn a frame at a time) play their frames here.
    using Settle = std::function<void(zb::ui::Host& host, zb::Renderer& renderer)>;
    GalleryView(std::string name, Build build, Settle settle = nullptr);
    static std::vector<std::pair<std::string, Build>>& all();
    static std::vector<std::pair<std::string, Settle>>& settlers();
};

}  // namespace zbtool
