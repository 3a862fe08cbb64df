// The backend client and the update check against a stand-in service whose answers nest far
// deeper than any real one, on every route: each answer is refused unread and the call fails
// (before, the library's copy of a saves list nested 300,000 deep ran the stack out).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/net/http.h"
#include "server/http_server.h"
#include "services/backend.h"
#include "services/update_checker.h"

using namespace zb;
using nlohmann::json;

namespace {

// Answers every request with the status and body set last (on the server's own HTTP layer).
struct StandIn {
    server::Router router;
    std::unique_ptr<server::HttpServer> srv;
    std::thread th;
    int port = 0;
    // Guards status, body and paths, which the server's worker threads use in the handler while
    // the test thread uses them through answer_with() and last_path().
    std::mutex m;
    int status = 200;
    std::string body;
    std::vector<std::string> paths;
    StandIn() {
        auto answer = [this](const server::Request& req, server::Response& res) {
            std::lock_guard<std::mutex> lock(m);
            // Noted before the answer goes out, so by the time a client callback has run,
            // last_path() already names the request it belongs to.
            paths.push_back(req.method + " " + req.path);
            res.status = status;
            res.set_content(body, "application/json");
        };
        router.Get(".*", answer);
        router.Post(".*", answer);
        router.Patch(".*", answer);
        server::HttpLimits limits;
        limits.workers = 4;
        srv = std::make_unique<server::HttpServer>(router, limits);
        // Port 0 lets the system pick a free port, and bind() hands back the one chosen. The
        // thread is started only if both bind and start succeed, which is why the destructor asks
        // joinable() first.
        port = srv->bind("127.0.0.1", 0);
        if (port > 0 && srv->start()) th = std::thread([this] { srv->wait(); });
    }
    // The client lets go of its requests and kept connections before the server stops. The thread
    // sits in srv->wait(), so the stop has to come before the join, and the join before srv is
    // destroyed.
    ~StandIn() {
        net::Http::main().cancel_all();
        net::Http::main().close_idle();
        srv->stop();
        if (th.joinable()) th.join();
    }
    void answer_with(int s, std::string b) {
        std::lock_guard<std::mutex> lock(m);
        status = s;
        body = std::move(b);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }
    std::string last_path() {
        std::lock_guard<std::mutex> lock(m);
        return paths.empty() ? "" : paths.back();
    }
};

// Polls the client until `done` holds; false on time-out.
bool pump(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        net::Http::main().poll();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Depth 2 gives [[]], so the text is twice the depth in bytes.
std::string nested_list(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }
// Depth 2 gives {"a":{"a":1}}, six bytes a level plus one: 300,000 levels make 1,800,001 bytes.
std::string nested_object(size_t depth) {
    std::string s;
    for (size_t i = 0; i < depth; ++i) s += "{\"a\":";
    return s + "1" + std::string(depth, '}');
}

}  // namespace

TEST(DeepAnswers, EveryBackendRouteAndTheUpdateCheckFail) {
    StandIn svc;
    Backend b;
    b.base_url = svc.url();
    b.access_key = "k";
    struct Body {
        const char* what;
        int status;
        std::string text;
    };
    // The second body carries well-formed fields beside the deep "x", so a client that skipped
    // unknown members would take it for a success. The third pairs the nesting with an error
    // status, the path on which a client reads the error text.
    const Body bodies[] = {
        {"an object nested 300,000 deep", 200, nested_object(300'000)},
        {"a member nested 500,000 deep", 200,
         R"({"alias": {"id": 1}, "token": "t", "ok": true, "saves": [], "entries": [], "properties": {}, "x": )" +
             nested_list(500'000) + "}"},
        {"a refusal whose error nests 70,000 deep", 400, R"({"error": )" + nested_list(70'000) + "}"},
    };
    for (const Body& body : bodies) {
        SCOPED_TRACE(body.what);
        svc.answer_with(body.status, body.text);

        bool done = false;
        // Starts out filled, so the check for empty below passes only if the callback really
        // stored an empty result. `added`, `page` and `props` start at the success value for the
        // same reason.
        std::optional<Backend::Identity> id{Backend::Identity{}};
        b.identify("torvane", "dev", "", [&](auto r) { id = r; done = true; });
        ASSERT_TRUE(pump([&] { return done; }));
        EXPECT_EQ(svc.last_path(), "POST /backend/identify");
        EXPECT_FALSE(id);
        EXPECT_FALSE(b.identified());

        done = false;
        bool added = true;
        b.add_entry("score", 10, {{"name", "x"}}, [&](bool ok) { added = ok; done = true; });
        ASSERT_TRUE(pump([&] { return done; }));
        EXPECT_EQ(svc.last_path(), "POST /backend/boards/score/entries");
        EXPECT_FALSE(added);

        // Read once without an alias and once with alias 3; the recorded path is the same for
        // both.
        for (std::optional<int64_t> alias : {std::optional<int64_t>{}, std::optional<int64_t>{3}}) {
            done = false;
            std::optional<std::vector<BackendEntry>> page{std::vector<BackendEntry>{}};
            b.read_entries("weekly", alias, [&](auto p) { page = std::move(p); done = true; });
            ASSERT_TRUE(pump([&] { return done; }));
            EXPECT_EQ(svc.last_path(), "GET /backend/boards/weekly/entries");
            EXPECT_FALSE(page);
        }

        // The save store: a refused answer is no answer (status 0), so a list is never taken for
        // one without saves, nor a create or update for one that went through.
        for (const char* method : {"GET", "POST", "PATCH"}) {
            done = false;
            // Neither -1 nor an array is an expected result, so the checks below can't pass on
            // values left untouched.
            int status = -1;
            json got = json::array();
            const std::string path = std::string(method) == "PATCH" ? "/5" : "/";
            b.save_request(method, path, json{{"name", "main"}}, [&](int st, const json& j) {
                status = st;
                got = j;
                done = true;
            });
            ASSERT_TRUE(pump([&] { return done; }));
            EXPECT_EQ(svc.last_path(), std::string(method) + " /backend/saves" + path);
            // Holds for the 400 body too: the caller sees 0, not the status the server sent.
            EXPECT_EQ(status, 0) << method;
            EXPECT_TRUE(got.is_object() && got.empty()) << method;
        }

        done = false;
        std::optional<std::vector<std::pair<std::string, std::string>>> props{
            std::vector<std::pair<std::string, std::string>>{}};
        b.live_config([&](auto p) { props = std::move(p); done = true; });
        ASSERT_TRUE(pump([&] { return done; }));
        EXPECT_EQ(svc.last_path(), "GET /backend/config");
        EXPECT_FALSE(props);

        // The update check: no notice, at most its own 64 KiB read.
        UpdateChecker::Options o;
        o.url = svc.url() + "/update";
        // 9.9 is newer than 1.0 and the own version is known, so nothing but the nesting can keep
        // the notice back.
        o.own_version = "1.0";
        o.version_known = true;
        UpdateChecker check(o);
        int notices = 0;
        check.update_available.connect([&](const UpdateInfo&) { ++notices; });
        // 20,000 levels are 40,000 brackets, 40,032 bytes in all, which stays below 64 KiB: the
        // refusal comes from the depth and not from the size.
        const std::string deep_update = R"({"latest_version": "9.9", "x": )" + nested_list(20'000) + "}";
        svc.answer_with(200, deep_update);
        check.check();
        // A refused check calls nobody back, so the end is read from outside. The path alone is
        // too early, being noted before the answer is sent; the last path before this was the
        // config one, so an idle client alone doesn't end the wait either.
        ASSERT_TRUE(pump([&] { return svc.last_path() == "GET /update" && net::Http::main().in_flight() == 0; }));
        EXPECT_EQ(notices, 0);
        // The same text given straight to the parser, so the silence above isn't just a failed
        // transfer.
        EXPECT_FALSE(UpdateChecker::handle(deep_update, o));
    }
}
