/*
 * Keeps the ordered tables behind a text format of sections, key=value lines and nested values,
 * and turns them into text and back. Writing walks the sections and hands each value to
 * write_into, which recurses through lists and maps. Parsing splits headers and keys itself and
 * lets one Reader, whose position and line number its steps share, read each value recursively. A
 * step that fails returns false, and the first message recorded is the one the caller gets. Maps
 * and documents pair a sequence, which holds the order, with an index of positions that must be
 * kept in step with it.
 */
#include "platform/core/ini.h"
#include "platform/core/parse_real.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace zb::ini {

// ---------------------------------------------------------------- Map / Value / Document

long Map::position(std::string_view key) const {
    // An empty index means a small map, searched in order. A filled one must cover every entry,
    // because a miss in it is final.
    if (!index_.empty()) {
        auto it = index_.find(key);
        return it == index_.end() ? -1 : long(it->second);
    }
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].first == key) return long(i);
    return -1;
}
void Map::build_index() {
    index_.clear();
    // Below this size the index stays empty, which position() takes as the sign to scan the
    // entries.
    if (entries_.size() < INDEX_FROM) return;
    for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
}
// The pointer leads into the entry list, so use it only until the next set or erase.
const Value* Map::find(std::string_view key) const {
    const long i = position(key);
    return i < 0 ? nullptr : &entries_[size_t(i)].second;
}
Value* Map::find(std::string_view key) {
    const long i = position(key);
    return i < 0 ? nullptr : &entries_[size_t(i)].second;
}
// A known key keeps its place and only its value changes; a new key goes last.
Value& Map::set(std::string key, Value v) {
    const long i = position(key);
    if (i >= 0) {
        entries_[size_t(i)].second = std::move(v);
        return entries_[size_t(i)].second;
    }
    entries_.emplace_back(std::move(key), std::move(v));
    // The key was moved into the entry, so its text is read back from there. Reaching INDEX_FROM
    // entries indexes all of them at once, the earlier ones included.
    if (!index_.empty()) index_.emplace(entries_.back().first, entries_.size() - 1);
    else if (entries_.size() >= INDEX_FROM) build_index();
    return entries_.back().second;
}
bool Map::erase(std::string_view key) {
    const long i = position(key);
    if (i < 0) return false;
    entries_.erase(entries_.begin() + i);
    // Entries behind the erased one move down a place, so their stored positions would be wrong
    // without a rebuild. A map that falls below INDEX_FROM goes back to scanning.
    if (!index_.empty()) build_index();
    return true;
}
// Order counts: a map holding a then b differs from one holding b then a.
bool Map::operator==(const Map& o) const { return entries_ == o.entries_; }

// Nothing is converted: the whole number 1 gives the fallback, not true.
bool Value::as_bool(bool fallback) const {
    if (auto p = std::get_if<bool>(&v_)) return *p;
    return fallback;
}
// A real is not cut down to a whole number: 3.0 gives the fallback.
int64_t Value::as_int(int64_t fallback) const {
    if (auto p = std::get_if<int64_t>(&v_)) return *p;
    return fallback;
}
// Whole numbers are accepted too, so a value written as 3 serves where 3.0 is meant. Beyond 2^53
// the conversion may round.
double Value::as_real(double fallback) const {
    if (auto p = std::get_if<double>(&v_)) return *p;
    if (auto p = std::get_if<int64_t>(&v_)) return double(*p);
    return fallback;
}
// The result is a reference, so a value of another type needs an empty text that outlives the
// call: hence the static one.
const std::string& Value::as_text() const {
    static const std::string empty;
    if (auto p = std::get_if<std::string>(&v_)) return *p;
    return empty;
}
std::string Value::as_text(std::string fallback) const {
    if (auto p = std::get_if<std::string>(&v_)) return *p;
    return fallback;
}
const List& Value::as_list() const {
    static const List empty;
    if (auto p = std::get_if<List>(&v_)) return *p;
    return empty;
}
const Map& Value::as_map() const {
    static const Map empty;
    if (auto p = std::get_if<Map>(&v_)) return *p;
    return empty;
}

Section* Document::section(std::string_view name) {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : &sections_[it->second];
}
const Section* Document::section(std::string_view name) const {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : &sections_[it->second];
}
// A name already present gives back its section, so a header repeated in a text adds to the first
// one instead of making a second.
Section& Document::add_section(std::string name) {
    if (Section* s = section(name)) return *s;
    // Indexed before the push: the size is then the new section's position, and name has not been
    // moved away yet.
    index_.emplace(name, sections_.size());
    sections_.push_back(Section{std::move(name), {}});
    return sections_.back();
}
bool Document::erase_section(std::string_view name) {
    auto it = index_.find(name);
    if (it == index_.end()) return false;
    sections_.erase(sections_.begin() + long(it->second));
    // Sections behind the erased one have moved down a place, so the positions are worked out
    // anew. Section pointers taken before the call must not be used after it.
    index_.clear();
    for (size_t i = 0; i < sections_.size(); ++i) index_.emplace(sections_[i].name, i);
    return true;
}
// nullptr stands for a missing section as well as a missing key; a key stored as null gives a
// pointer to a Nil value instead.
const Value* Document::get(std::string_view sec, std::string_view key) const {
    const Section* s = section(sec);
    return s ? s->keys.find(key) : nullptr;
}
void Document::set(std::string_view sec, std::string key, Value v) {
    add_section(std::string(sec)).keys.set(std::move(key), std::move(v));
}

// ---------------------------------------------------------------- writer

// Quotes and backslashes get a backslash; control characters an escape the reader knows, so a
// text never breaks its line (a NUL, a line break) and UTF-8 goes through as it is.
static void write_text(std::string& out, std::string_view s) {
    static const char HEX[] = "0123456789abcdef";
    out += '"';
    for (char c : s) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control
        // character below; unsigned, it is 195.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\n': out += "\\n"; continue;
            case '\t': out += "\\t"; continue;
            case '\r': out += "\\r"; continue;
            case '\b': out += "\\b"; continue;
            case '\f': out += "\\f"; continue;
            default: break;
        }
        if (u < 0x20 || u == 0x7f) {
            out += "\\u00";
            out += HEX[u >> 4];
            out += HEX[u & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

static void write_real(std::string& out, double d) {
    if (std::isnan(d)) { out += "nan"; return; }
    if (std::isinf(d)) { out += d < 0 ? "-inf" : "inf"; return; }
    // Ample room: the shortest form of a double takes at most 24 characters.
    char buf[64];
    // Shortest text that reads back to the same double, in the C locale whatever the device's.
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    std::string s(buf, res.ptr);
    // 5.0 comes out as "5", which the reader would take for a whole number; the added ".0" keeps
    // the type. "1e+20" has its e and stays as it is.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    out += s;
}

// A map's entries go on lines of their own. The reader allows line breaks inside a list or map, so
// they read back.
static void write_into(std::string& out, const Value& v) {
    switch (v.type()) {
        case Value::Type::Nil: out += "null"; break;
        case Value::Type::Bool: out += v.as_bool() ? "true" : "false"; break;
        case Value::Type::Int: {
            char buf[32];
            auto res = std::to_chars(buf, buf + sizeof buf, v.as_int());
            out.append(buf, res.ptr);
            break;
        }
        case Value::Type::Real: write_real(out, v.as_real()); break;
        case Value::Type::Text: write_text(out, v.as_text()); break;
        case Value::Type::List: {
            out += '[';
            bool first = true;
            for (const auto& item : v.as_list()) {
                if (!first) out += ", ";
                first = false;
                write_into(out, item);
            }
            out += ']';
            break;
        }
        case Value::Type::Map: {
            const Map& m = v.as_map();
            if (m.empty()) { out += "{}"; break; }
            out += "{\n";
            bool first = true;
            for (const auto& [k, item] : m.entries()) {
                if (!first) out += ",\n";
                first = false;
                // Map keys are quoted even when plain, because read_value refuses a key that does
                // not start with a quote.
                write_text(out, k);
                out += ": ";
                write_into(out, item);
            }
            out += "\n}";
            break;
        }
    }
}

std::string write_value(const Value& v) {
    std::string out;
    write_into(out, v);
    return out;
}

// Keys outside this set are quoted. That covers "=", which ends a bare key, the marks that open a
// comment or a header, and the empty key, which the reader takes only in quotes.
static bool plain_key(const std::string& k) {
    if (k.empty()) return false;
    for (unsigned char c : k)
        if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == '/')) return false;
    return true;
}

// A section name the reader takes back as it stands between the brackets.
static bool plain_section(const std::string& n) {
    // A leading quote would make the reader take a bare name for a quoted one.
    if (n.empty() || n.front() == '"') return false;
    for (unsigned char c : n)
        if (c == ']' || c < 0x20 || c == 0x7f) return false;
    return true;
}

// Sections and keys come out in their stored order. A nameless section that is not first, or has
// no keys, gets the header [""], which the reader accepts.
std::string write(const Document& doc) {
    std::string out;
    bool first = true;
    for (const auto& sec : doc.sections()) {
        // Keys before any header belong to the nameless section: written so when it comes first.
        const bool headless = first && sec.name.empty() && !sec.keys.empty();
        if (!first) out += '\n';
        first = false;
        if (!headless) {
            out += '[';
            if (plain_section(sec.name)) out += sec.name;
            else write_text(out, sec.name);
            out += "]\n\n";
        }
        for (const auto& [k, v] : sec.keys.entries()) {
            if (plain_key(k)) out += k;
            else write_text(out, k);
            out += '=';
            write_into(out, v);
            out += '\n';
        }
    }
    return out;
}

// ---------------------------------------------------------------- reader

namespace {

struct Reader {
    std::string_view s;
    size_t pos = 0;
    int line = 1;
    // The caller's limits replace this and the next default before reading starts.
    int max_depth = 64;
    size_t max_values = 1'000'000;
    // Values begun so far, nested ones included; parse() counts section headers here as well.
    size_t values = 0;
    // How many numbers became null because they did not fit; bad_line is the line of the first.
    int bad_values = 0;
    int bad_line = 0;
    std::string error;

    bool eof() const { return pos >= s.size(); }
    // At the end this gives NUL, so a comparison with an expected mark fails there without a test
    // of its own.
    char peek() const { return pos < s.size() ? s[pos] : '\0'; }
    // Needs a character at pos. Line breaks must be passed through here, or the line reported with
    // an error would be off.
    void bump() {
        if (s[pos] == '\n') ++line;
        ++pos;
    }
    bool fail(const char* what) {
        // The first message stands, as it is closest to the cause. Returning false lets a step
        // record its failure and leave in one statement.
        if (error.empty()) error = what;
        return false;
    }
    // Blanks, tabs and line breaks (CR included) between the parts of a value.
    void skip_space() {
        while (!eof()) {
            char c = peek();
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') bump();
            else break;
        }
    }
    // CR counts as a blank, so lines ending in CR LF read like those ending in LF.
    void skip_inline_space() {
        while (!eof() && (peek() == ' ' || peek() == '\t' || peek() == '\r')) bump();
    }

    // The code point is cut into groups of six bits behind a lead byte that tells the length:
    // U+00E9 gives C3 A9. Surrogates must be settled before the call, as read_text does.
    static void append_utf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) out += char(cp);
        else if (cp < 0x800) { out += char(0xC0 | (cp >> 6)); out += char(0x80 | (cp & 0x3F)); }
        else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12)); out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18)); out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F));
        }
    }

    bool read_hex4(uint32_t* out) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            if (eof()) return fail("unterminated escape");
            char c = peek();
            int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
            if (d < 0) return fail("bad \\u escape");
            v = v * 16 + uint32_t(d);
            bump();
        }
        *out = v;
        return true;
    }

    // pos must be at the opening quote. A raw line break inside the text is kept and counted, and
    // *out is written only on success.
    bool read_text(std::string* out) {
        bump();  // opening quote
        std::string r;
        for (;;) {
            if (eof()) return fail("unterminated text");
            char c = peek();
            if (c == '"') { bump(); break; }
            if (c == '\\') {
                bump();
                if (eof()) return fail("unterminated text");
                char e = peek();
                bump();
                switch (e) {
                    case '"': r += '"'; break;
                    case '\\': r += '\\'; break;
                    case 'n': r += '\n'; break;
                    case 't': r += '\t'; break;
                    case 'r': r += '\r'; break;
                    case 'b': r += '\b'; break;
                    case 'f': r += '\f'; break;
                    case '/': r += '/'; break;
                    case '\'': r += '\''; break;
                    case 'u': {
                        uint32_t cp;
                        if (!read_hex4(&cp)) return false;
                        if (cp >= 0xD800 && cp <= 0xDBFF && pos + 1 < s.size() && s[pos] == '\\' && s[pos + 1] == 'u') {
                            bump(); bump();
                            uint32_t lo;
                            if (!read_hex4(&lo)) return false;
                            if (lo >= 0xDC00 && lo <= 0xDFFF) cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                            else return fail("bad surrogate pair");
                        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
                            return fail("lone surrogate");
                        }
                        append_utf8(r, cp);
                        break;
                    }
                    default: return fail("unknown escape");
                }
                continue;
            }
            r += c;
            bump();
        }
        *out = std::move(r);
        return true;
    }

    // Gathers the run of characters a number may hold and leaves the judging to the conversion. A
    // point or an exponent makes it real: 10 is an Int, 1e1 a Real.
    bool read_number(Value* out) {
        size_t start = pos;
        if (peek() == '-' || peek() == '+') bump();
        // inf / nan as the writer spells them
        if (s.substr(pos, 3) == "inf") {
            pos += 3;
            *out = Value(s[start] == '-' ? -INFINITY : INFINITY);
            return true;
        }
        bool real = false;
        while (!eof()) {
            // A sign inside the run is taken only straight after the e: 1e-3 is one number, while
            // 1-3 stops after the 1 and the caller refuses the rest.
            char c = peek();
            if (c >= '0' && c <= '9') bump();
            else if (c == '.' || c == 'e' || c == 'E') { real = true; bump(); }
            else if ((c == '-' || c == '+') && (s[pos - 1] == 'e' || s[pos - 1] == 'E')) bump();
            else break;
        }
        std::string_view tok = s.substr(start, pos - start);
        // std::from_chars accepts no leading plus.
        if (!tok.empty() && tok[0] == '+') tok.remove_prefix(1);
        if (tok.empty() || tok == "-") return fail("bad number");
        const char* end = tok.data() + tok.size();
        if (real) {
            double d = 0;
            const RealParse pr = parse_real(tok, &d);
            if (pr == RealParse::Bad) return fail("bad real number");
            if (pr == RealParse::OutOfRange) return bad_value(out);
            *out = Value(d);
        } else {
            int64_t i = 0;
            auto res = std::from_chars(tok.data(), end, i);
            // On overflow from_chars still stops behind the last digit, so 9223372036854775808 is
            // not refused as malformed here but becomes null through bad_value.
            if (res.ptr != end || (res.ec != std::errc() && res.ec != std::errc::result_out_of_range))
                return fail("bad whole number");
            if (res.ec == std::errc::result_out_of_range) return bad_value(out);
            *out = Value(i);
        }
        return true;
    }

    // A well-formed number the format can't hold: null in its place, the rest reads on.
    bool bad_value(Value* out) {
        // The count is tested before it grows, so only the first such number sets the line.
        if (bad_values++ == 0) bad_line = line;
        *out = Value();
        return true;
    }

    bool count_value() {
        // Bounds the work and memory a text can ask for; the value numbered max_values itself
        // still passes.
        if (++values > max_values) return fail("too many values");
        return true;
    }

    // pos moves only on a match, so read_value can try one word after another from the same place.
    // A letter, digit or underscore right behind the word refuses it, as in "true1".
    bool read_word(std::string_view w) {
        if (s.substr(pos, w.size()) != w) return false;
        size_t after = pos + w.size();
        if (after < s.size() && (std::isalnum(static_cast<unsigned char>(s[after])) || s[after] == '_')) return false;
        pos = after;
        return true;
    }

    // The outermost value has depth 0 and each list or map adds one: the 1 in [[1]] is read at
    // depth 2. The limit keeps the recursion from using up the stack.
    bool read_value(Value* out, int depth) {
        if (depth > max_depth) return fail("nesting too deep");
        if (!count_value()) return false;
        skip_space();
        if (eof()) return fail("missing value");
        char c = peek();
        if (c == '"') {
            std::string t;
            if (!read_text(&t)) return false;
            *out = Value(std::move(t));
            return true;
        }
        if (c == '[') {
            bump();
            List items;
            skip_space();
            // The empty list has to be caught here, because the loop starts by reading an item.
            if (peek() == ']') { bump(); *out = Value(std::move(items)); return true; }
            for (;;) {
                Value item;
                if (!read_value(&item, depth + 1)) return false;
                items.push_back(std::move(item));
                skip_space();
                if (eof()) return fail("unterminated list");
                if (peek() == ',') {
                    bump();
                    skip_space();
                    if (peek() == ']') { bump(); break; }  // trailing comma
                    continue;
                }
                if (peek() == ']') { bump(); break; }
                return fail("expected , or ] in list");
            }
            *out = Value(std::move(items));
            return true;
        }
        if (c == '{') {
            bump();
            Map m;
            skip_space();
            if (peek() == '}') { bump(); *out = Value(std::move(m)); return true; }
            for (;;) {
                skip_space();
                if (peek() != '"') return fail("map key must be a text");
                std::string key;
                if (!read_text(&key)) return false;
                skip_space();
                if (peek() != ':') return fail("expected : after map key");
                bump();
                Value item;
                if (!read_value(&item, depth + 1)) return false;
                // A key given twice keeps its first place and takes the last value.
                m.set(std::move(key), std::move(item));
                skip_space();
                if (eof()) return fail("unterminated map");
                if (peek() == ',') {
                    bump();
                    skip_space();
                    if (peek() == '}') { bump(); break; }
                    continue;
                }
                if (peek() == '}') { bump(); break; }
                return fail("expected , or } in map");
            }
            *out = Value(std::move(m));
            return true;
        }
        if (read_word("true")) { *out = Value(true); return true; }
        if (read_word("false")) { *out = Value(false); return true; }
        if (read_word("null")) { *out = Value(); return true; }
        if (read_word("nan")) { *out = Value(double(NAN)); return true; }
        // Only the unsigned spelling ends here; "-inf" and "+inf" go to read_number because of
        // their sign.
        if (read_word("inf")) { *out = Value(double(INFINITY)); return true; }
        if (c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9')) return read_number(out);
        return fail("unknown value");
    }

    // After a value or header: only blanks and an optional comment may follow on the line.
    bool end_of_line() {
        skip_inline_space();
        if (eof()) return true;
        if (peek() == ';' || peek() == '#') {
            while (!eof() && peek() != '\n') bump();
        }
        if (eof()) return true;
        if (peek() != '\n') return fail("unexpected text after value");
        // The line break is consumed too, so the next step starts on a fresh line with the count
        // up to date.
        bump();
        return true;
    }
};

}  // namespace

// The whole text must be one value. Blanks and line breaks may surround it, comments may not. On
// failure *out is left as it was; error may be null.
bool parse_value(std::string_view text, Value* out, std::string* error, const Limits& limits) {
    if (text.size() > limits.max_bytes) {
        if (error) *error = "text too large";
        return false;
    }
    Reader r;
    r.s = text;
    r.max_depth = limits.max_depth;
    r.max_values = limits.max_values;
    Value v;
    bool ok = r.read_value(&v, 0);
    if (ok) {
        r.skip_space();
        if (!r.eof()) ok = r.fail("unexpected text after value");
    }
    if (!ok) {
        if (error) *error = r.error;
        return false;
    }
    *out = std::move(v);
    return true;
}

// Reading stops at the first error: the result then carries the message and the line, but none of
// the sections read so far.
ParseResult parse(std::string_view text, const Limits& limits) {
    ParseResult res;
    if (text.size() > limits.max_bytes) {
        res.error = "text too large";
        return res;
    }
    // The byte order mark is dropped before the Reader gets the text, so r.pos also fits text; the
    // substr calls below rely on that.
    if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) text.remove_prefix(3);
    Reader r;
    r.s = text;
    r.max_depth = limits.max_depth;
    r.max_values = limits.max_values;
    Document doc;
    // Null until the first header or key. Adding a section may move the others, so this is set
    // afresh after each add_section.
    Section* current = nullptr;
    auto failed = [&]() {
        res.error = r.error.empty() ? "parse error" : r.error;
        // This is where the reader stood when it failed; for an unterminated text that is the end
        // of the input, not the opening quote.
        res.line = r.line;
        return res;
    };
    while (!r.eof()) {
        r.skip_space();
        if (r.eof()) break;
        char c = r.peek();
        if (c == ';' || c == '#') {
            while (!r.eof() && r.peek() != '\n') r.bump();
            continue;
        }
        if (c == '[') {
            r.bump();
            std::string name;
            if (r.peek() == '"') {
                // A quoted name: the writer's form for names outside the plain set, "" included.
                if (!r.read_text(&name)) return failed();
                if (r.eof() || r.peek() != ']') { r.fail("unterminated section header"); return failed(); }
            } else {
                size_t start = r.pos;
                while (!r.eof() && r.peek() != ']' && r.peek() != '\n') r.bump();
                // A bare name cannot run over a line break, so a missing "]" is reported on the
                // header's own line.
                if (r.eof() || r.peek() != ']') { r.fail("unterminated section header"); return failed(); }
                name = std::string(text.substr(start, r.pos - start));
                if (name.empty()) { r.fail("empty section name"); return failed(); }
            }
            r.bump();
            if (!r.end_of_line()) return failed();
            // Headers count against the value limit, so a text made of headers alone is bounded as
            // well.
            if (!r.count_value()) return failed();
            current = &doc.add_section(std::move(name));
            continue;
        }
        // key=value
        std::string key;
        // Remembered for the test on empty keys: ""=1 is allowed, a bare =1 is not.
        const bool quoted = c == '"';
        if (quoted) {
            if (!r.read_text(&key)) return failed();
            r.skip_inline_space();
        } else {
            size_t start = r.pos;
            while (!r.eof() && r.peek() != '=' && r.peek() != '\n') r.bump();
            // In "speed = 3" the run up to "=" is "speed "; the trailing blank is dropped, and
            // blanks in front were skipped before.
            std::string_view k = text.substr(start, r.pos - start);
            while (!k.empty() && (k.back() == ' ' || k.back() == '\t' || k.back() == '\r')) k.remove_suffix(1);
            key = std::string(k);
        }
        if (r.eof() || r.peek() != '=') { r.fail("expected = after key"); return failed(); }
        if (key.empty() && !quoted) { r.fail("empty key"); return failed(); }
        r.bump();
        // A value must start on the key's line.
        r.skip_inline_space();
        // read_value skips line breaks, so without this test an empty "a=" would take the next
        // line as its value.
        if (r.eof() || r.peek() == '\n') { r.fail("missing value"); return failed(); }
        Value v;
        if (!r.read_value(&v, 0)) return failed();
        if (!r.end_of_line()) return failed();
        // The nameless section is made only when a key comes before any header.
        if (!current) current = &doc.add_section("");
        current->keys.set(std::move(key), std::move(v));
    }
    res.ok = true;
    res.doc = std::move(doc);
    // Numbers that did not fit leave ok true; the caller learns of them only from these two
    // fields.
    res.bad_values = r.bad_values;
    res.bad_line = r.bad_line;
    return res;
}

}  // namespace zb::ini
