#pragma once
// The weekly leaderboard's week: weeks of seven days that begin on Monday 00:00 UTC, named by
// the whole number floor((Unix seconds + 259,200) / 604,800). The game and its server both
// count weeks with this one function.
#include <cstdint>
#include <string>

#include "platform/core/int_math.h"

namespace zb {

inline constexpr int64_t WEEK_SECONDS = 604800;
inline constexpr int64_t WEEK_SHIFT = 259200;  // the epoch fell on a Thursday

inline int64_t week_number(int64_t unix_seconds) { return floor_div(unix_seconds + WEEK_SHIFT, WEEK_SECONDS); }
inline std::string week_id_at(int64_t unix_seconds) { return std::to_string(week_number(unix_seconds)); }

}  // namespace zb
