#include "services/ads.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/core/clock.h"

namespace zb {

void Ads::start(AdSdk* sdk, bool dev_run, Settings settings) {
    sdk_ = sdk;
    dev_run_ = dev_run;
    settings_ = std::move(settings);
    if (!sdk_) return;
    // Reports wait in the inbox for the end of the frame they arrived in.
    sdk_->report = [this](const AdReport& r) { inbox_.push_back(r); };
    if (sdk_->available()) sdk_->init(settings_.app_key);
}

bool Ads::enabled() const { return (sdk_ && sdk_->available()) || dev_run_; }

bool Ads::can_show_rewarded() const {
    return enabled() && !busy_ && sdk_ && sdk_->available() && sdk_->ready(settings_.zone);
}

bool Ads::watch_rewarded(std::function<void(bool)> done) {
    if (!can_show_rewarded()) return false;
    busy_ = true;
    busy_zone_ = settings_.zone;
    got_reward_ = false;
    on_done_ = std::move(done);
    if (!sdk_->show(settings_.zone)) finish(busy_zone_);
    return true;
}

bool Ads::just_closed() const { return busy_ || now_ms() - closed_ms_ < JUST_CLOSED_MS; }

int64_t Ads::free_cash_wait(int64_t free_cash_t, int64_t now_unix) {
    // The stamp comes from the profile file: any value must give a sane wait. One ahead of the
    // clock (a clock set back since) gives one cool-down, not years.
    if (free_cash_t >= now_unix) return FREE_CASH_COOLDOWN;
    // now > stamp: their difference fits an unsigned 64-bit number exactly.
    const uint64_t since = static_cast<uint64_t>(now_unix) - static_cast<uint64_t>(free_cash_t);
    if (since >= static_cast<uint64_t>(FREE_CASH_COOLDOWN)) return 0;
    return FREE_CASH_COOLDOWN - static_cast<int64_t>(since);
}

int64_t Ads::free_cash_wait(int64_t free_cash_t) const {
    const Clock& c = clock ? *clock : Clock::get();
    return free_cash_wait(free_cash_t, c.unix_time());
}

void Ads::focus_regained() {
    if (busy_) waits_.push_back({t_ + FOCUS_FALLBACK, Wait::Finish, busy_zone_});
}

void Ads::request(const std::string& zone) {
    if (sdk_ && sdk_->available()) sdk_->load(zone);
}

void Ads::set_muted(bool on) {
    if (muted_ == on) return;
    muted_ = on;
    if (on_mute) on_mute(on);
}

void Ads::finish(const std::string& zone) {
    // Each sequence finishes once, whichever of close, grace, show failure or focus comes first.
    if (!busy_ || zone != busy_zone_) return;
    busy_ = false;
    busy_zone_.clear();
    closed_ms_ = now_ms();
    set_muted(false);
    // Taken out before the call: the callback may ask for the next video at once.
    std::function<void(bool)> cb = std::move(on_done_);
    on_done_ = nullptr;
    const bool rewarded = got_reward_;
    got_reward_ = false;
    if (cb) cb(rewarded);
}

void Ads::handle(const AdReport& r) {
    switch (r.kind) {
        case AdReport::Initialised: request(settings_.zone); break;
        case AdReport::Loaded:
            if (r.zone == settings_.zone) rewarded_ready.emit();
            break;
        case AdReport::LoadFailed: waits_.push_back({t_ + LOAD_RETRY, Wait::Reload, r.zone}); break;
        case AdReport::Opened:
            // Only a running video mutes: an open reported after its sequence was given up (the
            // focus fallback) would otherwise leave the game silent for good.
            if (busy_ && r.zone == busy_zone_) set_muted(true);
            break;
        case AdReport::Rewarded:
            if (busy_ && r.zone == busy_zone_) got_reward_ = true;
            reward_earned.emit();
            break;
        case AdReport::ShowFailed: finish(r.zone); break;
        case AdReport::Closed:
            closed_ms_ = now_ms();
            request(settings_.zone);
            if (busy_ && r.zone == busy_zone_ && r.zone == settings_.zone && !got_reward_)
                waits_.push_back({t_ + REWARD_GRACE, Wait::Finish, r.zone});  // a late reward still counts
            else
                finish(r.zone);
            break;
    }
}

void Ads::step(double real_dt) {
    if (real_dt > 0) t_ += real_dt;
    if (sdk_) sdk_->step(real_dt > 0 ? real_dt : 0);
    // Waits that are due, in the order they were set.
    std::vector<Wait> due;
    for (auto it = waits_.begin(); it != waits_.end();) {
        if (it->due <= t_ + 1e-9) {
            due.push_back(*it);
            it = waits_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Wait& w : due) {
        if (w.kind == Wait::Finish) finish(w.zone);
        else request(w.zone);
    }
    // The frame's reports; one handled may queue another (handled next frame).
    std::deque<AdReport> now;
    now.swap(inbox_);
    for (const AdReport& r : now) handle(r);
}

}  // namespace zb
