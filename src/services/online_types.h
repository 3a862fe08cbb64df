#pragma once
// What the online service's answers look like to the rest of the game: the result of every call,
// and the lines of paid reward claims with the texts shown for their reasons.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zb {

struct OnlineResult {
    bool ok = false;     // no transport failure and HTTP status 200
    int status = 0;      // 0 when nothing was sent or nothing came back
    nlohmann::json data = nlohmann::json::object();  // the answer body when it is a JSON object
    std::string error;   // "" when ok; else the service's error word, "net", "off", "cash", ...
};

// A whole number of an answer's field; a missing field or one of another type counts as 0.
int64_t json_int(const nlohmann::json& obj, std::string_view key);
// A text field of an answer; "" when missing or not a text.
std::string json_text(const nlohmann::json& obj, std::string_view key);

// The line shown for a paid claim, by its reason; "جایزه" for a reason the game doesn't know.
std::string claim_text(std::string_view reason);

struct ClaimLine {
    std::string text;     // the reason's line
    int64_t dollars = 0;
};

}  // namespace zb
