// Board against the real zarbad-server on loopback: the week id, submit limits and pending entries
// across restarts, upload passes that stop at the first failure, the week change, the cloud push
// with its deduplication and its 404-then-create path, the restore offer, and the device identity
// with its per-install secret.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "data/save.h"
#include "platform/core/clock.h"
#include "platform/core/crypto.h"
#include "platform/net/http.h"
#include "services/backend.h"
#include "services/board.h"
#include "services/board_week.h"
#include "support/server_run.h"

using namespace zb;
using testsupport::ServerRun;

namespace {

// 2024-01-01 was a Monday.
constexpr int64_t MONDAY = 1704067200;

struct BoardFixture : ::testing::Test {
    ServerRun srv{"board"};
    std::filesystem::path dir;
    FakeClock clock;
    Runtime rt;
    std::unique_ptr<Save> save;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<Board> board;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("zb_board_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        clock.unix = MONDAY + 3 * 86400 + 3600;  // a Thursday
        ASSERT_TRUE(srv.start());
        open_profile("save.cfg");
        make_board();
    }
    void TearDown() override {
        board.reset();
        save.reset();
        net::Http::main().cancel_all();
        stop_server();
        std::filesystem::remove_all(dir);
    }
    void open_profile(const std::string& file) {
        board.reset();
        SaveOptions o;
        o.path = (dir / file).string();
        o.legacy_path = (dir / "none.cfg").string();
        o.clock = &clock;
        save = std::make_unique<Save>(o);
        save->start({});
    }
    // A new process's board, with a client that holds no identity yet.
    void make_board(const std::string& device = "") {
        board.reset();
        backend_ = std::make_unique<Backend>();
        backend_->access_key = ServerRun::KEY;
        backend_->base_url = srv.url();
        Board::Options bo;
        bo.runtime = &rt;
        bo.clock = &clock;
        board = std::make_unique<Board>(*save, *backend_, bo);
        board->test_device = device;
    }
    // Frames until pred holds (HTTP polled, timers advanced by real frame times); false on time-out.
    bool pump(const std::function<bool()>& pred, double seconds = 10) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            net::Http::main().poll();
            rt.begin_frame();
            rt.advance(1.0 / 60, 1, false);
            rt.end_frame();
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    bool settle() {
        return pump([this] { return !board->busy() && net::Http::main().in_flight() == 0; });
    }
    void restart_server() {
        ASSERT_TRUE(srv.start());
        backend_->base_url = srv.url();
    }
    // The connections the client keeps are closed first, so the server stops at once.
    void stop_server() {
        net::Http::main().close_idle();
        srv.stop();
    }
    // Reads the server's board with a player of its own.
    std::vector<BackendEntry> server_board(const std::string& name) {
        Backend reader;
        reader.access_key = ServerRun::KEY;
        reader.base_url = srv.url();
        bool done = false;
        std::optional<std::vector<BackendEntry>> out;
        reader.identify("torvane", "reader_" + std::to_string(++readers_), "", [&](auto id) {
            if (!id) {
                done = true;
                return;
            }
            reader.read_entries(name, std::nullopt, [&](auto page) {
                out = page;
                done = true;
            });
        });
        pump([&] { return done; });
        return out.value_or(std::vector<BackendEntry>{});
    }
    int readers_ = 0;
};

}  // namespace

TEST(BoardWeek, StartsOnMondayUtc) {
    EXPECT_EQ(week_number(MONDAY) - 1, week_number(MONDAY - 1));  // Sunday 23:59:59 is the week before
    EXPECT_EQ(week_number(MONDAY), week_number(MONDAY + 7 * 86400 - 1));
    EXPECT_EQ(week_number(MONDAY + 7 * 86400), week_number(MONDAY) + 1);
    EXPECT_EQ(week_id_at(MONDAY), "2818");
    // Before the epoch the weeks still start on Mondays (floor division).
    EXPECT_EQ(week_number(-259200), 0);
    EXPECT_EQ(week_number(-259201), -1);
}

TEST_F(BoardFixture, SubmitLimits) {
    const uint64_t before = net::Http::main().started();
    for (int64_t bad : {int64_t(0), int64_t(-5), int64_t(3000001)}) board->submit(bad, 60, 2);
    EXPECT_TRUE(save->board_pending.empty());
    EXPECT_EQ(net::Http::main().started(), before);

    board->submit(3000000, 61.9, 4);
    ASSERT_EQ(save->board_pending.size(), 2u);
    EXPECT_EQ(save->board_pending["score"].time, 61);  // whole seconds, cut toward zero
    EXPECT_EQ(save->board_pending["score"].car, "paykan");
    EXPECT_EQ(save->board_pending["score"].city, "tehran");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(save->board_pending.empty());
    EXPECT_EQ(save->board_sent["score"], 3000000);
    EXPECT_EQ(save->board_sent["weekly"], 3000000);
    auto rows = server_board("score");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].score, 3000000);
    EXPECT_EQ(rows[0].props["name"], save->player_name);
    EXPECT_EQ(rows[0].props["time"], "61");
    EXPECT_EQ(rows[0].props["stars"], "4");

    // Equal to the sent best: nothing new.
    const uint64_t sent = net::Http::main().started();
    board->submit(3000000, 10, 1);
    EXPECT_TRUE(save->board_pending.empty());
    EXPECT_EQ(net::Http::main().started(), sent);
}

TEST_F(BoardFixture, PendingEntriesWaitAcrossRestarts) {
    stop_server();
    board->submit(500, 30, 2);
    board->submit(400, 30, 2);  // a lower score does not replace a higher pending one
    ASSERT_TRUE(settle());
    ASSERT_EQ(save->board_pending.size(), 2u);
    EXPECT_EQ(save->board_pending["score"].score, 500);

    // The game and the server both start again: the entries are still waiting, and go out.
    const std::string path = save->path();
    open_profile("save.cfg");
    ASSERT_EQ(save->path(), path);
    EXPECT_EQ(save->board_pending["weekly"].score, 500);
    make_board();
    restart_server();
    board->flush();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(save->board_pending.empty());
    EXPECT_EQ(save->board_sent["score"], 500);
    ASSERT_EQ(server_board("score").size(), 1u);
    EXPECT_EQ(server_board("weekly").at(0).score, 500);
}

TEST_F(BoardFixture, FlushStopsAtTheFirstFailure) {
    board->submit(100, 20, 1);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(save->board_pending.empty());

    // Identified, then the server goes away: the pass tries the first board only.
    stop_server();
    const uint64_t before = net::Http::main().started();
    board->submit(200, 20, 1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(net::Http::main().started() - before, 1u);
    EXPECT_EQ(save->board_pending.size(), 2u);
    EXPECT_EQ(save->board_sent["score"], 100);

    restart_server();  // same database: the session token still holds
    board->flush();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(save->board_pending.empty());
    EXPECT_EQ(save->board_sent["weekly"], 200);
}

TEST_F(BoardFixture, AHigherScoreArrivingMidUploadStaysPending) {
    bool fetched = false;
    board->fetch("score", [&](BoardPage) { fetched = true; });  // identified before the run ends
    ASSERT_TRUE(pump([&] { return fetched; }));

    board->submit(1000, 40, 2);  // the upload of 1000 is on its way ...
    ASSERT_TRUE(board->busy());
    board->submit(2000, 50, 3);  // ... when a better run ends
    ASSERT_TRUE(settle());
    EXPECT_EQ(save->board_sent["score"], 1000);
    ASSERT_EQ(save->board_pending.count("score"), 1u);
    EXPECT_EQ(save->board_pending["score"].score, 2000);
    EXPECT_EQ(save->board_sent["weekly"], 2000);  // the pass went on to the next board

    board->flush();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(save->board_pending.empty());
    EXPECT_EQ(server_board("score").at(0).score, 2000);
}

TEST_F(BoardFixture, AWeekChangeDropsTheWeeklyEntry) {
    stop_server();
    board->submit(700, 30, 2);
    ASSERT_TRUE(settle());
    const std::string week = save->board_week;
    EXPECT_EQ(week, board->week_id());
    save->board_sent["weekly"] = 50;

    clock.unix += 7 * 86400;
    restart_server();
    board->flush();
    ASSERT_TRUE(settle());
    EXPECT_NE(save->board_week, week);
    EXPECT_TRUE(save->board_pending.empty());
    EXPECT_EQ(save->board_sent.count("weekly"), 0u);
    EXPECT_EQ(save->board_sent["score"], 700);
    EXPECT_EQ(server_board("score").size(), 1u);
    EXPECT_TRUE(server_board("weekly").empty());
}

TEST_F(BoardFixture, PushSendsChangesOnceAndRecreatesAVanishedSave) {
    board->sync_startup();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(board->synced());
    ASSERT_GT(board->cloud_id(), 0);  // no cloud save yet: the sync pushed one
    const int64_t first = board->cloud_id();

    const uint64_t before = net::Http::main().started();
    board->push();
    board->push();
    ASSERT_TRUE(settle());
    EXPECT_EQ(net::Http::main().started(), before);  // nothing changed: nothing sent

    save->cash = 777;
    board->push();
    board->push();  // a push under way: the second does nothing
    ASSERT_TRUE(settle());
    EXPECT_EQ(net::Http::main().started(), before + 1);
    EXPECT_EQ(board->last_pushed(), crypto::sha256_hex(save->cloud_text()));

    // The save disappears from the backend: the update is answered 404, the next push creates.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(srv.db().c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        EXPECT_EQ(sqlite3_exec(db, "DELETE FROM saves", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    save->cash = 778;
    board->push();
    ASSERT_TRUE(settle());
    EXPECT_EQ(board->cloud_id(), 0);
    board->push();
    ASSERT_TRUE(settle());
    EXPECT_GT(board->cloud_id(), 0);
    EXPECT_EQ(board->last_pushed(), crypto::sha256_hex(save->cloud_text()));
    (void)first;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(srv.db().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT COUNT(*), MAX(content LIKE '%cash=778%') FROM saves", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    EXPECT_EQ(sqlite3_column_int(st, 1), 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST_F(BoardFixture, ProfileChangesPushAfterTheGap) {
    board->sync_startup();
    ASSERT_TRUE(settle());
    save->cash = 42;
    save->save();
    EXPECT_TRUE(board->push_timer_running());
    const uint64_t before = net::Http::main().started();
    save->save();  // later changes don't restart the wait
    rt.advance(Board::PUSH_GAP - 1, 1, false);
    EXPECT_EQ(net::Http::main().started(), before);
    rt.advance(1.01, 1, true);  // the push timer stands still while the game is paused
    EXPECT_EQ(net::Http::main().started(), before);
    rt.advance(1.01, 1, false);
    EXPECT_EQ(net::Http::main().started(), before + 1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(board->last_pushed(), crypto::sha256_hex(save->cloud_text()));
}

TEST_F(BoardFixture, RestoreOfferRules) {
    // The first profile plays and pushes under a fixed device key.
    make_board("dev_restore");
    save->runs = 12;
    save->best = 34567;
    save->cash = 25000;
    board->sync_startup();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(board->synced());
    const auto secrets = save->device_secrets;
    ASSERT_EQ(secrets.count("dev_restore"), 1u);
    EXPECT_EQ(save->cloud_text().find(secrets.at("dev_restore")), std::string::npos);  // never in the cloud

    // A fresh profile with the same device key and no secret: the backend won't hand it over.
    open_profile("fresh_without_secret.cfg");
    make_board("dev_restore");
    int offers = 0;
    board->restore_offered.connect([&](RestoreOffer) { ++offers; });
    board->sync_startup();
    ASSERT_TRUE(settle());
    EXPECT_EQ(offers, 0);
    EXPECT_FALSE(board->synced());

    // A fresh profile of the same install (its device section kept): the offer comes.
    open_profile("fresh.cfg");
    save->device_secrets = secrets;
    make_board("dev_restore");
    std::optional<RestoreOffer> got;
    board->restore_offered.connect([&](RestoreOffer o) { got = o; });
    board->sync_startup();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(got);
    EXPECT_EQ(got->runs, 12);
    EXPECT_EQ(got->best, 34567);
    EXPECT_EQ(got->cash, 25000);
    EXPECT_FALSE(board->synced());
    board->push();  // pushes wait for the answer
    EXPECT_EQ(net::Http::main().in_flight(), 0u);

    ASSERT_TRUE(board->accept_restore());
    EXPECT_EQ(save->runs, 12);
    EXPECT_EQ(save->cash, 25000);
    EXPECT_EQ(save->device_secrets, secrets);  // the device section stays this device's
    EXPECT_TRUE(board->synced());
    const uint64_t before = net::Http::main().started();
    board->push();
    EXPECT_EQ(net::Http::main().started(), before);  // the restored profile is the cloud copy
    EXPECT_FALSE(board->accept_restore());            // one offer, one answer

    // Not richer (same runs): no offer, synchronised at once.
    open_profile("same.cfg");
    save->device_secrets = secrets;
    save->runs = 12;
    make_board("dev_restore");
    int more = 0;
    board->restore_offered.connect([&](RestoreOffer) { ++more; });
    board->sync_startup();
    ASSERT_TRUE(settle());
    EXPECT_EQ(more, 0);
    EXPECT_TRUE(board->synced());
}

TEST_F(BoardFixture, TheInstallSecretIsOnDiskBeforeTheFirstIdentificationGoesOut) {
    make_board("dev_first");
    board->sync_startup();
    ASSERT_EQ(net::Http::main().in_flight(), 1u);  // the identification is on its way
    // The profile's file holds the secret it carries: were its answer lost, the next start
    // identifies with the same one.
    SaveOptions o;
    o.path = save->path();
    o.legacy_path = (dir / "none.cfg").string();
    o.clock = &clock;
    Save disk(o);
    disk.start({});
    ASSERT_EQ(disk.device_secrets.count("dev_first"), 1u);
    const std::string secret = disk.device_secrets.at("dev_first");
    EXPECT_EQ(secret.size(), 64u);
    EXPECT_EQ(save->cloud_text().find(secret), std::string::npos);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(board->synced());
    EXPECT_EQ(save->device_secrets.at("dev_first"), secret);  // bound to it; none issued in its place
}

TEST_F(BoardFixture, DeclineKeepsTheDeviceProgress) {
    make_board("dev_decline");
    save->runs = 9;
    board->sync_startup();
    ASSERT_TRUE(settle());
    const auto secrets = save->device_secrets;

    open_profile("fresh.cfg");
    save->device_secrets = secrets;
    save->cash = 5;
    make_board("dev_decline");
    bool offered = false;
    board->restore_offered.connect([&](RestoreOffer) { offered = true; });
    board->sync_startup();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(offered);
    board->decline_restore();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(board->synced());
    EXPECT_EQ(save->cash, 5);
    EXPECT_EQ(board->last_pushed(), crypto::sha256_hex(save->cloud_text()));  // the cloud copy replaced

    // After a progress reset the fresh profile is pushed.
    save->reset_progress();
    board->after_reset();
    ASSERT_TRUE(settle());
    EXPECT_EQ(board->last_pushed(), crypto::sha256_hex(save->cloud_text()));
    EXPECT_EQ(save->device_secrets, secrets);
}

TEST_F(BoardFixture, DeviceKeysAndTheSwitch) {
    // Without a device identifier: "r_" and a CSPRNG identifier made once and kept.
    EXPECT_TRUE(save->uid.empty());
    const std::string k = board->device_key();
    ASSERT_EQ(k.size(), 34u);
    EXPECT_EQ(k.substr(0, 2), "r_");
    EXPECT_EQ(k.substr(2), save->uid);
    EXPECT_EQ(board->device_key(), k);
    open_profile("save.cfg");
    make_board();
    EXPECT_EQ(board->device_key(), k);  // stored in the profile

    // With one: "d_" and 32 hexadecimal characters of its salted digest, always the same.
    Board::Options bo;
    bo.runtime = &rt;
    bo.clock = &clock;
    bo.salt = "torvane|abcdef";
    bo.device_id = [] { return std::optional<std::string>("device-1234"); };
    Board phone(*save, *backend_, bo);
    EXPECT_EQ(phone.device_key(), "d_" + crypto::sha256_hex("device-1234torvane|abcdef").substr(0, 32));

    // Off without a key, off in a test-tool launch unless a device key is fixed.
    Backend keyless;
    keyless.access_key = "  ";
    Board off(*save, keyless, bo);
    EXPECT_FALSE(off.enabled());
    Board::Options tool = bo;
    tool.test_tool = true;
    Board in_tool(*save, *backend_, tool);
    EXPECT_FALSE(in_tool.enabled());
    in_tool.test_device = "a";
    EXPECT_TRUE(in_tool.enabled());
    bool page_ok = true;
    off.fetch("score", [&](BoardPage p) { page_ok = p.ok; });
    EXPECT_FALSE(page_ok);
}

TEST_F(BoardFixture, FetchMarksTheOwnEntryAndFindsItBeyondThePage) {
    board->submit(300, 10, 1);
    ASSERT_TRUE(settle());
    BoardPage page;
    board->fetch("score", [&](BoardPage p) { page = std::move(p); });
    ASSERT_TRUE(settle());
    ASSERT_TRUE(page.ok);
    ASSERT_EQ(page.rows.size(), 1u);
    EXPECT_TRUE(page.rows[0].mine);
    EXPECT_EQ(page.rows[0].pos, 1);
    EXPECT_EQ(page.rows[0].name, save->player_name);
    ASSERT_TRUE(page.me);
    EXPECT_EQ(page.me->pos, 1);
    EXPECT_EQ(page.me->score, 300);

    // The server gone: a page that says so.
    stop_server();
    board->fetch("weekly", [&](BoardPage p) { page = std::move(p); });
    ASSERT_TRUE(settle());
    EXPECT_FALSE(page.ok);
}

TEST(BackendAnswers, WrongShapesAreFailedCalls) {
    using nlohmann::json;
    const char* bad[] = {
        R"({"entries": {}})",
        R"({"entries": [{"position": "1", "score": 3, "alias": {"id": 1}}]})",
        R"({"entries": [{"position": 0, "score": "3", "alias": {"id": 1}}]})",
        R"({"entries": [{"position": 0, "score": 3, "alias": 7}]})",
        R"({"entries": [{"position": -1, "score": 3, "alias": {"id": 1}}]})",
        R"({"entries": [{"position": 0, "score": 3, "alias": {"id": 1.5}}]})",
        R"({"entries": [5]})",
    };
    for (const char* b : bad) EXPECT_FALSE(Backend::parse_entries(json::parse(b))) << b;
    auto good = Backend::parse_entries(
        json::parse(R"({"entries": [{"position": 0, "score": 3.0, "alias": {"id": 9}, "properties": {"name": "x", "n": 4}}]})"));
    ASSERT_TRUE(good);
    EXPECT_EQ(good->at(0).alias, 9);
    EXPECT_EQ(good->at(0).props.count("n"), 0u);  // only texts are properties
    EXPECT_FALSE(Backend::parse_object("[1]"));
    EXPECT_FALSE(Backend::parse_object("not json"));
}
