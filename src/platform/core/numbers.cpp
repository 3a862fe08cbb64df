#include "platform/core/numbers.h"

#include <locale.h>
#include <stdlib.h>

#include <cerrno>
#include <cmath>
#include <string>

namespace zb {

RealParse parse_real(std::string_view text, double* out) {
    // The C locale, whatever the process's: a device set to a decimal comma reads files alike.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    if (text.empty() || !c_locale) return RealParse::Bad;
    const std::string s(text);
    char* end = nullptr;
    errno = 0;
    const double d = strtod_l(s.c_str(), &end, c_locale);
    if (end != s.c_str() + s.size()) return RealParse::Bad;
    if (errno == ERANGE && (std::isinf(d) || d == 0.0)) return RealParse::OutOfRange;
    *out = d;
    return RealParse::Ok;
}

}  // namespace zb
