/*
 * Checks Persian number, clock and digit texts against exact UTF-8 strings; the tests share no
 * state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "data/fa.h"

using namespace zb;

// INT64_MIN has no positive int64_t counterpart, so negating it before taking digits would
// overflow.
TEST(Fa, Num) {
    struct { int64_t n; bool group; const char* out; } cases[] = {
        {0, true, "۰"}, {7, true, "۷"}, {999, true, "۹۹۹"}, {1000, true, "۱٬۰۰۰"},
        {1234567, true, "۱٬۲۳۴٬۵۶۷"}, {-1500, true, "-۱٬۵۰۰"}, {1234, false, "۱۲۳۴"}, {-999, true, "-۹۹۹"},
        {100000, true, "۱۰۰٬۰۰۰"}, {INT64_MIN, true, "-۹٬۲۲۳٬۳۷۲٬۰۳۶٬۸۵۴٬۷۷۵٬۸۰۸"}};
    for (auto c : cases) EXPECT_EQ(Fa::num(c.n, c.group), c.out) << c.n;
}

// Fractions are cut, not rounded (59.99 gives 0:59), and minutes don't roll into hours; negative
// and NaN give zero.
TEST(Fa, Time) {
    struct { double s; const char* out; } cases[] = {
        {0, "۰:۰۰"}, {65.9, "۱:۰۵"}, {59.99, "۰:۵۹"}, {3600, "۶۰:۰۰"}, {600.5, "۱۰:۰۰"}, {-3, "۰:۰۰"},
        {std::nan(""), "۰:۰۰"}};
    for (auto c : cases) EXPECT_EQ(Fa::time(c.s), c.out) << c.s;
}

TEST(Fa, Digits) {
    EXPECT_EQ(Fa::digits("1.10.2"), "۱.۱۰.۲");
    EXPECT_EQ(Fa::digits("v-3:a"), "v-۳:a");
    // Digits already Persian must pass through unchanged.
    EXPECT_EQ(Fa::digits("سلام ۱۲"), "سلام ۱۲");
    EXPECT_EQ(Fa::digits(""), "");
}
