/*
 * Registers the route groups on one table and gives the HTTP server its JSON refusals and its
 * request log. For each logged request the hook formats a line and hands it to RequestLog::add,
 * which appends it to a buffer in memory. A background thread swaps that buffer out and writes it
 * in one go, so requests do not wait for the file. The buffer and the stop flag are shared under
 * mu_, while out_mu_ covers the writing. The log has to outlive the server that was configured
 * with it.
 */
#include "server/server.h"

#include <chrono>
#include <ctime>
#include <mutex>

#include "server/http_util.h"
#include "server/routes.h"

namespace zb::server {

namespace {

// gmtime_r fills a local struct, so threads calling this together share no buffer. The result is
// 20 characters for a four-digit year.
std::string utc_now() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// The length is checked before each byte, so an escape may run past max: with max 16 and 15
// characters gathered, a newline adds "%0A" for 18, and a further byte adds "..." for 21.
std::string clean_for_log(const std::string& s, size_t max) {
    std::string out;
    for (unsigned char c : s) {
        if (out.size() >= max) {
            out += "...";
            break;
        }
        if (c < 0x20 || c == 0x7f || c >= 0x80 || c == '"' || c == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

const char* error_word(int status) {
    switch (status) {
        case 400: return "bad_request";
        case 404: return "not_found";
        case 405: return "method";
        case 408: return "timeout";
        case 413: return "too_large";
        case 414: return "too_large";
        case 415: return "media";
        case 429: return "rate";
        case 431: return "too_large";
        case 501: return "bad_request";  // a transfer coding the server does not take
        case 503: return "busy";         // as many connections as it can hold
        case 505: return "bad_request";
        // Statuses without a word of their own fall back by class: 502 gives "server", 418 gives
        // "bad_request".
        default: return status >= 500 ? "server" : "bad_request";
    }
}
}  // namespace

std::string log_line(const std::string& when, const std::string& addr, const std::string& method,
                     const std::string& path, int status, size_t bytes, double ms) {
    char tail[96];
    std::snprintf(tail, sizeof tail, " %d %zuB %.1fms", status, bytes, ms);
    auto known = [](const std::string& s, size_t max) { return s.empty() ? std::string("-") : clean_for_log(s, max); };
    return when + " " + known(addr, 64) + " " + known(method, 16) + " " + known(path, 160) + tail;
}

void add_routes(Router& routes, Context& ctx) {
    add_identify_routes(routes, ctx);
    add_board_routes(routes, ctx);
    add_save_routes(routes, ctx);
    add_config_routes(routes, ctx);
    add_update_routes(routes, ctx);
    add_online_routes(routes, ctx);
}

RequestLog::RequestLog(std::FILE* out) : out_(out) {
    flusher_ = std::thread([this] {
        for (;;) {
            {
                // The lock ends with this block because flush takes mu_ itself, and a std::mutex
                // locked twice by one thread would deadlock.
                std::unique_lock<std::mutex> lk(mu_);
                cv_.wait_for(lk, std::chrono::milliseconds(100), [this] { return stop_; });
                if (stop_) return;
            }
            flush();
        }
    });
}

RequestLog::~RequestLog() {
    {
        std::lock_guard<std::mutex> lk(mu_);
        stop_ = true;
    }
    cv_.notify_all();
    flusher_.join();
    // Lines added after the thread's last round are still pending here. The file is not closed;
    // that stays with whoever opened it.
    flush();
}

void RequestLog::add(const std::string& line) {
    std::lock_guard<std::mutex> lk(mu_);
    pending_ += line;
    pending_ += '\n';
}

void RequestLog::flush() {
    // One writer at a time, so batches go out in the order they were gathered.
    std::lock_guard<std::mutex> out(out_mu_);
    std::string text;
    {
        // mu_ is held just for the swap, so add never waits for the disk. The lock order is
        // out_mu_, then mu_.
        std::lock_guard<std::mutex> lk(mu_);
        text.swap(pending_);
    }
    if (text.empty()) return;
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fflush(out_);
}

void configure(HttpServer& http, RequestLog* log) {
    http.set_refusal([](int status, Response& res) { refuse(res, status, error_word(status)); });
    if (log)
        http.set_logger([log](const Request& req, const Response& res, double ms) {
            log->add(log_line(utc_now(), req.remote_addr, req.method, req.path, res.status, res.body.size(), ms));
        });
}

}  // namespace zb::server
