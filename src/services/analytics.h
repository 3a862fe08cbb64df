#pragma once
// Analytics: the one process-wide service that reports play: design events (colon-joined ids with
// an optional number), the progression of each chase, and resource events for every flow of the
// dollar currency. It sends to an analytics SDK only on phones, outside development runs, when
// the SDK is there; everywhere else nothing is sent and nothing fails.
//
// Whatever the game raises is also kept in memory (the newest CAP events, for tests and tools)
// and, in a development run, appended to a log file one event a line (`log_path`), so a developer
// can read what a session would have reported.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/lifetime.h"

namespace zb {

class Ads;

struct AnalyticsEvent {
    std::string kind;  // "progression", "design" or "resource"
    std::string id;    // "Start:Chase", "run:stars", "Sink:dollars:city:tehran", ...
    std::optional<double> value;
    bool operator==(const AnalyticsEvent&) const = default;
};

// What the game asks of an analytics SDK, by role.
class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;
    virtual void set_info_log(bool on) = 0;
    virtual void set_build(const std::string& version) = 0;
    virtual void set_currencies(const std::vector<std::string>& list) = 0;
    virtual void set_item_types(const std::vector<std::string>& list) = 0;
    virtual void init(const std::string& game_key, const std::string& secret_key) = 0;
    virtual void design(const std::string& id, std::optional<double> value) = 0;
    virtual void progression(const std::string& status, const std::string& part, std::optional<int64_t> score) = 0;
    virtual void resource(const std::string& flow, const std::string& currency, double amount,
                          const std::string& item_type, const std::string& item_id) = 0;
};

class Analytics {
public:
    static constexpr size_t CAP = 512;
    static constexpr const char* CURRENCY = "dollars";
    static const std::vector<std::string>& ITEM_TYPES();

    struct Settings {
        std::string game_key;    // 32 hexadecimal digits, a setting
        std::string secret_key;  // 40 hexadecimal digits, a setting; never logged
    };

    // Process start, once, after the catalogue and the video service exist: active only on a
    // phone, outside a development run, with the SDK present. Every reward of the video service
    // raises "ad:rewarded".
    void start(bool phone, bool dev_run, AnalyticsSdk* sdk, Ads* ads, const std::string& version,
               const Settings& settings);
    Analytics() = default;
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;
    bool active() const { return active_; }

    std::string log_path;  // development runs: every event raised is appended here

    void chase_start();
    // A chase ended: "Fail" of "Chase" with the score, "run:stars", "run:seconds", and
    // "run:revive" when the run had been revived.
    void chase_end(int score, int stars, double seconds, bool revived);
    void design(const std::string& id, std::optional<double> value = std::nullopt);
    // flow "Source" or "Sink"; amounts of 0 or less are not sent.
    void money(const std::string& flow, int64_t amount, const std::string& item_type, const std::string& item_id);

    const std::deque<AnalyticsEvent>& events() const { return events_; }
    void clear_events() { events_.clear(); }
    // Lines that could not be written to the log (the log is given up after the first failure).
    int write_failures() const { return write_failures_; }

private:
    void record(AnalyticsEvent e);
    bool active_ = false;
    AnalyticsSdk* sdk_ = nullptr;
    std::deque<AnalyticsEvent> events_;
    int write_failures_ = 0;
    // The log stays open from one event to the next (an event is then one write, not an open, a
    // write and a close), and is opened again when log_path changes.
    std::FILE* log_ = nullptr;
    std::string log_open_;
    Lifetime life_;
};

}  // namespace zb
