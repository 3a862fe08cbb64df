/*
 * Checks text from clients before the server uses it. Identifiers, keys and digit strings go
 * through one length-and-alphabet scan that touches no shared state. Names are stripped, cleaned
 * and measured, then checked against word sets guarded by one shared mutex: checks hold it shared,
 * while building or replacing the sets holds it exclusively.
 */
#include "server/validate.h"

#include <mutex>
#include <shared_mutex>

#include "data/name_rules.h"
#include "data/utf8.h"
#include "platform/core/json_in.h"

namespace zb::server {

namespace {
// The name rules keep class-wide lists and build their match sets lazily. Every submission checks
// a name, so the checks share the lock; building or replacing the sets takes it alone, and the
// sets are built there, never by a check.
std::shared_mutex& names_mu() {
    static std::shared_mutex m;
    return m;
}
bool names_ready = false;  // the match sets are built (under names_mu)
bool is_bidi(uint32_t c) {
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}
bool all_of(std::string_view s, size_t min, size_t max, bool (*ok)(char)) {
    // Lengths are bytes, which equal characters here because every predicate accepts only ASCII. A
    // min of 1 is what refuses empty input.
    if (s.size() < min || s.size() > max) return false;
    for (char c : s)
        if (!ok(c)) return false;
    return true;
}
bool lower_or_digit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }
bool key_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}
bool save_char(char c) { return key_char(c) && c != '.'; }
bool hex_char(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::string strip_bidi(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Filters whole code points, since each of these controls takes several bytes in UTF-8;
    // U+202E, for example, takes three.
    for (uint32_t c : utf8::decode(text))
        if (!is_bidi(c)) utf8::append(out, c);
    return out;
}

std::optional<std::string> accept_name(std::string_view raw) {
    // Caps the raw bytes before any decoding, so 257 bytes are refused even if stripping would
    // have shortened them.
    if (raw.size() > 256) return std::nullopt;
    std::string name = NameRules::clean(strip_bidi(raw));
    if (utf8::length(name) > static_cast<size_t>(NameRules::MAX_LEN)) return std::nullopt;
    // A shared lock cannot be upgraded, so a first pass that finds no sets drops it, builds them
    // under the exclusive lock, then loops to check under the shared one.
    for (;;) {
        {
            std::shared_lock<std::shared_mutex> lk(names_mu());
            if (names_ready) {
                if (!NameRules::check(name).empty()) return std::nullopt;
                return name;
            }
        }
        std::unique_lock<std::shared_mutex> lk(names_mu());
        NameRules::prepare();
        names_ready = true;
    }
}

void set_live_word_lists(const std::vector<std::string>& words, const std::vector<std::string>& parts) {
    {
        std::shared_lock<std::shared_mutex> lk(names_mu());
        if (names_ready && words == NameRules::extra_words() && parts == NameRules::extra_parts()) return;
    }
    std::unique_lock<std::shared_mutex> lk(names_mu());
    // Compared again because another thread may have changed the lists between the two locks.
    // Equal lists that were not yet prepared skip the replacement but still get built.
    if (words != NameRules::extra_words() || parts != NameRules::extra_parts()) NameRules::set_extra(words, parts, false);
    NameRules::prepare();
    names_ready = true;
}

bool plain_id(std::string_view s, size_t max) { return all_of(s, 1, max, lower_or_digit); }
bool device_key_ok(std::string_view s) { return all_of(s, 1, 64, key_char); }
// With n as both bounds, n = 64 refuses 63 and 65 characters alike.
bool hex_ok(std::string_view s, size_t n) { return all_of(s, n, n, hex_char); }
bool save_name_ok(std::string_view s) { return all_of(s, 1, 32, save_char); }
bool digits_ok(std::string_view s, size_t max) { return all_of(s, 1, max, digit); }

bool json_depth_ok(std::string_view text, int max) { return json_in::depth_within(text, max); }

}  // namespace zb::server
