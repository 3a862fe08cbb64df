#include "services/ads.h"

#include <algorithm>
#include <utility>

namespace zb {

bool Ads::watch_rewarded(std::function<void(bool)> done) {
    if (!can_show_rewarded() || !done) return false;
    done_ = std::move(done);
    phase_ = Phase::Playing;
    t_ = 0;
    ++shown_;
    if (on_mute) on_mute(true);
    return true;
}

void Ads::finish(bool rewarded) {
    phase_ = Phase::Idle;
    since_close_ = 0;
    // Taken out before the call: the callback may ask for the next video at once.
    std::function<void(bool)> cb = std::move(done_);
    done_ = nullptr;
    if (on_mute) on_mute(false);
    if (cb) cb(rewarded);
}

void Ads::step(double dt) {
    if (!(dt > 0)) return;
    if (phase_ == Phase::Idle) {
        since_close_ += dt;
        return;
    }
    t_ += dt;
    if (phase_ == Phase::Playing && t_ >= video_length) {
        if (grant) {
            finish(true);
        } else {
            // Closed without the reward: a late one may still arrive, so wait before saying no.
            phase_ = Phase::Late;
            t_ = 0;
        }
    } else if (phase_ == Phase::Late && t_ >= LATE_REWARD_WAIT) {
        finish(false);
    }
}

double Ads::free_cash_wait(int64_t free_cash_t, int64_t now_unix) {
    return std::max(0.0, static_cast<double>(free_cash_t) + FREE_CASH_GAP - static_cast<double>(now_unix));
}

}  // namespace zb
