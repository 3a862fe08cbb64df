/*
 * Builds the rows, messages and buttons that screens put together, and adds three controls that do
 * their work at layout time. The functions give back pieces that the caller owns until it adds
 * them to a parent; add_button instead adds at once and returns a pointer the parent owns. The two
 * text controls measure their line against the width they were given, one cutting the text and the
 * other shrinking the font, and remember that width so an unchanged layout costs nothing. The
 * scroll list narrows its content to make room for a bar and draws that bar from the same scroll
 * values.
 */
#include "ui/screens/pieces.h"

#include <algorithm>
#include <cmath>

#include "data/fa.h"
#include "data/utf8.h"

namespace zb::pieces {

using namespace zb::ui;

std::unique_ptr<HBox> hbox(float sep, bool rtl) {
    auto b = std::make_unique<HBox>();
    b->gap = UIK::px(sep);
    b->rtl = rtl;
    b->mouse_filter = MouseFilter::Ignore;
    return b;
}

std::unique_ptr<HBox> buttons_row() {
    auto b = hbox(30);
    b->alignment = BoxContainer::Alignment::Center;
    return b;
}

// Both halves expand and so share the width, with the label against the right edge of its half and
// the value against the left edge of its own. The value is set 4 larger than the label.
std::unique_ptr<HBox> row(const std::string& label, const std::string& value, Color col, float size) {
    auto r = hbox(20);
    auto l = UIK::label(label, size, hex("#dfe6ff"), 8);
    l->h_align = HAlign::Right;
    l->h_flags = SIZE_EXPAND_FILL;
    r->add(std::move(l));
    auto v = UIK::label(value, size + 4, col, 10, true);
    v->h_align = HAlign::Left;
    v->h_flags = SIZE_EXPAND_FILL;
    r->add(std::move(v));
    return r;
}

std::unique_ptr<Label> rank_label(int64_t n, float size, Color col) {
    return UIK::label(Fa::num(n) + ".", size, col, 8, true);
}

std::unique_ptr<Label> message(const std::string& text, float size, Color col, float outline) {
    auto l = UIK::label(text, size, col, outline);
    l->autowrap = true;
    l->h_align = HAlign::Center;
    return l;
}

Button* add_button(Container* parent, const std::string& text, Color col, Color dark, float font, glm::vec2 min_size,
                   std::function<void()> fn) {
    auto* b = static_cast<Button*>(parent->add(UIK::button(text, col, dark, font, min_size)));
    UIK::press_fx(b);
    // An empty function is not connected, which lets a caller attach its own handler once it has
    // the pointer.
    if (fn) b->pressed.connect(std::move(fn));
    return b;
}

// ---------------------------------------------------------------- ellipsis

void EllipsisLabel::set_full(std::string t) {
    full = std::move(t);
    text = full;
    // No real width equals -1, so the next layout measures the new text even if the size has not
    // changed.
    fitted_for_ = -1;
}

void EllipsisLabel::layout_children() {
    Label::layout_children();
    if (size_.x <= 0 || size_.x == fitted_for_) return;
    fitted_for_ = size_.x;
    // Starts again from the whole text, so that a label which grows wider gets its letters back.
    text = full;
    auto lay = text_layout();
    if (!lay || lay->width <= size_.x) return;
    // Counted in characters and not bytes, so a cut cannot split a Persian letter. One is dropped
    // at a time until the text with its ellipsis fits; at 0 the ellipsis stands alone.
    size_t n = utf8::length(full);
    while (n > 0) {
        --n;
        text = utf8::cut(full, n) + "…";
        lay = text_layout();
        if (!lay || lay->width <= size_.x) break;
    }
}

void FitLabel::layout_children() {
    Label::layout_children();
    // The text is compared too, because it is assigned directly and no setter marks it as changed.
    if (size_.x <= 0 || (size_.x == fitted_for_ && text == fitted_text_)) return;
    fitted_for_ = size_.x;
    fitted_text_ = text;
    font_size = full_size;
    auto lay = text_layout();
    if (!lay || lay->width <= size_.x) return;
    // The size in proportion first; glyphs do not scale exactly with it, so then down a pixel at
    // a time until the line fits.
    font_size = std::max(least_size, std::floor(full_size * size_.x / lay->width));
    while (font_size > least_size) {
        lay = text_layout();
        if (!lay || lay->width <= size_.x) break;
        font_size -= 1;
    }
}

// ---------------------------------------------------------------- scroll bar

ScrollList::ScrollList() {
    horizontal = false;
}

float ScrollList::bar_w() const { return UIK::px(26); }

// Half a pixel of overflow is let pass, so that rounding in the layout does not bring up a bar.
bool ScrollList::bar_shown() const { return max_scroll() > 0.5f; }

void ScrollList::layout_children() {
    // Room for the bar and its 10-pixel gap while the content overflows.
    const float room = bar_w() + UIK::px(10);
    // Content that has become shorter may leave the old position beyond the end, so it is pulled
    // back before anything is placed.
    scroll = std::clamp(scroll, 0.f, max_scroll());
    const bool bar = bar_shown();
    for (auto& c : children_) {
        if (!c->visible) continue;
        glm::vec2 s = glm::max(size_, c->min_size());
        // Overrides the child's minimum width, so the content ends before the bar; the height
        // keeps the larger of the list and the content.
        s.x = bar ? std::max(0.f, size_.x - room) : size_.x;
        c->fit({{0, -scroll}, s});
    }
}

void ScrollList::draw(DrawList& dl, const Color& m) {
    if (!bar_shown()) return;
    const float w = bar_w();
    const Rect track({size_.x - w, 0}, {w, size_.y});
    StyleBox t;
    t.bg = Color(0, 0, 0, 0.25f);
    t.set_corner_radius_all(UIK::px(13));
    dl.style_box(t, track, m);
    const float content = size_.y + max_scroll();
    // The handle's length is the visible share of the content: 400 of 1600 gives 100, with 60 kit
    // units as the least. Halfway down, at a scroll of 600 out of 1200, it stands at 150 of its
    // 300 of free travel.
    const float gh = std::max(UIK::px(60), size_.y * size_.y / std::max(content, 1.f));
    const float gy = (size_.y - gh) * (scroll / std::max(max_scroll(), 1.f));
    StyleBox g;
    g.bg = held ? lighten(UIK::YELLOW, 0.25f) : UIK::YELLOW;
    g.set_corner_radius_all(UIK::px(13));
    dl.style_box(g, Rect({size_.x - w, gy}, {w, gh}), m);
}

}  // namespace zb::pieces
