/*
 * Fetches the update answer, decides whether it announces a newer version and turns it into the
 * data of the notice. The check runs one way: check() sends the request, its callback passes the
 * body to the static handle(), and the signal fires only if that returns a value. handle() uses no
 * object state, so it can be run on any text and options. Failures at any step end in silence; the
 * caller gets no error. The link helpers at the end stand apart and work on strings alone.
 */
#include "services/update_checker.h"

#include <cstdint>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/utf8.h"
#include "platform/core/json_in.h"
#include "platform/net/http.h"

namespace zb {

namespace {

// The Unicode white space characters. The zero-width non-joiner U+200C, common in Persian text, is
// not among them and so survives trimming.
bool is_space(uint32_t c) {
    return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Works on code points, not bytes, so a space of several bytes is removed whole. For text of
// nothing but spaces b meets e and the result is empty.
std::string trim(std::string_view s) {
    std::vector<uint32_t> cps = utf8::decode(s);
    size_t b = 0, e = cps.size();
    while (b < e && is_space(cps[b])) ++b;
    while (e > b && is_space(cps[e - 1])) --e;
    return utf8::encode(std::vector<uint32_t>(cps.begin() + static_cast<long>(b), cps.begin() + static_cast<long>(e)));
}

// Part i of a dot-separated version as a whole number: its digits in order, saturating.
uint64_t part_value(std::string_view part) {
    uint64_t v = 0;
    for (char c : part) {
        // Other characters are skipped, not treated as an end: "v2" is 2, but "12-beta3" is 123.
        if (c < '0' || c > '9') continue;
        const uint64_t d = static_cast<uint64_t>(c - '0');
        // Tested before multiplying, since unsigned overflow would wrap round to a small number
        // and make a huge version look old.
        if (v > (std::numeric_limits<uint64_t>::max() - d) / 10) return std::numeric_limits<uint64_t>::max();
        v = v * 10 + d;
    }
    return v;
}

// Always returns at least one part: "" gives one empty part and "1..2" gives three. The parts are
// views, valid only while the text behind s lives.
std::vector<std::string_view> split_dots(std::string_view s) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        const size_t dot = s.find('.', start);
        out.push_back(s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return out;
}

std::string lower_scheme(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos) return "";
    std::string s(url.substr(0, colon));
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')) return "";
    }
    return s;
}

}  // namespace

UpdateChecker::UpdateChecker(Options opts) : opts_(std::move(opts)) {}

// The first differing part decides: 1.10 is newer than 1.9 because 10 > 9. Equal versions, such as
// 1.2 and 1.2.0, give false.
bool UpdateChecker::is_newer(std::string_view a, std::string_view b) {
    const std::vector<std::string_view> pa = split_dots(a), pb = split_dots(b);
    const size_t n = std::max(pa.size(), pb.size());
    for (size_t i = 0; i < n; ++i) {
        const uint64_t x = i < pa.size() ? part_value(pa[i]) : 0;
        const uint64_t y = i < pb.size() ? part_value(pb[i]) : 0;
        if (x != y) return x > y;
    }
    return false;
}

std::string UpdateChecker::clean(std::string_view text) {
    std::string out;
    for (uint32_t c : utf8::decode(text)) {
        if (c >= 0x1F000 || c == 0xFE0F || c == 0x200D || (c >= 0x2600 && c <= 0x27BF)) continue;
        utf8::append(out, c);
    }
    // Trimming comes last because a removed emoji may leave the space that stood beside it at the
    // edge.
    return trim(out);
}

std::string UpdateChecker::store_url(std::string_view url, TargetStore store, std::string_view package) {
    static constexpr std::string_view MARKET = "market://";
    if (url.substr(0, MARKET.size()) != MARKET) return std::string(url);
    const char* scheme = store == TargetStore::Bazaar ? "bazaar://" : store == TargetStore::Myket ? "myket://" : "market://";
    std::string rest(url.substr(MARKET.size()));
    if (!package.empty()) {
        // The parameter named exactly "id" of the query (not "appid=", not "kid=").
        const size_t q = rest.find('?');
        if (q != std::string::npos) {
            size_t start = q + 1;
            // start may equal the size, as after a trailing "&", but must not pass it, or compare
            // would throw. After the last parameter amp is the size, so the next start ends the
            // loop.
            while (start <= rest.size()) {
                size_t amp = rest.find('&', start);
                if (amp == std::string::npos) amp = rest.size();
                if (rest.compare(start, 3, "id=") == 0) {
                    // For package p, "details?a=1&id=x" becomes "details?a=1&id=p". Only the first
                    // id is replaced, and none is added when the query lacks one.
                    rest.replace(start, amp - start, "id=" + std::string(package));
                    break;
                }
                start = amp + 1;
            }
        }
    }
    return scheme + rest;
}

std::optional<UpdateInfo> UpdateChecker::handle(const std::string& body, const Options& opts) {
    const std::optional<nlohmann::json> answer = json_in::parse_object(body, ANSWER_MAX);
    if (!answer) return std::nullopt;
    const nlohmann::json& j = *answer;
    if (!opts.version_known) return std::nullopt;
    // Members of the wrong type make the answer a failed one.
    auto text = [&](const char* k, std::string* out) {
        auto it = j.find(k);
        // A missing or null member is accepted and leaves the string empty.
        if (it == j.end() || it->is_null()) return true;
        if (!it->is_string()) return false;
        *out = it->get<std::string>();
        return true;
    };
    std::string latest, title, message, url;
    if (!text("latest_version", &latest) || !text("title", &title) || !text("message", &message) ||
        !text("update_url", &url))
        return std::nullopt;
    bool force = false;
    if (auto f = j.find("force_update"); f != j.end() && !f->is_null()) {
        // Only a JSON boolean will do: 1 or "true" discards the whole answer.
        if (!f->is_boolean()) return std::nullopt;
        force = f->get<bool>();
    }
    latest = trim(latest);
    if (latest.empty() || !is_newer(latest, opts.own_version)) return std::nullopt;
    UpdateInfo info;
    info.version = latest;
    info.force = force;
    info.title = clean(title);
    // Tested after cleaning, so a title made only of emoji also gets the default.
    if (info.title.empty()) info.title = DEFAULT_TITLE;
    info.message = clean(message);
    info.url = store_url(url, opts.store, opts.package);
    return info;
}

void UpdateChecker::check() {
    if (opts_.url.empty()) return;
    net::Http& http = opts_.http ? *opts_.http : net::Http::main();
    net::Request r;
    r.url = opts_.url;
    r.timeout = TIMEOUT;
    r.max_answer = ANSWER_MAX;
    LifeHandle me = life_.handle();
    http.send(
        std::move(r),
        [this, me](const net::Response& res) {
            // alive() must come first: the callback may run after the checker is destroyed, and
            // opts_ and update_available may be touched only through a living object.
            if (!me.alive() || !res.transport_ok || res.status != 200) return;
            if (std::optional<UpdateInfo> info = handle(res.body, opts_)) update_available.emit(*info);
        },
        life_.handle());
}

bool link_allowed(std::string_view url) {
    const std::string s = lower_scheme(url);
    if (s.empty()) return false;
    if (s == "https") return url.size() > 8 && url.substr(5, 3) == "://";
    return s == "market" || s == "bazaar" || s == "myket";
}

std::string store_display_name(TargetStore store) {
    switch (store) {
        case TargetStore::Bazaar: return "کافه‌بازار";
        case TargetStore::Myket: return "مایکت";
        case TargetStore::None: break;
    }
    return "فروشگاه";
}

std::string rating_url(TargetStore store, std::string_view package) {
    if (package.empty()) return "";
    switch (store) {
        case TargetStore::Bazaar: return "bazaar://details?id=" + std::string(package);
        case TargetStore::Myket: return "myket://comment?id=" + std::string(package);
        case TargetStore::None: break;
    }
    return "";
}

}  // namespace zb
