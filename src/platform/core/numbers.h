#pragma once
// Reading a real number from text the same way on every standard library and in every locale:
// the decimal point is always '.', and the whole text must be the number.
#include <string_view>

namespace zb {

enum class RealParse { Ok, OutOfRange, Bad };

// A number as strtod in the "C" locale reads it (digits, point, exponent, inf, nan). OutOfRange:
// well formed, but beyond the double range (or so small that it reads as zero).
RealParse parse_real(std::string_view text, double* out);

}  // namespace zb
