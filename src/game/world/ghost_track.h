#pragma once
// A recorded run: ten samples a second of the player's ground position, heading and two flags
// (on foot, airborne), six bytes each, with interpolated playback. Every run is recorded; in an
// online match the track goes to the service as ghost text and the rivals' texts come back as
// tracks that the world replays as ghost cars.
//
// Sample layout, little-endian: int16 x * 10, int16 z * 10 (rounded, halves away from zero,
// clamped), uint8 heading in 1/256 turns, uint8 flags (1 on foot, 2 airborne).
//
// Ghost text: Base64 (standard alphabet, padded) of a 4-byte little-endian raw byte count and the
// samples as one gzip stream. `encode` and `decode` live in ghost_text.cpp, which needs zlib and
// is built above the headless core; the core itself only records and replays.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace zb {

class GhostTrack {
public:
    static constexpr int RATE = 10;
    static constexpr double STEP = 0.1;
    static constexpr size_t BYTES = 6;
    static constexpr size_t MAX_SAMPLES = 12000;  // 20 minutes
    static constexpr size_t MAX_RAW = MAX_SAMPLES * BYTES;  // 72,000 bytes
    static constexpr uint8_t ON_FOOT = 1, AIRBORNE = 2;

    struct Sample {
        glm::dvec2 pos{0.0, 0.0};
        double heading = 0;  // radians, in [0, 2 pi)
        bool on_foot = false;
        bool airborne = false;
        bool done = true;    // the playback time has reached the last sample
    };

    // Called once a tick while the chase runs: the first call adds a sample at once (its time is
    // not accumulated); later calls add one sample for every whole 0.1 s of accumulated time, up
    // to MAX_SAMPLES (beyond it the time still drains and nothing is added).
    void record(double dt, glm::dvec2 pos, double heading, bool on_foot, bool airborne);
    // The interpolated state at chase time t (t < 0 reads as 0).
    Sample sample(double t) const;
    size_t size() const { return data_.size() / BYTES; }
    bool empty() const { return data_.empty(); }
    // (size - 1) * 0.1 s, at least 0.
    double duration() const;
    void clear();

    // The samples, BYTES each.
    const std::string& bytes() const { return data_; }
    // A track from raw sample bytes; empty unless the count is a whole number of samples within
    // MAX_RAW.
    static GhostTrack from_bytes(std::string raw);
    // One sample as it is stored.
    static void pack(std::string& out, glm::dvec2 pos, double heading, bool on_foot, bool airborne);

    // The ghost text; "" for an empty track.
    std::string encode() const;
    // The track back from its text; an empty track for empty or damaged text of any kind.
    static GhostTrack decode(std::string_view text);

private:
    std::string data_;
    double acc_ = 0;
};

}  // namespace zb
