#include "server/sqlite_store.h"

#include <sqlite3.h>

#include <chrono>
#include <future>
#include <unordered_map>

#include "platform/core/crypto.h"

namespace zb::server {

namespace {

constexpr size_t MAX_GROUP = 512;       // writes in one commit at most
constexpr size_t READ_POOL_MAX = 32;    // idle reading connections kept
constexpr int64_t PRUNE_EVERY = 600;    // seconds between two sweeps of expired tokens

const char* const SCHEMA = R"sql(
CREATE TABLE IF NOT EXISTS players(
  id INTEGER PRIMARY KEY,
  device TEXT NOT NULL UNIQUE,
  secret TEXT NOT NULL,
  created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS tokens(
  hash TEXT PRIMARY KEY,
  player INTEGER NOT NULL,
  expires INTEGER NOT NULL) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS tokens_player ON tokens(player, expires);
CREATE TABLE IF NOT EXISTS entries(
  board TEXT NOT NULL,
  period TEXT NOT NULL,
  player INTEGER NOT NULL,
  score INTEGER NOT NULL,
  props TEXT NOT NULL,
  updated INTEGER NOT NULL,
  PRIMARY KEY(board, period, player)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS entries_rank ON entries(board, period, score DESC, updated, player);
CREATE TABLE IF NOT EXISTS saves(
  id INTEGER PRIMARY KEY,
  player INTEGER NOT NULL,
  name TEXT NOT NULL,
  content TEXT NOT NULL,
  updated INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS saves_player ON saves(player, id);
)sql";

int64_t unix_now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

// One connection with its prepared statements, kept for the connection's life.
struct SqliteStore::Conn {
    sqlite3* db = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> stmts;
    ~Conn() {
        for (auto& [sql, st] : stmts) sqlite3_finalize(st);
        if (db) sqlite3_close_v2(db);
    }
    bool exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    // The statement of this text, reset and unbound; nullptr when it can't be prepared.
    sqlite3_stmt* get(const char* sql) {
        auto it = stmts.find(sql);
        if (it != stmts.end()) {
            sqlite3_reset(it->second);
            sqlite3_clear_bindings(it->second);
            return it->second;
        }
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) return nullptr;
        stmts.emplace(sql, st);
        return st;
    }
};

namespace {
using Conn = SqliteStore::Conn;

// Binding and stepping with every result checked.
struct Q {
    sqlite3_stmt* st;
    bool ok;
    Q(Conn& c, const char* sql) : st(c.get(sql)), ok(st != nullptr) {}
    ~Q() {
        if (st) sqlite3_reset(st);
    }
    Q& text(int i, const std::string& v) {
        if (ok) ok = sqlite3_bind_text(st, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        return *this;
    }
    Q& num(int i, int64_t v) {
        if (ok) ok = sqlite3_bind_int64(st, i, v) == SQLITE_OK;
        return *this;
    }
    // SQLITE_ROW -> 1, SQLITE_DONE -> 0, anything else -> -1.
    int step() {
        if (!ok) return -1;
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) return 1;
        if (rc == SQLITE_DONE) return 0;
        ok = false;
        return -1;
    }
    bool run() { return step() == 0; }
    int64_t col_num(int i) const { return sqlite3_column_int64(st, i); }
    std::string col_text(int i) const {
        const unsigned char* p = sqlite3_column_text(st, i);
        const int n = sqlite3_column_bytes(st, i);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
    }
};
}  // namespace

struct SqliteStore::Pending {
    Job job;
    std::promise<bool> done;
};

SqliteStore::Lease::Lease(SqliteStore* s, std::unique_ptr<Conn> c) : s_(s), c_(std::move(c)) {}
SqliteStore::Lease::~Lease() {
    if (!c_ || !s_) return;
    std::lock_guard<std::mutex> lk(s_->pool_mu_);
    if (!s_->closed_ && s_->pool_.size() < READ_POOL_MAX) s_->pool_.push_back(std::move(c_));
}

std::unique_ptr<SqliteStore::Conn> SqliteStore::open_conn(bool writer) {
    auto c = std::make_unique<Conn>();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &c->db, flags, nullptr) != SQLITE_OK) {
        error_ = c->db ? sqlite3_errmsg(c->db) : "cannot open the database";
        return nullptr;
    }
    sqlite3_extended_result_codes(c->db, 1);
    sqlite3_busy_timeout(c->db, 5000);
    // Full synchronisation: a commit is on the disk before it returns. The group commit keeps
    // that affordable.
    if (!c->exec("PRAGMA synchronous=FULL;") || !c->exec("PRAGMA foreign_keys=ON;")) {
        error_ = sqlite3_errmsg(c->db);
        return nullptr;
    }
    if (!writer && !c->exec("PRAGMA query_only=ON;")) return nullptr;
    return c;
}

SqliteStore::SqliteStore(const std::string& path) : path_(path) {
    writer_conn_ = open_conn(true);
    if (!writer_conn_) return;
    Conn& w = *writer_conn_;
    sqlite3_stmt* st = nullptr;
    std::string mode;
    if (sqlite3_prepare_v2(w.db, "PRAGMA journal_mode=WAL;", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* m = sqlite3_column_text(st, 0);
        mode = m ? reinterpret_cast<const char*>(m) : "";
    }
    sqlite3_finalize(st);
    if (mode != "wal") {
        error_ = "the database cannot use write-ahead logging";
        return;
    }
    if (!w.exec("BEGIN IMMEDIATE;")) {
        error_ = sqlite3_errmsg(w.db);
        return;
    }
    if (!w.exec(SCHEMA) || !w.exec("PRAGMA user_version=1;") || !w.exec("COMMIT;")) {
        error_ = sqlite3_errmsg(w.db);
        w.exec("ROLLBACK;");
        return;
    }
    ok_ = true;
    writer_ = std::thread([this] { writer_loop(); });
}

SqliteStore::~SqliteStore() { close(); }

void SqliteStore::close() {
    {
        std::lock_guard<std::mutex> lk(qmu_);
        stopping_ = true;
    }
    qcv_.notify_all();
    if (writer_.joinable()) writer_.join();
    {
        std::lock_guard<std::mutex> lk(pool_mu_);
        closed_ = true;
        pool_.clear();
    }
    if (writer_conn_) {
        // Fold the log into the database file so a clean stop leaves one file behind.
        writer_conn_->exec("PRAGMA wal_checkpoint(TRUNCATE);");
        writer_conn_.reset();
    }
    ok_ = false;
}

uint64_t SqliteStore::commits() const {
    std::lock_guard<std::mutex> lk(qmu_);
    return commits_;
}
uint64_t SqliteStore::writes() const {
    std::lock_guard<std::mutex> lk(qmu_);
    return writes_;
}

SqliteStore::Lease SqliteStore::lease() {
    {
        std::lock_guard<std::mutex> lk(pool_mu_);
        if (closed_) return Lease(this, nullptr);
        if (!pool_.empty()) {
            auto c = std::move(pool_.back());
            pool_.pop_back();
            return Lease(this, std::move(c));
        }
    }
    return Lease(this, open_conn(false));
}

bool SqliteStore::write(Job job) {
    Pending p{std::move(job), {}};
    std::future<bool> f = p.done.get_future();
    {
        std::lock_guard<std::mutex> lk(qmu_);
        if (stopping_ || !ok_) return false;
        queue_.push_back(&p);
    }
    qcv_.notify_one();
    return f.get();
}

void SqliteStore::writer_loop() {
    Conn& c = *writer_conn_;
    for (;;) {
        std::vector<Pending*> group;
        {
            std::unique_lock<std::mutex> lk(qmu_);
            qcv_.wait(lk, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and every queued write is done
            while (!queue_.empty() && group.size() < MAX_GROUP) {
                group.push_back(queue_.front());
                queue_.pop_front();
            }
        }
        bool committed = c.exec("BEGIN IMMEDIATE;");
        if (committed) {
            for (Pending* p : group) {
                c.exec("SAVEPOINT w;");
                const bool keep = p->job && p->job(c);
                if (!keep) c.exec("ROLLBACK TO w;");
                c.exec("RELEASE w;");
            }
            const int64_t now = unix_now();
            if (now - last_prune_ >= PRUNE_EVERY) {
                last_prune_ = now;
                c.exec("SAVEPOINT w;");
                if (!Q(c, "DELETE FROM tokens WHERE expires < ?1").num(1, now).run()) c.exec("ROLLBACK TO w;");
                c.exec("RELEASE w;");
            }
            committed = c.exec("COMMIT;");
            if (!committed) c.exec("ROLLBACK;");
        }
        {
            std::lock_guard<std::mutex> lk(qmu_);
            if (committed) {
                ++commits_;
                writes_ += group.size();
            }
        }
        for (Pending* p : group) p->done.set_value(committed);
    }
}

// ---------------------------------------------------------------- players and tokens

IdentifyResult SqliteStore::identify(const std::string& device_hash, const std::string& presented_secret_hash,
                                     const std::string& new_secret_hash, const std::string& token_hash, int64_t now,
                                     int64_t expires, int keep_tokens) {
    IdentifyResult r;
    const bool committed = write([&](Conn& c) {
        Q find(c, "SELECT id, secret FROM players WHERE device = ?1");
        const int found = find.text(1, device_hash).step();
        if (found < 0) return false;
        if (found == 1) {
            r.player = find.col_num(0);
            const std::string stored = find.col_text(1);
            if (!crypto::equal_ct(stored, presented_secret_hash)) {
                r.outcome = Outcome::Refused;
                return false;
            }
        } else {
            Q add(c, "INSERT INTO players(device, secret, created) VALUES(?1, ?2, ?3)");
            if (!add.text(1, device_hash).text(2, new_secret_hash).num(3, now).run()) return false;
            r.player = sqlite3_last_insert_rowid(c.db);
            r.created = true;
        }
        if (!Q(c, "INSERT INTO tokens(hash, player, expires) VALUES(?1, ?2, ?3)")
                 .text(1, token_hash)
                 .num(2, r.player)
                 .num(3, expires)
                 .run())
            return false;
        if (!Q(c, "DELETE FROM tokens WHERE player = ?1 AND hash NOT IN "
                  "(SELECT hash FROM tokens WHERE player = ?1 ORDER BY expires DESC LIMIT ?2)")
                 .num(1, r.player)
                 .num(2, keep_tokens)
                 .run())
            return false;
        r.outcome = Outcome::Ok;
        return true;
    });
    if (r.outcome == Outcome::Ok && !committed) r = IdentifyResult{};
    return r;
}

TokenResult SqliteStore::token_player(const std::string& token_hash, int64_t now) {
    TokenResult r;
    Lease l = lease();
    if (!l) return r;
    Q q(*l, "SELECT player FROM tokens WHERE hash = ?1 AND expires > ?2");
    const int s = q.text(1, token_hash).num(2, now).step();
    if (s < 0) return r;
    if (s == 0) {
        r.outcome = Outcome::NotFound;
        return r;
    }
    r.outcome = Outcome::Ok;
    r.player = q.col_num(0);
    return r;
}

// ---------------------------------------------------------------- leaderboards

PutResult SqliteStore::put_entry(const std::string& board, const std::string& period, int64_t player, int64_t score,
                                 const std::string& props, int64_t now_ms) {
    PutResult r;
    const bool committed = write([&](Conn& c) {
        if (!Q(c, "INSERT INTO entries(board, period, player, score, props, updated) VALUES(?1, ?2, ?3, ?4, ?5, ?6) "
                  "ON CONFLICT(board, period, player) DO UPDATE SET score = excluded.score, props = excluded.props, "
                  "updated = excluded.updated WHERE excluded.score > entries.score")
                 .text(1, board)
                 .text(2, period)
                 .num(3, player)
                 .num(4, score)
                 .text(5, props)
                 .num(6, now_ms)
                 .run())
            return false;
        Q best(c, "SELECT score FROM entries WHERE board = ?1 AND period = ?2 AND player = ?3");
        if (best.text(1, board).text(2, period).num(3, player).step() != 1) return false;
        r.best = best.col_num(0);
        r.outcome = Outcome::Ok;
        return true;
    });
    if (r.outcome == Outcome::Ok && !committed) r = PutResult{};
    return r;
}

TopResult SqliteStore::top_entries(const std::string& board, const std::string& period, int limit) {
    TopResult r;
    Lease l = lease();
    if (!l) return r;
    Q q(*l, "SELECT player, score, props FROM entries WHERE board = ?1 AND period = ?2 "
            "ORDER BY score DESC, updated ASC, player ASC LIMIT ?3");
    q.text(1, board).text(2, period).num(3, limit);
    int s;
    while ((s = q.step()) == 1) {
        EntryRow e;
        e.position = static_cast<int64_t>(r.rows.size());
        e.player = q.col_num(0);
        e.score = q.col_num(1);
        e.props = q.col_text(2);
        r.rows.push_back(std::move(e));
    }
    if (s < 0) return TopResult{};
    r.outcome = Outcome::Ok;
    return r;
}

OwnResult SqliteStore::player_entry(const std::string& board, const std::string& period, int64_t player) {
    OwnResult r;
    Lease l = lease();
    if (!l) return r;
    Q q(*l, "SELECT score, props, updated FROM entries WHERE board = ?1 AND period = ?2 AND player = ?3");
    const int s = q.text(1, board).text(2, period).num(3, player).step();
    if (s < 0) return r;
    if (s == 0) {
        r.outcome = Outcome::NotFound;
        return r;
    }
    r.row.player = player;
    r.row.score = q.col_num(0);
    r.row.props = q.col_text(1);
    const int64_t updated = q.col_num(2);
    Q above(*l, "SELECT COUNT(*) FROM entries WHERE board = ?1 AND period = ?2 AND (score > ?3 OR (score = ?3 AND "
                "(updated < ?4 OR (updated = ?4 AND player < ?5))))");
    if (above.text(1, board).text(2, period).num(3, r.row.score).num(4, updated).num(5, player).step() != 1) return OwnResult{};
    r.row.position = above.col_num(0);
    r.outcome = Outcome::Ok;
    return r;
}

// ---------------------------------------------------------------- saves

SavesResult SqliteStore::list_saves(int64_t player) {
    SavesResult r;
    Lease l = lease();
    if (!l) return r;
    Q q(*l, "SELECT id, name, content FROM saves WHERE player = ?1 ORDER BY id");
    q.num(1, player);
    int s;
    while ((s = q.step()) == 1) r.saves.push_back(SaveRow{q.col_num(0), q.col_text(1), q.col_text(2)});
    if (s < 0) return SavesResult{};
    r.outcome = Outcome::Ok;
    return r;
}

SaveResult SqliteStore::create_save(int64_t player, const std::string& name, const std::string& content, int64_t now,
                                    int max_saves) {
    SaveResult r;
    const bool committed = write([&](Conn& c) {
        Q count(c, "SELECT COUNT(*) FROM saves WHERE player = ?1");
        if (count.num(1, player).step() != 1) return false;
        if (count.col_num(0) >= max_saves) {
            r.outcome = Outcome::Limit;
            return false;
        }
        if (!Q(c, "INSERT INTO saves(player, name, content, updated) VALUES(?1, ?2, ?3, ?4)")
                 .num(1, player)
                 .text(2, name)
                 .text(3, content)
                 .num(4, now)
                 .run())
            return false;
        r.id = sqlite3_last_insert_rowid(c.db);
        r.outcome = Outcome::Ok;
        return true;
    });
    if (r.outcome == Outcome::Ok && !committed) r = SaveResult{};
    return r;
}

SaveResult SqliteStore::update_save(int64_t player, int64_t id, const std::string& name, const std::string& content,
                                    int64_t now) {
    SaveResult r;
    const bool committed = write([&](Conn& c) {
        if (!Q(c, "UPDATE saves SET name = ?1, content = ?2, updated = ?3 WHERE id = ?4 AND player = ?5")
                 .text(1, name)
                 .text(2, content)
                 .num(3, now)
                 .num(4, id)
                 .num(5, player)
                 .run())
            return false;
        if (sqlite3_changes(c.db) == 0) {
            r.outcome = Outcome::NotFound;
            return false;
        }
        r.id = id;
        r.outcome = Outcome::Ok;
        return true;
    });
    if (r.outcome == Outcome::Ok && !committed) r = SaveResult{};
    return r;
}

}  // namespace zb::server
