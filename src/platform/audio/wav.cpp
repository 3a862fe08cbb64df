/*
 * Builds and parses RIFF/WAVE bytes in memory, one little-endian field at a time, so the host's
 * byte order does not matter. wav_file puts a 44-byte header before the samples, while parse_wav
 * walks the chunks and ends at the first data chunk. The get helpers check no bounds; parse_wav
 * checks lengths before it calls them.
 */
#include "platform/audio/wav.h"

namespace zb::audio {

namespace {
void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
}
void put16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xff));
    s.push_back(char(v >> 8));
}
uint32_t get32(std::string_view b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(b[at + size_t(i)]);
    return v;
}
uint16_t get16(std::string_view b, size_t at) { return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)); }
}  // namespace

std::string wav_file(const std::vector<int16_t>& samples, int rate) {
    const uint32_t data_bytes = uint32_t(samples.size() * 2);
    std::string s;
    s.reserve(44 + data_bytes);
    s += "RIFF";
    // The bytes after this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data header. Three
    // samples give 36 + 6 = 42.
    put32(s, 36 + data_bytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);  // PCM
    put16(s, 1);  // mono
    put32(s, uint32_t(rate));
    put32(s, uint32_t(rate) * 2);
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, data_bytes);
    for (int16_t v : samples) put16(s, uint16_t(v));
    return s;
}

std::optional<WavData> parse_wav(std::string_view b) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return std::nullopt;
    WavData w;
    int bits = 0, format = 0;
    bool have_fmt = false;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        std::string_view id = b.substr(at, 4);
        uint32_t len = get32(b, at + 4);
        size_t body = at + 8;
        // body is at most b.size() here, so the subtraction cannot wrap.
        if (len > b.size() - body) return std::nullopt;
        if (id == "fmt ") {
            if (len < 16) return std::nullopt;
            format = get16(b, body);
            w.channels = get16(b, body + 2);
            w.rate = int(get32(b, body + 4));
            bits = get16(b, body + 14);
            have_fmt = true;
        } else if (id == "data") {
            if (!have_fmt || format != 1 || bits != 16 || w.channels < 1) return std::nullopt;
            size_t frame = size_t(w.channels) * 2;
            // Ten bytes of stereo give 10 / 4 = 2 frames; the incomplete tail is dropped.
            size_t n = len / frame;
            w.samples.resize(n);
            for (size_t i = 0; i < n; ++i) w.samples[i] = int16_t(get16(b, body + i * frame));
            return w;
        }
        // An odd-sized chunk is followed by one pad byte that its length does not count.
        at = body + len + (len & 1u);
    }
    return std::nullopt;
}

}  // namespace zb::audio
