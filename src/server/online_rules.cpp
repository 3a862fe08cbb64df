#include "server/online_rules.h"

#include <cmath>

#include "data/cat.h"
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

std::vector<int64_t> prizes() { return std::vector<int64_t>(std::begin(PRIZES), std::end(PRIZES)); }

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

int64_t prize_for(int place) {
    const int n = static_cast<int>(std::size(PRIZES));
    return place >= 1 && place <= n ? PRIZES[place - 1] : 0;
}

bool time_matches(double time, size_t samples, double duration) {
    if (!std::isfinite(time) || time < 0 || time > MAX_TIME || samples == 0) return false;
    if (time < duration - 0.01) return false;
    if (samples >= GhostTrack::MAX_SAMPLES) return true;
    return time <= duration + 0.2;
}

bool known_car(std::string_view id) { return Cat::car_index(id) >= 0; }

}  // namespace zb::server::online
