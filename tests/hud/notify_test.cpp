// Notification cards: the queue's duplicate rule, the looks of the kinds, and the timeline of one
// card (a settling frame, slide in, hold, slide out), cut short by a tap, on the frame time given.
#include <gtest/gtest.h>

#include "platform/ui/host.h"
#include "platform/ui/tween.h"
#include "ui/notify.h"
#include "ui/uik.h"

using namespace zb;
using namespace zb::ui;

namespace {

struct NotifyFixture {
    NotifyFixture() {
        host.set_view_size({1920, 1080});
        n = host.root().make<Notify>();
        host.layout();
    }
    // One displayed frame: layout, then the queue's step.
    void frame(float dt) {
        host.layout();
        n->step(dt);
        host.layout();
    }
    // Frames of dt until the queue is idle; the time taken.
    float run_out(float dt = 1.f / 120.f) {
        float t = 0;
        while (n->phase() != Notify::Phase::Idle && t < 30) {
            frame(dt);
            t += dt;
        }
        return t;
    }
    Host host;
    Notify* n = nullptr;
};

}  // namespace

TEST(NotifyQueue, DuplicatePushesAndOrder) {
    NotifyFixture f;
    f.n->push("الف", "", "cash");
    EXPECT_EQ(f.n->shown().title, "الف");
    EXPECT_TRUE(f.n->queue().empty());
    // Equal to the card on the view while the queue is empty: queued and shown again after it.
    f.n->push("الف", "", "cash");
    EXPECT_EQ(f.n->queue().size(), 1u);
    f.n->push("ب");
    f.n->push("ب");  // equal to the last queued item: dropped
    EXPECT_EQ(f.n->queue().size(), 2u);
    f.n->push("الف", "", "cash");  // equal to an older item, not the last: queued again
    EXPECT_EQ(f.n->queue().size(), 3u);
    f.n->push("الف", "جزئیات", "cash");  // differs in the detail
    EXPECT_EQ(f.n->queue().size(), 4u);
    std::vector<std::string> shown = {f.n->shown().title};
    for (int guard = 0; guard < 10000 && f.n->phase() != Notify::Phase::Idle; ++guard) {
        const std::string before = f.n->shown().title + f.n->shown().detail;
        f.frame(1.f / 30.f);
        if (f.n->card() && f.n->phase() == Notify::Phase::Settle) shown.push_back(f.n->shown().title);
        (void)before;
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"الف", "الف", "ب", "الف", "الف"}));
}

TEST(NotifyQueue, KindsLooksAndHoldTimes) {
    struct Case {
        const char* kind;
        const char* icon;
        Color badge;
        float hold;
    };
    const Case cases[] = {{"cash", "cash", hex("#1f8a36"), 2.6f},
                          {"error", "close", hex("#9e1f2c"), 2.2f},
                          {"info", "help", hex("#1453bf"), 2.6f},
                          {"whatever", "help", hex("#1453bf"), 2.6f}};
    for (const Case& c : cases) {
        const NotifyKind k = Notify::kind_of(c.kind);
        EXPECT_STREQ(k.icon, c.icon);
        EXPECT_EQ(k.badge_col, c.badge);
        EXPECT_FLOAT_EQ(k.hold, c.hold);
        // A whole card takes one frame, the slide in, the hold and the slide out.
        NotifyFixture f;
        f.n->push("عنوان", "", c.kind);
        const float dt = 1.f / 120.f;
        const float t = f.run_out(dt);
        EXPECT_NEAR(t, dt + 0.35f + c.hold + 0.28f, 3 * dt) << c.kind;
        EXPECT_EQ(f.n->card(), nullptr);
    }
    // The title is in the accent colour except for "info" and unknown kinds, which are white; an
    // empty detail gives the title alone.
    NotifyFixture f;
    f.n->push("پول", "", "cash");
    f.frame(0.01f);
    std::vector<Label*> labels;
    std::function<void(Control*)> walk = [&](Control* c) {
        if (auto* l = dynamic_cast<Label*>(c)) labels.push_back(l);
        for (auto& ch : c->children()) walk(ch.get());
    };
    walk(f.n->card());
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->color, UIK::CASH);
    NotifyFixture g;
    g.n->push("خبر", "جزئیات", "nope");
    labels.clear();
    walk(g.n->card());
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->color, Color(1, 1, 1, 1));
}

TEST(NotifyTimeline, SlidesToTheMarginAndTapsCutItShort) {
    NotifyFixture f;
    f.n->top_margin = 44;
    f.n->push("یک");
    f.n->push("دو");
    f.frame(1.f / 60.f);  // settles: just above the view
    PanelBox* card = f.n->card();
    ASSERT_NE(card, nullptr);
    EXPECT_NEAR(f.n->card_y(), -card->size().y - 30, 1e-3);
    EXPECT_NEAR(card->position().x + card->size().x * 0.5f, 960, 0.5f);
    EXPECT_FLOAT_EQ(card->size().x, 1000);
    for (int i = 0; i < 22; ++i) f.frame(1.f / 60.f);  // 0.367 s: at rest
    EXPECT_EQ(f.n->phase(), Notify::Phase::Hold);
    EXPECT_FLOAT_EQ(f.n->card_y(), 44 + 18);

    // Freshly shown again: a tap while it slides in sends it up from where it is.
    NotifyFixture g;
    g.n->push("یک");
    g.n->push("دو");
    g.frame(1.f / 60.f);
    for (int i = 0; i < 6; ++i) g.frame(1.f / 60.f);
    ASSERT_EQ(g.n->phase(), Notify::Phase::SlideIn);
    const float y = g.n->card_y();
    const Rect r = g.n->card()->rect();
    EXPECT_TRUE(g.host.pointer({PointerEvent::Down, r.pos + glm::vec2(20, std::max(1.f, -r.pos.y + 2)), 1, true}));
    EXPECT_EQ(g.n->phase(), Notify::Phase::Leave);
    g.frame(0.001f);
    EXPECT_LE(g.n->card_y(), y + 0.5f);
    for (int i = 0; i < 17; ++i) g.frame(1.f / 60.f);  // 0.28 s: gone, the next one follows
    EXPECT_EQ(g.n->shown().title, "دو");
    EXPECT_EQ(g.n->phase(), Notify::Phase::Settle);
    // A second tap on a card already leaving changes nothing.
    g.frame(1.f / 60.f);
    PanelBox* second = g.n->card();
    g.n->dismiss(second);
    g.frame(0.1f);
    g.n->dismiss(second);
    EXPECT_EQ(g.n->phase(), Notify::Phase::Leave);
    g.n->dismiss(nullptr);
}

// A card never covers what must stay clear at the top (the open dialog's head in landscape): it
// rests at the bottom of the view then, sliding up from below; the first card of a start-up,
// pushed before the view has laid anything out, is centred on its real width.
TEST(NotifyTimeline, RestsAtTheBottomWhenTheTopMustStayClearAndStartsCentred) {
    struct Case {
        const char* what;
        std::vector<Rect> keep;
        bool bottom;
    };
    const Case cases[] = {
        {"nothing to keep clear", {}, false},
        {"a dialog's head under the top", {Rect(560, 20, 800, 100)}, true},
        {"the head lower, clear of the card", {Rect(560, 400, 800, 100)}, false},
        {"a head at the top and a wheel at the bottom", {Rect(560, 20, 800, 100), Rect(600, 900, 700, 170)}, false},
    };
    for (const Case& c : cases) {
        NotifyFixture f;
        f.n->bottom_margin = 30;
        f.n->keep_clear = [&] { return c.keep; };
        f.n->push("۵۰۰ دلار بردی!", "از گردونه شانس به حسابت اضافه شد.", "cash");
        for (int i = 0; i < 40; ++i) f.frame(1.f / 60.f);
        ASSERT_EQ(f.n->phase(), Notify::Phase::Hold) << c.what;
        EXPECT_EQ(f.n->at_bottom(), c.bottom) << c.what;
        const Rect r = f.n->card()->rect();
        if (c.bottom) {
            EXPECT_NEAR(r.end().y, 1080 - 30 - 18, 0.5f) << c.what;
        } else {
            EXPECT_FLOAT_EQ(r.pos.y, 18) << c.what;
        }
        for (const Rect& k : c.keep) {
            // Where both ends are covered it keeps the top, over the head.
            if (!c.bottom && k.pos.y < 300) continue;
            EXPECT_TRUE(r.end().y <= k.pos.y || r.pos.y >= k.end().y) << c.what;
        }
        // Leaving, it goes back the way it came.
        f.n->dismiss(f.n->card());
        for (int i = 0; i < 10; ++i) f.frame(1.f / 60.f);
        ASSERT_NE(f.n->card(), nullptr);
        EXPECT_EQ(f.n->card_y() > r.pos.y, c.bottom) << c.what;
    }
    // At start-up the host has laid nothing out when the card settles: still centred, whole.
    Host host;
    host.set_view_size({720, 1280});
    UIK::set_portrait(true);
    auto* n = host.root().make<Notify>();
    n->push("پیشرفتت ذخیره نمی‌شه", "پوشه‌ی داده‌های بازی در دسترس نیست؛ بازی ادامه داره، ولی چیزی ذخیره نمی‌شه.", "error");
    n->step(1.f / 60.f);
    host.layout();
    const Rect r = n->card()->rect();
    EXPECT_GE(r.pos.x, 0.0f);
    EXPECT_LE(r.end().x, 720.0f);
    EXPECT_NEAR(r.pos.x + r.size.x * 0.5f, 360, 0.5f);
    UIK::set_portrait(false);
}

TEST(ClearSpot, FirstTryInsideTheViewThatCoversNothingToKeep) {
    const Rect view(0, 0, 1000, 800);
    const std::vector<Rect> keep = {Rect(100, 100, 800, 200), Rect(100, 500, 300, 200)};
    const glm::vec2 size(200, 60);
    struct Case {
        glm::vec2 want, got;
    };
    const Case cases[] = {
        {{400, 380}, {400, 380}},  // already clear: stays
        {{400, 150}, {400, 28}},   // on the head: just above it, the nearest clear place
        {{400, 90}, {400, 28}},
        {{150, 520}, {150, 428}},  // on the lower box: above it is nearer than below or beside
        {{400, -10}, {400, 28}},   // partly out of the view: the place above the head is inside it
    };
    for (const Case& c : cases) {
        const glm::vec2 at = clear_spot(size, tries_around(c.want, size, keep, 12), keep, view);
        EXPECT_FLOAT_EQ(at.x, c.got.x) << c.want.x << "," << c.want.y;
        EXPECT_FLOAT_EQ(at.y, c.got.y) << c.want.x << "," << c.want.y;
    }
    // Nothing clear: the first try.
    EXPECT_EQ(clear_spot(size, {{10, 10}, {20, 20}}, {Rect(0, 0, 1000, 800)}, view), glm::vec2(10, 10));
    EXPECT_EQ(clear_spot(size, {}, keep, view), glm::vec2(0, 0));
}
