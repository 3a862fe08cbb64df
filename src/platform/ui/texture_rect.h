#pragma once
// A widget that shows a picture: a live offscreen 3D view (resized to the pixels it covers, so
// the view stays sharp at any interface scale) or a copied image (kept to its aspect, centred).
#include <memory>

#include "platform/render/image.h"
#include "platform/render/offscreen.h"
#include "platform/ui/control.h"

namespace zb::ui {

class TextureRect : public Control {
public:
    TextureRect() { mouse_filter = MouseFilter::Ignore; }
    std::shared_ptr<OffscreenView> view;  // drawn stretched over the whole widget, or
    std::shared_ptr<const Image> image;   // drawn kept to its aspect and centred
    Color tint{1, 1, 1, 1};
    int max_pixels = 2048;                // cap of a live view's side

    // The target pixels the widget covered when it was last drawn (0 before).
    glm::ivec2 drawn_pixels() const { return drawn_px_; }
    // Where an image of that size sits inside a box, kept to its aspect and centred.
    static Rect fit_aspect(glm::vec2 box, glm::vec2 picture);

    void draw(DrawList& dl, const Color& m) override;

private:
    glm::ivec2 drawn_px_{0, 0};
};

}  // namespace zb::ui
