#pragma once
#include <cstdint>

// Integer helpers for grid keys. Keys are often negative, and C++ division truncates toward zero,
// so every key computation goes through these.
namespace zb {

// Division rounded toward minus infinity. b must not be 0.
constexpr int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Remainder in [0, |b|). b must not be 0.
constexpr int64_t pos_mod(int64_t a, int64_t b) {
    int64_t m = a % b;
    if (m < 0) m += (b < 0 ? -b : b);
    return m;
}

// Absolute value of a 32-bit integer, widened first so INT32_MIN stays positive.
constexpr int64_t abs_wide(int32_t v) { return v < 0 ? -static_cast<int64_t>(v) : static_cast<int64_t>(v); }

// Two's-complement wrap of a wide sum into 32 bits (seed + salt).
constexpr int32_t wrap_i32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

}  // namespace zb
