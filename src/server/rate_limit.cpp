/*
 * Picks a part by the key's hash, sweeps it when due, then refills and charges the key's bucket,
 * all under that part's lock.
 */
#include "server/rate_limit.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace zb::server {

bool RateLimiter::take(const std::string& key, double now, int* retry_after) {
    Part& part = parts_[std::hash<std::string>{}(key) % PARTS];
    std::lock_guard<std::mutex> lk(part.mu);
    if (now - part.last_sweep > 60) {
        part.last_sweep = now;
        // Idle longer than this, a bucket is full again whatever its level, so dropping it changes
        // no answer: burst 10 at rate 2 gives 5 s.
        const double full_after = burst_ / std::max(rate_, 1e-9);
        std::erase_if(part.buckets, [&](const auto& kv) { return now - kv.second.at > full_after; });
    }
    auto [it, fresh] = part.buckets.try_emplace(key, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) {
        b.level = std::min(burst_, b.level + std::max(0.0, now - b.at) * rate_);
        b.at = now;
    }
    if (b.level >= 1.0) {
        b.level -= 1.0;
        return true;
    }
    // Level 0.25 at rate 0.5 lacks 0.75, which takes 1.5 s, rounded up to 2.
    if (retry_after) *retry_after = std::max(1, static_cast<int>(std::ceil((1.0 - b.level) / std::max(rate_, 1e-9))));
    return false;
}

size_t RateLimiter::size() const {
    size_t n = 0;
    for (const Part& p : parts_) {
        // Parts are locked in turn, so under concurrent calls the sum may mix moments.
        std::lock_guard<std::mutex> lk(p.mu);
        n += p.buckets.size();
    }
    return n;
}

}  // namespace zb::server
