// The shell with a real backend: a run's score goes to the boards at its end, and a restore offer
// that arrives during a run waits for the idle menu, then opens within about a second.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "data/save.h"
#include "shell/shell.h"
#include "platform/app/app.h"
#include "platform/core/crypto.h"
#include "platform/core/files.h"
#include "platform/net/http.h"
#include "services/backend.h"
#include "services/board.h"
#include "support/server_run.h"
#include "ui/screens/host.h"
#include "support/find_button.h"

using namespace zb;
using testsupport::ServerRun;

namespace {

struct ShellBackend : ::testing::Test {
    ServerRun srv{"shell"};
    std::filesystem::path dir;
    std::unique_ptr<App> app;
    std::unique_ptr<Save> save;
    Backend backend;
    std::unique_ptr<Board> board;
    std::unique_ptr<Main> shell;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("zb_shellb_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        files::set_user_dir(dir.string());
        ASSERT_TRUE(srv.start());
        DevFlags f;
        f.headless = true;
        app = std::make_unique<App>();
        ASSERT_TRUE(app->init(f, AppOptions{"test", 450, 800})) << app->error();
        backend.access_key = ServerRun::KEY;
        backend.base_url = srv.url();
    }
    void TearDown() override {
        shell.reset();
        board.reset();
        save.reset();
        app.reset();
        net::Http::main().cancel_all();
        net::Http::main().close_idle();
        std::filesystem::remove_all(dir);
    }
    void open(const std::string& file, const std::string& device) {
        shell.reset();
        board.reset();
        SaveOptions so;
        so.path = (dir / file).string();
        so.legacy_path = (dir / "none.cfg").string();
        save = std::make_unique<Save>(so);
        save->start({});
        backend.forget_identity();
        board = std::make_unique<Board>(*save, backend, Board::Options{});
        board->test_device = device;
        save->tutorial_seen = true;  // runs start their chase at once (no steering tutorial)
    }
    void make_shell() {
        Main::Options mo;
        mo.headless = true;
        mo.board = board.get();
        shell = std::make_unique<Main>(*app, *save, nullptr, mo);
    }
    void frames(int n) {
        Runtime& rt = Runtime::main();
        for (int i = 0; i < n; ++i) {
            net::Http::main().poll();
            rt.begin_frame();
            rt.advance(1.0 / 60.0, 1, shell ? shell->paused() : false);
            if (shell) {
                shell->tick(1.0 / 60.0);
                shell->frame(1.0 / 60.0);
            }
            rt.end_frame();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
};

}  // namespace

TEST_F(ShellBackend, RunScoreGoesOutAndTheOfferWaitsForTheMenu) {
    // A first install plays a run: its score goes to both boards, its profile to the cloud.
    open("first.cfg", "dev_shell");
    make_shell();
    shell->start_game(false);
    frames(10);
    shell->world.score = 4321;
    shell->quit_run();
    frames(200);  // the upload and the 2.5 s start sync
    EXPECT_TRUE(save->board_pending.empty());
    EXPECT_EQ(save->board_sent["score"], 4321);
    EXPECT_EQ(save->board_sent["weekly"], 4321);
    ASSERT_TRUE(board->synced());
    const auto secrets = save->device_secrets;

    // The same install, its progress gone: the offer comes while a run is under way.
    open("fresh.cfg", "dev_shell");
    save->device_secrets = secrets;
    make_shell();
    shell->start_game(false);
    frames(200);
    ASSERT_TRUE(board->offer());
    EXPECT_EQ(shell->open_screen_id(), "");
    shell->quit_run();
    frames(70);  // looked at once a second
    ASSERT_EQ(shell->open_screen_id(), "restore");
    EXPECT_EQ(shell->screens()->back_action(), Screens::BackAction::Nothing);
}

TEST_F(ShellBackend, RecordsLeadToTheWorldBoardOnlyWithTheBackendOn) {
    const std::string WORLD = "جدول جهانی";
    open("records.cfg", "dev_records");
    make_shell();
    ASSERT_TRUE(shell->screens()->open("records"));
    ui::Button* b = find_button(shell->screens()->_dlg.root, WORLD);
    ASSERT_NE(b, nullptr);
    b->pressed.emit();
    EXPECT_EQ(shell->open_screen_id(), "board");

    // The backend off (no access key): no way to a board that cannot answer.
    backend.access_key.clear();
    open("records_off.cfg", "dev_records");
    make_shell();
    ASSERT_TRUE(shell->screens()->open("records"));
    EXPECT_EQ(find_button(shell->screens()->_dlg.root, WORLD), nullptr);
}

TEST_F(ShellBackend, AnErasedProgressGoesToTheCloudAsIsFresh) {
    open("erase.cfg", "dev_erase");
    make_shell();
    shell->start_game(false);
    frames(10);
    shell->world.score = 777;
    shell->quit_run();
    frames(200);  // synchronised, the played profile pushed
    ASSERT_TRUE(board->synced());
    const std::string played = board->last_pushed();
    ASSERT_FALSE(played.empty());

    ASSERT_TRUE(shell->screens()->open("reset"));
    ui::Button* yes = find_button(shell->screens()->_dlg.root, "آره، پاک کن");
    ASSERT_NE(yes, nullptr);
    yes->pressed.emit();
    EXPECT_TRUE(shell->reload_requested());
    EXPECT_EQ(save->runs, 0);
    frames(100);
    // The fresh profile is what the cloud holds now, with no restore offer of the old one.
    EXPECT_NE(board->last_pushed(), played);
    EXPECT_EQ(board->last_pushed(), crypto::sha256_hex(save->cloud_text()));
    EXPECT_FALSE(board->offer());
}
