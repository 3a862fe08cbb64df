#include "platform/app/ticker.h"

namespace zb {

int FixedTicker::advance(double real_dt) {
    if (paused_ || !(real_dt > 0)) return 0;
    acc_ += real_dt * time_scale_;
    // A frame of exactly one tick must give exactly one tick despite rounding in the sum.
    constexpr double EPS = 1e-9;
    int n = 0;
    while (acc_ + EPS >= TICK) {
        acc_ -= TICK;
        ++n;
    }
    if (acc_ < 0) acc_ = 0;
    if (n > max_catch_up_) {
        dropped_ += n - max_catch_up_;
        n = max_catch_up_;
    }
    total_ += n;
    return n;
}

}  // namespace zb
