// The application shell's states and run bookkeeping, with a real (offscreen) window.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

#include "data/save.h"
#include "shell/shell.h"
#include "platform/app/app.h"
#include "platform/core/files.h"
#include "game/cast/pedestrians.h"
#include "ui/screens/host.h"

using namespace zb;

TEST(Steering, HeldTouchesAndKeys) {
    struct Case {
        bool active;
        std::map<int, float> touches;
        bool left, right;
        int want;
    };
    const Case cases[] = {
        {true, {}, false, false, 0},
        {true, {{1, 100.f}}, false, false, -1},
        {true, {{1, 360.f}}, false, false, 1},  // the middle counts as right
        {true, {{1, 100.f}, {2, 600.f}}, false, false, 0},
        {true, {}, true, false, -1},
        {true, {{1, 600.f}}, true, false, 0},  // a key one side, a finger the other
        {true, {}, false, true, 1},
        {false, {{1, 100.f}}, true, false, 0},  // outside play or paused
    };
    for (const Case& c : cases) EXPECT_EQ(steer_value(c.active, c.touches, 360.f, c.left, c.right), c.want);
}

namespace {
struct ShellFixture : ::testing::Test {
    bool phone = false;  // the app behaves as on a phone
    virtual void before_shell() {}
    std::filesystem::path dir;
    std::unique_ptr<App> app;
    std::unique_ptr<Save> save;
    std::unique_ptr<Main> shell;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("zb_shell_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        files::set_user_dir(dir.string());
        DevFlags f;
        f.headless = true;
        f.pretend_phone = phone;
        app = std::make_unique<App>();
        ASSERT_TRUE(app->init(f, AppOptions{"test", 450, 800})) << app->error();
        SaveOptions so;
        so.path = (dir / "save.cfg").string();
        so.legacy_path = (dir / "none.cfg").string();
        save = std::make_unique<Save>(so);
        save->start({});
        save->cash = 1000;
        save->tutorial_seen = true;  // the chase tests start their runs at once
        before_shell();
        Main::Options mo;
        mo.headless = true;
        shell = std::make_unique<Main>(*app, *save, nullptr, mo);
    }
    void TearDown() override {
        shell.reset();
        save.reset();
        app.reset();
        std::filesystem::remove_all(dir);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            shell->tick(1.0 / 60.0);
            shell->frame(1.0 / 60.0);
        }
    }
    // The intro walk of a run started from the menu, up to the chase.
    void walk_intro() {
        for (int i = 0; i < 60 * 6 && shell->state == Main::St::PLAY && !shell->world.chasing; ++i) frames(1);
    }
};
}  // namespace

TEST_F(ShellFixture, StartBustReviveEndRetryCommitsOnce) {
    EXPECT_EQ(shell->state, Main::St::MENU);
    EXPECT_FALSE(shell->world.chasing);
    shell->start_game(true);
    ASSERT_EQ(shell->state, Main::St::PLAY);
    walk_intro();
    EXPECT_TRUE(shell->world.chasing);
    frames(60);
    shell->world.run_cash = 40;
    shell->world._end("busted");
    EXPECT_EQ(shell->state, Main::St::OVER);
    EXPECT_EQ(save->cash, 1040);  // credited at the end
    EXPECT_TRUE(shell->open_screen_id().empty());  // the result waits for the end beat
    shell->frame(1.0);
    EXPECT_EQ(shell->open_screen_id(), "over");
    EXPECT_TRUE(shell->book.over_info().can_revive);
    ASSERT_TRUE(shell->revive(false));
    EXPECT_EQ(save->cash, 1040 - chase::REVIVE_COST);
    EXPECT_EQ(shell->state, Main::St::PLAY);
    EXPECT_FALSE(shell->world.game_ended);
    frames(30);
    shell->world.run_cash = 15;
    shell->world._end("busted");
    shell->frame(1.0);
    EXPECT_FALSE(shell->revive(false));  // once a run
    const int64_t runs = save->runs;
    shell->retry();
    EXPECT_EQ(save->runs, runs + 1);  // counted as it is asked for
    // The result stands while the old run goes and the new one is built and sent; it starts on
    // the fourth frame after the one it was asked in, and nothing of the result's answers
    // anything meanwhile.
    EXPECT_EQ(shell->state, Main::St::OVER);
    frames(1);
    EXPECT_FALSE(shell->world.cars.empty()) << "the frame it is asked in still shows the bust scene";
    frames(1);
    EXPECT_TRUE(shell->world.cars.empty()) << "the old run let go";
    frames(1);
    EXPECT_FALSE(shell->world.cars.empty()) << "the new run built";
    EXPECT_FALSE(shell->world.chasing);
    frames(1);
    EXPECT_EQ(shell->state, Main::St::OVER);
    EXPECT_FALSE(shell->revive(true));
    shell->go_home();
    frames(1);
    EXPECT_EQ(shell->state, Main::St::PLAY);
    EXPECT_EQ(save->runs, runs + 1);
    EXPECT_FALSE(shell->book.committed());
}

TEST_F(ShellFixture, PoliceArrowsBlinkOnTheFrameLoopsClockNotTheWallClock) {
    // The blink phase follows the frame loop's real time: it stands still however long a frame
    // takes by the wall clock, and moves by what the loop counts, so two --fixed-dt runs of the
    // same frames show the same colours.
    shell->start_game(false);
    walk_intro();
    ASSERT_TRUE(shell->world.chasing);
    Runtime& rt = app->runtime();
    frames(1);
    const uint64_t at = shell->hud_state().process_ms;
    EXPECT_EQ(at, uint64_t(std::llround(rt.real_time() * 1000.0)));
    ::usleep(40 * 1000);
    frames(1);
    EXPECT_EQ(shell->hud_state().process_ms, at);
    rt.advance(0.18, 1.0, false);
    frames(1);
    EXPECT_EQ(shell->hud_state().process_ms, at + 180);
}

TEST_F(ShellFixture, RefusedInTheWrongState) {
    // Pause only in a run; a city change only from the idle menu; a start only from the menu.
    shell->pause();
    EXPECT_FALSE(shell->paused());
    shell->start_game();
    ASSERT_EQ(shell->state, Main::St::PLAY);
    shell->pause();  // not during the intro walk
    EXPECT_FALSE(shell->paused());
    EXPECT_FALSE(shell->change_city("tehran"));
    shell->start_game();  // already in a run
    EXPECT_EQ(shell->state, Main::St::PLAY);
    shell->world._end("busted");
    ASSERT_EQ(shell->state, Main::St::OVER);
    // Leaving OVER for another city would skip the run's commit.
    EXPECT_FALSE(shell->change_city("tehran"));
    shell->go_home();
    EXPECT_EQ(shell->state, Main::St::MENU);
    EXPECT_TRUE(shell->book.committed());
}

TEST_F(ShellFixture, QuitFromPauseCreditsAndCommitsWithoutResult) {
    shell->start_game();
    walk_intro();
    frames(30);
    shell->pause();
    EXPECT_TRUE(shell->paused());
    EXPECT_EQ(shell->open_screen_id(), "pause");
    shell->world.run_cash = 20;
    const int64_t runs = save->runs;
    shell->quit_run();
    EXPECT_EQ(shell->state, Main::St::MENU);
    EXPECT_FALSE(shell->paused());
    EXPECT_EQ(save->cash, 1020);
    EXPECT_EQ(save->runs, runs + 1);
    EXPECT_FALSE(shell->book.over_info().reason.has_value());
}

TEST_F(ShellFixture, IntroWalkPlaysBeforeTheChaseFromTheMenuOnly) {
    shell->start_game(true);
    ASSERT_EQ(shell->state, Main::St::PLAY);
    EXPECT_FALSE(shell->world.chasing);
    EXPECT_GE(shell->world.intro_t, 0);
    EXPECT_FALSE(shell->hud()->visible);
    frames(60);
    shell->pause();
    EXPECT_FALSE(shell->paused());  // refused while the driver walks
    walk_intro();
    EXPECT_TRUE(shell->world.chasing);
    EXPECT_EQ(shell->world.intro_t, -1);
    EXPECT_TRUE(shell->hud()->visible);
    // A retry starts the next run at once, without the walk.
    shell->world._end("busted");
    shell->frame(1.0);
    shell->retry();
    frames(5);
    EXPECT_TRUE(shell->world.chasing);
    EXPECT_FALSE(shell->world.game_ended);
    EXPECT_EQ(shell->world.intro_t, -1);
}

TEST_F(ShellFixture, CarWashFeeFromTheProfileIsSavedOrNotTaken) {
    shell->start_game(false);
    World& w = shell->world;
    w.run_cash = 30;
    save->cash = 100;
    ASSERT_TRUE(w._pay(60));
    EXPECT_EQ(w.run_cash, 0);
    EXPECT_EQ(save->cash, 70);
    // The profile can no longer be written: neither part is taken.
    w.run_cash = 30;
    std::filesystem::remove_all(dir);
    std::fclose(std::fopen(dir.c_str(), "w"));  // a file where the profile's folder was
    EXPECT_FALSE(w._pay(60));
    EXPECT_EQ(w.run_cash, 30);
    EXPECT_EQ(save->cash, 70);
    std::filesystem::remove(dir);
    std::filesystem::create_directories(dir);
}

TEST_F(ShellFixture, PedestrianSwitchTakesEveryWalkerAway) {
    shell->start_game(false);
    World& w = shell->world;
    for (int i = 0; i < 60 * 3 && w.peds->walkers().empty(); ++i) frames(1);
    ASSERT_FALSE(w.peds->walkers().empty());
    save->pedestrians = false;
    shell->apply_settings();
    EXPECT_TRUE(w.peds->walkers().empty());
    frames(60);
    EXPECT_TRUE(w.peds->walkers().empty());
    save->pedestrians = true;
    save->safe_gfx = true;  // safe graphics after an unclean exit keep them off
    shell->apply_settings();
    frames(60);
    EXPECT_TRUE(w.peds->walkers().empty());
    save->safe_gfx = false;
    shell->apply_settings();
    for (int i = 0; i < 60 * 3 && w.peds->walkers().empty(); ++i) frames(1);
    EXPECT_FALSE(w.peds->walkers().empty());
}

TEST_F(ShellFixture, RewardedDoubleAndReviveWaitForTheReward) {
    std::function<void(bool)> pending;
    shell->watch_rewarded = [&](std::function<void(bool)> cb) {
        pending = std::move(cb);
        return true;
    };
    shell->start_game();
    shell->world.run_cash = 30;
    shell->world._end("busted");
    shell->frame(1.0);
    const int64_t cash = save->cash;
    shell->double_cash_with_ad();
    ASSERT_TRUE(pending);
    pending(false);  // closed without the reward: nothing
    EXPECT_EQ(save->cash, cash);
    shell->double_cash_with_ad();
    pending(true);
    EXPECT_EQ(save->cash, cash + 30);
    EXPECT_EQ(shell->book.over_info().cash, 60);
    pending = nullptr;
    shell->double_cash_with_ad();  // once a run
    EXPECT_FALSE(pending);
    shell->revive_with_ad();
    ASSERT_TRUE(pending);
    pending(true);
    EXPECT_EQ(shell->state, Main::St::PLAY);
    EXPECT_EQ(save->cash, cash + 30);  // no payment by video
}

// ---- keys, the back button, life cycle, rebuild, crash context and the quality check ----

namespace {
SDL_Event key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
}

bool has_event(const Analytics& a, const std::string& id) {
    for (const AnalyticsEvent& e : a.events())
        if (e.id == id) return true;
    return false;
}

struct PhoneShell : ShellFixture {
    PhoneShell() { phone = true; }
};

// The last session on the phone died in a chase: its flag is still set and its context is there.
struct PhoneAfterCrash : PhoneShell {
    void before_shell() override {
        save->session_open = true;
        save->save();
        std::FILE* f = std::fopen((dir / "last_ctx.cfg").c_str(), "w");
        std::fputs("[c]\nwhere=\"chase\"\nstars=4\ncity=\"tehran\"\nfoot=true\n", f);
        std::fclose(f);
    }
};
}  // namespace

TEST_F(ShellFixture, KeysAndBackButtonFollowStateAndScreen) {
    // Idle menu: the back button asks whether to quit; the pause key then closes that question.
    shell->event(key(SDLK_AC_BACK));
    EXPECT_EQ(shell->open_screen_id(), "exit");
    shell->event(key(SDLK_ESCAPE));
    EXPECT_EQ(shell->open_screen_id(), "");
    // A menu screen is closed by the back button; the bail key does not start a run under it.
    shell->open_screen("garage");
    shell->event(key(SDLK_SPACE));
    EXPECT_EQ(shell->state, Main::St::MENU);
    shell->event(key(SDLK_AC_BACK));
    EXPECT_EQ(shell->open_screen_id(), "");
    // The bail key starts a run from the idle menu; in the chase the back button pauses and resumes.
    shell->event(key(SDLK_SPACE));
    ASSERT_EQ(shell->state, Main::St::PLAY);
    walk_intro();
    frames(2);
    shell->event(key(SDLK_AC_BACK));
    EXPECT_TRUE(shell->paused());
    shell->event(key(SDLK_SPACE));  // no leaving the car behind the pause screen
    EXPECT_FALSE(shell->world.on_foot());
    shell->event(key(SDLK_AC_BACK));
    EXPECT_FALSE(shell->paused());
    // Losing focus pauses the chase.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    shell->event(focus);
    EXPECT_TRUE(shell->paused());
    shell->resume();
    // On the result the back button does nothing.
    shell->world._end("busted");
    frames(60);  // the slow-motion beat, then the result
    ASSERT_EQ(shell->open_screen_id(), "over");
    shell->event(key(SDLK_AC_BACK));
    EXPECT_EQ(shell->open_screen_id(), "over");
    EXPECT_EQ(shell->state, Main::St::OVER);
}

TEST_F(ShellFixture, OrientationChangeRebuildsAndReopensTheScreen) {
    shell->open_screen("garage");
    const LifeHandle old_hud = shell->hud()->handle();
    shell->set_orientation("landscape");
    EXPECT_EQ(save->orientation, "landscape");
    frames(1);  // applied at the end of this frame, rebuilt one frame later
    EXPECT_FALSE(UIK::portrait);
    EXPECT_TRUE(old_hud.alive());
    frames(2);
    EXPECT_FALSE(old_hud.alive());
    EXPECT_EQ(shell->open_screen_id(), "garage");
    EXPECT_TRUE(shell->menu()->visible);
    EXPECT_FALSE(shell->hud()->visible);
    EXPECT_EQ(shell->state, Main::St::MENU);
    // An unknown mode changes nothing.
    shell->set_orientation("sideways");
    EXPECT_EQ(save->orientation, "landscape");
}

TEST_F(ShellFixture, RebuildDuringAPauseKeepsTheRunAndThePause) {
    shell->start_game(true);
    walk_intro();
    frames(30);
    const double t = shell->world.time;
    shell->pause();
    shell->set_orientation("landscape");
    for (int i = 0; i < 3; ++i) shell->frame(1.0 / 60.0);  // the paused app runs no ticks
    EXPECT_EQ(shell->state, Main::St::PLAY);
    EXPECT_TRUE(shell->paused());
    EXPECT_EQ(shell->open_screen_id(), "pause");
    EXPECT_TRUE(shell->hud()->visible);
    EXPECT_DOUBLE_EQ(shell->world.time, t);
}

TEST_F(ShellFixture, DesktopWritesNoCrashContextAndCountsNoCrash) {
    frames(3);
    EXPECT_FALSE(std::filesystem::exists(dir / "last_ctx.cfg"));
    EXPECT_FALSE(save->session_open);
    EXPECT_FALSE(shell->unclean().unclean);
}

TEST_F(PhoneShell, CrashContextFromTheFirstFrameThenEveryFourSeconds) {
    EXPECT_TRUE(save->session_open);  // opened by the start-up check
    EXPECT_FALSE(shell->unclean().unclean);
    frames(1);
    const auto path = dir / "last_ctx.cfg";
    ASSERT_TRUE(std::filesystem::exists(path));
    std::optional<std::string> text = files::read_text(path.string(), 1 << 16);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("where=\"menu\""), std::string::npos) << *text;
    shell->start_game(true);
    frames(3 * 60);  // under four seconds: the file still says menu
    text = files::read_text(path.string(), 1 << 16);
    EXPECT_NE(text->find("where=\"menu\""), std::string::npos);
    frames(60 + 2);
    text = files::read_text(path.string(), 1 << 16);
    EXPECT_NE(text->find("where=\"chase\""), std::string::npos) << *text;
    // Going to the background closes the session (saved), coming back opens it again.
    SDL_Event bg{};
    bg.type = SDL_APP_WILLENTERBACKGROUND;
    shell->event(bg);
    EXPECT_FALSE(save->session_open);
    EXPECT_TRUE(shell->paused());
    bg.type = SDL_APP_DIDENTERFOREGROUND;
    shell->event(bg);
    EXPECT_TRUE(save->session_open);
    // A restore rebuild is not a crash.
    shell->reload_after_restore();
    EXPECT_TRUE(shell->reload_requested());
    EXPECT_FALSE(save->session_open);
}

TEST_F(PhoneAfterCrash, UncleanExitTurnsOnSafeGraphicsAndReportsTheContext) {
    EXPECT_TRUE(shell->unclean().unclean);
    EXPECT_TRUE(shell->unclean().no_multisampling);
    EXPECT_EQ(save->crash_count, 1);
    EXPECT_TRUE(save->safe_gfx);
    EXPECT_FALSE(save->shadows);
    EXPECT_FALSE(shell->world.peds->enabled());  // no walkers on safe graphics
    EXPECT_TRUE(save->session_open);
    const Analytics& a = shell->analytics;
    for (const char* id : {"session:unclean_exit", "crash:where:chase", "crash:stars:4", "crash:city:tehran",
                           "crash:onfoot", "crash:value:time"})
        EXPECT_TRUE(has_event(a, id)) << id;
    EXPECT_FALSE(has_event(a, "crash:heli"));
    EXPECT_FALSE(std::filesystem::exists(dir / "last_ctx.cfg"));  // read and deleted
    // The profile on disk says so too.
    SaveOptions so;
    so.path = (dir / "save.cfg").string();
    so.legacy_path = (dir / "none.cfg").string();
    Save again(so);
    again.start({});
    EXPECT_EQ(again.crash_count, 1);
    EXPECT_FALSE(again.shadows);
}

TEST_F(ShellFixture, QualityCheckTurnsShadowsOffOnlyBelowFortyTwo) {
    struct Case {
        double fps;
        bool shadows_after;
    };
    for (const Case c : {Case{41.9, false}, Case{42.5, true}}) {
        save->shadows = true;
        save->quality_checked = false;
        shell.reset();
        Main::Options mo;
        mo.headless = true;
        shell = std::make_unique<Main>(*app, *save, nullptr, mo);
        // The menu does not count.
        for (int i = 0; i < 60; ++i) shell->frame(1.0 / c.fps);
        shell->start_game(false);
        const int n = static_cast<int>(std::ceil(10.0 * c.fps)) + 1;
        for (int i = 0; i < n; ++i) shell->frame(1.0 / c.fps);
        EXPECT_TRUE(save->quality_checked) << c.fps;
        EXPECT_EQ(save->shadows, c.shadows_after) << c.fps;
        // Once checked, never again.
        save->shadows = true;
        for (int i = 0; i < n; ++i) shell->frame(1.0 / 20.0);
        EXPECT_TRUE(save->shadows);
    }
}

TEST_F(ShellFixture, RebuildKeepsNoticesWithTheirArgumentsAndDropsOthers) {
    struct Case {
        const char* id;
        const char* title;
        bool reopened;
    };
    const Case cases[] = {
        {"update", "نسخه‌ی ۲ آمد", true},
        {"claims", "", true},
        {"restore", "", true},
        {"rate", "", false},
        {"whatsnew", "", false},
    };
    std::string mode = "landscape";
    for (const Case& c : cases) {
        ASSERT_TRUE(shell->screens()->open(c.id, c.title)) << c.id;
        shell->set_orientation(mode);
        mode = mode == "landscape" ? "portrait" : "landscape";
        for (int i = 0; i < 3; ++i) shell->frame(1.0 / 60.0);
        if (!c.reopened) {
            EXPECT_EQ(shell->open_screen_id(), "") << c.id;
            continue;
        }
        EXPECT_EQ(shell->open_screen_id(), c.id);
        EXPECT_EQ(shell->screens()->current_title, c.title) << c.id;
        ASSERT_TRUE(shell->screens()->_dlg.title);
        if (*c.title) {
            EXPECT_EQ(shell->screens()->_dlg.title->text, c.title);
        }
        shell->screens()->close();
    }
}

TEST_F(ShellFixture, ResizesRebuildOnceAfterTheyStop) {
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    auto run = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) shell->frame(1.0 / 60.0);
    };
    // A change that ends at the old size gives no rebuild.
    const LifeHandle first = shell->hud()->handle();
    shell->event(resized);
    run(0.4);
    EXPECT_TRUE(first.alive());
    // A wider window: several changes within 0.25 s, one rebuild 0.25 s after the last.
    app->set_window_size(600, 800);
    if (app->drawable_width() != 600) GTEST_SKIP() << "this video driver does not resize windows";
    for (int k = 0; k < 3; ++k) {
        shell->event(resized);
        run(0.1);
    }
    EXPECT_TRUE(first.alive());
    run(0.2);
    EXPECT_FALSE(first.alive());
    const LifeHandle second = shell->hud()->handle();
    run(0.5);
    EXPECT_TRUE(second.alive());
    // The design height holds in a window wider than the design's shape; the width grows with it.
    EXPECT_FLOAT_EQ(UIK::view_size().x, 960.0f);
    EXPECT_FLOAT_EQ(UIK::view_size().y, 1280.0f);
}
