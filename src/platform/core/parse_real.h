#pragma once
// Reads a real number from text the way the configuration format and the tool's flags write
// them: an optional '-', digits with an optional point and exponent, the whole text and nothing
// else, in the C locale whatever the device's (a decimal comma never reads).
#include <string_view>

namespace zb {

// False (and *out untouched) for junk, trailing characters, or a value out of the double range.
bool parse_real(std::string_view text, double* out);

}  // namespace zb
