#pragma once
// zarbad-server's HTTP side: the one log line per request, the JSON error answers of what the
// HTTP server refuses itself, and every route group registered on one table of routes.
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "server/context.h"
#include "server/http.h"
#include "server/http_server.h"

namespace zb::server {

// One log line: UTC time, address, method, path (control bytes escaped, query left out; "-" for
// what the request did not get as far as saying), status, answer bytes and milliseconds from the
// request's first byte. Never a header or a body, so never a token, key or secret.
std::string log_line(const std::string& when, const std::string& addr, const std::string& method,
                     const std::string& path, int status, size_t bytes, double ms);

// The request log: lines are gathered and written out together, at most a tenth of a second
// after they were made (one write for many requests under load, not one each); flush() and the
// destructor write what waits.
class RequestLog {
public:
    explicit RequestLog(std::FILE* out);
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;
    void add(const std::string& line);
    void flush();

private:
    std::FILE* out_;
    std::mutex out_mu_, mu_;
    std::condition_variable cv_;
    std::string pending_;
    bool stop_ = false;
    std::thread flusher_;
};

// Every route group on the table.
void add_routes(Router& routes, Context& ctx);
// The server's own refusals as JSON errors, and the log (nullptr for none).
void configure(HttpServer& http, RequestLog* log);

}  // namespace zb::server
