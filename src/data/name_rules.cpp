/*
 * Decides whether a name may be used, first on its raw code points (blanks, control characters,
 * visible length) and then on a folded form that is compared with the word lists. Folding maps
 * look-alike letters and digits to one spelling, and both the lists and the name go through it.
 * The folded lists are built on first use into one shared state and kept until set_extra()
 * replaces the extra words. That state has no lock, so prepare() has to run after a change of the
 * lists and before several threads check names.
 */
#include "data/name_rules.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "data/utf8.h"
#include "platform/core/files.h"
#include "platform/core/json_in.h"

namespace zb::NameRules {

namespace {

bool is_space(uint32_t c) {
    return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Unicode format characters (general category Cf): invisible, so they must not hide a word.
bool is_format(uint32_t c) {
    return c == 0xAD || (c >= 0x600 && c <= 0x605) || c == 0x61C || c == 0x6DD || c == 0x70F || c == 0x890 ||
           c == 0x891 || c == 0x8E2 || c == 0x180E || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) ||
           c == 0x110BD || c == 0x110CD || (c >= 0x13430 && c <= 0x1343F) || (c >= 0x1BCA0 && c <= 0x1BCA3) ||
           (c >= 0x1D173 && c <= 0x1D17A) || c == 0xE0001 || (c >= 0xE0020 && c <= 0xE007F);
}

// Overlaps is_space() on tab, line breaks and 0x85: a single one inside a name passes the blank
// tests of check() and is refused by this one.
bool is_control(uint32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Combining marks (harakat and other diacritics, variation selectors): they sit on a letter and
// show nothing on their own.
bool is_mark(uint32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0489) || (c >= 0x0591 && c <= 0x05BD) ||
           c == 0x05BF || c == 0x05C1 || c == 0x05C2 || c == 0x05C4 || c == 0x05C5 || c == 0x05C7 ||
           (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
           (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) || c == 0x06E7 || c == 0x06E8 ||
           (c >= 0x06EA && c <= 0x06ED) || (c >= 0x08D3 && c <= 0x08FF && c != 0x08E2) ||
           (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0xE0100 && c <= 0xE01EF);
}

// Letters that are drawn as nothing: the Braille blank and the Hangul and Khmer fillers.
bool is_blank_letter(uint32_t c) {
    return c == 0x2800 || c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x17B4 || c == 0x17B5;
}

// What the player sees of a name: no blank, format character, mark or filler counts.
bool is_visible(uint32_t c) { return !is_space(c) && !is_format(c) && !is_mark(c) && !is_blank_letter(c); }

// Characters that reorder text around them: a name holding one can show as something else.
bool is_bidi_control(uint32_t c) {
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The folding table; 0 maps a character to nothing, the character itself means "not in the table".
uint32_t fold(uint32_t c) {
    // No result is itself a source, so one pass is enough and folding folded text changes nothing.
    // Keep that when adding a row.
    switch (c) {
        case 0x064A: case 0x0649: case 0x0626: return 0x06CC;  // yeh forms
        case 0x0643: return 0x06A9;                             // Arabic kaf
        case 0x0629: case 0x06C0: return 0x0647;               // heh forms
        case 0x0623: case 0x0625: case 0x0622: return 0x0627;  // alef forms
        case 0x0624: return 0x0648;                             // waw with hamza
        case 0x0635: case 0x062B: return 0x0633;               // sad, theh -> seen
        case 0x0630: case 0x0636: case 0x0638: return 0x0632;  // thal, dad, zah -> zain
        case 0x0637: return 0x062A;                             // tah -> teh
        case 0x0642: return 0x063A;                             // qaf -> ghain
        case 0x062D: return 0x0647;                             // hah -> heh
        case '0': return 'o';
        case '1': return 'i';
        case '3': return 'e';
        case '4': return 'a';
        case '5': return 's';
        case '7': return 't';
        case '8': return 'b';
        case '@': return 'a';
        case '$': return 's';
        case '!': return 'i';
        case 0x0660: case 0x06F0: return 0;  // zero digits
        default: return c;
    }
}

// Shared by the lists and the names. Lower-casing comes before the filter, which keeps a-z only,
// and repeats are squeezed after folding so that letters which became equal merge too: "K00N"
// turns into k, o, o, n and ends as "kon", just as "koon" does.
std::vector<uint32_t> normalize_cps(std::string_view text) {
    std::vector<uint32_t> in = utf8::decode(text);
    std::vector<uint32_t> out;
    out.reserve(in.size());
    for (uint32_t c : in) {
        if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
        if (is_format(c) || c == 0x0640 || (c >= 0x064B && c <= 0x065F) || c == 0x0670) continue;
        c = fold(c);
        if (c == 0) continue;
        // Punctuation and the digits fold() has no row for are dropped, not turned into blanks, so
        // "k.i.r" still becomes "kir".
        if (!(c == ' ' || (c >= 'a' && c <= 'z') || c >= 0x0600)) continue;
        // 0xFFFD lies above 0x0600, so the range test before this lets it through.
        if (c == 0xFFFD) continue;  // a malformed byte
        // Compares with the last character kept, so two equal letters parted only by dropped
        // characters merge as well. Blanks are left alone because they separate words.
        if (!out.empty() && out.back() == c && c != ' ') continue;
        out.push_back(c);
    }
    return out;
}

// The match sets, all in folded form: words must equal a whole word, roots are searched inside one
// word, allowed is cut out of a word before that search, and parts are searched across the whole
// name.
struct Prepared {
    bool built = false;
    std::set<std::string> words;
    std::vector<std::string> roots, allowed, parts;
};

// The extra lists stay as they were given, and prepared is derived from them. Code that changes a
// list has to reset prepared too, or the old sets stay in use.
struct State {
    std::vector<std::string> extra_words, extra_parts;
    Prepared prepared;
};

State& state() {
    static State s;
    return s;
}

void push_unique(std::vector<std::string>& v, std::string s) {
    if (std::find(v.begin(), v.end(), s) == v.end()) v.push_back(std::move(s));
}

// Rebuilds the sets when built is false. The reference points into the shared state, so a later
// set_extra() empties what it refers to.
const Prepared& prepared() {
    State& s = state();
    Prepared& p = s.prepared;
    if (p.built) return p;
    p = Prepared{};
    auto add_word = [&](std::string_view w) {
        std::vector<uint32_t> n = normalize_cps(w);
        if (n.empty()) return;
        std::string t = utf8::encode(n);
        p.words.insert(t);
        // Short words match as whole words only, since two letters turn up inside many harmless
        // names. The length is taken after folding: "koon" counts as the three letters of "kon"
        // and becomes a root.
        if (n.size() >= 3) push_unique(p.roots, t);
    };
    for (auto w : BAD_WORDS) add_word(w);
    for (const auto& w : s.extra_words) add_word(w);
    for (auto a : ALLOWED) {
        std::string t = normalize(a);
        if (!t.empty()) p.allowed.push_back(t);
    }
    auto add_part = [&](std::string_view w) {
        std::vector<uint32_t> n = normalize_cps(w);
        // Parts are searched across word borders, where anything under three letters would hit by
        // chance.
        if (n.size() >= 3) push_unique(p.parts, utf8::encode(n));
    };
    for (auto w : BAD_PARTS) add_part(w);
    for (const auto& w : s.extra_parts) add_part(w);
    p.built = true;
    return p;
}

// Searches from the start after each cut, so a match formed by the cut is removed too. The empty
// text has to be turned away first: it is found at position 0 forever.
void remove_all(std::string& s, const std::string& what) {
    if (what.empty()) return;
    size_t pos;
    while ((pos = s.find(what)) != std::string::npos) s.erase(pos, what.size());
}

bool contains_any(const std::string& s, const std::vector<std::string>& needles) {
    for (const auto& n : needles)
        if (s.find(n) != std::string::npos) return true;
    return false;
}

std::string extra_path() { return files::in_user_dir(EXTRA_FILE); }

// Entries are taken as texts whatever their JSON type.
std::vector<std::string> texts_of(const nlohmann::json& obj, const char* member) {
    std::vector<std::string> out;
    auto it = obj.find(member);
    if (it == obj.end() || !it->is_array()) return out;
    for (const auto& e : *it) out.push_back(e.is_string() ? e.get<std::string>() : e.dump());
    return out;
}

}  // namespace

std::string normalize(std::string_view text) { return utf8::encode(normalize_cps(text)); }

void prepare() { prepared(); }

// Goes from the strictest comparison to the loosest: whole words, then roots inside a word, then
// the name with its blanks taken out.
bool is_offensive(std::string_view name) {
    const Prepared& p = prepared();
    std::string norm = normalize(name);
    std::vector<std::string> words;
    std::string joined;
    size_t start = 0;
    // Runs one step past the end so that the last word is closed like the others. Blanks in a row
    // give no empty word.
    for (size_t i = 0; i <= norm.size(); ++i) {
        if (i == norm.size() || norm[i] == ' ') {
            if (i > start) words.push_back(norm.substr(start, i - start));
            start = i + 1;
        }
    }
    for (const auto& w : words)
        if (p.words.count(w)) return true;
    // Harmless words are cut out first: "peacock" holds the root "cock", but nothing is left of it
    // to search.
    for (const auto& w : words) {
        std::string left = w;
        for (const auto& a : p.allowed) remove_all(left, a);
        if (contains_any(left, p.roots)) return true;
    }
    // Catches words spelled with blanks: "k i r" gives three harmless words, but joined they equal
    // "kir". Roots are not searched here, so one that appears only across a word border does not
    // refuse the name.
    for (const auto& w : words) joined += w;
    if (p.words.count(joined)) return true;
    return contains_any(joined, p.parts);
}

// The layout tests need the raw code points, because normalize() drops the very characters they
// look for.
std::string check(std::string_view name) {
    std::vector<uint32_t> cps = utf8::decode(name);
    if (!cps.empty() && is_space(cps[0])) return std::string(MSG_LEADING_SPACE);
    for (size_t i = 1; i < cps.size(); ++i)
        if (is_space(cps[i]) && is_space(cps[i - 1])) return std::string(MSG_DOUBLE_SPACE);
    // A character that turns the text around or is no text at all (a malformed byte): the name
    // could show as something else than it holds.
    for (uint32_t c : cps)
        if (is_control(c) || is_bidi_control(c) || c == 0xFFFD) return std::string(MSG_CONTROL);
    // Counts whatever shows, digits and signs included. Control characters would count as well,
    // but the loop before this has already refused them.
    int letters = 0;
    for (uint32_t c : cps)
        if (is_visible(c)) ++letters;
    if (letters < MIN_LETTERS) return std::string(MSG_TOO_SHORT);
    if (is_offensive(name)) return std::string(MSG_OFFENSIVE);
    return "";
}

// Trims the ends and leaves inner blanks alone. The second loop stops at b, so a name of blanks
// only gives an empty string.
std::string clean(std::string_view name) {
    std::vector<uint32_t> cps = utf8::decode(name);
    size_t b = 0, e = cps.size();
    while (b < e && is_space(cps[b])) ++b;
    while (e > b && is_space(cps[e - 1])) --e;
    return utf8::encode(std::vector<uint32_t>(cps.begin() + long(b), cps.begin() + long(e)));
}

void set_extra(const std::vector<std::string>& words, const std::vector<std::string>& parts, bool save) {
    State& s = state();
    s.extra_words = words;
    s.extra_parts = parts;
    // Forces the next check to rebuild the sets. No other thread may be checking names at this
    // moment, as it would be reading the sets being cleared.
    s.prepared = Prepared{};
    if (!save) return;
    nlohmann::json j = nlohmann::json::object();
    j["words"] = nlohmann::json::array();
    j["parts"] = nlohmann::json::array();
    // Invalid UTF-8 would make dump() throw: replace it rather than lose the list.
    for (const auto& w : words) j["words"].push_back(w);
    for (const auto& p : parts) j["parts"].push_back(p);
    std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    files::write_atomic(extra_path(), text);
}

void load_extra() {
    constexpr size_t MAX_BYTES = 4u << 20;
    auto text = files::read_text(extra_path(), MAX_BYTES);
    // Without readable text or a JSON object, the lists already in memory stay as they are.
    if (!text) return;
    // The lists came from outside: read as every outside answer is (texts_of writes entries out).
    const std::optional<nlohmann::json> j = json_in::parse_object(*text, MAX_BYTES);
    if (!j) return;
    // Passes false for save, or loading would write the file it has just read.
    set_extra(texts_of(*j, "words"), texts_of(*j, "parts"), false);
}

const std::vector<std::string>& extra_words() { return state().extra_words; }
const std::vector<std::string>& extra_parts() { return state().extra_parts; }

// Several properties can feed one list: "badwords1" and "BadWords_more" both add to words. Entries
// keep their spelling here, as folding comes later in prepared().
WordLists lists_from_props(const std::vector<std::pair<std::string, std::string>>& props) {
    WordLists out;
    for (const auto& [key, value] : props) {
        std::string k = key;
        for (char& c : k)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        std::vector<std::string>* target = nullptr;
        if (k.rfind("badwords", 0) == 0) target = &out.words;
        else if (k.rfind("badparts", 0) == 0) target = &out.parts;
        if (!target) continue;
        // Separators: white space, , ; and the Arabic comma and semicolon.
        std::vector<uint32_t> cps = utf8::decode(value);
        std::string piece;
        size_t piece_len = 0;
        auto flush = [&]() {
            // The limit counts code points, not bytes, and a longer piece is dropped whole instead
            // of being cut.
            if (!piece.empty() && piece_len <= 40) push_unique(*target, piece);
            piece.clear();
            piece_len = 0;
        };
        for (uint32_t c : cps) {
            if (is_space(c) || c == ',' || c == ';' || c == 0x060C || c == 0x061B) flush();
            else {
                utf8::append(piece, c);
                ++piece_len;
            }
        }
        // The last piece has no separator behind it.
        flush();
    }
    return out;
}

}  // namespace zb::NameRules
