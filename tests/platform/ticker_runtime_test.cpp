/*
 * Checks how frame time turns into fixed ticks and when deferred callbacks run.
 * FixedTicker::advance takes elapsed seconds and returns the ticks now due. Runtime::advance takes
 * seconds, a time scale and a pause flag and fires timers, while begin_frame and end_frame run the
 * frame queues; sequences chain steps over both. Time is passed in by hand, so no test sleeps or
 * depends on the machine's speed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/app/runtime.h"
#include "platform/app/ticker.h"

namespace {

TEST(FixedTicker, UnevenFramesOverTenSecondsDoNotDrift) {
    zb::FixedTicker t;
    // A repeating pattern of uneven frame times that adds up to exactly 10 s.
    const double pattern[] = {0.010, 0.033, 0.017, 0.0005, 0.0395, 0.016, 0.034, 0.05};  // sums to 0.2
    int ticks = 0;
    for (int rep = 0; rep < 50; ++rep)
        for (double dt : pattern) ticks += t.advance(dt);
    // 50 rounds of 0.2 s make 10 s, or 600 ticks at 60 per second; one tick of slack allows for
    // rounding in the sum.
    EXPECT_NEAR(ticks, 600, 1);
    EXPECT_EQ(t.dropped_ticks(), 0);

    zb::FixedTicker exact;
    int n = 0;
    for (int i = 0; i < 600; ++i) {
        int k = exact.advance(zb::FixedTicker::TICK);
        EXPECT_EQ(k, 1) << "frame " << i;  // exactly one tick per 1/60 s frame, never 0 then 2
        n += k;
    }
    EXPECT_EQ(n, 600);
}

TEST(FixedTicker, PauseTimeScaleAndCatchUpCap) {
    zb::FixedTicker t;
    t.set_paused(true);
    EXPECT_EQ(t.advance(1.0), 0);
    t.set_paused(false);
    EXPECT_EQ(t.advance(0.0), 0) << "paused time must not have been stored";

    t.set_time_scale(0.3);
    int n = 0;
    for (int i = 0; i < 600; ++i) n += t.advance(1.0 / 60.0);
    // 600 frames are 10 s of real time, which at scale 0.3 gives 3 s of game time, or 180 ticks.
    EXPECT_NEAR(n, 180, 1);

    zb::FixedTicker cap;
    cap.set_max_catch_up(5);
    // One second is worth 60 ticks: 5 run, and the other 55 are counted as dropped instead of
    // being carried into later frames.
    EXPECT_EQ(cap.advance(1.0), 5);
    EXPECT_EQ(cap.dropped_ticks(), 55);
    EXPECT_EQ(cap.advance(1.0 / 60.0), 1) << "the dropped backlog is gone";
    EXPECT_EQ(cap.advance(-1.0), 0);
}

TEST(Runtime, GameTimersFollowPauseAndScaleRealTimersDoNot) {
    zb::Runtime rt;
    std::vector<std::string> fired;
    rt.after(1.0, [&] { fired.push_back("game"); }, zb::TimeMode::Game);
    rt.after(1.0, [&] { fired.push_back("real"); }, zb::TimeMode::Real);
    // Paused for 2 s: only the real-time timer fires.
    for (int i = 0; i < 120; ++i) rt.advance(1.0 / 60, 1.0, true);
    ASSERT_EQ(fired, (std::vector<std::string>{"real"}));
    // Unpaused at half speed: the game timer needs 2 more real seconds.
    for (int i = 0; i < 110; ++i) rt.advance(1.0 / 60, 0.5, false);
    // 110 frames at half speed add up to about 0.92 s of game time, just short of the timer; 12
    // more bring it to about 1.02 s.
    EXPECT_EQ(fired.size(), 1u);
    for (int i = 0; i < 12; ++i) rt.advance(1.0 / 60, 0.5, false);
    EXPECT_EQ(fired, (std::vector<std::string>{"real", "game"}));
}

TEST(Runtime, DeadOwnersNeverRun) {
    zb::Runtime rt;
    int ran = 0;
    auto owner = std::make_unique<zb::Lifetime>();
    rt.after(0.1, [&] { ++ran; }, zb::TimeMode::Real, owner->handle());
    rt.next_frame([&] { ++ran; }, owner->handle());
    rt.at_end_of_frame([&] { ++ran; }, owner->handle());
    // The owner dies after all three callbacks are queued but before any could run, so each queue
    // has to check the handle when it runs.
    owner.reset();
    rt.begin_frame();
    rt.advance(1.0, 1.0, false);
    rt.end_frame();
    EXPECT_EQ(ran, 0);

    zb::Lifetime live;
    auto id = rt.after(0.5, [&] { ++ran; }, zb::TimeMode::Real, live.handle());
    // Here the owner stays alive, so only the cancel can stop the callback. Cancelling the same id
    // again returns false.
    EXPECT_TRUE(rt.cancel(id));
    EXPECT_FALSE(rt.cancel(id));
    rt.advance(1.0, 1.0, false);
    EXPECT_EQ(ran, 0);
}

TEST(Runtime, FrameQueuesRunInTheirFrame) {
    zb::Runtime rt;
    std::vector<int> order;
    rt.next_frame([&] {
        order.push_back(1);
        rt.next_frame([&] { order.push_back(3); });  // waits for the following frame
    });
    rt.at_end_of_frame([&] {
        order.push_back(2);
        rt.at_end_of_frame([&] { order.push_back(22); });  // same pass
    });
    rt.begin_frame();
    rt.end_frame();
    // The nested end-of-frame callback ran in the same pass, while the nested next_frame one is
    // held for the next begin_frame. A callback that requeues itself is therefore only spread over
    // frames through next_frame.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 22}));
    rt.begin_frame();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 22, 3}));
}

TEST(Runtime, SequencesRecheckTheirGuardAfterEveryWait) {
    zb::Runtime rt;
    bool state_ok = true;
    std::vector<std::string> steps;
    auto seq = rt.sequence({}, [&] { return state_ok; });
    seq->then([&] { steps.push_back("a"); })
        .wait(0.5, zb::TimeMode::Real)
        .then([&] { steps.push_back("b"); })
        .wait_frame()
        .then([&] { steps.push_back("c"); })
        .wait(1.0, zb::TimeMode::Real)
        .then([&] { steps.push_back("d"); });
    seq->start();
    // start runs steps at once up to the first wait, without needing an advance.
    EXPECT_EQ(steps, (std::vector<std::string>{"a"}));
    rt.advance(0.6, 1, false);
    EXPECT_EQ(steps, (std::vector<std::string>{"a", "b"}));
    rt.begin_frame();
    EXPECT_EQ(steps, (std::vector<std::string>{"a", "b", "c"}));
    state_ok = false;  // the state changed during the last wait
    rt.advance(2.0, 1, false);
    // The wait is over, but the guard now returns false, so d is skipped and the sequence ends as
    // finished.
    EXPECT_EQ(steps.size(), 3u);
    EXPECT_TRUE(seq->finished());

    // wait_until polls at its interval until the condition holds.
    bool idle = false;
    int polls = 0;
    auto s2 = rt.sequence();
    s2->wait_until([&] { ++polls; return idle; }, 1.0).then([&] { steps.push_back("idle"); });
    s2->start();
    for (int i = 0; i < 3; ++i) rt.advance(1.0, 1, false);
    EXPECT_EQ(steps.back(), "c");
    idle = true;
    rt.advance(1.0, 1, false);
    EXPECT_EQ(steps.back(), "idle");
    // One poll at start, three while idle is false and one that finds it true.
    EXPECT_EQ(polls, 5);
}

}  // namespace
