#pragma once
// Reads a real number from text the way the configuration format and the tool's flags write
// them: an optional '-', digits with an optional point and exponent, the whole text and nothing
// else, in the C locale whatever the device's (a decimal comma never reads).
#include <string_view>

namespace zb {

enum class RealParse { Ok, OutOfRange, Bad };

// Bad (and *out untouched) for junk or trailing characters; OutOfRange (untouched too) for a
// well-formed value beyond the double range, or so small that it would read as zero.
RealParse parse_real(std::string_view text, double* out);

}  // namespace zb
