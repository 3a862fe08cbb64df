// zarbad-server as a program on loopback: what it refuses (a table of bad requests), what it keeps
// (one best entry per board and player, ranks, the save store), the operator's files, its log,
// and its clean stop.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "data/name_rules.h"
#include "platform/core/crypto.h"
#include "support/server_api.h"

using nlohmann::json;
using testsupport::Answer;
using testsupport::Api;
using testsupport::entry;
using testsupport::ServerRun;

namespace {

// One POST on a connection of its own, whose answer is never read: the connection is closed
// with it unread, as by a game killed or timed out before the answer came.
class Unanswered {
public:
    // Connects and writes the whole request before returning. A failure at any step leaves sent()
    // false instead of throwing, so a test must check sent() before relying on the request.
    Unanswered(int port, const std::string& path, const httplib::Headers& headers, const std::string& body) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // If connect fails the socket is still open here; the destructor closes it.
        if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return;
        std::string req = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
        for (const auto& [k, v] : headers) req += k + ": " + v + "\r\n";
        // Content-Length is the body's size in bytes, which matters for UTF-8 names: "سارا" is 4
        // letters but 8 bytes. A smaller number would cut the JSON short, and a larger one would
        // leave the server waiting for the rest.
        req += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        // MSG_NOSIGNAL turns a connection closed by the peer into an error return; without it
        // SIGPIPE would end the whole test program. A partial send counts as not sent.
        sent_ = ::send(fd_, req.data(), req.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(req.size());
    }
    ~Unanswered() { hang_up(); }
    bool sent() const { return sent_; }
    // May be called more than once: fd_ goes back to -1, so the destructor after an explicit
    // hang-up doesn't close a descriptor number that something else has been given since.
    void hang_up() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    bool sent_ = false;
};

// Whether the database holds a player for the device key, in the table given.
bool device_kept(const std::string& db_path, const char* table, const std::string& device) {
    // Reads the file through a connection of its own while the server is running. Every failure,
    // such as a file that can't be opened or a table that doesn't exist yet, comes back as false,
    // so a caller that polls simply tries again.
    sqlite3* db = nullptr;
    bool found = false;
    if (sqlite3_open_v2(db_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // The server may hold a lock at this moment; SQLite then retries for up to 2 seconds
        // before it reports busy.
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* st = nullptr;
        // SQLite can bind values but not table names, so the table is joined into the text and the
        // device is bound. The table must be a literal from the test itself.
        const std::string sql = std::string("SELECT 1 FROM ") + table + " WHERE device = ?1";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            // The device column holds the SHA-256 of the key in hex, so a search for the plain key
            // would find nothing.
            const std::string hash = zb::crypto::sha256_hex(device);
            sqlite3_bind_text(st, 1, hash.c_str(), -1, SQLITE_TRANSIENT);
            found = sqlite3_step(st) == SQLITE_ROW;
        }
        // Must come before the close, which refuses while a statement is still open. After a
        // failed prepare st is null, and finalizing null does nothing.
        sqlite3_finalize(st);
    }
    // Runs after a failed open too, because SQLite can hand back a handle that needs closing even
    // then.
    sqlite3_close(db);
    return found;
}

// The nested braces become a JSON object, since each inner pair starts with a string. The name is
// the same for every save made here, so tests that need another name build the body themselves.
json save_body(json content) { return {{"name", "main"}, {"content", content}}; }

// Each test gets a server run of its own and one player already identified on it. api is declared
// after srv, so the client is destroyed before the server it talks to.
struct ServerFixture : ::testing::Test {
    ServerRun srv{"api"};
    std::unique_ptr<Api> api;
    std::string token, secret;
    void SetUp() override {
        // The port is asked for after the start has succeeded. A failed ASSERT in SetUp also keeps
        // the test body from running against a server that isn't there.
        ASSERT_TRUE(srv.start()) << "zarbad-server did not come up";
        api = std::make_unique<Api>(srv.port());
        // This first identification brings no secret, so the server issues one along with the
        // token. From here on "r_player_one" is a known device, which the secret cases in
        // RefusesBadInput depend on.
        std::tie(token, secret) = api->identify("r_player_one");
        ASSERT_EQ(token.size(), 64u);
        ASSERT_EQ(secret.size(), 64u);
    }
    // Posts as the fixture's player; other players' entries have to go through api->call with
    // their own token.
    Answer post_entry(const json& body, const std::string& board = "score") {
        return api->call("POST", "/backend/boards/" + board + "/entries", body.dump(), Api::with(ServerRun::KEY, token));
    }
};

}  // namespace

TEST_F(ServerFixture, RefusesBadInput) {
    // 300 KiB, refused for its size with 413 although it isn't JSON either: the size is judged
    // before the content.
    const std::string big(300 * 1024, 'x');
    // Forty opening and forty closing brackets balance, so the text is well-formed JSON and can't
    // be refused as a syntax error.
    std::string deep;
    for (int i = 0; i < 40; ++i) deep += "[";
    for (int i = 0; i < 40; ++i) deep += "]";
    // Taken from the shared word list instead of being written out, so the case stays valid when
    // the list changes.
    const std::string offensive(zb::NameRules::BAD_WORDS.front());
    // This and the next three bodies start from an accepted entry and change one property, so the
    // field named in the answer can be traced to that change.
    json name_number = entry(100);
    name_number["properties"]["name"] = 7;
    json bad_car = entry(100);
    bad_car["properties"]["car"] = "Paykan 2";
    json bad_stars = entry(100);
    bad_stars["properties"]["stars"] = "6";
    json bad_time = entry(100);
    bad_time["properties"]["time"] = "1m";
    json no_props = {{"score", 100}, {"properties", "x"}};
    const std::string saves = "/backend/saves/";
    // 200 KiB is smaller than the 300 KiB body above on purpose: it has to pass the body limit to
    // reach the check of content.cfg, which answers 400 and not 413.
    const std::string big_cfg(200 * 1024, 'p');

    // Rows are filled by position, so the order of the members matters. An empty field means that
    // the answer's "field" isn't checked.
    struct Case {
        const char* what;
        std::string method, path, body;
        httplib::Headers headers;
        int status;
        std::string error, field;
    };
    // A valid key with a valid token. Cases about the key or the token replace just that part, so
    // that the other can't be the cause of the refusal.
    const auto K = Api::with(ServerRun::KEY, token);
    const std::string E = "/backend/boards/score/entries";
    // A value of the wrong type answers "field" with its name, while a number outside the rules
    // answers "score". 3000001 is one above the highest score taken, and 1e300 doesn't fit a
    // 64-bit integer, so it has to be refused before any conversion. The one-letter name is two
    // bytes in UTF-8, so a length counted in bytes would read it as 2.
    const std::vector<Case> cases = {
        {"oversized body", "POST", E, big, K, 413, "too_large", ""},
        {"not JSON", "POST", E, "{score: 1", K, 400, "json", ""},
        {"a JSON array", "POST", E, "[1,2]", K, 400, "json", ""},
        {"nested too deep", "POST", E, deep, K, 400, "json", ""},
        {"score as text", "POST", E, entry("100").dump(), K, 400, "field", "score"},
        {"score missing", "POST", E, json{{"properties", entry(1)["properties"]}}.dump(), K, 400, "field", "score"},
        {"score above the limit", "POST", E, entry(3000001).dump(), K, 400, "score", ""},
        {"huge score", "POST", E, entry(1e300).dump(), K, 400, "score", ""},
        {"zero score", "POST", E, entry(0).dump(), K, 400, "score", ""},
        {"negative score", "POST", E, entry(-5).dump(), K, 400, "score", ""},
        {"fractional score", "POST", E, entry(10.5).dump(), K, 400, "score", ""},
        {"properties not a map", "POST", E, no_props.dump(), K, 400, "field", "properties"},
        {"name not a text", "POST", E, name_number.dump(), K, 400, "field", "name"},
        {"offensive name", "POST", E, entry(100, offensive).dump(), K, 400, "name", ""},
        {"name too long", "POST", E, entry(100, "ابجدهوزحطیکلمنسعف").dump(), K, 400, "name", ""},
        {"name of one letter", "POST", E, entry(100, "ر").dump(), K, 400, "name", ""},
        {"name with a control", "POST", E, entry(100, std::string("ab") + char(7) + "cd").dump(), K, 400, "name", ""},
        {"bad car id", "POST", E, bad_car.dump(), K, 400, "field", "car"},
        {"bad stars", "POST", E, bad_stars.dump(), K, 400, "field", "stars"},
        {"bad time", "POST", E, bad_time.dump(), K, 400, "field", "time"},
        {"unknown board", "POST", "/backend/boards/daily/entries", entry(100).dump(), K, 404, "board", ""},
        {"wrong access key", "POST", E, entry(100).dump(), Api::with("wrong-key", token), 401, "key", ""},
        {"no access key", "GET", E, "", httplib::Headers{{"Authorization", "Bearer " + token}}, 401, "key", ""},
        {"unknown token", "POST", E, entry(100).dump(), Api::with(ServerRun::KEY, std::string(64, 'a')), 401, "token", ""},
        {"malformed token", "GET", E, "", Api::with(ServerRun::KEY, "abc"), 401, "token", ""},
        {"no token", "GET", saves, "", Api::with(ServerRun::KEY), 401, "token", ""},
        {"wrong service", "POST", "/backend/identify", json{{"service", "other"}, {"device", "r_x"}}.dump(),
         Api::with(ServerRun::KEY), 400, "service", ""},
        {"bad device key", "POST", "/backend/identify", json{{"service", "torvane"}, {"device", "r x"}}.dump(),
         Api::with(ServerRun::KEY), 400, "field", "device"},
        {"long device key", "POST", "/backend/identify", json{{"service", "torvane"}, {"device", std::string(65, 'a')}}.dump(),
         Api::with(ServerRun::KEY), 400, "field", "device"},
        {"secret not hex", "POST", "/backend/identify",
         json{{"service", "torvane"}, {"device", "r_z"}, {"secret", "nothex"}}.dump(), Api::with(ServerRun::KEY), 400,
         "field", "secret"},
        {"known device without its secret", "POST", "/backend/identify",
         json{{"service", "torvane"}, {"device", "r_player_one"}}.dump(), Api::with(ServerRun::KEY), 403, "secret", ""},
        {"known device, wrong secret", "POST", "/backend/identify",
         json{{"service", "torvane"}, {"device", "r_player_one"}, {"secret", std::string(64, 'b')}}.dump(),
         Api::with(ServerRun::KEY), 403, "secret", ""},
        {"save with a foreign member", "POST", saves, save_body({{"v", 1}, {"runs", 2}, {"evil", true}}).dump(), K, 400,
         "field", "content"},
        {"save runs as text", "POST", saves, save_body({{"v", 1}, {"runs", "2"}}).dump(), K, 400, "field", "content.runs"},
        {"save cash negative", "POST", saves, save_body({{"v", 1}, {"cash", -1}}).dump(), K, 400, "field", "content.cash"},
        {"save cfg too large", "POST", saves, save_body({{"v", 1}, {"cfg", big_cfg}}).dump(), K, 400, "field", "content.cfg"},
        {"save with a bad name", "POST", saves, json{{"name", "../x"}, {"content", {{"v", 1}}}}.dump(), K, 400, "field",
         "name"},
        {"update of a save that isn't there", "PATCH", "/backend/saves/999", save_body({{"v", 1}}).dump(), K, 404,
         "not_found", ""},
        {"unknown route", "GET", "/backend/nothing", "", K, 404, "not_found", ""},
    };
    for (const Case& c : cases) {
        Answer a = api->call(c.method, c.path, c.body, c.headers);
        EXPECT_EQ(a.status, c.status) << c.what;
        // An ASSERT, because json::value throws on anything but an object; the other checks are
        // EXPECTs so that one wrong case doesn't hide the rest.
        ASSERT_TRUE(a.body.is_object()) << c.what;
        EXPECT_EQ(a.body.value("error", ""), c.error) << c.what;
        if (!c.field.empty()) {
            EXPECT_EQ(a.body.value("field", ""), c.field) << c.what;
        }
    }
    // Nothing of the refused entries reached the board; 3,000,000 itself is taken.
    Answer page = api->call("GET", E, "", K);
    EXPECT_TRUE(page.body["entries"].empty());
    EXPECT_EQ(post_entry(entry(3000000)).status, 200);
}

// Uses its own server, since the low limits would get in the way of the fixture's tests.
TEST(ServerLimits, RateLimitPerPlayer) {
    // One request a second after a burst of ten: twenty quick requests must meet the limit.
    ServerRun srv("rate");
    ASSERT_TRUE(srv.start(ServerRun::KEY, {"--rate", "1", "--burst", "10"}));
    auto api = std::make_unique<Api>(srv.port());
    auto [token, secret] = api->identify("r_player_one");
    const auto K = Api::with(ServerRun::KEY, token);
    int ok = 0, limited = 0;
    std::string retry;
    for (int i = 0; i < 20; ++i) {
        Answer a = api->call("GET", "/backend/saves/", "", K);
        if (a.status == 200) ++ok;
        if (a.status == 429) {
            ++limited;
            retry = a.retry_after;
            EXPECT_EQ(a.body.value("error", ""), "rate");
        }
    }
    // The first ten pass on the burst and the other ten need refills. At one a second, the bound
    // of 5 refusals still holds if the loop takes about five seconds on a slow machine.
    EXPECT_GE(ok, 10);
    EXPECT_GE(limited, 5);
    EXPECT_FALSE(retry.empty());
    // A fresh token of the same player shares the player's bucket.
    auto [token2, none] = api->identify("r_player_one", secret);
    ASSERT_FALSE(token2.empty());
    int limited2 = 0;
    for (int i = 0; i < 5; ++i) limited2 += api->call("GET", "/backend/saves/", "", Api::with(ServerRun::KEY, token2)).status == 429;
    // The bucket was just emptied, so at most a refill or two may let a request through. A bucket
    // kept per token would have started full and passed all five.
    EXPECT_GE(limited2, 3);
    // Another player is not held back.
    auto [other, s2] = api->identify("r_player_two");
    // This request comes from the same address with the same access key, so a limit counted on
    // either of those would refuse it.
    EXPECT_EQ(api->call("GET", "/backend/saves/", "", Api::with(ServerRun::KEY, other)).status, 200);
}

TEST_F(ServerFixture, OneBestEntryPerBoardAndRanks) {
    const auto K = Api::with(ServerRun::KEY, token);
    Answer a = post_entry(entry(500));
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body.value("best", 0), 500);
    // A lower score is a success that changes nothing.
    a = post_entry(entry(400, "نام دیگر"));
    EXPECT_EQ(a.status, 200);
    EXPECT_TRUE(a.body.value("ok", false));
    // The answer gives the score that stands, 500, and not the 400 just sent.
    EXPECT_EQ(a.body.value("best", 0), 500);
    EXPECT_EQ(post_entry(entry(900)).body.value("best", 0), 900);
    // Bidi controls are stripped from the stored name.
    auto [t2, s2] = api->identify("r_two");
    auto [t3, s3] = api->identify("r_three");
    api->call("POST", "/backend/boards/score/entries", entry(1200, "\u202Eعلی\u202C").dump(), Api::with(ServerRun::KEY, t2));
    api->call("POST", "/backend/boards/score/entries", entry(700, "سارا").dump(), Api::with(ServerRun::KEY, t3));

    Answer page = api->call("GET", "/backend/boards/score/entries", "", K);
    ASSERT_EQ(page.status, 200);
    // A reference into page.body, so page has to stay alive and unchanged while rows is used.
    const json& rows = page.body["entries"];
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["score"], 1200);
    EXPECT_EQ(rows[0]["properties"]["name"], "علی");
    EXPECT_EQ(rows[1]["score"], 900);
    EXPECT_EQ(rows[1]["properties"]["name"], "رضا");
    // Positions count from 0: the scores 1200, 900 and 700 stand at 0, 1 and 2.
    EXPECT_EQ(rows[2]["position"], 2);
    // The player's own entry, with its rank.
    const int64_t me = rows[1]["alias"]["id"];
    Answer own = api->call("GET", "/backend/boards/score/entries?alias=" + std::to_string(me), "", K);
    ASSERT_EQ(own.body["entries"].size(), 1u);
    // The position is still the one on the whole board, with 1200 above it, and not the place
    // within the one-row answer, which would be 0.
    EXPECT_EQ(own.body["entries"][0]["position"], 1);
    // A page of one.
    EXPECT_EQ(api->call("GET", "/backend/boards/score/entries?limit=1", "", K).body["entries"].size(), 1u);
    // A limit that is too large is refused, not quietly cut down to the highest one allowed.
    EXPECT_EQ(api->call("GET", "/backend/boards/score/entries?limit=1000", "", K).status, 400);
    // The weekly board is a board of its own.
    EXPECT_TRUE(api->call("GET", "/backend/boards/weekly/entries", "", K).body["entries"].empty());
}

TEST_F(ServerFixture, SaveStoreIsEachPlayersOwn) {
    const auto K = Api::with(ServerRun::KEY, token);
    // cfg holds line breaks and an empty line, to show that the text comes back exactly as it was
    // sent.
    const json content = {{"v", 1}, {"runs", 4}, {"best", 900}, {"cash", 120}, {"cfg", "[p]\n\ncash=120\n"}};
    Answer c = api->call("POST", "/backend/saves/", save_body(content).dump(), K);
    ASSERT_EQ(c.status, 200);
    const int64_t id = c.body["save"]["id"];
    json changed = content;
    changed["runs"] = 5;
    EXPECT_EQ(api->call("PATCH", "/backend/saves/" + std::to_string(id), save_body(changed).dump(), K).status, 200);
    Answer list = api->call("GET", "/backend/saves/", "", K);
    // Still one save: the PATCH replaced the content under the same id and added no second one.
    ASSERT_EQ(list.body["saves"].size(), 1u);
    EXPECT_EQ(list.body["saves"][0]["content"]["runs"], 5);
    EXPECT_EQ(list.body["saves"][0]["content"]["cfg"], content["cfg"]);
    // Another player sees none of it and cannot change it.
    auto [other, s2] = api->identify("r_other");
    const auto O = Api::with(ServerRun::KEY, other);
    EXPECT_TRUE(api->call("GET", "/backend/saves/", "", O).body["saves"].empty());
    // The same 404 as for an id that doesn't exist, so the answer doesn't tell another player that
    // the save is there.
    EXPECT_EQ(api->call("PATCH", "/backend/saves/" + std::to_string(id), save_body(content).dump(), O).status, 404);
    // At most eight saves a player.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(api->call("POST", "/backend/saves/", save_body(content).dump(), K).status, 200);
    Answer full = api->call("POST", "/backend/saves/", save_body(content).dump(), K);
    EXPECT_EQ(full.status, 409);
    EXPECT_EQ(full.body.value("error", ""), "limit");
}

TEST_F(ServerFixture, OperatorFilesAreServedAsEdited) {
    const auto K = Api::with(ServerRun::KEY, token);
    // Before the operator writes the file there is no update to report. The call carries neither
    // key nor token.
    EXPECT_EQ(api->call("GET", "/update", "", {}).status, 404);
    srv.write_file(srv.update_file(),
                   R"({"latest_version":" 1.6.0 ","force_update":"yes","title":"نسخه‌ی جدید","update_url":"market://details?id=x","extra":1})");
    // Gives the running server a little over a second to notice the edit; it is neither restarted
    // nor signalled.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    Answer u = api->call("GET", "/update", "", {});
    ASSERT_EQ(u.status, 200);
    // Text is passed on as the operator wrote it, spaces included, so a reader of the version has
    // to trim it.
    EXPECT_EQ(u.body["latest_version"], " 1.6.0 ");
    EXPECT_EQ(u.body["force_update"], false);  // not a boolean: not forced
    EXPECT_FALSE(u.body.contains("extra"));
    EXPECT_FALSE(u.body.contains("message"));

    // The live configuration, and its word lists taken into the server's own name check.
    EXPECT_TRUE(api->call("GET", "/backend/config", "", K).body["properties"].empty());
    // The name is accepted before the list is in place, which shows that the refusal further down
    // comes from the new list and not from the built-in one.
    EXPECT_EQ(post_entry(entry(100, "زرشک")).status, 200);
    srv.write_file(srv.config_file(), R"({"properties":{"badwords_1":"زرشک, فلفل","motd":"سلام","n":3}})");
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    Answer cfg = api->call("GET", "/backend/config", "", K);
    EXPECT_EQ(cfg.body["properties"]["badwords_1"], "زرشک, فلفل");
    // n is a number and is dropped, while the text properties are served.
    EXPECT_FALSE(cfg.body["properties"].contains("n"));
    EXPECT_EQ(post_entry(entry(200, "زرشک")).body.value("error", ""), "name");
}

TEST(ServerProcess, NoKeyMeansOffAndLogsHoldNoSecrets) {
    ServerRun off("off");
    ASSERT_TRUE(off.start(""));
    Api a(off.port());
    Answer r = a.call("POST", "/backend/identify", R"({"service":"torvane","device":"r_x"})", Api::with(""));
    EXPECT_EQ(r.status, 503);
    EXPECT_EQ(r.body.value("error", ""), "off");
    EXPECT_EQ(off.stop(), 0);

    ServerRun srv("log");
    ASSERT_TRUE(srv.start());
    Api b(srv.port());
    auto [token, secret] = b.identify("r_logged");
    ASSERT_FALSE(token.empty());
    b.call("POST", "/backend/boards/score/entries", entry(10).dump(), Api::with(ServerRun::KEY, token));
    // Puts the token into the address itself, so a log that wrote out the full query string would
    // fail the check below.
    b.call("GET", "/backend/saves/?x=" + token, "", Api::with(ServerRun::KEY, token));
    // The log is read after the process has ended, so the line about stopping is already in it.
    EXPECT_EQ(srv.stop(), 0);  // SIGTERM: a clean stop
    std::ifstream f(srv.log_file());
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string log = ss.str();
    // The two positive checks come first for a reason: with an empty or unreadable log, the
    // searches for secrets would pass without proving anything.
    EXPECT_NE(log.find("POST /backend/identify 200"), std::string::npos);
    EXPECT_NE(log.find("stopped"), std::string::npos);
    EXPECT_EQ(log.find(token), std::string::npos);
    EXPECT_EQ(log.find(secret), std::string::npos);
    EXPECT_EQ(log.find(ServerRun::KEY), std::string::npos);
}

TEST(ServerProcess, AcceptedWritesOutliveAKill) {
    ServerRun srv("kill");
    ASSERT_TRUE(srv.start());
    // Declared outside the block because the token issued before the kill is used again after the
    // restart.
    std::string token, secret;
    {
        Api a(srv.port());
        std::tie(token, secret) = a.identify("r_kill");
        EXPECT_EQ(a.call("POST", "/backend/boards/score/entries", entry(4321).dump(), Api::with(ServerRun::KEY, token)).status,
                  200);
    }
    // The process gets no chance to flush or close anything, so what survives is what had been
    // stored by the time the 200 was sent.
    srv.kill9();
    ASSERT_TRUE(srv.start());
    // A new client, built from the port of the second start; the first one went with its block.
    Api a(srv.port());
    // The token and the entry are both still there.
    Answer page = a.call("GET", "/backend/boards/score/entries", "", Api::with(ServerRun::KEY, token));
    ASSERT_EQ(page.status, 200);
    ASSERT_EQ(page.body["entries"].size(), 1u);
    EXPECT_EQ(page.body["entries"][0]["score"], 4321);
}

TEST(ServerIdentity, AFirstIdentificationWhoseAnswerIsLostIsMadeAgain) {
    ServerRun srv("lost");
    ASSERT_TRUE(srv.start());
    Api api(srv.port());
    // One way of identifying, with the table its players are kept in. The two routes use separate
    // tables, so the same device keys are new again on the second pass of the loop.
    struct Route {
        const char* what;
        std::string path;
        json body;  // without the device and the secret
        httplib::Headers headers;
        const char* table;
    };
    const Route routes[] = {
        {"backend", "/backend/identify", {{"service", "torvane"}}, Api::with(ServerRun::KEY), "players"},
        {"online", "/v1/register", {{"name", "سارا"}}, {}, "online_players"},
    };
    for (const Route& r : routes) {
        // The game makes its own secret and sends it from the first identification on.
        const std::string secret = zb::crypto::random_hex(32);
        json first = r.body;
        first["device"] = "r_lost";
        first["secret"] = secret;
        // A normal client call would wait for the answer, so the request goes out on a raw socket
        // that stays open until hang_up.
        Unanswered hung(srv.port(), r.path, r.headers, first.dump());
        ASSERT_TRUE(hung.sent()) << r.what;
        // The server has made the player and kept it before the game hangs up unanswered.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The answer isn't read, so the database is the one sign that the player was made. Hanging
        // up earlier could leave the repeat below as the first identification, and the test would
        // prove nothing.
        while (!device_kept(srv.db(), r.table, "r_lost") && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Looks once more, so that running out of the 10 seconds fails here and isn't mistaken for
        // success.
        ASSERT_TRUE(device_kept(srv.db(), r.table, "r_lost")) << r.what;
        hung.hang_up();
        // The same request again gets in, and issues nothing that could be lost in turn.
        const Answer again = api.call("POST", r.path, first.dump(), r.headers);
        EXPECT_EQ(again.status, 200) << r.what;
        EXPECT_EQ(again.body.value("token", "").size(), 64u) << r.what;
        EXPECT_FALSE(again.body.contains("secret")) << r.what;
        // Another device that knows the key, without that secret, takes nobody over.
        json thief = r.body;
        thief["device"] = "r_lost";
        EXPECT_EQ(api.call("POST", r.path, thief.dump(), r.headers).status, 403) << r.what;
        thief["secret"] = zb::crypto::random_hex(32);
        EXPECT_EQ(api.call("POST", r.path, thief.dump(), r.headers).status, 403) << r.what;
        // A device that brings no secret is still issued one, once: the profiles that hold a
        // secret issued so keep working with it.
        json plain = r.body;
        plain["device"] = "r_plain";
        const Answer issued = api.call("POST", r.path, plain.dump(), r.headers);
        ASSERT_EQ(issued.status, 200) << r.what;
        // The empty default turns a missing secret into a failed size check instead of an
        // exception.
        const std::string given = issued.body.value("secret", "");
        ASSERT_EQ(given.size(), 64u) << r.what;
        plain["secret"] = given;
        const Answer back = api.call("POST", r.path, plain.dump(), r.headers);
        EXPECT_EQ(back.status, 200) << r.what;
        // The issued secret is handed out in the first answer and not repeated, so a device that
        // loses it can't get it by asking again.
        EXPECT_FALSE(back.body.contains("secret")) << r.what;
    }
}
