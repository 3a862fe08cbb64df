#include "platform/ui/texture_rect.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace zb::ui {

Rect TextureRect::fit_aspect(glm::vec2 box, glm::vec2 pic) {
    if (box.x <= 0 || box.y <= 0 || pic.x <= 0 || pic.y <= 0) return {{0, 0}, {0, 0}};
    const float k = std::min(box.x / pic.x, box.y / pic.y);
    const glm::vec2 s = pic * k;
    return {(box - s) * 0.5f, s};
}

void TextureRect::draw(DrawList& dl, const Color& m) {
    const Xform& t = dl.transform();
    const glm::vec2 k(glm::length(t.x), glm::length(t.y));
    drawn_px_ = glm::ivec2(std::lround(size_.x * k.x), std::lround(size_.y * k.y));
    if (view) {
        if (unsigned tex = view->texture()) {
            TexRef r;
            r.gl = tex;
            r.linear = true;
            // Rows of a GL texture run bottom to top.
            dl.image({{0, 0}, size_}, r, tint * m, Rect(0, 1, 1, -1));
        }
        // The view follows the pixels it covers; the new size takes effect at its next frame (the
        // last picture is shown stretched until then).
        const int w = std::clamp(drawn_px_.x, 1, max_pixels), h = std::clamp(drawn_px_.y, 1, max_pixels);
        if (w != view->width() || h != view->height()) view->resize(w, h);
        return;
    }
    if (image && image->width > 0 && image->height > 0) {
        TexRef r;
        r.image = image;
        dl.image(fit_aspect(size_, {float(image->width), float(image->height)}), r, tint * m);
    }
}

}  // namespace zb::ui
