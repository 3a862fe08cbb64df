#pragma once
// The rules of the three service zones of the chase (body shop, gas station, car wash) that need
// no world: the heat a repair leaves, the once-per-even-second closed notice, how a fee splits
// between the run cash and the profile, and the beat of the car wash's spray. The world's zone
// step (service_zones.cpp) applies them.
#include <cstdint>

namespace zb::zones {

inline constexpr double GAS_COOLDOWN = 20.0;
inline constexpr float GAS_NITRO = 4.0f;
inline constexpr float GAS_REPAIR = 0.15f;      // of the car's full health
inline constexpr double REFUSE_COOLDOWN = 4.0;  // the car wash after a refusal
inline constexpr double WASH_FX_TIME = 1.6;

// Heat after a body-shop repair at star level s: the threshold two levels down from 3 stars, 0 at
// 1 or 2 stars.
double shop_heat(int stars);

// The closed notice due at this remaining cool-down: the even whole second k when the cool-down
// lies in [k, k + 0.1) and k is not `last` (the one shown last); -1 otherwise, and always once
// the cool-down has run out.
int closed_notice(double cool, int last);

// A fee of n from the run cash first and the rest from the profile.
struct PayPlan {
    bool ok = false;  // false: the two together fall short; nothing is taken
    int from_run = 0;
    int64_t from_profile = 0;
};
PayPlan pay_plan(int run_cash, int64_t profile_cash, int n);

// The spray bursts on every fifth tick: the remaining time in sixtieths, cut to a whole number, a
// multiple of 5.
bool spray_beat(double remaining);

}  // namespace zb::zones
