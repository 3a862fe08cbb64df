// The SQLite store on its own: a rank is right at every place of a board (against a count of the
// entries above, on a board with ties, improvements and scores across every bucket), a player
// keeps the five tokens issued last however close together they came, the database file is the
// owner's only, and a database of the first layout opens and keeps working.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <tuple>

#include "platform/core/crypto.h"
#include "server/sqlite_store.h"

using zb::server::Outcome;
using zb::server::SqliteStore;

namespace {

struct TempDir {
    std::filesystem::path dir;
    explicit TempDir(const std::string& tag) {
        dir = std::filesystem::temp_directory_path() / ("zb_store_" + tag + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~TempDir() { std::filesystem::remove_all(dir); }
    std::string db() const { return (dir / "db.sqlite").string(); }
};

std::string hash(const std::string& s) { return zb::crypto::sha256_hex(s); }

// A small seeded generator: the board is the same at every run.
struct Lcg {
    uint64_t s;
    uint32_t next() {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(s >> 33);
    }
};

struct Mine {
    int64_t player, score, updated;
};

// The rank as the board orders it: entries with a higher score, or the same score reached
// earlier (or at the same moment by a lower id), come first.
int64_t rank_by_count(const std::vector<Mine>& board, const Mine& me) {
    int64_t n = 0;
    for (const Mine& o : board)
        if (std::make_tuple(-o.score, o.updated, o.player) < std::make_tuple(-me.score, me.updated, me.player)) ++n;
    return n;
}

// Writes from several threads, so they share commits as a loaded server's do.
template <class F>
void in_threads(int n, int threads, F&& f) {
    std::vector<std::thread> ts;
    for (int t = 0; t < threads; ++t)
        ts.emplace_back([&, t] {
            for (int i = t; i < n; i += threads) f(i);
        });
    for (auto& t : ts) t.join();
}

}  // namespace

TEST(ServerStore, RankIsRightAtEveryPlaceOfTheBoard) {
    TempDir tmp("rank");
    SqliteStore store(tmp.db());
    ASSERT_TRUE(store.ok()) << store.error();
    // 3,000 players: scores over the whole range (every bucket width is crossed), many ties
    // (a few dozen scores shared), then a third of them improve, some within a bucket, some across.
    constexpr int N = 3000;
    std::vector<Mine> board(N);
    Lcg rng{7};
    for (int i = 0; i < N; ++i) {
        const uint32_t pick = rng.next();
        const uint32_t value = rng.next();
        const int64_t score = pick % 4 == 0 ? 1000 + (value % 40) * 256 : 1 + value % 3000000;
        board[static_cast<size_t>(i)] = {i + 1, score, 0};
    }
    in_threads(N, 16, [&](int i) {
        Mine& m = board[static_cast<size_t>(i)];
        m.updated = 1000 + i;
        ASSERT_EQ(store.put_entry("score", "", m.player, m.score, "{}", m.updated).outcome, Outcome::Ok);
    });
    std::vector<std::pair<int, int64_t>> better;
    for (int i = 0; i < N; i += 3) {
        const uint32_t step = rng.next();
        const int64_t add = step % 2 ? 1 + step % 200 : 1 + step % 300000;
        better.emplace_back(i, std::min<int64_t>(3000000, board[static_cast<size_t>(i)].score + add));
    }
    in_threads(static_cast<int>(better.size()), 16, [&](int k) {
        auto [i, score] = better[static_cast<size_t>(k)];
        Mine& m = board[static_cast<size_t>(i)];
        const bool higher = score > m.score;
        const auto r = store.put_entry("score", "", m.player, score, "{}", 100000 + i);
        ASSERT_EQ(r.outcome, Outcome::Ok);
        EXPECT_EQ(r.best, std::max(score, m.score));
        if (higher) {
            m.score = score;
            m.updated = 100000 + i;
        }
    });
    // A lower score changes nothing, on the board or in the counts.
    EXPECT_EQ(store.put_entry("score", "", board[1].player, 1, "{}", 999999).best, board[1].score);
    for (int i = 0; i < N; i += 7) {
        const Mine& m = board[static_cast<size_t>(i)];
        const auto own = store.player_entry("score", "", m.player);
        ASSERT_EQ(own.outcome, Outcome::Ok);
        EXPECT_EQ(own.row.score, m.score);
        EXPECT_EQ(own.row.position, rank_by_count(board, m)) << "player " << m.player << " score " << m.score;
    }
    // The first and the last place, and the top page agrees with the own rows.
    const auto top = store.top_entries("score", "", 100);
    ASSERT_EQ(top.rows.size(), 100u);
    for (const auto& row : {top.rows.front(), top.rows.back()})
        EXPECT_EQ(store.player_entry("score", "", row.player).row.position, row.position);
    const Mine last = *std::max_element(board.begin(), board.end(), [&](const Mine& a, const Mine& b) {
        return rank_by_count(board, a) < rank_by_count(board, b);
    });
    EXPECT_EQ(store.player_entry("score", "", last.player).row.position, N - 1);
    // Another board and period are counted apart.
    ASSERT_EQ(store.put_entry("weekly", "2900", 1, 5, "{}", 1).outcome, Outcome::Ok);
    EXPECT_EQ(store.player_entry("weekly", "2900", 1).row.position, 0);
}

TEST(ServerStore, APlayerKeepsTheFiveTokensIssuedLast) {
    // Seven identifications within the same second: every token expires in the same second, and
    // the ones kept must still be the five issued last, the one just issued among them.
    TempDir tmp("tokens");
    SqliteStore store(tmp.db());
    ASSERT_TRUE(store.ok()) << store.error();
    struct Route {
        const char* what;
        std::function<bool(int i, const std::string& token_hash)> issue;
        std::function<Outcome(const std::string& token_hash)> check;
    };
    const int64_t now = 1800000000, expires = now + 86400;
    const std::string secret = hash("secret");
    const std::vector<Route> routes = {
        {"backend",
         [&](int i, const std::string& t) {
             return store.identify(hash("dev"), i ? secret : "", secret, t, now, expires, 5).outcome == Outcome::Ok;
         },
         [&](const std::string& t) { return store.token_player(t, now).outcome; }},
        {"online",
         [&](int i, const std::string& t) {
             return store.online_register(hash("dev"), i ? secret : "", secret, "name", t, now, expires, 5).outcome ==
                    Outcome::Ok;
         },
         [&](const std::string& t) { return store.online_token(t, now).outcome; }},
    };
    for (const Route& r : routes) {
        for (int round = 0; round < 3; ++round) {
            std::vector<std::string> tokens;
            for (int i = 0; i < 7; ++i) {
                tokens.push_back(hash(std::string(r.what) + std::to_string(round) + "/" + std::to_string(i)));
                ASSERT_TRUE(r.issue(round * 7 + i, tokens.back())) << r.what;
            }
            for (int i = 0; i < 7; ++i)
                EXPECT_EQ(r.check(tokens[static_cast<size_t>(i)]), i < 2 ? Outcome::NotFound : Outcome::Ok)
                    << r.what << " round " << round << " token " << i;
        }
    }
}

TEST(ServerStore, TheDatabaseFilesAreTheOwnersOnly) {
    TempDir tmp("mode");
    const mode_t old = ::umask(022);
    {
        SqliteStore store(tmp.db());
        ASSERT_TRUE(store.ok()) << store.error();
        ASSERT_EQ(store.put_entry("score", "", 1, 10, "{}", 1).outcome, Outcome::Ok);
        for (const char* suffix : {"", "-wal", "-shm"}) {
            struct stat st {};
            ASSERT_EQ(::stat((tmp.db() + suffix).c_str(), &st), 0) << suffix;
            EXPECT_EQ(st.st_mode & 0777, 0600u) << suffix;
        }
    }
    ::umask(old);
}

TEST(ServerStore, ADatabaseOfTheFirstLayoutOpensAndKeepsWorking) {
    TempDir tmp("old");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(tmp.db().c_str(), &db), SQLITE_OK);
        const std::string sql =
            "CREATE TABLE players(id INTEGER PRIMARY KEY, device TEXT NOT NULL UNIQUE, secret TEXT NOT NULL, "
            "created INTEGER NOT NULL);"
            "CREATE TABLE tokens(hash TEXT PRIMARY KEY, player INTEGER NOT NULL, expires INTEGER NOT NULL) WITHOUT ROWID;"
            "CREATE INDEX tokens_player ON tokens(player, expires);"
            "CREATE TABLE entries(board TEXT NOT NULL, period TEXT NOT NULL, player INTEGER NOT NULL, score INTEGER "
            "NOT NULL, props TEXT NOT NULL, updated INTEGER NOT NULL, PRIMARY KEY(board, period, player)) WITHOUT ROWID;"
            "CREATE INDEX entries_rank ON entries(board, period, score DESC, updated, player);"
            "CREATE TABLE online_tokens(hash TEXT PRIMARY KEY, player INTEGER NOT NULL, expires INTEGER NOT NULL) "
            "WITHOUT ROWID;"
            "INSERT INTO players VALUES(1, '" + hash("dev") + "', '" + hash("secret") + "', 0);"
            "INSERT INTO tokens VALUES('" + hash("old-token") + "', 1, 1900000000);"
            "INSERT INTO entries VALUES('score', '', 1, 500, '{\"name\":\"a\"}', 1), ('score', '', 2, 900, '{}', 2), "
            "('score', '', 3, 700, '{}', 3), ('score', '', 4, 70000, '{}', 4);"
            "PRAGMA user_version=1;";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    SqliteStore store(tmp.db());
    ASSERT_TRUE(store.ok()) << store.error();
    EXPECT_EQ(store.token_player(hash("old-token"), 1800000000).player, 1);
    const auto own = store.player_entry("score", "", 1);
    EXPECT_EQ(own.row.position, 3);
    EXPECT_EQ(own.row.props, R"({"name":"a"})");
    // New writes count on top of what was there.
    ASSERT_EQ(store.put_entry("score", "", 1, 800, "{}", 5).outcome, Outcome::Ok);
    EXPECT_EQ(store.player_entry("score", "", 1).row.position, 2);
    EXPECT_EQ(store.player_entry("score", "", 2).row.position, 1);
    // The old token is the oldest now: five new ones push it out, not any of them.
    std::vector<std::string> fresh;
    for (int i = 0; i < 5; ++i) {
        fresh.push_back(hash("new" + std::to_string(i)));
        ASSERT_EQ(store.identify(hash("dev"), hash("secret"), "", fresh.back(), 1800000000, 1800086400, 5).outcome,
                  Outcome::Ok);
    }
    EXPECT_EQ(store.token_player(hash("old-token"), 1800000000).outcome, Outcome::NotFound);
    for (const std::string& t : fresh) EXPECT_EQ(store.token_player(t, 1800000000).outcome, Outcome::Ok);
}
