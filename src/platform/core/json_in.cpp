/*
 * Weighs the raw text before the JSON library sees it: depth_within counts brackets in one scan,
 * and parse_object goes on to parse only if size and depth both pass.
 */
#include "platform/core/json_in.h"

namespace zb::json_in {

bool depth_within(std::string_view text, int max_depth) {
    int depth = 0;
    bool in_string = false, escaped = false;
    for (const char c : text) {
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_depth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closer at depth 0 is ignored; going negative would let later brackets nest
            // deeper than max_depth.
            --depth;
        }
    }
    return true;
}

std::optional<nlohmann::json> parse_object(std::string_view text, size_t max_bytes, bool* refused) {
    if (refused) *refused = false;
    if (text.size() > max_bytes || !depth_within(text)) {
        if (refused) *refused = true;
        return std::nullopt;
    }
    // With exceptions off, a syntax error gives a discarded value.
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

}  // namespace zb::json_in
