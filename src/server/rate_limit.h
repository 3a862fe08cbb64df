#pragma once
// Token buckets by key (a player, an address): each holds up to `burst` requests and refills at
// `rate` a second. Buckets that have refilled completely are forgotten now and then, so the
// table stays as small as the set of recent callers. Every request takes from one, so the table
// is split in parts by key, each with its own lock: callers of different keys rarely meet.
#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zb::server {

class RateLimiter {
public:
    RateLimiter(double rate, double burst) : rate_(rate), burst_(burst) {}
    // Takes one request from the key's bucket at time `now` (seconds). False when it is empty;
    // *retry_after then holds the whole seconds until one is back.
    bool take(const std::string& key, double now, int* retry_after = nullptr);
    size_t size() const;
    double rate() const { return rate_; }
    double burst() const { return burst_; }

private:
    struct Bucket {
        double level;
        double at;
    };
    struct Part {
        mutable std::mutex mu;
        std::unordered_map<std::string, Bucket> buckets;
        double last_sweep = 0;
    };
    static constexpr size_t PARTS = 16;
    double rate_, burst_;
    std::array<Part, PARTS> parts_;
};

}  // namespace zb::server
