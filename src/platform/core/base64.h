#pragma once
// Standard Base64 (RFC 4648 alphabet, with padding). Decoding is strict: any character outside
// the alphabet (white space included), a length that is not a multiple of four, padding anywhere
// but the last one or two places, and unused bits that are not zero are all refused, so one byte
// string has exactly one text.
#include <string>
#include <string_view>

namespace zb::base64 {

std::string encode(std::string_view bytes);
// False (and *out left as it was) for any text that is not the exact encoding of some bytes.
bool decode(std::string_view text, std::string* out);

}  // namespace zb::base64
