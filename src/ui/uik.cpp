/*
 * Builds the styled widgets the screens are made of: panels, buttons, labels, counters, bars and
 * the dialog frame. Callers give sizes in design units, which are multiplied by the shared scale
 * `s` while a widget is being built. set_portrait() therefore has to run before the widgets are
 * made, and those that exist already keep their old sizes. The constructors return owning
 * pointers, while raw pointers handed out beside them point into the owned tree and live as long
 * as it does.
 */
#include "ui/uik.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/host.h"
#include "platform/ui/tween.h"
#include "services/sfx.h"
#include "ui/ui_icon.h"

namespace zb {

using namespace zb::ui;

namespace {
// Every press of a kit button clicks: through the toolkit's sound hook when one is installed,
// else straight to the game's sound player once it exists, so the buttons are never silent
// just because nobody wired the hook.
void click() {
    if (play_sound("click")) return;
    if (Sfx* sfx = Sfx::current()) sfx->play("click");
}
}  // namespace

// Loaded at the first call and shared from then on. If loading gives no font, the next call tries
// again.
const text::FontPtr& UIK::FONT() {
    static text::FontPtr f;
    if (!f) f = text::Font::asset("fonts/Vazirmatn-Bold.ttf");
    return f;
}
const text::FontPtr& UIK::FONT_BLACK() {
    static text::FontPtr f;
    if (!f) f = text::Font::asset("fonts/Vazirmatn-Black.ttf");
    return f;
}

void UIK::set_portrait(bool on) {
    portrait = on;
    s = on ? PORTRAIT_SCALE : 1.0f;
}

// Rounds to whole pixels, halves away from zero: at scale 1, 2.5 becomes 3. Borders, corner radii
// and font sizes go through it.
int UIK::pxi(float v) { return int(std::lround(double(v) * double(s))); }

glm::vec2 UIK::view_size() { return main_view_size(); }

// Makes a new box at every call, so a caller may change the result without touching other panels.
std::shared_ptr<StyleBox> UIK::panel_style(Color bg, Color border, float bw, float radius) {
    auto sb = std::make_shared<StyleBox>();
    sb->bg = bg;
    sb->set_corner_radius_all(float(pxi(radius)));
    sb->border_color = border;
    // A border that is asked for is at least 2 pixels wide, so it survives a small scale; a width
    // of 0 means no border at all.
    sb->set_border_width_all(bw > 0 ? float(std::max(2, pxi(bw))) : 0.f);
    sb->anti_aliased = false;
    sb->shadow_color = Color(0, 0, 0, 0.35f);
    sb->shadow_size = float(pxi(6));
    sb->shadow_offset = {0, px(5)};
    sb->set_content_margin_all(px(18));
    return sb;
}

std::unique_ptr<PanelBox> UIK::panel(Color bg, Color border, float bw, float radius) {
    auto p = std::make_unique<PanelBox>();
    p->style = panel_style(bg, border, bw, radius);
    return p;
}

std::shared_ptr<StyleBox> UIK::_btn_box(Color col, Color dark, bool pressed, float radius) {
    auto sb = std::make_shared<StyleBox>();
    sb->bg = col;
    sb->set_corner_radius_all(float(pxi(radius)));
    sb->border_color = dark;
    // The thick lower border is the button's visible edge. Pressed, it shrinks from 12 to 4 while
    // the top margin grows from 4 to 12. Border and vertical margins add up to 20 in both states,
    // so the text sinks without the sum changing.
    sb->border[BOTTOM] = float(pxi(pressed ? 4 : 12));
    sb->margin[LEFT] = sb->margin[RIGHT] = px(24);
    sb->margin[BOTTOM] = px(4);
    sb->margin[TOP] = px(pressed ? 12 : 4);
    sb->anti_aliased = false;
    sb->shadow_color = Color(0, 0, 0, 0.3f);
    sb->shadow_size = float(pxi(pressed ? 3 : 8));
    sb->shadow_offset = {0, px(pressed ? 3 : 7)};
    return sb;
}

std::unique_ptr<Button> UIK::button(const std::string& text, Color col, Color dark, float font_size, glm::vec2 min_size,
                                    float radius) {
    auto b = std::make_unique<Button>();
    b->text = text;
    b->custom_min_size = pv(min_size);
    b->focusable = false;
    b->font = FONT_BLACK();
    b->font_size = float(pxi(font_size));
    // On a bright face the text is dark brown without an outline; on others it is white with an
    // outline made from the edge colour.
    const bool light = luminance(col) > 0.7f;
    const Color tc = light ? hex("#4a2600") : WHITE;
    for (int st : {Button::NORMAL, Button::HOVER, Button::PRESSED, Button::HOVER_PRESSED}) b->font_colors[st] = tc;
    b->font_colors[Button::DISABLED] = Color(1, 1, 1, 0.55f);
    b->outline_size = light ? 0.f : float(pxi(10));
    b->outline_color = darken(dark, 0.3f);
    // A disabled button is grey whatever its colour, and its text plain white at 0.55 on it:
    // no outline, neither the colour's nor one that would darken the faded text.
    b->disabled_outline_color = Color(0, 0, 0, 0);
    b->styles[Button::NORMAL] = _btn_box(col, dark, false, radius);
    b->styles[Button::HOVER] = _btn_box(lighten(col, 0.07f), dark, false, radius);
    b->styles[Button::PRESSED] = _btn_box(darken(col, 0.06f), dark, true, radius);
    // The same look as PRESSED, so a held button doesn't change when the pointer is over it.
    b->styles[Button::HOVER_PRESSED] = _btn_box(darken(col, 0.06f), dark, true, radius);
    b->styles[Button::DISABLED] = _btn_box(GRAY, GRAY_D, false, radius);
    press_fx(b.get());
    b->pressed.connect([] { click(); });
    return b;
}

std::unique_ptr<Button> UIK::icon_button(const std::string& kind, float p_size, Color bg, Color icon_col) {
    auto b = std::make_unique<Button>();
    b->custom_min_size = {px(p_size), px(p_size)};
    b->focusable = false;
    auto mk = [&](Color c) {
        auto sb = panel_style(c, EDGE, 5, 16);
        // Drops the margin panel_style gives; the icon is inset by its anchors instead.
        sb->set_content_margin_all(0);
        return sb;
    };
    b->styles[Button::NORMAL] = mk(bg);
    b->styles[Button::HOVER] = mk(lighten(bg, 0.08f));
    b->styles[Button::PRESSED] = mk(darken(bg, 0.15f));
    b->styles[Button::HOVER_PRESSED] = mk(darken(bg, 0.15f));
    // Looks just like the normal state, so a caller that disables an icon button has to show it by
    // other means.
    b->styles[Button::DISABLED] = mk(bg);
    Control* icon = b->add(UIIcon::make(kind, icon_col));
    // The icon fills the middle 60 percent of the button in both directions and follows its size.
    icon->set_anchors(0.2f, 0.2f, 0.8f, 0.8f);
    icon->set_offsets(0, 0, 0, 0);
    press_fx(b.get());
    b->pressed.connect([] { click(); });
    return b;
}

// An outline of 0 or less gives none, and a positive one at least 1 pixel. The text is centred
// both ways until the caller changes the alignment.
std::unique_ptr<Label> UIK::label(const std::string& text, float size, Color col, float outline, bool black) {
    auto l = std::make_unique<Label>();
    l->text = text;
    l->font = black ? FONT_BLACK() : FONT();
    l->font_size = float(pxi(size));
    l->color = col;
    if (outline > 0) {
        l->outline_size = float(std::max(1, pxi(outline)));
        l->outline_color = INK;
    }
    l->h_align = HAlign::Center;
    l->v_align = VAlign::Center;
    l->mouse_filter = MouseFilter::Ignore;
    return l;
}

std::pair<std::unique_ptr<PanelBox>, Label*> UIK::counter(const std::string& kind, Color col, float width) {
    auto p = panel(NAVY, EDGE, 5, 12);
    p->custom_min_size = pv({width, 96});
    // The value's line is taller than the panel's inside below the usual margins; it stands
    // centred in the panel's full height instead, so the counter keeps its 96.
    p->style->margin[TOP] = p->style->margin[BOTTOM] = 0;
    p->mouse_filter = MouseFilter::Ignore;
    auto* row = p->make<HBox>();
    row->gap = px(12);
    row->rtl = false;  // the value stands at the left end, the icon at the right
    row->mouse_filter = MouseFilter::Ignore;
    Label* value = static_cast<Label*>(row->add(label("۰", 52, col, 10, true)));
    value->h_align = HAlign::Left;
    value->h_flags = SIZE_EXPAND_FILL;
    Control* icon = row->add(UIIcon::make(kind, col));
    icon->custom_min_size = pv({78, 60});
    // Moving the panel's pointer leaves the widgets where they are, so `value` stays valid for the
    // caller to update as long as the panel lives.
    return {std::move(p), value};
}

// With all anchors on one point the control has a fixed size and `r` is measured from that point.
// `r` is used as it is, so the caller scales it first.
void UIK::place(Control* c, glm::vec2 anchor, const Rect& r) {
    c->set_anchors(anchor.x, anchor.y, anchor.x, anchor.y);
    c->set_offsets(r.pos.x, r.pos.y, r.pos.x + r.size.x, r.pos.y + r.size.y);
}

// May be called before layout, when the size is not yet known; that is why following the centre is
// switched on as well as setting the pivot. A control that isn't a Button gets nothing beyond
// this.
void UIK::press_fx(Control* c) {
    c->pivot_follows_centre = true;
    c->pivot = c->size() * 0.5f;
    auto* b = dynamic_cast<Button*>(c);
    if (!b) return;
    b->button_down.connect([c] { Tweens::main().tween(c, Prop::Scale).to(0.93f, 0.06f, Ease::Linear); });
    b->button_up.connect([c] { Tweens::main().tween(c, Prop::Scale).to(1.0f, 0.12f, Ease::BackOut); });
}

// Grows or shrinks to `amount` in 0.08 s, then springs back to 1 in 0.25 s. The pivot is set
// afresh from the current size.
void UIK::pop(Control* c, float amount) {
    c->pivot = c->size() * 0.5f;
    Tweens::main().tween(c, Prop::Scale).to(amount, 0.08f, Ease::Linear).to(1.0f, 0.25f, Ease::BackOut);
}

std::unique_ptr<ProgressBar> UIK::bar(Color col, float h) {
    auto pb = std::make_unique<ProgressBar>();
    pb->min_value = 0;
    pb->max_value = 1;
    pb->step = 0.001f;
    pb->custom_min_size = {0, px(h)};
    pb->mouse_filter = MouseFilter::Ignore;
    const float bw = float(std::max(2, pxi(3)));
    pb->background->bg = Color(0, 0, 0, 0.45f);
    pb->background->set_corner_radius_all(float(pxi(6)));
    pb->background->border_color = EDGE;
    pb->background->set_border_width_all(bw);
    pb->fill->bg = col;
    pb->fill->set_corner_radius_all(float(pxi(4)));
    // Equal to the border's width, so the fill stays inside the frame and doesn't paint over it.
    pb->fill_inset = bw;
    pb->fill_mode = ProgressBar::Fill::RightToLeft;
    return pb;
}

// A missing bar or fill is passed over silently.
void UIK::set_bar_color(ProgressBar* pb, Color col) {
    if (pb && pb->fill) pb->fill->bg = col;
}

// `root` owns the whole tree; `panel`, `title`, `close` and `body` point into it. The close button
// is made only for a closable dialog, and the caller has to connect it to something that closes.
DialogRecord UIK::dialog(const std::string& title, float width, bool closable) {
    DialogRecord d;
    d.root = std::make_unique<Control>();
    d.root->set_full_rect();
    // The root takes the presses that miss the panel, so they don't reach what lies under the
    // dialog. The dimming and the centring box ignore the mouse for that purpose.
    d.root->mouse_filter = MouseFilter::Stop;
    d.root->name = "dialog";
    auto* dim = d.root->make<ColorRect>(Color(0.03f, 0.05f, 0.12f, 0.72f));
    dim->set_full_rect();
    dim->mouse_filter = MouseFilter::Ignore;
    auto* centre = d.root->make<CenterBox>();
    centre->set_full_rect();
    centre->mouse_filter = MouseFilter::Ignore;
    d.panel = static_cast<PanelBox*>(centre->add(panel(NAVY, EDGE, 6, 18)));
    // At scale 1 and a view 1080 wide, a width of 1300 becomes 1056. The view is measured once, so
    // a dialog open during a resize keeps its width.
    d.panel->custom_min_size.x = std::min(px(width), view_size().x - px(24));
    auto* col = d.panel->make<VBox>();
    col->gap = px(18);
    // A plain control, not a row: title and close button lie over each other, so the title stays
    // centred on the full width with or without the button.
    auto* head = col->make<Control>();
    head->custom_min_size = {0, px(96)};
    head->mouse_filter = MouseFilter::Ignore;
    head->name = "head";
    d.title = static_cast<Label*>(head->add(label(title, 64, YELLOW, 14, true)));
    d.title->set_full_rect();
    if (closable) {
        d.close = static_cast<Button*>(head->add(icon_button("close", 88, RED, WHITE)));
        // Anchored at the middle of the left edge; starting 44 above it centres the 88 high button
        // in the head.
        place(d.close, {0, 0.5f}, pr(Rect(0, -44, 88, 88)));
    }
    // The body stands a margin in from the frame's sides, so fields and rows that fill its width
    // keep clear of the border in portrait too.
    auto* inset = col->make<MarginBox>();
    inset->margin[LEFT] = inset->margin[RIGHT] = px(18);
    // The inset takes whatever height the frame gives beyond the title, so a body that asks to
    // fill the frame (a screen sized to the view) still can.
    inset->v_flags = SIZE_EXPAND_FILL;
    d.body = inset->make<VBox>();
    d.body->gap = px(16);
    return d;
}

}  // namespace zb
