#pragma once
// The answer forms every route shares: JSON answers, refusals as {"error": word} (with the field
// that failed, when one did), request bodies read as bounded JSON objects, and the checks of the
// access key, the session token and the rate limit.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "server/http.h"
#include <nlohmann/json.hpp>

#include "server/context.h"

namespace zb::server {

using json = nlohmann::json;

// JSON text that never throws: invalid UTF-8 in stored text comes out replaced.
std::string dump(const json& j);
void reply(Response& res, int status, const json& body);
// An answer whose JSON text is made already.
void reply_text(Response& res, int status, std::string body);
void refuse(Response& res, int status, const std::string& error, const std::string& field = "");

// The request body as a JSON object, or a refusal (400 "json") already written.
std::optional<json> body_object(const Request& req, Response& res);

// The access key of the backend routes (header X-Backend-Key), compared in constant time. False
// with the refusal written: 503 "off" when the server has no key, 401 "key" for a wrong one.
bool backend_key_ok(Context& ctx, const Request& req, Response& res);
// The session token (Authorization: Bearer), looked up by its hash with `lookup`, then the
// player's rate limit under `limit_prefix` + id. The player's id, or nullopt with the refusal
// written (401 "token", 429 "rate", 500 "store").
std::optional<int64_t> bearer_player(Context& ctx, const Request& req, Response& res,
                                     const std::function<TokenResult(const std::string& token_hash)>& lookup,
                                     const std::string& limit_prefix);
// The access key, then the backend's session token and rate limit (bearer_player).
std::optional<int64_t> authorize(Context& ctx, const Request& req, Response& res);

// A member that is an integer-valued JSON number within [lo, hi].
std::optional<int64_t> whole_number(const json& v, int64_t lo, int64_t hi);
// A member that is a JSON string.
const std::string* text_member(const json& obj, const char* name);
// The device's secret a registration presents (member "secret", 64 hex digits), as its hash in
// *hash; empty when the member is missing or null. False when it is there and not such a text.
bool presented_secret(const json& body, std::string* hash);

}  // namespace zb::server
