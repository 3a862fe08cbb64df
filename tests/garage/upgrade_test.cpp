// The upgrade page as the profile changes: level prices and the top level, the stat bars, and a
// cosmetic part tried for free, bought, fitted in another colour and switched off; the preview's
// overlays and effects.
#include <gmock/gmock.h>

#include <cmath>

#include "data/fa.h"
#include "garage_fixture.h"
#include "ui/screens/garage_logic.h"
#include "ui/ui_icon.h"

using namespace zb;
using ::testing::Contains;

TEST(GarageLogic, TechRowPricesAndTheTopLevel) {
    Save s;
    s.cash = 599;
    const UpgradeDef& engine = *Cat::upgrade("engine");
    const UpgradeDef& armor = *Cat::upgrade("armor");
    struct Case {
        int level;
        std::string action;
        bool enabled;
        std::string bonus;
    };
    // Paykan (price 0): 300, 600, 1100 by the catalogue's least prices.
    const Case cases[] = {
        {0, "ارتقا ۳۰۰", true, "۰٪"},
        {1, "ارتقا ۶۰۰", false, "۵٪"},
        {2, "ارتقا ۱٬۱۰۰", false, "۱۰٪"},
        {3, "حداکثر", false, "۱۵٪"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        s.upgrades["paykan"]["engine"] = c.level;
        const garage::TechRow r = garage::tech_row(s, 0, engine);
        EXPECT_EQ(r.level, c.level);
        EXPECT_EQ(r.action.text, c.action);
        EXPECT_EQ(r.action.enabled, c.enabled);
        EXPECT_EQ(r.maxed, c.level == 3);
        EXPECT_EQ(garage::bonus_text(engine, c.level), c.bonus);
    }
    EXPECT_EQ(garage::bonus_text(armor, 3), "۵۴٪");
    // The arash (35000): the shares of the car's price.
    s.cash = 100000;
    EXPECT_EQ(garage::tech_row(s, 72, engine).price, 4200);
    EXPECT_FLOAT_EQ(garage::stat_ratio(30.0, 26.0), 1.0f);
    EXPECT_FLOAT_EQ(garage::stat_ratio(0.0, 26.0), 0.0f);
}

TEST_F(GarageTest, LevelsAreBoughtUpToTheTop) {
    set_cash(2500);
    save->owned = {0, 1};
    save->save();
    Garage* g = open("upgrade");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->_gtab, "upgrade");
    EXPECT_TRUE(g->_mine.up);
    EXPECT_EQ(count_buttons(g->_mine.list, "ارتقا "), 4);
    const float speed0 = g->_mine.stats["speed"].tuned->value();
    for (int price : {300, 600, 1100}) {
        SCOPED_TRACE(price);
        const int64_t before = save->cash;
        g->_up_buy("engine");
        EXPECT_EQ(save->cash, before - price);
    }
    EXPECT_EQ(save->upgrade_level(0, "engine"), 3);
    EXPECT_TRUE(shell.has_event("upgrade:engine:1"));
    EXPECT_TRUE(shell.has_event("upgrade:engine:3"));
    EXPECT_TRUE(shell.has_event("Sink:dollars:upgrade:engine"));
    EXPECT_EQ(shell.car_changed, 3);  // the driven car: the world behind the menu follows
    ui::Button* top = find_button(g->_mine.list, "حداکثر");
    ASSERT_TRUE(top);
    EXPECT_TRUE(top->disabled);
    // The upgraded bar grew past the catalogue one, which stayed.
    EXPECT_GT(g->_mine.stats["speed"].tuned->value(), speed0);
    EXPECT_NEAR(g->_mine.stats["speed"].base->value(), float(Cat::car(0).speed / 26.0), 1e-3f);
    // At the top nothing more is sold.
    const int64_t left = save->cash;
    g->_up_buy("engine");
    EXPECT_EQ(save->cash, left);
    // Too little cash: refused, nothing changed.
    g->_up_buy("tires");
    g->_up_buy("tires");
    EXPECT_EQ(save->upgrade_level(0, "tires"), 1);
    EXPECT_EQ(save->cash, left - 300);

    // Another owned car's upgrades leave the world alone.
    set_cash(1000);
    g->_sel = 1;
    g->_garage_build("upgrade");
    const int changed = shell.car_changed;
    g->_up_buy("armor");
    EXPECT_EQ(save->upgrade_level(1, "armor"), 1);
    EXPECT_EQ(shell.car_changed, changed);
    // The back button returns to my cars.
    ui::Button* back = dynamic_cast<ui::Button*>(g->_gtabs_row->children().front().get());
    ASSERT_TRUE(back);
    back->pressed.emit();
    EXPECT_EQ(g->_gtab, "mine");
    EXPECT_FALSE(g->_mine.up);
}

TEST(GarageLogic, CosRowFollowsOwnershipAndTheTriedOption) {
    Save s;
    s.cash = 1000;
    const CosmeticDef& neon = Cat::cosmetic("neon");  // 1200
    garage::CosRow r = garage::cos_row(s, 0, neon, "pink");
    EXPECT_EQ(r.act, garage::CosAct::Buy);
    EXPECT_EQ(r.action.text, "خرید ۱٬۲۰۰");
    EXPECT_FALSE(r.action.enabled);
    s.cos_owned["paykan"] = {"neon"};
    s.cosmetics["paykan"]["neon"] = "pink";
    struct Case {
        std::string tried;
        std::string text;
        bool enabled;
        garage::CosAct act;
    };
    const Case cases[] = {
        {"pink", "نصب شده", false, garage::CosAct::None},
        {"cyan", "اعمال", true, garage::CosAct::Apply},
        {"", "برداشتن", true, garage::CosAct::Apply},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tried);
        r = garage::cos_row(s, 0, neon, c.tried);
        EXPECT_EQ(r.action.text, c.text);
        EXPECT_EQ(r.action.enabled, c.enabled);
        EXPECT_EQ(r.act, c.act);
    }
    s.cosmetics["paykan"]["neon"] = "";
    r = garage::cos_row(s, 0, neon, "");
    EXPECT_EQ(r.action.text, "خاموش");
    EXPECT_FALSE(r.action.enabled);
    // Tried colours: only options the part has, only parts the car takes.
    auto cols = garage::tried_colors(84, {{"neon", "red"}, {"spoiler", "red"}, {"smoke", "nope"}});  // bike
    EXPECT_EQ(cols.size(), 1u);
    EXPECT_EQ(cols.at("neon"), hex("#ff3a3a"));
    EXPECT_EQ(garage::option_to_fit(neon, ""), "cyan");
    EXPECT_EQ(garage::option_to_fit(neon, "green"), "green");
}

TEST_F(GarageTest, CosmeticsTriedFreeThenBoughtFittedAndSwitchedOff) {
    set_cash(2000);
    Garage* g = open("cos");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->_mine.sub, "cos");
    // Trying costs nothing and shows the part on the car, locks on the swatches.
    g->_up_cos_pick("neon", "pink");
    EXPECT_EQ(save->cash, 2000);
    EXPECT_FALSE(save->has_cos(0, "neon"));
    EXPECT_TRUE(g->_preview_extras->find("neon"));
    ui::Button* buy = find_button(g->_mine.list, "خرید ۱٬۲۰۰");
    ASSERT_TRUE(buy);
    EXPECT_FALSE(buy->disabled);

    // Buying fits the tried colour.
    sounds.clear();
    buy->pressed.emit();
    EXPECT_EQ(save->cash, 800);
    EXPECT_TRUE(save->has_cos(0, "neon"));
    EXPECT_EQ(save->cos_option(0, "neon"), "pink");
    EXPECT_TRUE(shell.has_event("cosmetic:neon"));
    EXPECT_TRUE(shell.has_event("Sink:dollars:cosmetic:neon"));
    EXPECT_THAT(sounds, Contains("buy"));
    EXPECT_EQ(shell.car_changed, 1);
    EXPECT_TRUE(find_button(g->_mine.list, "نصب شده"));

    // Another colour: fitted for nothing.
    g->_up_cos_pick("neon", "green");
    ui::Button* apply = find_button(g->_mine.list, "اعمال");
    ASSERT_TRUE(apply);
    apply->pressed.emit();
    EXPECT_EQ(save->cos_option(0, "neon"), "green");
    EXPECT_EQ(save->cash, 800);
    g->_up_cos_apply("neon");  // the fitted option again: nothing happens
    EXPECT_EQ(shell.car_changed, 2);

    // Switched off: still owned, no check mark, the row reads "خاموش".
    g->_up_cos_pick("neon", "");
    ui::Button* remove = find_button(g->_mine.list, "برداشتن");
    ASSERT_TRUE(remove);
    remove->pressed.emit();
    EXPECT_TRUE(save->has_cos(0, "neon"));
    EXPECT_EQ(save->cos_option(0, "neon"), "");
    EXPECT_TRUE(save->cos_colors(0).empty());
    ui::Button* off = find_button(g->_mine.list, "خاموش");
    ASSERT_TRUE(off);
    EXPECT_TRUE(off->disabled);
    EXPECT_FALSE(g->_preview_extras->find("neon"));

    // Too little for the spoiler (900): refused. With the cash, bought with nothing tried: the
    // first option.
    g->_up_cos_pick("spoiler", "");
    g->_up_cos_buy("spoiler");
    EXPECT_FALSE(save->has_cos(0, "spoiler"));
    set_cash(1000);
    g->_up_cos_buy("spoiler");
    EXPECT_EQ(save->cos_option(0, "spoiler"), "black");
    EXPECT_EQ(save->cash, 100);
    EXPECT_EQ(g->_mine.cpv["spoiler"], "black");
}

TEST_F(GarageTest, EffectsShowOnlyOnTheCosmeticsTab) {
    Garage* g = open("cos");
    ASSERT_TRUE(g);
    g->_up_cos_pick("smoke", "pink");
    EXPECT_EQ(g->_mine.emitters.size(), 2u);
    g->_up_cos_pick("flame", "blue");
    EXPECT_EQ(g->_mine.emitters.size(), 3u);
    // The smoke blows back from the rear corners and rises.
    CarThumbs::Box b;
    ASSERT_TRUE(CarThumbs::bounds(g->_preview_mesh->mesh, &b));
    EXPECT_NEAR(g->_mine.emitters[0]->node()->position.x, b.lo.x + 0.45f, 1e-4f);
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_GT(g->_mine.emitters[0]->live(), 0);
    // Lamps at night: the body without lamps, the lamps glowing, the beams.
    const MeshPtr day = g->_preview_mesh->mesh;
    g->_up_cos_pick("lights", "ice");
    EXPECT_NE(g->_preview_mesh->mesh, day);
    EXPECT_TRUE(g->_preview_extras->find("lamps"));
    EXPECT_TRUE(g->_preview_extras->find("beam"));
    // The technical tab keeps the tried parts on the car but shows no effects.
    ui::Button* tech = find_button(g->_mine.subs, "فنی");
    ASSERT_TRUE(tech);
    tech->pressed.emit();
    EXPECT_TRUE(g->_mine.emitters.empty());
    EXPECT_FALSE(g->_preview_extras->find("beam"));
    EXPECT_EQ(g->_mine.cpv["smoke"], "pink");
}

// The underglow in the showroom lies on the floor, under the tyres, and ends inside the disc.
TEST_F(GarageTest, TheShowroomsNeonStaysOnItsFloor) {
    Garage* g = open("cos:0:neon=pink");
    ASSERT_TRUE(g);
    NodePtr neon = g->_preview_extras->find("neon");
    ASSERT_TRUE(neon && neon->mesh && !neon->mesh->surfaces.empty());
    for (const glm::vec3& v : neon->mesh->surfaces[0].v) {
        EXPECT_LE(std::hypot(v.x, v.z), Garage::SHOWROOM_FLOOR_R);
        EXPECT_NEAR(v.y + neon->position.y, 0.02f, 1e-5f);
    }
}

TEST_F(GarageTest, BarredPartsAreMissing) {
    save->owned = {0, 84};  // the bike takes no stripes and no spoiler
    save->car = 84;
    save->save();
    Garage* g = open("cos");
    ASSERT_TRUE(g);
    EXPECT_EQ(count_buttons(g->_mine.list, "خرید "), 4);
    EXPECT_FALSE(g->_mine.cpv.count("spoiler"));
    EXPECT_FALSE(g->_mine.cpv.count("stripes"));
}
