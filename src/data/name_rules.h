#pragma once
// Name rules: whether a driver or car name may be used, and why not (in Persian). Class-wide state
// only: the extra word lists (from the backend's live configuration and the online service, kept
// in badwords.json) and the prepared match sets built from them.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zb::NameRules {

inline constexpr int MIN_LETTERS = 2;
inline constexpr int MAX_LEN = 16;      // driver name
inline constexpr int CAR_MAX_LEN = 13;  // custom car name
inline constexpr const char* EXTRA_FILE = "badwords.json";

// Reasons, in the order they are tested.
inline constexpr std::string_view MSG_LEADING_SPACE = "اسم نباید با فاصله شروع بشه.";
inline constexpr std::string_view MSG_DOUBLE_SPACE = "بین کلمه‌ها فقط یک فاصله بذار.";
inline constexpr std::string_view MSG_CONTROL = "اسم نباید نویسه‌ی نامرئی یا کنترلی داشته باشه.";
inline constexpr std::string_view MSG_TOO_SHORT = "اسم باید حداقل ۲ حرف داشته باشه.";
inline constexpr std::string_view MSG_OFFENSIVE = "این اسم مناسب نیست؛ لطفاً یه اسم دیگه انتخاب کن.";

extern const std::vector<std::string_view> BAD_WORDS;  // whole words
extern const std::vector<std::string_view> BAD_PARTS;  // found anywhere, across blanks too
extern const std::vector<std::string_view> ALLOWED;    // harmless words that hold a root

// "" when the name may be used, else the first reason that applies: a leading blank, two blanks
// in a row, a control or bidi character (or malformed UTF-8), fewer than MIN_LETTERS characters
// that show (blanks, format characters, combining marks and blank fillers don't), offensive.
std::string check(std::string_view name);
// Builds the prepared match sets now (otherwise the first check after a change of the lists
// does): once built, checks only read them, so callers on many threads can check at once.
void prepare();
// Without surrounding white space.
std::string clean(std::string_view name);
// The folded text the word matching compares.
std::string normalize(std::string_view text);
bool is_offensive(std::string_view name);

// Replaces the extra lists; with save, writes them to badwords.json in the per-user data folder
// (a failed write is passed over).
void set_extra(const std::vector<std::string>& words, const std::vector<std::string>& parts, bool save = true);
// Takes the lists from badwords.json when it parses as a JSON object; never writes.
void load_extra();
const std::vector<std::string>& extra_words();
const std::vector<std::string>& extra_parts();

struct WordLists {
    std::vector<std::string> words, parts;
};
// From properties whose lower-cased key begins with "badwords" (words) or "badparts" (parts).
WordLists lists_from_props(const std::vector<std::pair<std::string, std::string>>& props);

}  // namespace zb::NameRules
