#pragma once
#include <cstdint>

namespace zb {

// PCG32 (XSH-RR, 64-bit state): small, fast, and fully specified, so a seed gives the same stream
// on every compiler and standard library. Never use std::*_distribution with it: those differ
// between standard libraries.
class Rng {
public:
    explicit Rng(uint64_t seed = 0x853c49e6748fea9bULL, uint64_t stream = 0xda3e39cb94b95bdbULL) { reseed(seed, stream); }
    void reseed(uint64_t seed, uint64_t stream = 0xda3e39cb94b95bdbULL);

    uint32_t next_u32();
    // Real in [0, 1), from the top 24 bits so float and double callers see the same values.
    double randf();
    // Real in [a, b].
    double range(double a, double b);
    // Whole number in [a, b], both included (a <= b; swapped otherwise). Unbiased.
    int64_t randi_range(int64_t a, int64_t b);
    // Whole number in [0, n) for n > 0; 0 when n <= 0.
    uint32_t below(uint32_t n);

    uint64_t state() const { return state_; }
    uint64_t inc() const { return inc_; }

    // The process-wide source: actors' moment-to-moment choices, default names, ...
    // Seeded from the clock at start; tests may reseed it.
    static Rng& global();

private:
    uint64_t state_ = 0, inc_ = 0;
};

}  // namespace zb
