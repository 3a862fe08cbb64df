#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "data/name_rules.h"
#include "data/utf8.h"
#include "platform/core/files.h"

using namespace zb;
namespace NR = zb::NameRules;

namespace {
bool is_persian(std::string_view s) { return !s.empty() && static_cast<unsigned char>(s[0]) >= 0xC0; }

struct TempUserDir : ::testing::Test {
    std::string dir;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("zb_names_" + std::to_string(::getpid()) + "_" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        files::set_user_dir(dir);
        NR::set_extra({}, {}, false);
    }
    void TearDown() override {
        NR::set_extra({}, {}, false);
        std::filesystem::remove_all(dir);
    }
};
}  // namespace

TEST(NameRules, BuiltInListsHaveTheirShape) {
    struct { const std::vector<std::string_view>* list; size_t total, persian; size_t min_len, max_len; } lists[] = {
        {&NR::BAD_WORDS, 71, 35, 2, 7}, {&NR::BAD_PARTS, 96, 50, 3, 12}, {&NR::ALLOWED, 6, 2, 1, 40}};
    for (const auto& l : lists) {
        EXPECT_EQ(l.list->size(), l.total);
        size_t persian = 0;
        for (auto w : *l.list) {
            persian += is_persian(w);
            size_t n = utf8::length(w);
            EXPECT_GE(n, l.min_len) << w;
            EXPECT_LE(n, l.max_len) << w;
        }
        EXPECT_EQ(persian, l.persian);
    }
    std::set<std::string_view> parts(NR::BAD_PARTS.begin(), NR::BAD_PARTS.end());
    EXPECT_EQ(parts.size(), 95u) << "one part stands twice";
    // every allowed word really holds a root, or it would be useless
    for (auto a : NR::ALLOWED) EXPECT_TRUE(NR::check(a).empty()) << a;
}

TEST(NameRules, Normalize) {
    struct { const char* in; const char* out; } cases[] = {
        {"5AL4M", "salam"},
        {"Mississippi", "misisipi"},
        {"كيك", "کیک"},                    // Arabic kaf and yeh -> Persian
        {"ســــلام", "سلام"},               // tatweels
        {"۲۰", "۲"},                        // zero digits drop
        {"می\u200cشه", "میشه"},             // ZWNJ
        {"a\u200bb\u2060c\ufeffd\u00ade", "abcde"},  // every format character drops
        {"a\u202eb\u2066c", "abc"},         // bidi controls are format characters too
        {"h@$!", "hasi"},
        {"0137", "oiet"},
        {"Ali  Reza", "ali  reza"},        // blanks are not merged
        {"élan\tx", "lanx"},               // accents and other white space drop
        {"صثذضظطقح", "سزتغه"},              // look-alike letters fold, then runs merge
        {"\xff\xfe", ""},                   // malformed bytes
    };
    for (auto c : cases) EXPECT_EQ(NR::normalize(c.in), c.out) << c.in;
}

TEST(NameRules, CheckReasonsInOrder) {
    struct { const char* name; std::string_view reason; } cases[] = {
        {" a", NR::MSG_LEADING_SPACE},        // also too short: the first reason wins
        {" علی", NR::MSG_LEADING_SPACE},
        {"\tعلی", NR::MSG_LEADING_SPACE},
        {"علی  رضا", NR::MSG_DOUBLE_SPACE},
        {"a", NR::MSG_TOO_SHORT},
        {"ب\u200c", NR::MSG_TOO_SHORT},       // a letter and a ZWNJ
        {"ب\u200d", NR::MSG_TOO_SHORT},       // nor any other format character
        {"", NR::MSG_TOO_SHORT},
        {"12", ""},                            // digits count
        {"علی ", ""},                          // a trailing blank passes
        {"راننده‌ی ۱۲۳", ""},
        // Characters that show nothing don't count toward the two: the Braille blank, the Hangul
        // filler, harakat with no letter under them, a variation selector.
        {"\u2800\u2800\u2800", NR::MSG_TOO_SHORT},
        {"\u3164\u3164", NR::MSG_TOO_SHORT},
        {"\u064e\u064f", NR::MSG_TOO_SHORT},
        {"ب\u064e\u064f", NR::MSG_TOO_SHORT},
        {"a\ufe0f\u0301", NR::MSG_TOO_SHORT},
        {"\u2800\u3164\uffa0\u115f", NR::MSG_TOO_SHORT},
        {"بَب", ""},                            // a haraka on a letter: two letters
        {"\u2800ab", ""},                       // the visible letters are enough
        // A control or bidi character has a reason of its own, even where the name is short.
        {"Ali\x01x", NR::MSG_CONTROL},
        {"\u202eilA", NR::MSG_CONTROL},
        {"\u202e", NR::MSG_CONTROL},
        {"ab\u2066cd\u2069", NR::MSG_CONTROL},
        {"ab\u200fc", NR::MSG_CONTROL},
        {"ab\x7f", NR::MSG_CONTROL},
        {"ab\xff", NR::MSG_CONTROL},           // malformed UTF-8
        {" \u202e", NR::MSG_LEADING_SPACE},    // the blanks' reasons still come first
        {"FUCK", NR::MSG_OFFENSIVE},
    };
    for (auto c : cases) EXPECT_EQ(NR::check(c.name), c.reason) << c.name;
}

TEST(NameRules, OffensiveSpellings) {
    struct { const char* name; bool bad; } cases[] = {
        {"Bitch", true}, {"biiiitch", true}, {"b!tch", true},       // capitals, repeats, ! for i
        {"j@kesh", true}, {"k0skesh", true},                         // @ for a, 0 for o
        {"جا\u200cکش", true},                                         // ZWNJ inside
        {"جاااکش", true},                                            // repeated letters
        {"كس", true},                                                // Arabic kaf
        {"کس", true}, {"کس ماهی", true},                              // short word: whole words only
        {"کسری", false},                                             // holds a two-letter word, passes
        {"گوهر", false}, {"گوزن", false}, {"Kosar", false},           // allowed words hold roots
        {"Gohar", false}, {"Gohar Gooh", true},                       // the Latin spelling of the name
        {"گوهرگوه", true},                                           // a root left after removing one
        {"super dickhead", true},
        {"jak esh", true},                                           // a part across a blank
        {"ka se", false},
        {"Ali Reza", false}, {"Sara", false}, {"Hassan", false}, {"محمد", false}, {"سارا", false},
    };
    for (auto c : cases) EXPECT_EQ(NR::is_offensive(c.name), c.bad) << c.name;
}

TEST(NameRules, Clean) {
    EXPECT_EQ(NR::clean("  علی رضا \t\n"), "علی رضا");
    EXPECT_EQ(NR::clean("\u00a0x\u3000"), "x");
    EXPECT_EQ(NR::clean("   "), "");
}

TEST(NameRules, ListsFromProps) {
    std::string long41(41, 'x'), long40(40, 'y');
    auto l = NR::lists_from_props({
        {"BadWords_2", "  alpha, beta;gamma\u060c delta  "},
        {"badparts anything", "one two one"},
        {"badwordsX", "beta " + long41 + " " + long40},
        {"other", "zzz"},
        {"BADPARTS", "x\u061by"},
    });
    EXPECT_EQ(l.words, (std::vector<std::string>{"alpha", "beta", "gamma", "delta", long40}));
    EXPECT_EQ(l.parts, (std::vector<std::string>{"one", "two", "x", "y"}));
    // a 40-character Persian piece is 80 bytes but still fits
    std::string fa;
    for (int i = 0; i < 40; ++i) fa += "س";
    EXPECT_EQ(NR::lists_from_props({{"badwords", fa}}).words.size(), 1u);
}

using NameRulesFile = TempUserDir;

TEST_F(NameRulesFile, ExtraListsApplyAndSurviveARestart) {
    EXPECT_TRUE(NR::check("zorblax").empty());
    EXPECT_TRUE(NR::check("my quxword car").empty());
    NR::set_extra({"zorblax"}, {"quxword"});
    EXPECT_EQ(NR::check("Zorblax"), NR::MSG_OFFENSIVE);
    EXPECT_EQ(NR::check("my quxword car"), NR::MSG_OFFENSIVE);
    ASSERT_TRUE(files::exists(files::join(dir, "badwords.json")));
    // a restart: lists empty until load_extra reads the file back, without a fetch
    NR::set_extra({}, {}, false);
    EXPECT_TRUE(NR::check("Zorblax").empty());
    NR::load_extra();
    EXPECT_EQ(NR::check("Zorblax"), NR::MSG_OFFENSIVE);
    EXPECT_EQ(NR::extra_parts(), (std::vector<std::string>{"quxword"}));
}

TEST_F(NameRulesFile, BadFilesLeaveListsAsTheyAre) {
    NR::set_extra({"keepme"}, {}, false);
    struct { const char* text; std::vector<std::string> words; } cases[] = {
        {"not json", {"keepme"}},
        {"[1, 2]", {"keepme"}},
        {"{\"words\": [\"w1\", 7, true], \"parts\": \"nope\"}", {"w1", "7", "true"}},  // entries taken as texts
        {"{}", {}},
    };
    for (const auto& c : cases) {
        NR::set_extra({"keepme"}, {}, false);
        files::write_atomic(files::join(dir, "badwords.json"), c.text);
        NR::load_extra();
        EXPECT_EQ(NR::extra_words(), c.words) << c.text;
    }
    std::filesystem::remove(files::join(dir, "badwords.json"));
    NR::set_extra({"keepme"}, {}, false);
    NR::load_extra();
    EXPECT_EQ(NR::extra_words(), (std::vector<std::string>{"keepme"}));
}
