// Keys and the back button by state and screen, the rebuild debounce and reopening, the crash
// context, the unclean-exit check, automatic quality and safe margins.
#include <filesystem>

#include <gtest/gtest.h>

#include <unistd.h>

#include "shell/shell_input.h"
#include "platform/core/files.h"

namespace zb {
namespace {

using namespace shell;

TEST(ShellInput, KeysAndBackByStateAndScreen) {
    using S = State;
    // One row per state and screen, with the act expected from the pause key, the bail key and the
    // back button. The tutorial, update_force and restore screens answer none of them, so keys
    // can't dismiss them, while update and garage close on pause or back.
    struct Case {
        S state;
        const char* screen;
        bool paused, intro;
        Act pause, bail, back;
    } cases[] = {
        {S::PLAY, "", false, false, Act::TOGGLE_PAUSE, Act::EXIT_CAR, Act::TOGGLE_PAUSE},
        {S::PLAY, "pause", true, false, Act::TOGGLE_PAUSE, Act::NONE, Act::TOGGLE_PAUSE},  // bail ignored while paused
        {S::PLAY, "", false, true, Act::NONE, Act::NONE, Act::NONE},                       // the intro eats input
        {S::MENU, "", false, false, Act::NONE, Act::START_RUN, Act::ASK_EXIT},
        {S::MENU, "garage", false, false, Act::CLOSE_SCREEN, Act::NONE, Act::CLOSE_SCREEN},
        {S::MENU, "tutorial", false, false, Act::NONE, Act::NONE, Act::NONE},
        {S::MENU, "update_force", false, false, Act::NONE, Act::NONE, Act::NONE},
        {S::MENU, "restore", false, false, Act::NONE, Act::NONE, Act::NONE},
        {S::MENU, "update", false, false, Act::CLOSE_SCREEN, Act::NONE, Act::CLOSE_SCREEN},
        {S::OVER, "over", false, false, Act::NONE, Act::NONE, Act::NONE},
        {S::OVER, "match_result", false, false, Act::NONE, Act::NONE, Act::NONE},
    };
    for (const Case& c : cases) {
        InputState s{c.state, c.screen, c.paused, c.intro};
        EXPECT_EQ(pause_key(s), c.pause) << c.screen << int(c.state);
        EXPECT_EQ(bail_key(s), c.bail) << c.screen << int(c.state);
        EXPECT_EQ(back_button(s, false), c.back) << c.screen << int(c.state);
        // With the second argument true, the back button does nothing in any of these rows,
        // whatever the state.
        EXPECT_EQ(back_button(s, true), Act::NONE);
    }
    // Steering starts a run from the bare menu but is no act of its own during play.
    EXPECT_EQ(steer_key({S::MENU, "", false, false}), Act::START_RUN);
    EXPECT_EQ(steer_key({S::PLAY, "", false, false}), Act::NONE);
}

TEST(ShellInput, RebuildDebounceAndReopening) {
    RebuildDebounce d;
    ViewSig a{720, 1280}, b{1280, 720};
    // Tells the debounce which size is in use; later frames are compared with it to decide whether
    // a rebuild is needed.
    d.built_with(a);
    int rebuilds = 0;
    // Three changes within 0.25 s give one rebuild, 0.25 s after the last.
    for (int i = 0; i < 3; ++i) {
        // Each change restarts the wait, so after the loop only 0.1 s has gathered. The next frame
        // makes it 0.2, still short of 0.25, and the one after reaches 0.3 and gives the single
        // rebuild.
        d.changed();
        rebuilds += d.frame(0.1, b);
    }
    EXPECT_EQ(rebuilds, 0);
    rebuilds += d.frame(0.1, b);
    EXPECT_EQ(rebuilds, 0);
    rebuilds += d.frame(0.1, b);
    EXPECT_EQ(rebuilds, 1);
    d.built_with(b);
    EXPECT_FALSE(d.frame(1.0, b));
    // A change that ends at the old size and margins gives none.
    d.changed();
    // The wait is over at 0.3 s, but the size equals the one last built with, so nothing is
    // rebuilt.
    EXPECT_FALSE(d.frame(0.3, b));

    for (const char* id : {"over", "match_result", "tutorial", "restore", "update", "update_force", "claims", "garage",
                           "settings", "online", "city"})
        EXPECT_TRUE(reopens(id)) << id;
    // Screens outside the reopening set, unknown names included, stay closed.
    for (const char* id : {"exit", "whatsnew", "rate", "", "bogus"}) EXPECT_FALSE(reopens(id)) << id;
}

TEST(ShellInput, CrashContextKeysWrittenWholeAndReported) {
    CrashContext c;
    c.where = "chase";
    c.stars = 3, c.time = 75, c.cars = 20, c.cops = 4, c.officers = 2;
    c.heli = true, c.foot = true, c.night = false;
    c.city = "tehran", c.car = "paykan", c.screen = "pause";
    c.mem = 120, c.fps = 58, c.runs = 2, c.runs5 = 1;
    std::string text = crash_text(c);
    const char* keys[] = {"where", "stars", "time", "cars", "cops", "officers", "heli", "foot", "night",
                          "city", "car", "match", "mem", "vram", "fps", "runs", "runs5", "screen"};
    size_t at = 0;
    for (const char* k : keys) {
        // Searching on from the last match makes the order count as well as the presence. The
        // newline before and the equals sign after keep car from matching cars, and runs from
        // matching runs5.
        size_t p = text.find(std::string("\n") + k + "=", at);
        ASSERT_NE(p, std::string::npos) << k;
        at = p + 1;
    }

    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    auto dir = std::filesystem::temp_directory_path() / ("zb_actors_ctx_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / CRASH_CTX_FILE).string();
    ASSERT_TRUE(write_crash_context(path, c));
    for (auto& e : std::filesystem::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), CRASH_CTX_FILE);  // no stray temp

    // The memory passed in is 3.04 GiB in bytes and must come back as 3.0, so the figure is
    // rounded. A report that was read properly also deletes its file, so one crash is not reported
    // twice.
    auto ev = crash_report(path, 3.0 * 1073741824.0 + 0.04 * 1073741824.0);
    EXPECT_FALSE(std::filesystem::exists(path));
    std::vector<std::string> names;
    for (auto& e : ev) names.push_back(e.name);
    // The order is fixed. Night is sent with its value even when false, while being on foot and
    // the helicopter appear as bare names. Entry 8 is the time, which is checked below.
    std::vector<std::string> want = {"crash:where:chase", "crash:stars:3", "crash:city:tehran", "crash:night:0",
                                     "crash:car:paykan", "crash:onfoot", "crash:heli", "crash:screen:pause",
                                     "crash:value:time", "crash:value:cars", "crash:value:cops", "crash:value:officers",
                                     "crash:value:mem", "crash:value:vram", "crash:value:fps", "crash:value:runs",
                                     "crash:value:runs5", "crash:value:ram_gb"};
    EXPECT_EQ(names, want);
    EXPECT_DOUBLE_EQ(*ev[8].value, 75.0);
    EXPECT_DOUBLE_EQ(*ev.back().value, 3.0);

    // Missing or unreadable: "crash:noctx" and nothing deleted.
    EXPECT_EQ(crash_report(path, std::nullopt).size(), 1u);
    // The quote is never closed, so the text can't be parsed and is treated like a missing file.
    files::write_atomic(path, "[c]\nwhere=\"unterminated\n");
    auto bad = crash_report(path, std::nullopt);
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0].name, "crash:noctx");
    // Defaults for what the file lacks.
    auto empty = crash_events(std::string("[c]\n"), std::nullopt);
    EXPECT_EQ(empty[0].name, "crash:where:?");
    EXPECT_EQ(empty[1].name, "crash:stars:0");
    std::filesystem::remove_all(dir);

    CrashTimer t;
    // The first frame is due at once. After it 3.9 s is too early, and 4.1 s in total is due
    // again.
    EXPECT_TRUE(t.frame(0.016));  // the first displayed frame
    EXPECT_FALSE(t.frame(3.9));
    EXPECT_TRUE(t.frame(0.2));
}

TEST(ShellInput, UncleanExitAndQuality) {
    // The fields are session open, crash count, safe graphics and shadows. A session flag still
    // set at start means the last run never closed it; a clean start sets it for the run now
    // beginning.
    DeviceFlags clean{false, 0, false, true};
    UncleanResult r = unclean_exit_check(clean);
    EXPECT_FALSE(r.unclean || r.apply_settings || r.no_multisampling);
    EXPECT_TRUE(clean.session_open);
    DeviceFlags crashed{true, 2, false, true};
    // The open flag raises the count from 2 to 3, turns safe graphics on and shadows off, and asks
    // for the settings to be applied without multisampling.
    r = unclean_exit_check(crashed);
    EXPECT_TRUE(r.unclean && r.apply_settings && r.no_multisampling);
    EXPECT_EQ(crashed.crash_count, 3);
    EXPECT_TRUE(crashed.safe_gfx);
    EXPECT_FALSE(crashed.shadows);

    // Frames are fed at a steady rate until the check is done. Only an average below 42 asks for
    // lower quality, and 42 itself passes. The guard ends the loop if the check never finishes.
    for (double fps : {41.9, 42.0, 60.0}) {
        QualityCheck q;
        bool done = false, off = false;
        const double dt = 1.0 / fps;
        int guard = 0;
        while (!done && guard++ < 100000) off = q.frame(dt, true, &done);
        ASSERT_TRUE(done);
        EXPECT_EQ(off, fps < 42.0) << fps;
    }
    QualityCheck q;
    bool done = false;
    // That is 200 s of frames with the active flag off, and not one may be counted.
    for (int i = 0; i < 2000; ++i) q.frame(0.1, false, &done);
    EXPECT_FALSE(done);  // paused, intro, outside PLAY: nothing gathers
    EXPECT_EQ(q.frames, 0);
}

TEST(ShellInput, SafeMargins) {
    // The view is 720 wide on a 1080-pixel window, a scale of 2/3. The safe area starts at 90 and
    // is 1770 high, leaving 1920 - 90 - 1770 = 60 below, so the margins are 60 at the top and 40
    // at the bottom.
    Margins m = safe_margins(true, 720, 1080, 1920, 0, 90, 1080, 1770);
    EXPECT_FLOAT_EQ(m.top, 60.0f);
    EXPECT_FLOAT_EQ(m.bottom, 40.0f);
    EXPECT_FLOAT_EQ(m.left, 0.0f);
    Margins d = safe_margins(false, 720, 1080, 1920, 0, 90, 1080, 1770);
    EXPECT_FLOAT_EQ(d.top, 0.0f);
    // A window width of 0 gives no scale to work with, so the margin is 0 rather than the result
    // of a division by zero.
    Margins z = safe_margins(true, 720, 0, 1920, 0, 90, 1080, 1770);
    EXPECT_FLOAT_EQ(z.top, 0.0f);
}

}  // namespace
}  // namespace zb
