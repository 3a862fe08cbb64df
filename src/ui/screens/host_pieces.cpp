// The small building pieces that several screens share: the cash header with its "+", the
// rewarded-video button, label-and-value rows, right-to-left rows and rank labels.
#include <memory>

#include "data/fa.h"
#include "data/save.h"
#include "services/ads.h"
#include "ui/screens/host.h"
#include "ui/screens/shop.h"
#include "ui/ui_icon.h"
#include "ui/uik.h"

namespace zb {

using namespace zb::ui;

// Yields null when the dialog has no title or the title hangs under no parent, so callers must
// test the result. The label returned lives inside the counter panel that the header owns, and the
// pointer is good only while that panel stands.
Label* Screens::_header_cash(const DialogView& d, const std::string& back) {
    if (!d.title || !d.title->parent()) return nullptr;
    Control* head = d.title->parent();
    auto [panel, value] = UIK::counter("cash", UIK::CASH, 300);
    panel->custom_min_size = UIK::pv({300, 80});
    value->font_size = static_cast<float>(UIK::pxi(44));
    // The counter's inner piece is reached by position, second child of the first child; the two
    // size checks make a counter built otherwise keep its own sizes instead of being read out of
    // range.
    if (!panel->children().empty() && panel->children()[0]->children().size() > 1)
        panel->children()[0]->children()[1]->custom_min_size = UIK::pv({64, 48});
    value->set_text(Fa::num(save ? save->cash : 0));
    Control* p = head->add(std::move(panel));
    UIK::place(p, {1, 0.5f}, UIK::pr(Rect(-300, -40, 300, 80)));
    // The shop's own header gets no "+", which would just open the shop from the shop.
    if (back != "shop") {
        Control* plus = head->add(_plus_button(80));
        // Measured from the header's right edge: the counter covers -300 to 0, and the button
        // covers -396 to -316, which leaves the 16 between them.
        UIK::place(plus, {1, 0.5f}, UIK::pr(Rect(-300 - 16 - 80, -40, 80, 80)));
        LifeHandle me = handle();
        static_cast<Button*>(plus)->pressed.connect([this, me, back] {
            if (me.alive()) open_shop(*this, back);
        });
    }
    return value;
}

std::unique_ptr<Button> Screens::_plus_button(float size) {
    // The sign is 0.7 of the button's side with the fraction dropped: a side of 75 gives 52.5, so
    // 52.
    auto b = UIK::button("+", UIK::GREEN, UIK::GREEN_D, static_cast<float>(static_cast<int>(size * 0.7f)), {size, size}, 14);
    b->outline_size = static_cast<float>(UIK::pxi(8));
    return b;
}

std::unique_ptr<Button> Screens::_ad_button(const std::string& text, float font_size, glm::vec2 min_size) {
    auto b = UIK::button(text, UIK::BLUE, UIK::BLUE_D, font_size, min_size);
    // Keeps the text clear of the icon placed below, which covers -92 to -26 from the right edge.
    for (auto& st : b->styles)
        if (st) st->margin[RIGHT] += UIK::px(78);
    Control* icon = b->add(UIIcon::make("video", UIK::WHITE));
    // The icon lies over the button, so it must let presses through to it.
    icon->mouse_filter = MouseFilter::Ignore;
    UIK::place(icon, {1, 0.5f}, UIK::pr(Rect(-26 - 66, -30, 66, 60)));
    if (!ads || !ads->can_show_rewarded()) {
        b->disabled = true;
        // A video that loads while the button stands asks its screen to apply its own rule again
        // (a cool-down, no spins left, a spin under way keep it off); a button gone, or one of a
        // screen already replaced, is left alone.
        if (ads) {
            // Ownership of b goes to the caller on return, so the callback holds a plain pointer;
            // tying the connection to the button's handle is what keeps that pointer from being
            // used after the button is gone.
            Button* raw = b.get();
            LifeHandle me = handle();
            ads->rewarded_ready.connect(
                [this, me, raw] {
                    if (!me.alive()) return;
                    // A button taken off its screen may still exist, so its handle alone proves
                    // too little; walking up to this object shows that it is still on display.
                    for (const Control* c = raw; c; c = c->parent())
                        if (c == this) {
                            refresh_current();
                            return;
                        }
                },
                b->handle());
        }
    }
    return b;
}

std::unique_ptr<HBox> Screens::_row(const std::string& label_text, const std::string& value_text, Color col,
                                    float size) {
    auto row = _hbox(20);
    auto l = UIK::label(label_text, size, Color(0.85f, 0.9f, 1.0f, 1), 8);
    l->h_align = HAlign::Right;
    l->h_flags = SIZE_EXPAND_FILL;
    row->add(std::move(l));
    auto v = UIK::label(value_text, size + 4, col, 10, true);
    v->h_align = HAlign::Left;
    v->h_flags = SIZE_EXPAND_FILL;
    row->add(std::move(v));
    return row;
}

// Passes the mouse filter Pass, where pieces::hbox sets Ignore, so the two are not interchangeable
// in rows that sit over something pressable.
std::unique_ptr<HBox> Screens::_hbox(float sep, bool rtl) {
    auto b = std::make_unique<HBox>();
    b->gap = UIK::px(sep);
    b->rtl = rtl;
    b->mouse_filter = MouseFilter::Pass;
    return b;
}

std::unique_ptr<HBox> Screens::_buttons_row() {
    auto b = _hbox(30);
    b->alignment = BoxContainer::Alignment::Center;
    return b;
}

std::unique_ptr<Label> Screens::_rank_label(int64_t n, float size, Color col) {
    return UIK::label(Fa::num(n) + ".", size, col, 8, true);
}

}  // namespace zb
