// The screen host: its table of screens and back rules, replacing versus closing, fit-to-view with
// its pop-in, drag scrolling with fling and tap suppression (on an injected clock), and dropping
// answers that come too late.
#include <gtest/gtest.h>

#include <set>

#include "platform/ui/host.h"
#include "platform/ui/tween.h"
#include "ui/screens/host.h"
#include "ui/uik.h"

using namespace zb;
using namespace zb::ui;

namespace {

struct ScreensFixture {
    explicit ScreensFixture(bool portrait = false) {
        UIK::set_portrait(portrait);
        host.set_view_size(portrait ? glm::vec2(720, 1280) : glm::vec2(1920, 1080));
        s = host.root().make<Screens>();
        s->now_us = [this] { return now; };
        s->closed.connect([this] { ++closes; });
        host.layout();
    }
    ~ScreensFixture() {
        UIK::set_portrait(false);
        Tweens::main().clear();
    }
    void frame(float dt = 1.f / 60.f) {
        host.layout();
        s->step(dt);
        Tweens::main().step(dt);
        host.layout();
    }
    // A list of n tall buttons in the open screen's body, watched for vertical drags.
    ScrollBox* list(int n, std::vector<Button*>* items, int* taps) {
        DialogView d = s->_begin("records", "رکوردها");
        auto* sb = static_cast<ScrollBox*>(d.body->add(std::make_unique<ScrollBox>()));
        sb->custom_min_size = {600, 400};
        auto* col = sb->make<VBox>();
        std::vector<Control*> targets;
        for (int i = 0; i < n; ++i) {
            auto* b = static_cast<Button*>(col->add(UIK::button("ردیف", UIK::BLUE, UIK::BLUE_D, 40, {560, 100})));
            b->pressed.connect([this, taps] {
                if (!s->drag_scrolled()) ++*taps;
            });
            items->push_back(b);
            targets.push_back(b);
        }
        s->_drag_scroll(sb, targets);
        for (int i = 0; i < 4; ++i) frame();
        for (int i = 0; i < 30; ++i) frame();  // pop-in done
        return sb;
    }
    glm::vec2 centre(const Control* c) const {
        const Xform x = c->global_xform();
        return x.apply(c->size() * 0.5f);
    }
    Host host;
    Screens* s = nullptr;
    int64_t now = 0;
    int closes = 0;
};

}  // namespace

TEST(ScreensTable, IdsAndBackRules) {
    const auto& t = screen_table();
    EXPECT_EQ(t.size(), 26u);
    std::set<std::string> ids;
    for (const ScreenInfo& i : t) ids.insert(i.id);
    EXPECT_EQ(ids.size(), 26u);
    for (const char* id : {"restore", "match_result", "over", "tutorial", "update_force"})
        EXPECT_EQ(screen_info(id)->back, BackRule::Nothing) << id;
    EXPECT_EQ(screen_info("pause")->back, BackRule::Resume);
    EXPECT_EQ(screen_info("exit")->back, BackRule::Close);
    EXPECT_FLOAT_EQ(screen_info("garage")->width, 1760);
    EXPECT_FALSE(screen_info("pause")->closable);
    EXPECT_EQ(screen_info("nope"), nullptr);
    ScreensFixture f;
    EXPECT_EQ(f.s->back_action(), Screens::BackAction::OpenExit);
    f.s->open("over", "غرق شدی!");
    EXPECT_EQ(f.s->back_action(), Screens::BackAction::Nothing);
    EXPECT_EQ(f.s->_dlg.title->text, "غرق شدی!");
    f.s->open("settings");
    EXPECT_EQ(f.s->back_action(), Screens::BackAction::Close);
    EXPECT_EQ(f.s->_dlg.title->text, "تنظیمات");
    EXPECT_FALSE(f.s->open("nope"));
    EXPECT_EQ(f.s->current, "settings");
}

// What --screen may name: a screen of the table, with a view only where the screen has views.
TEST(ScreensTable, KnownScreensAndViews) {
    const struct {
        const char* id;
        bool known;
    } cases[] = {
        {"garage", true}, {"garage:store", true}, {"garage:store:p405", true}, {"garage:mine:0", true},
        {"garage:cos:p405:neon=pink,stripes=white", true}, {"garage:paint:paykan:red", true},
        {"garage:name:paykan:Zoom", true}, {"pause", true}, {"settings", true},
        {"garage:bogus", false}, {"garage:", false}, {"garage:store:nocar", false}, {"garage:store:p405:x", false},
        {"garage:mine:999", false}, {"settings:x", false}, {"nowhere", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(screen_known(c.id), c.known) << c.id;
}

TEST(ScreensHost, ReplaceRaisesNothingCloseRaisesOnce) {
    ScreensFixture f;
    f.s->close();
    EXPECT_EQ(f.closes, 0);
    f.s->open("settings");
    Control* first = f.s->_dlg.root;
    LifeHandle h = first->handle();
    f.s->open("help");
    EXPECT_EQ(f.closes, 0);
    EXPECT_EQ(f.s->current, "help");
    EXPECT_EQ(f.s->children().size(), 1u);
    EXPECT_TRUE(h.alive());  // freed at the end of the frame, not at once
    f.frame();
    EXPECT_FALSE(h.alive());
    // The frame's close control closes; a placeholder without one has its own way out.
    for (int i = 0; i < 40; ++i) f.frame();
    f.host.pointer({PointerEvent::Down, f.centre(f.s->_dlg.close), 1, true});
    f.host.pointer({PointerEvent::Up, f.centre(f.s->_dlg.close), 1, true});
    EXPECT_EQ(f.closes, 1);
    EXPECT_FALSE(f.s->is_open());
    f.s->close();
    EXPECT_EQ(f.closes, 1);
    f.s->open("tutorial");
    EXPECT_EQ(f.s->_dlg.close, nullptr);
    Button* ok = nullptr;
    std::function<void(Control*)> find = [&](Control* x) {
        if (auto* b = dynamic_cast<Button*>(x)) ok = b;
        for (auto& ch : x->children()) find(ch.get());
    };
    find(f.s->_dlg.body);
    ASSERT_NE(ok, nullptr);
    ok->pressed.emit();
    EXPECT_EQ(f.closes, 2);
}

TEST(ScreensFit, ShrinkOnlyCentredAndRefitted) {
    // The formula: shrink to the room, pivot that centres the holder.
    const Fit a = fit_to_view({1920, 1080}, {1200, 600}, {0, 0}, {0, 0}, {1920, 1080}, 1);
    EXPECT_FLOAT_EQ(a.f, 1);
    EXPECT_EQ(a.pivot, glm::vec2(960, 540));
    const Fit b = fit_to_view({1920, 1080}, {1000, 1328}, {0, 1328}, {100, 50}, {1000, 1000}, 1);
    EXPECT_FLOAT_EQ(b.f, (1080 - 16) / 1328.f);
    // The holder's centre lands on the view's centre.
    const glm::vec2 mid = glm::vec2(100, 50) + b.pivot + b.f * (glm::vec2(500, 500) - b.pivot);
    EXPECT_NEAR(mid.x, 960, 1e-2);
    EXPECT_NEAR(mid.y, 540, 1e-2);
    // A panel smaller than its minimum counts at its minimum.
    EXPECT_LT(fit_to_view({1920, 1080}, {10, 10}, {3000, 10}, {0, 0}, {1920, 1080}, 1).f, 1);

    ScreensFixture f;
    DialogView d = f.s->_begin("help", "راهنما", 1500);
    auto* tall = d.body->make<Control>();
    tall->custom_min_size = {100, 1400};
    EXPECT_FLOAT_EQ(d.panel->modulate.a, 0);
    f.frame();
    f.frame();
    EXPECT_FLOAT_EQ(d.panel->parent()->scale.x, 1);  // two frames of waiting
    f.frame();
    const float fit = f.s->fit_scale();
    EXPECT_LT(fit, 1);
    EXPECT_GE(d.panel->parent()->scale.x, 0.85f * fit);  // popping in from 0.85 of the fit
    EXPECT_LT(d.panel->parent()->scale.x, 0.95f * fit);
    for (int i = 0; i < 30; ++i) f.frame();
    EXPECT_TRUE(f.s->pop_done());
    EXPECT_FLOAT_EQ(d.panel->parent()->scale.x, fit);
    EXPECT_FLOAT_EQ(d.panel->modulate.a, 1);
    EXPECT_NEAR(fit, (1080 - 16) / d.panel->size().y, 1e-4);
    // The view grows: the open screen is fitted again.
    f.host.set_view_size({1920, 1400});
    f.frame();
    EXPECT_GT(f.s->fit_scale(), fit);
    EXPECT_FLOAT_EQ(d.panel->parent()->scale.x, f.s->fit_scale());
    // A screen replaced during its wait is freed without running its sequence; the new one pops in.
    LifeHandle gone = f.s->_begin("settings", "تنظیمات", 1000).panel->handle();
    DialogView now = f.s->_begin("help", "راهنما", 1000);
    for (int i = 0; i < 40; ++i) f.frame();
    EXPECT_FALSE(gone.alive());
    EXPECT_TRUE(f.s->pop_done());
    EXPECT_FLOAT_EQ(now.panel->modulate.a, 1);
    EXPECT_FLOAT_EQ(now.panel->parent()->scale.x, 1);
}

TEST(ScreensDrag, TapVersusDragAndFling) {
    ScreensFixture f;
    std::vector<Button*> items;
    int taps = 0;
    ScrollBox* sb = f.list(12, &items, &taps);
    ASSERT_GT(sb->max_scroll(), 500);
    const glm::vec2 p = f.centre(items[1]);
    // Moving 14 units or less is a tap: the item takes it.
    f.host.pointer({PointerEvent::Down, p, 1, true});
    f.now += 16000;
    f.host.pointer({PointerEvent::Move, p + glm::vec2(0, -14), 1, true});
    f.host.pointer({PointerEvent::Up, p + glm::vec2(0, -14), 1, true});
    EXPECT_EQ(taps, 1);
    EXPECT_FLOAT_EQ(sb->scroll, 0);
    // Further: the list scrolls from the threshold on, and the release is not a tap.
    f.now += 100000;
    f.host.pointer({PointerEvent::Down, p, 1, true});
    f.now += 16000;
    f.host.pointer({PointerEvent::Move, p + glm::vec2(0, -20), 1, true});
    EXPECT_TRUE(f.s->_ds_moved);
    EXPECT_FLOAT_EQ(sb->scroll, 0);  // no jump by the threshold
    f.now += 16000;
    f.host.pointer({PointerEvent::Move, p + glm::vec2(0, -80), 1, true});
    EXPECT_FLOAT_EQ(sb->scroll, 60);
    f.now += 200000;  // the finger rests before lifting: no fling
    f.host.pointer({PointerEvent::Up, p + glm::vec2(0, -80), 1, true});
    EXPECT_EQ(taps, 1);
    EXPECT_FLOAT_EQ(f.s->_ds_vel, 0);
    // A quick flick keeps it moving and slowing.
    f.now += 100000;
    const glm::vec2 q = f.centre(items[2]);
    f.host.pointer({PointerEvent::Down, q, 1, true});
    for (int i = 1; i <= 4; ++i) {
        f.now += 16000;
        f.host.pointer({PointerEvent::Move, q + glm::vec2(0, -30.f * float(i)), 1, true});
    }
    f.host.pointer({PointerEvent::Up, q + glm::vec2(0, -120), 1, true});
    const float v0 = f.s->_ds_vel;
    EXPECT_LT(v0, -1000);
    const float s0 = sb->scroll;
    f.frame();
    EXPECT_GT(sb->scroll, s0);
    EXPECT_LT(std::abs(f.s->_ds_vel), std::abs(v0));
    for (int i = 0; i < 600; ++i) f.frame();
    EXPECT_FLOAT_EQ(f.s->_ds_vel, 0);
    EXPECT_EQ(taps, 1);
    // After the drag, the first tap on a new screen's list is a tap.
    std::vector<Button*> items2;
    int taps2 = 0;
    f.list(3, &items2, &taps2);
    f.host.pointer({PointerEvent::Down, f.centre(items2[0]), 1, true});
    f.host.pointer({PointerEvent::Up, f.centre(items2[0]), 1, true});
    EXPECT_EQ(taps2, 1);
    // Handlers of a freed list do nothing.
    f.s->close();
    f.frame();
    f.s->step(0.1f);
    EXPECT_FALSE(f.s->_ds_h.alive());
}

TEST(ScreensDrag, ThresholdsInPortraitAndSideways) {
    ScreensFixture f(true);
    std::vector<Button*> items;
    int taps = 0;
    ScrollBox* sb = f.list(12, &items, &taps);
    const glm::vec2 p = f.centre(items[1]);
    f.host.pointer({PointerEvent::Down, p, 1, true});
    f.host.pointer({PointerEvent::Move, p + glm::vec2(0, -8.3f), 1, true});
    EXPECT_FALSE(f.s->_ds_moved);
    f.host.pointer({PointerEvent::Move, p + glm::vec2(0, -8.5f), 1, true});
    EXPECT_TRUE(f.s->_ds_moved);  // 14 design pixels are 8.4 units here
    f.host.pointer({PointerEvent::Up, p, 1, true});
    (void)sb;

    // A sideways row: 14 view units whatever the orientation; no input consumed, no fling.
    auto* row = static_cast<ScrollBox*>(f.s->_dlg.body->add(std::make_unique<ScrollBox>()));
    row->horizontal = true;
    row->custom_min_size = {300, 120};
    auto* strip = row->make<HBox>();
    std::vector<Control*> cards;
    for (int i = 0; i < 8; ++i) {
        auto* c = strip->make<Button>();
        c->custom_min_size = {150, 100};
        cards.push_back(c);
    }
    f.s->_hdrag_scroll(row, cards);
    f.frame();
    ASSERT_GT(row->max_scroll(), 0);
    const glm::vec2 c = f.centre(cards[7]);  // the row runs right to left: the last card is at the left end
    f.host.pointer({PointerEvent::Down, c, 1, true});
    EXPECT_FALSE(f.s->_ds_moved);
    f.host.pointer({PointerEvent::Move, c + glm::vec2(-13.9f, 0), 1, true});
    EXPECT_FALSE(f.s->_hs_moved);
    f.host.pointer({PointerEvent::Move, c + glm::vec2(-40, 0), 1, true});
    EXPECT_TRUE(f.s->drag_scrolled());
    // Measured from the press: the row catches up the threshold at once.
    EXPECT_FLOAT_EQ(row->scroll, 40);
    f.host.pointer({PointerEvent::Up, c, 1, true});
    EXPECT_FALSE(f.s->_hs_down);
}

TEST(ScreensAnswers, LateAnswersAreDropped) {
    AnswerTicket t;
    auto w = std::make_unique<Control>();
    const int first = t.take();
    EXPECT_TRUE(t.fresh(first, w->handle()));
    const int second = t.take();  // the screen was opened again
    EXPECT_FALSE(t.fresh(first, w->handle()));
    EXPECT_TRUE(t.fresh(second, w->handle()));
    LifeHandle h = w->handle();
    w.reset();  // the widget that would show it is gone
    EXPECT_FALSE(t.fresh(second, h));
}
