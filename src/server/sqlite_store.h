#pragma once
// The store on SQLite: one database file in WAL mode with full synchronisation. Writes go to one
// writer thread that commits them in groups: each write runs in a savepoint of its own (so it
// happens whole or not at all, whatever its neighbours do) and one commit, one fsync, makes a
// whole group durable before any of its callers hears success. Reads run on a small pool of
// connections beside the writer (WAL lets them see the last commit without waiting for it).
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/online_store.h"
#include "server/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zb::server {

class SqliteStore final : public Store, public OnlineStore {
public:
    // Opens (or creates) the database. ok() tells whether it could; error() why not.
    explicit SqliteStore(const std::string& path);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    // Finishes the writes already queued and closes every connection; later calls fail.
    void close();

    IdentifyResult identify(const std::string& device_hash, const std::string& presented_secret_hash,
                            const std::string& new_secret_hash, const std::string& token_hash, int64_t now,
                            int64_t expires, int keep_tokens) override;
    TokenResult token_player(const std::string& token_hash, int64_t now) override;
    PutResult put_entry(const std::string& board, const std::string& period, int64_t player, int64_t score,
                        const std::string& props, int64_t now_ms) override;
    TopResult top_entries(const std::string& board, const std::string& period, int limit) override;
    OwnResult player_entry(const std::string& board, const std::string& period, int64_t player) override;
    SavesResult list_saves(int64_t player) override;
    SaveResult create_save(int64_t player, const std::string& name, const std::string& content, int64_t now,
                           int max_saves) override;
    SaveResult update_save(int64_t player, int64_t id, const std::string& name, const std::string& content,
                           int64_t now) override;

    // ---- the online service (sqlite_online.cpp)
    TokenResult online_register(const std::string& device_hash, const std::string& presented_secret_hash,
                                const std::string& new_secret_hash, const std::string& name,
                                const std::string& token_hash, int64_t now, int64_t expires, int keep_tokens) override;
    TokenResult online_token(const std::string& token_hash, int64_t now) override;
    bool online_settle(int64_t now) override;
    OnlineClaimsResult open_claims(int64_t player, int limit) override;
    Outcome claims_done(int64_t player, const std::vector<int64_t>& ids) override;
    DuelStartResult duel_start(int64_t player, int64_t stake, const std::string& car, const DuelRace& race,
                               int64_t now) override;
    DuelFinishResult duel_finish(int64_t player, int64_t duel, int64_t score, double time, const std::string& ghost,
                                 int64_t now) override;
    DuelListResult duel_list(int64_t player, int limit) override;
    Outcome league_join(int64_t player, const std::string& week, int64_t now) override;
    LeagueView league_view(int64_t player, const std::string& week) override;
    LeagueFinishResult league_finish(int64_t player, const std::string& week, int64_t score, const std::string& ghost,
                                     int64_t now) override;

    // How many commits and writes the writer has made (the bench reports the group size).
    uint64_t commits() const;
    uint64_t writes() const;

    struct Conn;

private:
    // A write: runs on the writer's connection inside its own savepoint; false rolls it back.
    using Job = std::function<bool(Conn&)>;
    bool write(Job job);
    void writer_loop();
    std::unique_ptr<Conn> open_conn(bool writer);

    // A pooled reading connection, returned to the pool when the lease ends. At most a few are
    // open: a read beyond them waits for one.
    class Lease {
    public:
        Lease(SqliteStore* s, std::unique_ptr<Conn> c);
        ~Lease();
        Lease(Lease&&) = default;
        Conn* operator->() const { return c_.get(); }
        Conn& operator*() const { return *c_; }
        explicit operator bool() const { return c_ != nullptr; }

    private:
        SqliteStore* s_;
        std::unique_ptr<Conn> c_;
    };
    Lease lease();

    std::string path_;
    bool ok_ = false;
    std::string error_;

    std::unique_ptr<Conn> writer_conn_;
    std::thread writer_;
    struct Pending;
    void waker_loop();
    struct Woken {
        std::vector<Pending*> group;
        bool committed;
    };
    std::thread waker_;
    std::mutex wake_mu_;
    std::condition_variable wake_cv_;
    std::deque<Woken> to_wake_;
    bool waker_stop_ = false;
    mutable std::mutex qmu_;
    std::condition_variable qcv_;
    std::deque<Pending*> queue_;
    bool stopping_ = false;
    uint64_t commits_ = 0, writes_ = 0;
    int64_t last_prune_ = 0;

    std::mutex pool_mu_;
    std::condition_variable pool_cv_;
    std::vector<std::unique_ptr<Conn>> pool_;
    size_t readers_ = 0;  // reading connections open, in the pool or leased
    bool closed_ = false;
};

}  // namespace zb::server
