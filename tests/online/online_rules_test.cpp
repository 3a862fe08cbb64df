// The online service's own rules: prizes in whole dollars, the league week and its race, and
// what a finish's run time and score must be against its recording and the chase's rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "data/cat.h"
#include "server/online_rules.h"

using namespace zb::server::online;

TEST(OnlineRules, DuelPrizesInWholeDollars) {
    EXPECT_EQ(duel_prize(100), 180);
    EXPECT_EQ(duel_prize(500), 900);
    EXPECT_EQ(duel_prize(2500), 4500);
    EXPECT_EQ(duel_prize(0), 0);
    EXPECT_EQ(duel_prize(-5), 0);
    for (int64_t s : STAKES) EXPECT_TRUE(stake_offered(s));
    for (int64_t s : {0, 1, 99, 101, 5000}) EXPECT_FALSE(stake_offered(s));
    EXPECT_DOUBLE_EQ(cut_fraction(), 0.1);
}

TEST(OnlineRules, WeeksBeginOnMondayAtMidnightUtc) {
    // Monday 2024-01-15 00:00:00 UTC, and the second before it.
    const int64_t monday = 1705276800;
    EXPECT_EQ(week_number(monday), week_number(monday - 1) + 1);
    EXPECT_EQ(week_ends(week_number(monday - 1)), monday);
    EXPECT_EQ(week_ends(week_number(monday)), monday + WEEK);
    EXPECT_EQ(week_id(monday), std::to_string(week_number(monday)));
}

TEST(OnlineRules, EachWeekRacesOneCarCityAndSeed) {
    const int64_t w = week_number(1705276800);
    const WeekRace r = week_race(w);
    EXPECT_EQ(r.car, week_race(w).car);
    EXPECT_EQ(r.seed, week_race(w).seed);
    int differs = 0;
    for (int64_t k = w; k < w + 30; ++k) {
        const WeekRace x = week_race(k);
        EXPECT_GE(zb::Cat::car_index(x.car), 0);
        EXPECT_TRUE(zb::Cat::city(x.city).ready) << x.city;
        EXPECT_EQ(zb::Cat::city(x.city).id, x.city);
        differs += x.car != r.car;
    }
    EXPECT_GT(differs, 20);  // the car changes from week to week
}

TEST(OnlineRules, AGroupNeverPaysOutMoreThanItsMembersPaidIn) {
    // A lone member who pays the fee and races once gets less than the fee back; a group of
    // three no more than its three fees less the cut.
    EXPECT_EQ(prizes(1), (std::vector<int64_t>{90}));
    EXPECT_EQ(prizes(3), (std::vector<int64_t>{270, 162, 108}));
    EXPECT_EQ(prizes(GROUP_SIZE), (std::vector<int64_t>{720, 432, 288}));
    EXPECT_TRUE(prizes(0).empty());
    for (int members = 0; members <= GROUP_SIZE; ++members) {
        const int64_t paid_in = members * FEE;
        EXPECT_EQ(league_pot(members), paid_in - paid_in * CUT_BP / 10000) << members;
        int64_t out = 0;
        for (int place = 0; place <= GROUP_SIZE + 1; ++place) {
            const int64_t p = prize_for(place, members);
            EXPECT_GE(p, 0);
            if (place >= 1 && place < GROUP_SIZE && p > 0) {
                EXPECT_GE(p, prize_for(place + 1, members));
            }
            out += p;
        }
        EXPECT_LE(out, league_pot(members)) << members;
        // The list the league screen shows is what the places are paid.
        const std::vector<int64_t> shown = prizes(members);
        EXPECT_EQ(shown.size(), size_t(std::min(members, 3)));
        for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], prize_for(int(i) + 1, members));
    }
}

TEST(OnlineRules, AScoreMustBeOneTheChaseCanGiveInItsTime) {
    // A chase's own clock pays at most 12 a second at the top star: the bound lies above that
    // and above what real runs score, grows with the time and stops at the score cap.
    EXPECT_EQ(score_bound(0), 0);
    EXPECT_EQ(score_bound(-5), 0);
    EXPECT_EQ(score_bound(NAN), 0);
    EXPECT_LT(score_bound(1.0), 20000);
    EXPECT_LT(score_bound(1.0), 2000000);  // the patched client's million-point second
    double last = 0;
    for (double t : {1.0, 6.0, 10.0, 30.0, 60.0, 120.0, 600.0, 3600.0, MAX_TIME, 2 * MAX_TIME}) {
        const int64_t b = score_bound(t);
        EXPECT_GE(b, 12 * t > MAX_SCORE ? MAX_SCORE : int64_t(12 * t)) << t;
        EXPECT_GE(b, last) << t;
        EXPECT_LE(b, MAX_SCORE) << t;
        last = double(b);
    }
    EXPECT_EQ(score_bound(MAX_TIME), MAX_SCORE);
    // Scores real chases made (a 38 s duel run: 215) stay far inside it.
    EXPECT_GT(score_bound(38.0), 100 * 215);
    // No chase is shorter than its start's grace, before any police car comes.
    EXPECT_DOUBLE_EQ(min_run_time(), zb::Cat::START_GRACE);
}

TEST(OnlineRules, RunTimeAgainstTheRecording) {
    struct Case {
        double time;
        size_t samples;
        double duration;
        bool ok;
    };
    const Case cases[] = {
        {30.05, 301, 30.0, true},   {30.0, 301, 30.0, true},     {30.12, 301, 30.0, true},
        {31.0, 301, 30.0, false},   {29.5, 301, 30.0, false},    {0.02, 1, 0.0, true},
        {5.0, 0, 0.0, false},       {-1.0, 10, 0.9, false},      {NAN, 10, 0.9, false},
        {1500.0, 12000, 1199.9, true},  // a track cut at its limit ends early
        {1000.0, 12000, 1199.9, false},
    };
    for (const Case& c : cases) EXPECT_EQ(time_matches(c.time, c.samples, c.duration), c.ok) << c.time;
}
