#pragma once
// Token buckets by key (a player, an address): each holds up to `burst` requests and refills at
// `rate` a second. Buckets that have refilled completely are forgotten now and then, so the
// table stays as small as the set of recent callers.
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
    double rate_, burst_;
    mutable std::mutex mu_;
    std::unordered_map<std::string, Bucket> buckets_;
    double last_sweep_ = 0;
};

}  // namespace zb::server
