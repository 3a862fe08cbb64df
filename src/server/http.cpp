/*
 * Holds the request and response lookups, the route table and the decoding of URLs and queries.
 * Router::add prepares each pattern once, and Router::route tries the routes in the order they
 * were added, fills req.matches and runs the first that fits. Header names compare without regard
 * to case, parameter names exactly.
 */
#include "server/http.h"

#include <cstring>

namespace zb::server {

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Folds ASCII letters only, independent of the locale; other bytes must be equal.
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

namespace {
template <class List>
const std::string* find_in(const List& list, std::string_view name, bool any_case) {
    // The first entry wins when a name repeats. The pointer refers into the list and lasts only as
    // long as that entry does.
    for (const auto& [k, v] : list)
        if (any_case ? same_name(k, name) : k == name) return &v;
    return nullptr;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool Request::has_header(std::string_view name) const { return find_in(headers, name, true) != nullptr; }
std::string Request::get_header_value(std::string_view name) const {
    const std::string* v = find_in(headers, name, true);
    return v ? *v : std::string();
}
bool Request::has_param(std::string_view name) const { return find_in(params, name, false) != nullptr; }
std::string Request::get_param_value(std::string_view name) const {
    const std::string* v = find_in(params, name, false);
    return v ? *v : std::string();
}

void Response::set_header(const std::string& name, const std::string& value) {
    for (auto& [k, v] : headers)
        if (same_name(k, name)) {
            // Replaces the value in place, so the spelling of the name that was set first stays.
            v = value;
            return;
        }
    headers.emplace_back(name, value);
}

void Response::set_content(std::string text, const std::string& type) {
    body = std::move(text);
    content_type = type;
}

void Router::add(const char* method, const std::string& pattern, Handler h) {
    Route r{method, std::regex(pattern), std::move(h), {}, false};
    // The literal text before the first special character lets route skip most regex work. A
    // pattern with no special character is compared as a plain string.
    const size_t special = pattern.find_first_of("\\^$.|?*+()[]{}");
    r.plain = special == std::string::npos;
    r.prefix = pattern.substr(0, special);
    // A quantifier makes the character before it optional: it is not part of every match.
    if (!r.plain && !r.prefix.empty() && std::strchr("?*{", pattern[special])) r.prefix.pop_back();
    routes_.push_back(std::move(r));
}

bool Router::route(Request& req, Response& res) const {
    std::smatch m;
    for (const Route& r : routes_) {
        if (r.method != req.method) continue;
        if (r.plain) {
            if (req.path != r.prefix) continue;
            // Index 0 holds the whole path here just as in the regex case, where the groups follow
            // it.
            req.matches.assign(1, req.path);
        } else {
            if (req.path.compare(0, r.prefix.size(), r.prefix) != 0 || !std::regex_match(req.path, m, r.pattern)) continue;
            req.matches.clear();
            for (const auto& g : m) req.matches.push_back(g.str());
        }
        r.handler(req, res);
        return true;
    }
    return false;
}

std::string url_decode(std::string_view s, bool plus_is_space) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '+' && plus_is_space) {
            out += ' ';
        } else if (c == '%' && i + 2 < s.size() && hex_digit(s[i + 1]) >= 0 && hex_digit(s[i + 2]) >= 0) {
            out += static_cast<char>(hex_digit(s[i + 1]) * 16 + hex_digit(s[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> parse_query(std::string_view query) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        const std::string_view part = query.substr(start, end - start);
        if (!part.empty()) {
            const size_t eq = part.find('=');
            // Splitting happens before decoding, so an escaped & or = stays inside its name or
            // value. "a=1&&b" gives a with "1" and b with an empty value; the empty part is
            // skipped.
            if (eq == std::string_view::npos) out.emplace_back(url_decode(part, true), "");
            else out.emplace_back(url_decode(part.substr(0, eq), true), url_decode(part.substr(eq + 1), true));
        }
        start = end + 1;
    }
    return out;
}

}  // namespace zb::server
