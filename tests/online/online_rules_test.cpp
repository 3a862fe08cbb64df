// The online service's own rules: prizes in whole dollars, the league week and its race, and
// what a finish's run time must be against its recording.
#include <gtest/gtest.h>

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
    EXPECT_EQ(prize_for(1), 1500);
    EXPECT_EQ(prize_for(3), 400);
    EXPECT_EQ(prize_for(4), 0);
    EXPECT_EQ(prize_for(0), 0);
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
