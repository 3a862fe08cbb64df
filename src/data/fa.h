#pragma once
// Persian numerals: every number the game shows goes through these.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zb::Fa {

// U+06F0 .. U+06F9, entry k standing for the value k.
inline constexpr std::array<std::string_view, 10> DIGITS = {"۰", "۱", "۲", "۳", "۴", "۵", "۶", "۷", "۸", "۹"};
// U+066C, the Arabic thousands separator.
inline constexpr std::string_view GROUP_SEP = "٬";

// n in Persian digits; with grouping and more than three digits, groups of three from the right
// joined by U+066C; an ASCII "-" in front of a negative number.
std::string num(int64_t n, bool grouping = true);
// Whole seconds (cut toward zero) as minutes:two-digit seconds; no hours field.
std::string time(double seconds);
// ASCII digits replaced by Persian ones; everything else unchanged.
std::string digits(std::string_view text);

}  // namespace zb::Fa
