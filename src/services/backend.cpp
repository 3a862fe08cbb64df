/*
 * Sends JSON requests to the game backend and checks the shape of what comes back before passing
 * it on. The public calls build a path and body and go through request(), which adds the access
 * key and, once identify() has succeeded, the session token. They share the alias and token, set
 * together by identify() and dropped together by forget_identity(). When request() returns false
 * nothing was sent, and the caller answers its own callback with the failure value.
 */
#include "services/backend.h"

#include <cmath>

#include "platform/core/crypto.h"
#include "platform/core/json_in.h"

namespace zb {

using nlohmann::json;

namespace {
// An empty string counts as blank, since the loop then finds nothing to object to.
bool blank(const std::string& s) {
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}
// Compact output. The replace handler swaps invalid UTF-8 for the replacement character; the
// library's default would throw, for example on a player name holding broken bytes.
std::string dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// A JSON integer (or an integral number) that fits in 64 bits.
std::optional<int64_t> int_of(const json& v) {
    // Tested before is_number_integer(), which is also true for unsigned values: a number above
    // INT64_MAX has to be refused here, or the conversion would turn it negative.
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // 3.0 is accepted as 3, while 3.5 and infinities are refused. The bound lies just under
        // 2^53 (about 9.007e15), where a double still holds whole numbers exactly, and it keeps
        // the cast in range.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15) return std::nullopt;
        return static_cast<int64_t>(d);
    }
    return std::nullopt;
}
}  // namespace

bool Backend::has_key() const { return !blank(access_key); }

std::optional<json> Backend::parse_object(const std::string& text, bool* refused) {
    return json_in::parse_object(text, MAX_ANSWER, refused);
}

// Strict about the page, lenient about properties: one entry with a missing or mistyped position,
// score or alias refuses the whole page, while properties that are absent or not text are merely
// left out. An empty array is a valid page and gives an empty vector, which differs from nullopt.
std::optional<std::vector<BackendEntry>> Backend::parse_entries(const json& body) {
    auto it = body.find("entries");
    if (it == body.end() || !it->is_array()) return std::nullopt;
    std::vector<BackendEntry> out;
    for (const json& e : *it) {
        if (!e.is_object()) return std::nullopt;
        BackendEntry b;
        auto pos = e.find("position");
        auto score = e.find("score");
        auto alias = e.find("alias");
        if (pos == e.end() || score == e.end() || alias == e.end() || !score->is_number() || !alias->is_object())
            return std::nullopt;
        auto p = int_of(*pos);
        auto aid = alias->find("id");
        if (!p || *p < 0 || aid == alias->end()) return std::nullopt;
        auto a = int_of(*aid);
        if (!a) return std::nullopt;
        b.position = *p;
        b.score = score->get<double>();
        if (!std::isfinite(b.score)) return std::nullopt;
        b.alias = *a;
        auto props = e.find("properties");
        if (props != e.end() && props->is_object())
            for (auto kv = props->begin(); kv != props->end(); ++kv)
                if (kv.value().is_string()) b.props[kv.key()] = kv.value().get<std::string>();
        out.push_back(std::move(b));
    }
    return out;
}

// Returns false without calling done when the key, the base URL or the client is missing, so
// callers must answer for themselves in that case.
bool Backend::request(const std::string& method, const std::string& path, const std::string& body,
                      std::function<void(const net::Response&)> done) {
    if (!has_key() || base_url.empty() || !http) return false;
    net::Request r;
    r.method = method;
    // Trailing slashes are trimmed because the paths begin with one: a base ending in "//" still
    // joins "/backend/config" with a single slash.
    std::string base = base_url;
    while (!base.empty() && base.back() == '/') base.pop_back();
    r.url = base + path;
    r.timeout = TIMEOUT;
    r.max_answer = MAX_ANSWER;
    r.headers.push_back("Accept: application/json");
    r.headers.push_back("X-Backend-Key: " + access_key);
    if (!token_.empty()) r.headers.push_back("Authorization: Bearer " + token_);
    if (method != "GET") {
        r.headers.push_back("Content-Type: application/json");
        r.body = body;
    }
    // The token as it was at sending. Comparing it with the current one in the answer keeps a late
    // 401 for an old token from dropping an identity obtained since. The identity is dropped
    // before done runs, so done already sees identified() as false.
    const std::string sent_with = token_;
    return http->send(
        std::move(r),
        [this, sent_with, done = std::move(done)](const net::Response& res) {
            // A token the server no longer knows: identify again at the next call.
            if (res.transport_ok && res.status == 401 && !sent_with.empty() && sent_with == token_) forget_identity();
            done(res);
        },
        life_.handle());
}

// Alias and token go together; a token without its alias would still be sent while identified()
// says no.
void Backend::forget_identity() {
    alias_.reset();
    token_.clear();
}

std::string Backend::generate_id() { return crypto::random_hex(16); }

void Backend::identify(const std::string& service, const std::string& device, const std::string& secret,
                       std::function<void(std::optional<Identity>)> done) {
    json body = {{"service", service}, {"device", device}};
    // Left out of the body when there is none yet, not sent as an empty text.
    if (!secret.empty()) body["secret"] = secret;
    // The old identity is dropped before sending, so this request carries no Authorization header
    // and a failed attempt leaves the client unidentified.
    token_.clear();
    alias_.reset();
    const bool started = request("POST", "/backend/identify", dump(body), [this, done](const net::Response& res) {
        if (!res.transport_ok || res.status != 200) return done(std::nullopt);
        auto j = parse_object(res.body);
        if (!j) return done(std::nullopt);
        auto alias = j->find("alias");
        auto token = j->find("token");
        if (alias == j->end() || !alias->is_object() || token == j->end() || !token->is_string()) return done(std::nullopt);
        auto id = alias->find("id");
        if (id == alias->end()) return done(std::nullopt);
        auto aid = int_of(*id);
        const std::string t = token->get<std::string>();
        // An empty token would later pass for no token at all, since request() tests it with
        // empty(); the length limit bounds what goes into a header.
        if (!aid || t.empty() || t.size() > 256) return done(std::nullopt);
        Identity out;
        out.alias = *aid;
        auto sec = j->find("secret");
        // A missing secret is normal and leaves new_secret empty; one that is present but not
        // text, or over 256 bytes, fails the identification.
        if (sec != j->end()) {
            if (!sec->is_string() || sec->get_ref<const std::string&>().size() > 256) return done(std::nullopt);
            out.new_secret = sec->get<std::string>();
        }
        // Stored after the last check, so a half-valid answer changes nothing, and before done, so
        // that a request made from inside done already carries the token.
        token_ = t;
        alias_ = *aid;
        done(out);
    });
    if (!started) done(std::nullopt);
}

void Backend::add_entry(const std::string& board, double score, const std::map<std::string, std::string>& props,
                        std::function<void(bool)> done) {
    json p = json::object();
    for (const auto& [k, v] : props) p[k] = v;
    const json body = {{"score", score}, {"properties", p}};
    const bool started =
        request("POST", "/backend/boards/" + board + "/entries", dump(body), [done](const net::Response& res) {
            if (!res.transport_ok || res.status != 200) return done(false);
            auto j = parse_object(res.body);
            if (!j) return done(false);
            auto ok = j->find("ok");
            // A 200 alone is not success: "ok" must be the boolean true, and 1 or "true" counts as
            // a failure.
            done(ok != j->end() && ok->is_boolean() && ok->get<bool>());
        });
    if (!started) done(false);
}

// With alias 7 and board "b" the path is "/backend/boards/b/entries?alias=7". An empty vector
// means the board answered with no entries; nullopt means the call failed.
void Backend::read_entries(const std::string& board, std::optional<int64_t> alias,
                           std::function<void(std::optional<std::vector<BackendEntry>>)> done) {
    std::string path = "/backend/boards/" + board + "/entries";
    if (alias) path += "?alias=" + std::to_string(*alias);
    const bool started = request("GET", path, "", [done](const net::Response& res) {
        if (!res.transport_ok || res.status != 200) return done(std::nullopt);
        auto j = parse_object(res.body);
        if (!j) return done(std::nullopt);
        done(parse_entries(*j));
    });
    if (!started) done(std::nullopt);
}

// Unlike the other calls it passes HTTP errors on with their status, because the caller needs to
// tell a 404 from a lost connection. Path "/" reaches "/backend/saves/" and "/7" reaches
// "/backend/saves/7".
void Backend::save_request(const std::string& method, const std::string& path, const json& body,
                           std::function<void(int, const json&)> done) {
    const bool started =
        request(method, "/backend/saves" + path, method == "GET" ? "" : dump(body), [done](const net::Response& res) {
            bool refused = false;
            auto j = res.transport_ok ? parse_object(res.body, &refused) : std::nullopt;
            // An answer refused unread is a failed call: as if nothing had come.
            if (!res.transport_ok || refused) return done(0, json::object());
            if (j) done(static_cast<int>(res.status), *j);  // passed as it is, never copied
            else done(static_cast<int>(res.status), json::object());
        });
    if (!started) done(0, json::object());
}

void Backend::live_config(std::function<void(std::optional<std::vector<std::pair<std::string, std::string>>>)> done) {
    const bool started = request("GET", "/backend/config", "", [done](const net::Response& res) {
        if (!res.transport_ok || res.status != 200) return done(std::nullopt);
        auto j = parse_object(res.body);
        if (!j) return done(std::nullopt);
        auto props = j->find("properties");
        if (props == j->end() || !props->is_object()) return done(std::nullopt);
        std::vector<std::pair<std::string, std::string>> out;
        // Values that are not text are skipped and the rest kept; an empty object gives an empty
        // list, not nullopt.
        for (auto kv = props->begin(); kv != props->end(); ++kv)
            if (kv.value().is_string()) out.emplace_back(kv.key(), kv.value().get<std::string>());
        done(out);
    });
    if (!started) done(std::nullopt);
}

}  // namespace zb
