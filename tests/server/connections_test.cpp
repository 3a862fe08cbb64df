// zarbad-server's connections as phones and attackers hold them: many idle keep-alive
// connections cost no thread, a silent or trickling client is closed after a short time while
// everyone else is served, an address holds a bounded number of connections, the wire's edge
// cases (pipelining, chunked bodies, 100-continue, smuggling forms, oversized heads), and the
// log line of a request refused before it was routed.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "server/gate.h"
#include "server/http.h"
#include "server/http_server.h"
#include "support/server_api.h"

using testsupport::Answer;
using testsupport::Api;
using testsupport::ServerRun;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// One raw TCP connection to the server: bytes as written, answers as they come.
class Raw {
public:
    explicit Raw(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
        if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~Raw() {
        if (fd_ >= 0) ::close(fd_);
    }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;
    bool ok() const { return fd_ >= 0; }
    bool send(const std::string& s) {
        return fd_ >= 0 && ::send(fd_, s.data(), s.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(s.size());
    }
    // Reads until `answers` whole answers came (by their Content-Length), the server closed, or
    // `ms` passed. What came.
    std::string read(int answers, int ms) {
        const auto t0 = Clock::now();
        while (count(buf_) < answers && !closed_ && ms_since(t0) < ms) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char tmp[8192];
            const ssize_t n = ::recv(fd_, tmp, sizeof tmp, 0);
            if (n <= 0) closed_ = true;
            else buf_.append(tmp, static_cast<size_t>(n));
        }
        return buf_;
    }
    // True once the server has closed the connection (waits up to `ms`).
    bool closed_within(int ms) {
        read(1 << 20, ms);
        return closed_;
    }
    // Whole answers in `s`, counted by their heads and lengths (100 Continue has no body).
    static int count(const std::string& s) {
        int n = 0;
        size_t at = 0;
        for (;;) {
            const size_t head = s.find("\r\n\r\n", at);
            if (head == std::string::npos) return n;
            const size_t cl = s.find("Content-Length: ", at);
            size_t len = 0;
            if (cl != std::string::npos && cl < head) len = std::strtoul(s.c_str() + cl + 16, nullptr, 10);
            if (s.size() < head + 4 + len) return n;
            if (s.compare(at, 12, "HTTP/1.1 100") != 0) ++n;
            at = head + 4 + len;
        }
    }

private:
    int fd_ = -1;
    std::string buf_;
    bool closed_ = false;
};

int status_of(const std::string& answer) { return answer.size() > 12 ? std::atoi(answer.c_str() + 9) : 0; }

const std::string UPDATE = "GET /update HTTP/1.1\r\nHost: x\r\n\r\n";

// Enough descriptors for this many connections, where the system allows them.
int connections_allowed(int wanted) {
    rlimit rl{};
    ::getrlimit(RLIMIT_NOFILE, &rl);
    if (rl.rlim_cur < rl.rlim_max) {
        rl.rlim_cur = rl.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &rl);
        ::getrlimit(RLIMIT_NOFILE, &rl);
    }
    return static_cast<int>(std::min<rlim_t>(static_cast<rlim_t>(wanted), rl.rlim_cur > 64 ? rl.rlim_cur - 64 : 0));
}

std::string read_log(const ServerRun& srv) {
    std::ifstream f(srv.log_file());
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

}  // namespace

TEST(ServerConnections, IdleKeepAliveConnectionsHoldNoThread) {
    // Far more idle keep-alive connections than the server has threads of any kind: each made one
    // request and stays open; a new client is still answered at once, and the idle ones still are.
    const int idle = connections_allowed(1000);
    ASSERT_GE(idle, 300) << "the system allows too few descriptors";
    ServerRun srv("idle");
    srv.write_file(srv.update_file(), R"({"latest_version":"1.6.0"})");
    ASSERT_TRUE(srv.start(ServerRun::KEY, {"--per-address", "100000"}));
    std::vector<std::unique_ptr<Raw>> conns;
    for (int i = 0; i < idle; ++i) {
        conns.push_back(std::make_unique<Raw>(srv.port()));
        ASSERT_TRUE(conns.back()->ok() && conns.back()->send(UPDATE)) << i;
    }
    for (auto& c : conns) ASSERT_EQ(Raw::count(c->read(1, 5000)), 1);
    for (int i = 0; i < 20; ++i) {
        httplib::Client cli("127.0.0.1", srv.port());
        const auto t0 = Clock::now();
        auto r = cli.Get("/update");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        EXPECT_LT(ms_since(t0), 1000) << "a new client waited behind the idle connections";
    }
    for (auto& c : conns) ASSERT_TRUE(c->send(UPDATE));
    for (auto& c : conns) EXPECT_EQ(Raw::count(c->read(2, 5000)), 2);
}

TEST(ServerConnections, SilentAndTricklingClientsAreClosedWhileOthersAreServed) {
    ServerRun srv("slow");
    srv.write_file(srv.update_file(), R"({"latest_version":"1.6.0"})");
    ASSERT_TRUE(srv.start());
    Raw silent(srv.port());  // connects and says nothing
    Raw trickle(srv.port());  // a request's head at a byte a second
    ASSERT_TRUE(silent.ok() && trickle.ok());
    const auto t0 = Clock::now();
    std::thread slow([&] {
        for (size_t i = 0; i < UPDATE.size() && ms_since(t0) < 12000; ++i) {
            if (!trickle.send(UPDATE.substr(i, 1))) break;
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    });
    // Meanwhile everyone else is served at once.
    Api api(srv.port());
    for (int i = 0; i < 20; ++i) {
        const auto s = Clock::now();
        EXPECT_EQ(api.call("GET", "/update", "", {}).status, 200);
        EXPECT_LT(ms_since(s), 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(silent.closed_within(9000)) << "a silent connection was kept";
    const std::string late = trickle.read(1, 9000);
    const double trickled = ms_since(t0);
    slow.join();
    EXPECT_EQ(status_of(late), 408) << late;
    EXPECT_NE(late.find(R"("error":"timeout")"), std::string::npos) << late;
    EXPECT_TRUE(trickle.closed_within(3000));
    EXPECT_LT(trickled, 9000) << "a byte a second kept the connection";
}

TEST(ServerConnections, AnAddressHoldsABoundedNumberOfConnections) {
    ServerRun srv("cap");
    srv.write_file(srv.update_file(), R"({"latest_version":"1.6.0"})");
    ASSERT_TRUE(srv.start(ServerRun::KEY, {"--per-address", "4"}));
    std::vector<std::unique_ptr<Raw>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<Raw>(srv.port()));
        ASSERT_TRUE(held.back()->send(UPDATE));
        ASSERT_EQ(Raw::count(held.back()->read(1, 3000)), 1);
    }
    Raw fifth(srv.port());
    const std::string refused = fifth.read(1, 3000);
    EXPECT_EQ(status_of(refused), 429) << refused;
    EXPECT_NE(refused.find(R"("error":"rate")"), std::string::npos);
    EXPECT_TRUE(fifth.closed_within(3000));
    // A place freed is a place taken.
    held.pop_back();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Raw again(srv.port());
    ASSERT_TRUE(again.send(UPDATE));
    EXPECT_EQ(status_of(again.read(1, 3000)), 200);
}

TEST(ServerConnections, TheWireAsClientsAndAttackersWriteIt) {
    ServerRun srv("wire");
    srv.write_file(srv.update_file(), R"({"latest_version":"1.6.0"})");
    ASSERT_TRUE(srv.start());
    const std::string post = "POST /backend/identify HTTP/1.1\r\nHost: x\r\nX-Backend-Key: " +
                             std::string(ServerRun::KEY) + "\r\n";
    const std::string body = R"({"service":"torvane","device":"wire_a"})";
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<int> statuses;  // the answers, in order
        bool closes;                // the server closes after them
    };
    const std::vector<Case> cases = {
        {"two requests in one write", UPDATE + UPDATE, {200, 200}, false},
        {"a chunked body", post + "Transfer-Encoding: chunked\r\n\r\n" + "10\r\n" + body.substr(0, 16) + "\r\n" +
                               [&] {
                                   char h[16];
                                   std::snprintf(h, sizeof h, "%zx", body.size() - 16);
                                   return std::string(h);
                               }() + "\r\n" + body.substr(16) + "\r\n0\r\n\r\n",
         {200}, false},
        {"empty lines before the request line", "\r\n\r\n" + UPDATE, {200}, false},
        {"HTTP/1.0 closes after its answer", "GET /update HTTP/1.0\r\n\r\n", {200}, true},
        {"Connection: close", "GET /update HTTP/1.1\r\nConnection: close\r\n\r\n", {200}, true},
        {"two lengths that differ", post + "Content-Length: 5\r\nContent-Length: 6\r\n\r\n12345", {400}, true},
        {"a length and chunks", post + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", {400}, true},
        {"an unknown transfer coding", post + "Transfer-Encoding: gzip\r\n\r\n", {501}, true},
        {"a length beyond the body limit", post + "Content-Length: 999999999\r\n\r\n", {413}, true},
        {"chunks beyond the body limit", post + "Transfer-Encoding: chunked\r\n\r\n7fffffff\r\n", {413}, true},
        {"a garbled request line", "GARBAGE\r\n\r\n", {400}, true},
        {"a folded header", "GET /update HTTP/1.1\r\nX-A: 1\r\n  folded\r\n\r\n", {400}, true},
        {"a header without a colon", "GET /update HTTP/1.1\r\nnonsense\r\n\r\n", {400}, true},
        {"a head beyond its limit", "GET /update HTTP/1.1\r\nX-Big: " + std::string(20000, 'a') + "\r\n\r\n", {431}, true},
        {"a target beyond its limit", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n", {414}, true},
        {"another protocol version", "GET /update HTTP/2.0\r\n\r\n", {505}, true},
        {"an unknown route", "GET /nothing HTTP/1.1\r\n\r\n", {404}, false},
        {"a known path, another method", "DELETE /update HTTP/1.1\r\n\r\n", {404}, false},
    };
    for (const Case& c : cases) {
        Raw r(srv.port());
        ASSERT_TRUE(r.send(c.bytes)) << c.what;
        const std::string got = r.read(static_cast<int>(c.statuses.size()), 5000);
        std::vector<int> statuses;
        for (size_t at = got.find("HTTP/1."); at != std::string::npos; at = got.find("HTTP/1.", at + 1)) {
            const int s = std::atoi(got.c_str() + at + 9);
            if (s != 100) statuses.push_back(s);
        }
        EXPECT_EQ(statuses, c.statuses) << c.what << "\n" << got.substr(0, 300);
        if (!c.statuses.empty() && c.statuses.back() >= 400) {
            EXPECT_NE(got.find(R"({"error":)"), std::string::npos) << c.what;
        }
        if (c.closes) {
            EXPECT_TRUE(r.closed_within(3000)) << c.what;
        } else {
            EXPECT_FALSE(r.closed_within(200)) << c.what;
        }
    }
    // A client that waits to be told to go on before it sends its body.
    Raw waits(srv.port());
    const std::string other = R"({"service":"torvane","device":"wire_b"})";
    ASSERT_TRUE(waits.send(post + "Expect: 100-continue\r\nContent-Length: " + std::to_string(other.size()) + "\r\n\r\n"));
    const auto t0 = Clock::now();
    std::string got;
    while (got.find("HTTP/1.1 100 Continue\r\n\r\n") == std::string::npos && ms_since(t0) < 3000) got = waits.read(1, 50);
    ASSERT_NE(got.find("HTTP/1.1 100 Continue\r\n\r\n"), std::string::npos) << got;
    ASSERT_TRUE(waits.send(other));
    got = waits.read(1, 3000);
    EXPECT_NE(got.find("HTTP/1.1 200 OK"), std::string::npos) << got;
}

TEST(ServerConnections, ARequestRefusedBeforeRoutingIsLoggedWithWhatIsKnown) {
    ServerRun srv("prelog");
    srv.write_file(srv.update_file(), R"({"latest_version":"1.6.0"})");
    ASSERT_TRUE(srv.start());
    Api api(srv.port());
    EXPECT_EQ(api.call("GET", "/update", "", {}).status, 200);
    // Time passes; then requests the server refuses before any route sees them.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    {
        Raw garbled(srv.port());
        garbled.send("GARBAGE\r\n\r\n");
        garbled.read(1, 3000);
        Raw big(srv.port());
        big.send("POST /backend/identify HTTP/1.1\r\nContent-Length: 999999999\r\n\r\n");
        big.read(1, 3000);
    }
    EXPECT_EQ(srv.stop(), 0);
    const std::string log = read_log(srv);
    std::istringstream lines(log);
    std::string line;
    int seen = 0;
    while (std::getline(lines, line)) {
        const bool garbled = line.find(" - - 400 ") != std::string::npos;
        const bool big = line.find(" POST /backend/identify 413 ") != std::string::npos;
        if (!garbled && !big) continue;
        ++seen;
        // The caller's address, and the time of this request, never one from before it.
        EXPECT_NE(line.find(" 127.0.0.1 "), std::string::npos) << line;
        const size_t ms_at = line.rfind(' ');
        ASSERT_NE(ms_at, std::string::npos);
        EXPECT_LT(std::atof(line.c_str() + ms_at + 1), 1000.0) << line;
    }
    EXPECT_EQ(seen, 2) << log;
}

// The router tells paths apart by their plain beginnings before it runs an expression: a path
// must still match the whole pattern, an optional last character stays optional, and the first
// route that matches wins.
TEST(ServerRouter, PathsMatchTheWholePatternWhateverItBeginsWith) {
    zb::server::Router router;
    std::string hit;
    auto mark = [&hit](const char* name) {
        return [&hit, name](const zb::server::Request& req, zb::server::Response&) {
            hit = name;
            for (size_t i = 1; i < req.matches.size(); ++i) hit += ":" + req.matches[i];
        };
    };
    router.Post("/backend/identify", mark("identify"));
    router.Post(R"(/backend/boards/([a-z_]{1,16})/entries)", mark("board"));
    router.Get(R"(/backend/saves/?)", mark("saves"));
    router.Patch(R"(/backend/saves/([0-9]{1,18}))", mark("save"));
    router.Get("/update", mark("update"));
    const struct {
        const char* method;
        const char* path;
        const char* want;  // "" when no route takes it
    } cases[] = {
        {"POST", "/backend/identify", "identify"},
        {"POST", "/backend/identify/", ""},
        {"POST", "/backend/identif", ""},
        {"GET", "/backend/identify", ""},
        {"POST", "/backend/boards/score/entries", "board:score"},
        {"POST", "/backend/boards/weekly/entries", "board:weekly"},
        {"POST", "/backend/boards/Score/entries", ""},
        {"POST", "/backend/boards//entries", ""},
        {"POST", "/backend/boards/score/entries/x", ""},
        {"POST", "/backend/board/score/entries", ""},
        {"GET", "/backend/saves", "saves"},
        {"GET", "/backend/saves/", "saves"},
        {"GET", "/backend/save", ""},
        {"GET", "/backend/savesx", ""},
        {"PATCH", "/backend/saves/42", "save:42"},
        {"PATCH", "/backend/saves/", ""},
        {"PATCH", "/backend/saves/4x", ""},
        {"GET", "/update", "update"},
        {"GET", "/updates", ""},
        {"GET", "/", ""},
    };
    for (const auto& c : cases) {
        zb::server::Request req;
        req.method = c.method;
        req.path = c.path;
        zb::server::Response res;
        hit.clear();
        const bool routed = router.route(req, res);
        EXPECT_EQ(routed, *c.want != 0) << c.method << " " << c.path;
        EXPECT_EQ(hit, c.want) << c.method << " " << c.path;
    }
}

// Routes run on fibers: a route that waits (as a write waits for its commit) gives its thread
// back. Here 64 routes wait at once on two threads while another request is answered, and then
// gates are opened both long after their routes began to wait and at the very moment they do
// (the race between a route leaving its thread and its gate opening).
TEST(ServerFibers, RoutesWaitingOutnumberTheThreadsThatRunThem) {
    using namespace zb::server;
    std::mutex mu;
    std::vector<Gate*> waiting;
    size_t opened_at_once = 0;
    bool open_at_once = false;
    std::vector<std::thread> openers;
    Router router;
    router.Post("/wait", [&](const Request&, Response& res) {
        Gate g;
        bool now = false;
        {
            std::lock_guard<std::mutex> lk(mu);
            if (open_at_once) now = true;
            else waiting.push_back(&g);
        }
        if (now) {
            // Opened from another thread while this route is on its way to wait.
            std::lock_guard<std::mutex> lk(mu);
            openers.emplace_back([&g] { g.open(); });
        }
        g.wait();
        res.set_content("{\"ok\":true}", "application/json");
        if (now) {
            std::lock_guard<std::mutex> lk(mu);
            ++opened_at_once;
        }
    });
    router.Get("/fast", [](const Request&, Response& res) { res.set_content("{}", "application/json"); });
    HttpLimits limits;
    limits.threads = 2;
    limits.workers = 65;
    limits.per_address = 1000;
    HttpServer srv(router, limits);
    const int port = srv.bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    ASSERT_TRUE(srv.start());
    std::thread serving([&srv] { srv.wait(); });

    const std::string WAIT = "POST /wait HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n";
    constexpr int N = 64;
    std::vector<std::unique_ptr<Raw>> conns;
    for (int i = 0; i < N; ++i) {
        conns.push_back(std::make_unique<Raw>(port));
        ASSERT_TRUE(conns.back()->send(WAIT));
    }
    const auto t0 = Clock::now();
    for (;;) {
        {
            std::lock_guard<std::mutex> lk(mu);
            if (waiting.size() == N) break;
        }
        ASSERT_LT(ms_since(t0), 10000) << "the routes did not all get to wait";
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Raw fast(port);
    ASSERT_TRUE(fast.send("GET /fast HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_EQ(status_of(fast.read(1, 5000)), 200) << "a request waited behind routes that wait";
    for (auto& c : conns) EXPECT_EQ(Raw::count(c->read(1, 2)), 0);  // all still waiting
    {
        std::lock_guard<std::mutex> lk(mu);
        for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) (*it)->open();
        waiting.clear();
        open_at_once = true;
    }
    for (auto& c : conns) EXPECT_EQ(status_of(c->read(1, 5000)), 200);

    // Then each connection asks 20 more times, every gate opened as its route reaches it.
    for (int round = 2; round <= 21; ++round) {
        for (auto& c : conns) ASSERT_TRUE(c->send(WAIT));
        for (auto& c : conns) ASSERT_EQ(Raw::count(c->read(round, 5000)), round);
    }
    {
        std::lock_guard<std::mutex> lk(mu);
        EXPECT_EQ(opened_at_once, size_t(20 * N));
    }
    for (auto& t : openers) t.join();  // an opener may still be handing its route back
    srv.stop();
    serving.join();
}

// The server's own arguments: a value out of its range or not a whole number is refused with
// what was wanted, and the server does not start.
TEST(ServerArguments, NumbersOutOfRangeAreRefusedByName) {
    const struct {
        const char* args;
        const char* said;
    } cases[] = {
        {"--port 70000", "--port wants 0..65535, got 70000"},
        {"--port 12a", "--port wants 0..65535, got 12a"},
        {"--port -1", "--port wants 0..65535, got -1"},
        {"--per-address 0", "--per-address wants 1..1000000 connections, got 0"},
        {"--per-address 1000001", "--per-address wants 1..1000000 connections, got 1000001"},
        {"--time-shift 1e3", "--time-shift wants whole seconds within ten years, got 1e3"},
        {"--time-shift 400000000", "--time-shift wants whole seconds within ten years, got 400000000"},
        {"--rate 0", "--rate wants a number of requests, got 0"},
        {"--port", "--port needs a value"},
    };
    for (const auto& c : cases) {
        const std::string cmd = testsupport::server_path() + " --db /nonexistent/x.db " + c.args + " 2>&1";
        FILE* p = ::popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        const int rc = ::pclose(p);
        EXPECT_EQ(WEXITSTATUS(rc), 2) << c.args;
        EXPECT_NE(out.find(std::string("zarbad-server: ") + c.said + "\n"), std::string::npos) << c.args << ": " << out;
    }
}
