// The online client against a fake transport: results as values, one registration for calls
// that start together, the 401 path, the cash gate, claims, the word lists and match
// configurations.
#include "online/online_fakes.h"

#include <gmock/gmock.h>

#include <fstream>

#include "data/cat.h"
#include "game/world/run_book.h"

using namespace zb;
using nlohmann::json;

namespace {
std::string ghost_text(size_t samples) {
    std::string raw;
    for (size_t i = 0; i < samples; ++i) GhostTrack::pack(raw, {double(i), 1.0}, 0.1, false, false);
    return samples ? GhostTrack::from_bytes(raw).encode() : std::string();
}
}  // namespace

TEST_F(OnlineTest, ResultMapping) {
    struct Case {
        const char* what;
        bool transport_ok;
        int status;
        std::string body;
        bool ok;
        int want_status;
        std::string error;
        bool has_data;
    };
    const Case cases[] = {
        {"an object", true, 200, R"({"duels":[]})", true, 200, "", true},
        {"200 with a list", true, 200, "[1,2]", true, 200, "", false},
        {"200 with no JSON", true, 200, "<html>", true, 200, "", false},
        {"the service's word", true, 409, R"({"error":"cash"})", false, 409, "cash", true},
        {"an error that is not text", true, 400, R"({"error":7})", false, 400, "7", true},
        {"no word", true, 500, "oops", false, 500, "net", false},
        {"a 404 with an object", true, 404, R"({"x":1})", false, 404, "net", true},
        {"nothing came back", false, 0, "", false, 0, "net", false},
    };
    for (const Case& c : cases) {
        OnlineResult got;
        bool answered = false;
        online->_http("GET", "/v1/duels", json::object(), [&](OnlineResult r) {
            got = std::move(r);
            answered = true;
        });
        net.answer(c.status, c.body, c.transport_ok);
        ASSERT_TRUE(answered) << c.what;
        EXPECT_EQ(got.ok, c.ok) << c.what;
        EXPECT_EQ(got.status, c.want_status) << c.what;
        EXPECT_EQ(got.error, c.error) << c.what;
        EXPECT_TRUE(got.data.is_object()) << c.what;
        EXPECT_EQ(!got.data.empty(), c.has_data) << c.what;
    }

    // A request that cannot start, and a service that is off: answered later, never at once.
    net.refuse = true;
    OnlineResult got;
    bool answered = false;
    online->_http("GET", "/v1/duels", json::object(), [&](OnlineResult r) {
        got = std::move(r);
        answered = true;
    });
    EXPECT_FALSE(answered);
    run_deferred();
    EXPECT_TRUE(answered);
    EXPECT_EQ(got.error, "request");
    EXPECT_EQ(got.status, 0);
    net.refuse = false;
    online->url = "";
    answered = false;
    online->duel_list([&](OnlineResult r) {
        got = std::move(r);
        answered = true;
    });
    run_deferred();
    EXPECT_TRUE(answered);
    EXPECT_EQ(got.error, "off");
}

TEST_F(OnlineTest, RequestForm) {
    online->duel_start(100, [](OnlineResult) {});
    ASSERT_EQ(net.sent.size(), 1u);
    const OnlineRequest& reg = net.sent[0];
    EXPECT_EQ(reg.method, "POST");
    EXPECT_EQ(reg.url, "http://127.0.0.1:9/v1/register");
    EXPECT_THAT(reg.headers, ::testing::Contains("Content-Type: application/json"));
    EXPECT_THAT(reg.headers, ::testing::Contains("Accept: application/json"));
    EXPECT_EQ(reg.timeout, 15.0);
    const json body = json::parse(reg.body);
    EXPECT_EQ(body["device"], "dev_test");
    EXPECT_EQ(body["name"], save->player_name);
    register_ok("abc");
    ASSERT_EQ(net.sent.size(), 2u);
    const OnlineRequest& start = net.sent[1];
    EXPECT_THAT(start.headers, ::testing::Contains("Authorization: Bearer abc"));
    const json sb = json::parse(start.body);
    EXPECT_EQ(sb["stake"], 100);
    EXPECT_EQ(sb["car"], std::string(Cat::car(save->car).id));
    // A GET has an empty body; an empty map goes out as {}.
    net.answer(500, "");
    online->league_status([](OnlineResult) {});
    EXPECT_EQ(net.sent.back().method, "GET");
    EXPECT_EQ(net.sent.back().body, "");
    net.answer(500, "");
    online->league_join(0, [](OnlineResult) {});
    EXPECT_EQ(net.sent.back().body, "{}");
}

TEST_F(OnlineTest, CallsThatStartTogetherShareOneRegistration) {
    int answers = 0;
    online->duel_list([&](OnlineResult r) { answers += r.ok; });
    online->league_status([&](OnlineResult r) { answers += r.ok; });
    online->collect_claims();
    ASSERT_EQ(net.sent.size(), 1u);  // one registration, the rest wait for it
    EXPECT_TRUE(online->registering());
    register_ok();
    EXPECT_EQ(online->registrations(), 1);
    EXPECT_EQ(net.count("/v1/register"), 1u);
    EXPECT_EQ(net.count("/v1/duels"), 1u);
    EXPECT_EQ(net.count("/v1/league"), 1u);
    EXPECT_EQ(net.count("/v1/claims"), 1u);
    while (!net.queue.empty()) net.answer(200, "{}");
    EXPECT_EQ(answers, 2);
    // The token is held: later calls go straight out.
    online->duel_list([](OnlineResult) {});
    EXPECT_EQ(net.count("/v1/register"), 1u);
}

TEST_F(OnlineTest, ARefusedTokenRegistersOnceAndRepeatsOnce) {
    online->duel_list([](OnlineResult) {});
    register_ok("old");
    net.answer(200, "{}");
    // The token has gone stale: one new registration, then the same request once more.
    OnlineResult got;
    online->duel_list([&](OnlineResult r) { got = std::move(r); });
    net.answer(401, R"({"error":"token"})");
    ASSERT_EQ(net.queue.size(), 1u);
    EXPECT_EQ(FakeTransport::path(net.queue.front().req), "/v1/register");
    register_ok("new");
    ASSERT_EQ(net.queue.size(), 1u);
    EXPECT_EQ(FakeTransport::path(net.queue.front().req), "/v1/duels");
    EXPECT_THAT(net.queue.front().req.headers, ::testing::Contains("Authorization: Bearer new"));
    net.answer(200, R"({"stakes":[100]})");
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(online->registrations(), 2);

    // A second refusal after the new registration is given back as it is: no further retry.
    online->duel_list([&](OnlineResult r) { got = std::move(r); });
    net.answer(401, R"({"error":"token"})");
    register_ok("newer");
    net.answer(401, R"({"error":"token"})");
    EXPECT_TRUE(net.queue.empty());
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.status, 401);
    EXPECT_EQ(got.error, "token");

    // A registration that fails: "no_token" for that call; the next call tries again.
    online->duel_list([&](OnlineResult r) { got = std::move(r); });
    net.answer(401, "{}");
    net.answer(500, "{}");  // the new registration fails
    run_deferred();
    EXPECT_EQ(got.status, 401);  // the first answer stands
    online->duel_list([&](OnlineResult r) { got = std::move(r); });
    net.answer(503, "{}");
    run_deferred();
    EXPECT_EQ(got.error, "no_token");
    EXPECT_EQ(got.status, 0);
    online->duel_list([&](OnlineResult r) { got = std::move(r); });
    EXPECT_EQ(FakeTransport::path(net.queue.front().req), "/v1/register");
}

TEST_F(OnlineTest, TheDeviceSecretIsKeptBeforeItIsFirstSentAndSentEveryTime) {
    auto on_disk = [&] {
        SaveOptions so;
        so.path = save->path();
        so.legacy_path = (dir / "none.cfg").string();
        Save again(so);
        again.start({});
        auto it = again.device_secrets.find("online|dev_test");
        return it == again.device_secrets.end() ? std::string() : it->second;
    };
    OnlineResult got;
    online->duel_list([&](OnlineResult r) { got = std::move(r); });
    ASSERT_EQ(net.sent.size(), 1u);
    const std::string secret = json::parse(net.sent[0].body).value("secret", "");
    ASSERT_EQ(secret.size(), 64u);
    EXPECT_EQ(secret.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(on_disk(), secret);  // in the profile's file while the request is on its way
    EXPECT_EQ(save->cloud_text().find(secret), std::string::npos);
    // The answer is lost: the next registration sends the same secret.
    net.answer(0, "", false);
    run_deferred();
    EXPECT_EQ(got.error, "no_token");
    online->duel_list([&](OnlineResult r) { got = std::move(r); });
    EXPECT_EQ(json::parse(net.sent.back().body).value("secret", ""), secret);
    register_ok();
    net.answer(200, "{}");
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(on_disk(), secret);

    // A service that issues its own secret to a device that brought one of its own (an older
    // server) is followed; a malformed one is not taken.
    const std::string issued(64, 'e');
    for (const std::string& answer : {std::string("not hex"), issued}) {
        make_client();
        online->duel_list([](OnlineResult) {});
        net.answer(200, json{{"token", "t2"}, {"secret", answer}}.dump());
        net.answer(200, "{}");
    }
    EXPECT_EQ(on_disk(), issued);
    // A profile holding a secret issued that way sends it as it is.
    make_client();
    online->duel_list([](OnlineResult) {});
    EXPECT_EQ(json::parse(net.sent.back().body).value("secret", ""), issued);
    register_ok();
    net.answer(200, "{}");

    // A profile that cannot be written sends no secret it could lose: no registration at all,
    // and the next call tries again.
    save->device_secrets.clear();
    const std::string good = save->path();
    save->set_path((dir / "a_file" / "save.cfg").string());
    std::ofstream(dir / "a_file") << "x";
    make_client();
    const size_t sent = net.sent.size();
    online->duel_list([&](OnlineResult r) { got = std::move(r); });
    run_deferred();
    EXPECT_EQ(net.sent.size(), sent);
    EXPECT_EQ(got.error, "no_token");
    EXPECT_TRUE(save->device_secrets.empty());
    save->set_path(good);
    online->duel_list([](OnlineResult) {});
    EXPECT_EQ(net.sent.size(), sent + 1);
    EXPECT_EQ(json::parse(net.sent.back().body).value("secret", "").size(), 64u);
}

TEST_F(OnlineTest, TheCashGateComesBeforeAnyRequest) {
    save->cash = 99;
    save->save();
    OnlineResult got;
    online->duel_start(100, [&](OnlineResult r) { got = std::move(r); });
    run_deferred();
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.error, "cash");
    EXPECT_EQ(got.status, 0);
    EXPECT_TRUE(got.data.empty());
    online->league_join(150, [&](OnlineResult r) { got = std::move(r); });
    run_deferred();
    EXPECT_EQ(got.error, "cash");
    EXPECT_TRUE(net.sent.empty());  // no registration either
    EXPECT_EQ(save->cash, 99);
    EXPECT_FALSE(save->duel_pending);
    // A stake of nothing is no duel.
    online->duel_start(0, [&](OnlineResult r) { got = std::move(r); });
    run_deferred();
    EXPECT_EQ(got.error, "request");
    EXPECT_TRUE(net.sent.empty());
}

TEST_F(OnlineTest, AnAcceptedDuelIsPaidAndKeptInTheProfileInOneWrite) {
    const std::string ghost = ghost_text(30);
    OnlineResult got;
    online->duel_start(500, [&](OnlineResult r) { got = std::move(r); });
    register_ok();
    net.answer(200, json{{"duel", 42},
                         {"role", "b"},
                         {"car", "pride"},
                         {"city", "shiraz"},
                         {"seed", 4294967295u},
                         {"rival", {{"name", "\u202eعلی"}, {"score", 1234}, {"ghost", ghost}}}}
                        .dump());
    ASSERT_TRUE(got.ok);
    EXPECT_EQ(save->cash, 500);
    ASSERT_TRUE(save->duel_pending);
    EXPECT_THAT(money, ::testing::Contains("Sink:500:online:duel_stake"));
    // The file holds both the payment and the duel: a restart finds the duel to race.
    SaveOptions so;
    so.path = save->path();
    so.legacy_path = (dir / "none.cfg").string();
    Save again(so);
    again.start({});
    EXPECT_EQ(again.cash, 500);
    ASSERT_TRUE(again.duel_pending);
    EXPECT_EQ(*again.duel_pending, *save->duel_pending);
    EXPECT_EQ(again.duel_pending->duel, 42);
    EXPECT_EQ(again.duel_pending->seed, 4294967295u);
    EXPECT_EQ(again.duel_pending->rival_name, "علی");  // without the override
    EXPECT_EQ(again.duel_pending->rival_ghost, ghost);

    // A refused start spends nothing and keeps nothing.
    save->duel_pending.reset();
    online->duel_start(100, [&](OnlineResult r) { got = std::move(r); });
    net.answer(409, R"({"error":"stake"})");
    EXPECT_EQ(got.error, "stake");
    EXPECT_EQ(save->cash, 500);
    EXPECT_FALSE(save->duel_pending);
}

TEST_F(OnlineTest, ClaimsArePaidOnceAndConfirmedById) {
    std::vector<std::pair<int64_t, std::vector<ClaimLine>>> paid;
    save->claimed = {7};
    save->cash = 0;
    save->save();
    online->claims_paid.connect([&](int64_t total, std::vector<ClaimLine> lines) { paid.emplace_back(total, lines); });
    online->collect_claims();
    register_ok();
    net.answer(200, json{{"claims",
                          {{{"id", 7}, {"amount", 500}, {"reason", "duel_win"}},          // paid before
                           {{"id", 8}, {"amount", 930}, {"reason", "duel_win"}},
                           {{"id", 8}, {"amount", 930}, {"reason", "duel_win"}},          // the same twice
                           {{"id", 9}, {"amount", 100}, {"reason", "duel_draw"}},
                           {{"id", 10}, {"amount", 100}, {"reason", "duel_refund"}},
                           {{"id", 11}, {"amount", 250}, {"reason", "league_prize"}},
                           {{"id", 12}, {"amount", 40}, {"reason", "gift_of_the_day"}},   // unknown reason
                           {{"id", 13}, {"amount", 0}, {"reason", "duel_win"}},           // nothing to pay
                           {{"id", 14}, {"amount", -50}, {"reason", "duel_win"}},
                           {{"id", 15}, {"amount", Online::CLAIM_MAX + 1}, {"reason", "duel_win"}},
                           {{"id", "16"}, {"amount", 70}, {"reason", "duel_win"}},        // no whole id
                           {{"id", 17.5}, {"amount", 70}, {"reason", "duel_win"}},
                           {{"amount", 70}, {"reason", "duel_win"}}}}}
                        .dump());
    EXPECT_EQ(save->cash, 930 + 100 + 100 + 250 + 40);
    // The confirmation names every claim with a whole id, paid now or before.
    ASSERT_EQ(net.queue.size(), 1u);
    const OnlineRequest done_req = net.answer(200, "{}");
    EXPECT_EQ(FakeTransport::path(done_req), "/v1/claims/done");
    EXPECT_EQ(json::parse(done_req.body)["ids"], json({7, 8, 9, 10, 11, 12, 13, 14, 15}));
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].first, 1420);
    ASSERT_EQ(paid[0].second.size(), 5u);
    EXPECT_EQ(paid[0].second[0].text, "برد مسابقه‌ی تک‌به‌تک");
    EXPECT_EQ(paid[0].second[1].text, "مساوی تک‌به‌تک (پول برگشت)");
    EXPECT_EQ(paid[0].second[2].text, "کسی به چالشت جواب نداد (پول برگشت)");
    EXPECT_EQ(paid[0].second[3].text, "جایزه‌ی لیگ هفتگی");
    EXPECT_EQ(paid[0].second[4].text, "جایزه");
    EXPECT_EQ(paid[0].second[4].dollars, 40);
    EXPECT_THAT(money, ::testing::Contains("Source:930:online:duel_win"));

    // The same claims again (the confirmation was lost): confirmed again, paid nothing.
    online->collect_claims();
    net.answer(200, json{{"claims", {{{"id", 8}, {"amount", 930}, {"reason", "duel_win"}}}}}.dump());
    EXPECT_EQ(FakeTransport::path(net.answer(500, "")), "/v1/claims/done");
    EXPECT_EQ(save->cash, 1420);
    EXPECT_EQ(paid.size(), 1u);

    // The profile on disk holds the ids with the money.
    SaveOptions so;
    so.path = save->path();
    so.legacy_path = (dir / "none.cfg").string();
    Save again(so);
    again.start({});
    EXPECT_EQ(again.cash, 1420);
    EXPECT_THAT(again.claimed, ::testing::IsSupersetOf({7, 8, 9, 10, 11, 12}));

    // A failed claims call pays and saves nothing.
    online->collect_claims();
    net.answer(500, "");
    EXPECT_TRUE(net.queue.empty());
    EXPECT_EQ(save->cash, 1420);
}

TEST_F(OnlineTest, PaidIdsKeepTheNewest300) {
    save->claimed.clear();
    for (int64_t i = 1; i <= 299; ++i) save->claimed.push_back(i);
    save->save();
    online->collect_claims();
    register_ok();
    json list = json::array();
    for (int64_t i = 1000; i < 1005; ++i) list.push_back({{"id", i}, {"amount", 10}, {"reason", "league_prize"}});
    net.answer(200, json{{"claims", list}}.dump());
    ASSERT_EQ(save->claimed.size(), Online::CLAIMED_KEEP);
    EXPECT_EQ(save->claimed.front(), 5);  // the four oldest dropped
    EXPECT_EQ(save->claimed.back(), 1004);
}

TEST_F(OnlineTest, WordListsReplaceTheStoredOnesOnlyWhenEverySourceAnswered) {
    NameRules::set_extra({"old"}, {"oldpart"}, false);
    backend_on = true;
    live_config = [](auto cb) { cb(std::vector<std::pair<std::string, std::string>>{{"badwords_1", "foo, bar"}}); };
    bool any = false;
    // The service fails: the backend answered, but the stored union is not replaced.
    online->fetch_bad_words([&](bool a) { any = a; });
    net.answer(500, "");
    EXPECT_TRUE(any);
    EXPECT_EQ(NameRules::extra_words(), std::vector<std::string>{"old"});
    // Both answer: the backend's words first, then the service's new ones; entries and counts
    // capped.
    json words = json::array({"bar", "baz", std::string(41, 'x'), 12});
    json parts = json::array();
    for (int i = 0; i < 3000; ++i) parts.push_back("p" + std::to_string(i));
    online->fetch_bad_words([&](bool a) { any = a; });
    net.answer(200, json{{"words", words}, {"parts", parts}}.dump());
    EXPECT_EQ(NameRules::extra_words(), (std::vector<std::string>{"foo", "bar", "baz", "12"}));
    EXPECT_EQ(NameRules::extra_parts().size(), Online::WORDS_MAX);
    // No registration is made for the word lists.
    EXPECT_EQ(net.count("/v1/register"), 0u);
    // Neither answers: false, nothing replaced.
    live_config = [](auto cb) { cb(std::nullopt); };
    online->fetch_bad_words([&](bool a) { any = a; });
    net.answer(0, "", false);
    EXPECT_FALSE(any);
    EXPECT_EQ(NameRules::extra_words().size(), 4u);
}

TEST_F(OnlineTest, StartReadsTheCommandLineAndWaitsThreeSeconds) {
    std::string device;
    Online::Deps d;
    d.save = save.get();
    d.transport = &net;
    d.set_test_device = [&](const std::string& k) { device = k; };
    d.defer = [this](std::function<void()> fn) { deferred.push_back(std::move(fn)); };
    d.after = [this](double s, std::function<void()> fn) { timers.emplace_back(s, std::move(fn)); };
    Online o(std::move(d));
    o.url = "https://example.invalid";
    o.start({"--frames", "online=http://127.0.0.1:8080/", "device=a"});
    EXPECT_EQ(o.url, "http://127.0.0.1:8080");
    EXPECT_EQ(device, "a");
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].first, 3.0);
    EXPECT_TRUE(net.sent.empty());
    timers[0].second();
    // The word lists and the claims side by side: the lists go out at once, with no token and
    // no registration of their own; the claims register first.
    ASSERT_EQ(net.sent.size(), 2u);
    EXPECT_EQ(FakeTransport::path(net.sent[0]), "/v1/badwords");
    EXPECT_THAT(net.sent[0].headers, ::testing::Not(::testing::Contains(::testing::HasSubstr("Authorization"))));
    EXPECT_EQ(FakeTransport::path(net.sent[1]), "/v1/register");
    net.answer(200, R"({"words":[],"parts":[]})");
    net.answer(200, R"({"token":"t"})");
    EXPECT_EQ(net.count("/v1/claims"), 1u);
    EXPECT_EQ(net.count("/v1/badwords"), 1u);

    // online= with nothing after it: off, and with the backend off nothing is scheduled.
    timers.clear();
    Online::Deps d2;
    d2.save = save.get();
    d2.transport = &net;
    Online off(std::move(d2));
    off.url = "https://example.invalid";
    off.start({"online="});
    EXPECT_FALSE(off.enabled());
    EXPECT_TRUE(timers.empty());
}

// Answers nested far beyond anything the service sends, on every route: each is refused unread
// and the call fails as a call with no answer fails (before, the library's copy and dump of such
// an answer ran the stack out: a refused registration whose "error" nested 70,000 deep killed
// the game at every start). Nothing is paid or spent on a refused answer.
TEST_F(OnlineTest, DeeplyNestedAnswersFailTheCallOnEveryRoute) {
    constexpr size_t DEEP = 200'000;
    const std::string deep_list = std::string(DEEP, '[') + std::string(DEEP, ']');
    std::string deep_obj;
    for (size_t i = 0; i < DEEP; ++i) deep_obj += "{\"a\":";
    deep_obj += "1" + std::string(DEEP, '}');
    struct Body {
        const char* what;
        int status;
        std::string text;
    };
    const Body bodies[] = {
        {"a refusal whose error nests", 400, R"({"error": )" + deep_list + "}"},
        {"an answer that nests", 200, deep_obj},
        {"an answer whose member nests", 200, R"({"duels": [], "ghosts": )" + deep_list + "}"},
    };
    RunSummary run;
    run.score = 10;
    run.time = 12.5;
    struct Route {
        const char* path;
        std::function<void(Online&, Online::Done)> call;
    };
    const Route routes[] = {
        {"/v1/duels", [](Online& o, Online::Done d) { o.duel_list(std::move(d)); }},
        {"/v1/duel/start", [](Online& o, Online::Done d) { o.duel_start(100, std::move(d)); }},
        {"/v1/duel/finish", [&](Online& o, Online::Done d) { o.duel_finish(7, run, "g", std::move(d)); }},
        {"/v1/league", [](Online& o, Online::Done d) { o.league_status(std::move(d)); }},
        {"/v1/league/join", [](Online& o, Online::Done d) { o.league_join(50, std::move(d)); }},
        {"/v1/league/finish", [&](Online& o, Online::Done d) { o.league_finish("2900", run, "g", std::move(d)); }},
    };
    for (const Body& b : bodies) {
        SCOPED_TRACE(b.what);
        // The registration itself: no token comes of it, and the call that needed it fails.
        make_client();
        OnlineResult got;
        online->duel_list([&](OnlineResult r) { got = std::move(r); });
        // The install's own secret is kept before it is sent; the refused answer adds nothing.
        const auto secrets_sent = save->device_secrets;
        ASSERT_EQ(FakeTransport::path(net.answer(b.status, b.text)), "/v1/register");
        run_deferred();
        EXPECT_FALSE(online->has_token());
        EXPECT_EQ(got.error, "no_token");
        EXPECT_EQ(save->device_secrets, secrets_sent);

        online->_ensure_token([](bool) {});
        register_ok();
        ASSERT_TRUE(online->has_token());
        for (const Route& r : routes) {
            SCOPED_TRACE(r.path);
            const int64_t cash = save->cash;
            bool answered = false;
            r.call(*online, [&](OnlineResult res) {
                got = std::move(res);
                answered = true;
            });
            ASSERT_EQ(FakeTransport::path(net.answer(b.status, b.text)), r.path);
            while (!net.queue.empty()) net.answer(500, "");  // a claims collection after a finish
            run_deferred();
            ASSERT_TRUE(answered);
            EXPECT_FALSE(got.ok);
            EXPECT_EQ(got.status, b.status);
            EXPECT_EQ(got.error, "net");
            EXPECT_TRUE(got.data.is_object() && got.data.empty());
            EXPECT_EQ(save->cash, cash) << "no stake or fee taken on a refused answer";
            EXPECT_FALSE(save->duel_pending);
        }

        // Claims: a refused list pays nothing and confirms nothing; a refused confirmation
        // leaves the paid claim paid once.
        const int64_t cash = save->cash;
        const size_t confirmations = net.count("/v1/claims/done");
        online->collect_claims();
        net.answer(b.status, b.text);
        EXPECT_EQ(net.count("/v1/claims/done"), confirmations);
        EXPECT_EQ(save->cash, cash);
        online->collect_claims();
        net.answer(200, R"({"claims":[{"id":41,"amount":300,"reason":"duel_win"}]})");
        ASSERT_EQ(FakeTransport::path(net.answer(b.status, b.text)), "/v1/claims/done");
        EXPECT_EQ(save->cash, cash + 300);
        EXPECT_EQ(save->claimed, std::vector<int64_t>{41});

        // The word lists: a refused answer is no answer, and the stored lists stay.
        NameRules::set_extra({"old"}, {}, false);
        bool any = true;
        online->fetch_bad_words([&](bool a) { any = a; });
        ASSERT_EQ(FakeTransport::path(net.answer(b.status, b.text)), "/v1/badwords");
        EXPECT_FALSE(any);
        EXPECT_EQ(NameRules::extra_words(), std::vector<std::string>{"old"});
        save->claimed.clear();
    }
}

TEST(OnlineWinnings, InWholeDollars) {
    struct Case {
        int64_t stake;
        double cut;
        int64_t want;
    };
    const Case cases[] = {
        {500, 0.07, 930},    // not 929
        {2500, 0.1, 4500},   {2500, 0.15, 4250}, {100, 0.1, 180},  {1000, 0.0, 2000},
        {100, -0.5, 200},    // clamped to 0
        {100, 1.0, 0},       // clamped below 1
        {100, 7.0, 0},       {100, NAN, 200},    {0, 0.1, 0},      {-100, 0.1, 0},
        {333, 0.333, 444},   // 666 x 0.667 = 444.2
    };
    for (const Case& c : cases) EXPECT_EQ(Online::winnings(c.stake, c.cut), c.want) << c.stake << " " << c.cut;
}

TEST(OnlineAnswers, DuelListDropsWhatItCannotUse) {
    const DuelList l = Online::read_duel_list(json::parse(R"({
        "stakes": [100, 0, -5, "x", 500, 2.5, 1000],
        "cut": 1.7,
        "duels": [{"result":"win","rival":"\u2067Bob\u2069\u0007","score":10,"rival_score":null,"stake":100},
                  "junk",
                  {"result":"open","score":null}]})"));
    EXPECT_EQ(l.stakes, (std::vector<int64_t>{100, 500, 1000}));
    ASSERT_TRUE(l.cut);
    EXPECT_LT(*l.cut, 1.0);
    ASSERT_EQ(l.duels.size(), 2u);
    EXPECT_EQ(l.duels[0].rival, "Bob");
    EXPECT_EQ(l.duels[0].score, 10);
    EXPECT_FALSE(l.duels[0].rival_score);
    EXPECT_FALSE(l.duels[1].score);
    // Nothing usable at all: defaults, no throw.
    for (const char* text : {"{}", R"({"stakes":"x","duels":{"a":1},"cut":"0.1"})", "[]", "null"}) {
        const DuelList e = Online::read_duel_list(json::parse(text));
        EXPECT_TRUE(e.stakes.empty());
        EXPECT_FALSE(e.cut);
        const LeagueStatus s = Online::read_league(json::parse(text));
        EXPECT_EQ(s.size, 8);
        EXPECT_TRUE(s.group.empty());
        const DuelEntry d = Online::read_duel_entry(json::parse(text));
        EXPECT_FALSE(d.rival);
    }
}

TEST(OnlineMatchConfig, RivalsWithFewerThanTwoSamplesAreLeftOut) {
    const json ghosts = json::array({
        {{"name", "one"}, {"ghost", ghost_text(1)}},
        {{"name", "none"}, {"ghost", ""}},
        {{"name", "damaged"}, {"ghost", "AAAA!!"}},
        {{"name", "missing"}},
        "not a rival",
        {{"name", "\u202bمریم\u202c"}, {"ghost", ghost_text(2)}},
        {{"ghost", ghost_text(40)}},
    });
    const MatchConfig cfg = Online::match_config(json{{"seed", 77}, {"city", "isfahan"}, {"car", "pride"}}, ghosts);
    EXPECT_TRUE(cfg.active);
    EXPECT_EQ(cfg.city, "isfahan");
    EXPECT_EQ(cfg.car, "pride");
    ASSERT_EQ(cfg.ghosts.size(), 2u);
    EXPECT_EQ(cfg.ghosts[0].name, "مریم");
    EXPECT_EQ(cfg.ghosts[0].track.size(), 2u);
    EXPECT_EQ(cfg.ghosts[1].name, "");
    EXPECT_EQ(cfg.ghosts[1].track.size(), 40u);
    // No ghosts at all.
    EXPECT_TRUE(Online::match_config(json{{"seed", 1}}, json()).ghosts.empty());
}

TEST(OnlineMatchConfig, SeedsAndCitiesAreMadeSafe) {
    struct Case {
        json seed;
        uint32_t want;
    };
    const Case cases[] = {
        {json(5), 5u},
        {json(4294967295LL), 4294967295u},
        {json(4294967296LL), 0u},          // wraps
        {json(-1), 4294967295u},
        {json(18446744073709551615ULL), 4294967295u},
        {json(12.9), 12u},
        {json(1e300), 0u},
        {json("123"), 0u},
        {json(nullptr), 0u},
        {json::array({1}), 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Online::match_config(json{{"seed", c.seed}}, json()).seed, c.want) << c.seed.dump();
    for (const char* city : {"atlantis", "", "../tehran", "TEHRAN"})
        EXPECT_EQ(Online::match_config(json{{"city", city}}, json()).city, "tehran") << city;
    EXPECT_EQ(Online::match_config(json{{"city", 5}}, json()).city, "tehran");
    EXPECT_EQ(Online::match_config(json{{"city", "kish"}}, json()).city, "kish");  // in the catalogue
}

TEST(OnlineNames, RivalNamesLoseBidiControls) {
    EXPECT_EQ(Online::clean_name("\u202eabc\u202c"), "abc");
    EXPECT_EQ(Online::clean_name("  علی\u200f رضا \n"), "علی رضا");
    EXPECT_EQ(Online::clean_name("ali\u2066x\u2069"), "alix");
    EXPECT_EQ(Online::clean_name("می\u200cشه"), "می\u200cشه");  // the non-joiner is spelling
    EXPECT_EQ(Online::clean_name(std::string(100, 'a')).size(), Online::NAME_CHARS);
    EXPECT_EQ(Online::clean_name("\xff\xfe"), "");
}
