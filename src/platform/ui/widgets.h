#pragma once
// Labels, buttons, the one-line text field and the progress bar.
#include <memory>
#include <optional>
#include <string>

#include "platform/text/font.h"
#include "platform/text/shaper.h"
#include "platform/ui/control.h"
#include "platform/ui/style.h"

namespace zb::ui {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

class Label : public Control {
public:
    Label() { mouse_filter = MouseFilter::Ignore; }
    std::string text;
    text::FontPtr font;
    float font_size = 16;
    Color color{1, 1, 1, 1};
    float outline_size = 0;
    Color outline_color{0, 0, 0, 1};
    HAlign h_align = HAlign::Left;
    VAlign v_align = VAlign::Top;
    bool autowrap = false;  // wrap to the label's width (its minimum width is then 0)
    bool clip_text = false; // cut what does not fit (minimum width 0)

    void set_text(std::string t) { text = std::move(t); }
    // The cached layout for the current width (nullptr without a font).
    std::shared_ptr<const text::Layout> text_layout() const;
    glm::vec2 content_min_size() const override;
    void draw(DrawList& dl, const Color& m) override;
};

class Button : public Control {
public:
    enum State { NORMAL, HOVER, PRESSED, HOVER_PRESSED, DISABLED, STATE_COUNT };
    Button();
    std::string text;
    text::FontPtr font;
    float font_size = 16;
    std::shared_ptr<StyleBox> styles[STATE_COUNT];
    Color font_colors[STATE_COUNT];
    float outline_size = 0;
    Color outline_color{0, 0, 0, 1};
    // The outline of the disabled text; none: the same as the other states.
    std::optional<Color> disabled_outline_color;
    bool disabled = false;
    bool focusable = false;  // buttons never take keyboard focus here

    Signal<> button_down, button_up, pressed;

    State state() const;
    bool held() const { return held_; }
    bool hovered() const { return hovered_; }
    void set_hovered(bool h) { hovered_ = h; }
    const StyleBox* current_style() const;
    // Where the text sits (inside the current style's content margin).
    Rect text_rect() const;

    glm::vec2 content_min_size() const override;
    void draw(DrawList& dl, const Color& m) override;
    bool on_pointer(const PointerEvent& e) override;

private:
    bool held_ = false, hovered_ = false;
};

// One line of text input with a length limit. The host routes SDL text input to the focused field.
class TextField : public Control {
public:
    TextField();
    text::FontPtr font;
    float font_size = 16;
    Color color{1, 1, 1, 1};
    Color placeholder_color{1, 1, 1, 0.5f};
    std::string placeholder;
    size_t max_length = 0;  // in characters; 0: no limit
    std::shared_ptr<StyleBox> style, focus_style;
    bool editable = true;
    bool centred = false;  // the text (and the placeholder) stand in the middle of the field

    const std::string& text() const { return text_; }
    void set_text(const std::string& t);        // sanitised, cut to max_length, no signal
    bool insert_text(const std::string& utf8);  // typed or pasted text; false when nothing fit
    void backspace();
    void submit() { submitted.emit(text_); }
    size_t length() const;
    bool focused() const { return focused_; }
    void set_focused(bool f) { focused_ = f; }

    Signal<const std::string&> text_changed, submitted;
    Signal<> focus_requested;

    glm::vec2 content_min_size() const override;
    void draw(DrawList& dl, const Color& m) override;
    bool on_pointer(const PointerEvent& e) override;

private:
    std::u32string chars_;
    std::string text_;
    bool focused_ = false;
};

class ProgressBar : public Control {
public:
    enum class Fill { LeftToRight, RightToLeft };
    ProgressBar();
    float min_value = 0, max_value = 1, step = 0.01f;
    Fill fill_mode = Fill::LeftToRight;
    std::shared_ptr<StyleBox> background, fill;
    float fill_inset = 0;  // the fill is drawn this far inside the background on every side
    void set_value(float v);
    float value() const { return value_; }
    float ratio() const;
    Rect fill_rect() const;
    glm::vec2 content_min_size() const override;
    void draw(DrawList& dl, const Color& m) override;

private:
    float value_ = 0;
};

}  // namespace zb::ui
