/*
 * Checks the zb::ini text format from both ends: the exact bytes that write and write_value
 * produce, and what parse accepts, refuses or turns into null. The table test feeds in
 * hand-written texts and judges each value by writing it out again, so it relies on the writer
 * tests holding. The round-trip test goes the other way: it builds documents, writes and parses
 * them, then compares with same_doc and same. Later tests cover limits, cost on large texts and
 * the ordered Map. Two tests touch process-wide state, the locale and the alarm timer.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "platform/core/ini.h"
#include "platform/core/rng.h"

namespace {

using zb::ini::List;
using zb::ini::Map;
using zb::ini::Value;

// Keys, sections and map entries come out in the order they were set, not sorted. Lists stay on
// one line, while a filled map puts each entry on its own line without indentation, and an empty
// one is {}.
TEST(IniWriter, ExactBytesForEveryType) {
    Map pending;
    Map entry;
    entry.set("score", 1200);
    entry.set("time", 61.5);
    pending.set("score", Value(entry));
    pending.set("weekly", Value(Map{}));

    zb::ini::Document doc;
    doc.set("p", "cash", 1500);
    doc.set("p", "neg", int64_t(-42));
    // A whole-valued real must be written with its ".0"; as plain 2 it would read back as a whole
    // number.
    doc.set("p", "whole_real", 2.0);
    doc.set("p", "real", 0.1);
    doc.set("p", "flag", true);
    doc.set("p", "off", false);
    // The zero-width non-joiner goes out as raw UTF-8; only the quotes and the backslash gain an
    // escape.
    doc.set("p", "name", "ر\u200Cا \"q\" \\b");
    doc.set("p", "owned_ids", Value(List{"paykan", "p405"}));
    doc.set("p", "empty_list", Value(List{}));
    doc.set("p", "nested", Value(List{Value(List{1, 2}), Value(Map{})}));
    doc.set("p", "board_pending", Value(pending));
    doc.set("s", "sound", true);
    doc.set("s", "orientation", "portrait");

    const std::string expect =
        "[p]\n"
        "\n"
        "cash=1500\n"
        "neg=-42\n"
        "whole_real=2.0\n"
        "real=0.1\n"
        "flag=true\n"
        "off=false\n"
        "name=\"ر\u200Cا \\\"q\\\" \\\\b\"\n"
        "owned_ids=[\"paykan\", \"p405\"]\n"
        "empty_list=[]\n"
        "nested=[[1, 2], {}]\n"
        "board_pending={\n"
        "\"score\": {\n"
        "\"score\": 1200,\n"
        "\"time\": 61.5\n"
        "},\n"
        "\"weekly\": {}\n"
        "}\n"
        "\n"
        "[s]\n"
        "\n"
        "sound=true\n"
        "orientation=\"portrait\"\n";
    EXPECT_EQ(zb::ini::write(doc), expect);

    // And it reads back to the same document, types kept.
    auto back = zb::ini::parse(expect);
    // The checks below dereference what get returns, so a failed parse has to end the test here.
    ASSERT_TRUE(back.ok) << back.error;
    // Writing the parsed document again compares values, order and layout in one step.
    EXPECT_EQ(zb::ini::write(back.doc), expect);
    EXPECT_TRUE(back.doc.get("p", "whole_real")->is_real());
    EXPECT_TRUE(back.doc.get("p", "cash")->is_int());
}

TEST(IniWriter, NumbersIgnoreTheLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied because the string setlocale returns may be overwritten by the next setlocale call.
    std::string saved = old ? old : "C";
    // A locale with a decimal comma, where one is installed; the writer must not care either way.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    // Where the German locale is missing, setlocale changes nothing and these checks simply run in
    // the starting locale.
    EXPECT_EQ(zb::ini::write_value(Value(1.25)), "1.25");
    Value v;
    EXPECT_TRUE(zb::ini::parse_value("3.5", &v));
    EXPECT_EQ(v.as_real(), 3.5);
    // The locale belongs to the whole process, so it is put back for later tests. The checks
    // before this are EXPECTs, which don't return early and so can't skip the restore.
    std::setlocale(LC_ALL, saved.c_str());
    // No ".0" is added here, since an exponent already makes the reader take a number as a real.
    EXPECT_EQ(zb::ini::write_value(Value(1e21)), "1e+21");
    EXPECT_EQ(zb::ini::write_value(Value(-0.5)), "-0.5");
    // The magnitude 9223372036854775808 doesn't fit in int64_t, so a writer that negated first and
    // printed digits afterwards would overflow.
    EXPECT_EQ(zb::ini::write_value(Value(int64_t(INT64_MIN))), "-9223372036854775808");
}

// One row of the reader table. Rows that must fail leave the last two fields empty; a row with ok
// set and no check_key only asks that the text parses.
struct ReadCase {
    const char* name;
    std::string text;
    bool ok;
    std::string check_key;      // section/key to look at
    // Comparing written text also checks the type: 12 and 12.0 are different strings here.
    std::string expect_written; // write_value of it
};

TEST(IniReader, CaseTable) {
    const ReadCase cases[] = {
        {"plain", "[p]\n\ncash=5\n", true, "p/cash", "5"},
        {"keys and sections in any order", "[s]\nsound=false\n[p]\nbest=3\ncash=1\n", true, "p/cash", "1"},
        {"blanks around equals", "[p]\n  cash = 7  \n", true, "p/cash", "7"},
        {"line breaks inside a list", "[p]\nl=[1,\n 2 ,\n\n3]\n", true, "p/l", "[1, 2, 3]"},
        {"line breaks inside a map", "[p]\nm={\n\"a\":1,\"b\" :\n [true]}\n", true, "p/m", "{\n\"a\": 1,\n\"b\": [true]\n}"},
        {"whole number stays whole", "[p]\nx=12\n", true, "p/x", "12"},
        {"real stays real", "[p]\nx=12.0\n", true, "p/x", "12.0"},
        {"exponent is real", "[p]\nx=1e3\n", true, "p/x", "1000.0"},
        {"negative real", "[p]\nx=-0.25\n", true, "p/x", "-0.25"},
        {"escaped quote and backslash", "[p]\nn=\"a\\\"b\\\\c\"\n", true, "p/n", "\"a\\\"b\\\\c\""},
        {"unicode escape", "[p]\nn=\"\\u0631\\u200c\"\n", true, "p/n", "\"ر\u200C\""},
        {"raw UTF-8 with ZWNJ", "[p]\nn=\"راننده\u200Cی ۱۲۳\"\n", true, "p/n", "\"راننده\u200Cی ۱۲۳\""},
        {"line break inside a text", "[p]\nn=\"a\nb\"\n", true, "p/n", "\"a\\nb\""},
        {"CRLF line ends", "[p]\r\n\r\ncash=9\r\nl=[1,\r\n2]\r\n", true, "p/l", "[1, 2]"},
        {"leading BOM", "\xEF\xBB\xBF[p]\n\ncash=4\n", true, "p/cash", "4"},
        {"comment lines", "; note\n[p]\n# other\ncash=2 ; trailing\n", true, "p/cash", "2"},
        {"nested maps and lists", "[p]\nu={\"p405\": {\"engine\": 2, \"tires\": [1, 2.5]}}\n", true, "p/u",
         "{\n\"p405\": {\n\"engine\": 2,\n\"tires\": [1, 2.5]\n}\n}"},
        {"trailing commas", "[p]\nl=[1, 2,]\nm={\"a\": 1,}\n", true, "p/l", "[1, 2]"},
        {"empty file", "", true, "", ""},
        {"later key wins", "[p]\ncash=1\ncash=2\n", true, "p/cash", "2"},
        // malformed input fails cleanly
        {"unterminated text", "[p]\nn=\"abc\n", false, "", ""},
        {"unterminated list", "[p]\nl=[1, 2\n", false, "", ""},
        {"unterminated map", "[p]\nm={\"a\": 1\n", false, "", ""},
        {"map key not a text", "[p]\nm={a: 1}\n", false, "", ""},
        {"missing colon", "[p]\nm={\"a\" 1}\n", false, "", ""},
        {"missing value", "[p]\ncash=\n", false, "", ""},
        {"no equals sign", "[p]\ncash 5\n", false, "", ""},
        {"junk after value", "[p]\ncash=5 6\n", false, "", ""},
        {"unknown word", "[p]\nx=maybe\n", false, "", ""},
        {"bad number", "[p]\nx=1.2.3\n", false, "", ""},
        {"whole number beyond 64 bits is null", "[p]\nx=99999999999999999999\n", true, "p/x", "null"},
        {"real beyond the double range is null", "[p]\nx=[1e999, 2]\n", true, "p/x", "[null, 2]"},
        {"quoted section name", "[\"a]b\"]\nx=1\n", true, "a]b/x", "1"},
        {"keys before any section", "x=1\n[p]\ny=2\n", true, "/x", "1"},
        {"unterminated header", "[p\ncash=1\n", false, "", ""},
        {"empty header", "[]\ncash=1\n", false, "", ""},
        {"bad escape", "[p]\nn=\"\\q\"\n", false, "", ""},
        {"lone surrogate", "[p]\nn=\"\\ud800\"\n", false, "", ""},
        {"too deep", "[p]\nx=" + std::string(100, '[') + std::string(100, ']') + "\n", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = zb::ini::parse(c.text);
        EXPECT_EQ(r.ok, c.ok) << r.error << " at line " << r.line;
        if (!c.ok) {
            // A refusal must carry a message and a positive line number; there is no value to look
            // up afterwards.
            EXPECT_FALSE(r.error.empty());
            EXPECT_GT(r.line, 0);
            continue;
        }
        if (c.check_key.empty()) continue;
        // Splits at the first slash, so "a]b/x" gives section "a]b" and key "x", and "/x" gives
        // the nameless section that holds keys written before any header.
        auto slash = c.check_key.find('/');
        const Value* v = r.doc.get(c.check_key.substr(0, slash), c.check_key.substr(slash + 1));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(zb::ini::write_value(*v), c.expect_written);
    }
}

TEST(IniReader, SizeLimitAndCheckedAccessors) {
    zb::ini::Limits lim;
    lim.max_bytes = 16;
    // The text is 25 bytes long against a limit of 16, and would be well-formed otherwise.
    EXPECT_FALSE(zb::ini::parse("[p]\ncash=123456789012345\n", lim).ok);

    auto r = zb::ini::parse("[p]\nn=5\nt=\"x\"\nl=[1]\n");
    ASSERT_TRUE(r.ok);
    const Value* n = r.doc.get("p", "n");
    const Value* t = r.doc.get("p", "t");
    EXPECT_EQ(n->as_int(), 5);
    EXPECT_EQ(n->as_real(), 5.0);       // whole numbers widen to reals
    // Accessors don't fail on the wrong type: as_int hands back the fallback passed in, as_text an
    // empty string and as_list an empty list.
    EXPECT_EQ(t->as_int(-1), -1);       // a text is no number
    EXPECT_EQ(n->as_text(), "");
    EXPECT_TRUE(t->as_list().empty());
    // A missing key and a missing section both give a null pointer, so callers must test before
    // dereferencing.
    EXPECT_EQ(r.doc.get("p", "missing"), nullptr);
    EXPECT_EQ(r.doc.get("q", "n"), nullptr);
}

// Same value, NaN included (the format writes every NaN as nan), types kept.
bool same(const Value& a, const Value& b) {
    // Comparing types first keeps whole 2 apart from real 2.0, and lets the branches below use the
    // same accessor on both sides.
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Value::Type::Real:
            // NaN never equals itself, so plain == would report a correctly read NaN as a
            // difference.
            if (std::isnan(a.as_real())) return std::isnan(b.as_real());
            // 0.0 == -0.0 is true, so the sign bit is what tells the two apart.
            return a.as_real() == b.as_real() && std::signbit(a.as_real()) == std::signbit(b.as_real());
        case Value::Type::List: {
            const List &x = a.as_list(), &y = b.as_list();
            if (x.size() != y.size()) return false;
            for (size_t i = 0; i < x.size(); ++i)
                if (!same(x[i], y[i])) return false;
            return true;
        }
        case Value::Type::Map: {
            // Entries are compared by position, so two maps with equal entries in a different
            // order count as different.
            const auto &x = a.as_map().entries(), &y = b.as_map().entries();
            if (x.size() != y.size()) return false;
            for (size_t i = 0; i < x.size(); ++i)
                if (x[i].first != y[i].first || !same(x[i].second, y[i].second)) return false;
            return true;
        }
        // What remains has no real or nested value inside, so == is exact enough.
        default: return a == b;
    }
}

::testing::AssertionResult same_doc(const zb::ini::Document& a, const zb::ini::Document& b) {
    if (a.sections().size() != b.sections().size())
        return ::testing::AssertionFailure() << a.sections().size() << " sections against " << b.sections().size();
    for (size_t i = 0; i < a.sections().size(); ++i) {
        const auto &x = a.sections()[i], &y = b.sections()[i];
        if (x.name != y.name) return ::testing::AssertionFailure() << "section " << i << ": " << x.name << " / " << y.name;
        // Wrapping the keys in a Value sends them through the map branch of same, order and nested
        // values included.
        if (!same(Value(x.keys), Value(y.keys))) return ::testing::AssertionFailure() << "keys of section [" << x.name << "]";
    }
    return ::testing::AssertionSuccess();
}

// Texts the writer must carry: every byte, quotes, escapes, line breaks, NUL, Persian, bad UTF-8.
std::vector<std::string> awkward_texts() {
    // The explicit length of 4 keeps the NUL and what follows it; built from the bare literal, the
    // string would end after "n".
    std::vector<std::string> t = {"", "plain", "a\"b", "back\\slash", "line\nbreak", "cr\r\nlf", std::string("n\0ul", 4),
                                  "tab\there", "\x7f\x01\x1f", "راننده\u200Cی ۱", "\xff\xfe bad utf-8", "\\u0041",
                                  "]", "[x]", "=", "; not a comment", "# nor this", " leading", "trailing ", "\xEF\xBB\xBF" "bom"};
    std::string all;
    // The counter is an int because an 8-bit one could never reach 256 and the loop would not end.
    for (int c = 0; c < 256; ++c) all += char(c);
    t.push_back(all);
    return t;
}

// Each case is a document that must survive write followed by parse unchanged. The documents cover
// hand-picked awkward shapes first and generated ones after.
TEST(IniRoundTrip, EveryValueTheWriterWritesReadsBackTheSame) {
    const std::vector<std::string> texts = awkward_texts();
    // Picked for the edges: both ends of int64_t, negative zero, the smallest subnormal 5e-324,
    // both infinities and NaN.
    const Value scalars[] = {Value(), Value(true), Value(false), Value(int64_t(0)),
                             Value(std::numeric_limits<int64_t>::min()), Value(std::numeric_limits<int64_t>::max()),
                             Value(0.0), Value(-0.0), Value(0.1), Value(2.0), Value(-1e300), Value(5e-324),
                             Value(std::numeric_limits<double>::infinity()), Value(-std::numeric_limits<double>::infinity()),
                             Value(std::nan(""))};
    struct Case {
        const char* name;
        zb::ini::Document doc;
    };
    std::vector<Case> cases;
    {
        Case c{"every scalar and text under one key each", {}};
        // Both loops share k, so the 15 scalars take v0 to v14 and the texts go on from t15.
        int k = 0;
        for (const Value& v : scalars) c.doc.set("p", "v" + std::to_string(k++), v);
        for (const auto& t : texts) c.doc.set("p", "t" + std::to_string(k++), Value(t));
        cases.push_back(std::move(c));
    }
    {
        Case c{"awkward keys and section names", {}};
        for (const auto& t : texts) {
            // Puts each text in every place a string can stand: section name, key, value and,
            // below, list item. The empty text makes the nameless section here.
            c.doc.set(t, t, Value(t));
            c.doc.set("p", t, Value(List{Value(t)}));
        }
        cases.push_back(std::move(c));
    }
    {
        Case c{"keys before any section, then sections", {}};
        c.doc.set("", "x", 1);
        c.doc.set("p", "y", 2);
        cases.push_back(std::move(c));
    }
    {
        Case c{"the nameless section after another", {}};
        c.doc.set("p", "y", 2);
        // The nameless section now follows p. Keys written here without any header would read back
        // as keys of p, and the table above has [] refused, so the writer needs another way to
        // mark it.
        c.doc.set("", "x", 1);
        cases.push_back(std::move(c));
    }
    {
        Case c{"empty sections, the nameless one first", {}};
        // Sections without keys must survive too; same_doc compares section counts and names, so a
        // dropped one shows.
        c.doc.add_section("");
        c.doc.add_section("p");
        cases.push_back(std::move(c));
    }
    {
        Case c{"maps with awkward keys inside lists", {}};
        Map m;
        for (const auto& t : texts) m.set(t, Value(List{Value(t), Value(Map{})}));
        c.doc.set("p", "m", Value(List{Value(m), Value(List{}), Value(Map{})}));
        cases.push_back(std::move(c));
    }
    {
        // Generated documents: the shapes no one thought of.
        zb::Rng rng(2024);
        // The fixed seed gives a build the same 200 documents on each run, so a failure can be
        // reproduced.
        for (int d = 0; d < 200; ++d) {
            Case c{"generated", {}};
            // Held in a std::function because the lambda calls itself through its own name, which
            // an auto variable doesn't allow.
            std::function<Value(int)> gen = [&](int depth) -> Value {
                // Past depth 5 only kinds 0 to 2 are drawn, none of which recurses. This ends the
                // recursion and keeps the nesting far below the 100 levels that the reader
                // refuses.
                const uint32_t kind = rng.below(depth > 5 ? 3u : 5u);
                if (kind == 0) return scalars[rng.below(uint32_t(std::size(scalars)))];
                if (kind == 1) return Value(texts[rng.below(uint32_t(texts.size()))]);
                // Both operands are widened before subtracting, so the result runs from
                // -2147483648 to 2147483647 instead of wrapping as unsigned.
                if (kind == 2) return Value(int64_t(rng.next_u32()) - int64_t(1u << 31));
                if (kind == 3) {
                    List l;
                    for (uint32_t i = rng.below(4); i > 0; --i) l.push_back(gen(depth + 1));
                    return Value(l);
                }
                Map m;
                // The same key may be drawn twice, in which case set replaces the value and the
                // map ends up with fewer entries than were drawn.
                for (uint32_t i = rng.below(4); i > 0; --i) m.set(texts[rng.below(uint32_t(texts.size()))], gen(depth + 1));
                return Value(m);
            };
            for (uint32_t s = rng.below(4); s > 0; --s) {
                const std::string sec = rng.below(3) == 0 ? texts[rng.below(uint32_t(texts.size()))] : "p";
                // Added before the keys so that a section that draws no keys still exists in the
                // document.
                c.doc.add_section(sec);
                for (uint32_t k = rng.below(5); k > 0; --k) c.doc.set(sec, texts[rng.below(uint32_t(texts.size()))], gen(0));
            }
            cases.push_back(std::move(c));
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = zb::ini::write(c.doc);
        auto back = zb::ini::parse(text);
        ASSERT_TRUE(back.ok) << back.error << " at line " << back.line << " of\n" << text;
        // Infinities and NaN must read back as proper reals, not be counted among the out-of-range
        // numbers that turn into null.
        EXPECT_EQ(back.bad_values, 0);
        EXPECT_TRUE(same_doc(back.doc, c.doc)) << text;
        // A second write must give the same bytes, so loading and saving again leaves a file
        // unchanged.
        EXPECT_EQ(zb::ini::write(back.doc), text);
        // Every text stays on its line: nothing the writer writes holds a NUL or a bare CR.
        EXPECT_EQ(text.find('\0'), std::string::npos);
        EXPECT_EQ(text.find('\r'), std::string::npos);
    }
}

TEST(IniReader, NumbersBeyondTheFormatSpoilOnlyTheirOwnValue) {
    auto r = zb::ini::parse("[p]\n\ncash=500\nclaimed=[99999999999999999999, 4]\nbest=-99999999999999999999\n"
                            "t=1e400\nname=\"Ali\"\n");
    ASSERT_TRUE(r.ok) << r.error;
    // The three are the first list item, best and t.
    EXPECT_EQ(r.bad_values, 3);
    EXPECT_EQ(r.bad_line, 4);
    EXPECT_EQ(r.doc.get("p", "cash")->as_int(), 500);
    // Inside a list only the item itself becomes null; its neighbour 4 is kept.
    EXPECT_EQ(zb::ini::write_value(*r.doc.get("p", "claimed")), "[null, 4]");
    EXPECT_TRUE(r.doc.get("p", "best")->is_nil());
    EXPECT_TRUE(r.doc.get("p", "t")->is_nil());
    EXPECT_EQ(r.doc.get("p", "name")->as_text(), "Ali");
    // Not numbers at all still fail the text: a damaged file is not half read.
    EXPECT_FALSE(zb::ini::parse("[p]\nx=12abc\n").ok);
    // An exponent without digits is malformed and fails the parse, unlike 1e400 above, which is
    // well-formed but too large.
    EXPECT_FALSE(zb::ini::parse("[p]\nx=1e\n").ok);
}

TEST(IniReader, ValueLimitRefusesAHugeTextCheaply) {
    zb::ini::Limits lim;
    lim.max_values = 1000;
    std::string list = "[p]\nl=[";
    // The comma left after the last item is allowed, so the count of 2000 is the only reason to
    // refuse this list.
    for (int i = 0; i < 2000; ++i) list += "1,";
    list += "]\n";
    auto r = zb::ini::parse(list, lim);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "too many values");
    std::string sections;
    for (int i = 0; i < 2000; ++i) sections += "[s" + std::to_string(i) + "]\n";
    // Sections count toward the limit as well, even though these hold no keys.
    EXPECT_FALSE(zb::ini::parse(sections, lim).ok);
    // A small text passes under the same limits, which shows that the refusals above come from the
    // counts.
    EXPECT_TRUE(zb::ini::parse("[p]\nl=[1, 2]\nm={\"a\": [3]}\n", lim).ok);
}

// Reading is keyed: n keys, sections or map entries cost about n log n. Before, each new key
// scanned every key before it, and these texts took minutes; the watchdog ends the runner long
// before ctest's limit if that ever comes back (this takes well under a second).
TEST(IniReader, ManyKeysSectionsAndEntriesReadInLinearTime) {
    ::alarm(30);
    const int n = 100000;
    std::string keys = "[p]\n\n", sections, map = "[p]\nm={\n";
    for (int i = 0; i < n; ++i) {
        keys += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
        sections += "[s" + std::to_string(i) + "]\nx=1\n";
        // The comma goes in front of each entry but the first, so the map ends without a trailing
        // one.
        map += (i ? ",\n\"" : "\"") + std::to_string(i) + "\": " + std::to_string(i);
    }
    map += "\n}\n";
    auto a = zb::ini::parse(keys);
    ASSERT_TRUE(a.ok) << a.error;
    EXPECT_EQ(a.doc.section("p")->keys.size(), size_t(n));
    EXPECT_EQ(a.doc.get("p", "k99999")->as_int(), 99999);
    EXPECT_EQ(a.doc.get("p", "k0")->as_int(), 0);
    // a later duplicate still replaces in place
    auto b = zb::ini::parse(keys + "k5=-1\n");
    EXPECT_EQ(b.doc.get("p", "k5")->as_int(), -1);
    // Keys were added from k0 upward, so k5 sits at index 5, and replacing its value must not move
    // it to the end.
    EXPECT_EQ(b.doc.section("p")->keys.entries()[5].first, "k5");
    auto c = zb::ini::parse(sections);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.doc.sections().size(), size_t(n));
    EXPECT_EQ(c.doc.get("s77777", "x")->as_int(), 1);
    auto d = zb::ini::parse(map);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.doc.get("p", "m")->as_map().find("4242")->as_int(), 4242);
    ::alarm(0);
}

TEST(IniMap, KeyedLookupKeepsOrderThroughEraseAndReplace) {
    Map m;
    for (int i = 0; i < 40; ++i) m.set("k" + std::to_string(i), i);
    m.set("k3", 300);
    EXPECT_TRUE(m.erase("k0"));
    EXPECT_FALSE(m.erase("k0"));
    m.set("k0", -1);  // back at the end
    ASSERT_EQ(m.size(), 40u);
    // With k0 erased, k1 moves up to the front; the replaced k3 keeps its place.
    EXPECT_EQ(m.entries().front().first, "k1");
    EXPECT_EQ(m.entries().back().first, "k0");
    EXPECT_EQ(m.find("k3")->as_int(), 300);
    // Erasing the first entry shifted all the others by one, so a lookup that still used old
    // positions would return a neighbour's value. k0 is left out because it now holds -1.
    for (int i = 1; i < 40; ++i) EXPECT_EQ(m.find("k" + std::to_string(i))->as_int(), i == 3 ? 300 : i);
    Map copy = m;
    EXPECT_TRUE(copy.erase("k20"));
    // The copy must have its own lookup data: erasing k20 shifts entries there, while the original
    // still finds k20.
    EXPECT_EQ(copy.find("k21")->as_int(), 21);
    EXPECT_EQ(m.find("k20")->as_int(), 20);
    zb::ini::Document doc;
    doc.set("a", "x", 1);
    doc.set("b", "x", 2);
    EXPECT_TRUE(doc.erase_section("a"));
    // Removing a moves b to the front, so the section lookup has to follow, just as the map's
    // does.
    EXPECT_EQ(doc.get("b", "x")->as_int(), 2);
    EXPECT_EQ(doc.get("a", "x"), nullptr);
}

}  // namespace
