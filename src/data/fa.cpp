/*
 * Writes numbers as text in Persian digits: the value becomes ASCII digits first, and each digit
 * then picks its UTF-8 string from DIGITS.
 */
#include "data/fa.h"

#include <cmath>

namespace zb::Fa {

std::string num(int64_t n, bool grouping) {
    // Absolute value without overflow at INT64_MIN.
    uint64_t a = n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n);
    std::string ascii = std::to_string(a);
    std::string out;
    if (n < 0) out += '-';
    size_t len = ascii.size();
    for (size_t i = 0; i < len; ++i) {
        // Counts the digits still to come: for 12345 the separator falls before i = 2, as 5 - 2 =
        // 3.
        if (grouping && len > 3 && i > 0 && (len - i) % 3 == 0) out += GROUP_SEP;
        out += DIGITS[size_t(ascii[i] - '0')];
    }
    return out;
}

std::string time(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;  // run times are never negative
    // Much larger values don't fit int64_t, and the cast below would be undefined for them.
    if (seconds > 9.0e15) seconds = 9.0e15;
    int64_t whole = int64_t(seconds);
    int64_t sec = whole % 60;
    std::string out = num(whole / 60, false);
    out += ':';
    out += DIGITS[size_t(sec / 10)];
    out += DIGITS[size_t(sec % 10)];
    return out;
}

std::string digits(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        if (c >= '0' && c <= '9') out += DIGITS[size_t(c - '0')];
        else out += c;
    }
    return out;
}

}  // namespace zb::Fa
