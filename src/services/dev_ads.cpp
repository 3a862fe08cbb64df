/*
 * Imitates an ad SDK with timers that step() moves on. A load() request becomes ready after
 * LOAD_TIME, show() uses up that one ad, and the stages are told through the report callback,
 * while the mode decides whether the load fails and when a reward comes.
 */
#include "services/dev_ads.h"

namespace zb {

bool DevAdSdk::parse_mode(const std::string& s, Mode* out) {
    if (s == "reward") *out = Mode::Reward;
    else if (s == "noreward") *out = Mode::NoReward;
    else if (s == "fail") *out = Mode::Fail;
    else if (s == "late") *out = Mode::Late;
    else return false;
    return true;
}

void DevAdSdk::say(AdReport::Kind k, const std::string& zone) {
    if (!report) return;
    AdReport r;
    r.kind = k;
    r.zone = zone;
    if (k == AdReport::LoadFailed) r.message = "no fill";
    report(r);
}

void DevAdSdk::init(const std::string&) {
    inited_ = true;
    say(AdReport::Initialised, "");
}

void DevAdSdk::load(const std::string& zone) {
    // One ad at a time: a request made before init(), during a load or with an ad already loaded
    // is ignored without a report.
    if (!inited_ || loaded_ || loading_) return;
    loading_ = true;
    load_t_ = 0;
    zone_ = zone;
}

bool DevAdSdk::ready(const std::string& zone) const { return loaded_ && zone == zone_ && !playing_; }

bool DevAdSdk::show(const std::string& zone) {
    if (!ready(zone)) return false;
    loaded_ = false;
    playing_ = true;
    play_t_ = 0;
    said_open_ = false;
    return true;
}

void DevAdSdk::step(double dt) {
    if (loading_) {
        load_t_ += dt;
        if (load_t_ >= LOAD_TIME) {
            loading_ = false;
            if (mode == Mode::Fail) {
                say(AdReport::LoadFailed, zone_);
            } else {
                loaded_ = true;
                say(AdReport::Loaded, zone_);
            }
        }
    }
    if (playing_) {
        if (!said_open_) {
            said_open_ = true;
            say(AdReport::Opened, zone_);
        }
        play_t_ += dt;
        if (play_t_ >= VIDEO_TIME) {
            playing_ = false;
            if (mode == Mode::Reward) say(AdReport::Rewarded, zone_);
            say(AdReport::Closed, zone_);
            if (mode == Mode::Late) late_t_ = LATE_REWARD;
        }
    } else if (late_t_ >= 0) {
        // Counts down only while no video plays. Passing below 0 grants the reward once and also
        // switches the timer off, since the test above then fails.
        late_t_ -= dt;
        if (late_t_ < 0) say(AdReport::Rewarded, zone_);
    }
}

}  // namespace zb
