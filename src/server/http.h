#pragma once
// What a route sees of HTTP: the request (method, path, query parameters, headers, body, the
// caller's address and the groups of the route's pattern) and the answer it fills in (status,
// headers, body), and the table of routes that picks a handler by method and path. The server
// loop (http_server.h) reads requests off the sockets and writes the answers back.
#include <cstddef>
#include <functional>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zb::server {

// Header names compare without regard to case; the first of equal names counts.
using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct Request {
    std::string method;
    std::string path;         // the target without its query, percent-decoded
    std::string remote_addr;  // the peer's address ("" when not known)
    std::string body;
    HeaderList headers;
    std::vector<std::pair<std::string, std::string>> params;  // the query, decoded, in order
    std::vector<std::string> matches;  // the route pattern's match: [0] the path, [1..] its groups

    bool has_header(std::string_view name) const;
    std::string get_header_value(std::string_view name) const;  // "" when absent
    bool has_param(std::string_view name) const;
    std::string get_param_value(std::string_view name) const;  // "" when absent
};

struct Response {
    int status = 200;
    std::string body;
    std::string content_type;
    HeaderList headers;

    void set_header(const std::string& name, const std::string& value);
    void set_content(std::string text, const std::string& type);
};

using Handler = std::function<void(const Request&, Response&)>;

// The routes: a pattern (a regular expression the whole path must match) per method.
class Router {
public:
    void Get(const std::string& pattern, Handler h) { add("GET", pattern, std::move(h)); }
    void Post(const std::string& pattern, Handler h) { add("POST", pattern, std::move(h)); }
    void Patch(const std::string& pattern, Handler h) { add("PATCH", pattern, std::move(h)); }

    // Runs the handler of the first route that matches the request's method and path, with the
    // pattern's groups in req.matches. False when none does (nothing is written to res).
    bool route(Request& req, Response& res) const;

private:
    struct Route {
        std::string method;
        std::regex pattern;
        Handler handler;
        // What every matching path begins with (the pattern's text before its first special
        // character), and whether that is the whole pattern: most paths are told apart, and
        // plain ones matched, without running the expression.
        std::string prefix;
        bool plain = false;
    };
    void add(const char* method, const std::string& pattern, Handler h);
    std::vector<Route> routes_;
};

// Percent-decoding (in a query, '+' is a space too); invalid escapes stay as they are.
std::string url_decode(std::string_view s, bool plus_is_space);
// The query's name=value pairs, decoded.
std::vector<std::pair<std::string, std::string>> parse_query(std::string_view query);
bool same_name(std::string_view a, std::string_view b);

}  // namespace zb::server
