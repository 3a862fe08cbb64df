// Online match runs in the shell, with a real (offscreen) window and the online client on a fake
// transport: the tutorial first, the result sent at once and shown only after the answer, the
// world back to the profile's car and city after leaving, claims shown at the idle menu.
#include "online/online_fakes.h"

#include <SDL.h>

#include <algorithm>

#include "data/cat.h"
#include "shell/shell.h"
#include "platform/app/app.h"
#include "platform/app/runtime.h"
#include "ui/screens/builders.h"
#include "ui/screens/host.h"
#include "support/find_button.h"

using namespace zb;
using nlohmann::json;

namespace {

GhostTrack rival_track(size_t n) {
    std::string raw;
    for (size_t i = 0; i < n; ++i) GhostTrack::pack(raw, {28.0 + double(i), 20.0}, 0, false, false);
    return GhostTrack::from_bytes(raw);
}

struct ShellMatch : OnlineTest {
    std::unique_ptr<App> app;
    std::unique_ptr<Main> shell;

    void SetUp() override {
        OnlineTest::SetUp();
        DevFlags f;
        f.headless = true;
        app = std::make_unique<App>();
        ASSERT_TRUE(app->init(f, AppOptions{"test", 450, 800})) << app->error();
        save->whats_new = Cat::WHATS_NEW;
        save->tutorial_seen = false;
        save->city = "tehran";
        save->save();
        // The online client answers through the main runtime, as in the game.
        Online::Deps d;
        d.save = save.get();
        d.transport = &net;
        d.device_key = [] { return std::string("dev_shell"); };
        online = std::make_unique<Online>(std::move(d));
        online->url = "http://127.0.0.1:9";
        Main::Options mo;
        mo.headless = true;
        mo.online = online.get();
        shell = std::make_unique<Main>(*app, *save, nullptr, mo);
    }
    void TearDown() override {
        shell.reset();
        app.reset();
        World::match_cfg = MatchConfig{};
        OnlineTest::TearDown();
    }
    void frames(int n, double dt = 1.0 / 60.0) {
        Runtime& rt = Runtime::main();
        for (int i = 0; i < n; ++i) {
            rt.begin_frame();
            rt.advance(dt, 1, shell->paused());
            shell->tick(dt);
            shell->frame(dt);
            rt.end_frame();
        }
    }
    ui::Button* button(const std::string& text) { return find_button(shell->screens()->_dlg.root, text); }
    MatchConfig config() {
        MatchConfig cfg;
        cfg.active = true;
        cfg.seed = 777;
        cfg.city = "shiraz";
        cfg.car = "pride";
        cfg.ghosts.push_back({"رقیب", rival_track(40)});
        return cfg;
    }
};

}  // namespace

TEST_F(ShellMatch, TutorialFirstResultAfterTheAnswerWorldBackAfterLeaving) {
    ASSERT_EQ(shell->state, Main::St::MENU);
    const std::string own_model(Cat::car(save->car).model);
    MatchInfo info;
    info.kind = "duel";
    info.duel = 42;
    info.role = "b";
    info.stake = 100;
    shell->start_match(info, config());

    // The match's city, car and rival, and the tutorial before the chase.
    ASSERT_EQ(shell->state, Main::St::PLAY);
    EXPECT_TRUE(shell->in_match());
    EXPECT_EQ(shell->world.theme, "shiraz");
    EXPECT_EQ(shell->world.player->model, std::string(Cat::car(Cat::car_index("pride")).model));
    EXPECT_EQ(shell->world.player->upgrade_levels, 0);
    ASSERT_EQ(shell->world.ghosts.size(), 1u);
    EXPECT_EQ(shell->world.ghosts[0]->name, "رقیب");
    EXPECT_EQ(shell->screens()->current, "tutorial");
    EXPECT_FALSE(shell->world.chasing);
    EXPECT_FALSE(shell->hud()->visible);
    shell->pause();
    EXPECT_FALSE(shell->paused());  // no pause over the tutorial
    frames(60);
    ui::Button* ok = button("فهمیدم");
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->disabled);  // not in its first five seconds
    frames(5 * 60);
    ASSERT_FALSE(ok->disabled);
    ok->pressed.emit();
    EXPECT_TRUE(save->tutorial_seen);
    EXPECT_TRUE(shell->world.chasing);
    EXPECT_TRUE(shell->screens()->current.empty());

    // The run ends: the finish goes out at once with the run's ghost; the result waits for it.
    frames(120);
    ASSERT_FALSE(shell->world.ghost_rec.empty());
    net.queue.clear();
    net.sent.clear();
    shell->world._end("busted");
    EXPECT_EQ(shell->state, Main::St::OVER);
    ASSERT_FALSE(net.sent.empty());
    EXPECT_EQ(FakeTransport::path(net.sent.back()), "/v1/register");
    register_ok();
    ASSERT_EQ(FakeTransport::path(net.sent.back()), "/v1/duel/finish");
    const json body = json::parse(net.sent.back().body);
    EXPECT_EQ(body["duel"], 42);
    EXPECT_EQ(body["score"], shell->book.over_info().score);
    EXPECT_GT(GhostTrack::decode(body["ghost"].get<std::string>()).size(), 10u);
    EXPECT_TRUE(shell->match_sending);
    frames(180);  // the end beat is long over: still no result while the answer is out
    EXPECT_TRUE(shell->screens()->current.empty());
    EXPECT_NE(shell->open_screen_id(), "over");
    net.answer(200, R"({"result":"win","prize":180,"rival":{"name":"رقیب","score":50}})");
    frames(2);
    EXPECT_EQ(shell->screens()->current, "match_result");
    EXPECT_FALSE(shell->revive(false));  // a match is not continued

    // Home: the menu world is the profile's car and city again.
    ui::Button* home = button("خانه");
    ASSERT_TRUE(home);
    home->pressed.emit();
    EXPECT_EQ(shell->state, Main::St::MENU);
    EXPECT_FALSE(shell->in_match());
    EXPECT_FALSE(World::match_cfg.active);
    EXPECT_EQ(shell->world.theme, "tehran");
    EXPECT_EQ(shell->world.player->model, own_model);
    EXPECT_TRUE(shell->world.ghosts.empty());
}

TEST_F(ShellMatch, OnlyFromTheMenuAndAFailedSendStillEndsWithAResult) {
    save->tutorial_seen = true;
    save->save();
    shell->start_game(false);
    MatchInfo info;
    info.kind = "league";
    info.week = "2900";
    shell->start_match(info, config());
    EXPECT_FALSE(shell->in_match());  // not from a run
    shell->quit_run();
    ASSERT_EQ(shell->state, Main::St::MENU);

    shell->start_match(info, config());
    ASSERT_TRUE(shell->world.chasing);  // no tutorial once confirmed
    frames(30);
    shell->world._end("drowned");
    register_ok();
    ASSERT_EQ(FakeTransport::path(net.sent.back()), "/v1/league/finish");
    EXPECT_EQ(json::parse(net.sent.back().body)["week"], "2900");
    net.answer(0, "", false);
    frames(90);
    EXPECT_EQ(shell->screens()->current, "match_result");
    ASSERT_TRUE(shell->match_result);
    EXPECT_FALSE(shell->match_result->ok);
    // "Again" leaves the match and opens the league screen, which asks the service.
    ui::Button* again = button("دوباره");
    ASSERT_TRUE(again);
    again->pressed.emit();
    EXPECT_EQ(shell->state, Main::St::MENU);
    EXPECT_EQ(shell->screens()->current, "league");
    EXPECT_EQ(FakeTransport::path(net.sent.back()), "/v1/league");
}

TEST_F(ShellMatch, AnAcceptedDuelIsOfferedAgainAndLeavesTheProfileWhenItsRaceStarts) {
    save->tutorial_seen = true;
    // The duel screen asks for a start; the answer comes after the screen was closed.
    shell->screens()->open_duel();
    register_ok();
    net.answer(200, R"({"stakes":[100],"cut":0.1,"duels":[]})");
    frames(2);
    ASSERT_EQ(shell->screens()->current, "duel");
    online->duel_start(100, [](OnlineResult) {});
    shell->screens()->close();
    net.answer(200, R"({"duel":9,"role":"a","car":"paykan","city":"tabriz","seed":5})");
    EXPECT_EQ(save->cash, 900);
    ASSERT_TRUE(save->duel_pending);
    // The next duel screen offers it at once, without asking for a new one.
    const size_t sent = net.sent.size();
    shell->screens()->open_duel();
    EXPECT_EQ(net.sent.size(), sent);
    ui::Button* start = button("شروع!");
    ASSERT_TRUE(start);
    start->pressed.emit();
    EXPECT_TRUE(shell->in_match());
    EXPECT_EQ(shell->match_info->duel, 9);
    EXPECT_EQ(shell->world.theme, "tabriz");
    EXPECT_FALSE(save->duel_pending);  // a game closed from here on loses the race
}

TEST_F(ShellMatch, PaidClaimsWaitForTheIdleMenu) {
    save->tutorial_seen = true;
    shell->start_game(false);
    online->collect_claims();
    register_ok();
    net.answer(200, R"({"claims":[{"id":3,"amount":180,"reason":"duel_win"}]})");
    net.answer(200, "{}");
    EXPECT_EQ(save->cash, 1180);  // credited at once
    frames(120);
    EXPECT_NE(shell->screens()->current, "claims");  // not over a run
    shell->quit_run();
    frames(90);
    EXPECT_EQ(shell->screens()->current, "claims");
}

namespace {
// Every label text under a control, in tree order.
void texts_under(ui::Control* c, std::vector<std::string>* out) {
    if (auto* l = dynamic_cast<ui::Label*>(c)) out->push_back(l->text);
    for (auto& ch : c->children()) texts_under(ch.get(), out);
}
bool shows(Screens* s, const std::string& text) {
    std::vector<std::string> all;
    if (s->_dlg.root) texts_under(s->_dlg.root, &all);
    return std::find(all.begin(), all.end(), text) != all.end();
}
}  // namespace

TEST(OnlineScreens, TimeLeftReadsDaysAndHours) {
    EXPECT_EQ(left_text(3 * 86400 + 5 * 3600 + 59), "۳ روز و ۵ ساعت");
    EXPECT_EQ(left_text(40 * 60), "۱ ساعت");
    EXPECT_EQ(left_text(-500), "۱ ساعت");
    EXPECT_EQ(left_text(86400), "۱ روز و ۰ ساعت");
    EXPECT_EQ(car_name_of("pride"), std::string(Cat::car(Cat::car_index("pride")).name));
    EXPECT_EQ(car_name_of("nosuchcar"), "nosuchcar");
}

TEST_F(ShellMatch, ALateAnswerOfAnEarlierScreenIsDropped) {
    // The duel screen asks, then the league screen opens before the answers come.
    shell->screens()->open_duel();
    shell->screens()->open_league();
    register_ok();
    ASSERT_EQ(net.queue.size(), 2u);
    EXPECT_EQ(FakeTransport::path(net.queue.front().req), "/v1/duels");
    net.answer(200, R"({"stakes":[100,500],"cut":0.1,"duels":[]})");
    EXPECT_EQ(shell->screens()->current, "league");
    EXPECT_FALSE(shows(shell->screens(), "برنده: ۱۸۰"));
    EXPECT_TRUE(shows(shell->screens(), "در حال اتصال..."));
    net.answer(200, json{{"week", "2900"}, {"city", "shiraz"}, {"car", "pride"}, {"seed", 1}, {"ends", 1000 + 3 * 86400 + 5 * 3600},
                         {"now", 1000}, {"prizes", {1500, 800, 400}}, {"joined", false}, {"fee", 200}}
                        .dump());
    EXPECT_TRUE(shows(shell->screens(), "۳ روز و ۵ ساعت"));
    EXPECT_TRUE(shows(shell->screens(), "شیراز"));
    // A join with less cash than the fee: refused at once, with a way back.
    save->cash = 150;
    ui::Button* join = button("ورود به لیگ: ۲۰۰ دلار");
    ASSERT_TRUE(join);
    const size_t sent = net.sent.size();
    join->pressed.emit();
    frames(2);
    EXPECT_EQ(net.sent.size(), sent);
    EXPECT_TRUE(shows(shell->screens(), "پولت کافی نیست!"));
    EXPECT_TRUE(button("دوباره"));
    EXPECT_EQ(save->cash, 150);
}

TEST_F(ShellMatch, StakesShowTheirWinningsAndTheCashTheyNeed) {
    save->cash = 600;
    shell->screens()->open_duel();
    register_ok();
    net.answer(200, R"({"stakes":[100,500,1000,0,-5],"cut":0.15,"duels":[{"result":"win","rival":"\u202eXo","score":9,"rival_score":null,"stake":100}]})");
    EXPECT_TRUE(shows(shell->screens(), "برنده: ۱۷۰"));
    EXPECT_TRUE(shows(shell->screens(), "برنده: ۸۵۰"));
    EXPECT_TRUE(shows(shell->screens(), "برنده: ۱٬۷۰۰"));
    EXPECT_FALSE(shows(shell->screens(), "۰ دلار"));  // no stake of nothing
    EXPECT_TRUE(shows(shell->screens(), "بردی"));
    EXPECT_TRUE(shows(shell->screens(), "۹ / ؟"));
    // The stake above the cash is greyed out; the others are not.
    std::vector<ui::Button*> stakes;
    std::function<void(ui::Control*)> walk = [&](ui::Control* c) {
        if (dynamic_cast<ui::Grid*>(c))
            for (auto& ch : c->children())
                if (auto* b = dynamic_cast<ui::Button*>(ch.get())) stakes.push_back(b);
        for (auto& ch : c->children()) walk(ch.get());
    };
    walk(shell->screens()->_dlg.root);
    ASSERT_EQ(stakes.size(), 3u);
    EXPECT_FALSE(stakes[0]->disabled);
    EXPECT_FALSE(stakes[1]->disabled);
    EXPECT_TRUE(stakes[2]->disabled);
    // A failed list still offers the default stakes, with a note.
    shell->screens()->open_duel();
    net.answer(500, "");
    EXPECT_TRUE(shows(shell->screens(), "سابقه‌ی مسابقه‌ها دریافت نشد."));
    EXPECT_TRUE(shows(shell->screens(), "برنده: ۴٬۵۰۰"));
}
