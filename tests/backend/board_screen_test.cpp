// The leaderboard screen and the restore offer against the real server: stale answers dropped on
// a tab switch, the player's row in place or after "...", the empty board, no connection, and a
// restore taken from the offer's button.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "data/fa.h"
#include "data/save.h"
#include "platform/core/clock.h"
#include "platform/net/http.h"
#include "platform/ui/host.h"
#include "platform/ui/tween.h"
#include "services/backend.h"
#include "services/board.h"
#include "support/server_run.h"
#include "ui/screens/host.h"
#include "ui/uik.h"

using namespace zb;
using namespace zb::ui;
using testsupport::ServerRun;

namespace {

// What the screens see of the game. The pointers own nothing and are redirected by open_profile,
// so an open Screens follows a profile swap without being rebuilt.
struct Shell : ScreenShell {
    Save* save = nullptr;
    Board* b = nullptr;
    int reloads = 0;
    Save* profile() override { return save; }
    Board* board() override { return b; }
    void reload_after_restore() override { ++reloads; }
};

// Appends every T at or below c, parents before children, subclasses included. The tree keeps
// ownership, so the pointers are good only until the dialog is rebuilt or closed. c must not be
// null.
template <class T>
void collect(Control* c, std::vector<T*>& out) {
    if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    for (auto& ch : c->children()) collect(ch.get(), out);
}

// One real server per test, with a profile, client and board that can be replaced while the server
// keeps its data. That is how a test plays a second install against the same cloud.
struct BoardScreen : ::testing::Test {
    ServerRun srv{"screen"};
    std::filesystem::path dir;
    FakeClock clock;
    Runtime rt;
    std::unique_ptr<Save> save;
    std::unique_ptr<Backend> backend;
    std::unique_ptr<Board> board;
    Host host;
    Screens* s = nullptr;
    Shell shell;

    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("zb_bscreen_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(srv.start());
        open_profile("save.cfg", "");
        UIK::set_portrait(false);
        host.set_view_size({1920, 1080});
        s = host.root().make<Screens>();
        s->main = &shell;
    }
    void TearDown() override {
        board.reset();
        // The HTTP client and the tweens are shared by the tests in this process, so requests and
        // animations left over here must not reach the next one.
        net::Http::main().cancel_all();
        net::Http::main().close_idle();
        Tweens::main().clear();
        std::filesystem::remove_all(dir);
    }
    void open_profile(const std::string& file, const std::string& device) {
        // The board was built on the old save and client, so it goes before either is replaced. An
        // empty device fixes no device key.
        board.reset();
        SaveOptions o;
        o.path = (dir / file).string();
        o.legacy_path = (dir / "none.cfg").string();
        o.clock = &clock;
        save = std::make_unique<Save>(o);
        save->start({});
        backend = std::make_unique<Backend>();
        backend->access_key = ServerRun::KEY;
        backend->base_url = srv.url();
        Board::Options bo;
        bo.runtime = &rt;
        bo.clock = &clock;
        board = std::make_unique<Board>(*save, *backend, bo);
        board->test_device = device;
        shell.save = save.get();
        shell.b = board.get();
    }
    // Runs whole frames until pred holds, and returns false after 10 real seconds. Answers are
    // polled first, so the same pass can lay out and step what they changed. pred is tested after
    // the frame, so at least one always runs.
    bool pump(const std::function<bool()>& pred) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            net::Http::main().poll();
            rt.begin_frame();
            rt.advance(1.0 / 60, 1, false);
            rt.end_frame();
            host.layout();
            s->step(1.f / 60);
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    bool settle() {
        // Both conditions matter: the board can be busy between two requests, and a request can be
        // in flight that the board did not send.
        return pump([this] { return !board->busy() && net::Http::main().in_flight() == 0; });
    }
    std::vector<std::string> texts() {
        std::vector<Label*> ls;
        if (s->_dlg.body) collect(s->_dlg.body, ls);
        std::vector<std::string> out;
        for (Label* l : ls) out.push_back(l->text);
        return out;
    }
    // Compares whole labels, so a number inside a longer text does not count. This is why
    // positions are looked up with their dot.
    bool shows(const std::string& t) {
        for (const auto& x : texts())
            if (x == t) return true;
        return false;
    }
    // Another player's entry, straight to the server.
    void other_entry(const std::string& device, const std::string& board_name, int64_t score) {
        // A client of its own, so the entry belongs to another player and the board's identity
        // stays untouched.
        Backend b;
        b.access_key = ServerRun::KEY;
        b.base_url = srv.url();
        bool done = false;
        b.identify("torvane", device, "", [&](auto id) {
            if (!id) {
                // A failed identification also ends the wait; the missing entry then shows up in
                // the caller's expectations.
                done = true;
                return;
            }
            b.add_entry(board_name, double(score),
                        {{"name", "رقیب"}, {"car", "pride"}, {"city", "tehran"}, {"time", "5"}, {"stars", "2"}},
                        [&](bool) { done = true; });
        });
        // The callbacks refer to b and done on this stack frame, so the function waits for the
        // answer before it returns.
        pump([&] { return done; });
    }
};

}  // namespace

TEST_F(BoardScreen, ATabSwitchDropsTheFirstAnswer) {
    // Goes to the "score" board only. The weekly board stays empty, so a 9000 shown there could
    // only come from the stale answer.
    other_entry("rival_a", "score", 9000);
    s->open_leaderboard("score");
    EXPECT_TRUE(shows("در حال دریافت جدول..."));
    s->open_leaderboard("weekly");  // before the first answer came
    ASSERT_TRUE(settle());
    EXPECT_EQ(s->current_args.at("board"), "weekly");
    EXPECT_TRUE(shows("هنوز کسی رکورد نزده؛ اولیش تو باش!"));
    EXPECT_FALSE(shows(Fa::num(9000)));
    // Shows that the entry was on the server all along, so its absence above was not for want of
    // data.
    s->open_leaderboard("score");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(shows(Fa::num(9000)));
    EXPECT_TRUE(shows("رقیب"));
}

TEST_F(BoardScreen, OwnRowInPlaceOrAfterTheDots) {
    board->submit(5000, 40, 3);
    ASSERT_TRUE(settle());
    other_entry("rival_b", "score", 9000);
    s->open_leaderboard();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(shows("۲."));  // in its place, second
    EXPECT_TRUE(shows(save->player_name));
    EXPECT_FALSE(shows("..."));

    // Fifty better players push the player off the first page.
    for (int i = 0; i < 50; ++i) other_entry("rival_" + std::to_string(i), "score", 6000 + i);
    // Ahead of the player's 5000 are the 9000 and the fifty scores from 6000 to 6049, 51 in all,
    // which makes the player 52nd.
    s->open_leaderboard();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(shows("..."));
    EXPECT_TRUE(shows("۵۲."));
    EXPECT_TRUE(shows(Fa::num(5000)));
    EXPECT_TRUE(shows(save->player_name));
}

TEST_F(BoardScreen, NoConnectionSaysSo) {
    // Idle connections are closed first so the server can stop at once. The next request then
    // finds nobody listening, and settle still returns because a failed request counts as
    // finished.
    net::Http::main().close_idle();
    srv.stop();
    s->open_leaderboard();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(shows("اتصال به اینترنت برقرار نشد. بعداً دوباره امتحان کن."));
}

TEST_F(BoardScreen, RestoreTakenFromTheOffer) {
    // The first install: with no cloud save yet, the startup sync uploads this profile with its 7
    // runs.
    open_profile("first.cfg", "dev_screen");
    save->runs = 7;
    save->cash = 3210;
    board->sync_startup();
    ASSERT_TRUE(settle());
    // Copied out because the next open_profile destroys this save.
    const auto secrets = save->device_secrets;

    open_profile("fresh.cfg", "dev_screen");
    // Keeps the per-install secret, as the same device would. With the device key alone the server
    // would not hand over the save, and no offer would come.
    save->device_secrets = secrets;
    board->sync_startup();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(board->offer());
    s->open("restore");  // the waiting offer, not a stand-in
    EXPECT_TRUE(shows(Fa::num(3210)));
    std::vector<Button*> bs;
    collect(s->_dlg.body, bs);
    Button* take = nullptr;
    for (Button* b : bs)
        if (b->text == "بازیابی کن") take = b;
    ASSERT_NE(take, nullptr);
    // Runs the button's handlers directly, with no pointer input. Accepting closes the dialog, so
    // the collected buttons are not touched after this.
    take->pressed.emit();
    EXPECT_EQ(shell.reloads, 1);
    EXPECT_FALSE(s->is_open());
    // The restore fills the live Save object in place, so the pointer the shell holds stays valid.
    EXPECT_EQ(save->runs, 7);
    EXPECT_EQ(save->cash, 3210);
}
