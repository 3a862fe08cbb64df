#pragma once
#include <cstdint>

namespace zb {

// The fixed 60-per-second tick. Real frame time, scaled by the global time scale, fills an
// accumulator; each whole tick in it is run. A long frame (a hitch, the app returning from the
// background) runs at most max_catch_up ticks and drops the rest, so the game never spirals.
class FixedTicker {
public:
    static constexpr double TICK = 1.0 / 60.0;
    static constexpr int DEFAULT_CATCH_UP = 8;

    // How many ticks to run for a frame that took real_dt seconds.
    int advance(double real_dt);

    void set_paused(bool p) { paused_ = p; }
    bool paused() const { return paused_; }
    void set_time_scale(double s) { time_scale_ = s < 0 ? 0 : s; }
    double time_scale() const { return time_scale_; }
    void set_max_catch_up(int n) { max_catch_up_ = n < 1 ? 1 : n; }

    // Fraction of a tick left in the accumulator, for drawing between ticks.
    double alpha() const { return acc_ / TICK; }
    int64_t total_ticks() const { return total_; }
    int64_t dropped_ticks() const { return dropped_; }
    void reset() { acc_ = 0; }

private:
    double acc_ = 0;
    double time_scale_ = 1.0;
    bool paused_ = false;
    int max_catch_up_ = DEFAULT_CATCH_UP;
    int64_t total_ = 0, dropped_ = 0;
};

}  // namespace zb
