#pragma once
// Float maths with the same bits on every processor and C library the game is built for. The C
// libraries' float atan2 (like their float atan, asin, acos and tan) differs in the last bit
// between x86-64 and arm64, while the double forms agree: float callers go through double and
// round once, so a seeded run steers the same everywhere.
#include <cmath>

namespace zb {

inline float atan2_f(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

}  // namespace zb
