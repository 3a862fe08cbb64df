#include "platform/core/parse_real.h"

#include <charconv>
#include <version>

#if !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>
#endif

namespace zb {

RealParse parse_real(std::string_view text, double* out) {
    // One grammar for both paths below (strtod would also take blanks, hexadecimal and words).
    if (text.empty() || text[0] == '+') return RealParse::Bad;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+'))
            return RealParse::Bad;
    double d = 0;
#if defined(__cpp_lib_to_chars)
    const auto res = std::from_chars(text.data(), text.data() + text.size(), d);
    if (res.ptr != text.data() + text.size()) return RealParse::Bad;
    if (res.ec == std::errc::result_out_of_range) return RealParse::OutOfRange;
    if (res.ec != std::errc()) return RealParse::Bad;
#else
    // Standard libraries without floating-point from_chars (libc++ 14): the C library's strtod,
    // correctly rounded, given the point of whatever locale is current (a multibyte one too).
    const char* point = std::localeconv()->decimal_point;
    std::string buf;
    buf.reserve(text.size() + 4);
    for (char c : text) {
        if (c == '.') buf += point;
        else buf += c;
    }
    errno = 0;
    char* end = nullptr;
    d = std::strtod(buf.c_str(), &end);
    if (end != buf.c_str() + buf.size()) return RealParse::Bad;
    // Out of range as from_chars has it: overflow, or underflow to zero (subnormals read).
    if (errno == ERANGE && (d == 0.0 || std::isinf(d))) return RealParse::OutOfRange;
#endif
    *out = d;
    return RealParse::Ok;
}

}  // namespace zb
