#pragma once
// JSON that comes from outside the game (the online service, the game backend, the update answer,
// the live configuration, the word lists kept from them) is read through here. A text that nests
// deeper than a few levels is refused before it is parsed: the library parses any depth, but its
// copy, comparison and dump recurse once a level, so an answer nested some ten thousand deep
// would run the stack out wherever it is next copied or written. No answer the game reads nests
// more than a handful of levels.
#include <cstddef>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zb::json_in {

inline constexpr int MAX_DEPTH = 32;  // as the game's server holds the bodies it is sent

// No array or object of the text lies deeper than `max_depth` (brackets inside strings don't
// count). One pass, no allocation.
bool depth_within(std::string_view text, int max_depth = MAX_DEPTH);

// The text parsed as a JSON object; nullopt when it is not one (not JSON, another type). A text
// larger than `max_bytes` or nested deeper than MAX_DEPTH is refused unparsed: nullopt, and
// *refused set, so that a caller can fail the call rather than take it for an answer without a
// body.
std::optional<nlohmann::json> parse_object(std::string_view text, size_t max_bytes, bool* refused = nullptr);

}  // namespace zb::json_in
