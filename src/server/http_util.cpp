/*
 * Turns route results into JSON answers and checks what a request brings before a route acts on
 * it. Answers funnel through reply_text, so refusals carry the same no-store header as successes.
 * The checks that take a Response write the refusal themselves when they fail, so a caller just
 * returns on false or nullopt; the plain value readers at the end leave the answer to the caller.
 */
#include "server/http_util.h"

#include <cmath>

#include "platform/core/crypto.h"
#include "server/validate.h"

namespace zb::server {

// The default error handler would throw on invalid UTF-8; -1 keeps the text on one line.
std::string dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

void reply(Response& res, int status, const json& body) { reply_text(res, status, dump(body)); }

void reply_text(Response& res, int status, std::string body) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(std::move(body), "application/json");
}

void refuse(Response& res, int status, const std::string& error, const std::string& field) {
    json j = {{"error", error}};
    if (!field.empty()) j["field"] = field;
    reply(res, status, j);
}

std::optional<json> body_object(const Request& req, Response& res) {
    // Depth is checked on the raw text, before the parser builds anything from it.
    if (!json_depth_ok(req.body)) {
        refuse(res, 400, "json");
        return std::nullopt;
    }
    // With exceptions off, a syntax error yields a discarded value, tested below together with
    // non-objects such as [1].
    json j = json::parse(req.body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        refuse(res, 400, "json");
        return std::nullopt;
    }
    return j;
}

bool backend_key_ok(Context& ctx, const Request& req, Response& res) {
    if (ctx.settings.access_key.empty()) {
        refuse(res, 503, "off");
        return false;
    }
    // Hashes first: equal lengths, so the comparison's time tells nothing about the key.
    const std::string given = req.get_header_value("X-Backend-Key");
    if (!crypto::equal_ct(crypto::sha256_hex(given), crypto::sha256_hex(ctx.settings.access_key))) {
        refuse(res, 401, "key");
        return false;
    }
    return true;
}

std::optional<int64_t> bearer_player(Context& ctx, const Request& req, Response& res,
                                     const std::function<TokenResult(const std::string& token_hash)>& lookup,
                                     const std::string& limit_prefix) {
    const std::string auth = req.get_header_value("Authorization");
    static const std::string BEARER = "Bearer ";
    // Searching backwards from position 0 can match only at the start, so this is a case-sensitive
    // prefix test; "bearer x" leaves the token empty.
    const std::string token = auth.rfind(BEARER, 0) == 0 ? auth.substr(BEARER.size()) : "";
    if (!hex_ok(token, 64)) {
        refuse(res, 401, "token");
        return std::nullopt;
    }
    const TokenResult t = lookup(crypto::sha256_hex(token));
    if (t.outcome == Outcome::NotFound) {
        refuse(res, 401, "token");
        return std::nullopt;
    }
    // Other lookup failures answer 500, so a store problem is not mistaken for a bad token.
    if (t.outcome != Outcome::Ok) {
        refuse(res, 500, "store");
        return std::nullopt;
    }
    int retry = 1;
    // The limit is keyed by player id, hence taken only after the lookup: with prefix "x:" and
    // player 42 the key is "x:42".
    if (!ctx.token_limiter.take(limit_prefix + std::to_string(t.player), ctx.now_s(), &retry)) {
        res.set_header("Retry-After", std::to_string(retry));
        refuse(res, 429, "rate");
        return std::nullopt;
    }
    return t.player;
}

std::optional<int64_t> authorize(Context& ctx, const Request& req, Response& res) {
    // The key comes first, so a request without it never reaches the store.
    if (!backend_key_ok(ctx, req, res)) return std::nullopt;
    return bearer_player(
        ctx, req, res, [&](const std::string& hash) { return ctx.store.token_player(hash, ctx.now()); }, "");
}

std::optional<int64_t> whole_number(const json& v, int64_t lo, int64_t hi) {
    if (v.is_number_integer()) {
        // Unsigned values above the signed range fail the bound below.
        if (v.is_number_unsigned()) {
            const uint64_t u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(hi)) return std::nullopt;
            const int64_t s = static_cast<int64_t>(u);
            if (s < lo) return std::nullopt;
            return s;
        }
        const int64_t s = v.get<int64_t>();
        if (s < lo || s > hi) return std::nullopt;
        return s;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // 3.0 passes as 3, while 3.5, infinities and NaN are refused.
        if (!std::isfinite(d) || d != std::floor(d)) return std::nullopt;
        if (d < static_cast<double>(lo) || d > static_cast<double>(hi)) return std::nullopt;
        return static_cast<int64_t>(d);
    }
    return std::nullopt;
}

// The pointer refers into obj, so it is valid only while obj lives and that member is unchanged.
const std::string* text_member(const json& obj, const char* name) {
    auto it = obj.find(name);
    if (it == obj.end() || !it->is_string()) return nullptr;
    return it->get_ptr<const std::string*>();
}

bool presented_secret(const json& body, std::string* hash) {
    // Cleared first, so no earlier hash survives when the member is absent or refused.
    hash->clear();
    auto it = body.find("secret");
    if (it == body.end() || it->is_null()) return true;
    if (!it->is_string() || !hex_ok(it->get<std::string>(), 64)) return false;
    *hash = crypto::sha256_hex(it->get<std::string>());
    return true;
}

}  // namespace zb::server
