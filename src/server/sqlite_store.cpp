#include "server/sqlite_store.h"

#include <fcntl.h>
#include <pthread.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <unordered_map>

#include "platform/core/crypto.h"
#include "server/gate.h"
#include "server/sqlite_conn.h"

namespace zb::server {

namespace {

constexpr size_t MAX_GROUP = 512;       // writes in one commit at most
constexpr size_t READERS_MAX = 64;      // reading connections open at once; a read waits for one beyond
constexpr int SCHEMA_VERSION = 3;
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
CREATE TABLE IF NOT EXISTS entry_counts(
  board TEXT NOT NULL,
  period TEXT NOT NULL,
  level INTEGER NOT NULL,
  bucket INTEGER NOT NULL,
  n INTEGER NOT NULL,
  PRIMARY KEY(board, period, level, bucket)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS saves(
  id INTEGER PRIMARY KEY,
  player INTEGER NOT NULL,
  name TEXT NOT NULL,
  content TEXT NOT NULL,
  updated INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS saves_player ON saves(player, id);
)sql";

// A rank is counted from how many entries score above: the entries of a board are counted in
// buckets of scores at three widths (2^16 points, 2^8 points and each score), so the entries
// above any score are the coarse buckets above it, the fine buckets above it within its coarse
// one, and the scores above it within its fine one: a few hundred rows to add up at most, at any
// place on the board, however close together the scores lie.
constexpr int COARSE = 16, FINE = 8, EXACT = 0;
constexpr int LEVELS[] = {COARSE, FINE, EXACT};

// Counts the entry of `score` in (delta +1) or out (-1) of its buckets, leaving out the levels
// where `other` (the score it replaces, or -1) shares the bucket. The counts are gathered on the
// writer's connection and written by write_counts.
void count_entry(Conn& c, const std::string& board, const std::string& period, int64_t score, int64_t other,
                 int delta) {
    for (int level : LEVELS) {
        if (other >= 0 && (other >> level) == (score >> level)) continue;
        c.job_counts[{board, period, level, score >> level}] += delta;
    }
}

// The group's changes to the rank counts, each bucket once. False when one could not be
// written: the group then fails whole, as its entries and their counts go together.
bool write_counts(Conn& c) {
    for (const auto& [key, delta] : c.group_counts) {
        if (delta == 0) continue;
        const auto& [board, period, level, bucket] = key;
        if (!Q(c, "INSERT INTO entry_counts(board, period, level, bucket, n) VALUES(?1, ?2, ?3, ?4, ?5) "
                  "ON CONFLICT(board, period, level, bucket) DO UPDATE SET n = n + excluded.n")
                 .text(1, board)
                 .text(2, period)
                 .num(3, level)
                 .num(4, bucket)
                 .num(5, delta)
                 .run())
            return false;
    }
    return true;
}

bool has_column(Conn& c, const char* table, const char* column) {
    sqlite3_stmt* st = nullptr;
    const std::string sql = std::string("PRAGMA table_info(") + table + ")";
    if (sqlite3_prepare_v2(c.db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return false;
    bool found = false;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* name = sqlite3_column_text(st, 1);
        if (name && std::string(reinterpret_cast<const char*>(name)) == column) found = true;
    }
    sqlite3_finalize(st);
    return found;
}

int user_version(Conn& c) {
    sqlite3_stmt* st = nullptr;
    int v = -1;
    if (sqlite3_prepare_v2(c.db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return v;
}

// Brings a database of an earlier version to this one, inside the opening transaction: tokens
// get the order they were issued in, and the boards their score counts.
bool migrate(Conn& c) {
    for (const char* table : {"tokens", "online_tokens"}) {
        if (has_column(c, table, "seq")) continue;
        const std::string sql = std::string("ALTER TABLE ") + table + " ADD COLUMN seq INTEGER NOT NULL DEFAULT 0;";
        if (!c.exec(sql.c_str())) return false;
    }
    const int v = user_version(c);
    if (v < 0) return false;
    if (v < SCHEMA_VERSION) {
        if (!c.exec("DELETE FROM entry_counts;")) return false;
        for (int level : LEVELS) {
            if (!Q(c, "INSERT INTO entry_counts(board, period, level, bucket, n) "
                      "SELECT board, period, ?1, score >> ?1, COUNT(*) FROM entries GROUP BY board, period, score >> ?1")
                     .num(1, level)
                     .run())
                return false;
        }
    }
    const std::string set = "PRAGMA user_version=" + std::to_string(SCHEMA_VERSION) + ";";
    return c.exec(set.c_str());
}

// The database file is the players' tokens and saves: made readable by its owner only (SQLite
// gives its log and shared-memory files the same mode). A file that is there keeps its mode.
bool create_private(const std::string& path, std::string* error) {
    if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0) return true;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno == EEXIST) return true;
    *error = std::string("cannot create the database file: ") + std::strerror(errno);
    return false;
}

int64_t unix_now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

struct SqliteStore::Pending {
    Job job;
    bool committed = false;  // set before the gate opens
    Gate done;
};

SqliteStore::Lease::Lease(SqliteStore* s, std::unique_ptr<Conn> c) : s_(s), c_(std::move(c)) {}
SqliteStore::Lease::~Lease() {
    if (!c_ || !s_) return;
    {
        std::lock_guard<std::mutex> lk(s_->pool_mu_);
        if (!s_->closed_) s_->pool_.push_back(std::move(c_));
        else --s_->readers_;
    }
    s_->pool_cv_.notify_one();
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
    // Readers keep a small cache of their own: the system's page cache holds the file for all.
    if (!writer && (!c->exec("PRAGMA query_only=ON;") || !c->exec("PRAGMA cache_size=-1024;"))) return nullptr;
    return c;
}

SqliteStore::SqliteStore(const std::string& path) : path_(path) {
    // SQLite counts every allocation under one process-wide lock unless told not to; the route
    // threads' reads and the writer would queue on it. It can only be said before the library
    // starts (later it is refused, harmlessly).
    static const int no_memory_status = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)no_memory_status;
    if (!create_private(path_, &error_)) return;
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
    if (!w.exec(SCHEMA) || !w.exec(online_schema()) || !migrate(w) || !w.exec("COMMIT;")) {
        error_ = sqlite3_errmsg(w.db);
        w.exec("ROLLBACK;");
        return;
    }
    ok_ = true;
    writer_ = std::thread([this] { writer_loop(); });
    waker_ = std::thread([this] { waker_loop(); });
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
        std::lock_guard<std::mutex> lk(wake_mu_);
        waker_stop_ = true;
    }
    wake_cv_.notify_all();
    if (waker_.joinable()) waker_.join();
    {
        std::lock_guard<std::mutex> lk(pool_mu_);
        closed_ = true;
        readers_ -= pool_.size();
        pool_.clear();
    }
    pool_cv_.notify_all();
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
        std::unique_lock<std::mutex> lk(pool_mu_);
        pool_cv_.wait(lk, [this] { return closed_ || !pool_.empty() || readers_ < READERS_MAX; });
        if (closed_) return Lease(this, nullptr);
        if (!pool_.empty()) {
            auto c = std::move(pool_.back());
            pool_.pop_back();
            return Lease(this, std::move(c));
        }
        ++readers_;
    }
    std::unique_ptr<Conn> c = open_conn(false);
    if (!c) {
        {
            std::lock_guard<std::mutex> lk(pool_mu_);
            --readers_;
        }
        pool_cv_.notify_one();
    }
    return Lease(this, std::move(c));
}

bool SqliteStore::write(Job job) {
    Pending p;
    p.job = std::move(job);
    {
        std::lock_guard<std::mutex> lk(qmu_);
        if (stopping_ || !ok_) return false;
        queue_.push_back(&p);
    }
    qcv_.notify_one();
    p.done.wait();
    return p.committed;
}

void SqliteStore::writer_loop() {
    pthread_setname_np(pthread_self(), "zb-writer");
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
        // The transaction statements are prepared once: a group of hundreds runs three per write.
        auto run = [&c](const char* sql) { return Q(c, sql).run(); };
        bool committed = run("BEGIN IMMEDIATE");
        c.group_counts.clear();
        if (committed) {
            for (Pending* p : group) {
                if (!run("SAVEPOINT w")) continue;  // not run: its caller hears it failed
                c.job_counts.clear();
                const bool keep = p->job && p->job(c);
                if (keep) {
                    for (const auto& [key, delta] : c.job_counts) c.group_counts[key] += delta;
                } else {
                    run("ROLLBACK TO w");
                }
                run("RELEASE w");
            }
            const int64_t now = unix_now();
            if (now - last_prune_ >= PRUNE_EVERY) {
                last_prune_ = now;
                run("SAVEPOINT w");
                if (!Q(c, "DELETE FROM tokens WHERE expires < ?1").num(1, now).run()) run("ROLLBACK TO w");
                run("RELEASE w");
            }
            committed = write_counts(c) && run("COMMIT");
            if (!committed) c.exec("ROLLBACK;");
        }
        {
            std::lock_guard<std::mutex> lk(qmu_);
            if (committed) {
                ++commits_;
                writes_ += group.size();
            }
        }
        // Telling hundreds of waiting callers takes a wake-up each: another thread does it while
        // this one runs the next group.
        {
            std::lock_guard<std::mutex> lk(wake_mu_);
            to_wake_.push_back(Woken{std::move(group), committed});
        }
        wake_cv_.notify_one();
    }
}

void SqliteStore::waker_loop() {
    pthread_setname_np(pthread_self(), "zb-waker");
    for (;;) {
        std::deque<Woken> batch;
        {
            std::unique_lock<std::mutex> lk(wake_mu_);
            wake_cv_.wait(lk, [this] { return waker_stop_ || !to_wake_.empty(); });
            if (to_wake_.empty()) return;  // stopping, and everyone is told
            batch.swap(to_wake_);
        }
        for (Woken& w : batch)
            for (Pending* p : w.group) {
                p->committed = w.committed;
                p->done.open();
            }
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
        // Tokens are kept in the order they were issued: two issued within one second expire in
        // the same second, and the one just issued must never be the one dropped.
        if (!Q(c, "INSERT INTO tokens(hash, player, expires, seq) VALUES(?1, ?2, ?3, "
                  "(SELECT COALESCE(MAX(seq), 0) + 1 FROM tokens WHERE player = ?2))")
                 .text(1, token_hash)
                 .num(2, r.player)
                 .num(3, expires)
                 .run())
            return false;
        if (!Q(c, "DELETE FROM tokens WHERE player = ?1 AND hash NOT IN "
                  "(SELECT hash FROM tokens WHERE player = ?1 ORDER BY seq DESC, expires DESC LIMIT ?2)")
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
        Q old(c, "SELECT score FROM entries WHERE board = ?1 AND period = ?2 AND player = ?3");
        const int found = old.text(1, board).text(2, period).num(3, player).step();
        if (found < 0) return false;
        const int64_t before = found == 1 ? old.col_num(0) : -1;
        r.best = std::max(before, score);
        r.outcome = Outcome::Ok;
        if (score <= before) return true;  // a lower score (or an equal one) changes nothing
        if (!Q(c, "INSERT INTO entries(board, period, player, score, props, updated) VALUES(?1, ?2, ?3, ?4, ?5, ?6) "
                  "ON CONFLICT(board, period, player) DO UPDATE SET score = excluded.score, props = excluded.props, "
                  "updated = excluded.updated")
                 .text(1, board)
                 .text(2, period)
                 .num(3, player)
                 .num(4, score)
                 .text(5, props)
                 .num(6, now_ms)
                 .run())
            return false;
        // The old entry leaves its buckets (where the new score lies in another) and the new one
        // enters its own.
        if (found == 1) count_entry(c, board, period, before, score, -1);
        count_entry(c, board, period, score, before, +1);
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
    const int64_t sc = r.row.score;
    Q above(*l, "SELECT "
                "(SELECT COALESCE(SUM(n), 0) FROM entry_counts WHERE board = ?1 AND period = ?2 AND level = ?3 AND "
                "bucket > ?4) + "
                "(SELECT COALESCE(SUM(n), 0) FROM entry_counts WHERE board = ?1 AND period = ?2 AND level = ?5 AND "
                "bucket > ?6 AND bucket < ?7) + "
                "(SELECT COALESCE(SUM(n), 0) FROM entry_counts WHERE board = ?1 AND period = ?2 AND level = ?12 AND "
                "bucket > ?8 AND bucket < ?9) + "
                "(SELECT COUNT(*) FROM entries WHERE board = ?1 AND period = ?2 AND score = ?8 AND "
                "(updated < ?10 OR (updated = ?10 AND player < ?11)))");
    above.text(1, board).text(2, period);
    above.num(3, COARSE).num(4, sc >> COARSE);
    above.num(5, FINE).num(6, sc >> FINE).num(7, ((sc >> COARSE) + 1) << (COARSE - FINE));
    above.num(8, sc).num(9, ((sc >> FINE) + 1) << FINE);
    above.num(10, updated).num(11, player).num(12, EXACT);
    if (above.step() != 1) return OwnResult{};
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
