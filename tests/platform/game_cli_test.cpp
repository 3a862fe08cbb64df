// The game program's start, run the way it is used: the command line, the packed files it needs,
// a screenshot it can't write and a data folder it can't use.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/files.h"
#include "support/needs_game.h"

namespace {

namespace fs = std::filesystem;

std::string game_path() {
    std::error_code ec;
    auto self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : (self.parent_path() / "zarbad").string();
}

struct GameRun {
    int rc = -1;
    std::string out;  // stdout and stderr
};

// `env`: assignments put before the program; arguments are quoted, none holds a single quote.
GameRun run_game(const std::string& env, const std::vector<std::string>& args) {
    std::string cmd = env + " '" + game_path() + "'";
    for (const auto& a : args) cmd += " '" + a + "'";
    cmd += " 2>&1";
    GameRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int st = ::pclose(p);
    r.rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

struct GameCli : ::testing::Test {
    fs::path dir;
    std::string env;  // a home of its own: nothing of the real player's is touched
    void SetUp() override {
        if (!fs::exists(game_path())) GTEST_SKIP() << "zarbad not built";
        dir = fs::temp_directory_path() /
              ("zb_cli_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "home");
        env = "env -u XDG_DATA_HOME HOME='" + (dir / "home").string() + "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy";
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    bool home_untouched() const { return fs::is_empty(dir / "home"); }
    // A copy of the packed assets that a case may break.
    std::string asset_copy() {
        const fs::path a = dir / "assets";
        fs::copy(zb::files::asset_dir(), a, fs::copy_options::recursive);
        return a.string();
    }
};

TEST_F(GameCli, BadFlagsAreRefusedWithTheUsageAndExitTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--headless", "--frames", "3", "--landscpe"},
        {"--data-dir", ""},
        {"--autosteer", "nan"},
        {"--heat", "0x10"},
        {"--frames", "-3"},
        {"--autobail", "0"},
        {"--screen", "nowhere"},
        {"--screen", "garage:bogus"},
        {"--heat"},
        {"--ads", "maybe"},
        {"--ads", "Reward"},
        {"--ads"},
        // One dash: no game argument begins so (before, -h started an endless session in the
        // player's own data folder).
        {"-h", "--headless", "--frames", "5"},
        {"--headless", "--frames", "5", "-x"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        GameRun r = run_game(env, args);
        EXPECT_EQ(r.rc, 2) << r.out;
        EXPECT_EQ(r.out.rfind("zarbad: ", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("usage: zarbad"), std::string::npos);
        EXPECT_TRUE(home_untouched()) << "a refused command line touches no folder";
    }
    GameRun r = run_game(env, {"--headless", "--landscpe"});
    EXPECT_NE(r.out.find("unknown flag --landscpe\n"), std::string::npos) << r.out;
    GameRun h = run_game("timeout 60 " + env, {"-h"});
    EXPECT_EQ(h.out.rfind("zarbad: unknown argument -h\n", 0), 0u) << h.out;
}

TEST_F(GameCli, HelpPrintsTheUsageAndTouchesNothing) {
    GameRun r = run_game(env, {"--help"});
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out.rfind("usage: zarbad", 0), 0u);
    for (const char* flag : {"--headless", "--frames N", "--data-dir DIR", "--autosteer S", "--screen ID", "--ads MODE", "--spin",
                             "--test-tool"})
        EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
    EXPECT_TRUE(home_untouched());
}

TEST_F(GameCli, GameArgumentsAreKept) {
    const std::string d = (dir / "data").string();
    GameRun r = run_game(env, {"--headless", "--fixed-dt", "--frames", "2", "--data-dir", d, "online=", "device=a", "--test-tool"});
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_TRUE(fs::exists(dir / "data" / "test_save.cfg"));
    EXPECT_FALSE(fs::exists(dir / "data" / "save.cfg"));
    EXPECT_TRUE(home_untouched());
}

TEST_F(GameCli, AScreenshotThatCannotBeWrittenExitsOne) {
    const std::string d = (dir / "data").string();
    struct Case {
        std::string shot, reason;
    };
    const Case cases[] = {
        {(dir / "missing" / "x.png").string(), "no folder"},
        {"/dev/full", "No space left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        GameRun r = run_game(env, {"--headless", "--fixed-dt", "--frames", "1", "--data-dir", d, "--shot", c.shot});
        EXPECT_EQ(r.rc, 1) << r.out;
        EXPECT_NE(r.out.find("cannot write " + c.shot), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.reason), std::string::npos) << r.out;
    }
    GameRun ok = run_game(env, {"--headless", "--fixed-dt", "--frames", "1", "--data-dir", d, "--shot", (dir / "ok.png").string()});
    EXPECT_EQ(ok.rc, 0) << ok.out;
    EXPECT_GT(fs::file_size(dir / "ok.png"), 1000u);
}

TEST_F(GameCli, AFrameStatisticsFileThatCannotBeWrittenExitsOne) {
    const std::string d = (dir / "data").string();
    struct Case {
        std::string file, reason;
    };
    const Case cases[] = {
        {(dir / "missing" / "f.csv").string(), "no folder"},
        {"/dev/full", "No space left"},
        {(dir / "data").string(), "Is a directory"},
    };
    fs::create_directories(dir / "data");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        GameRun r = run_game(env, {"--headless", "--fixed-dt", "--frames", "3", "--data-dir", d, "--frame-stats", c.file});
        EXPECT_EQ(r.rc, 1) << r.out;
        EXPECT_NE(r.out.find("zarbad: cannot write " + c.file), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.reason), std::string::npos) << r.out;
    }
    const std::string ok = (dir / "ok.csv").string();
    GameRun r = run_game(env, {"--headless", "--fixed-dt", "--frames", "3", "--data-dir", d, "--frame-stats", ok});
    EXPECT_EQ(r.rc, 0) << r.out;
    const std::string rows = zb::files::read_text(ok).value_or("");
    EXPECT_EQ(rows.rfind("frame,draws,", 0), 0u) << rows;
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 4) << "the header and a row a frame";
}

// A progress reset builds the shell anew, and the log stays with the first shell's file: a write
// of it that failed before then still ends the session with exit 1 and its reason.
TEST_F(GameCli, AFrameStatisticsFailureBeforeAShellRebuildStillExitsOne) {
    const std::string d = (dir / "data").string(), f = (dir / "f.csv").string();
    const std::vector<std::string> args = {"--headless", "--fixed-dt", "--frames", "300", "--data-dir", d,
                                           "--screen", "settings", "--press", "پاک کردن اطلاعات بازی",
                                           "--press", "آره، پاک کن", "--frame-stats", f};
    GameRun whole = run_game(env, args);
    ASSERT_EQ(whole.rc, 0) << whole.out;
    const std::string rows = zb::files::read_text(f).value_or("");
    const auto n = std::count(rows.begin(), rows.end(), '\n');
    ASSERT_GT(n, 5) << rows;
    ASSERT_LT(n, 200) << "the erase rebuilt the shell, and the log ended with the first one";
    fs::remove_all(dir / "data");
    // A file of at most 1 KiB: the rows written before the rebuild don't all fit.
    GameRun r = run_game("ulimit -f 1; " + env, args);
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_NE(r.out.find("zarbad: cannot write " + f + ": File too large"), std::string::npos) << r.out;
}

TEST_F(GameCli, AMissingOrBrokenPackedFileIsNamedAndExitsOne) {
    struct Case {
        std::string file;  // under the asset folder
        bool remove;       // else its bytes are replaced by garbage
    };
    const Case cases[] = {
        {"fonts/Vazirmatn-Black.ttf", true},
        {"fonts/Vazirmatn-Bold.ttf", false},
        {"shaders/water.glsl", true},
        {"shaders/voxel.glsl", false},
    };
    const std::string d = (dir / "data").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove_all(dir / "assets");
        const std::string assets = asset_copy();
        if (c.remove) fs::remove(fs::path(assets) / c.file);
        else zb::files::write_whole((fs::path(assets) / c.file).string(), "this is not a valid file\n");
        GameRun r = run_game(env + " ZARBAD_ASSETS='" + assets + "'", {"--headless", "--fixed-dt", "--frames", "2", "--data-dir", d});
        EXPECT_EQ(r.rc, 1) << r.out;
        EXPECT_NE(r.out.find(fs::path(c.file).filename().string()), std::string::npos) << r.out;
    }
}

TEST_F(GameCli, NoDisplayIsSaidInOneLineAndExitsOne) {
    // No display and no window-less run asked for: the game must not run on invisibly.
    const std::string bare = "timeout 30 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_DATA_HOME HOME='" +
                             (dir / "home").string() + "' SDL_AUDIODRIVER=dummy";
    GameRun r = run_game(bare, {"--fixed-dt", "--frames", "100000"});
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_EQ(r.out, "zarbad: no display: the game needs a window (DISPLAY or WAYLAND_DISPLAY); --headless runs it without one\n");
    // The same machine runs it without a window when that is asked for.
    GameRun h = run_game(bare, {"--headless", "--fixed-dt", "--frames", "2"});
    EXPECT_EQ(h.rc, 0) << h.out;
}

TEST_F(GameCli, AnUnusableDataFolderIsSaidAndPlayGoesOn) {
    zb::files::write_whole((dir / "a_file").string(), "x");
    for (const std::string& d : {std::string("/dev/null"), (dir / "a_file").string()}) {
        SCOPED_TRACE(d);
        GameRun r = run_game(env, {"--headless", "--fixed-dt", "--frames", "2", "--data-dir", d});
        EXPECT_EQ(r.rc, 0) << r.out;
        EXPECT_NE(r.out.find("zarbad: progress will not be saved: " + d), std::string::npos) << r.out;
    }
}

TEST_F(GameCli, AFileSizeLimitFailsTheSaveAndPlayGoesOn) {
    // Under `ulimit -f 0` a write fails as on a full disk; before, SIGXFSZ killed the game in the
    // middle of its first save. A start that must save (no driver name yet) finds the limit.
    const fs::path d = dir / "data";
    fs::create_directories(d);
    const std::string profile = "[p]\n\ncash=4321\nruns=17\n";
    zb::files::write_whole((d / "save.cfg").string(), profile);
    GameRun r = run_game("ulimit -f 0; " + env, {"--headless", "--fixed-dt", "--frames", "5", "--data-dir", d.string()});
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("zarbad: progress will not be saved: cannot write " + (d / "save.cfg").string()), std::string::npos)
        << r.out;
    EXPECT_EQ(zb::files::read_text((d / "save.cfg").string()), profile) << "the profile is untouched";
    for (const auto& e : fs::directory_iterator(d))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path() << " left behind";
}

TEST_F(GameCli, KilledAtRandomTheProfileStaysWholeAndCurrent) {
    // A few rounds of scripts/kill-check (its long form is run by hand): kill -9 at random moments
    // and inside saves; after each the profile reads and is no older than the last write seen.
    const std::string script = std::string(ZARBAD_TEST_DIR) + "/../scripts/kill-check";
    if (::system("python3 -c '' 2>/dev/null") != 0) GTEST_SKIP() << "no python3 for scripts/kill-check";
    const std::string tool = (fs::path(game_path()).parent_path() / "zarbad-tool").string();
    if (!fs::exists(tool)) GTEST_SKIP() << "zarbad-tool not built";
    // run_game puts the game's path last: here it is the value of --game.
    // (Under a sanitized build's LD_PRELOAD the leak check would speak for python itself.)
    GameRun r = run_game(env + " ASAN_OPTIONS=detect_leaks=0 python3 '" + script + "' --kills 6 --seed 3 --tool '" + tool + "' --dir '" +
                             (dir / "kills").string() + "' --game",
                         {});
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("kills=6 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" unreadable=0 older=0 moved_aside=0 "), std::string::npos) << r.out;
}

}  // namespace
