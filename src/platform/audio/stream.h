#pragma once
// A sound held in memory: 16-bit signed mono samples at a fixed rate, played once or looped
// forward over the whole of it (loop end = number of samples).
#include <cstdint>
#include <memory>
#include <vector>

namespace zb::audio {

struct Stream {
    std::vector<int16_t> samples;
    int rate = 22050;
    bool loop = false;
    size_t loop_end() const { return samples.size(); }
    double seconds() const { return rate > 0 ? double(samples.size()) / rate : 0.0; }
};

// Streams are made once and shared by every player that plays them.
using StreamRef = std::shared_ptr<const Stream>;

inline StreamRef make_stream(std::vector<int16_t> samples, int rate, bool loop) {
    auto s = std::make_shared<Stream>();
    s->samples = std::move(samples);
    s->rate = rate;
    s->loop = loop;
    return s;
}

// Linear gain of a level in decibels (0 dB = 1, -6.02 dB = 0.5).
double db_to_gain(double db);

}  // namespace zb::audio
