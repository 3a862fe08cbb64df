/*
 * Walks the text once, copying printable ASCII and the multi-byte sequences utf8_len accepts, and
 * turning other bytes into backslash escapes. When utf8_len answers 0, log_escape escapes that one
 * byte and tries again at the next.
 */
#include "platform/core/log_text.h"

namespace zb {

namespace {
// Length of the well-formed UTF-8 sequence starting at s[i] (not a control character), or 0.
size_t utf8_len(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    const auto c1 = static_cast<unsigned char>(s[i + 1]);
    // E0 A0 80 is U+0800, the first code point that needs three bytes; ED A0 80 would be U+D800,
    // the first surrogate.
    if (n == 3 && ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0))) return 0;  // overlong, surrogate
    if (n == 4 && ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90))) return 0;
    // U+0080..U+009F (C1 controls), U+2028/2029 (line separators) and the bidi controls
    // U+202A..U+202E and U+2066..U+2069 could still break or reorder a line.
    if (n == 2 && c == 0xC2 && c1 < 0xA0) return 0;
    if (n == 3 && c == 0xE2 && c1 == 0x80) {
        const auto c2 = static_cast<unsigned char>(s[i + 2]);
        if (c2 >= 0xA8 && c2 <= 0xAE) return 0;
    }
    if (n == 3 && c == 0xE2 && c1 == 0x81) {
        const auto c2 = static_cast<unsigned char>(s[i + 2]);
        if (c2 >= 0xA6 && c2 <= 0xA9) return 0;
    }
    return n;
}
}  // namespace

std::string log_escape(std::string_view text, size_t max_bytes) {
    static const char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // Tested before each piece, so no escape or sequence is split, and the result may pass the
        // limit a little: with 512, at most 511 + 4 + 3 = 518 bytes.
        if (out.size() >= max_bytes) {
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            // Doubled so that a backslash followed by n in the text can't be mistaken for an
            // escaped line break.
            if (c == '\\') out += "\\\\";
            else out += char(c);
            ++i;
            continue;
        }
        if (c >= 0x80) {
            if (size_t n = utf8_len(text, i)) {
                out.append(text.substr(i, n));
                i += n;
                continue;
            }
        }
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\x";
                out += HEX[c >> 4];
                out += HEX[c & 15];
        }
        ++i;
    }
    return out;
}

}  // namespace zb
