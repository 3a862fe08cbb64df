#include "services/analytics.h"

#include <cstdio>
#include <utility>

#include "platform/core/log_text.h"

namespace zb {

void Analytics::record(AnalyticsEvent e) {
    if (!active) return;
    if (!log_path.empty() && write_failures_ == 0) {
        std::FILE* f = std::fopen(log_path.c_str(), "ab");
        bool ok = f != nullptr;
        if (f) {
            // One event a line, whatever the event's texts hold (a crash context's texts come
            // from a file on the device).
            const std::string kind = log_escape(e.kind), id = log_escape(e.id);
            if (e.value) ok = std::fprintf(f, "%s %s %.6g\n", kind.c_str(), id.c_str(), *e.value) > 0;
            else ok = std::fprintf(f, "%s %s\n", kind.c_str(), id.c_str()) > 0;
            ok = (std::fclose(f) == 0) && ok;
        }
        if (!ok) ++write_failures_;
    }
    events_.push_back(std::move(e));
    while (events_.size() > CAP) events_.pop_front();
}

void Analytics::chase_start() { record({"progression", "Start:Chase", std::nullopt}); }

void Analytics::chase_end(int score, int stars, double seconds, bool revived) {
    record({"progression", "Fail:Chase", static_cast<double>(score)});
    record({"design", "run:stars", static_cast<double>(stars)});
    record({"design", "run:seconds", seconds});
    if (revived) record({"design", "run:revive", std::nullopt});
}

void Analytics::design(const std::string& id, std::optional<double> value) { record({"design", id, value}); }

void Analytics::money(const std::string& flow, int64_t amount, const std::string& item_type,
                      const std::string& item_id) {
    if (amount <= 0) return;
    record({"resource", flow + ":dollars:" + item_type + ":" + item_id, static_cast<double>(amount)});
}

}  // namespace zb
