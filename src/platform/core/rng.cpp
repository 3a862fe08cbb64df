/*
 * Each draw comes from next_u32, which steps state_; the other methods only shape its output.
 * Changing how many draws a method takes therefore shifts everything a seed yields afterwards.
 */
#include "platform/core/rng.h"

#include <chrono>

namespace zb {

void Rng::reseed(uint64_t seed, uint64_t stream) {
    state_ = 0;
    // The increment must be odd for the generator to reach its full period.
    inc_ = (stream << 1u) | 1u;
    next_u32();
    state_ += seed;
    next_u32();
}

uint32_t Rng::next_u32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = uint32_t(old >> 59u);
    // The mask turns a shift by 32, undefined when rot is 0, into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

double Rng::randf() { return double(next_u32() >> 8) * (1.0 / 16777216.0); }

double Rng::range(double a, double b) {
    // Inclusive of b in the limit; the top value of randf is 1 - 2^-24.
    double t = double(next_u32() >> 8) * (1.0 / 16777215.0);
    return a + (b - a) * t;
}

uint32_t Rng::below(uint32_t n) {
    if (n == 0) return 0;
    // Lemire-free simple rejection: portable and unbiased.
    uint32_t threshold = uint32_t(-n) % n;
    // The threshold is 2^32 mod n: for n = 10 it is 6, so draws 0 to 5 are repeated.
    for (;;) {
        uint32_t r = next_u32();
        if (r >= threshold) return r % n;
    }
}

int64_t Rng::randi_range(int64_t a, int64_t b) {
    if (a > b) { int64_t t = a; a = b; b = t; }
    uint64_t span = uint64_t(b - a) + 1u;
    if (span == 0 || span > 0xffffffffULL) {
        uint64_t hi = next_u32();
        uint64_t lo = next_u32();
        uint64_t r = (hi << 32) | lo;
        return span == 0 ? int64_t(r) : a + int64_t(r % span);
    }
    return a + int64_t(below(uint32_t(span)));
}

Rng& Rng::global() {
    static Rng g(uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                 uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
    return g;
}

}  // namespace zb
