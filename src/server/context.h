#pragma once
// What every route group of the server shares: the settings, the store, the rate limits, the
// operator's files and the clock. One per server; the request threads read it concurrently, and
// everything in it that changes guards itself.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "server/operator_file.h"
#include "server/rate_limit.h"
#include "server/store.h"

namespace zb::server {

struct Settings {
    std::string access_key;          // the backend's access key; "" turns the backend routes off
    std::string service = "torvane"; // the service name a client identifies with
    double token_rate = 20, token_burst = 40;       // requests per second per player
    double identify_rate = 20, identify_burst = 600;  // identifications per second per address
    int64_t token_ttl = 24 * 3600;   // seconds a session token lives
    int keep_tokens = 5;             // newest tokens a player keeps
    int max_saves = 8;               // saves per player
    int page_default = 50, page_max = 100;  // leaderboard rows per read
    size_t max_body = 256 * 1024;    // bytes of a request body
    size_t max_cfg = 192 * 1024;     // bytes of a save's profile text
    int64_t max_score = 3000000;     // the highest score a board takes
    std::string update_file;         // the update answer the operator edits ("" none)
    std::string config_file;         // the live configuration the operator edits ("" none)
};

struct Context {
    explicit Context(Settings s, Store& st);
    Settings settings;
    Store& store;
    RateLimiter token_limiter, identify_limiter;
    OperatorFile update, config;
    // Milliseconds since the epoch; tests may move it.
    std::function<int64_t()> now_ms;
    int64_t now() const { return now_ms() / 1000; }
    double now_s() const { return static_cast<double>(now_ms()) / 1000.0; }

    // Takes the live configuration's word lists into the name check when the file changed.
    void refresh_word_lists();

private:
    std::mutex lists_mu_;
    std::shared_ptr<const nlohmann::json> lists_from_;
};

}  // namespace zb::server
