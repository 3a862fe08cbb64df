#pragma once
// Analytics: the game's own event log. Nothing leaves the device: events are kept in memory (the
// newest CAP of them) and, when a path is given, appended to a text file one event a line, so a
// developer can read what a session reported.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace zb {

struct AnalyticsEvent {
    std::string kind;  // "progression", "design" or "resource"
    std::string id;    // "Start:Chase", "run:stars", "Sink:dollars:city:tehran", ...
    std::optional<double> value;
    bool operator==(const AnalyticsEvent&) const = default;
};

class Analytics {
public:
    static constexpr size_t CAP = 512;

    bool active = true;
    std::string log_path;  // "" keeps the events in memory only

    void chase_start();
    // A run ended: "Fail" of "Chase" with the score, "run:stars", "run:seconds", and "run:revive"
    // when the run had been revived.
    void chase_end(int score, int stars, double seconds, bool revived);
    void design(const std::string& id, std::optional<double> value = std::nullopt);
    // flow "Source" or "Sink"; amounts of 0 or less are not sent.
    void money(const std::string& flow, int64_t amount, const std::string& item_type, const std::string& item_id);

    const std::deque<AnalyticsEvent>& events() const { return events_; }
    // Lines that could not be written to the log (the log is given up after the first failure).
    int write_failures() const { return write_failures_; }

private:
    void record(AnalyticsEvent e);
    std::deque<AnalyticsEvent> events_;
    int write_failures_ = 0;
};

}  // namespace zb
