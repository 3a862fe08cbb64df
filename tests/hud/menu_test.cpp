// The main menu: its layouts with insets, the city row with and without the online button, the
// badges and counters from the profile, the cash listener, the events and the start pulse.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/host.h"
#include "platform/ui/tween.h"
#include "ui/menu.h"
#include "ui/uik.h"

using namespace zb;
using namespace zb::ui;

namespace {

// Builds the main menu on a host of its own and records what it raises. The constructor sets the
// shared portrait flag before the menu is built, fills the state the menu reads through a pointer,
// and lays the host out so that sizes and tap points exist. Opened screens are collected as ids in
// `opened`, while the start button is counted apart in `starts`. The destructor puts back the
// portrait flag and clears the shared tweens, because both outlive the fixture and would leak into
// the next test.
struct MenuFixture {
    explicit MenuFixture(bool portrait = false, bool online = false, Insets m = {}) {
        UIK::set_portrait(portrait);
        host.set_view_size(portrait ? glm::vec2(720, 1280) : glm::vec2(1920, 1080));
        st.cash = 1500;
        st.best = 320;
        st.player_name = "راننده ۷";
        menu = host.root().make<MenuScreen>();
        menu->build(&st, m, portrait, online);
        host.layout();
        menu->open.connect([this](const std::string& id) { opened.push_back(id); });
        menu->start_pressed.connect([this] { ++starts; });
    }
    ~MenuFixture() {
        UIK::set_portrait(false);
        Tweens::main().clear();
    }
    // The control's origin goes through its global transform, but the size is the unscaled one.
    // While a pulse scales the control, the rect is therefore only approximate.
    Rect rect_of(const Control* c) const {
        const Xform x = c->global_xform();
        return Rect(x.apply({0, 0}), c->size());
    }
    // A press and a release at the same point with the same pointer id, so the host can match them
    // as one click. It needs a finished layout.
    void tap(const Control* c) {
        const Rect r = rect_of(c);
        const glm::vec2 p = r.pos + r.size * 0.5f;
        host.pointer({PointerEvent::Down, p, 3, true});
        host.pointer({PointerEvent::Up, p, 3, true});
    }
    // In child order: the city button first, then the online button if there is one. The cast is
    // unchecked, so the row must hold nothing but buttons.
    std::vector<Button*> city_buttons() const {
        std::vector<Button*> out;
        for (auto& c : menu->city_row->children()) out.push_back(static_cast<Button*>(c.get()));
        return out;
    }
    Host host;
    MenuState st;
    MenuScreen* menu = nullptr;
    std::vector<std::string> opened;
    int starts = 0;
};

}  // namespace

// Checks the anchored rects by resolving them against a view size, without building a menu.
TEST(MenuLayout, DistancesFromTheInsetEdges) {
    const glm::vec2 land(1920, 1080), port(720, 1280);
    // Left, top, right and bottom all differ, so an edge that takes the wrong inset fails. The
    // right edge of the counters, for example, is 1920 - 50 - 36 = 1834.
    const Insets m{30, 40, 50, 60};
    const MenuLayout l = menu_layout(false, m);
    EXPECT_EQ(l.settings.in_view(land).pos, glm::vec2(30 + 36, 40 + 20));
    EXPECT_FLOAT_EQ(l.counters.in_view(land).end().x, 1920 - 50 - 36);
    EXPECT_FLOAT_EQ(l.garage.in_view(land).end().y, 1080 - 60 - 24);
    EXPECT_FLOAT_EQ(l.daily.in_view(land).end().x, 1920 - 50 - 36);
    // "+" 16 units left of the cash counter, top-aligned with it.
    EXPECT_FLOAT_EQ(l.counters.in_view(land).pos.x - l.plus.in_view(land).end().x, 16);
    EXPECT_FLOAT_EQ(l.plus.in_view(land).pos.y, l.counters.in_view(land).pos.y);
    const MenuLayout p = menu_layout(true, m);
    EXPECT_EQ(p.settings.in_view(port).pos, glm::vec2(30 + 16, 40 + 14));
    EXPECT_FLOAT_EQ(p.counters.in_view(port).end().x, 720 - 50 - 16);
    EXPECT_FLOAT_EQ(p.counters.in_view(port).pos.x - p.plus.in_view(port).end().x, 8);
    EXPECT_FLOAT_EQ(p.garage.in_view(port).end().y, 1280 - 60 - 20);
    // The bottom row stands at 7/8, 5/8, 3/8 and 1/8 of the width, daily at the right.
    EXPECT_FLOAT_EQ(p.daily.in_view(port).pos.x + 54, 630);
    EXPECT_FLOAT_EQ(p.garage.in_view(port).pos.x + 54, 90);
}

TEST(MenuBuild, CityRowWithAndWithoutOnline) {
    struct Case {
        bool portrait, online;
        size_t buttons;
        float font;
    };
    // The second button makes the font of both smaller: 44 becomes 35 in landscape, 34 becomes 27
    // in portrait.
    const Case cases[] = {{false, false, 1, 44}, {false, true, 2, 35}, {true, false, 1, 34}, {true, true, 2, 27}};
    for (const Case& c : cases) {
        MenuFixture f(c.portrait, c.online);
        auto b = f.city_buttons();
        // Stops the test here on a wrong count, since b[0] and b[1] are read below.
        ASSERT_EQ(b.size(), c.buttons);
        for (Button* x : b) EXPECT_FLOAT_EQ(x->font_size, c.font) << c.portrait << c.online;
        EXPECT_EQ(b[0]->text, "انتخاب شهر");
        // The "+" beside the cash counter: font 0.75 of its height, cut (72 and 43).
        Button* plus = nullptr;
        for (auto& ch : f.menu->children())
            if (auto* x = dynamic_cast<Button*>(ch.get()); x && x->text == "+") plus = x;
        ASSERT_NE(plus, nullptr);
        // The cut matters in portrait: a height of 58 gives 43.5, which must end as 43.
        EXPECT_FLOAT_EQ(plus->font_size, c.portrait ? 43 : 72);
        const Rect row = f.rect_of(f.menu->city_row);
        if (c.buttons == 1) {
            EXPECT_FLOAT_EQ(f.rect_of(b[0]).size.x, row.size.x);  // fills the row
        } else {
            EXPECT_EQ(b[1]->text, "آنلاین");
            EXPECT_FLOAT_EQ(f.rect_of(b[0]).size.x, f.rect_of(b[1]).size.x);
            // The first child stands at the right, so the row's child order runs from right to
            // left.
            EXPECT_GT(f.rect_of(b[0]).pos.x, f.rect_of(b[1]).pos.x);  // the city button at the right
        }
    }
    EXPECT_EQ(city_font(44, true), 35);
    EXPECT_EQ(city_font(34, true), 27);
}

TEST(MenuRefresh, BadgesCountersAndCashListener) {
    MenuFixture f;
    // Both badges start shown, until the first refresh.
    EXPECT_TRUE(f.menu->gift_badge->visible);
    EXPECT_TRUE(f.menu->mission_badge->visible);
    // Writing the state alone does not touch the labels; refresh() reads it again through the
    // pointer given to build().
    f.st.cash = 12500;
    f.st.best = 98765;
    f.menu->refresh();
    EXPECT_EQ(f.menu->cash_lbl->text, "۱۲٬۵۰۰");
    EXPECT_EQ(f.menu->best_lbl->text, "۹۸٬۷۶۵");
    EXPECT_EQ(f.menu->name_lbl->text, "راننده ۷");
    EXPECT_FALSE(f.menu->gift_badge->visible);
    EXPECT_FALSE(f.menu->mission_badge->visible);
    f.st.daily_available = true;
    f.st.mission_done = true;
    f.menu->refresh();
    EXPECT_TRUE(f.menu->gift_badge->visible);
    EXPECT_TRUE(f.menu->mission_badge->visible);
    // A purchase while a screen covers the menu (even hidden) shows at once.
    f.menu->visible = false;
    // The label takes the amount passed in: the state still holds 12500 here, so reading it
    // instead would show the wrong sum.
    f.menu->on_cash_changed(9000);
    EXPECT_EQ(f.menu->cash_lbl->text, "۹٬۰۰۰");
}

TEST(MenuInput, EveryButtonRaisesItsEvent) {
    for (bool portrait : {false, true}) {
        MenuFixture f(portrait, true);
        // Only the menu's direct children are walked, so the buttons inside the city row are
        // tapped separately below. The handlers just record, which leaves the child list unchanged
        // during the loop.
        for (auto& ch : f.menu->children()) {
            auto* b = dynamic_cast<Button*>(ch.get());
            if (!b) continue;
            f.tap(b);
        }
        for (Button* b : f.city_buttons()) f.tap(b);
        std::vector<std::string> got = f.opened;
        // Sorted because the tap order follows the child order, which is not under test.
        // Duplicates stay in, so an event raised twice fails too.
        std::sort(got.begin(), got.end());
        const std::vector<std::string> want = {"city",   "daily",    "garage",  "help",    "missions",
                                               "online", "records", "settings", "shop"};
        EXPECT_EQ(got, want) << portrait;
        EXPECT_EQ(f.starts, 1);
        // Touches on the counters and the name plate stay with the menu (it covers the view).
        EXPECT_TRUE(f.host.pointer({PointerEvent::Down, f.host.view_size() * glm::vec2(0.5f, 0.4f), 4, true}));
    }
}

TEST(MenuAnimation, PulseStopsWhileHeldAndResumes) {
    MenuFixture f;
    f.menu->step(0.3f);
    EXPECT_NEAR(f.menu->play_btn->scale.x, play_pulse(0.3f), 1e-6);
    EXPECT_NEAR(f.menu->title->scale.x, title_pulse(0.3f), 1e-6);
    EXPECT_GE(play_pulse(1.234f), 1.0f);  // the beat never shrinks it
    const Rect r = f.rect_of(f.menu->play_btn);
    f.host.pointer({PointerEvent::Down, r.pos + r.size * 0.5f, 5, true});
    ASSERT_TRUE(f.menu->play_btn->held());
    f.menu->play_btn->scale = {0.93f, 0.93f};  // the kit's squash
    // Time runs on while the button is held, from 0.3 to 0.5, but the scale is left alone. Writing
    // the pulse here would undo the squash set above.
    f.menu->step(0.2f);
    EXPECT_FLOAT_EQ(f.menu->play_btn->scale.x, 0.93f);
    // The release comes at the view's corner, away from the press, and still ends the hold.
    f.host.pointer({PointerEvent::Up, {0, 0}, 5, false});
    f.menu->step(0.1f);
    // 0.3 + 0.2 + 0.1 = 0.6: the beat resumes where it would have been without the press, not
    // where it stopped.
    EXPECT_NEAR(f.menu->play_btn->scale.x, play_pulse(0.6f), 1e-6);
    // Hidden, time stands still.
    f.menu->visible = false;
    f.menu->step(5);
    // The 5 seconds are dropped, not saved up for when the menu shows again.
    EXPECT_FLOAT_EQ(f.menu->_t, 0.6f);
}
