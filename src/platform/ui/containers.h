#pragma once
// Containers place their visible children and take their minimum size from them; hidden children
// take no room. Rows (HBox, Grid) run right to left by default: the first child stands at the
// right end.
#include <memory>

#include "platform/ui/control.h"
#include "platform/ui/style.h"

namespace zb::ui {

class Container : public Control {
public:
    Container() { mouse_filter = MouseFilter::Pass; }
};

class BoxContainer : public Container {
public:
    enum class Alignment { Begin, Center, End };
    explicit BoxContainer(bool vertical) : vertical_(vertical) {}
    float gap = 4;
    Alignment alignment = Alignment::Begin;
    bool rtl = true;  // horizontal boxes only
    bool vertical() const { return vertical_; }
    glm::vec2 content_min_size() const override;
    void layout_children() override;

private:
    bool vertical_;
};

class HBox : public BoxContainer {
public:
    HBox() : BoxContainer(false) {}
};
class VBox : public BoxContainer {
public:
    VBox() : BoxContainer(true) {}
};

class Grid : public Container {
public:
    int columns = 1;
    float h_gap = 4, v_gap = 4;
    bool rtl = true;
    glm::vec2 content_min_size() const override;
    void layout_children() override;
};

// Every child at its minimum size, centred.
class CenterBox : public Container {
public:
    glm::vec2 content_min_size() const override;
    void layout_children() override;
};

// Every child fills the box inside per-side margins.
class MarginBox : public Container {
public:
    float margin[4] = {0, 0, 0, 0};
    glm::vec2 content_min_size() const override;
    void layout_children() override;
};

// A style box behind children that fill its content margin.
class PanelBox : public Container {
public:
    PanelBox() : style(std::make_shared<StyleBox>()) { mouse_filter = MouseFilter::Stop; }
    std::shared_ptr<StyleBox> style;
    glm::vec2 content_min_size() const override;
    void layout_children() override;
    void draw(DrawList& dl, const Color& m) override;
};

// One child, scrolled vertically (or horizontally); the screen host drives drag and fling.
class ScrollBox : public Container {
public:
    ScrollBox() {
        mouse_filter = MouseFilter::Stop;
        clip_contents = true;
    }
    bool horizontal = false;
    float scroll = 0;       // how far the content has moved up (or left)
    float velocity = 0;     // fling speed, units per second along the scroll axis
    float friction = 6.0f;  // fling decay per second (exponential)
    float max_scroll() const;
    void drag(float delta);           // pointer moved by delta along the axis: content follows
    void fling(float v) { velocity = v; }
    void step(float dt);              // advances a fling
    void scroll_to(float s);
    glm::vec2 content_min_size() const override;
    void layout_children() override;

    // The scroll bar, drawn along the right edge (or the bottom edge when horizontal) while the
    // content is longer than the box; none while thickness is 0. The content keeps `gap` clear
    // of the bar.
    struct BarLook {
        float thickness = 0, radius = 0, gap = 0;
        Color track{0, 0, 0, 0.25f};
        Color grab{1, 1, 1, 1};
    };
    BarLook bar;
    bool bar_shown() const;
    Rect grab_rect() const;  // where the grabber stands now (zero size when no bar shows)
    void draw(DrawList& dl, const Color& m) override;

private:
    float bar_room() const { return bar.thickness > 0 ? bar.thickness + bar.gap : 0.f; }
};

}  // namespace zb::ui
