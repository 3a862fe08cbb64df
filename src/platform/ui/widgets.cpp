/*
 * Measures, draws and handles input for the text, button, field and bar controls. Each one reports
 * a minimum size through content_min_size and paints in its own coordinates, from {0, 0} to size_,
 * with its colours multiplied by the tint passed to draw. No layout is stored in a widget:
 * measuring and drawing each ask text::layout again from the current public fields, so changing a
 * field needs no invalidation here. Pointer and text input changes private state first and then
 * emits signals, so handlers read the new state.
 */
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

namespace zb::ui {

namespace {
text::Align to_align(HAlign h) {
    return h == HAlign::Left ? text::Align::Left : h == HAlign::Right ? text::Align::Right : text::Align::Center;
}
// Returns the top left corner for a block inside the area. A block larger than the area is not
// clamped: centred, a 120 wide block in a 100 wide area starts at -10 and spills evenly on both
// sides.
glm::vec2 place_block(glm::vec2 block, const Rect& area, HAlign h, VAlign v) {
    glm::vec2 p = area.pos;
    if (h == HAlign::Center) p.x += (area.size.x - block.x) * 0.5f;
    if (h == HAlign::Right) p.x += area.size.x - block.x;
    if (v == VAlign::Center) p.y += (area.size.y - block.y) * 0.5f;
    if (v == VAlign::Bottom) p.y += area.size.y - block.y;
    return p;
}
}  // namespace

// ---------------- Label ----------------

std::shared_ptr<const text::Layout> Label::text_layout() const {
    // Empty text gives nullptr as well, so callers check the result even when a font is set.
    if (!font || text.empty()) return nullptr;
    text::LayoutOptions o;
    o.align = to_align(h_align);
    // Before the first layout gives the label its width, it measures as one line.
    if (autowrap && (size_.x > 0 || custom_min_size.x > 0)) o.max_width = size_.x > 0 ? size_.x : custom_min_size.x;
    return text::layout(font, text, font_size, o);
}

glm::vec2 Label::content_min_size() const {
    if (!font) return {0, 0};
    // Font units become pixels through font_size / units_per_em. The descender counts as negative
    // below the baseline: 800 - (-200) + 0 at size 16 with 1000 units per em gives 16.
    float line_h = float(font->ascender() - font->descender() + font->line_gap()) * font_size / float(font->units_per_em());
    auto lay = text_layout();
    // An empty label still reserves the height of one line, so its row does not collapse when the
    // text is cleared.
    glm::vec2 s = lay ? glm::vec2(lay->width, lay->height) : glm::vec2(0, line_h);
    if (autowrap || clip_text) s.x = 0;
    // Wrapped text that is also clipped asks for one line at most; the remaining lines show only
    // if the parent gives more height.
    if (clip_text) s.y = std::min(s.y, line_h);
    return s;
}

void Label::draw(DrawList& dl, const Color& m) {
    auto lay = text_layout();
    if (!lay) return;
    HAlign h = h_align;
    // A text cut by its box shows its beginning: the right end of a right-to-left line.
    if (clip_text && lay->width > size_.x && !lay->lines.empty()) h = lay->lines[0].rtl ? HAlign::Right : HAlign::Left;
    glm::vec2 o = place_block({lay->width, lay->height}, {{0, 0}, size_}, h, v_align);
    if (clip_text) dl.push_clip({{0, 0}, size_});
    dl.text(*lay, *font, o, color * m, outline_size, outline_color * m);
    if (clip_text) dl.pop_clip();
}

// ---------------- Button ----------------

Button::Button() {
    for (int i = 0; i < STATE_COUNT; ++i) {
        styles[i] = std::make_shared<StyleBox>();
        font_colors[i] = Color(1, 1, 1, 1);
    }
    font_colors[DISABLED] = Color(1, 1, 1, 0.5f);
}

// The order decides: disabled wins over a press still held, and a held button reads as PRESSED
// once the pointer has moved off it.
Button::State Button::state() const {
    if (disabled) return DISABLED;
    if (held_) return hovered_ ? HOVER_PRESSED : PRESSED;
    if (hovered_) return HOVER;
    return NORMAL;
}

// A state whose style was reset to null borrows the normal one; the result is null only when that
// is missing too.
const StyleBox* Button::current_style() const {
    const auto& s = styles[state()];
    return s ? s.get() : styles[NORMAL].get();
}

Rect Button::text_rect() const {
    const StyleBox* sb = current_style();
    const StyleBox* base = styles[NORMAL] ? styles[NORMAL].get() : sb;
    if (!sb || !base) return {{0, 0}, size_};
    // The text area keeps the normal state's height and moves with the state's top margin, so a
    // pressed box that lowers its top margin by d lowers the text by d.
    return {{sb->margin[LEFT], sb->margin[TOP]},
            {size_.x - sb->margin[LEFT] - sb->margin[RIGHT], size_.y - base->margin_size().y}};
}

glm::vec2 Button::content_min_size() const {
    glm::vec2 m(0, 0);
    if (font && !text.empty()) {
        auto lay = text::layout(font, text, font_size);
        if (lay) m = {lay->width, lay->height};
    }
    // Only the normal style is measured, so hovering or pressing does not change the minimum size
    // and shift the neighbours.
    const StyleBox* sb = styles[NORMAL].get();
    if (sb) m += sb->margin_size();
    return m;
}

void Button::draw(DrawList& dl, const Color& m) {
    if (const StyleBox* sb = current_style()) dl.style_box(*sb, {{0, 0}, size_}, m);
    if (!font || text.empty()) return;
    auto lay = text::layout(font, text, font_size);
    if (!lay) return;
    Rect tr = text_rect();
    glm::vec2 o = place_block({lay->width, lay->height}, tr, HAlign::Center, VAlign::Center);
    const State st = state();
    const Color oc = st == DISABLED && disabled_outline_color ? *disabled_outline_color : outline_color;
    dl.text(*lay, *font, o, font_colors[st] * m, outline_size, oc * m);
}

bool Button::on_pointer(const PointerEvent& e) {
    switch (e.type) {
        case PointerEvent::Down:
            // A disabled button still consumes the press but does not become held, so the matching
            // release returns false below.
            if (disabled) return true;
            held_ = true;
            hovered_ = true;
            button_down.emit();
            return true;
        case PointerEvent::Move:
            hovered_ = e.inside;
            return held_;
        case PointerEvent::Up: {
            if (!held_) return false;
            // Cleared before the signals, so a handler asking held() or state() sees the button
            // released. A release outside emits button_up alone.
            held_ = false;
            hovered_ = e.inside;
            bool fire = e.inside && !disabled;
            button_up.emit();
            // The press may close the view that owns this button: nothing of it is touched after.
            if (fire) pressed.emit();
            return true;
        }
    }
    return false;
}

// ---------------- TextField ----------------

TextField::TextField() {
    style = std::make_shared<StyleBox>();
    style->set_content_margin_all(8);
}

size_t TextField::length() const { return chars_.size(); }

void TextField::set_text(const std::string& t) {
    std::u32string s = text::sanitize(t);
    // Line breaks are dropped rather than turned into spaces, since the field holds one line. The
    // limit then counts code points, not UTF-8 bytes.
    s.erase(std::remove(s.begin(), s.end(), U'\n'), s.end());
    if (max_length > 0 && s.size() > max_length) s.resize(max_length);
    chars_ = s;
    text_ = text::encode_utf8(chars_);
}

bool TextField::insert_text(const std::string& utf8) {
    if (!editable) return false;
    std::u32string s = text::sanitize(utf8);
    s.erase(std::remove(s.begin(), s.end(), U'\n'), s.end());
    if (max_length > 0) {
        // The subtraction is unsigned, so a text already over a lowered limit must yield 0 here.
        // With a limit of 10 and 8 characters present, pasting 5 keeps the first 2.
        size_t room = max_length > chars_.size() ? max_length - chars_.size() : 0;
        if (s.size() > room) s.resize(room);
    }
    if (s.empty()) return false;
    chars_ += s;
    text_ = text::encode_utf8(chars_);
    text_changed.emit(text_);
    return true;
}

void TextField::backspace() {
    if (!editable || chars_.empty()) return;
    chars_.pop_back();
    // A removed joiner would leave its neighbour dangling in the field: take it too.
    while (!chars_.empty() && (chars_.back() == 0x200C || chars_.back() == 0x200D)) chars_.pop_back();
    text_ = text::encode_utf8(chars_);
    text_changed.emit(text_);
}

// The text does not count towards the width, so typing never resizes the field; only the style's
// margins do.
glm::vec2 TextField::content_min_size() const {
    glm::vec2 m(0, 0);
    if (font) m.y = float(font->ascender() - font->descender()) * font_size / float(font->units_per_em());
    if (style) m += style->margin_size();
    return m;
}

void TextField::draw(DrawList& dl, const Color& m) {
    const StyleBox* sb = (focused_ && focus_style) ? focus_style.get() : style.get();
    if (sb) dl.style_box(*sb, {{0, 0}, size_}, m);
    if (!font) return;
    Rect area({0, 0}, size_);
    if (sb) area = {{sb->margin[LEFT], sb->margin[TOP]}, glm::max(size_ - sb->margin_size(), glm::vec2(0))};
    bool empty = chars_.empty();
    const std::string& shown = empty ? placeholder : text_;
    // A single space stands in when there is nothing to show, so the layout still supplies a line
    // height for the caret.
    auto lay = text::layout(font, shown.empty() ? std::string(" ") : shown, font_size);
    bool rtl = !lay->lines.empty() ? lay->lines[0].rtl : true;
    HAlign h = centred ? HAlign::Center : rtl ? HAlign::Right : HAlign::Left;
    glm::vec2 o = place_block({lay->width, lay->height}, area, h, VAlign::Center);
    dl.push_clip(area);
    if (!shown.empty()) dl.text(*lay, *font, o, (empty ? placeholder_color : color) * m);
    if (focused_) {
        // An empty field puts the caret where typing would begin, not beside the placeholder.
        // Otherwise it stands just past the end of the text: 1 to the right, or for right-to-left
        // 3 to the left, which is its width of 2 plus the same gap.
        float x = empty ? (centred ? area.pos.x + area.size.x * 0.5f : rtl ? area.end().x - 2 : area.pos.x)
                        : (rtl ? o.x - 3 : o.x + lay->width + 1);
        dl.rect({x, o.y, 2, lay->line_height}, color * m);
    }
    dl.pop_clip();
}

bool TextField::on_pointer(const PointerEvent& e) {
    if (e.type == PointerEvent::Down) {
        focus_requested.emit();
        return true;
    }
    return e.type == PointerEvent::Up;
}

// ---------------- ProgressBar ----------------

ProgressBar::ProgressBar() {
    background = std::make_shared<StyleBox>();
    fill = std::make_shared<StyleBox>();
    mouse_filter = MouseFilter::Ignore;
}

void ProgressBar::set_value(float v) {
    // NaN and both infinities fall back to the minimum, which keeps them out of the rounding and
    // the stored value.
    if (!std::isfinite(v)) v = min_value;
    if (step > 0) v = min_value + std::round((v - min_value) / step) * step;
    // Clamping comes after snapping because rounding can overshoot: over 0 to 1 with a step of
    // 0.6, the value 1 snaps to 1.2 and is brought back to 1.
    value_ = std::clamp(v, min_value, max_value);
}

float ProgressBar::ratio() const {
    // An empty or reversed range reads as 0 and avoids a division by zero. The clamp below matters
    // because the limits are public and may change after the value was stored.
    if (max_value <= min_value) return 0;
    return std::clamp((value_ - min_value) / (max_value - min_value), 0.f, 1.f);
}

Rect ProgressBar::fill_rect() const {
    Rect in({fill_inset, fill_inset}, glm::max(size_ - glm::vec2(2 * fill_inset), glm::vec2(0)));
    float w = in.size.x * ratio();
    // A bar of 100 by 10 with an inset of 2 has 96 by 6 inside. At ratio 0.25 the fill is 24 wide,
    // starting at x 2, or at 2 + 72 = 74 from the right.
    if (fill_mode == Fill::RightToLeft) in.pos.x += in.size.x - w;
    in.size.x = w;
    return in;
}

glm::vec2 ProgressBar::content_min_size() const {
    glm::vec2 m(0, 0);
    if (background) m = glm::max(m, background->margin_size());
    return m;
}

void ProgressBar::draw(DrawList& dl, const Color& m) {
    if (background) dl.style_box(*background, {{0, 0}, size_}, m);
    Rect f = fill_rect();
    if (fill && f.size.x > 0.5f) dl.style_box(*fill, f, m);
}

}  // namespace zb::ui
