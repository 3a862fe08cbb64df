// The fortune wheel's weighted draw and its spin; the wheel screen's free and video spins by local
// day; the shop's free-cash cool-down; the steering tutorial's five-second gate.
#include <gtest/gtest.h>

#include <cmath>

#include "data/fa.h"
#include "hud/screen_fixture.h"
#include "platform/core/rng.h"
#include "platform/ui/tween.h"
#include "ui/fortune_wheel.h"
#include "ui/screens/shop.h"

using namespace zb;
using namespace zbt;

namespace {
constexpr double PI = 3.14159265358979323846;

void run_tweens(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) ui::Tweens::main().step(1.f / 60.f);
}
}  // namespace

// ---------------------------------------------------------------- the draw

TEST(FortuneWheel, DrawWalksTheWeightTableOverItsWholeRange) {
    ASSERT_EQ(FortuneWheel::total_weight(), 100);
    // The first number of each segment's run of r = next % 100, and the dollars there.
    struct Run {
        uint32_t from;
        int segment, dollars;
    };
    const Run runs[] = {{0, 0, 100}, {22, 1, 500}, {32, 2, 150}, {50, 3, 1000},
                        {55, 4, 200}, {71, 5, 300}, {83, 6, 2500}, {85, 7, 250}};
    int counts[8] = {};
    for (uint32_t r = 0; r < 100; ++r) {
        int want = 0;
        for (const Run& x : runs)
            if (r >= x.from) want = x.segment;
        const int got = FortuneWheel::pick_from(r);
        EXPECT_EQ(got, want) << r;
        ++counts[got];
    }
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(counts[i], FortuneWheel::PRIZES[size_t(i)].weight) << i;
        EXPECT_EQ(FortuneWheel::PRIZES[size_t(runs[i].segment)].dollars, runs[i].dollars);
    }
    // The whole 32-bit range folds onto the same table.
    EXPECT_EQ(FortuneWheel::pick_from(100), 0);
    EXPECT_EQ(FortuneWheel::pick_from(0xFFFFFFFFu), FortuneWheel::pick_from(0xFFFFFFFFu % 100));
    // A generator's draws come out in proportion: 2500 about 2 %, 100 about 22 %.
    Rng rng(12345);
    int hits[8] = {};
    const int n = 100000;
    for (int i = 0; i < n; ++i) ++hits[FortuneWheel::pick(rng)];
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(hits[i] / double(n), FortuneWheel::PRIZES[size_t(i)].weight / 100.0, 0.006) << i;
}

TEST(FortuneWheel, SpinLandsInsideItsSegmentAfterFiveTurnsAndClicksPerBoundary) {
    FortuneWheel w;
    w.fit(ui::Rect(0, 0, 640, 640));
    int clicks = 0;
    w.play_sound = [&](const std::string& n, float pitch, float db) {
        EXPECT_EQ(n, "click");
        EXPECT_FLOAT_EQ(pitch, 1.4f);
        EXPECT_FLOAT_EQ(db, -6.0f);
        ++clicks;
    };
    std::vector<int> ends;
    w.finished.connect([&](int i) { ends.push_back(i); });
    EXPECT_EQ(FortuneWheel::under_pointer(0), 0);
    Rng rng(99);
    for (int round = 0; round < 16; ++round) {
        const int seg = (round * 5 + 6) % 8;
        const double from = std::fmod(w.rotation_now(), 2 * PI);
        const int before = clicks;
        w.spin_to(seg, rng);
        ASSERT_TRUE(w.spinning);
        w.spin_to((seg + 1) % 8, rng);  // refused while spinning
        run_tweens(4.3);
        EXPECT_TRUE(w.spinning);
        run_tweens(0.2);
        ASSERT_FALSE(w.spinning);
        ASSERT_EQ(ends.size(), size_t(round + 1));
        EXPECT_EQ(ends.back(), seg);
        EXPECT_EQ(FortuneWheel::under_pointer(w.rotation_now()), seg);
        // Inside the middle 64 %: at most 0.32 of a segment from its centre.
        double off = std::fmod(w.rotation_now() + seg * FortuneWheel::SEGMENT, 2 * PI);
        if (off > PI) off -= 2 * PI;
        EXPECT_LE(std::abs(off), 0.32 * FortuneWheel::SEGMENT + 1e-6);
        // Five whole turns and less than one more, from where the last spin rested.
        const double turned = w.rotation_now() - from;
        EXPECT_GE(turned, 5 * 2 * PI);
        EXPECT_LT(turned, 6 * 2 * PI);
        // One click per boundary passed (40 to 48 a spin at 60 frames a second).
        const long long boundaries = FortuneWheel::tick_index(w.rotation_now()) - FortuneWheel::tick_index(from);
        EXPECT_EQ(clicks - before, boundaries);
        EXPECT_GE(clicks - before, 40);
        EXPECT_LE(clicks - before, 48);
    }
}

TEST(FortuneWheel, NoClickBeforeTheNextBoundaryAndNoEndOnceFreed) {
    auto w = std::make_unique<FortuneWheel>();
    w->fit(ui::Rect(0, 0, 400, 400));
    int clicks = 0;
    w->play_sound = [&](const std::string&, float, float) { ++clicks; };
    // The pointer just past the middle of segment 0: the next boundary is 0.39 of a radian on.
    const double start = 2 * PI - 0.01;
    w->set_rotation_now(start);
    Rng rng(1);
    w->spin_to(3, rng);
    const double boundary = 2 * PI + PI / 8;
    bool passed = false;
    for (int i = 0; i < 200 && !passed; ++i) {
        ui::Tweens::main().step(0.002f);
        passed = w->rotation_now() >= boundary;
        EXPECT_EQ(clicks, passed ? 1 : 0) << w->rotation_now();
    }
    EXPECT_TRUE(passed);
    int ends = 0;
    w->finished.connect([&](int) { ++ends; });
    w.reset();  // the screen closed during the spin
    run_tweens(5);
    EXPECT_EQ(ends, 0);
    ui::Tweens::main().clear();
}

// ---------------------------------------------------------------- the shop and its cool-down

TEST(Shop, FreeCashWaitAndTheRowItShows) {
    const int64_t t = 1'710'000'000;
    struct Case {
        int64_t stamp, now, wait;
    };
    const Case waits[] = {
        {t, t, 180}, {t, t + 1, 179}, {t, t + 179, 1}, {t, t + 180, 0}, {t, t + 10'000, 0},
        {0, t, 0},                        // never watched
        {t + 500, t, 180},                // a clock set back since: one cool-down, not more
        {INT64_MIN, t, 0}, {INT64_MAX, t, 180}, {t, INT64_MIN, 180}, {t, INT64_MAX, 0},
    };
    for (const Case& c : waits) EXPECT_EQ(Ads::free_cash_wait(c.stamp, c.now), c.wait) << c.stamp << " " << c.now;

    struct Row {
        bool enabled, ready;
        int64_t wait;
        bool free_spin;
        bool row;
        const char* button;
        bool button_on;
        bool wait_detail;
    };
    const Row rows[] = {
        {true, true, 0, true, true, "تماشا", true, false},
        {true, false, 0, true, true, "تماشا", false, false},   // no video loaded yet
        {true, true, 180, false, true, "۳:۰۰", false, true},
        {true, true, 61, false, true, "۱:۰۱", false, true},
        {true, true, 1, false, true, "۰:۰۱", false, true},
        {false, false, 0, true, false, "تماشا", false, false},  // videos impossible: no row
    };
    for (const Row& r : rows) {
        const ShopView v = shop_view(r.enabled, r.ready, r.wait, r.free_spin);
        EXPECT_EQ(v.free_row, r.row);
        EXPECT_EQ(v.free_button, r.button);
        EXPECT_EQ(v.free_enabled, r.button_on) << r.wait;
        EXPECT_EQ(v.free_detail == "ویدیوی بعدی کمی دیگر آماده می‌شود", r.wait_detail);
        EXPECT_EQ(v.wheel_detail == "چرخش رایگان امروز آماده است!", r.free_spin);
        if (!r.wait_detail) {
            EXPECT_EQ(v.free_detail, "با تماشای یک ویدیو ۲۰۰ دلار بگیر");
        }
    }
}

using ShopScreen = ScreenFixture;

TEST_F(ShopScreen, CountsDownEverySecondAfterAFreeCashVideoThenOffersItAgain) {
    video_ready();
    save->free_cash_t = clock.unix;  // rewarded just now
    open_shop(*s);
    settle();
    ASSERT_NE(button("۳:۰۰"), nullptr);
    EXPECT_TRUE(button("۳:۰۰")->disabled);
    EXPECT_TRUE(has_text("ویدیوی بعدی کمی دیگر آماده می‌شود"));
    tap("۳:۰۰");
    EXPECT_EQ(shell.count("free_cash_with_ad"), 0);
    // The dialog's own timer refreshes it once a second.
    clock.unix += 1;
    frames(60);
    EXPECT_NE(button("۲:۵۹"), nullptr);
    clock.unix += 178;
    frames(60);
    EXPECT_NE(button("۰:۰۱"), nullptr);
    clock.unix += 1;
    frames(60);
    ASSERT_NE(button("تماشا"), nullptr);
    EXPECT_FALSE(button("تماشا")->disabled);
    tap("تماشا");
    EXPECT_EQ(shell.count("free_cash_with_ad"), 1);
    // A change of cash redraws the header at once.
    save->add_cash(321);
    EXPECT_TRUE(has_text(Fa::num(save->cash)));
}

TEST_F(ShopScreen, ReturnTargetsAndVideosImpossible) {
    open_shop(*s, "garage");
    settle();
    EXPECT_EQ(button("+"), nullptr);  // the shop's own header has no "+"
    tap(s->_dlg.close);
    EXPECT_EQ(s->current, "garage");  // back where it was opened from
    EXPECT_EQ(closes, 0);
    open_shop(*s, "garage");
    settle();
    tap("بچرخون!");
    EXPECT_EQ(s->current, "wheel");
    settle();
    tap(s->_dlg.close);
    EXPECT_EQ(s->current, "shop");  // the wheel returns to the shop, which keeps its own target
    settle();
    tap(s->_dlg.close);
    EXPECT_EQ(s->current, "garage");
    // Without videos: no free-cash row, and the wheel has only its free button.
    sdk.present = false;
    open_shop(*s);
    settle();
    EXPECT_EQ(button("تماشا"), nullptr);
    EXPECT_FALSE(has_text("دلار مجانی"));
    tap(s->_dlg.close);
    EXPECT_EQ(s->current, "");
    EXPECT_EQ(closes, 1);
}

// ---------------------------------------------------------------- the wheel screen

using WheelScreen = ScreenFixture;

TEST_F(WheelScreen, FreeSpinCreditedAtTheStartAnnouncedAtTheStop) {
    video_ready();
    save->cash = 1000;
    open_wheel(*s);
    settle();
    EXPECT_TRUE(has_text("چرخش رایگان امروزت آماده است. بچرخون و دلار ببر!"));
    EXPECT_EQ(button("چرخش با ویدیو"), nullptr);  // hidden until the free spin is taken
    Rng::global().reseed(2024);
    tap("چرخش رایگان");
    // Credited now, in the one write that also holds the spin.
    const int64_t prize = save->cash - 1000;
    EXPECT_GT(prize, 0);
    EXPECT_FALSE(save->wheel_free_available());
    const auto disk = reread();
    EXPECT_EQ(disk->cash, save->cash);
    EXPECT_EQ(disk->wheel_free_day, save->today_here());
    EXPECT_EQ(analytics.events().back().id, "wheel:spin:free");
    // While it turns the header shows the balance before the prize, and nothing can be pressed.
    EXPECT_TRUE(has_text("۱٬۰۰۰"));
    EXPECT_TRUE(has_text("می‌چرخه…"));
    ASSERT_NE(button("چرخش با ویدیو"), nullptr);
    EXPECT_TRUE(button("چرخش با ویدیو")->disabled);
    const size_t cards = notify->queue().size() + (notify->phase() == Notify::Phase::Idle ? 0 : 1);
    EXPECT_EQ(cards, 0u);
    frames(60 * 5);
    EXPECT_TRUE(has_text(Fa::num(save->cash)));
    EXPECT_EQ(notify->shown().title, Fa::num(prize) + " دلار بردی!");
    EXPECT_EQ(notify->shown().kind, "cash");
    EXPECT_EQ(sounds.back(), "reward");
    EXPECT_TRUE(has_text("امروز ۳ چرخش دیگر با تماشای ویدیو داری."));
    EXPECT_FALSE(button("چرخش با ویدیو")->disabled);
    tap("چرخش با ویدیو");
    EXPECT_EQ(shell.count("wheel_spin_with_ad"), 1);
}

TEST_F(WheelScreen, ThreeVideoSpinsADayAndBothAllowancesRenewAtLocalMidnight) {
    video_ready();
    clock.date = {2024, 3, 30};
    clock.unix = 1'711'838'400;  // an evening
    open_wheel(*s);
    settle();
    wheel_spin_free(*s);
    frames(60 * 5);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(save->wheel_ads_left(), 3 - i);
        wheel_spin_after_ad(*s);
        frames(60 * 5);
        EXPECT_EQ(analytics.events().back().id, "wheel:spin:ad");
    }
    EXPECT_EQ(save->wheel_ads_left(), 0);
    ASSERT_NE(button("فردا دوباره بیا"), nullptr);
    EXPECT_TRUE(button("فردا دوباره بیا")->disabled);
    EXPECT_TRUE(has_text("چرخش‌های امروز تمام شد. فردا دوباره بیا!"));
    // Twenty minutes later it is another local day: a 23-hour day (the clocks went forward)
    // changes nothing, the date alone counts.
    const struct {
        int64_t seconds;
        LocalDate date;
    } days[] = {{20 * 60, {2024, 3, 31}}, {23 * 3600, {2024, 4, 1}}, {25 * 3600, {2024, 4, 2}}};
    for (const auto& d : days) {
        clock.unix += d.seconds;
        clock.date = d.date;
        s->refresh_current();
        EXPECT_TRUE(save->wheel_free_available());
        EXPECT_EQ(save->wheel_ads_left(), 3);
        ASSERT_NE(button("چرخش رایگان"), nullptr);
        EXPECT_FALSE(button("چرخش رایگان")->disabled);
        wheel_spin_free(*s);
        frames(60 * 5);
        EXPECT_FALSE(save->wheel_free_available());
        wheel_spin_free(*s);  // one free spin a day
        EXPECT_FALSE(ui::Tweens::main().running() > 0 && has_text("می‌چرخه…"));
    }
}

TEST_F(WheelScreen, WithoutVideosTheFreeButtonStaysAndAClosedSpinKeepsItsPrize) {
    sdk.present = false;
    save->cash = 50;
    open_wheel(*s);
    settle();
    EXPECT_EQ(button("چرخش با ویدیو"), nullptr);
    tap("چرخش رایگان");
    const int64_t paid = save->cash;
    EXPECT_GT(paid, 50);
    s->close();  // during the spin
    frames(60 * 5);
    EXPECT_EQ(notify->phase(), Notify::Phase::Idle);  // no card for a spin nobody saw end
    EXPECT_EQ(save->cash, paid);
    open_wheel(*s);
    settle();
    ASSERT_NE(button("فردا دوباره بیا"), nullptr);  // still shown, disabled
    EXPECT_TRUE(button("فردا دوباره بیا")->disabled);
    EXPECT_TRUE(has_text("چرخش‌های امروز تمام شد. فردا دوباره بیا!"));
}

// A video button made while no video was ready: the video that loads later re-runs its
// screen's rule, which may keep it off (a cool-down, no spins left today, a spin under way).
TEST_F(WheelScreen, AVideoThatLoadsLaterKeepsEachScreensRule) {
    // The shop in its cool-down stays off; once the wait is over the same video lights it.
    save->free_cash_t = clock.unix - 35;
    open_shop(*s);
    settle();
    ASSERT_NE(button("۲:۲۵"), nullptr);
    video_ready();
    ASSERT_NE(button("۲:۲۵"), nullptr);
    EXPECT_TRUE(button("۲:۲۵")->disabled);
    sdk.loaded = false;
    save->free_cash_t = 0;
    open_shop(*s);
    settle();
    ASSERT_NE(button("تماشا"), nullptr);
    EXPECT_TRUE(button("تماشا")->disabled);
    video_ready();
    EXPECT_FALSE(button("تماشا")->disabled);

    // The wheel with today's spins used: "فردا دوباره بیا" stays off.
    sdk.loaded = false;
    save->wheel_free_day = save->today_here();
    save->wheel_ad_day = save->today_here();
    save->wheel_ads = Save::WHEEL_ADS_PER_DAY;
    open_wheel(*s);
    settle();
    video_ready();
    ASSERT_NE(button("فردا دوباره بیا"), nullptr);
    EXPECT_TRUE(button("فردا دوباره بیا")->disabled);

    // Mid-spin: the free spin turns, the video button stays off until the wheel stops.
    sdk.loaded = false;
    save->wheel_free_day.clear();
    save->wheel_ads = 0;
    open_wheel(*s);
    settle();
    tap("چرخش رایگان");
    frames(30);
    ASSERT_NE(button("چرخش با ویدیو"), nullptr);
    video_ready();
    EXPECT_TRUE(button("چرخش با ویدیو")->disabled);
    tap("چرخش با ویدیو");
    EXPECT_EQ(shell.count("wheel_spin_with_ad"), 0);
    frames(60 * 5);
    EXPECT_FALSE(button("چرخش با ویدیو")->disabled);
}

TEST(WheelView, EveryElementByState) {
    struct Case {
        bool video, spinning, free;
        int left;
        bool ready;
        bool free_shown, free_on;
        const char* free_text;
        bool video_shown, video_on;
        const char* info;
    };
    const Case cases[] = {
        {true, false, true, 3, true, true, true, "چرخش رایگان", false, true,
         "چرخش رایگان امروزت آماده است. بچرخون و دلار ببر!"},
        {true, true, false, 3, true, false, false, "فردا دوباره بیا", true, false, "می‌چرخه…"},
        {true, false, false, 2, true, false, false, "فردا دوباره بیا", true, true,
         "امروز ۲ چرخش دیگر با تماشای ویدیو داری."},
        {true, false, false, 2, false, false, false, "فردا دوباره بیا", true, false,
         "امروز ۲ چرخش دیگر با تماشای ویدیو داری."},
        {true, false, false, 0, true, false, false, "فردا دوباره بیا", true, false,
         "چرخش‌های امروز تمام شد. فردا دوباره بیا!"},
        {false, false, false, 3, false, true, false, "فردا دوباره بیا", false, false,
         "چرخش‌های امروز تمام شد. فردا دوباره بیا!"},
    };
    for (const Case& c : cases) {
        const WheelView v = wheel_view(c.video, c.spinning, c.free, c.left, c.ready, 900, c.spinning ? 500 : 0);
        EXPECT_EQ(v.free_shown, c.free_shown) << c.info;
        EXPECT_EQ(v.free_enabled, c.free_on) << c.info;
        EXPECT_EQ(v.free_text, c.free_text) << c.info;
        EXPECT_EQ(v.video_shown, c.video_shown) << c.info;
        EXPECT_EQ(v.video_enabled, c.video_on) << c.info;
        EXPECT_EQ(v.info, c.info);
        EXPECT_EQ(v.header_cash, c.spinning ? 400 : 900);
    }
}

// ---------------------------------------------------------------- the tutorial

TEST(Tutorial, GateOpensAfterFiveSecondsAndFadesIn) {
    const struct {
        double t;
        bool on;
        float alpha;
    } cases[] = {{0, false, 0}, {4.99, false, 0}, {5.0, true, 0}, {5.15, true, 0.5f}, {5.3, true, 1}, {60, true, 1}};
    for (const auto& c : cases) {
        const TutorialGate g = tutorial_gate(c.t);
        EXPECT_EQ(g.enabled, c.on) << c.t;
        EXPECT_NEAR(g.alpha, c.alpha, 1e-4) << c.t;
    }
}

using TutorialScreen = ScreenFixture;

TEST_F(TutorialScreen, ConfirmedOnlyAfterTheGateThenStoredAndItsActionRunsOnce) {
    int runs = 0;
    open_tutorial(*s, [&] { ++runs; });
    EXPECT_EQ(s->_dlg.close, nullptr);
    settle();
    tap("فهمیدم");
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(s->current, "tutorial");
    frames(int(4.2 * 60));
    tap("فهمیدم");
    EXPECT_EQ(runs, 0);
    frames(30);
    EXPECT_FLOAT_EQ(button("فهمیدم")->modulate.a, 1.0f);
    tap("فهمیدم");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(s->current, "");
    EXPECT_TRUE(save->tutorial_seen);
    EXPECT_TRUE(reread()->tutorial_seen);
}
