#include "server/server.h"

#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

#include "server/http_util.h"
#include "server/routes.h"

namespace zb::server {

namespace {
thread_local std::chrono::steady_clock::time_point request_start;

std::string utc_now() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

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
        case 413: return "too_large";
        case 414: return "too_large";
        case 415: return "media";
        default: return status >= 500 ? "server" : "bad_request";
    }
}
}  // namespace

std::string log_line(const std::string& when, const std::string& addr, const std::string& method,
                     const std::string& path, int status, size_t bytes, double ms) {
    char tail[96];
    std::snprintf(tail, sizeof tail, " %d %zuB %.1fms", status, bytes, ms);
    return when + " " + clean_for_log(addr, 64) + " " + clean_for_log(method, 16) + " " + clean_for_log(path, 160) + tail;
}

void configure(httplib::Server& svr, Context& ctx, std::FILE* log) {
    svr.set_payload_max_length(ctx.settings.max_body);
    svr.set_read_timeout(10, 0);
    svr.set_write_timeout(10, 0);
    svr.set_keep_alive_timeout(15);
    svr.set_keep_alive_max_count(1000);
    svr.set_tcp_nodelay(true);
    // Request threads mostly wait for the group commit: more of them than cores keeps the groups
    // full under load.
    const unsigned threads = std::max(32u, std::thread::hardware_concurrency() * 2);
    svr.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };

    svr.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        request_start = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    svr.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) refuse(res, res.status, error_word(res.status));
    });
    svr.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        refuse(res, 500, "server");
    });
    if (log) {
        static std::mutex log_mu;
        svr.set_logger([log](const httplib::Request& req, const httplib::Response& res) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - request_start).count();
            const std::string line = log_line(utc_now(), req.remote_addr, req.method, req.path, res.status,
                                              res.body.size(), ms);
            std::lock_guard<std::mutex> lk(log_mu);
            std::fprintf(log, "%s\n", line.c_str());
            std::fflush(log);
        });
    }

    add_identify_routes(svr, ctx);
    add_board_routes(svr, ctx);
    add_save_routes(svr, ctx);
    add_config_routes(svr, ctx);
    add_update_routes(svr, ctx);
}

}  // namespace zb::server
