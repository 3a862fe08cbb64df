// zarbad-server: the game's backend (identification, leaderboards, the save store, the live
// configuration) and the update answer, on SQLite.
//
//   ZARBAD_BACKEND_KEY=... zarbad-server --port P --db FILE [--bind ADDR] [--update FILE] [--config FILE]
//                                        [--rate N] [--burst N] [--per-address N] [--time-shift SECONDS]
//
// The access key comes from the environment only: a command line is visible to every user of the
// machine. It binds 127.0.0.1 unless told otherwise, prints "listening on ADDR:PORT" once it
// takes connections (--port 0 picks a free port), logs one line per request to stderr, and stops
// cleanly on SIGTERM or SIGINT: the requests under way finish, the database is checkpointed.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "server/server.h"
#include "server/sqlite_store.h"

namespace {

struct Args {
    int port = -1;
    std::string db, bind = "127.0.0.1", update, config;
    double rate = -1, burst = -1;  // requests a second and at once, per player
    int per_address = -1;          // connections one address may hold
    int64_t time_shift = 0;        // seconds added to the clock (tests: a week ends, a duel expires)
};

int usage(const char* why) {
    std::fprintf(stderr, "zarbad-server: %s\n", why);
    std::fprintf(stderr,
                 "usage: ZARBAD_BACKEND_KEY=KEY zarbad-server --port P --db FILE [--bind ADDR] [--update FILE] "
                 "[--config FILE] [--rate N] [--burst N] [--per-address N] [--time-shift SECONDS]\n");
    return 2;
}

// A whole number from lo to hi, the whole text of v.
std::optional<long long> whole_in(const std::string& v, long long lo, long long hi) {
    char* end = nullptr;
    const long long n = std::strtoll(v.c_str(), &end, 10);
    if (v.empty() || !end || *end || n < lo || n > hi) return std::nullopt;
    return n;
}

bool parse(int argc, char** argv, Args* a, std::string* err) {
    for (int i = 1; i < argc; ++i) {
        const std::string k = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) {
                *err = k + " needs a value";
                return false;
            }
            *out = argv[++i];
            return true;
        };
        std::string v;
        if (k == "--port") {
            if (!value(&v)) return false;
            const std::optional<long long> p = whole_in(v, 0, 65535);
            if (!p) {
                *err = "--port wants 0..65535, got " + v;
                return false;
            }
            a->port = static_cast<int>(*p);
        } else if (k == "--db") {
            if (!value(&a->db)) return false;
        } else if (k == "--bind") {
            if (!value(&a->bind)) return false;
        } else if (k == "--update") {
            if (!value(&a->update)) return false;
        } else if (k == "--config") {
            if (!value(&a->config)) return false;
        } else if (k == "--rate" || k == "--burst") {
            if (!value(&v)) return false;
            char* end = nullptr;
            const double d = std::strtod(v.c_str(), &end);
            if (v.empty() || !end || *end || !(d >= 0.01 && d <= 100000)) {
                *err = k + " wants a number of requests, got " + v;
                return false;
            }
            (k == "--rate" ? a->rate : a->burst) = d;
        } else if (k == "--per-address") {
            if (!value(&v)) return false;
            const std::optional<long long> n = whole_in(v, 1, 1000000);
            if (!n) {
                *err = "--per-address wants 1..1000000 connections, got " + v;
                return false;
            }
            a->per_address = static_cast<int>(*n);
        } else if (k == "--time-shift") {
            if (!value(&v)) return false;
            const std::optional<long long> t = whole_in(v, -3650LL * 86400, 3650LL * 86400);
            if (!t) {
                *err = "--time-shift wants whole seconds within ten years, got " + v;
                return false;
            }
            a->time_shift = *t;
        } else {
            *err = "unknown argument " + k;
            return false;
        }
    }
    if (a->port < 0) {
        *err = "--port is needed";
        return false;
    }
    if (a->db.empty()) {
        *err = "--db is needed";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    std::string err;
    if (!parse(argc, argv, &args, &err)) return usage(err.c_str());

    // Every thread started from here on leaves SIGTERM and SIGINT to the one that waits for them.
    sigset_t stop_set;
    sigemptyset(&stop_set);
    sigaddset(&stop_set, SIGTERM);
    sigaddset(&stop_set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop_set, nullptr);
    signal(SIGPIPE, SIG_IGN);

    zb::server::Settings settings;
    if (const char* key = std::getenv("ZARBAD_BACKEND_KEY")) settings.access_key = key;
    settings.update_file = args.update;
    settings.config_file = args.config;
    if (args.rate > 0) settings.token_rate = args.rate;
    if (args.burst > 0) settings.token_burst = args.burst;
    if (settings.access_key.empty())
        std::fprintf(stderr, "zarbad-server: ZARBAD_BACKEND_KEY is not set: the backend routes answer \"off\"\n");

    zb::server::SqliteStore store(args.db);
    if (!store.ok()) {
        std::fprintf(stderr, "zarbad-server: cannot open %s: %s\n", args.db.c_str(), store.error().c_str());
        return 1;
    }
    zb::server::Context ctx(settings, store);
    ctx.online = &store;
    if (args.time_shift != 0) {
        std::fprintf(stderr, "zarbad-server: the clock runs %lld s off the system's (--time-shift)\n",
                     static_cast<long long>(args.time_shift));
        const int64_t shift_ms = args.time_shift * 1000;
        auto system_ms = ctx.now_ms;
        ctx.now_ms = [system_ms, shift_ms] { return system_ms() + shift_ms; };
    }
    zb::server::Router routes;
    zb::server::add_routes(routes, ctx);
    zb::server::HttpLimits limits;
    limits.max_body = settings.max_body;
    if (args.per_address > 0) limits.per_address = args.per_address;
    zb::server::HttpServer svr(routes, limits);
    zb::server::RequestLog log(stderr);
    zb::server::configure(svr, &log);

    const int port = svr.bind(args.bind, args.port);
    if (port <= 0 || !svr.start()) {
        std::fprintf(stderr, "zarbad-server: cannot listen on %s:%d\n", args.bind.c_str(), args.port);
        return 1;
    }
    std::printf("zarbad-server: listening on %s:%d\n", args.bind.c_str(), port);
    std::fflush(stdout);

    std::thread stopper([&] {
        int sig = 0;
        sigwait(&stop_set, &sig);
        svr.stop();
    });
    svr.wait();
    kill(getpid(), SIGTERM);  // wakes the stopper when the loops ended on their own (blocked: harmless)
    stopper.join();
    log.flush();
    const uint64_t writes = store.writes(), commits = store.commits();
    store.close();
    std::fprintf(stderr, "zarbad-server: stopped after %llu writes in %llu commits\n",
                 static_cast<unsigned long long>(writes), static_cast<unsigned long long>(commits));
    return 0;
}
