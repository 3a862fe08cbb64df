#include <gtest/gtest.h>

#include <clocale>

#include "platform/core/ini.h"

namespace {

using zb::ini::List;
using zb::ini::Map;
using zb::ini::Value;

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
    doc.set("p", "whole_real", 2.0);
    doc.set("p", "real", 0.1);
    doc.set("p", "flag", true);
    doc.set("p", "off", false);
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
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(zb::ini::write(back.doc), expect);
    EXPECT_TRUE(back.doc.get("p", "whole_real")->is_real());
    EXPECT_TRUE(back.doc.get("p", "cash")->is_int());
}

TEST(IniWriter, NumbersIgnoreTheLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    std::string saved = old ? old : "C";
    // A locale with a decimal comma, where one is installed; the writer must not care either way.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(zb::ini::write_value(Value(1.25)), "1.25");
    Value v;
    EXPECT_TRUE(zb::ini::parse_value("3.5", &v));
    EXPECT_EQ(v.as_real(), 3.5);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(zb::ini::write_value(Value(1e21)), "1e+21");
    EXPECT_EQ(zb::ini::write_value(Value(-0.5)), "-0.5");
    EXPECT_EQ(zb::ini::write_value(Value(int64_t(INT64_MIN))), "-9223372036854775808");
}

struct ReadCase {
    const char* name;
    std::string text;
    bool ok;
    std::string check_key;      // section/key to look at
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
        {"line break inside a text", "[p]\nn=\"a\nb\"\n", true, "p/n", "\"a\nb\""},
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
        {"whole number too big", "[p]\nx=99999999999999999999\n", false, "", ""},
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
            EXPECT_FALSE(r.error.empty());
            EXPECT_GT(r.line, 0);
            continue;
        }
        if (c.check_key.empty()) continue;
        auto slash = c.check_key.find('/');
        const Value* v = r.doc.get(c.check_key.substr(0, slash), c.check_key.substr(slash + 1));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(zb::ini::write_value(*v), c.expect_written);
    }
}

TEST(IniReader, SizeLimitAndCheckedAccessors) {
    zb::ini::Limits lim;
    lim.max_bytes = 16;
    EXPECT_FALSE(zb::ini::parse("[p]\ncash=123456789012345\n", lim).ok);

    auto r = zb::ini::parse("[p]\nn=5\nt=\"x\"\nl=[1]\n");
    ASSERT_TRUE(r.ok);
    const Value* n = r.doc.get("p", "n");
    const Value* t = r.doc.get("p", "t");
    EXPECT_EQ(n->as_int(), 5);
    EXPECT_EQ(n->as_real(), 5.0);       // whole numbers widen to reals
    EXPECT_EQ(t->as_int(-1), -1);       // a text is no number
    EXPECT_EQ(n->as_text(), "");
    EXPECT_TRUE(t->as_list().empty());
    EXPECT_EQ(r.doc.get("p", "missing"), nullptr);
    EXPECT_EQ(r.doc.get("q", "n"), nullptr);
}

}  // namespace
