/*
 * Stores a run as a flat string of fixed-size samples and plays it back by blending neighbours.
 * Recording gathers tick time in acc_ and appends through pack; playback turns a time into an
 * index, reads two samples with raw_at and mixes them. Samples carry no timestamps, so a sample's
 * index alone gives its time.
 */
#include "game/world/ghost_track.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zb {

namespace {
constexpr double TAU = 2.0 * std::numbers::pi;

// Tenths of a unit, rounded with halves away from zero, clamped into 16 bits.
int16_t tenths(double v) {
    if (!std::isfinite(v)) return 0;
    const double r = std::round(v * 10.0);
    // The clamp comes before the cast because converting an out-of-range double to an integer is
    // undefined.
    return static_cast<int16_t>(std::clamp(r, -32768.0, 32767.0));
}

uint8_t heading_byte(double a) {
    if (!std::isfinite(a)) return 0;
    // Reduce first so that huge headings stay exact enough; the rounding then wraps 256 to 0.
    const double turns = std::fmod(a / TAU, 1.0);
    // A heading of -pi/2 gives -0.25 turns, so r is -64 and the double modulo stores 192.
    const long r = std::lround(turns * 256.0);
    return static_cast<uint8_t>(((r % 256) + 256) % 256);
}

int16_t read16(const std::string& d, size_t at) {
    // Each char goes through uint8_t first; where char is signed, a low byte above 127 would
    // otherwise spread ones over the high byte.
    const uint16_t u = static_cast<uint16_t>(uint8_t(d[at]) | (uint16_t(uint8_t(d[at + 1])) << 8));
    return static_cast<int16_t>(u);
}

struct Raw {
    glm::dvec2 pos;
    double heading;
    uint8_t flags;
};

Raw raw_at(const std::string& d, size_t i) {
    const size_t at = i * GhostTrack::BYTES;
    Raw r;
    r.pos = glm::dvec2(read16(d, at) / 10.0, read16(d, at + 2) / 10.0);
    r.heading = uint8_t(d[at + 4]) / 256.0 * TAU;
    r.flags = uint8_t(d[at + 5]);
    return r;
}
}  // namespace

void GhostTrack::pack(std::string& out, glm::dvec2 pos, double heading, bool on_foot, bool airborne) {
    const uint16_t x = static_cast<uint16_t>(tenths(pos.x));
    const uint16_t z = static_cast<uint16_t>(tenths(pos.y));
    out += char(x & 0xFF);
    out += char(x >> 8);
    out += char(z & 0xFF);
    out += char(z >> 8);
    out += char(heading_byte(heading));
    out += char((on_foot ? ON_FOOT : 0) | (airborne ? AIRBORNE : 0));
}

void GhostTrack::record(double dt, glm::dvec2 pos, double heading, bool on_foot, bool airborne) {
    if (data_.empty()) {
        data_.reserve(64 * BYTES);
        pack(data_, pos, heading, on_foot, airborne);
        acc_ = 0;
        return;
    }
    if (std::isfinite(dt) && dt > 0) acc_ += dt;
    // A small tolerance, so that six ticks of 1/60 s make one sample despite rounding.
    while (acc_ >= STEP - 1e-9) {
        // The remainder is carried over: from acc_ 0, a tick of 0.25 s adds two equal samples and
        // leaves 0.05.
        acc_ -= STEP;
        if (size() < MAX_SAMPLES) pack(data_, pos, heading, on_foot, airborne);
    }
    if (acc_ < 0) acc_ = 0;
}

GhostTrack::Sample GhostTrack::sample(double t) const {
    Sample s;
    const size_t n = size();
    if (n == 0) return s;
    const double f = std::max(0.0, std::isfinite(t) ? t : 0.0) * RATE;
    const size_t last = n - 1;
    // Comparing as doubles first keeps a huge t from being cast to size_t.
    const size_t i = f >= double(last) ? last : static_cast<size_t>(f);
    const size_t j = std::min(i + 1, last);
    const double k = std::clamp(f - double(i), 0.0, 1.0);
    const Raw a = raw_at(data_, i), b = raw_at(data_, j);
    s.pos = a.pos + (b.pos - a.pos) * k;
    // Turn the short way round: from 350 to 10 degrees the difference of -340 becomes +20.
    double d = b.heading - a.heading;
    if (d > std::numbers::pi) d -= TAU;
    else if (d < -std::numbers::pi) d += TAU;
    double h = a.heading + d * k;
    if (h < 0) h += TAU;
    if (h >= TAU) h -= TAU;
    s.heading = h;
    // Flags cannot be blended, so the earlier sample's hold until the next one is reached.
    s.on_foot = (a.flags & ON_FOOT) != 0;
    s.airborne = (a.flags & AIRBORNE) != 0;
    s.done = f >= double(last);
    return s;
}

double GhostTrack::duration() const {
    const size_t n = size();
    return n < 2 ? 0.0 : double(n - 1) * STEP;
}

void GhostTrack::clear() {
    data_.clear();
    acc_ = 0;
}

GhostTrack GhostTrack::from_bytes(std::string raw) {
    GhostTrack t;
    if (raw.empty() || raw.size() % BYTES != 0 || raw.size() > MAX_RAW) return t;
    t.data_ = std::move(raw);
    return t;
}

}  // namespace zb
