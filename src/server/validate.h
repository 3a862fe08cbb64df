#pragma once
// What the server accepts from a client, field by field: names by the game's own name rules,
// identifiers by a narrow alphabet, hexadecimal secrets by length, JSON bodies by size and depth.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/json_in.h"

namespace zb::server {

inline constexpr int MAX_JSON_DEPTH = json_in::MAX_DEPTH;

// The text without the characters that reorder text around them (LRM, RLM, ALM, the embeddings,
// overrides and isolates): a name holding one could show as something else.
std::string strip_bidi(std::string_view text);

// A driver name as the game shows it: bidi controls stripped, trimmed, at most MAX_LEN characters
// and passed by the name check (built-in and live word lists). nullopt when refused.
std::optional<std::string> accept_name(std::string_view raw);
// Replaces the live word lists the name check uses besides its own.
void set_live_word_lists(const std::vector<std::string>& words, const std::vector<std::string>& parts);

// 1..max characters of a-z, 0-9 and "_" (catalogue ids: cars, cities, boards).
bool plain_id(std::string_view s, size_t max);
// A device key: 1..64 characters of A-Z, a-z, 0-9, "_", "-" and ".".
bool device_key_ok(std::string_view s);
// Exactly n lower-case hexadecimal characters.
bool hex_ok(std::string_view s, size_t n);
// A save's name: 1..32 characters of A-Z, a-z, 0-9, "_" and "-".
bool save_name_ok(std::string_view s);
// Decimal digits only, 1..max of them.
bool digits_ok(std::string_view s, size_t max);
// Arrays and objects nested no deeper than max, counted over the raw text (strings skipped).
bool json_depth_ok(std::string_view text, int max = MAX_JSON_DEPTH);

}  // namespace zb::server
