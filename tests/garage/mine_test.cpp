// My cars as the profile changes: the strip, the drive button, the turntable, the paint section
// (trying, the prize-paint locks, the free factory colour and the fee) and the naming dialog.
#include <gmock/gmock.h>

#include "data/fa.h"
#include "data/name_rules.h"
#include "data/utf8.h"
#include "garage_fixture.h"
#include "ui/screens/garage_logic.h"
#include "ui/ui_icon.h"

using namespace zb;
using ::testing::Contains;

TEST_F(GarageTest, MineShowsOwnedCarsAndDrivesTheShownOne) {
    save->owned = {0, 8, 1};
    save->save();
    Garage* g = open();
    ASSERT_TRUE(g);
    g->_garage_refs.cards[40].btn->pressed.emit();  // a car not owned, shown in the store
    g->_garage_build("mine");
    EXPECT_EQ(g->_sel, 0);  // falls back on the driven car
    EXPECT_EQ(g->_mine.owned, (std::vector<int>{0, 1, 8}));
    ASSERT_EQ(g->_mine.cards.size(), 3u);
    EXPECT_EQ(g->_mine.action->text, "در حال استفاده");
    EXPECT_TRUE(g->_mine.action->disabled);
    EXPECT_EQ(g->_mine.cards[0].price->text, "در حال استفاده");

    g->_mine.cards[8].btn->pressed.emit();
    EXPECT_EQ(g->_sel, 8);
    EXPECT_EQ(g->_mine.action->text, "انتخاب این ماشین");
    EXPECT_EQ(g->_mine.cards[8].btn->styles[ui::Button::NORMAL]->border_color, UIK::YELLOW);
    EXPECT_EQ(g->_mine.cards[8].price->text, "");
    g->_mine.action->pressed.emit();
    EXPECT_EQ(save->car, 8);
    EXPECT_EQ(shell.car_changed, 1);
    EXPECT_TRUE(g->_mine.action->disabled);
    EXPECT_EQ(g->_mine.cards[8].price->text, "در حال استفاده");
    EXPECT_EQ(g->_mine.cards[0].price->text, "");
    // The showroom shows the driven car's fitted overlays, without effects.
    set_cash(2000);
    ASSERT_TRUE(save->buy_cos(8, "neon", "pink"));
    g->_mine_refresh();
    EXPECT_TRUE(g->_preview_extras->find("neon"));
    EXPECT_TRUE(g->_mine.emitters.empty());
}

TEST_F(GarageTest, TurntableHoldsWhileHandledAndResumes) {
    Garage* g = open("mine");
    ASSERT_TRUE(g && g->_preview_pivot);
    auto angle = [&] { return g->_angle; };
    g->_mine.idle = 0;
    g->_angle = 0;
    for (int i = 0; i < 60; ++i) frame();  // 1 s: still standing
    EXPECT_FLOAT_EQ(angle(), 0.0f);
    for (int i = 0; i < 60; ++i) frame();  // past 1.5 s: turning at 0.5 rad/s
    EXPECT_NEAR(angle(), 0.5f * (120 - 90) / 60.f, 0.01f);
    // A drag turns it by 0.012 rad per unit to the right and holds the slow turn.
    ui::PointerEvent e;
    e.type = ui::PointerEvent::Down;
    e.pos = {100, 100};
    g->_svc->input_hook(e);
    const float before = angle();
    e.type = ui::PointerEvent::Move;
    e.pos = {150, 100};
    g->_svc->input_hook(e);
    // 50 units of the showroom's own, in view units as the pointer moved on the screen.
    const float moved = g->_svc->global_xform().x.x * 50;
    EXPECT_NEAR(angle() - before, 0.012f * moved, 1e-4f);
    e.type = ui::PointerEvent::Up;
    g->_svc->input_hook(e);
    const float left_at = angle();
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_FLOAT_EQ(angle(), left_at);
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_GT(angle(), left_at);
}

TEST(GarageLogic, PaintPanelCases) {
    Save s;
    s.cash = 500;
    const int car = 0;  // paykan, factory #f1ead2
    const Color factory = hex(Cat::car(car).color);
    struct Case {
        std::string pick;
        std::string text;
        bool enabled;
        garage::PaintAct act;
        std::string hint;
    };
    const Case cases[] = {
        {"", "رنگ فعلی", false, garage::PaintAct::None, "یک رنگ را لمس کن تا روی ماشین ببینی (دیدنش رایگان است)"},
        {"red", "اعمال رنگ  ۱۰۰ دلار", true, garage::PaintAct::Repaint, "قرمز"},
        {"gold", "قفل است", false, garage::PaintAct::None,
         "طلایی (قفل): " + std::string(Cat::special_paint("gold")->hint)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pick);
        const garage::PaintPanel p =
            garage::paint_panel(s, car, c.pick, c.pick.empty() ? factory : garage::pick_color(car, c.pick));
        EXPECT_EQ(p.apply.text, c.text);
        EXPECT_EQ(p.apply.enabled, c.enabled);
        EXPECT_EQ(p.act, c.act);
        EXPECT_EQ(p.hint, c.hint);
    }
    // Too little for the fee: disabled, and the hint says why.
    s.cash = 99;
    garage::PaintPanel p = garage::paint_panel(s, car, "blue", garage::pick_color(car, "blue"));
    EXPECT_FALSE(p.apply.enabled);
    EXPECT_EQ(p.hint, "آبی - پول کافی نداری");
    // A repainted car offers its catalogue colour back for nothing.
    s.paint["paykan"] = "#d8263a";
    p = garage::paint_panel(s, car, "factory", garage::pick_color(car, "factory"));
    EXPECT_EQ(p.apply.text, "برگرداندن رنگ اصلی");
    EXPECT_TRUE(p.apply.enabled);
    EXPECT_EQ(p.act, garage::PaintAct::Factory);
    EXPECT_EQ(p.hint, "رنگ اصلی");
    // Locks: only prize paints not won.
    EXPECT_TRUE(garage::paint_locked(s, "ruby"));
    EXPECT_FALSE(garage::paint_locked(s, "red"));
    EXPECT_FALSE(garage::paint_locked(s, "factory"));
    EXPECT_FALSE(garage::paint_locked(s, ""));
    s.special_colors = {"ruby"};
    EXPECT_FALSE(garage::paint_locked(s, "ruby"));
}

TEST_F(GarageTest, PaintIsTriedFreeAppliedForTheFeeAndTheFactoryColourIsFree) {
    set_cash(150);
    Garage* g = open("mine");
    ASSERT_TRUE(g);
    Garage::PaintRefs& P = g->_mine.paint;
    ASSERT_EQ(P.swatches.size(), size_t(Cat::PAINTS.size() + Cat::SPECIAL_PAINTS.size()));
    EXPECT_EQ(P.apply->text, "رنگ فعلی");
    EXPECT_TRUE(P.apply->disabled);
    for (const auto& sp : Cat::SPECIAL_PAINTS) EXPECT_TRUE(P.swatches[std::string(sp.id)].lock->visible) << sp.id;
    EXPECT_FALSE(P.swatches["red"].lock->visible);

    // Trying shows the paint on the showroom car and changes nothing.
    P.swatches["red"].btn->pressed.emit();
    EXPECT_EQ(g->_mine.pick, "red");
    EXPECT_TRUE(garage::same_paint(g->_mine.pv, hex("#d8263a")));
    EXPECT_EQ(save->cash, 150);
    EXPECT_TRUE(garage::same_paint(save->car_color(0), hex(Cat::car(0).color)));
    EXPECT_EQ(P.apply->text, "اعمال رنگ  ۱۰۰ دلار");
    EXPECT_EQ(P.swatches["red"].btn->styles[ui::Button::NORMAL]->border_color, Color(1, 1, 1, 1));

    // A prize paint not won: tried, not applied.
    P.swatches["gold"].btn->pressed.emit();
    EXPECT_EQ(P.apply->text, "قفل است");
    g->_paint_apply();
    EXPECT_EQ(save->cash, 150);

    // The fee: 100 dollars, stored, announced, the thumbnail drawn again.
    CarThumbs::render_all({}, [](int, const CarThumbs::Picture&) {});
    for (int i = 0; i < 2; ++i) OffscreenView::pretend_frame();
    ASSERT_TRUE(CarThumbs::cached(0));
    P.swatches["red"].btn->pressed.emit();
    P.apply->pressed.emit();
    EXPECT_EQ(save->cash, 50);
    EXPECT_EQ(save->car_color_hex(0), "#d8263a");
    EXPECT_FALSE(CarThumbs::cached(0));
    EXPECT_THAT(shell.toasts, Contains("رنگ ماشین عوض شد!"));
    EXPECT_EQ(shell.car_changed, 1);
    EXPECT_TRUE(shell.has_event("paint:red"));
    EXPECT_TRUE(shell.has_event("Sink:dollars:paint:red"));
    EXPECT_EQ(P.apply->text, "رنگ فعلی");
    EXPECT_TRUE(P.swatches["red"].mark->visible);

    // Too little for another: the button is off and the hint says why.
    P.swatches["blue"].btn->pressed.emit();
    EXPECT_TRUE(P.apply->disabled);
    EXPECT_EQ(P.hint->text, "آبی - پول کافی نداری");
    g->_paint_apply();
    EXPECT_EQ(save->car_color_hex(0), "#d8263a");

    // The catalogue colour comes back for nothing.
    ui::Button* factory = find_button(g->_gh, "رنگ اصلی");
    ASSERT_TRUE(factory);
    factory->pressed.emit();
    EXPECT_EQ(P.apply->text, "برگرداندن رنگ اصلی");
    P.apply->pressed.emit();
    EXPECT_EQ(save->cash, 50);
    EXPECT_TRUE(save->paint.empty());
    EXPECT_TRUE(shell.has_event("paint:factory"));

    // Once won, a prize paint is applied like any other, for the fee.
    save->unlock_color("gold");
    set_cash(300);
    g->_mine_refresh();
    EXPECT_FALSE(P.swatches["gold"].lock->visible);
    P.swatches["gold"].btn->pressed.emit();
    P.apply->pressed.emit();
    EXPECT_EQ(save->cash, 200);
    EXPECT_EQ(save->car_color_hex(0), "#e0b41f");
}

TEST_F(GarageTest, AnnounceUnlockToastsOnce) {
    Garage::announce_unlock(*save, &shell);
    EXPECT_TRUE(shell.toasts.empty());
    save->unlock_color("emerald");
    Garage::announce_unlock(*save, &shell);
    ASSERT_EQ(shell.toasts.size(), 1u);
    EXPECT_EQ(shell.toasts[0], "رنگ ویژه‌ی «زمردی» باز شد! (گاراژ ← ماشین‌های من)");
    Garage::announce_unlock(*save, &shell);
    EXPECT_EQ(shell.toasts.size(), 1u);
}

TEST_F(GarageTest, NameDialogChecksTheEntryAsTyped) {
    Garage* g = open("mine");
    ASSERT_TRUE(g);
    const size_t layers = screens->children().size();
    g->_cname_open();
    ASSERT_TRUE(g->_cname.field);
    EXPECT_EQ(screens->children().size(), layers + 1);
    EXPECT_EQ(screens->current, "garage");
    ui::TextField* f = g->_cname.field;
    EXPECT_EQ(f->placeholder, std::string(Cat::car(0).name));
    EXPECT_TRUE(g->_cname.ok->disabled);  // nothing to change yet
    EXPECT_TRUE(f->focused());

    // A leading blank is refused with its reason; nothing is stored, the dialog stays.
    f->insert_text(" عقاب");
    EXPECT_FALSE(g->_cname.ok->disabled);
    g->_cname.ok->pressed.emit();
    EXPECT_EQ(g->_cname.hint->text, NameRules::MSG_LEADING_SPACE);
    EXPECT_EQ(g->_cname.hint->color, UIK::RED);
    EXPECT_EQ(save->custom_car_name(0), "");
    ASSERT_TRUE(g->_cname.field);
    // Typing again brings the hint back.
    f->backspace();
    EXPECT_EQ(g->_cname.hint->text, "اسم دلخواه برای این ماشین؛ خالی بذاری اسم اصلی برمی‌گرده.");

    // Trailing blanks go without a word; Enter confirms.
    f->set_text("");
    f->insert_text("عقاب ");
    f->submit();
    EXPECT_EQ(save->custom_car_name(0), "عقاب");
    EXPECT_FALSE(g->_cname.field);
    EXPECT_EQ(g->_mine.name->text, "عقاب");
    EXPECT_EQ(g->_mine.cards[0].name->text, "عقاب");

    // The field holds 13 characters, counted as code points (two bytes each here).
    g->_cname_open();
    f = g->_cname.field;
    EXPECT_EQ(f->text(), "عقاب");
    EXPECT_TRUE(g->_cname.ok->disabled);  // the stored name, unchanged
    f->set_text("");
    f->insert_text("ببببببببببببببببببببب");
    EXPECT_EQ(utf8::length(f->text()), 13u);
    EXPECT_EQ(f->text().size(), 26u);

    // An empty entry brings the catalogue name back.
    f->set_text("");
    f->insert_text(" ");
    f->backspace();
    EXPECT_FALSE(g->_cname.ok->disabled);
    g->_cname.ok->pressed.emit();
    EXPECT_EQ(save->custom_car_name(0), "");
    EXPECT_EQ(g->_mine.name->text, std::string(Cat::car(0).name));

    // Closing stores nothing; the upgrade page has no naming dialog.
    g->_cname_open();
    g->_cname.field->insert_text("سریع");
    ASSERT_TRUE(g->_cname.close);
    g->_cname.close->pressed.emit();
    EXPECT_FALSE(g->_cname.field);
    EXPECT_EQ(save->custom_car_name(0), "");
    frame();
    EXPECT_EQ(screens->children().size(), layers);
    g->_garage_build("upgrade");
    g->_cname_open();
    EXPECT_FALSE(g->_cname.field);
}

TEST(GarageLogic, NameChecks) {
    Save s;
    s.car_names["paykan"] = "عقاب";
    EXPECT_FALSE(garage::name_confirm_enabled(s, 0, "عقاب"));
    EXPECT_FALSE(garage::name_confirm_enabled(s, 0, " عقاب "));  // trimmed, the same
    EXPECT_TRUE(garage::name_confirm_enabled(s, 0, "عقاب سیاه"));
    EXPECT_TRUE(garage::name_confirm_enabled(s, 0, ""));
    EXPECT_FALSE(garage::name_confirm_enabled(s, 1, "  "));  // no custom name on pride
    EXPECT_EQ(garage::name_refusal(" عقاب"), NameRules::MSG_LEADING_SPACE);
    EXPECT_EQ(garage::name_refusal("عقاب  سیاه"), NameRules::MSG_DOUBLE_SPACE);
    EXPECT_EQ(garage::name_refusal("ع"), NameRules::MSG_TOO_SHORT);
    EXPECT_EQ(garage::name_refusal("عقاب "), "");
    EXPECT_EQ(garage::name_refusal("   "), "");  // empty once trimmed: the catalogue name
    // Invisible characters are no letters; a bidi override has a reason of its own.
    EXPECT_EQ(garage::name_refusal("\u2800\u2800\u2800"), NameRules::MSG_TOO_SHORT);
    EXPECT_EQ(garage::name_refusal("\u3164\u3164"), NameRules::MSG_TOO_SHORT);
    EXPECT_EQ(garage::name_refusal("\u064b\u064c"), NameRules::MSG_TOO_SHORT);
    EXPECT_EQ(garage::name_refusal("Fast\u202eCar"), NameRules::MSG_CONTROL);
}

// A name wider than its card ends in "…" on the card, whole under the showroom.
TEST_F(GarageTest, AWideNameEndsInAnEllipsisOnItsCard) {
    save->set_car_name(0, "WWWWWWWWWWWWW");
    Garage* g = open("mine");
    ASSERT_TRUE(g);
    for (int i = 0; i < 3; ++i) frame();
    pieces::EllipsisLabel* name = g->_mine.cards[0].name;
    ASSERT_TRUE(name);
    EXPECT_EQ(name->full, "WWWWWWWWWWWWW");
    const std::string dots = "…";
    ASSERT_GT(name->text.size(), dots.size());
    EXPECT_EQ(name->text.substr(name->text.size() - dots.size()), dots);
    EXPECT_EQ(name->text.rfind("WWW", 0), 0u);
    auto lay = name->text_layout();
    ASSERT_TRUE(lay);
    EXPECT_LE(lay->width, name->size().x);
    EXPECT_EQ(g->_mine.name->text, "WWWWWWWWWWWWW");
}
