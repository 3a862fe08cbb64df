#pragma once
// The typed INI-style configuration format of the profile and the crash context.
//
// Text form (it binds: stored profiles and cloud saves must read back):
//   [section]
//   <empty line>
//   key=value          one key a line
//   <empty line>       between sections
// Values: 12, -3 (whole numbers), 1.5, 2.0 (reals keep a point), true/false, "text" (backslash
// before " and \; control characters written as \n, \t, \r, \b, \f or \u00XX so that every text
// stays on its line), [a, b] lists, and maps written as
//   {
//   "key": value,
//   "other": value
//   }
// with {} for an empty map. Keys before any section belong to the nameless section "", which the
// writer puts first without a header; section names and keys outside the plain set are written
// quoted (["name"], "key"=...). Whatever the writer writes, the reader reads back to the same
// document (within the reader's Limits). The reader is lenient about blanks and line breaks
// between the parts of a value, section and key order, CRLF line ends and a leading BOM, and it
// never throws.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace zb::ini {

class Value;
using List = std::vector<Value>;

// Insertion-ordered map with text keys: the writer keeps the order entries were set in. Lookups
// are keyed (an index is kept once the map grows past a few entries), so reading a file of n keys
// costs n log n, not n squared.
class Map {
public:
    using Entry = std::pair<std::string, Value>;
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    Value& set(std::string key, Value v);  // replaces in place, or appends
    bool erase(std::string_view key);
    size_t size() const;
    bool empty() const;
    const std::vector<Entry>& entries() const { return entries_; }
    bool operator==(const Map& o) const;

private:
    static constexpr size_t INDEX_FROM = 12;  // below this a scan is cheaper than the index
    long position(std::string_view key) const;
    void build_index();
    std::vector<Entry> entries_;
    std::map<std::string, size_t, std::less<>> index_;  // key -> position, once indexed
};

class Value {
public:
    enum class Type { Nil, Bool, Int, Real, Text, List, Map };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(int64_t(i)) {}
    Value(int64_t i) : v_(i) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(List l) : v_(std::move(l)) {}
    Value(Map m) : v_(std::move(m)) {}

    Type type() const { return Type(v_.index()); }
    bool is_nil() const { return type() == Type::Nil; }
    bool is_bool() const { return type() == Type::Bool; }
    bool is_int() const { return type() == Type::Int; }
    bool is_real() const { return type() == Type::Real; }
    bool is_number() const { return is_int() || is_real(); }
    bool is_text() const { return type() == Type::Text; }
    bool is_list() const { return type() == Type::List; }
    bool is_map() const { return type() == Type::Map; }

    // Checked readers: the fallback when the value has another type.
    bool as_bool(bool fallback = false) const;
    int64_t as_int(int64_t fallback = 0) const;        // whole numbers only
    double as_real(double fallback = 0.0) const;       // whole numbers widen
    const std::string& as_text() const;                // "" when not a text
    std::string as_text(std::string fallback) const;
    const List& as_list() const;                       // empty when not a list
    const Map& as_map() const;                         // empty when not a map
    List* list_ptr() { return std::get_if<List>(&v_); }
    Map* map_ptr() { return std::get_if<Map>(&v_); }

    bool operator==(const Value& o) const { return v_ == o.v_; }

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, List, Map> v_;
};

// Defined once Value is complete: a pair of an incomplete type cannot be instantiated.
inline size_t Map::size() const { return entries_.size(); }
inline bool Map::empty() const { return entries_.empty(); }

struct Section {
    std::string name;
    Map keys;
};

class Document {
public:
    Section* section(std::string_view name);
    const Section* section(std::string_view name) const;
    Section& add_section(std::string name);  // the existing one, or a new one at the end
    bool erase_section(std::string_view name);
    const Value* get(std::string_view sec, std::string_view key) const;
    void set(std::string_view sec, std::string key, Value v);
    const std::vector<Section>& sections() const { return sections_; }
private:
    std::vector<Section> sections_;
    std::map<std::string, size_t, std::less<>> index_;  // section name -> position
};

// What a hostile or damaged text may cost: the reader refuses a text beyond these at once, so a
// file of any size or shape is read in time and memory proportional to these bounds.
struct Limits {
    size_t max_bytes = 8u << 20;      // refuse texts larger than this
    int max_depth = 64;               // nesting of lists and maps
    size_t max_values = 1'000'000;    // values, list items, map entries and sections in all
};

struct ParseResult {
    bool ok = false;
    Document doc;
    std::string error;  // what failed, for tools and tests
    int line = 0;       // 1-based line of the failure
    // Numbers the format can't hold (a whole number beyond 64 bits, a real beyond the double
    // range) don't spoil the rest of the text: each is read as null, a bad value of its key alone,
    // and counted here with the line of the first.
    int bad_values = 0;
    int bad_line = 0;
};

ParseResult parse(std::string_view text, const Limits& limits = {});
// Parses one value literal (the part after "key=").
bool parse_value(std::string_view text, Value* out, std::string* error = nullptr, const Limits& limits = {});

std::string write(const Document& doc);
std::string write_value(const Value& v);

}  // namespace zb::ini
