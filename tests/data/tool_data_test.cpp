// The inspection tool's data subcommands, run as a program the way they are used.
#include <gtest/gtest.h>

#include "support/tool_run.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/files.h"

namespace {

using testsupport::ToolRun;
using testsupport::tool_path;

ToolRun run(const std::vector<std::string>& args) { return testsupport::run_tool(args); }

struct ToolTest : ::testing::Test {
    std::string dir;
    void SetUp() override {
        // Skipping here leaves dir empty, and TearDown still runs after a skipped SetUp, hence its
        // check for an empty path.
        if (!std::filesystem::exists(tool_path())) GTEST_SKIP() << "zarbad-tool not built";
        dir = (std::filesystem::temp_directory_path() / ("zb_tool_" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
};

}  // namespace

TEST_F(ToolTest, NumbersAndNames) {
    // Every row expects exit code 0, even the refused name: the reason is the command's answer,
    // not an error. 65.9 seconds gives 1:05, so the fraction is dropped, not rounded. A car can be
    // given by id or by number.
    struct { std::vector<std::string> args; std::string out; } cases[] = {
        {{"fa", "num", "1234567"}, "۱٬۲۳۴٬۵۶۷\n"},
        {{"fa", "num", "1234", "--nogroup"}, "۱۲۳۴\n"},
        {{"fa", "time", "65.9"}, "۱:۰۵\n"},
        {{"fa", "digits", "1.10.2"}, "۱.۱۰.۲\n"},
        {{"name", "check", "Sara"}, "ok\n"},
        {{"name", "check", " Sara"}, "اسم نباید با فاصله شروع بشه.\n"},
        {{"name", "clean", "  Sara "}, "Sara\n"},
        {{"name", "normalize", "5AL4M"}, "salam\n"},
        {{"cat", "upgrade-price", "dena", "engine", "2"}, "1150\n"},
        {{"cat", "upgrade-price", "72", "armor", "3"}, "15750\n"},
    };
    for (const auto& c : cases) {
        ToolRun r = run(c.args);
        EXPECT_EQ(r.rc, 0) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(r.out, c.out) << c.args[0] << " " << c.args[1];
    }
    // The last argument turns exceptions off: output that is not JSON gives a value that fails the
    // is_object check instead of throwing out of the test.
    auto car = nlohmann::json::parse(run({"cat", "car", "taxi"}).out, nullptr, false);
    ASSERT_TRUE(car.is_object());
    EXPECT_EQ(car["index"], 4);
    EXPECT_EQ(car["hp"], 110);
    // The library compares 110 and 110.0 as equal, so the integer type needs a check of its own.
    EXPECT_TRUE(car["hp"].is_number_integer());
    EXPECT_EQ(run({"cat", "car", "nope"}).rc, 1);
}

TEST_F(ToolTest, ProfileDumpRoundtripAndCloud) {
    std::string in = dir + "/old.cfg", out = dir + "/out.cfg", out2 = dir + "/out2.cfg";
    // This profile lists its cars by catalogue index. The dump must name them instead: 0, 3 and 12
    // become paykan, p405 and javanan, and the raw "owned" key is gone.
    ASSERT_TRUE(zb::files::write_atomic(in,
        "[p]\n\ncash=120\nowned=[0, 3, 12]\ncar=3\ntop_runs=[{\n\"score\": 5,\n\"time\": 2.5,\n\"stars\": 1,\n"
        "\"date\": \"2024-01-01\"\n}]\n\n[s]\n\nsound=false\n"));
    ToolRun d = run({"profile", "dump", in});
    ASSERT_EQ(d.rc, 0);
    auto j = nlohmann::json::parse(d.out, nullptr, false);
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["p"]["owned_ids"], (nlohmann::json{"paykan", "p405", "javanan"}));
    EXPECT_EQ(j["p"]["car_id"], "p405");
    EXPECT_TRUE(j["p"]["cash"].is_number_integer());
    EXPECT_TRUE(j["p"]["top_runs"][0]["time"].is_number_float());
    EXPECT_EQ(j["s"]["sound"], false);
    EXPECT_FALSE(j["p"].contains("owned"));

    EXPECT_EQ(run({"profile", "roundtrip", in, out}).rc, 0);
    EXPECT_EQ(run({"profile", "roundtrip", out, out2}).rc, 0);
    // The two written files are compared with each other, not with the input: a first pass may
    // change the form, a second must change nothing.
    EXPECT_EQ(zb::files::read_text(out), zb::files::read_text(out2)) << "the writer's text reads back unchanged";

    ToolRun c = run({"profile", "cloud", out});
    EXPECT_EQ(c.rc, 0);
    // Searching backwards from position 0 is a test for the beginning of the text. The cloud copy
    // opens with the progress and leaves out the settings section.
    EXPECT_EQ(c.out.rfind("[p]\n\ncash=120\n", 0), 0u);
    EXPECT_EQ(c.out.find("[s]"), std::string::npos);

    // The string is never closed, so parsing fails. The tool then exits with 1 but still prints
    // JSON, holding an "error" key.
    ASSERT_TRUE(zb::files::write_atomic(in, "[p]\n\ncash=\"1"));
    ToolRun bad = run({"profile", "dump", in});
    EXPECT_EQ(bad.rc, 1);
    auto e = nlohmann::json::parse(bad.out, nullptr, false);
    ASSERT_TRUE(e.is_object());
    EXPECT_TRUE(e.contains("error"));
    EXPECT_EQ(zb::files::read_text(in), "[p]\n\ncash=\"1") << "inspecting never touches the file";

    // No progress section: the game moves such a file aside, so the tool reports it too.
    for (const char* text : {"", "[s]\n\nsound=false\n"}) {
        ASSERT_TRUE(zb::files::write_atomic(in, text));
        ToolRun r = run({"profile", "dump", in});
        EXPECT_EQ(r.rc, 1) << text;
        EXPECT_NE(r.out.find("no progress section"), std::string::npos) << text;
    }
}

// The tool reads a profile as the game does: a damaged header's progress is found (not "no
// progress section"), and the game's limits hold (a value nested deeper than 16 is refused, as the
// game refuses the file).
TEST_F(ToolTest, ProfileDumpReadsAsTheGameReads) {
    const std::string in = dir + "/p.cfg";
    const std::string body = "\ncash=4321\nruns=17\nplayer_name=\"Sara\"\n\n[s]\n\nsound=false\n";
    // Each head spoils the [p] line in its own way: absent, another name, a NUL inside, a byte
    // that is not UTF-8, no closing bracket. The explicit length 5 is needed because the literal
    // would otherwise end at its NUL.
    for (const std::string& head : {std::string(), std::string("[q]\n"), std::string("[p\0]\n", 5), std::string("[\xff]\n"),
                                    std::string("[p\n")}) {
        // Prints the head with its unprintable bytes escaped, so a failure shows which one it was.
        SCOPED_TRACE(testing::PrintToString(head));
        ASSERT_TRUE(zb::files::write_atomic(in, head + body));
        ToolRun r = run({"profile", "dump", in});
        ASSERT_EQ(r.rc, 0) << r.out;
        auto j = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_TRUE(j.is_object());
        EXPECT_EQ(j["p"]["cash"], 4321);
        EXPECT_EQ(j["p"]["runs"], 17);
        EXPECT_EQ(j["p"]["player_name"], "Sara");
        EXPECT_EQ(j["s"]["sound"], false);
    }
    // Builds a value of empty nested arrays: a depth of 2 gives x=[[]].
    auto nested = [](int depth) {
        return "[p]\n\ncash=5\nx=" + std::string(size_t(depth), '[') + std::string(size_t(depth), ']') + "\n";
    };
    ASSERT_TRUE(zb::files::write_atomic(in, nested(16)));
    EXPECT_EQ(run({"profile", "dump", in}).rc, 0);
    ASSERT_TRUE(zb::files::write_atomic(in, nested(18)));
    // The whole file is refused, although cash=5 before the deep value is readable.
    ToolRun deep = run({"profile", "dump", in});
    EXPECT_EQ(deep.rc, 1);
    EXPECT_NE(deep.out.find("nesting too deep"), std::string::npos) << deep.out;
}
