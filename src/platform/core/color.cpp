/*
 * Reads and writes colours as hexadecimal text, mapping bytes 0 to 255 onto channels 0 to 1.
 */
#include "platform/core/color.h"

#include <cmath>
#include <cstdio>

namespace zb {

static int hexval(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool parse_hex(std::string_view s, Color* out) {
    if (!s.empty() && s[0] == '#') s.remove_prefix(1);
    if (s.size() != 6 && s.size() != 8) return false;
    // Alpha starts at 1, so six digits give an opaque colour. "#ff8000" becomes 1, 128 / 255
    // (about 0.502), 0 and 1.
    float ch[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < s.size() / 2; ++i) {
        int hi = hexval(s[i * 2]), lo = hexval(s[i * 2 + 1]);
        if (hi < 0 || lo < 0) return false;
        ch[i] = float(hi * 16 + lo) / 255.0f;
    }
    *out = Color(ch[0], ch[1], ch[2], ch[3]);
    return true;
}

Color hex(std::string_view s, Color fallback) {
    Color c;
    return parse_hex(s, &c) ? c : fallback;
}

std::string to_hex(const Color& c) {
    auto b = [](float v) {
        // Clamping keeps each channel at two digits, so the text fills buf exactly: seven
        // characters and the terminator.
        long r = std::lround(double(v) * 255.0);
        return int(r < 0 ? 0 : r > 255 ? 255 : r);
    };
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", b(c.r), b(c.g), b(c.b));
    return buf;
}

}  // namespace zb
