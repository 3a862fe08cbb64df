#pragma once
// zarbad-server's HTTP side: limits, the one log line per request, the JSON error answers, and
// every route group registered on one cpp-httplib server.
#include <cstdio>
#include <functional>
#include <string>

#include <httplib.h>

#include "server/context.h"

namespace zb::server {

// One log line: UTC time, address, method, path (control bytes escaped, query left out), status,
// answer bytes and milliseconds. Never a header or a body, so never a token, key or secret.
std::string log_line(const std::string& when, const std::string& addr, const std::string& method,
                     const std::string& path, int status, size_t bytes, double ms);

// Sets the server up on the context: limits, logger (to `log`, nullptr for none), error answers
// and every route group.
void configure(httplib::Server& svr, Context& ctx, std::FILE* log);

}  // namespace zb::server
