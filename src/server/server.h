#pragma once
// zarbad-server's HTTP side: the one log line per request, the JSON error answers of what the
// HTTP server refuses itself, and every route group registered on one table of routes.
#include <cstdio>
#include <string>

#include "server/context.h"
#include "server/http.h"
#include "server/http_server.h"

namespace zb::server {

// One log line: UTC time, address, method, path (control bytes escaped, query left out; "-" for
// what the request did not get as far as saying), status, answer bytes and milliseconds from the
// request's first byte. Never a header or a body, so never a token, key or secret.
std::string log_line(const std::string& when, const std::string& addr, const std::string& method,
                     const std::string& path, int status, size_t bytes, double ms);

// Every route group on the table.
void add_routes(Router& routes, Context& ctx);
// The server's own refusals as JSON errors, and the log (to `log`, nullptr for none).
void configure(HttpServer& http, std::FILE* log);

}  // namespace zb::server
