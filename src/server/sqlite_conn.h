#pragma once
// Inside the SQLite store: one connection with its prepared statements, and the checked binding
// and stepping every query goes through. Shared by the files that implement the store.
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "server/sqlite_store.h"

namespace zb::server {

// One connection with its prepared statements, kept for the connection's life.
struct SqliteStore::Conn {
    sqlite3* db = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> stmts;
    // On the writer: the changes to the boards' rank counts (board, period, level, bucket), the
    // write under way's own and its group's, which go to the table once, just before the group's
    // commit (many writes of a group move the same counts).
    using CountKey = std::tuple<std::string, std::string, int, int64_t>;
    std::map<CountKey, int64_t> job_counts, group_counts;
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
    Q& real(int i, double v) {
        if (ok) ok = sqlite3_bind_double(st, i, v) == SQLITE_OK;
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
    double col_real(int i) const { return sqlite3_column_double(st, i); }
    bool col_null(int i) const { return sqlite3_column_type(st, i) == SQLITE_NULL; }
    std::string col_text(int i) const {
        const unsigned char* p = sqlite3_column_text(st, i);
        const int n = sqlite3_column_bytes(st, i);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
    }
};

// The online service's tables (sqlite_online.cpp), made with the backend's at opening.
const char* online_schema();

}  // namespace zb::server
