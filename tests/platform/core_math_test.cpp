/*
 * Checks the integer, hash and random-number helpers against fixed tables and ranges. The integer
 * and hash cases compare results with stored values. The generator's raw stream is pinned first,
 * then the draws derived from it are checked for range, coverage and repeatability. The tests
 * share no state.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "platform/core/hash.h"
#include "platform/core/int_math.h"
#include "platform/core/rng.h"

namespace {

// C++ division truncates toward zero, so -7 / 3 gives -2 with remainder -1. floor_div rounds down
// to -3 instead, and pos_mod gives 2, since -3 * 3 + 2 = -7.
TEST(IntMath, FloorDivAndModuloOfNegativeNumbers) {
    struct Case { int64_t a, b, q, m; };
    const Case cases[] = {
        {7, 3, 2, 1},   {-7, 3, -3, 2}, {-6, 3, -2, 0}, {-1, 3, -1, 2}, {0, 3, 0, 0},
        {6, 3, 2, 0},   {-1, 40, -1, 39}, {-40, 40, -1, 0}, {-41, 40, -2, 39}, {7, -3, -3, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zb::floor_div(c.a, c.b), c.q) << c.a << " / " << c.b;
        EXPECT_EQ(zb::pos_mod(c.a, c.b), c.m) << c.a << " mod " << c.b;
        // The pair always reassembles the dividend for positive divisors.
        if (c.b > 0) {
            // A negative divisor is left out because pos_mod stays non-negative there: for 7 and
            // -3 the sum would be -3 * -3 + 1 = 10, not 7.
            EXPECT_EQ(zb::floor_div(c.a, c.b) * c.b + zb::pos_mod(c.a, c.b), c.a);
        }
    }
}

TEST(IntMath, AbsOfInt32MinStaysPositive) {
    EXPECT_EQ(zb::abs_wide(INT32_MIN), 2147483648LL);
    EXPECT_EQ(zb::abs_wide(-5), 5);
    // The sum is made in 64 bits, as adding 1 to INT32_MAX in 32 bits would be undefined behaviour
    // before wrap_i32 saw it.
    EXPECT_EQ(zb::wrap_i32(int64_t(INT32_MAX) + 1), INT32_MIN);
    EXPECT_EQ(zb::wrap_i32(int64_t(INT32_MIN) - 1), INT32_MAX);
}

TEST(Hash, MatchesPublishedMurmur3Vectors) {
    struct Case { const char* text; uint32_t seed, expect; };
    const Case cases[] = {
        {"", 0, 0x00000000u},
        {"", 1, 0x514E28B7u},
        {"test", 0, 0xba6bd213u},
        {"Hello, world!", 1234, 0xfaf6cdb3u},
        {"The quick brown fox jumps over the lazy dog", 0x9747b28cu, 0x2FA826CDu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zb::murmur3_32(reinterpret_cast<const uint8_t*>(c.text), uint32_t(std::strlen(c.text)), c.seed), c.expect)
            << c.text;
}

TEST(Hash, TripleGoldenValues) {
    // These values are the city's definition: if one changes, every seed's city changes.
    struct Case { int32_t a, b, c, expect; };
    const Case cases[] = {
        {0, 0, 0, -650046389},
        {1, 2, 3, -371750186},
        {-1, -1, -1, -1444079507},
        {5, -7, 12345, -83365787},
        {INT32_MAX, INT32_MIN, 99, -2714370},
        {-40, 17, -2147483549, -1754596389},
    };
    for (const auto& c : cases) EXPECT_EQ(zb::hash3(c.a, c.b, c.c), c.expect) << c.a << "," << c.b << "," << c.c;
    // Order matters: the triple is not a set.
    EXPECT_NE(zb::hash3(1, 2, 3), zb::hash3(3, 2, 1));
}

TEST(Rng, MatchesPcg32ReferenceStream) {
    // pcg32_srandom(42, 54), the reference implementation's demo.
    zb::Rng r(42, 54);
    const uint32_t expect[] = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
    for (uint32_t e : expect) EXPECT_EQ(r.next_u32(), e);
}

TEST(Rng, DerivedDrawsArePinnedAndInRange) {
    zb::Rng r(7);
    EXPECT_EQ(r.next_u32(), 3536637593u);
    EXPECT_EQ(r.next_u32(), 1154887489u);
    zb::Rng a(2024), b(2024);
    for (int i = 0; i < 2000; ++i) {
        double f = a.randf();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
        double g = a.range(-2.5, 3.0);
        ASSERT_GE(g, -2.5);
        ASSERT_LE(g, 3.0);
        int64_t k = a.randi_range(-3, 3);
        ASSERT_GE(k, -3);
        ASSERT_LE(k, 3);
        ASSERT_EQ(a.randi_range(5, 5), 5);
    }
    // Every value of a small inclusive range turns up.
    bool seen[7] = {};
    // Adding 3 maps -3..3 onto the indexes 0..6, so a draw outside the range would also write
    // outside the array. The fixed seed makes the 500 draws the same on every run, so the check
    // cannot fail by chance.
    for (int i = 0; i < 500; ++i) seen[b.randi_range(-3, 3) + 3] = true;
    for (bool s : seen) EXPECT_TRUE(s);
    // Same seed, same stream of derived draws.
    zb::Rng c(99), d(99);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(c.randf(), d.randf());
        ASSERT_EQ(c.randi_range(100, 999), d.randi_range(100, 999));
    }
    zb::Rng e(11);
    EXPECT_EQ(e.randi_range(100, 999), zb::Rng(11).randi_range(100, 999));
}

}  // namespace
