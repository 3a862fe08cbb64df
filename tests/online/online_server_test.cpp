// Two game clients and the real zarbad-server on loopback with a database of its own: a duel
// end to end, a league week until its prizes are paid, and what the server refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "support/http_client.h"

#include "data/cat.h"
#include "data/name_rules.h"
#include "data/save.h"
#include "game/world/run_book.h"
#include "platform/core/base64.h"
#include "platform/core/files.h"
#include "platform/net/http.h"
#include "server/online_rules.h"
#include "services/online.h"
#include "services/online_http.h"
#include "support/server_run.h"

using namespace zb;
using nlohmann::json;

namespace {

// A recorded run of n samples and a run time that fits it.
struct RaceRun {
    std::string ghost;
    double time = 0;
    RunSummary summary(int score) const {
        RunSummary s;
        s.score = score;
        s.time = time;
        return s;
    }
};
RaceRun run_of(size_t n, double x0 = 28) {
    std::string raw;
    for (size_t i = 0; i < n; ++i) GhostTrack::pack(raw, {x0 + double(i) * 1.5, 20.0}, 0.2, false, false);
    const GhostTrack t = GhostTrack::from_bytes(raw);
    return {t.encode(), t.duration() + 0.05};
}

// A line that loses answers: the request reaches the server, which acts on it, and the game
// hears nothing back (a time-out, a dropped connection).
struct LosingTransport : OnlineTransport {
    OnlineTransport* inner = nullptr;
    int lose = 0;  // answers still to lose
    bool send(const OnlineRequest& req, std::function<void(const OnlineReply&)> done) override {
        if (lose <= 0) return inner->send(req, std::move(done));
        --lose;
        return inner->send(req, [done = std::move(done)](const OnlineReply&) { done(OnlineReply{}); });
    }
};

// One copy of the game: its own profile, HTTP client and online client.
struct Client {
    std::string name;
    std::string device;
    std::unique_ptr<Save> save;
    net::Http http;
    std::unique_ptr<OnlineHttp> transport;
    std::unique_ptr<Online> online;
    std::deque<std::function<void()>> deferred;
    std::vector<std::pair<int64_t, std::vector<ClaimLine>>> paid;

    Client(const std::filesystem::path& dir, const std::string& dev, const std::string& driver) : name(driver), device(dev) {
        std::filesystem::create_directories(dir);
        SaveOptions so;
        so.path = (dir / "save.cfg").string();
        so.legacy_path = (dir / "none.cfg").string();
        save = std::make_unique<Save>(so);
        save->start({});
        save->player_name = driver;
        save->cash = 1000;
        save->save();
        restart();
    }
    // A new process of the game: a new client (and no token), the same profile.
    void restart() {
        online.reset();
        transport = std::make_unique<OnlineHttp>(&http);
        Online::Deps d;
        d.save = save.get();
        d.transport = transport.get();
        d.device_key = [this] { return device; };
        d.defer = [this](std::function<void()> fn) { deferred.push_back(std::move(fn)); };
        d.after = [](double, std::function<void()>) {};
        const std::string url = online ? online->url : std::string();
        online = std::make_unique<Online>(std::move(d));
        online->url = url;
        online->claims_paid.connect(
            [this](int64_t total, std::vector<ClaimLine> lines) { paid.emplace_back(total, std::move(lines)); });
    }
    void step() {
        http.poll();
        while (!deferred.empty()) {
            auto fn = std::move(deferred.front());
            deferred.pop_front();
            fn();
        }
    }
};

struct OnlineServer : ::testing::Test {
    std::filesystem::path dir;
    std::unique_ptr<testsupport::ServerRun> server;
    std::unique_ptr<Client> a, b;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("zb_online_e2e_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        files::set_user_dir((dir / "user").string());
        NameRules::set_extra({}, {}, false);
        server = std::make_unique<testsupport::ServerRun>("online");
        ASSERT_TRUE(server->start()) << "zarbad-server did not come up";
        a = std::make_unique<Client>(dir / "a", "device_a", "سارا");
        b = std::make_unique<Client>(dir / "b", "device_b", "Bob");
        a->online->url = b->online->url = server->url();
    }
    void TearDown() override {
        a.reset();
        b.reset();
        server.reset();
        NameRules::set_extra({}, {}, false);
        std::filesystem::remove_all(dir);
    }
    // The server again, its clock moved on; the clients follow it to its new port.
    void restart_server(int64_t shift) {
        // Idle connections first, or the old server waits for them to time out before it stops.
        for (Client* c : {a.get(), b.get()}) {
            settle(*c, 100);
            c->http.cancel_all();
            c->http.close_idle();
        }
        ASSERT_TRUE(server->start(testsupport::ServerRun::KEY, {"--time-shift", std::to_string(shift)}));
        for (Client* c : {a.get(), b.get()}) c->online->url = server->url();
    }
    // Runs both clients until the answer came.
    template <class F>
    OnlineResult call(Client& c, F&& start) {
        std::optional<OnlineResult> got;
        start(*c.online, [&](OnlineResult r) { got = std::move(r); });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!got && std::chrono::steady_clock::now() < until) {
            a->step();
            b->step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(got) << "no answer";
        return got.value_or(OnlineResult{});
    }
    void collect(Client& c) {
        bool done = false;
        c.online->collect_claims([&] { done = true; });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done && std::chrono::steady_clock::now() < until) {
            c.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(done);
    }
    // Waits for background work (the claims a duel finish collects).
    void settle(Client& c, int ms = 400) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            c.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

}  // namespace

TEST_F(OnlineServer, ADuelEndToEnd) {
    // "a" finds no rival at 100 and opens the duel, racing alone.
    OnlineResult start_a = call(*a, [](Online& o, auto done) { o.duel_start(100, done); });
    ASSERT_TRUE(start_a.ok) << start_a.error;
    const DuelEntry ea = Online::read_duel_entry(start_a.data);
    EXPECT_EQ(ea.role, "a");
    EXPECT_GT(ea.duel, 0);
    EXPECT_EQ(ea.car, std::string(Cat::car(a->save->car).id));
    EXPECT_TRUE(Cat::city(ea.city).ready);
    EXPECT_FALSE(ea.rival);
    EXPECT_EQ(a->save->cash, 900);
    ASSERT_TRUE(a->save->duel_pending);
    const RaceRun ra = run_of(300);
    OnlineResult fin_a = call(*a, [&](Online& o, auto done) { o.duel_finish(ea.duel, ra.summary(5000), ra.ghost, done); });
    ASSERT_TRUE(fin_a.ok) << fin_a.error;
    EXPECT_EQ(fin_a.data.value("state", ""), "open");
    // One finish per duel and player.
    OnlineResult again = call(*a, [&](Online& o, auto done) { o.duel_finish(ea.duel, ra.summary(9000), ra.ghost, done); });
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.error, "finished");

    OnlineResult list_a = call(*a, [](Online& o, auto done) { o.duel_list(done); });
    ASSERT_TRUE(list_a.ok);
    const DuelList la = Online::read_duel_list(list_a.data);
    EXPECT_EQ(la.stakes, (std::vector<int64_t>{100, 500, 1000, 2500}));
    ASSERT_TRUE(la.cut);
    EXPECT_DOUBLE_EQ(*la.cut, 0.1);
    ASSERT_EQ(la.duels.size(), 1u);
    EXPECT_EQ(la.duels[0].result, "open");
    EXPECT_EQ(la.duels[0].score, 5000);

    // "b" answers it and races a's ghost.
    OnlineResult start_b = call(*b, [](Online& o, auto done) { o.duel_start(100, done); });
    ASSERT_TRUE(start_b.ok) << start_b.error;
    const DuelEntry eb = Online::read_duel_entry(start_b.data);
    EXPECT_EQ(eb.role, "b");
    EXPECT_EQ(eb.duel, ea.duel);
    EXPECT_EQ(eb.seed, ea.seed);
    EXPECT_EQ(eb.city, ea.city);
    EXPECT_EQ(eb.car, ea.car);
    ASSERT_TRUE(eb.rival);
    EXPECT_EQ(eb.rival->name, "سارا");
    EXPECT_EQ(eb.rival->score, 5000);
    const MatchConfig cfg =
        Online::match_config(start_b.data, json::array({{{"name", eb.rival->name}, {"ghost", eb.rival->ghost}}}));
    ASSERT_EQ(cfg.ghosts.size(), 1u);
    EXPECT_EQ(cfg.ghosts[0].track.size(), 300u);
    EXPECT_EQ(cfg.seed, ea.seed);
    EXPECT_EQ(b->save->cash, 900);

    const RaceRun rb = run_of(400, 10);
    OnlineResult fin_b = call(*b, [&](Online& o, auto done) { o.duel_finish(eb.duel, rb.summary(6000), rb.ghost, done); });
    ASSERT_TRUE(fin_b.ok) << fin_b.error;
    EXPECT_EQ(fin_b.data.value("result", ""), "win");
    EXPECT_EQ(fin_b.data.value("prize", 0), 180);  // the pot of 200 less the house's 10 %
    EXPECT_EQ(fin_b.data["rival"].value("name", ""), "سارا");
    EXPECT_EQ(fin_b.data["rival"].value("score", 0), 5000);
    // The finish collects the claims: the winnings are paid once.
    settle(*b);
    ASSERT_EQ(b->paid.size(), 1u);
    EXPECT_EQ(b->paid[0].first, 180);
    ASSERT_EQ(b->paid[0].second.size(), 1u);
    EXPECT_EQ(b->paid[0].second[0].text, "برد مسابقه‌ی تک‌به‌تک");
    EXPECT_EQ(b->save->cash, 1080);
    collect(*b);
    b->restart();  // a new process: registers again, finds nothing more to pay
    b->online->url = server->url();
    collect(*b);
    EXPECT_TRUE(b->online->has_token());  // the stored secret let the same player back in
    EXPECT_EQ(b->paid.size(), 1u);
    EXPECT_EQ(b->save->cash, 1080);

    // Both sides see the outcome; the loser got nothing.
    const DuelList la2 = Online::read_duel_list(call(*a, [](Online& o, auto done) { o.duel_list(done); }).data);
    ASSERT_EQ(la2.duels.size(), 1u);
    EXPECT_EQ(la2.duels[0].result, "lose");
    EXPECT_EQ(la2.duels[0].rival, "Bob");
    EXPECT_EQ(la2.duels[0].rival_score, 6000);
    const DuelList lb = Online::read_duel_list(call(*b, [](Online& o, auto done) { o.duel_list(done); }).data);
    ASSERT_EQ(lb.duels.size(), 1u);
    EXPECT_EQ(lb.duels[0].result, "win");
    collect(*a);
    EXPECT_TRUE(a->paid.empty());
    EXPECT_EQ(a->save->cash, 900);
}

TEST_F(OnlineServer, ADrawRefundsBothAndAnUnansweredDuelIsRefundedAfterThreeDays) {
    const DuelEntry ea = Online::read_duel_entry(call(*a, [](Online& o, auto d) { o.duel_start(500, d); }).data);
    const RaceRun r = run_of(80);
    ASSERT_TRUE(call(*a, [&](Online& o, auto d) { o.duel_finish(ea.duel, r.summary(700), r.ghost, d); }).ok);
    const DuelEntry eb = Online::read_duel_entry(call(*b, [](Online& o, auto d) { o.duel_start(500, d); }).data);
    ASSERT_EQ(eb.role, "b");
    OnlineResult fin = call(*b, [&](Online& o, auto d) { o.duel_finish(eb.duel, r.summary(700), r.ghost, d); });
    EXPECT_EQ(fin.data.value("result", ""), "draw");
    settle(*b);
    collect(*a);
    EXPECT_EQ(a->save->cash, 1000);
    EXPECT_EQ(b->save->cash, 1000);
    ASSERT_EQ(a->paid.size(), 1u);
    EXPECT_EQ(a->paid[0].second[0].text, "مساوی تک‌به‌تک (پول برگشت)");

    // a opens another that nobody answers; three days on, the stake comes back.
    const DuelEntry e2 = Online::read_duel_entry(call(*a, [](Online& o, auto d) { o.duel_start(1000, d); }).data);
    ASSERT_EQ(e2.role, "a");
    ASSERT_TRUE(call(*a, [&](Online& o, auto d) { o.duel_finish(e2.duel, r.summary(100), r.ghost, d); }).ok);
    EXPECT_EQ(a->save->cash, 0);
    restart_server(3 * 86400 + 60);
    collect(*a);
    EXPECT_EQ(a->save->cash, 1000);
    ASSERT_EQ(a->paid.size(), 2u);
    EXPECT_EQ(a->paid[1].second[0].text, "کسی به چالشت جواب نداد (پول برگشت)");
    const DuelList l = Online::read_duel_list(call(*a, [](Online& o, auto d) { o.duel_list(d); }).data);
    ASSERT_FALSE(l.duels.empty());
    EXPECT_EQ(l.duels[0].result, "expired");
}

TEST_F(OnlineServer, ALeagueWeekUntilItsPrizesArePaid) {
    const int64_t now = std::time(nullptr);
    OnlineResult st = call(*a, [](Online& o, auto d) { o.league_status(d); });
    ASSERT_TRUE(st.ok) << st.error;
    const LeagueStatus s0 = Online::read_league(st.data);
    const std::string week = server::online::week_id(now);
    ASSERT_EQ(s0.week, week);
    const server::online::WeekRace race = server::online::week_race(std::stoll(week));
    EXPECT_EQ(s0.car, race.car);
    EXPECT_EQ(s0.city, race.city);
    EXPECT_EQ(s0.seed, race.seed);
    EXPECT_FALSE(s0.joined);
    EXPECT_EQ(s0.fee, 200);
    // A newcomer's group would be the player alone: one fee less the cut, half of it to the first.
    EXPECT_EQ(s0.prizes, (std::vector<int64_t>{90}));
    EXPECT_EQ(s0.size, 8);
    EXPECT_GT(s0.ends, s0.now);
    EXPECT_LE(s0.ends - s0.now, server::online::WEEK);
    // The next week races another car or city or seed.
    const server::online::WeekRace next = server::online::week_race(std::stoll(week) + 1);
    EXPECT_TRUE(next.car != race.car || next.city != race.city || next.seed != race.seed);

    // Both join for the fee and land in one group.
    OnlineResult ja = call(*a, [&](Online& o, auto d) { o.league_join(s0.fee, d); });
    if (!ja.ok && ja.error == "week_ending") GTEST_SKIP() << "the week closes within the hour";
    ASSERT_TRUE(ja.ok) << ja.error;
    EXPECT_TRUE(Online::read_league(ja.data).joined);
    EXPECT_EQ(a->save->cash, 800);
    OnlineResult twice = call(*a, [&](Online& o, auto d) { o.league_join(s0.fee, d); });
    EXPECT_EQ(twice.error, "joined");
    EXPECT_EQ(a->save->cash, 800);  // paid once
    ASSERT_TRUE(call(*b, [&](Online& o, auto d) { o.league_join(s0.fee, d); }).ok);

    const RaceRun ra = run_of(120), rb = run_of(200, 0);
    OnlineResult fa = call(*a, [&](Online& o, auto d) { o.league_finish(week, ra.summary(3000), ra.ghost, d); });
    ASSERT_TRUE(fa.ok) << fa.error;
    EXPECT_EQ(fa.data.value("best", 0), 3000);
    EXPECT_EQ(fa.data.value("rank", 0), 1);
    EXPECT_TRUE(fa.data.value("better", false));
    OnlineResult fb = call(*b, [&](Online& o, auto d) { o.league_finish(week, rb.summary(5000), rb.ghost, d); });
    EXPECT_EQ(fb.data.value("rank", 0), 1);
    OnlineResult fa2 = call(*a, [&](Online& o, auto d) { o.league_finish(week, ra.summary(2000), ra.ghost, d); });
    EXPECT_EQ(fa2.data.value("best", 0), 3000);
    EXPECT_EQ(fa2.data.value("rank", 0), 2);
    EXPECT_FALSE(fa2.data.value("better", true));

    // The group table and the rivals' runs to race.
    const LeagueStatus sa = Online::read_league(call(*a, [](Online& o, auto d) { o.league_status(d); }).data);
    ASSERT_TRUE(sa.joined);
    ASSERT_EQ(sa.group.size(), 2u);
    EXPECT_EQ(sa.group[0].name, "Bob");
    EXPECT_EQ(sa.group[0].best, 5000);
    EXPECT_FALSE(sa.group[0].me);
    EXPECT_TRUE(sa.group[1].me);
    // The prizes shown are those of this group of two: out of its two fees less the cut.
    EXPECT_EQ(sa.prizes, (std::vector<int64_t>{180, 108}));
    const MatchConfig cfg = Online::match_config(ja.data, sa.ghosts);
    ASSERT_EQ(cfg.ghosts.size(), 1u);
    EXPECT_EQ(cfg.ghosts[0].name, "Bob");
    EXPECT_EQ(cfg.ghosts[0].track.size(), 200u);
    EXPECT_EQ(cfg.city, race.city);

    // The week ends: prizes by place, once; the old week takes no more races.
    restart_server(server::online::week_ends(std::stoll(week)) - now + 60);
    collect(*a);
    collect(*b);
    ASSERT_EQ(b->paid.size(), 1u);
    EXPECT_EQ(b->paid[0].first, sa.prizes[0]);
    EXPECT_EQ(b->paid[0].second[0].text, "جایزه‌ی لیگ هفتگی");
    ASSERT_EQ(a->paid.size(), 1u);
    EXPECT_EQ(a->paid[0].first, sa.prizes[1]);
    EXPECT_EQ(a->save->cash, 800 + 108);
    EXPECT_LE(a->paid[0].first + b->paid[0].first, 2 * s0.fee);  // never more than the group paid in
    collect(*a);
    EXPECT_EQ(a->paid.size(), 1u);
    OnlineResult late = call(*a, [&](Online& o, auto d) { o.league_finish(week, ra.summary(9000), ra.ghost, d); });
    EXPECT_EQ(late.error, "week_over");
    const LeagueStatus s1 = Online::read_league(call(*a, [](Online& o, auto d) { o.league_status(d); }).data);
    EXPECT_EQ(s1.week, std::to_string(std::stoll(week) + 1));
    EXPECT_FALSE(s1.joined);
}

TEST_F(OnlineServer, WhatTheServerRefuses) {
    httplib::Client raw("127.0.0.1", server->port());
    // Every route but the registration and the word lists wants a token.
    for (const char* path : {"/v1/claims", "/v1/duels", "/v1/league"}) {
        auto res = raw.Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 401) << path;
    }
    auto bad_token = raw.Get("/v1/duels", {{"Authorization", "Bearer " + std::string(64, 'a')}});
    ASSERT_TRUE(bad_token);
    EXPECT_EQ(bad_token->status, 401);
    auto reg = raw.Post("/v1/register", R"({"device":"raw_dev","name":"\u202eRaw"})", "application/json");
    ASSERT_TRUE(reg);
    ASSERT_EQ(reg->status, 200);
    const std::string token = json::parse(reg->body).value("token", "");
    EXPECT_EQ(token.size(), 64u);
    // The first registration issues the device's secret; knowing the device key alone no longer
    // gets a token for that player, a wrong or malformed secret neither; the secret does.
    const std::string secret = json::parse(reg->body).value("secret", "");
    ASSERT_EQ(secret.size(), 64u);
    auto again = [&](const json& body) {
        auto res = raw.Post("/v1/register", body.dump(), "application/json");
        return res ? std::make_pair(res->status, json::parse(res->body, nullptr, false)) : std::make_pair(0, json());
    };
    EXPECT_EQ(again({{"device", "raw_dev"}, {"name", "Thief"}}).first, 403);
    EXPECT_EQ(again({{"device", "raw_dev"}, {"secret", std::string(64, '0')}}).first, 403);
    EXPECT_EQ(again({{"device", "raw_dev"}, {"secret", "zz"}}).first, 400);
    const auto back = again({{"device", "raw_dev"}, {"secret", secret}});
    EXPECT_EQ(back.first, 200);
    EXPECT_FALSE(back.second.contains("secret"));  // issued once only
    EXPECT_EQ(back.second.value("token", "").size(), 64u);
    const httplib::Headers auth = {{"Authorization", "Bearer " + token}};
    auto refused = [&](const char* path, const json& body) {
        auto res = raw.Post(path, auth, body.dump(), "application/json");
        return res ? std::make_pair(res->status, json::parse(res->body, nullptr, false).value("error", "")) :
                     std::make_pair(0, std::string());
    };
    EXPECT_EQ(refused("/v1/register", json{{"device", "bad key!"}}).first, 400);
    // A name of the wrong type is a malformed registration; a text the name rules refuse is not.
    for (const json& name : {json::array({"Bob"}), json(7), json(nullptr), json::object()}) {
        const auto r = again({{"device", "typed_dev"}, {"name", name}});
        EXPECT_EQ(r.first, 400) << name.dump();
        EXPECT_EQ(r.second.value("error", ""), "field") << name.dump();
        EXPECT_EQ(r.second.value("field", ""), "name") << name.dump();
    }
    EXPECT_EQ(again({{"device", "typed_dev"}, {"name", std::string(NameRules::BAD_WORDS.front())}}).first, 200);
    EXPECT_EQ(refused("/v1/duel/start", json{{"stake", 123}, {"car", "paykan"}}).second, "stake");
    EXPECT_EQ(refused("/v1/duel/start", json{{"stake", -100}, {"car", "paykan"}}).second, "stake");
    EXPECT_EQ(refused("/v1/duel/start", json{{"stake", 100}, {"car", "batmobile"}}).first, 400);
    const DuelEntry e = Online::read_duel_entry(call(*a, [](Online& o, auto d) { o.duel_start(100, d); }).data);
    ASSERT_GT(e.duel, 0);
    const RaceRun r = run_of(100);
    json fin = {{"duel", e.duel}, {"score", 10}, {"time", r.time}, {"ghost", r.ghost}};
    // Another player's duel.
    EXPECT_EQ(refused("/v1/duel/finish", fin).first, 404);
    // A score beyond the plausible, a damaged or oversized ghost, a time the ghost does not cover.
    OnlineResult big = call(*a, [&](Online& o, auto d) { o.duel_finish(e.duel, r.summary(3000001), r.ghost, d); });
    EXPECT_EQ(big.status, 400);
    OnlineResult damaged = call(*a, [&](Online& o, auto d) { o.duel_finish(e.duel, r.summary(10), "AAAA" + r.ghost, d); });
    EXPECT_EQ(damaged.error, "ghost");
    RunSummary slow = r.summary(10);
    slow.time = r.time + 30;
    EXPECT_EQ(call(*a, [&](Online& o, auto d) { o.duel_finish(e.duel, slow, r.ghost, d); }).error, "time");
    RunSummary quick = r.summary(10);
    quick.time = 1.0;
    EXPECT_EQ(call(*a, [&](Online& o, auto d) { o.duel_finish(e.duel, quick, r.ghost, d); }).error, "time");
    // A count of 72,006 raw bytes: no client could have recorded it.
    const std::string bytes =
        std::string{char(72006 & 0xFF), char((72006 >> 8) & 0xFF), char(72006 >> 16), 0} + std::string(12, 'x');
    EXPECT_EQ(call(*a, [&](Online& o, auto d) { o.duel_finish(e.duel, r.summary(10), base64::encode(bytes), d); }).error,
              "ghost");
    // Runs too short to be a chase (the made-up second of eleven samples, one sample at time 0,
    // five seconds), and scores the chase's own rules cannot give in the run's time.
    struct Forged {
        RaceRun run;
        int score;
        const char* error;
    };
    const RaceRun one = run_of(1);
    const int64_t ten_s = server::online::score_bound(r.time);
    const Forged forged[] = {
        {run_of(11), 2000000, "short"},
        {{one.ghost, 0.0}, 10, "short"},
        {run_of(51), 40, "short"},
        {r, 2000000, "score"},
        {r, int(ten_s + 1), "score"},
    };
    for (const Forged& f : forged) {
        OnlineResult got = call(*a, [&](Online& o, auto d) { o.duel_finish(e.duel, f.run.summary(f.score), f.run.ghost, d); });
        EXPECT_EQ(got.status, 400) << f.error << " " << f.score;
        EXPECT_EQ(got.error, f.error) << f.score;
    }
    // The right finish is still taken after all that: the bound itself is a score the run can have.
    EXPECT_TRUE(call(*a, [&](Online& o, auto d) { o.duel_finish(e.duel, r.summary(int(ten_s)), r.ghost, d); }).ok);
    // A league race without joining, a bad week.
    const std::string week = server::online::week_id(std::time(nullptr));
    EXPECT_EQ(call(*b, [&](Online& o, auto d) { o.league_finish(week, r.summary(10), r.ghost, d); }).error, "not_joined");
    EXPECT_EQ(call(*b, [&](Online& o, auto d) { o.league_finish("abc", r.summary(10), r.ghost, d); }).status, 400);
    // Claims of another player are not confirmed for them: nothing breaks, nothing is paid.
    EXPECT_EQ(refused("/v1/claims/done", json{{"ids", {1, 2, "x"}}}).first, 400);
    auto done = raw.Post("/v1/claims/done", auth, R"({"ids":[1,2,3]})", "application/json");
    ASSERT_TRUE(done);
    EXPECT_EQ(done->status, 200);
    // A body that is no JSON object.
    auto junk = raw.Post("/v1/duel/start", auth, "[1,2", "application/json");
    ASSERT_TRUE(junk);
    EXPECT_EQ(junk->status, 400);
}

TEST_F(OnlineServer, AFirstRegistrationWhoseAnswerIsLostIsMadeAgain) {
    // The first registration of device_a reaches the server (which makes its player) and its
    // answer is lost; the call that needed it fails.
    LosingTransport line;
    line.inner = a->transport.get();
    line.lose = 1;
    Online::Deps d;
    d.save = a->save.get();
    d.transport = &line;
    d.device_key = [this] { return a->device; };
    d.defer = [this](std::function<void()> fn) { a->deferred.push_back(std::move(fn)); };
    d.after = [](double, std::function<void()>) {};
    Online lost(std::move(d));
    lost.url = server->url();
    OnlineResult first = call(*a, [&](Online&, auto done) { lost.duel_list(done); });
    EXPECT_EQ(first.error, "no_token");
    ASSERT_EQ(a->save->device_secrets.count("online|device_a"), 1u);
    // The next call registers again with the same secret and gets in, and so does a restart.
    OnlineResult again = call(*a, [&](Online&, auto done) { lost.duel_list(done); });
    EXPECT_TRUE(again.ok) << again.error;
    EXPECT_EQ(lost.registrations(), 2);
    a->restart();
    a->online->url = server->url();
    EXPECT_TRUE(call(*a, [](Online& o, auto done) { o.duel_list(done); }).ok);
    // Another install that knows the key, with a secret of its own, cannot take the player over.
    b->device = "device_a";
    b->restart();
    b->online->url = server->url();
    OnlineResult thief = call(*b, [](Online& o, auto done) { o.duel_list(done); });
    EXPECT_EQ(thief.error, "no_token");
    EXPECT_FALSE(b->online->has_token());
}

TEST_F(OnlineServer, TheWordListsNeedNoTokenAndAreLimitedByAddress) {
    server->write_file(server->config_file(), R"({"properties":{"badwords_x":"zzgrr, qqfoo"}})");
    // The game's client asks before any registration, and the lists come.
    std::optional<bool> any;
    a->online->fetch_bad_words([&](bool got) { any = got; });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!any && std::chrono::steady_clock::now() < until) {
        a->step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(any);
    EXPECT_TRUE(*any);
    EXPECT_FALSE(a->online->has_token());
    EXPECT_EQ(a->online->registrations(), 0);
    EXPECT_THAT(NameRules::extra_words(), ::testing::IsSupersetOf({"zzgrr", "qqfoo"}));
    // Without a token, one address may ask only so often.
    httplib::Client raw("127.0.0.1", server->port());
    int ok = 0, limited = 0;
    std::string retry;
    for (int i = 0; i < 2000 && limited == 0; ++i) {
        auto res = raw.Get("/v1/badwords");
        ASSERT_TRUE(res);
        if (res->status == 200) ++ok;
        if (res->status == 429) {
            ++limited;
            retry = res->get_header_value("Retry-After");
            EXPECT_EQ(json::parse(res->body).value("error", ""), "rate");
        }
    }
    EXPECT_GT(ok, 100);
    EXPECT_EQ(limited, 1);
    EXPECT_FALSE(retry.empty());
}
