#include "server/online_rules.h"

#include <algorithm>
#include <cmath>

#include "data/cat.h"
#include "game/world/chase_rules.h"
#include "game/world/ghost_track.h"
#include "platform/core/hash.h"
#include "platform/core/int_math.h"

namespace zb::server::online {

bool stake_offered(int64_t stake) {
    for (int64_t s : STAKES)
        if (s == stake) return true;
    return false;
}

int64_t duel_prize(int64_t stake) { return stake <= 0 ? 0 : 2 * stake * (10000 - CUT_BP) / 10000; }

double cut_fraction() { return double(CUT_BP) / 10000.0; }

int64_t league_pot(int members) {
    return members <= 0 ? 0 : int64_t(members) * FEE * (10000 - CUT_BP) / 10000;
}

std::vector<int64_t> prizes(int members) {
    std::vector<int64_t> out;
    for (int place = 1; place <= members && place <= int(std::size(PRIZE_SHARES_BP)); ++place)
        out.push_back(prize_for(place, members));
    return out;
}

int64_t week_number(int64_t unix_now) { return floor_div(unix_now + WEEK_SHIFT, WEEK); }

std::string week_id(int64_t unix_now) { return std::to_string(week_number(unix_now)); }

int64_t week_ends(int64_t week) { return (week + 1) * WEEK - WEEK_SHIFT; }

std::vector<std::string> race_cities() {
    std::vector<std::string> out;
    for (const CityDef& c : Cat::CITIES)
        if (c.ready) out.emplace_back(c.id);
    return out;
}

WeekRace week_race(int64_t week) {
    // Three draws of the portable hash on the week number, one for each choice.
    const int32_t w = static_cast<int32_t>(week);
    const uint32_t h_car = static_cast<uint32_t>(hash3(w, 0x4c45, 1));
    const uint32_t h_city = static_cast<uint32_t>(hash3(w, 0x4c45, 2));
    const uint32_t h_seed = static_cast<uint32_t>(hash3(w, 0x4c45, 3));
    WeekRace r;
    r.car = std::string(Cat::CARS[h_car % Cat::CARS.size()].id);
    const std::vector<std::string> cities = race_cities();
    r.city = cities.empty() ? "tehran" : cities[h_city % cities.size()];
    r.seed = h_seed;
    return r;
}

int64_t prize_for(int place, int members) {
    const int n = static_cast<int>(std::size(PRIZE_SHARES_BP));
    if (place < 1 || place > n || place > members) return 0;
    // Each share is cut toward zero, so the prizes together stay within the pot.
    return league_pot(members) * PRIZE_SHARES_BP[place - 1] / 10000;
}

bool time_matches(double time, size_t samples, double duration) {
    if (!std::isfinite(time) || time < 0 || time > MAX_TIME || samples == 0) return false;
    if (time < duration - 0.01) return false;
    if (samples >= GhostTrack::MAX_SAMPLES) return true;
    return time <= duration + 0.2;
}

double min_run_time() { return Cat::START_GRACE; }

// The bound adds up, for a run of `time` seconds, the most each scoring rule of the chase can
// give, as if everything that scores came at its fastest all the way:
// - the clock: the top star's rate from the first second (update_heat);
// - near misses: every car that can be about (all the traffic and twice the top star's police,
//   roadblocks coming on top of the chasers) passed once per near-miss cool-down, every pass
//   continuing the combo (near_award pays 10 x the combo, so this part grows with the square of
//   the time and soon reaches the score cap: a short run is where a made-up score shows);
// - the one-off awards, at most ONE_OFF_PER_S points a second: a police car wrecked or drowned
//   40 (police cars come at most one per 0.6 s), a clean landing 40, a delivery 60, a
//   barricade 30, a stolen car 20, a pickup at most 20, a smashed prop 1.
// The sum is then taken BOUND_MARGIN times, plus BOUND_SLACK for the rounding of short runs.
namespace {
constexpr double ONE_OFF_PER_S = 150;
constexpr double BOUND_MARGIN = 1.25;
constexpr double BOUND_SLACK = 200;
}  // namespace

int64_t score_bound(double time) {
    if (!std::isfinite(time) || time <= 0) return 0;
    time = std::min(time, MAX_TIME);
    chase::HeatState top;
    top.stars = top.max_stars = static_cast<int>(chase::STAR_HEAT.size());
    top.heat = chase::STAR_HEAT.back() + 1e9;
    chase::update_heat(top, time, true);
    double total = top.score + ONE_OFF_PER_S * time;
    const double cars = chase::TRAFFIC_TARGET + 2.0 * Cat::COPS_PER_STAR.back();
    const double passes = std::floor(cars * (time / chase::NEAR_COOLDOWN + 1.0));
    int combo = 0;
    for (double k = 0; k < passes && total * BOUND_MARGIN <= double(MAX_SCORE); ++k) {
        const chase::NearAward a = chase::near_award(combo, 0.0, 0.0);
        combo = a.combo;
        total += a.score;
    }
    const double bound = total * BOUND_MARGIN + BOUND_SLACK;
    return bound >= double(MAX_SCORE) ? MAX_SCORE : static_cast<int64_t>(std::ceil(bound));
}

bool known_car(std::string_view id) { return Cat::car_index(id) >= 0; }

}  // namespace zb::server::online
