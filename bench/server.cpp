// zarbad-server under load on loopback, driven by a bounded client loop of its own: many players,
// one keep-alive connection per client thread, every submission timed.
//
//   build/bench_server                       both benchmarks
//   build/bench_server --benchmark_filter=Kill
//
// Submissions: a fixed number of leaderboard submissions as fast as the connections go; reports
// submissions a second and the latency percentiles. Kill9: the same load, the server killed with
// SIGKILL in the middle of it, started again on the same database; every submission that was
// answered as accepted must be found there ("lost" must be 0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "support/http_client.h"
#include <nlohmann/json.hpp>

#include "support/server_run.h"

using nlohmann::json;
using testsupport::ServerRun;

namespace {

constexpr int PLAYERS = 512;
constexpr int THREADS = 32;
// 512 players stand for many more: each may go well past a real player's pace, so the load
// measures the server rather than its per-player limit (which still runs on every request).
const std::vector<std::string> LOAD_LIMITS = {"--rate", "5000", "--burst", "5000"};

struct Player {
    std::string token;
    int64_t id = 0;
    std::atomic<int64_t> accepted{0};  // highest score answered as accepted
    int64_t next = 0;                  // the next score to send (rising)
};

httplib::Headers headers(const std::string& token = "") {
    httplib::Headers h{{"X-Backend-Key", ServerRun::KEY}};
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    return h;
}

bool identify_all(int port, std::vector<Player>& players) {
    std::atomic<int> failed{0};
    std::vector<std::thread> ts;
    for (int t = 0; t < 16; ++t)
        ts.emplace_back([&, t] {
            httplib::Client cli("127.0.0.1", port);
            for (size_t i = static_cast<size_t>(t); i < players.size(); i += 16) {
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
    double seconds = 0;
    std::vector<double> latencies_ms;
};

// Each thread walks its own players in turn, each player's scores rising. Stops after `total`
// submissions overall, or when `stop` is set. Each connection is opened (one unscored request)
// before the clock starts: connection set-up is not what is measured.
LoadResult run_load(int port, std::vector<Player>& players, int64_t total, std::atomic<bool>& stop) {
    LoadResult out;
    std::mutex mu;
    std::atomic<int64_t> budget{total};
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> ts;
    for (int t = 0; t < THREADS; ++t)
        ts.emplace_back([&, t] {
            httplib::Client cli("127.0.0.1", port);
            cli.set_keep_alive(true);
            cli.set_tcp_nodelay(true);  // headers and body go out at once, as curl sends them
            cli.set_connection_timeout(2);
            cli.set_read_timeout(10);
            cli.Get("/update");
            ++ready;
            while (!go) std::this_thread::yield();
            std::vector<double> lat;
            lat.reserve(static_cast<size_t>(std::min<int64_t>(total / THREADS + 16, 1 << 18)));
            int64_t accepted = 0, refused = 0, failed = 0, sent = 0;
            size_t k = static_cast<size_t>(t);
            while (!stop && budget.fetch_sub(1) > 0) {
                Player& p = players[k];
                k += THREADS;
                if (k >= players.size()) k = static_cast<size_t>(t);
                const int64_t score = ++p.next;
                json b = {{"score", score},
                          {"properties",
                           {{"name", "راننده‌ی " + std::to_string(k % 900 + 100)},
                            {"car", "paykan"},
                            {"city", "tehran"},
                            {"time", "61"},
                            {"stars", "3"}}}};
                const auto s = std::chrono::steady_clock::now();
                auto r = cli.Post("/backend/boards/score/entries", headers(p.token), b.dump(), "application/json");
                const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s).count();
                ++sent;
                if (!r) {
                    ++failed;
                    if (stop) break;
                    continue;
                }
                lat.push_back(ms);
                if (r->status == 200) {
                    ++accepted;
                    int64_t cur = p.accepted.load();
                    while (cur < score && !p.accepted.compare_exchange_weak(cur, score)) {
                    }
                } else {
                    ++refused;
                }
            }
            std::lock_guard<std::mutex> lk(mu);
            out.sent += sent;
            out.accepted += accepted;
            out.refused += refused;
            out.failed += failed;
            out.latencies_ms.insert(out.latencies_ms.end(), lat.begin(), lat.end());
        });
    while (ready < THREADS) std::this_thread::yield();
    const auto t0 = std::chrono::steady_clock::now();
    go = true;
    for (auto& t : ts) t.join();
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return out;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

void BM_ServerSubmissions(benchmark::State& state) {
    for (auto _ : state) {
        ServerRun srv("bench");
        if (!srv.start(ServerRun::KEY, LOAD_LIMITS)) {
            state.SkipWithError("zarbad-server did not start");
            return;
        }
        std::vector<Player> players(PLAYERS);
        if (!identify_all(srv.port(), players)) {
            state.SkipWithError("identification failed");
            return;
        }
        std::atomic<bool> stop{false};
        LoadResult r = run_load(srv.port(), players, state.range(0), stop);
        state.counters["subs_per_s"] = static_cast<double>(r.accepted) / r.seconds;
        state.counters["accepted"] = static_cast<double>(r.accepted);
        state.counters["refused"] = static_cast<double>(r.refused);
        state.counters["failed"] = static_cast<double>(r.failed);
        state.counters["p50_ms"] = percentile(r.latencies_ms, 0.50);
        state.counters["p99_ms"] = percentile(r.latencies_ms, 0.99);
        state.counters["max_ms"] = percentile(r.latencies_ms, 1.0);
        srv.stop();
        std::ifstream log(srv.log_file());
        std::string line, last;
        while (std::getline(log, line))
            if (line.find("stopped after") != std::string::npos) last = line;
        if (!last.empty()) state.SetLabel(last.substr(last.find("after") + 6));
    }
}
BENCHMARK(BM_ServerSubmissions)->Arg(40000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ServerKill9(benchmark::State& state) {
    for (auto _ : state) {
        ServerRun srv("kill");
        if (!srv.start(ServerRun::KEY, LOAD_LIMITS)) {
            state.SkipWithError("zarbad-server did not start");
            return;
        }
        std::vector<Player> players(PLAYERS);
        if (!identify_all(srv.port(), players)) {
            state.SkipWithError("identification failed");
            return;
        }
        std::atomic<bool> stop{false};
        LoadResult r;
        std::thread load([&] { r = run_load(srv.port(), players, int64_t(1) << 40, stop); });
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
        srv.kill9();  // in the middle of the load: requests are under way
        stop = true;
        load.join();
        if (!srv.start(ServerRun::KEY, LOAD_LIMITS)) {
            state.SkipWithError("zarbad-server did not start again");
            return;
        }
        // Every accepted submission must be there: the player's best is at least its highest.
        int64_t lost = 0, checked = 0;
        httplib::Client cli("127.0.0.1", srv.port());
        for (Player& p : players) {
            if (p.accepted == 0) continue;
            auto a = cli.Get(("/backend/boards/score/entries?alias=" + std::to_string(p.id)).c_str(), headers(p.token));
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
BENCHMARK(BM_ServerKill9)->Arg(3000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
