#include "server/rate_limit.h"

#include <algorithm>
#include <cmath>

namespace zb::server {

bool RateLimiter::take(const std::string& key, double now, int* retry_after) {
    std::lock_guard<std::mutex> lk(mu_);
    if (now - last_sweep_ > 60) {
        last_sweep_ = now;
        const double full_after = burst_ / std::max(rate_, 1e-9);
        std::erase_if(buckets_, [&](const auto& kv) { return now - kv.second.at > full_after; });
    }
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) {
        b.level = std::min(burst_, b.level + std::max(0.0, now - b.at) * rate_);
        b.at = now;
    }
    if (b.level >= 1.0) {
        b.level -= 1.0;
        return true;
    }
    if (retry_after) *retry_after = std::max(1, static_cast<int>(std::ceil((1.0 - b.level) / std::max(rate_, 1e-9))));
    return false;
}

size_t RateLimiter::size() const {
    std::lock_guard<std::mutex> lk(mu_);
    return buckets_.size();
}

}  // namespace zb::server
