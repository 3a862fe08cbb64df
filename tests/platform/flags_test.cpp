// The command-line table: every flag of the table parses by its kind, anything else beginning
// with "-" is refused by name, and the usage text lists what the table holds.
#include <gtest/gtest.h>

#include <limits>

#include "platform/app/flags.h"

namespace {

struct Parsed {
    zb::DevFlags dev;
    // Both starting values lie outside what their flags accept (0 to 1000, and above 0), so a
    // handler that never ran can be told from one that did.
    double heat = -1, bail = 0;
    std::string screen;
    zb::FlagOutcome out;
};

Parsed parse(const std::vector<std::string>& args) {
    // The table's handlers refer to p, so p is declared first and outlives the table. The table
    // itself ends with this function, and only the filled result is returned.
    Parsed p;
    zb::FlagTable t("zarbad");
    zb::add_dev_flags(t, p.dev);
    // A handler returns an empty string to accept the value. The numbers 0 and 1000 are the range,
    // both ends included, which is checked before the value is stored.
    t.add({"--heat", zb::FlagKind::Real, "H", "start heat", 0, 1000, false, false,
           [&p](const std::string&, double v) { p.heat = v; return std::string(); }});
    // The first bool is true here and shuts out the lower bound: 0 is refused, 0.5 is taken.
    t.add({"--autobail", zb::FlagKind::Real, "S", "bail after S", 0, 600, true, false,
           [&p](const std::string&, double v) { p.bail = v; return std::string(); }});
    // Any other text returned is a refusal, and the error line puts the flag's name before it:
    // --screen: no screen "nope".
    t.add({"--screen", zb::FlagKind::Text, "ID", "open a screen", 0, 0, false, false, [&p](const std::string& v, double) {
               if (v != "garage") return std::string("no screen \"" + v + "\"");
               p.screen = v;
               return std::string();
           }});
    // The second bool makes the flag pass on to user_args as well, as the pass-through test below
    // shows. The handler may be null.
    t.add({"--test-tool", zb::FlagKind::Switch, "", "test profile", 0, 0, false, true, nullptr});
    p.out = t.parse(args);
    return p;
}

TEST(Flags, EachKindParsesOrIsRefusedByName) {
    struct Case {
        std::vector<std::string> args;
        std::string error;  // a part of the one error line, "" for none
    };
    // Two dashes give "unknown flag", one dash "unknown argument". A word after a flag that takes
    // a value is its value even with a dash, so --frames -1 fails on its range. After the refused
    // -frames, the 3 is a plain argument and adds no second error.
    const Case cases[] = {
        {{"--headless", "--frames", "30", "--fixed-dt"}, ""},
        {{"--frames=30", "--heat=12.5"}, ""},
        {{"--landscpe"}, "unknown flag --landscpe"},
        {{"--"}, "unknown flag --"},
        {{"-h"}, "unknown argument -h"},
        {{"-x", "online=x"}, "unknown argument -x"},
        {{"-"}, "unknown argument -"},
        {{"-frames", "3"}, "unknown argument -frames"},
        {{"--frames"}, "--frames needs a value (N)"},
        {{"--frames", "-1"}, "--frames wants a whole number from 0"},
        {{"--frames", "1.5"}, "--frames wants a whole number"},
        {{"--frames", "0x10"}, "got 0x10"},
        {{"--frames", "99999999999999999999"}, "--frames wants"},
        {{"--heat", "0x10"}, "--heat wants a number from 0 to 1000, got 0x10"},
        {{"--heat", "nan"}, "got nan"},
        {{"--heat", "inf"}, "got inf"},
        {{"--heat", "1e3"}, "got 1e3"},
        {{"--heat", "+5"}, "got +5"},
        {{"--heat", " 5"}, "got  5"},
        {{"--heat", "1000.5"}, "got 1000.5"},
        {{"--autobail", "0"}, "--autobail wants a number above 0 up to 600"},
        {{"--data-dir", ""}, "--data-dir needs a value (DIR), got an empty one"},
        {{"--data-dir="}, "--data-dir needs a value (DIR), got an empty one"},
        {{"--shot", ""}, "--shot needs a value"},
        {{"--screen", "nope"}, "--screen: no screen \"nope\""},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--bad\nline"}, "unknown flag --bad\\nline"},  // nothing from outside breaks the line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Parsed p = parse(c.args);
        if (c.error.empty()) {
            // The streamed text is evaluated only when the check fails, so errors[0] is not read
            // from an empty list.
            EXPECT_TRUE(p.out.errors.empty()) << p.out.errors[0];
        } else {
            // This must be an ASSERT: it leaves the test when the list is empty, before the lines
            // below index it.
            ASSERT_EQ(p.out.errors.size(), 1u);
            EXPECT_NE(p.out.errors[0].find(c.error), std::string::npos) << p.out.errors[0];
            EXPECT_EQ(p.out.errors[0].find('\n'), std::string::npos);
        }
    }
    Parsed ok = parse({"--headless", "--frames", "30", "--heat=12.5", "--autobail", "0.5", "--data-dir", "/x", "--screen", "garage"});
    EXPECT_TRUE(ok.dev.headless);
    EXPECT_EQ(ok.dev.frames, 30);
    // 12.5 and 0.5 are exact in binary, so comparing doubles with EXPECT_EQ is sound here.
    EXPECT_EQ(ok.heat, 12.5);
    EXPECT_EQ(ok.bail, 0.5);
    EXPECT_EQ(ok.dev.data_dir, "/x");
    EXPECT_EQ(ok.screen, "garage");
}

TEST(Flags, GameArgumentsAndHelpPassThrough) {
    Parsed p = parse({"online=http://127.0.0.1:8080", "--test-tool", "device=a", "stray", "--help"});
    EXPECT_TRUE(p.out.errors.empty());
    EXPECT_TRUE(p.out.help);
    // The order is kept, and --help is consumed: it only sets the help mark.
    EXPECT_EQ(p.out.user_args, (std::vector<std::string>{"online=http://127.0.0.1:8080", "--test-tool", "device=a", "stray"}));
}

TEST(Flags, UsageComesFromTheTable) {
    zb::DevFlags dev;
    zb::FlagTable t("zarbad");
    zb::add_dev_flags(t, dev);
    t.add({"--near", zb::FlagKind::Text, "KIND", "start next to a parcel of that kind", 0, 0, false, false, nullptr});
    const std::string u = t.usage();
    EXPECT_EQ(u.rfind("usage: zarbad", 0), 0u);
    // The two leading spaces tie the match to the start of an indented entry, so a flag merely
    // mentioned inside another's description after one space doesn't count.
    for (const auto& s : t.specs()) EXPECT_NE(u.find("  " + s.name), std::string::npos) << s.name;
    EXPECT_NE(u.find("--near KIND"), std::string::npos);
    EXPECT_NE(u.find("start next to a parcel of that kind"), std::string::npos);
    EXPECT_NE(u.find("--help"), std::string::npos);
    // A flag added to the table parses at once.
    EXPECT_TRUE(t.parse({"--near", "bazaar"}).errors.empty());
}

}  // namespace
