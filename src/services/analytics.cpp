/*
 * Turns play events into SDK calls and a local record of them. The public calls follow one path:
 * when reporting is active they forward to the SDK, then they hand the same event to record(),
 * which appends it to the log file if a path is set and to a bounded queue in memory. The local
 * record therefore fills even where nothing is sent. start() decides whether sending is on.
 */
#include "services/analytics.h"

#include <cstdio>
#include <utility>

#include "platform/core/log_text.h"
#include "services/ads.h"

namespace zb {

const std::vector<std::string>& Analytics::ITEM_TYPES() {
    static const std::vector<std::string> t = {"car", "paint", "revive", "mission", "daily", "wheel", "run", "ad"};
    return t;
}

void Analytics::start(bool phone, bool dev_run, AnalyticsSdk* sdk, Ads* ads, const std::string& version,
                      const Settings& settings) {
    active_ = false;
    sdk_ = nullptr;
    // Connected before the early return below, so rewards are recorded on desktop and in
    // development runs too.
    if (ads) ads->reward_earned.connect([this] { design("ad:rewarded"); }, life_.handle());
    if (!phone || dev_run || !sdk) return;
    sdk->set_info_log(false);
    sdk->set_build(version);
    sdk->set_currencies({CURRENCY});
    sdk->set_item_types(ITEM_TYPES());
    sdk->init(settings.game_key, settings.secret_key);
    // sdk_ is set before active_, and the other methods dereference sdk_ on the strength of
    // active_ alone.
    sdk_ = sdk;
    active_ = true;
}

Analytics::~Analytics() {
    if (log_) std::fclose(log_);
}

void Analytics::record(AnalyticsEvent e) {
    if (!log_path.empty() && write_failures_ == 0) {
        if (!log_ || log_open_ != log_path) {
            if (log_) std::fclose(log_);
            log_ = std::fopen(log_path.c_str(), "ab");
            log_open_ = log_path;
        }
        std::FILE* f = log_;
        bool ok = f != nullptr;
        if (f) {
            // One event a line, whatever the event's texts hold (a crash context's texts come
            // from a file on the device); on the disk as soon as it is written.
            const std::string kind = log_escape(e.kind), id = log_escape(e.id);
            if (e.value) ok = std::fprintf(f, "%s %s %.6g\n", kind.c_str(), id.c_str(), *e.value) > 0;
            else ok = std::fprintf(f, "%s %s\n", kind.c_str(), id.c_str()) > 0;
            // The flush comes first in the expression so that it runs even after a failed print.
            ok = (std::fflush(f) == 0) && ok;
        }
        // A failed open counts as well; one failure closes the gate at the top for good.
        if (!ok) ++write_failures_;
    }
    events_.push_back(std::move(e));
    while (events_.size() > CAP) events_.pop_front();
}

void Analytics::chase_start() {
    if (active_) sdk_->progression("Start", "Chase", std::nullopt);
    record({"progression", "Start:Chase", std::nullopt});
}

void Analytics::chase_end(int score, int stars, double seconds, bool revived) {
    if (active_) sdk_->progression("Fail", "Chase", score);
    record({"progression", "Fail:Chase", static_cast<double>(score)});
    design("run:stars", static_cast<double>(stars));
    design("run:seconds", seconds);
    if (revived) design("run:revive");
}

void Analytics::design(const std::string& id, std::optional<double> value) {
    if (active_) sdk_->design(id, value);
    record({"design", id, value});
}

void Analytics::money(const std::string& flow, int64_t amount, const std::string& item_type,
                      const std::string& item_id) {
    if (amount <= 0) return;
    if (active_) sdk_->resource(flow, CURRENCY, static_cast<double>(amount), item_type, item_id);
    // A "Source" of 250 with type "run" and item "chase" is recorded as "Source:dollars:run:chase"
    // with value 250.
    record({"resource", flow + ":" + CURRENCY + ":" + item_type + ":" + item_id, static_cast<double>(amount)});
}

}  // namespace zb
