#pragma once
// RIFF/WAVE files of 16-bit PCM: writing mono streams, and reading them back (tools and tests).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zb::audio {

// The bytes of a 16-bit little-endian mono WAV file of these samples.
std::string wav_file(const std::vector<int16_t>& samples, int rate);

struct WavData {
    std::vector<int16_t> samples;  // the first channel
    int rate = 0;
    int channels = 0;
};
// Reads a 16-bit PCM WAV file; nullopt for anything else or for a cut-off file.
std::optional<WavData> parse_wav(std::string_view bytes);

}  // namespace zb::audio
