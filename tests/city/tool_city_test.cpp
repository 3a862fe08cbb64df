// The city inspection subcommand, run as a program the way it is used.
#include <gtest/gtest.h>

#include <unistd.h>

#include "game/city/blocks.h"
#include "support/need_gl.h"
#include "support/tool_run.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::ToolRun;
using testsupport::tool_path;

ToolRun run(const std::vector<std::string>& args) { return testsupport::run_tool(args); }

std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

struct CityTool : ::testing::Test {
    void SetUp() override {
        if (!std::filesystem::exists(tool_path())) GTEST_SKIP() << "zarbad-tool not built";
    }
};

}  // namespace

TEST_F(CityTool, DumpRunsJOuterIOuterAndRepeatsByteForByte) {
    const ToolRun kinds = run({"citydump", "--seed", "5", "--theme", "isfahan", "--rect", "-1", "-1", "1", "0", "--kinds"});
    ASSERT_EQ(kinds.rc, 0);
    const auto kl = lines(kinds.out);
    ASSERT_EQ(kl.size(), 6u);
    const char* keys[] = {"-1 -1 ", "0 -1 ", "1 -1 ", "-1 0 ", "0 0 ", "1 0 "};
    for (size_t k = 0; k < 6; ++k) EXPECT_EQ(kl[k].rfind(keys[k], 0), 0u) << kl[k];
    EXPECT_EQ(kl[2], "1 -1 naqsh");
    EXPECT_EQ(kl[0], "-1 -1 menar");
    EXPECT_EQ(kl[4], "0 0 bank");

    const std::vector<std::string> digest = {"citydump", "--seed", "5", "--theme", "isfahan", "--rect", "-1", "-1", "1", "0",
                                             "--night"};
    const ToolRun a = run(digest), b = run(digest);
    ASSERT_EQ(a.rc, 0);
    EXPECT_EQ(a.out, b.out);
    const auto dl = lines(a.out);
    ASSERT_EQ(dl.size(), 6u);
    // i j kind, then solids waters props zones spots labels vertices draws. The bank: the plinth and
    // two billboard posts, six parking places, four labels (no rial sign outside Tehran).
    int i = 0, j = 0, solids = 0, waters = 0, props = 0, zones = 0, spots = 0, labels = 0;
    long long verts = 0, draws = 0;
    char kind[32] = {0};
    ASSERT_EQ(std::sscanf(dl[4].c_str(), "%d %d %31s %d %d %d %d %d %d %lld %lld", &i, &j, kind, &solids, &waters,
                          &props, &zones, &spots, &labels, &verts, &draws),
              11)
        << dl[4];
    EXPECT_EQ(std::string(kind), "bank");
    EXPECT_EQ(solids, 3);
    EXPECT_EQ(waters, 0);
    EXPECT_EQ(spots, 6);
    EXPECT_EQ(labels, 4);
    EXPECT_GT(verts, 0);
    EXPECT_GE(draws, 6);  // hydrant and bin rolls, four tree turns at least
}

TEST_F(CityTool, BadArgumentsAreRefusedAtOnce) {
    const std::vector<std::vector<std::string>> bad = {
        {"citydump", "--theme", "tehran", "--rect", "0", "0", "1", "1"},                  // no seed
        {"citydump", "--seed", "1", "--rect", "0", "0", "1", "1"},                        // no theme
        {"citydump", "--seed", "1", "--theme", "tehran", "--rect", "0", "0", "1"},        // short rect
        {"citydump", "--seed", "1", "--theme", "tehran", "--rect", "1", "0", "0", "0"},   // high to low
        {"citydump", "--seed", "1", "--theme", "tehran", "--rect", "0", "0", "5000000000", "0"},
        // Two full-range sides: the key count must not overflow into a small number and run.
        {"citydump", "--seed", "1", "--theme", "tehran", "--rect", "-2147483648", "-2147483648", "2147483647",
         "2147483647", "--kinds"},
        {"cityshot", "--seed", "1", "--theme", "tehran", "--at", "28", "20", "shot.bmp"},
        {"cityshot", "--seed", "1", "--theme", "tehran", "--at", "nan", "20", "shot.png"},
    };
    for (const auto& args : bad) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.rc, 2) << args[0] << " " << args.back();
        EXPECT_TRUE(r.out.empty()) << r.out.substr(0, 80);
    }
}

TEST_F(CityTool, ParcelsDrawsEveryKindOfATheme) {
    NEED_GL();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zarbad_parcels_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const ToolRun r = run({"parcels", dir.string(), "--theme", "mashhad", "--seed", "3"});
    ASSERT_EQ(r.rc, 0) << r.out.substr(0, 400);
    zb::Blocks::apply_theme("mashhad");
    const std::vector<std::string> kinds = zb::Blocks::theme_kinds("mashhad");
    // One line per kind of the theme, in the theme's order: KIND I J, or missing KIND.
    std::map<std::string, std::pair<long, long>> found;
    std::vector<std::string> order;
    for (const std::string& l : lines(r.out)) {
        std::istringstream in(l);
        std::string a, b, c, extra;
        in >> a >> b >> c;
        if (in >> extra) continue;  // the picture's own line
        if (a == "missing") {
            order.push_back(b);
            continue;
        }
        char* end = nullptr;
        const long i = std::strtol(b.c_str(), &end, 10);
        ASSERT_EQ(*end, '\0') << l;
        const long j = std::strtol(c.c_str(), &end, 10);
        ASSERT_EQ(*end, '\0') << l;
        order.push_back(a);
        found[a] = {i, j};
    }
    EXPECT_EQ(order, kinds);
    // Every kind of these parcels is found near the origin, stands where the tool says, and has
    // its picture.
    for (const char* k : {"gas", "repair", "plaza", "metro", "industrial", "carwash", "stunt", "school", "funfair",
                          "mosque", "razavi", "bazaar", "construction", "parking", "park"})
        EXPECT_TRUE(found.count(k)) << k;
    for (const auto& [kind, key] : found) {
        EXPECT_EQ(zb::Blocks::kind_at(int32_t(key.first), int32_t(key.second), 3), kind);
        std::ifstream png(dir / (kind + ".png"), std::ios::binary);
        ASSERT_TRUE(png.good()) << kind;
        char sig[8] = {0};
        png.read(sig, 8);
        EXPECT_EQ(std::string(sig + 1, 3), "PNG") << kind;
    }
    zb::Blocks::apply_theme("tehran");
    std::filesystem::remove_all(dir);
}

namespace {
std::string slurp(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "";
    std::string s;
    std::array<char, 65536> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) s.append(buf.data(), n);
    std::fclose(f);
    return s;
}
}  // namespace

// --no-cut draws the same frame without the see-through cut. A focus on open lawn in front of a
// glass tower, with nothing between it and the camera, gives the same picture byte for byte; a
// focus in an old-town alley behind a house does not.
TEST_F(CityTool, NoCutChangesThePictureOnlyWhereSomethingHidesTheFocus) {
    const std::string dir = ::testing::TempDir();
    struct Case { const char* theme; const char* x; const char* z; bool same; };
    for (const Case& k : {Case{"tehran", "-100", "-100", true}, Case{"isfahan", "-60", "-140", false}}) {
        const std::string cut = dir + "/cut_" + k.theme + ".png", whole = dir + "/whole_" + k.theme + ".png";
        const ToolRun a = run({"cityshot", "--seed", "7", "--theme", k.theme, "--at", k.x, k.z, cut});
        if (a.rc != 0) GTEST_SKIP() << "no GL for the tool";
        const ToolRun b = run({"cityshot", "--seed", "7", "--theme", k.theme, "--at", k.x, k.z, "--no-cut", whole});
        ASSERT_EQ(b.rc, 0);
        const std::string pa = slurp(cut), pb = slurp(whole);
        ASSERT_FALSE(pa.empty());
        EXPECT_EQ(pa == pb, k.same) << k.theme;
    }
}
