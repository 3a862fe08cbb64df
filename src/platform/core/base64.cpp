/*
 * Turns bytes into Base64 text and back, three bytes against four characters, by packing each
 * group into one 24-bit number and cutting it at 6-bit or 8-bit borders. The encoder handles a
 * remainder of one or two bytes apart from the full groups. The decoder checks every character and
 * the unused bits before it hands anything to the caller.
 */
#include "platform/core/base64.h"

#include <cstdint>

namespace zb::base64 {

namespace {
constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of a character, or -1.
int value_of(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

std::string encode(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups: four bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8) |
                           uint32_t(uint8_t(bytes[i + 2]));
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
        out += ALPHABET[(v >> 6) & 63];
        out += ALPHABET[v & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest == 1) {
        // One byte fills the first character and two bits of the second. "M" is 0x4D, which gives
        // the values 19 and 16, so "TQ==".
        const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const uint32_t v = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8);
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
        out += ALPHABET[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

bool decode(std::string_view text, std::string* out) {
    if (text.size() % 4 != 0) return false;
    // Collected apart from *out, so that a refusal in a later group leaves the caller's string
    // alone.
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            if (c == '=') {
                // Padding only in the last group's last one or two places.
                if (!last || k < 2) return false;
                v[k] = 0;
                ++pad;
                continue;
            }
            if (pad > 0) return false;  // a character after padding
            v[k] = value_of(c);
            if (v[k] < 0) return false;
        }
        const uint32_t w = (uint32_t(v[0]) << 18) | (uint32_t(v[1]) << 12) | (uint32_t(v[2]) << 6) | uint32_t(v[3]);
        // With two pads only the top byte carries data. "TQ==" gives 0x4D0000 and passes; "TR=="
        // gives 0x4D1000 and is refused, since it would decode to the same byte.
        if (pad == 2 && (w & 0xFFFF) != 0) return false;  // unused bits set
        if (pad == 1 && (w & 0xFF) != 0) return false;
        bytes += char((w >> 16) & 0xFF);
        if (pad < 2) bytes += char((w >> 8) & 0xFF);
        if (pad < 1) bytes += char(w & 0xFF);
    }
    *out = std::move(bytes);
    return true;
}

}  // namespace zb::base64
