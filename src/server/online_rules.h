#pragma once
// The online service's own rules, apart from storage and HTTP: the stakes and the house cut of
// duels, the weekly league (its week, its one car, city and seed, its fee and prizes) and what a
// race's finish must look like to be taken. Money is whole dollars, computed in integers.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zb::server::online {

// ---- duels
inline constexpr int64_t STAKES[] = {100, 500, 1000, 2500};
inline constexpr int64_t CUT_BP = 1000;  // the house share of a pot, in hundredths of a percent (10 %)
inline constexpr int64_t OPEN_WAIT = 3 * 86400;  // an opened duel nobody answers is refunded after this
inline constexpr int64_t RACE_WAIT = 86400;      // a side that never finishes its race: opener refunded,
                                                 // answerer counted as the loser
inline constexpr int MAX_UNSETTLED = 5;          // duels of one player waiting at once
inline constexpr int LIST_LIMIT = 20;            // duels in a player's list
bool stake_offered(int64_t stake);
// What the winner of a pot of two stakes is paid: 2 x stake less the cut, cut toward zero.
int64_t duel_prize(int64_t stake);
// The cut as the duel list sends it.
double cut_fraction();

// ---- the weekly league
inline constexpr int64_t WEEK = 604800;
inline constexpr int64_t WEEK_SHIFT = 259200;  // weeks begin on Monday 00:00 UTC
inline constexpr int GROUP_SIZE = 8;
inline constexpr int64_t FEE = 200;
// A group's prizes are shares of its pot, by place, in hundredths of a percent; together they
// never pay out more than the pot.
inline constexpr int64_t PRIZE_SHARES_BP[] = {5000, 3000, 2000};
inline constexpr int64_t CLOSING = 3600;  // joins are refused in the last hour of a week
// What a group of that many members paid to join, less the house cut.
int64_t league_pot(int members);
// The prizes of a group of that many members, by place: one for each place the group fills, of
// the shares above.
std::vector<int64_t> prizes(int members);
int64_t week_number(int64_t unix_now);
std::string week_id(int64_t unix_now);
int64_t week_ends(int64_t week);
// The week's car, city and seed, fixed by the week number alone.
struct WeekRace {
    std::string car, city;
    uint32_t seed = 0;
};
WeekRace week_race(int64_t week);
// The prize of a place (1-based) in a group of that many members; 0 beyond the prizes.
int64_t prize_for(int place, int members);

// ---- finishes
inline constexpr int64_t MAX_SCORE = 3000000;
inline constexpr double MAX_TIME = 6 * 3600;
// A run shorter than the start's grace, before any police car can come, is no chase.
double min_run_time();
// The most a chase of that run time can score by the game's own scoring rules, with a margin
// (see the .cpp for how it is counted); never above MAX_SCORE.
int64_t score_bound(double time);
// A race's run time against its recording: the track holds a sample at the first tick of the
// chase and one every 0.1 s after, so the time lies at most a little over a step beyond the
// track's duration (a track cut at its 20-minute limit only ends early).
bool time_matches(double time, size_t samples, double duration);

// A catalogue car id, and the cities a race may be held in (ready ones).
bool known_car(std::string_view id);
std::vector<std::string> race_cities();

}  // namespace zb::server::online
