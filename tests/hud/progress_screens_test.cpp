// The missions, daily reward and records screens: the calendar over a streak's days, a claim
// from each screen with its reports, and the records' rows.
#include <gtest/gtest.h>

#include <set>

#include "data/cat.h"
#include "data/fa.h"
#include "hud/screen_fixture.h"
#include "ui/screens/progress.h"

using namespace zb;
using namespace zbt;

// Runs the calendar's calculation alone, without a screen or a save. With a claim due, today's
// index is the streak modulo 7 and the days before it are claimed: a streak of 9 gives 9 % 7 = 2,
// with 0 and 1 claimed. With today's claim taken, the index is one less and today counts as
// claimed: a streak of 3 gives 2, with 0 to 2 claimed. A last claim that is neither today nor
// yesterday breaks the streak, and the calendar starts at day 1 with a streak of 0.
TEST(DailyCalendar, TodayAndClaimedCellsOverAStreaksDays) {
    const LocalDate today{2024, 3, 10};
    const std::string yesterday = "2024-03-09", earlier = "2024-03-07", now = "2024-03-10";
    struct Case {
        int64_t streak;
        std::string last;
        bool available;
        // Counted from 0, like the claimed set, whereas a cell's `day` counts from 1.
        int today;
        std::set<int> claimed;
        int64_t calendar_streak;
    };
    const Case cases[] = {
        {0, "", true, 0, {}, 0},                                // the first claim ever is due
        {1, now, false, 0, {0}, 1},                             // day 1 claimed today
        {2, yesterday, true, 2, {0, 1}, 2},                     // day 3 of a streak
        {3, now, false, 2, {0, 1, 2}, 3},
        {6, yesterday, true, 6, {0, 1, 2, 3, 4, 5}, 6},         // the seventh day, the gift
        {7, now, false, 6, {0, 1, 2, 3, 4, 5, 6}, 7},           // the whole week claimed
        {7, yesterday, true, 0, {}, 7},                         // a fresh week
        {9, yesterday, true, 2, {0, 1}, 9},
        {13, yesterday, true, 6, {0, 1, 2, 3, 4, 5}, 13},
        {5, earlier, true, 0, {}, 0},                           // a missed day: day 1 again
        {5, "not a date", true, 0, {}, 0},
        {0, now, false, 6, {0, 1, 2, 3, 4, 5, 6}, 0},           // a damaged profile: never -1
        {-4, yesterday, true, 0, {}, 0},
    };
    for (const Case& c : cases) {
        const DailyCalendar cal = daily_calendar(c.streak, c.last, today, c.available);
        EXPECT_EQ(cal.today, c.today) << c.streak << " " << c.last;
        EXPECT_EQ(cal.streak, c.calendar_streak) << c.streak << " " << c.last;
        std::set<int> claimed;
        for (const DayCell& d : cal.cells) {
            if (d.claimed) claimed.insert(d.day - 1);
            EXPECT_EQ(d.today, d.day - 1 == c.today);
            EXPECT_EQ(d.dollars, Cat::DAILY[size_t(d.day - 1)]);
            // The check mark goes before the gift, so a claimed seventh day no longer shows the
            // gift icon.
            EXPECT_EQ(d.icon, d.claimed ? "check" : d.day == 7 ? "gift" : "cash");
            EXPECT_EQ(d.thick_border, d.today);
        }
        EXPECT_EQ(claimed, c.claimed) << c.streak << " " << c.last;
        EXPECT_EQ(cal.button, c.available ? "بگیر!" : "فردا برگرد");
        EXPECT_EQ(cal.button_enabled, c.available);
    }
}

using ProgressScreens = ScreenFixture;

// Claims through the real screen on eight days running. Each round claims, checks the pay, the
// reports and the toast, tries the disabled button, then moves the clock and opens the screen
// again.
TEST_F(ProgressScreens, DailyClaimsOverAWeekPayReportAndRebuild) {
    open_daily(*s);
    settle();
    // The eighth entry is day 1's pay again: the table wraps after seven days while the streak
    // goes on.
    const int64_t pays[] = {100, 150, 200, 300, 400, 500, 1000, 100};
    for (int day = 0; day < 8; ++day) {
        // Taken anew each day, so the differences below hold that day's pay alone, and the second
        // check shows that the disabled button added nothing.
        const int64_t cash = save->cash;
        tap("بگیر!");
        EXPECT_EQ(save->cash - cash, pays[day]) << day;
        EXPECT_EQ(s->current, "daily");  // rebuilt in place
        EXPECT_EQ(closes, 0);
        ASSERT_NE(button("فردا برگرد"), nullptr);
        EXPECT_TRUE(button("فردا برگرد")->disabled);
        // Guards the index size() - 2 below, which would wrap around on a shorter list. The money
        // event must come just before the claim event.
        ASSERT_GE(analytics.events().size(), 2u);
        const auto& ev = analytics.events();
        EXPECT_EQ(ev[ev.size() - 2].id, "Source:dollars:daily:claim");
        EXPECT_EQ(ev[ev.size() - 2].value, double(pays[day]));
        EXPECT_EQ(ev.back().id, "daily:claim");
        // The money toast, and on the seventh day the gold paint's announcement after it.
        const size_t toasts = shell.toasts.size();
        // `day` counts from 0, so 6 is the seventh day. The unlock toast is then the last one and
        // the money toast the one before it.
        if (day == 6) {
            ASSERT_GE(toasts, 2u);
            EXPECT_EQ(shell.toasts[toasts - 2].first, "+" + Fa::num(pays[day]) + " دلار");
            EXPECT_NE(shell.toasts.back().first.find("باز شد"), std::string::npos);
            // The pending unlock must be used up by its announcement, or it could be announced
            // again.
            EXPECT_TRUE(save->new_unlock.empty());
        } else {
            EXPECT_EQ(shell.toasts.back().first, "+" + Fa::num(pays[day]) + " دلار");
        }
        tap("فردا برگرد");  // nothing more today
        EXPECT_EQ(save->cash - cash, pays[day]);
        // A claim at 23:50 and the next at 00:10 are consecutive days.
        clock.unix += 20 * 60;
        clock.advance_days(1);
        clock.unix -= 86400;
        open_daily(*s);
        settle();
    }
    EXPECT_TRUE(save->has_color("gold"));
}

// Finishes the middle slot by hand and claims it on the missions screen. The outer slots are
// compared with copies taken beforehand, so a claim that shifts or redraws the whole list fails.
TEST_F(ProgressScreens, ClaimingTheMiddleMissionReplacesOnlyThatSlot) {
    ASSERT_EQ(save->missions.size(), 3u);
    // `idx` points into the mission table. Progress and the done flag are separate fields, so both
    // are set to make a consistent finished mission.
    save->missions[1].progress = Cat::MISSIONS[size_t(save->missions[1].idx)].goal;
    save->missions[1].done = true;
    const MissionSlot first = save->missions[0], last = save->missions[2];
    // Read before the claim, because afterwards the slot holds a new mission whose `idx` may lead
    // to another reward.
    const int reward = Cat::MISSIONS[size_t(save->missions[1].idx)].reward;
    open_missions(*s);
    settle();
    // A snapshot from before the claim; its button texts serve below to find the buttons to tap.
    const std::vector<MissionRow> rows = mission_rows(*save);
    EXPECT_TRUE(rows[1].done);
    EXPECT_FLOAT_EQ(rows[1].fill, 1);
    EXPECT_EQ(rows[1].button, "بگیر " + Fa::num(reward));
    EXPECT_FALSE(rows[0].button_enabled);
    EXPECT_EQ(rows[0].button, Fa::num(Cat::MISSIONS[size_t(first.idx)].reward) + " دلار");
    // The unfinished ones can't be pressed.
    tap(rows[0].button);
    EXPECT_EQ(save->missions[0], first);
    const int64_t cash = save->cash;
    tap(rows[1].button);
    EXPECT_EQ(save->cash, cash + reward);
    EXPECT_EQ(save->missions[0], first);
    EXPECT_EQ(save->missions[2], last);
    EXPECT_FALSE(save->missions[1].done);
    EXPECT_EQ(save->missions[1].progress, 0);
    EXPECT_EQ(analytics.events().back().id, "mission:claim");
    EXPECT_EQ(s->current, "missions");
    EXPECT_EQ(sounds.back(), "reward");
    // Nothing paid, nothing happens.
    const size_t events = analytics.events().size();
    // Slot 0 is unfinished and slot 7 lies beyond the three there are. Both return 0, the amount
    // paid, and send no event.
    EXPECT_EQ(claim_reward(*s, "mission", 0), 0);
    EXPECT_EQ(claim_reward(*s, "mission", 7), 0);
    EXPECT_EQ(analytics.events().size(), events);
}

// Checks the empty screen first, then the rows and totals computed from the save, and last the
// screen with runs in it.
TEST_F(ProgressScreens, RecordsRowsAndTotals) {
    open_records(*s);
    settle();
    EXPECT_TRUE(has_text("هنوز فراری نکردی! برو تو خیابون."));
    EXPECT_TRUE(has_text("تعقیب‌ها: ۰"));
    EXPECT_TRUE(record_rows(*save).empty());
    // Score, seconds and stars, recorded out of order on purpose: the rows must come back by
    // score, highest first, so the second run ranks first.
    save->record_run(1200, 65.4, 3);
    save->record_run(15600, 200, 5);
    save->record_run(900, 12, 1);
    save->total_cops = 12;
    save->total_jacks = 4;
    const std::vector<RecordRow> rows = record_rows(*save);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].rank, "۱.");
    EXPECT_EQ(rows[0].score, "۱۵٬۶۰۰");
    // 200 seconds are 3 minutes and 20 seconds. Below, 65.4 gives 1:05, with no fraction and the
    // seconds padded to two digits.
    EXPECT_EQ(rows[0].time, "۳:۲۰");
    EXPECT_EQ(rows[0].stars, "۵ ستاره");
    EXPECT_TRUE(rows[0].first);
    EXPECT_EQ(rows[1].score, "۱٬۲۰۰");
    EXPECT_EQ(rows[1].time, "۱:۰۵");
    EXPECT_FALSE(rows[1].first);
    EXPECT_EQ(rows[2].rank, "۳.");
    const RecordTotals t = record_totals(*save);
    // The run count comes from the three record_run() calls, while the other two totals were set
    // directly on the save.
    EXPECT_EQ(t.runs, "تعقیب‌ها: ۳");
    EXPECT_EQ(t.cops, "پلیس‌های ناکار: ۱۲");
    EXPECT_EQ(t.jacks, "ماشین‌های دزدیده: ۴");
    // Opened again so that the screen is built from the runs recorded since; the notice for an
    // empty list must then be gone.
    open_records(*s);
    settle();
    EXPECT_FALSE(has_text("هنوز فراری نکردی! برو تو خیابون."));
    EXPECT_TRUE(has_text("۱۵٬۶۰۰"));
}
