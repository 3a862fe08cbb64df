// zarbad-server under load on loopback, beside what the disk itself allows, measured in the same
// run on the same disk:
//
//   build/bench_server                                  every benchmark, in this order
//   build/bench_server --benchmark_filter=Rank
//   ZARBAD_SERVER=/path/to/zarbad-server build/bench_server   the same load on another build
//
// Disk/N: SQLite alone (WAL, synchronous=FULL, the server's entry upsert) committing N rows a
//   commit as fast as it can: rows a second. The server figures below give their rate against
//   Disk/64's ("of_disk64").
// IdleThenNew/1000: 1,000 keep-alive connections each make one request and stay open, idle; then
//   new clients, one after another, each open a connection and ask for /update: their latency
//   (p99 must stay under 50 ms), and how many of the idle connections are still served after.
// Submissions/C: C keep-alive connections (driven by a few client threads on epoll) send
//   leaderboard submissions for a fixed time: submissions a second, latency percentiles,
//   connections that got no answer at all, and the writes per commit the server reports when it
//   stops.
// Kill9/C: the same load, the server killed with SIGKILL in the middle of it and started again on
//   the same database; every submission answered as accepted must be there ("lost" must be 0).
// Rank: a board of 100,000 players; the own-row read of the top player and of the last one (rank
//   100,000) in turn on one connection, the first page of 100 rows, then 24 writers beside 8
//   readers of the last player's row.
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/crypto.h"
#include "support/http_client.h"
#include "support/server_run.h"

using nlohmann::json;
using testsupport::ServerRun;
using Clock = std::chrono::steady_clock;

namespace {

// The players stand for many more: each may go well past a real player's pace, so the load
// measures the server rather than its per-player limit (which still runs on every request).
std::vector<std::string> load_args() {
    std::vector<std::string> a = {"--rate", "5000", "--burst", "5000"};
    // Every connection here comes from 127.0.0.1: the per-address bound is lifted, where the
    // build has one.
    static const bool has_cap = [] {
        const std::string cmd = testsupport::server_path() + " --what 2>&1";
        FILE* p = ::popen(cmd.c_str(), "r");
        std::string out;
        char buf[512];
        while (p && std::fgets(buf, sizeof buf, p)) out += buf;
        if (p) ::pclose(p);
        return out.find("--per-address") != std::string::npos;
    }();
    if (has_cap) a.insert(a.end(), {"--per-address", "100000"});
    return a;
}

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

httplib::Headers headers(const std::string& token = "") {
    httplib::Headers h{{"X-Backend-Key", ServerRun::KEY}};
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    return h;
}

std::string entry_body(int64_t score, size_t k) {
    return json{{"score", score},
                {"properties",
                 {{"name", "راننده‌ی " + std::to_string(k % 900 + 100)},
                  {"car", "paykan"},
                  {"city", "tehran"},
                  {"time", "61"},
                  {"stars", "3"}}}}
        .dump();
}

// The writes per commit of the log's last "stopped after" line.
std::string commits_label(const ServerRun& srv) {
    std::ifstream log(srv.log_file());
    std::string line, last;
    while (std::getline(log, line))
        if (line.find("stopped after") != std::string::npos) last = line;
    return last.empty() ? std::string() : last.substr(last.find("after") + 6);
}

// ---------------------------------------------------------------- the disk alone

struct DiskRate {
    double rows_per_s = 0, commits_per_s = 0;
};

// SQLite alone in `folder`: the server's entry upsert, `rows` a commit, for `ms` milliseconds.
DiskRate disk_rate(const std::filesystem::path& folder, int rows, double ms) {
    DiskRate out;
    const std::string path = (folder / "disk.sqlite").string();
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return out;
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE IF NOT EXISTS entries(board TEXT NOT NULL, period TEXT NOT NULL, player INTEGER NOT NULL, "
                 "score INTEGER NOT NULL, props TEXT NOT NULL, updated INTEGER NOT NULL, "
                 "PRIMARY KEY(board, period, player)) WITHOUT ROWID;"
                 "CREATE INDEX IF NOT EXISTS entries_rank ON entries(board, period, score DESC, updated, player);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* up = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO entries VALUES('score', '', ?1, ?2, ?3, ?4) ON CONFLICT(board, period, player) "
                       "DO UPDATE SET score = excluded.score, props = excluded.props, updated = excluded.updated "
                       "WHERE excluded.score > entries.score",
                       -1, &up, nullptr);
    const std::string props = R"({"car":"paykan","city":"tehran","name":"راننده","stars":"3","time":"61"})";
    int64_t n = 0, commits = 0;
    const auto t0 = Clock::now();
    while (ms_since(t0) < ms) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 0; i < rows; ++i, ++n) {
            sqlite3_reset(up);
            sqlite3_bind_int64(up, 1, n % 4096);
            sqlite3_bind_int64(up, 2, n);
            sqlite3_bind_text(up, 3, props.data(), static_cast<int>(props.size()), SQLITE_STATIC);
            sqlite3_bind_int64(up, 4, n);
            sqlite3_step(up);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) ++commits;
    }
    const double s = ms_since(t0) / 1000.0;
    sqlite3_finalize(up);
    sqlite3_close(db);
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    out.rows_per_s = static_cast<double>(n) / s;
    out.commits_per_s = static_cast<double>(commits) / s;
    return out;
}

void BM_Disk(benchmark::State& state) {
    for (auto _ : state) {
        ServerRun dir("disk");  // only its folder
        const DiskRate d = disk_rate(dir.dir(), static_cast<int>(state.range(0)), 2500);
        state.counters["rows_per_s"] = d.rows_per_s;
        state.counters["commits_per_s"] = d.commits_per_s;
        state.counters["ms_per_commit"] = 1000.0 / std::max(1e-9, d.commits_per_s);
    }
}
BENCHMARK(BM_Disk)->Arg(1)->Arg(16)->Arg(64)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The disk's 64-rows-a-commit rate measured beside a load (before and after it, the mean: the
// disk is shared, and its rate moves), and the load's rate against it.
void of_disk(benchmark::State& state, double rate, double disk64) {
    state.counters["disk64_rows_per_s"] = disk64;
    if (disk64 > 0) state.counters["of_disk64"] = rate / disk64;
}

// ---------------------------------------------------------------- players

struct Player {
    std::string token;
    int64_t id = 0;
    std::atomic<int64_t> accepted{0};  // highest score answered as accepted
    int64_t next = 0;                  // the next score to send (rising)
};

bool identify_all(int port, std::vector<Player>& players) {
    std::atomic<int> failed{0};
    std::vector<std::thread> ts;
    for (int t = 0; t < 32; ++t)
        ts.emplace_back([&, t] {
            httplib::Client cli("127.0.0.1", port);
            cli.set_keep_alive(true);
            cli.set_read_timeout(30);
            for (size_t i = static_cast<size_t>(t); i < players.size(); i += 32) {
                json b = {{"service", "torvane"}, {"device", "bench_" + std::to_string(i)}};
                auto r = cli.Post("/backend/identify", headers(), b.dump(), "application/json");
                if (!r || r->status != 200) {
                    ++failed;
                    continue;
                }
                json j = json::parse(r->body, nullptr, false);
                players[i].token = j.value("token", "");
                players[i].id = j["alias"].value("id", int64_t(0));
            }
        });
    for (auto& t : ts) t.join();
    return failed == 0;
}

struct LoadResult {
    int64_t sent = 0, accepted = 0, refused = 0, failed = 0;
    int unanswered = 0;  // connections that got no answer at all
    double seconds = 0;
    std::vector<double> latencies_ms;
};

// One connection of the load: it walks its own players in turn with rising scores, one request
// at a time, the next sent as soon as the answer is in.
struct LoadConn {
    int fd = -1;
    bool connecting = false;
    size_t first = 0, k = 0;  // its first player, and the next to send for
    Player* p = nullptr;      // the player of the request under way
    int64_t score = 0;
    std::string out, in;
    size_t out_off = 0;
    Clock::time_point sent{}, retry_at{};
    bool answered = false;  // has had an answer at all
    bool scored = false;    // the request under way counts (the first, unscored, does not)
    bool busy = false;      // a request is under way
};

int open_nonblocking(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// `conns` keep-alive connections driven by a few client threads on epoll (a thread per 64
// connections, at most 8): hundreds of client threads would take the machine's scheduler from
// the server they measure, and make every answer pay for waking one. Each connection walks its
// own players in turn with rising scores, for `ms` milliseconds or until `stop`. Each is opened
// (one unscored request) before the clock starts: connection set-up is not what is measured;
// one that gets no answer to that within 10 s still takes part. A connection that fails is
// opened again 5 ms later, with the next player.
LoadResult run_load(int port, std::vector<Player>& players, int conns, double ms, std::atomic<bool>& stop,
                    std::atomic<bool>* started = nullptr) {
    LoadResult out;
    std::mutex mu;
    const int nthreads = std::clamp(conns / 64, 1, 8);
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> ts;
    for (int t = 0; t < nthreads; ++t)
        ts.emplace_back([&, t] {
            const int ep = ::epoll_create1(EPOLL_CLOEXEC);
            std::vector<LoadConn> cs;
            for (int i = t; i < conns; i += nthreads) {
                LoadConn c;
                c.first = c.k = static_cast<size_t>(i);
                cs.push_back(std::move(c));
            }
            std::vector<double> lat;
            int64_t accepted = 0, refused = 0, failed = 0, sent = 0;
            bool measuring = false;
            Clock::time_point t0{};
            auto watch = [&](size_t i, uint32_t ev, bool add) {
                epoll_event e{};
                e.events = ev;
                e.data.u64 = i;
                ::epoll_ctl(ep, add ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, cs[i].fd, &e);
            };
            auto drop = [&](size_t i, bool count) {
                LoadConn& c = cs[i];
                if (c.fd >= 0) ::close(c.fd);  // closing takes it out of the epoll set
                c.fd = -1;
                if (count && c.scored) {
                    ++failed;
                    ++sent;
                }
                c.scored = false;
                c.busy = false;
                c.retry_at = Clock::now() + std::chrono::milliseconds(5);
            };
            auto flush = [&](size_t i) {
                LoadConn& c = cs[i];
                while (c.out_off < c.out.size()) {
                    const ssize_t n = ::send(c.fd, c.out.data() + c.out_off, c.out.size() - c.out_off, MSG_NOSIGNAL);
                    if (n > 0) {
                        c.out_off += static_cast<size_t>(n);
                        continue;
                    }
                    if (n < 0 && errno == EINTR) continue;
                    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return watch(i, EPOLLIN | EPOLLOUT, false);
                    return drop(i, true);
                }
                watch(i, EPOLLIN, false);
            };
            // The next request on connection i: the unscored one until the clock runs.
            auto next = [&](size_t i) {
                LoadConn& c = cs[i];
                c.in.clear();
                c.out_off = 0;
                if (!measuring) {
                    c.scored = false;
                    c.out = "GET /update HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
                } else {
                    c.p = &players[c.k];
                    c.k += static_cast<size_t>(conns);
                    if (c.k >= players.size()) c.k = c.first;
                    c.score = ++c.p->next;
                    const std::string body = entry_body(c.score, c.k);
                    c.scored = true;
                    c.out = "POST /backend/boards/score/entries HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                            "\r\nX-Backend-Key: " + ServerRun::KEY + "\r\nAuthorization: Bearer " + c.p->token +
                            "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                            "\r\n\r\n" + body;
                }
                c.sent = Clock::now();
                c.busy = true;
                flush(i);
            };
            auto open = [&](size_t i) {
                LoadConn& c = cs[i];
                c.fd = open_nonblocking(port);
                if (c.fd < 0) {
                    c.retry_at = Clock::now() + std::chrono::milliseconds(5);
                    if (measuring) {
                        ++failed;
                        ++sent;
                    }
                    return;
                }
                c.connecting = true;
                watch(i, EPOLLOUT, true);
            };
            // An answer is whole: its status counted, the next request sent.
            auto answer = [&](size_t i) {
                LoadConn& c = cs[i];
                const size_t head = c.in.find("\r\n\r\n");
                if (head == std::string::npos) return;
                const size_t cl = c.in.find("Content-Length: ");
                const size_t len = cl == std::string::npos || cl > head ? 0 : std::strtoul(c.in.c_str() + cl + 16, nullptr, 10);
                if (c.in.size() < head + 4 + len) return;
                const int status = c.in.size() > 12 ? std::atoi(c.in.c_str() + 9) : 0;
                const bool closing = c.in.find("Connection: close") < head;
                c.answered = true;
                c.busy = false;
                if (c.scored) {
                    ++sent;
                    lat.push_back(ms_since(c.sent));
                    if (status == 200) {
                        ++accepted;
                        int64_t cur = c.p->accepted.load();
                        while (cur < c.score && !c.p->accepted.compare_exchange_weak(cur, c.score)) {
                        }
                    } else {
                        ++refused;
                    }
                }
                c.scored = false;
                if (closing) {
                    drop(i, false);
                    c.retry_at = Clock::now();
                    return;
                }
                if (measuring) next(i);
            };
            auto serve = [&](int timeout_ms) {
                epoll_event evs[256];
                const int n = ::epoll_wait(ep, evs, 256, timeout_ms);
                for (int e = 0; e < n; ++e) {
                    const size_t i = evs[e].data.u64;
                    LoadConn& c = cs[i];
                    if (c.fd < 0) continue;
                    if (c.connecting) {
                        int err = 0;
                        socklen_t len = sizeof err;
                        ::getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &err, &len);
                        if (err != 0) {
                            const bool counted = measuring;
                            drop(i, false);
                            if (counted) {
                                ++failed;
                                ++sent;
                            }
                            continue;
                        }
                        c.connecting = false;
                        next(i);
                        continue;
                    }
                    if (evs[e].events & EPOLLOUT) flush(i);
                    if (c.fd < 0 || !(evs[e].events & (EPOLLIN | EPOLLHUP | EPOLLERR))) continue;
                    char buf[4096];
                    for (;;) {
                        const ssize_t r = ::recv(c.fd, buf, sizeof buf, 0);
                        if (r > 0) {
                            c.in.append(buf, static_cast<size_t>(r));
                            continue;
                        }
                        if (r < 0 && errno == EINTR) continue;
                        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
                        drop(i, true);
                        break;
                    }
                    if (c.fd >= 0) answer(i);
                }
                const Clock::time_point now = Clock::now();
                for (size_t i = 0; i < cs.size(); ++i)
                    if (cs[i].fd < 0 && now >= cs[i].retry_at && (measuring || !cs[i].answered)) open(i);
            };
            // Every connection opened and answered once (or 10 s gone), then the clock.
            for (size_t i = 0; i < cs.size(); ++i) open(i);
            const auto warm = Clock::now();
            while (ms_since(warm) < 10000 &&
                   !std::all_of(cs.begin(), cs.end(), [](const LoadConn& c) { return c.answered; }))
                serve(5);
            ++ready;
            while (!go) std::this_thread::sleep_for(std::chrono::microseconds(200));
            measuring = true;
            t0 = Clock::now();
            for (size_t i = 0; i < cs.size(); ++i)
                if (cs[i].fd >= 0 && !cs[i].connecting && !cs[i].busy) next(i);
            while (!stop && ms_since(t0) < ms) serve(5);
            int unanswered = 0;
            for (LoadConn& c : cs) {
                if (!c.answered) ++unanswered;
                if (c.fd >= 0) ::close(c.fd);
            }
            ::close(ep);
            std::lock_guard<std::mutex> lk(mu);
            out.sent += sent;
            out.accepted += accepted;
            out.refused += refused;
            out.failed += failed;
            out.unanswered += unanswered;
            out.latencies_ms.insert(out.latencies_ms.end(), lat.begin(), lat.end());
        });
    while (ready < nthreads) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto t0 = Clock::now();
    go = true;
    if (started) *started = true;
    for (auto& t : ts) t.join();
    out.seconds = ms_since(t0) / 1000.0;
    return out;
}

// ---------------------------------------------------------------- idle connections

// A raw keep-alive connection that asked for /update once.
int open_idle(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    return fd;
}

bool send_update(int fd) {
    static const std::string req = "GET /update HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    return ::send(fd, req.data(), req.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(req.size());
}

// Waits for one answer on each socket (ends of heads only: the answers are small); how many came.
int collect_answers(const std::vector<int>& fds, double within_ms) {
    std::vector<std::string> got(fds.size());
    std::vector<bool> done(fds.size(), false);
    int n = 0;
    const auto t0 = Clock::now();
    while (n < static_cast<int>(fds.size()) && ms_since(t0) < within_ms) {
        std::vector<pollfd> p;
        std::vector<size_t> idx;
        for (size_t i = 0; i < fds.size(); ++i)
            if (!done[i] && fds[i] >= 0) {
                p.push_back({fds[i], POLLIN, 0});
                idx.push_back(i);
            }
        if (p.empty()) break;
        if (::poll(p.data(), p.size(), 50) <= 0) continue;
        for (size_t j = 0; j < p.size(); ++j) {
            if (!(p[j].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t r = ::recv(p[j].fd, buf, sizeof buf, MSG_DONTWAIT);
            const size_t i = idx[j];
            if (r <= 0) {
                done[i] = true;
                continue;
            }
            got[i].append(buf, static_cast<size_t>(r));
            const size_t head = got[i].find("\r\n\r\n");
            const size_t cl = got[i].find("Content-Length: ");
            if (head != std::string::npos && cl != std::string::npos &&
                got[i].size() >= head + 4 + std::strtoul(got[i].c_str() + cl + 16, nullptr, 10)) {
                done[i] = true;
                ++n;
            }
        }
    }
    return n;
}

void BM_IdleThenNew(benchmark::State& state) {
    const int idle = static_cast<int>(state.range(0));
    for (auto _ : state) {
        ServerRun srv("idle");
        srv.write_file(srv.update_file(), R"({"latest_version":"1.6.0"})");
        if (!srv.start(ServerRun::KEY, load_args())) {
            state.SkipWithError("zarbad-server did not start");
            return;
        }
        std::vector<int> fds;
        for (int i = 0; i < idle; ++i) {
            const int fd = open_idle(srv.port());
            if (fd >= 0 && send_update(fd)) fds.push_back(fd);
            else if (fd >= 0) ::close(fd);
        }
        const int first = collect_answers(fds, 10000);
        // New clients, one after another, for at most 200 of them or 20 s.
        std::vector<double> lat;
        int failed = 0;
        const auto t0 = Clock::now();
        while (lat.size() + static_cast<size_t>(failed) < 200 && ms_since(t0) < 20000) {
            httplib::Client cli("127.0.0.1", srv.port());
            cli.set_read_timeout(20);
            const auto s = Clock::now();
            auto r = cli.Get("/update");
            if (r && r->status == 200) lat.push_back(ms_since(s));
            else ++failed;
        }
        for (int fd : fds) send_update(fd);
        const int held = collect_answers(fds, 10000);
        for (int fd : fds) ::close(fd);
        state.counters["idle_open"] = static_cast<double>(fds.size());
        state.counters["idle_answered"] = first;
        state.counters["new_clients"] = static_cast<double>(lat.size());
        state.counters["new_failed"] = failed;
        state.counters["new_p50_ms"] = percentile(lat, 0.50);
        state.counters["new_p99_ms"] = percentile(lat, 0.99);
        state.counters["new_max_ms"] = percentile(lat, 1.0);
        state.counters["idle_still_served"] = held;
        srv.stop();
    }
}
BENCHMARK(BM_IdleThenNew)->Arg(1000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- busy connections

void BM_Submissions(benchmark::State& state) {
    const int conns = static_cast<int>(state.range(0));
    for (auto _ : state) {
        ServerRun srv("bench");
        if (!srv.start(ServerRun::KEY, load_args())) {
            state.SkipWithError("zarbad-server did not start");
            return;
        }
        std::vector<Player> players(static_cast<size_t>(std::max(512, conns)));
        if (!identify_all(srv.port(), players)) {
            state.SkipWithError("identification failed");
            return;
        }
        std::atomic<bool> stop{false};
        const double disk_before = disk_rate(srv.dir(), 64, 1500).rows_per_s;
        LoadResult r = run_load(srv.port(), players, conns, 8000, stop);
        const double disk_after = disk_rate(srv.dir(), 64, 1500).rows_per_s;
        const double rate = static_cast<double>(r.accepted) / r.seconds;
        state.counters["subs_per_s"] = rate;
        of_disk(state, rate, (disk_before + disk_after) / 2);
        state.counters["accepted"] = static_cast<double>(r.accepted);
        state.counters["refused"] = static_cast<double>(r.refused);
        state.counters["failed"] = static_cast<double>(r.failed);
        state.counters["conns_unanswered"] = r.unanswered;
        state.counters["p50_ms"] = percentile(r.latencies_ms, 0.50);
        state.counters["p99_ms"] = percentile(r.latencies_ms, 0.99);
        state.counters["max_ms"] = percentile(r.latencies_ms, 1.0);
        srv.stop();
        state.SetLabel(commits_label(srv));
    }
}
BENCHMARK(BM_Submissions)->Arg(32)->Arg(128)->Arg(512)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Kill9(benchmark::State& state) {
    const int conns = static_cast<int>(state.range(0));
    for (auto _ : state) {
        ServerRun srv("kill");
        if (!srv.start(ServerRun::KEY, load_args())) {
            state.SkipWithError("zarbad-server did not start");
            return;
        }
        std::vector<Player> players(static_cast<size_t>(std::max(512, conns)));
        if (!identify_all(srv.port(), players)) {
            state.SkipWithError("identification failed");
            return;
        }
        std::atomic<bool> stop{false}, started{false};
        LoadResult r;
        std::thread load([&] { r = run_load(srv.port(), players, conns, 1e9, stop, &started); });
        while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        srv.kill9();  // in the middle of the load: requests are under way
        stop = true;
        load.join();
        if (!srv.start(ServerRun::KEY, load_args())) {
            state.SkipWithError("zarbad-server did not start again");
            return;
        }
        // Every accepted submission must be there: the player's best is at least its highest.
        int64_t lost = 0, checked = 0;
        httplib::Client cli("127.0.0.1", srv.port());
        cli.set_keep_alive(true);
        for (Player& p : players) {
            if (p.accepted == 0) continue;
            auto a = cli.Get("/backend/boards/score/entries?alias=" + std::to_string(p.id), headers(p.token));
            ++checked;
            if (!a || a->status != 200) {
                ++lost;
                continue;
            }
            json j = json::parse(a->body, nullptr, false);
            const json& e = j["entries"];
            if (!e.is_array() || e.empty() || e[0].value("score", int64_t(0)) < p.accepted) ++lost;
        }
        state.counters["accepted_before_kill"] = static_cast<double>(r.accepted);
        state.counters["cut_off"] = static_cast<double>(r.failed);
        state.counters["players_checked"] = static_cast<double>(checked);
        state.counters["lost"] = static_cast<double>(lost);
        if (lost > 0) state.SkipWithError("accepted submissions were lost");
        srv.stop();
    }
}
BENCHMARK(BM_Kill9)->Arg(512)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- ranks on a full board

constexpr int BOARD = 100000;
constexpr int WRITERS = 24, READERS = 8;

std::string token_of(int player) {
    char buf[72];
    std::snprintf(buf, sizeof buf, "%064x", player);
    return buf;
}

// A database laid out as the server's first version made it, with BOARD players on the score
// board and a token for each: the server under test opens it as any stored database. The scores
// lie as a game's do, a few thousand points apart at most: player i at 3,100 - 3,000 i / BOARD,
// some thirty players to a score (the earlier entry first), so player 1 leads and player BOARD
// is last.
bool fill_board(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
    bool ok = sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL;"
                           "CREATE TABLE players(id INTEGER PRIMARY KEY, device TEXT NOT NULL UNIQUE, "
                           "secret TEXT NOT NULL, created INTEGER NOT NULL);"
                           "CREATE TABLE tokens(hash TEXT PRIMARY KEY, player INTEGER NOT NULL, "
                           "expires INTEGER NOT NULL) WITHOUT ROWID;"
                           "CREATE INDEX tokens_player ON tokens(player, expires);"
                           "CREATE TABLE entries(board TEXT NOT NULL, period TEXT NOT NULL, player INTEGER NOT NULL, "
                           "score INTEGER NOT NULL, props TEXT NOT NULL, updated INTEGER NOT NULL, "
                           "PRIMARY KEY(board, period, player)) WITHOUT ROWID;"
                           "CREATE INDEX entries_rank ON entries(board, period, score DESC, updated, player);"
                           "BEGIN;",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt *pl = nullptr, *tk = nullptr, *en = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO players VALUES(?1, ?2, ?3, 0)", -1, &pl, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO tokens VALUES(?1, ?2, ?3)", -1, &tk, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO entries VALUES('score', '', ?1, ?2, ?3, ?4)", -1, &en, nullptr);
    const std::string props = R"({"car":"paykan","city":"tehran","name":"راننده","stars":"3","time":"61"})";
    const int64_t expires = std::time(nullptr) + 86400;
    for (int i = 1; ok && i <= BOARD; ++i) {
        const std::string dev = zb::crypto::sha256_hex("rank_" + std::to_string(i));
        const std::string hash = zb::crypto::sha256_hex(token_of(i));
        sqlite3_reset(pl);
        sqlite3_bind_int64(pl, 1, i);
        sqlite3_bind_text(pl, 2, dev.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(pl, 3, dev.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_reset(tk);
        sqlite3_bind_text(tk, 1, hash.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(tk, 2, i);
        sqlite3_bind_int64(tk, 3, expires);
        sqlite3_reset(en);
        sqlite3_bind_int64(en, 1, i);
        sqlite3_bind_int64(en, 2, 3100 - 3000 * int64_t(i) / BOARD);
        sqlite3_bind_text(en, 3, props.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(en, 4, i);
        ok = sqlite3_step(pl) == SQLITE_DONE && sqlite3_step(tk) == SQLITE_DONE && sqlite3_step(en) == SQLITE_DONE;
    }
    sqlite3_finalize(pl);
    sqlite3_finalize(tk);
    sqlite3_finalize(en);
    ok = ok && sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// `n` own-row reads of each of `who`, in turn on one connection (so both meet the same moments
// of a shared machine); their latencies by reader, and the position each last read.
std::vector<std::vector<double>> read_own(httplib::Client& cli, const std::vector<int>& who, int as, int n,
                                          std::vector<int64_t>* position) {
    std::vector<std::vector<double>> lat(who.size());
    position->assign(who.size(), -1);
    for (int i = 0; i < n; ++i)
        for (size_t w = 0; w < who.size(); ++w) {
            const auto s = Clock::now();
            auto r = cli.Get("/backend/boards/score/entries?alias=" + std::to_string(who[w]), headers(token_of(as)));
            if (!r || r->status != 200) continue;
            lat[w].push_back(ms_since(s));
            if (i == n - 1) {
                json j = json::parse(r->body, nullptr, false);
                (*position)[w] =
                    j.is_object() && !j["entries"].empty() ? j["entries"][0].value("position", int64_t(-1)) : -1;
            }
        }
    return lat;
}

void BM_Rank(benchmark::State& state) {
    for (auto _ : state) {
        ServerRun srv("rank");
        if (!fill_board(srv.db())) {
            state.SkipWithError("cannot fill the board");
            return;
        }
        if (!srv.start(ServerRun::KEY, load_args())) {
            state.SkipWithError("zarbad-server did not start");
            return;
        }
        httplib::Client cli("127.0.0.1", srv.port());
        cli.set_keep_alive(true);
        std::vector<int64_t> pos;
        read_own(cli, {1, BOARD}, 1, 200, &pos);  // warms both up
        const std::vector<std::vector<double>> lat = read_own(cli, {1, BOARD}, 2, 2000, &pos);
        const std::vector<double>& top = lat[0];
        const std::vector<double>& last = lat[1];
        state.counters["top_position"] = static_cast<double>(pos[0]);
        state.counters["last_position"] = static_cast<double>(pos[1]);
        state.counters["top_p50_ms"] = percentile(top, 0.5);
        state.counters["last_p50_ms"] = percentile(last, 0.5);
        state.counters["last_p99_ms"] = percentile(last, 0.99);
        state.counters["last_over_top"] = percentile(last, 0.5) / std::max(1e-9, percentile(top, 0.5));
        // The first page, a hundred rows with their properties.
        std::vector<double> page;
        for (int i = 0; i < 1000; ++i) {
            const auto s = Clock::now();
            auto r = cli.Get("/backend/boards/score/entries?limit=100", headers(token_of(4)));
            if (r && r->status == 200 && r->body.size() > 100 * 60) page.push_back(ms_since(s));
        }
        state.counters["page100_p50_ms"] = percentile(page, 0.5);

        // Writers (players 11..34, scores rising from the middle of the board) beside readers of
        // the last player's row.
        std::atomic<bool> go{false};
        std::mutex mu;
        std::vector<double> wlat, rlat;
        int64_t writes = 0, reads = 0;
        std::vector<std::thread> ts;
        for (int t = 0; t < WRITERS + READERS; ++t)
            ts.emplace_back([&, t] {
                httplib::Client c("127.0.0.1", srv.port());
                c.set_keep_alive(true);
                c.set_read_timeout(10);
                c.Get("/update");
                while (!go) std::this_thread::sleep_for(std::chrono::microseconds(200));
                std::vector<double> lat;
                const bool writer = t < WRITERS;
                const int me = 11 + t;
                int64_t score = 1600;
                const auto t0 = Clock::now();
                while (ms_since(t0) < 6000) {
                    const auto s = Clock::now();
                    auto r = writer ? c.Post("/backend/boards/score/entries", headers(token_of(me)),
                                             entry_body(++score, static_cast<size_t>(me)), "application/json")
                                    : c.Get("/backend/boards/score/entries?alias=" + std::to_string(BOARD),
                                            headers(token_of(me)));
                    if (r && r->status == 200) lat.push_back(ms_since(s));
                }
                std::lock_guard<std::mutex> lk(mu);
                (writer ? writes : reads) += static_cast<int64_t>(lat.size());
                auto& into = writer ? wlat : rlat;
                into.insert(into.end(), lat.begin(), lat.end());
            });
        go = true;
        for (auto& t : ts) t.join();
        state.counters["mixed_writes_per_s"] = static_cast<double>(writes) / 6.0;
        state.counters["mixed_write_p99_ms"] = percentile(wlat, 0.99);
        state.counters["mixed_reads_per_s"] = static_cast<double>(reads) / 6.0;
        state.counters["mixed_read_p99_ms"] = percentile(rlat, 0.99);
        srv.stop();
    }
}
BENCHMARK(BM_Rank)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
