// The application shell's states and run bookkeeping, with a real (offscreen) window.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "data/save.h"
#include "game/shell.h"
#include "platform/app/app.h"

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
    std::filesystem::path dir;
    std::unique_ptr<App> app;
    std::unique_ptr<Save> save;
    std::unique_ptr<Main> shell;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("zb_shell_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        DevFlags f;
        f.headless = true;
        app = std::make_unique<App>();
        ASSERT_TRUE(app->init(f, AppOptions{"test", 450, 800})) << app->error();
        SaveOptions so;
        so.path = (dir / "save.cfg").string();
        so.legacy_path = (dir / "none.cfg").string();
        save = std::make_unique<Save>(so);
        save->start({});
        save->cash = 1000;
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
};
}  // namespace

TEST_F(ShellFixture, StartBustReviveEndRetryCommitsOnce) {
    EXPECT_EQ(shell->state, Main::St::MENU);
    EXPECT_FALSE(shell->world.chasing);
    shell->start_game(true);
    ASSERT_EQ(shell->state, Main::St::PLAY);
    EXPECT_TRUE(shell->world.chasing);
    frames(60);
    shell->world.run_cash = 40;
    shell->world._end("busted");
    EXPECT_EQ(shell->state, Main::St::OVER);
    EXPECT_EQ(save->cash, 1040);  // credited at the end
    EXPECT_TRUE(shell->screen.empty());  // the result waits for the end beat
    shell->frame(1.0);
    EXPECT_EQ(shell->screen, "over");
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
    EXPECT_EQ(save->runs, runs + 1);
    EXPECT_EQ(shell->state, Main::St::PLAY);  // the next run starts at once
    EXPECT_FALSE(shell->book.committed());
}

TEST_F(ShellFixture, RefusedInTheWrongState) {
    // Pause only in a run; a city change only from the idle menu; a start only from the menu.
    shell->pause();
    EXPECT_FALSE(shell->paused());
    shell->start_game();
    ASSERT_EQ(shell->state, Main::St::PLAY);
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
    frames(30);
    shell->pause();
    EXPECT_TRUE(shell->paused());
    EXPECT_EQ(shell->screen, "pause");
    shell->world.run_cash = 20;
    const int64_t runs = save->runs;
    shell->quit_run();
    EXPECT_EQ(shell->state, Main::St::MENU);
    EXPECT_FALSE(shell->paused());
    EXPECT_EQ(save->cash, 1020);
    EXPECT_EQ(save->runs, runs + 1);
    EXPECT_FALSE(shell->book.over_info().reason.has_value());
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
