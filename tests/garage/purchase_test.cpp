// Every garage purchase is one profile operation with one write: when the write fails, neither
// the money is taken nor the item granted, on the profile and through the screens alike, and the
// screens say why. And a
// car bought and dressed in the garage is the car the next run starts in.
#include <gmock/gmock.h>

#include <fstream>

#include "game/world/world.h"
#include "garage_fixture.h"

using namespace zb;
using ::testing::Contains;
using ::testing::Not;

namespace {
// Points the profile at a place where nothing can be written (below a plain file).
void block_writes(Save& s, const std::string& dir) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/plain") << "x";
    s.set_path(dir + "/plain/save.cfg");
}
}  // namespace

TEST_F(GarageTest, AFailedWriteTakesNoMoneyAndGrantsNothing) {
    set_cash(50000);
    const std::string good = save->path();
    const std::string on_disk = zb::files::read_text(good).value_or("");
    int cash_events = 0;
    save->cash_changed.connect([&](int64_t) { ++cash_events; });
    block_writes(*save, dir + "/blocked");
    const auto missions = save->missions;

    EXPECT_FALSE(save->buy_car(8));
    EXPECT_FALSE(save->buy_upgrade(0, "engine"));
    EXPECT_FALSE(save->buy_cos(0, "neon", "pink"));
    EXPECT_FALSE(save->buy_paint(0, hex("#d8263a")));
    EXPECT_EQ(save->cash, 50000);
    EXPECT_EQ(save->owned, (std::vector<int>{0}));
    EXPECT_EQ(save->car, 0);
    EXPECT_EQ(save->upgrade_level(0, "engine"), 0);
    EXPECT_FALSE(save->has_cos(0, "neon"));
    EXPECT_EQ(save->cos_option(0, "neon"), "");
    EXPECT_TRUE(save->paint.empty());
    EXPECT_EQ(save->missions, missions);
    EXPECT_EQ(cash_events, 0);

    // Through the screens: the buttons grant nothing and report nothing, but each says why in a
    // card, as the start-up card does.
    Garage* g = open();
    ASSERT_TRUE(g);
    Notify* cards = nullptr;
    auto fresh_cards = [&] {
        if (cards) host.root().take(cards);
        cards = host.root().make<Notify>();
        shell.notify_q = cards;
    };
    auto card_says_why = [&] {
        EXPECT_NE(cards->phase(), Notify::Phase::Idle);
        EXPECT_EQ(cards->shown().title, "خرید انجام نشد");
        EXPECT_EQ(cards->shown().kind, "error");
        fresh_cards();
    };
    fresh_cards();
    g->_garage_refs.cards[8].btn->pressed.emit();
    sounds.clear();
    g->_garage_refs.action->pressed.emit();
    card_says_why();
    EXPECT_FALSE(owns(8));
    EXPECT_EQ(save->cash, 50000);
    EXPECT_THAT(sounds, Not(Contains("buy")));
    EXPECT_EQ(shell.car_changed, 0);
    EXPECT_FALSE(shell.has_event("car:buy:p405"));
    g->_garage_build("upgrade");
    g->_up_buy("engine");
    card_says_why();
    g->_mine.sub = "cos";
    g->_up_cos_pick("neon", "pink");
    g->_up_cos_buy("neon");
    card_says_why();
    EXPECT_EQ(save->cash, 50000);
    EXPECT_EQ(save->upgrade_level(0, "engine"), 0);
    EXPECT_FALSE(save->has_cos(0, "neon"));
    EXPECT_TRUE(shell.analytics_.events().empty());
    g->_garage_build("mine");
    g->_paint_pick("red");
    g->_mine.paint.apply->pressed.emit();
    card_says_why();
    EXPECT_TRUE(save->paint.empty());
    EXPECT_TRUE(shell.toasts.empty());
    // The file on disk is the one from before.
    EXPECT_EQ(zb::files::read_text(good).value_or(""), on_disk);

    // Writable again: one write holds both the price and the item.
    save->set_path(good);
    ASSERT_TRUE(save->buy_car(8));
    EXPECT_EQ(cash_events, 1);
    SaveOptions o;
    o.path = good;
    o.legacy_path = dir + "/none/save.cfg";
    Save back(o);
    back.start();
    EXPECT_EQ(back.cash, 50000 - Cat::car(8).price);
    EXPECT_THAT(back.owned, Contains(8));
    EXPECT_EQ(back.car, 8);
}

TEST_F(GarageTest, PurchasesRefuseWhatTheCashCannotCover) {
    // A stale press on a car out of reach says nothing: the button said it.
    set_cash(100);
    Garage* g = open();
    auto* cards = host.root().make<Notify>();
    shell.notify_q = cards;
    g->_garage_refs.cards[1].btn->pressed.emit();
    g->_garage_action();
    EXPECT_EQ(cards->phase(), Notify::Phase::Idle);
    EXPECT_FALSE(owns(1));
    EXPECT_FALSE(save->buy_car(1));
    EXPECT_FALSE(save->buy_upgrade(0, "engine"));
    EXPECT_FALSE(save->buy_cos(0, "neon"));
    EXPECT_TRUE(save->buy_paint(0, hex("#d8263a")));  // exactly the fee
    EXPECT_EQ(save->cash, 0);
    EXPECT_FALSE(save->buy_paint(0, hex("#2d6fd0")));
    EXPECT_EQ(save->car_color_hex(0), "#d8263a");
    EXPECT_FALSE(save->buy_car(0));   // owned already
    EXPECT_FALSE(save->buy_car(-1));  // no such car
}

TEST_F(GarageTest, TheNextRunStartsInTheBoughtCarWithItsLook) {
    set_cash(20000);
    ASSERT_TRUE(save->buy_car(9));  // p206
    ASSERT_TRUE(save->buy_paint(9, hex("#ff6fa8")));
    ASSERT_TRUE(save->buy_upgrade(9, "engine"));
    ASSERT_TRUE(save->buy_cos(9, "neon", "cyan"));
    ASSERT_TRUE(save->buy_cos(9, "spoiler", "gold"));
    World w;
    // The shell's own set-up of the player's car from the profile.
    w.profile.player_car = [this](int i) {
        PlayerCarSetup s = PlayerCarSetup::from_row(Cat::car(i));
        s.color = save->car_color(i);
        s.stats = CarStats::of(save->tuned_stats(i));
        s.upgrade_levels = save->upgrade_level_sum(i);
        for (const auto& [part, col] : save->cos_colors(i).entries) s.cos[part] = col;
        return s;
    };
    w.reset(save->car);
    ASSERT_TRUE(w.player);
    EXPECT_EQ(w.player->model, "p206");
    EXPECT_EQ(w.player->upgrade_levels, 1);
    EXPECT_TRUE(w.player->ground->find("neon"));
    EXPECT_TRUE(w.player->visual->find("spoiler"));
    EXPECT_FALSE(w.player->visual->find("stripes"));
    // An online match runs the catalogue car, bare.
    World::match_cfg.active = true;
    World::match_cfg.car = "p206";
    w.profile.match_car = [](const std::string& id) { return PlayerCarSetup::from_row(Cat::car(Cat::car_index(id))); };
    w.reset(save->car);
    EXPECT_FALSE(w.player->ground->find("neon"));
    World::match_cfg = MatchConfig{};
}
