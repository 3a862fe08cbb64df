/*
 * Converts between UTF-8 bytes and code points. Decoding cannot fail: bad input turns into U+FFFD
 * and the scan goes on. length and cut both run the full decode, and encode builds its bytes
 * through append.
 */
#include "data/utf8.h"

namespace zb::utf8 {

std::vector<uint32_t> decode(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        size_t n;
        if (c < 0x80) { cp = c; n = 1; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; n = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; n = 3; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; n = 4; }
        else { out.push_back(0xFFFD); ++i; continue; }
        // A sequence cut short by the end of s costs one byte here, and its remaining bytes are
        // scanned again: a final E2 82 gives two U+FFFD.
        if (i + n > s.size()) { out.push_back(0xFFFD); ++i; continue; }
        bool ok = true;
        for (size_t k = 1; k < n; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static const uint32_t min_for[5] = {0, 0, 0x80, 0x800, 0x10000};
        // The bytes C0 AF decode to 0x2F, below the two-byte minimum 0x80, so C0 is rejected; AF
        // then counts as a stray continuation byte and gives a second U+FFFD.
        if (!ok || cp < min_for[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += n;
    }
    return out;
}

void append(std::string& out, uint32_t cp) {
    if (cp < 0x80) out += char(cp);
    else if (cp < 0x800) { out += char(0xC0 | (cp >> 6)); out += char(0x80 | (cp & 0x3F)); }
    else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12)); out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18)); out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F));
    }
}

std::string encode(const std::vector<uint32_t>& cps) {
    std::string out;
    out.reserve(cps.size() * 2);
    for (uint32_t cp : cps) append(out, cp);
    return out;
}

size_t length(std::string_view s) { return decode(s).size(); }

// Text within the limit is re-encoded too, so malformed bytes come back as a three-byte U+FFFD.
std::string cut(std::string_view s, size_t n) {
    std::vector<uint32_t> cps = decode(s);
    if (cps.size() > n) cps.resize(n);
    return encode(cps);
}

}  // namespace zb::utf8
