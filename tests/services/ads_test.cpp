// The rewarded-video sequence over an SDK's reports, as a timeline: when the caller hears the
// outcome, whether the sound is muted meanwhile, and when the back button rests again. Then the
// development video's four endings, which stand in for the SDK in this build.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "services/ads.h"
#include "services/analytics.h"
#include "services/dev_ads.h"

using namespace zb;

namespace {

struct Sdk : AdSdk {
    bool loaded = true, accept = true;
    int loads = 0;
    bool available() const override { return true; }
    void init(const std::string&) override { say(AdReport::Initialised); }
    void load(const std::string&) override { ++loads; }
    bool ready(const std::string&) const override { return loaded; }
    bool show(const std::string&) override {
        if (!accept) return false;
        loaded = false;
        return true;
    }
    void say(AdReport::Kind k, const std::string& zone = "z") {
        if (report) report({k, zone, ""});
    }
};

// What happens at a moment of the timeline (seconds after the show was asked for).
struct Step {
    double at;
    enum What { Opened, Rewarded, Closed, ShowFailed, Focus, OpenedOther } what;
};

struct Outcome {
    bool accepted = false;
    std::optional<double> done_at;  // when done came
    bool rewarded = false;
    int calls = 0;
    bool muted_midway = false;  // muted at some moment between the open and the finish
    bool muted_at_end = false;
    double back_rests_until = 0;  // just_closed holds until then
};

Outcome run(const std::vector<Step>& steps, bool accept = true) {
    Sdk sdk;
    sdk.accept = accept;
    Ads ads;
    bool muted = false;
    ads.on_mute = [&](bool on) { muted = on; };
    ads.start(&sdk, false, {"key", "z"});
    ads.step(0.01);  // initialised
    Outcome o;
    const double t0 = ads.now();
    o.accepted = ads.watch_rewarded([&](bool r) {
        ++o.calls;
        o.done_at = ads.now() - t0;
        o.rewarded = r;
    });
    size_t next = 0;
    for (int frame = 1; frame <= 600; ++frame) {
        const double t = frame * 0.05;
        while (next < steps.size() && steps[next].at <= t + 1e-9) {
            switch (steps[next].what) {
                case Step::Opened: sdk.say(AdReport::Opened); break;
                case Step::Rewarded: sdk.say(AdReport::Rewarded); break;
                case Step::Closed: sdk.say(AdReport::Closed); break;
                case Step::ShowFailed: sdk.say(AdReport::ShowFailed); break;
                case Step::Focus: ads.focus_regained(); break;
                case Step::OpenedOther: sdk.say(AdReport::Opened, "other"); break;
            }
            ++next;
        }
        ads.step(0.05);
        if (muted && !o.done_at) o.muted_midway = true;
        if (!ads.just_closed() && o.done_at && o.back_rests_until == 0) o.back_rests_until = ads.now() - t0;
    }
    o.muted_at_end = muted;
    return o;
}

}  // namespace

TEST(AdsTimeline, EachEndingOfAVideo) {
    using S = Step;
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool accept;
        bool accepted;
        std::optional<double> done_at;
        bool rewarded;
        bool muted_midway;
    };
    const Case cases[] = {
        {"reward then close", {{0.1, S::Opened}, {1.0, S::Rewarded}, {1.2, S::Closed}}, true, true, 1.2, true, true},
        {"close then a late reward", {{0.1, S::Opened}, {1.0, S::Closed}, {1.3, S::Rewarded}}, true, true, 1.6, true, true},
        {"close without reward", {{0.1, S::Opened}, {1.0, S::Closed}}, true, true, 1.6, false, true},
        {"reward too late for the grace", {{0.1, S::Opened}, {1.0, S::Closed}, {1.8, S::Rewarded}}, true, true, 1.6, false,
         true},
        {"focus back without a close", {{0.1, S::Opened}, {0.5, S::Rewarded}, {1.0, S::Focus}}, true, true, 3.0, true, true},
        {"focus back, then the close", {{0.1, S::Opened}, {1.0, S::Focus}, {2.0, S::Closed}}, true, true, 2.6, false, true},
        {"show failed", {{0.1, S::ShowFailed}}, true, true, 0.1, false, false},
        {"refused show", {}, false, true, 0.0, false, false},
        // The fault mended: an open reported after the fallback gave the video up mutes nothing.
        {"open after the fallback", {{0.2, S::Focus}, {2.5, S::Opened}, {3.0, S::Closed}}, true, true, 2.2, false, false},
        {"another zone's open", {{0.1, S::OpenedOther}, {0.5, S::Closed}}, true, true, 1.1, false, false},
    };
    for (const Case& c : cases) {
        const Outcome o = run(c.steps, c.accept);
        EXPECT_EQ(o.accepted, c.accepted) << c.what;
        EXPECT_EQ(o.calls, 1) << c.what;
        ASSERT_TRUE(o.done_at.has_value()) << c.what;
        EXPECT_NEAR(*o.done_at, *c.done_at, 0.051) << c.what;
        EXPECT_EQ(o.rewarded, c.rewarded) << c.what;
        EXPECT_EQ(o.muted_midway, c.muted_midway) << c.what;
        EXPECT_FALSE(o.muted_at_end) << c.what;  // never left muted
        // The back button rests 1.2 s after the finish (or a later close).
        EXPECT_GE(o.back_rests_until, *c.done_at + 1.2 - 0.051) << c.what;
    }
}

TEST(AdsTimeline, OneAtATimeReadinessAndLoadRetries) {
    Sdk sdk;
    sdk.loaded = false;
    Ads ads;
    int ready = 0, rewards = 0;
    ads.rewarded_ready.connect([&] { ++ready; });
    ads.reward_earned.connect([&] { ++rewards; });
    EXPECT_FALSE(ads.enabled());
    ads.start(&sdk, false, {"key", "z"});
    EXPECT_TRUE(ads.enabled());
    ads.step(0.01);
    EXPECT_EQ(sdk.loads, 1);  // asked for at initialisation
    EXPECT_FALSE(ads.can_show_rewarded());
    EXPECT_FALSE(ads.watch_rewarded([](bool) { ADD_FAILURE() << "never called"; }));
    // A failed load is asked for again 30 s later, and again, for as long as it fails.
    sdk.say(AdReport::LoadFailed);
    ads.step(0.01);
    for (int i = 0; i < 29; ++i) ads.step(1.0);
    EXPECT_EQ(sdk.loads, 1);
    ads.step(1.0);
    EXPECT_EQ(sdk.loads, 2);
    sdk.say(AdReport::LoadFailed);
    ads.step(0.01);  // handled at the end of the frame it came in
    ads.step(29.9);
    EXPECT_EQ(sdk.loads, 2);
    ads.step(0.2);
    EXPECT_EQ(sdk.loads, 3);
    sdk.loaded = true;
    sdk.say(AdReport::Loaded);
    sdk.say(AdReport::Loaded, "other zone");
    ads.step(0.01);
    EXPECT_EQ(ready, 1);
    ASSERT_TRUE(ads.can_show_rewarded());
    int first = 0;
    ASSERT_TRUE(ads.watch_rewarded([&](bool r) { first += r ? 10 : 1; }));
    EXPECT_TRUE(ads.busy());
    EXPECT_FALSE(ads.watch_rewarded([](bool) { ADD_FAILURE() << "a second video while one runs"; }));
    sdk.say(AdReport::Rewarded);
    sdk.say(AdReport::Closed);
    ads.step(0.01);
    EXPECT_EQ(first, 10);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(sdk.loads, 4);  // the next one asked for at the close
    EXPECT_TRUE(ads.just_closed());
    ads.step(1.19);
    EXPECT_TRUE(ads.just_closed());
    ads.step(0.02);
    EXPECT_FALSE(ads.just_closed());
    // Without an SDK on the device: nothing, unless the game runs as a development run.
    Ads none;
    none.start(nullptr, false, {});
    EXPECT_FALSE(none.enabled());
    Ads dev;
    dev.start(nullptr, true, {});
    EXPECT_TRUE(dev.enabled());
    EXPECT_FALSE(dev.can_show_rewarded());
}

TEST(DevVideo, FourEndingsThroughTheSequence) {
    struct Case {
        DevAdSdk::Mode mode;
        bool shows;
        bool rewarded;
        double done_at;  // seconds after the show
    };
    const Case cases[] = {
        {DevAdSdk::Mode::Reward, true, true, DevAdSdk::VIDEO_TIME},
        {DevAdSdk::Mode::NoReward, true, false, DevAdSdk::VIDEO_TIME + Ads::REWARD_GRACE},
        {DevAdSdk::Mode::Late, true, true, DevAdSdk::VIDEO_TIME + Ads::REWARD_GRACE},
        {DevAdSdk::Mode::Fail, false, false, 0},
    };
    for (const Case& c : cases) {
        DevAdSdk sdk(c.mode);
        Ads ads;
        bool muted = false;
        int mutes = 0;
        ads.on_mute = [&](bool on) {
            muted = on;
            mutes += on;
        };
        Analytics an;
        an.start(false, true, nullptr, &ads, "1.0", {});
        ads.start(&sdk, true, {"", "rewarded"});
        for (int i = 0; i < 60; ++i) ads.step(1.0 / 60);
        EXPECT_EQ(ads.can_show_rewarded(), c.shows) << int(c.mode);
        if (!c.shows) {
            EXPECT_TRUE(ads.enabled());  // the buttons show, disabled
            continue;
        }
        std::optional<double> done;
        bool rewarded = false;
        const double t0 = ads.now();
        ASSERT_TRUE(ads.watch_rewarded([&](bool r) {
            done = ads.now() - t0;
            rewarded = r;
        }));
        for (int i = 0; i < 6 * 60 && !done; ++i) {
            ads.step(1.0 / 60);
            if (!done && i > 2) {
                EXPECT_TRUE(muted);
            }
            if (i == 30) {
                EXPECT_TRUE(sdk.playing());  // the shell shows its card meanwhile
            }
        }
        ASSERT_TRUE(done) << int(c.mode);
        EXPECT_NEAR(*done, c.done_at, 0.05) << int(c.mode);
        EXPECT_EQ(rewarded, c.rewarded) << int(c.mode);
        EXPECT_FALSE(muted);
        EXPECT_FALSE(sdk.playing());
        EXPECT_EQ(mutes, 1);
        // The analytics service heard every reward the SDK granted.
        for (int i = 0; i < 60; ++i) ads.step(1.0 / 60);
        int heard = 0;
        for (const AnalyticsEvent& e : an.events()) heard += e.id == "ad:rewarded";
        EXPECT_EQ(heard, c.rewarded ? 1 : 0) << int(c.mode);
        EXPECT_FALSE(an.active());
        // The next video loads again after the close.
        EXPECT_TRUE(ads.can_show_rewarded());
    }
    DevAdSdk::Mode m;
    EXPECT_TRUE(DevAdSdk::parse_mode("late", &m));
    EXPECT_EQ(m, DevAdSdk::Mode::Late);
    EXPECT_FALSE(DevAdSdk::parse_mode("Reward", &m));
}
