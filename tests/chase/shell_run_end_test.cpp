// A finished run is counted once whatever the player or the device does next: retry, home, a
// quit from the pause, a revive, the window closed on the result, or the process killed there
// and started again. A kill is what it leaves on disk: the profile file as it stands once the
// frame's writes behind it are done, read by a fresh profile in a new start.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

#include "data/save.h"
#include "shell/shell.h"
#include "platform/app/app.h"
#include "platform/core/files.h"
#include "ui/notify.h"

using namespace zb;

namespace {

struct RunEnd : ::testing::Test {
    std::filesystem::path dir;
    std::unique_ptr<App> app;
    std::unique_ptr<Save> save;
    std::unique_ptr<Main> shell;
    int kills = 0;

    SaveOptions opts_for(const std::filesystem::path& d) {
        SaveOptions so;
        so.path = (d / "save.cfg").string();
        so.legacy_path = (dir / "none.cfg").string();
        return so;
    }
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("zb_runend_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
        files::set_user_dir((dir / "data").string());
        DevFlags f;
        f.headless = true;
        app = std::make_unique<App>();
        ASSERT_TRUE(app->init(f, AppOptions{"test", 450, 800})) << app->error();
        new_session();
    }
    void new_session() {
        save = std::make_unique<Save>(opts_for(dir / "data"));
        save->start({});
        save->tutorial_seen = true;  // runs start at once, without the steering tutorial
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
    // A run that ends busted with some cash, its result shown.
    void end_a_run(int cash) {
        frames(30);
        shell->world.run_cash = cash;
        shell->world.cops_down = 2;
        shell->world._end("busted");
        shell->frame(1.0);
        ASSERT_EQ(shell->open_screen_id(), "over");
    }
    // The process killed now: the profile file as it is, read by a new start elsewhere. Returns
    // that profile's runs, after checking that a second start counts nothing more.
    int64_t runs_after_kill() {
        if (save) save->finish_writes();
        const auto copy = dir / ("killed" + std::to_string(++kills));
        std::filesystem::create_directories(copy);
        std::filesystem::copy_file(dir / "data" / "save.cfg", copy / "save.cfg");
        Save fresh(opts_for(copy));
        fresh.start({});
        const int64_t runs = fresh.runs;
        Save again(opts_for(copy));
        again.start({});
        EXPECT_EQ(again.runs, runs) << "a second start counts nothing more";
        EXPECT_EQ(again.total_cops, fresh.total_cops);
        return runs;
    }
    // The session ends in order (the window closed), and the next start reads the profile.
    int64_t runs_after_restart() {
        shell.reset();
        save.reset();
        new_session();
        return save->runs;
    }
};

}  // namespace

TEST_F(RunEnd, EveryWayOutOfARunCountsItOnce) {
    struct Case {
        const char* name;
        std::function<void(RunEnd&)> leave;  // from the result screen of an ended run
        bool killed = false;                 // the process dies on the result: nothing more runs
    };
    const Case cases[] = {
        {"retry", [](RunEnd& t) { t.shell->retry(); }},
        {"home", [](RunEnd& t) { t.shell->go_home(); }},
        {"home to another city", [](RunEnd& t) { t.shell->go_home(true); }},
        {"revived, ended again, home",
         [](RunEnd& t) {
             ASSERT_TRUE(t.shell->revive(true));
             EXPECT_EQ(t.runs_after_kill(), 1) << "killed mid-run after the revive: the first end counts";
             t.end_a_run(7);
             EXPECT_EQ(t.runs_after_kill(), 1) << "killed on the second result";
             t.shell->go_home();
         }},
        {"the window closed on the result", [](RunEnd& t) { t.shell.reset(); }},
        {"a quit signal on the result",
         [](RunEnd& t) {
             SDL_Event e{};
             e.type = SDL_QUIT;
             t.shell->event(e);
             t.shell.reset();
         }},
        {"killed on the result", [](RunEnd&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir / "data");
        std::filesystem::create_directories(dir / "data");
        shell.reset();
        save.reset();
        new_session();
        ASSERT_EQ(save->runs, 0);
        shell->start_game(false);
        ASSERT_EQ(shell->state, Main::St::PLAY);
        end_a_run(25);
        // At the end: the cash and the pending record in one write; nothing counted yet.
        save->finish_writes();
        const std::string text = files::read_text((dir / "data" / "save.cfg").string()).value_or("");
        EXPECT_NE(text.find("\ncash=25\n"), std::string::npos);
        EXPECT_NE(text.find("\nrun_pending={\n"), std::string::npos);
        EXPECT_EQ(save->runs, 0);
        EXPECT_EQ(runs_after_kill(), 1) << "a kill on the result loses nothing";
        c.leave(*this);
        if (c.killed) continue;
        if (shell) {
            EXPECT_EQ(save->runs, 1);
            EXPECT_EQ(runs_after_kill(), 1) << "a kill after leaving the result";
        }
        EXPECT_EQ(runs_after_restart(), 1);
        EXPECT_GE(save->total_cops, 2);
        EXPECT_FALSE(save->run_pending.has_value());
        EXPECT_EQ(runs_after_restart(), 1) << "and never again";
    }
}

TEST_F(RunEnd, QuitFromThePauseCountsTheRunAndSecondEndsReplaceTheFirst) {
    shell->start_game(false);
    frames(30);
    shell->pause();
    shell->world.run_cash = 12;
    shell->quit_run();
    EXPECT_EQ(shell->state, Main::St::MENU);
    EXPECT_EQ(save->runs, 1);
    EXPECT_EQ(runs_after_kill(), 1);
    EXPECT_EQ(runs_after_restart(), 1);
    EXPECT_EQ(save->cash, 12);
}

// An unusable data folder is said once in the game, as a notification card, and play goes on.
TEST_F(RunEnd, AnUnusableDataFolderIsSaidOnceWithACard) {
    shell.reset();
    save.reset();
    files::write_whole((dir / "not_a_folder").string(), "x");
    SaveOptions so;
    so.path = (dir / "not_a_folder" / "save.cfg").string();
    so.legacy_path = (dir / "none.cfg").string();
    save = std::make_unique<Save>(so);
    save->start({});
    save->tutorial_seen = true;  // runs start at once, without the steering tutorial
    ASSERT_FALSE(save->storage_problem().empty());
    Main::Options mo;
    mo.headless = true;
    testing::internal::CaptureStderr();
    shell = std::make_unique<Main>(*app, *save, nullptr, mo);
    frames(2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("progress will not be saved"), std::string::npos) << err;
    ASSERT_NE(shell->notify(), nullptr);
    EXPECT_EQ(shell->notify()->shown().kind, "error");
    EXPECT_FALSE(shell->notify()->shown().title.empty());
    // Play goes on; no second card for the same problem, in this shell or a rebuilt one.
    shell->start_game(false);
    end_a_run(5);
    shell->go_home();
    EXPECT_EQ(save->runs, 1);
    EXPECT_TRUE(shell->notify()->queue().empty());
    shell.reset();
    shell = std::make_unique<Main>(*app, *save, nullptr, mo);
    frames(2);
    EXPECT_EQ(shell->notify()->phase(), Notify::Phase::Idle);
}
