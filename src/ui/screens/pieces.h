#pragma once
// Small building pieces several screens share: label rows for key figures, right-to-left rows,
// the dialog's button row, rank labels, labels that end in an ellipsis, and the scroll view with
// the game's scroll bar. Sizes are design pixels.
#include <memory>
#include <string>

#include "platform/ui/containers.h"
#include "platform/ui/widgets.h"
#include "ui/uik.h"

namespace zb::pieces {

// A row box with `sep` design pixels between children, right to left unless rtl is false.
std::unique_ptr<ui::HBox> hbox(float sep, bool rtl = true);
// The row that holds a dialog's buttons: 30 apart, centred, the first added at the right.
std::unique_ptr<ui::HBox> buttons_row();
// Label and value, each half the width, 20 apart: label pale blue-white, right-aligned; value in
// `size` + 4, Black weight, left-aligned.
std::unique_ptr<ui::HBox> row(const std::string& label, const std::string& value, Color col = UIK::WHITE,
                              float size = 44);
// "N." with N in Persian digits, Black weight, right to left.
std::unique_ptr<ui::Label> rank_label(int64_t n, float size, Color col);
// A kit label, centred and wrapping at words.
std::unique_ptr<ui::Label> message(const std::string& text, float size, Color col, float outline);
// A kit button with the kit's press effect, `pressed` connected.
ui::Button* add_button(ui::Container* parent, const std::string& text, Color col, Color dark, float font,
                       glm::vec2 min_size, std::function<void()> fn);

// A label that shows as much of its text as fits on one line, then "…".
class EllipsisLabel : public ui::Label {
public:
    std::string full;
    void set_full(std::string t);
    void layout_children() override;

private:
    float fitted_for_ = -1;
};

// A one-line label that keeps its size while its text fits the width it is given, and is set
// smaller (not below least_size) when it does not: a long word stays whole in a narrow column.
class FitLabel : public ui::Label {
public:
    FitLabel() { clip_text = true; }
    float full_size = 16;   // the text's size when it fits
    float least_size = 8;
    void layout_children() override;

private:
    float fitted_for_ = -1;
    std::string fitted_text_;
};

// A vertical scroll view with the game's scroll bar: 26 wide, a black track at 25 % with round
// ends, a yellow grabber lightened while held, 10 between the content and the bar. The bar shows
// only while the content is taller than the view.
class ScrollList : public ui::ScrollBox {
public:
    ScrollList();
    bool bar_shown() const;
    void layout_children() override;
    void draw(ui::DrawList& dl, const Color& m) override;
    bool held = false;  // the screen host's drag holds the list

private:
    float bar_w() const;
};

}  // namespace zb::pieces
