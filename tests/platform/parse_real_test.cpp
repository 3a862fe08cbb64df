// Reals read back from text: the same values on every standard library (libc++ 14 has no
// floating-point from_chars and reads through the C library instead).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/core/ini.h"
#include "platform/core/parse_real.h"
#include "platform/core/rng.h"

namespace {

uint64_t bits(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

TEST(ParseReal, CaseTable) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const double tiny = std::numeric_limits<double>::denorm_min();
    const Case cases[] = {
        {"0.1", true, 0.1},
        {"-0.25", true, -0.25},
        {"1e3", true, 1000.0},
        {"1E-5", true, 1e-5},
        {"2.5e+2", true, 250.0},
        {"1.", true, 1.0},
        {".5", true, 0.5},
        {"00012", true, 12.0},
        {"-0.0", true, -0.0},
        {"1.7976931348623157e308", true, std::numeric_limits<double>::max()},
        {"2.2250738585072014e-308", true, std::numeric_limits<double>::min()},
        {"5e-324", true, tiny},  // subnormals read
        {"123456789012345678901234567890", true, 1.2345678901234568e29},
        // out of range
        {"1.8e308", false, 0},
        {"1e400", false, 0},
        {"1e-400", false, 0},
        // not the writer's grammar, or not a number at all
        {"", false, 0},
        {"-", false, 0},
        {"+1", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"1,5", false, 0},
        {"0x10", false, 0},
        {"inf", false, 0},
        {"nan", false, 0},
        {"1e", false, 0},
        {"1.5e", false, 0},
        {"--1", false, 0},
        {"1-2", false, 0},
        {"1.2.3", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double d = 42.0;
        EXPECT_EQ(zb::parse_real(c.text, &d) == zb::RealParse::Ok, c.ok);
        if (c.ok) EXPECT_EQ(bits(d), bits(c.value));
        else EXPECT_EQ(d, 42.0);  // untouched
    }
}

// Every finite double the profile writer puts down reads back to the same bits.
TEST(ParseReal, WrittenRealsReadBackExactly) {
    zb::Rng rng(2024);
    for (int i = 0; i < 20000; ++i) {
        const uint64_t hi = rng.next_u32(), lo = rng.next_u32();
        const uint64_t b = (hi << 32) | lo;
        double d;
        std::memcpy(&d, &b, sizeof d);
        if (!std::isfinite(d)) continue;
        const std::string text = zb::ini::write_value(zb::ini::Value(d));
        double back = 0;
        ASSERT_EQ(zb::parse_real(text, &back), zb::RealParse::Ok) << text;
        ASSERT_EQ(bits(back), b) << text;
    }
}

}  // namespace
