// The car store as the profile changes: the shown car's action and price line, the card looks,
// the free-cash button, buying (with enough and too little cash), choosing an owned car, and the
// refresh of the open tab.
#include <gmock/gmock.h>

#include "data/fa.h"
#include "garage_fixture.h"
#include "ui/screens/garage_logic.h"

using namespace zb;
using ::testing::Contains;

namespace {
const Color SHORT = hex("#ff8a8a");
}

TEST(GarageLogic, StoreLooksFollowOwnershipAndCash) {
    Save s;
    s.owned = {0, 4};
    s.car = 0;
    s.cash = 700;
    struct Case {
        int car;
        std::string action;
        bool enabled;
        std::string price;
        Color price_col;
        garage::StoreAct act;
    };
    const Case cases[] = {
        {0, "انتخاب شده", false, "در حال استفاده", UIK::YELLOW, garage::StoreAct::None},
        {4, "انتخاب", true, "خریداری شده", Color(0.8f, 0.85f, 1.0f, 1), garage::StoreAct::Select},
        {1, "خرید  ۶۰۰ دلار", true, "۶۰۰ دلار", UIK::CASH, garage::StoreAct::Buy},       // pride, 600
        {8, "خرید  ۲٬۲۰۰ دلار", false, "۲٬۲۰۰ دلار", SHORT, garage::StoreAct::None},     // p405, 2200
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.car);
        const garage::ButtonLook a = garage::store_action(s, c.car);
        EXPECT_EQ(a.text, c.action);
        EXPECT_EQ(a.enabled, c.enabled);
        EXPECT_EQ(garage::store_act(s, c.car), c.act);
        const garage::TextLook p = garage::store_price(s, c.car);
        EXPECT_EQ(p.text, c.price);
        EXPECT_EQ(p.col, c.price_col);
    }
    // Cards: the shown one framed in yellow, owned ones light, the rest dark with a grey edge.
    EXPECT_EQ(garage::store_card(s, 1, 1).border, UIK::YELLOW);
    EXPECT_EQ(garage::store_card(s, 1, 1).fill, UIK::NAVY_D);
    EXPECT_EQ(garage::store_card(s, 4, 4).fill, UIK::NAVY_L);
    EXPECT_EQ(garage::store_card(s, 4, 1).border, UIK::EDGE);
    EXPECT_EQ(garage::store_card(s, 8, 1).border, UIK::GRAY);
    // Free cash: only for a car out of reach, videos possible, the wait over.
    EXPECT_TRUE(garage::free_cash(s, 8, true, true, 0).shown);
    EXPECT_FALSE(garage::free_cash(s, 8, true, false, 0).enabled);
    EXPECT_FALSE(garage::free_cash(s, 8, false, true, 0).shown);
    EXPECT_FALSE(garage::free_cash(s, 8, true, true, 30).shown);
    EXPECT_FALSE(garage::free_cash(s, 1, true, true, 0).shown);  // affordable
    EXPECT_FALSE(garage::free_cash(s, 4, true, true, 0).shown);  // owned
    // Bars: never below 5 %, full at or beyond the scale.
    EXPECT_FLOAT_EQ(garage::stat_fraction(0.1, 26.0), 0.05f);
    EXPECT_FLOAT_EQ(garage::stat_fraction(26.0, 26.0), 1.0f);
    EXPECT_FLOAT_EQ(garage::stat_fraction(500, 450), 1.0f);
}

TEST_F(GarageTest, OpensOnTheDrivenCar) {
    save->owned = {0, 8};
    save->car = 8;
    save->save();
    Garage* g = open();
    ASSERT_TRUE(g);
    EXPECT_EQ(screens->current, "garage");
    EXPECT_EQ(g->_gtab, "store");
    EXPECT_EQ(g->_sel, 8);
    ASSERT_EQ(g->_garage_refs.cards.size(), size_t(Cat::CAR_COUNT));
    EXPECT_EQ(g->_garage_refs.action->text, "انتخاب شده");
    EXPECT_TRUE(g->_garage_refs.action->disabled);
    Garage::CarCard& c = g->_garage_refs.cards[8];
    EXPECT_EQ(c.price->text, "در حال استفاده");
    EXPECT_EQ(c.btn->styles[ui::Button::NORMAL]->border_color, UIK::YELLOW);
    EXPECT_EQ(g->_garage_refs.name->text, std::string(Cat::car(8).name));
    // The preview shows the car's own mesh, framed with its plate.
    ASSERT_TRUE(g->_preview_mesh && g->_preview_mesh->mesh);
    EXPECT_GT(g->_view->camera.size, 2.0f);
}

// The list opens where the driven car's card is, however far down the catalogue it stands.
TEST_F(GarageTest, TheListOpensOnTheDrivenCarsCard) {
    const int far = Cat::CAR_COUNT - 7;
    save->owned = {0, far};
    save->car = far;
    save->save();
    Garage* g = open();
    ASSERT_TRUE(g);
    for (int i = 0; i < 4; ++i) frame();
    ui::ScrollBox* list = g->_garage_refs.list;
    ASSERT_TRUE(list);
    ASSERT_GT(list->max_scroll(), 0.0f);
    const glm::vec2 top = list->global_xform().apply(glm::vec2(0, 0));
    const glm::vec2 bottom = list->global_xform().apply(list->size());
    const Garage::CarCard& c = g->_garage_refs.cards[size_t(far)];
    const glm::vec2 a = c.btn->global_xform().apply(glm::vec2(0, 0));
    const glm::vec2 b = c.btn->global_xform().apply(c.btn->size());
    EXPECT_GE(a.y, top.y);
    EXPECT_LE(b.y, bottom.y);
    EXPECT_GT(list->scroll, 0.0f);
    // The starter's card is at the top: the list stays there.
    save->car = 0;
    save->save();
    g = open();
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(g->_garage_refs.list->scroll, 0.0f);
}

TEST_F(GarageTest, BuyingTakesThePriceAndDrivesTheCar) {
    set_cash(1000);
    Garage* g = open();
    ASSERT_TRUE(g);
    // Pride (600) is within reach; the p405 (2200) is not.
    g->_garage_refs.cards[8].btn->pressed.emit();
    EXPECT_EQ(g->_sel, 8);
    EXPECT_TRUE(g->_garage_refs.action->disabled);
    EXPECT_EQ(g->_garage_refs.cards[8].price->color, SHORT);
    EXPECT_TRUE(g->_garage_refs.free->visible);
    EXPECT_FALSE(g->_garage_refs.free->disabled);
    g->_garage_refs.free->pressed.emit();
    EXPECT_EQ(shell.free_cash, 1);
    g->_garage_action();  // a stale press on a car out of reach changes nothing
    EXPECT_EQ(save->cash, 1000);
    EXPECT_FALSE(owns(8));

    g->_garage_refs.cards[1].btn->pressed.emit();
    EXPECT_EQ(g->_garage_refs.action->text, "خرید  ۶۰۰ دلار");
    EXPECT_FALSE(g->_garage_refs.action->disabled);
    EXPECT_FALSE(g->_garage_refs.free->visible);
    sounds.clear();
    g->_garage_refs.action->pressed.emit();
    EXPECT_EQ(save->cash, 400);
    EXPECT_TRUE(owns(1));
    EXPECT_EQ(save->car, 1);
    EXPECT_EQ(shell.car_changed, 1);
    EXPECT_TRUE(shell.rate);
    EXPECT_THAT(sounds, Contains("buy"));
    EXPECT_TRUE(shell.has_event("Sink:dollars:car:pride"));
    EXPECT_TRUE(shell.has_event("car:buy:pride"));
    EXPECT_EQ(g->_garage_refs.action->text, "انتخاب شده");
    EXPECT_EQ(g->_garage_refs.cards[1].price->text, "در حال استفاده");
    EXPECT_EQ(g->_garage_refs.cards[0].price->text, "خریداری شده");
    EXPECT_EQ(g->_garage_refs.cards[1].btn->styles[ui::Button::NORMAL]->bg, UIK::NAVY_L);
    EXPECT_EQ(g->_gcash->text, Fa::num(400));
    // Stored: a fresh profile read from the file has the car and the cash.
    SaveOptions o;
    o.path = save->path();
    o.legacy_path = dir + "/none/save.cfg";
    Save back(o);
    back.start();
    EXPECT_EQ(back.cash, 400);
    EXPECT_EQ(back.car, 1);

    // The starter is owned: choosing it costs nothing.
    g->_garage_refs.cards[0].btn->pressed.emit();
    EXPECT_EQ(g->_garage_refs.action->text, "انتخاب");
    g->_garage_refs.action->pressed.emit();
    EXPECT_EQ(save->car, 0);
    EXPECT_EQ(save->cash, 400);
    EXPECT_EQ(shell.car_changed, 2);
}

TEST_F(GarageTest, CardIgnoresAPressThatEndedADrag) {
    Garage* g = open();
    ASSERT_TRUE(g);
    screens->_ds_moved = true;
    g->_garage_refs.cards[5].btn->pressed.emit();
    EXPECT_EQ(g->_sel, 0);
    screens->_ds_moved = false;
    g->_garage_refs.cards[5].btn->pressed.emit();
    EXPECT_EQ(g->_sel, 5);
}

TEST_F(GarageTest, CashFollowsTheProfileAndRefreshRedrawsTheOpenTab) {
    Garage* g = open();
    ASSERT_TRUE(g);
    save->add_cash(250);
    EXPECT_EQ(g->_gcash->text, Fa::num(250));
    // The upgrade page: a refresh after the cash changed redraws its rows, not the store.
    g->_garage_build("upgrade");
    ui::Button* b = find_button(g->_mine.list, "ارتقا ");
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->disabled);  // 300 for the first engine level
    save->cash = 5000;
    screens->refresh_current();
    EXPECT_EQ(g->_gtab, "upgrade");
    EXPECT_FALSE(g->_garage_refs.active);
    b = find_button(g->_mine.list, "ارتقا ");
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->disabled);
    EXPECT_EQ(g->_gcash->text, Fa::num(5000));
    // My cars: the refresh redraws that tab.
    g->_garage_build("mine");
    save->cash = 50;
    g->_paint_pick("red");
    EXPECT_TRUE(g->_mine.paint.apply->disabled);
    save->cash = 500;
    screens->refresh_current();
    EXPECT_FALSE(g->_mine.paint.apply->disabled);
}

TEST_F(GarageTest, PortraitColumnsAndTabSwitches) {
    portrait = true;
    Garage* g = open();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->_garage_refs.cards.size(), size_t(Cat::CAR_COUNT));
    // The open tab's own button does nothing; the other builds its tab.
    ui::Button* store_btn = find_button(g->_gtabs_row, "فروشگاه");
    ui::Button* mine_btn = find_button(g->_gtabs_row, "ماشین‌های");
    ASSERT_TRUE(store_btn && mine_btn);
    ui::Label* name_before = g->_garage_refs.name;
    store_btn->pressed.emit();
    EXPECT_EQ(g->_garage_refs.name, name_before);
    mine_btn->pressed.emit();
    EXPECT_EQ(g->_gtab, "mine");
    EXPECT_TRUE(g->_mine.active);
    EXPECT_FALSE(g->_garage_refs.active);
    frame();
    // Closing the garage drops its state; the turntable stops with it.
    screens->close();
    EXPECT_FALSE(screens->state);
}
