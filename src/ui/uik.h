/*
 * Every member is static, so the whole interface shares one portrait flag and one factor `s`, with
 * no instance to create. The small converters read `s` at the moment they are called: a length,
 * vector or rectangle worked out earlier keeps the old factor after `s` changes and has to be
 * computed again. Factories return a unique_ptr, so a widget is freed with that pointer unless the
 * caller hands it on. Raw pointers in the results carry no ownership.
 */
#pragma once
// UIK: the interface kit. Class-wide typefaces, palette, portrait flag and size factor, and the
// factories that build every styled widget of the game. Sizes handed to the factories are design
// pixels of the 1920 by 1080 landscape reference, multiplied by the size factor `s`.
#include <memory>
#include <string>
#include <utility>

#include "platform/text/font.h"
#include "platform/ui/containers.h"
#include "platform/ui/control.h"
#include "platform/ui/widgets.h"

namespace zb {

// Holding a unique_ptr makes the record move-only. Moving `root` out leaves the raw pointers as
// they were, so a caller can hand the tree on and still fill `body`. Check `close` for null before
// using it.
struct DialogRecord {
    std::unique_ptr<ui::Control> root;  // the caller adds it to the view and frees it to close
    ui::PanelBox* panel = nullptr;
    ui::VBox* body = nullptr;
    ui::Button* close = nullptr;        // none when made without one
    ui::Label* title = nullptr;
};

class UIK {
public:
    static inline bool portrait = false;
    // Stays 1 until it is set, so design pixels equal real ones by default.
    static inline float s = 1.0f;
    // A factor of 0.6 turns a design length of 120 into 72.
    static constexpr float PORTRAIT_SCALE = 0.6f;

    // The two typefaces, loaded on first use from the asset folder.
    static const text::FontPtr& FONT();
    static const text::FontPtr& FONT_BLACK();

    // `inline` lets the header define each colour once for all the files that include it.
    static inline const Color NAVY = hex("#2b3553");
    static inline const Color NAVY_D = hex("#1c2340");
    static inline const Color NAVY_L = hex("#3a4670");
    static inline const Color EDGE = hex("#dfe6ff");
    static inline const Color INK = hex("#141a30");
    static inline const Color YELLOW = hex("#ffc21a");
    static inline const Color YELLOW_D = hex("#c98a00");
    static inline const Color GREEN = hex("#3fcf5a");
    static inline const Color GREEN_D = hex("#1f8a36");
    static inline const Color RED = hex("#e8424f");
    static inline const Color RED_D = hex("#9e1f2c");
    static inline const Color BLUE = hex("#2b8cff");
    static inline const Color BLUE_D = hex("#1453bf");
    static inline const Color PURPLE = hex("#9b4dff");
    static inline const Color PURPLE_D = hex("#5e1fc0");
    static inline const Color BROWN = hex("#9a4b3c");
    static inline const Color GRAY = hex("#6d7896");
    static inline const Color GRAY_D = hex("#3e4763");
    static inline const Color CASH = hex("#6dff7a");
    static inline const Color GOLD = hex("#ffd23f");
    static inline const Color WHITE = Color(1, 1, 1, 1);

    // The weights add up to 1, so white gives 1, black 0 and pure red 0.2126. Alpha is not read,
    // and the components are used as stored.
    static float luminance(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

    // ---- sizes ----
    static void set_portrait(bool on);
    static float px(float v) { return v * s; }
    static int pxi(float v);
    static glm::vec2 pv(glm::vec2 v) { return v * s; }
    // Position and size both scale, which keeps the far edge in step: x 100 and width 50 at 0.6
    // become 60 and 30, ending at 90, which is 150 * 0.6.
    static ui::Rect pr(const ui::Rect& r) { return {r.pos * s, r.size * s}; }
    static glm::vec2 view_size();

    // ---- factories ----
    static std::shared_ptr<ui::StyleBox> panel_style(Color bg = NAVY, Color border = EDGE, float bw = 5, float radius = 14);
    static std::unique_ptr<ui::PanelBox> panel(Color bg = NAVY, Color border = EDGE, float bw = 5, float radius = 14);
    static std::shared_ptr<ui::StyleBox> _btn_box(Color col, Color dark, bool pressed, float radius);
    static std::unique_ptr<ui::Button> button(const std::string& text, Color col, Color dark, float font_size = 48,
                                              glm::vec2 min_size = {420, 120}, float radius = 18);
    static std::unique_ptr<ui::Button> icon_button(const std::string& kind, float p_size = 120, Color bg = NAVY,
                                                   Color icon_col = WHITE);
    static std::unique_ptr<ui::Label> label(const std::string& text, float size = 44, Color col = WHITE,
                                            float outline = 10, bool black = false);
    // The pair keeps the label within reach so its text can be changed later; only the panel
    // pointer owns anything.
    static std::pair<std::unique_ptr<ui::PanelBox>, ui::Label*> counter(const std::string& kind, Color col,
                                                                         float width = 330);
    static void place(ui::Control* c, glm::vec2 anchor, const ui::Rect& rect);
    static void press_fx(ui::Control* c);
    static void pop(ui::Control* c, float amount = 1.25f);
    static std::unique_ptr<ui::ProgressBar> bar(Color col, float h = 26);
    static void set_bar_color(ui::ProgressBar* pb, Color col);
    static DialogRecord dialog(const std::string& title, float width = 1200, bool closable = true);
};

}  // namespace zb
