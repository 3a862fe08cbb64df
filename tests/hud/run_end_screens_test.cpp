// The game-over offers by the run's state, the match result waiting for its verdict (from a fake
// online answer), and the claims popup.
#include <gtest/gtest.h>

#include "data/fa.h"
#include "hud/screen_fixture.h"
#include "ui/screens/run_end.h"

using namespace zb;
using namespace zbt;

namespace {
// The score and the time are fixed because later texts are derived from them: 3400 appears as
// "۳٬۴۰۰" and 75.5 seconds as "۱:۱۵". Only the values that decide the offers vary, along with the
// reason, which picks the title.
RunSummary summary(int cash, bool can_revive, bool doubled, const char* reason = "busted") {
    RunSummary s;
    s.score = 3400;
    s.time = 75.5;
    s.stars = 3;
    s.cash = cash;
    s.near = 6;
    s.cops = 2;
    s.jacks = 1;
    s.can_revive = can_revive;
    s.reason = reason;
    s.doubled = doubled;
    return s;
}
}  // namespace

// Calls over_view directly with plain values, so the offer rules are checked without a host, a
// profile or an advertising SDK.
TEST(GameOverOffers, ByCashRevivedDoubledAndVideo) {
    struct Case {
        const char* what;
        // The first six values are the inputs of over_view; the five bools after them are the
        // expected offers. A row flag says that the offer is shown, an "on" flag that it can be
        // pressed.
        int run_cash;
        int64_t profile_cash;
        bool can_revive, doubled, videos, ready;
        bool video_revive, video_revive_on, cash_revive_on, double_row, double_on;
    };
    // The first two rows pin the price of a cash continue: a profile with 150 can pay and one with
    // 149 cannot. The double row depends on this run's cash and on not having doubled yet, so 500
    // in the profile does not bring it back when the run earned 0. A missing video disables the
    // video offers but leaves their rows, while impossible videos remove the video continue and
    // only disable the double.
    const Case cases[] = {
        {"cash enough, video ready", 80, 150, true, false, true, true, true, true, true, true, true},
        {"cash short", 80, 149, true, false, true, true, true, true, false, true, true},
        {"no video loaded", 80, 500, true, false, true, false, true, false, true, true, false},
        {"revived already", 80, 500, false, false, true, true, false, false, false, true, true},
        {"doubled already", 80, 500, true, true, true, true, true, true, true, false, false},
        {"nothing earned", 0, 500, true, false, true, true, true, true, true, false, false},
        {"videos impossible", 80, 500, true, false, false, false, false, false, true, false, false},
        {"second end after a double", 40, 500, false, true, true, true, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const OverView v = over_view(summary(c.run_cash, c.can_revive, c.doubled), c.profile_cash, 1000, c.videos, c.ready);
        // The continue row follows can_revive alone, so the table has no column of its own for it.
        EXPECT_EQ(v.continue_row, c.can_revive) << c.what;
        EXPECT_EQ(v.revive_video, c.video_revive) << c.what;
        EXPECT_EQ(v.revive_video_enabled, c.video_revive_on) << c.what;
        EXPECT_EQ(v.revive_cash_enabled, c.cash_revive_on) << c.what;
        EXPECT_EQ(v.double_row, c.double_row) << c.what;
        EXPECT_EQ(v.double_enabled, c.double_on) << c.what;
    }
    // With 0 in the profile the continue text still names its price, and the double text shows the
    // amount that would be added, here the run's own 80.
    const OverView v = over_view(summary(80, true, false, "drowned"), 0, 1000, true, true);
    EXPECT_EQ(v.title, "غرق شدی!");
    EXPECT_EQ(v.revive_cash_text, "ادامه  ۱۵۰ دلار");
    EXPECT_EQ(v.double_text, "۲ برابر پول  +۸۰");
    EXPECT_EQ(v.first[1].value, "۳٬۴۰۰");  // the best: this run beats the profile's 1000
    // The time is cut to whole seconds: 75.5 becomes one minute and 15.
    EXPECT_EQ(v.first[2].value, "۱:۱۵");
    EXPECT_EQ(v.second[0].value, "+۸۰");
    // A profile best of 9000 stays ahead of the run's 3400, so the best shown is the larger of the
    // two.
    EXPECT_EQ(over_view(summary(0, true, false), 0, 9000, true, true).first[1].value, "۹٬۰۰۰");
    EXPECT_EQ(over_view(summary(0, true, false), 0, 9000, true, true).second[0].value, "+۰");
    EXPECT_EQ(over_view(summary(0, true, false), 0, 0, true, true).title, "دستگیر شدی!");
}

using RunEndScreens = ScreenFixture;

TEST_F(RunEndScreens, GameOverButtonsAskTheShell) {
    // The video has to be loaded before the screen is built here; the last part of this test
    // covers the opposite order.
    video_ready();
    save->cash = 400;
    RunSummary r = summary(80, true, false);
    r.new_best = true;
    open_game_over(*s, r);
    // There is no close control: the player leaves by one of the buttons.
    EXPECT_EQ(s->_dlg.close, nullptr);
    EXPECT_TRUE(has_text("رکورد جدید!"));
    settle();
    for (const char* b : {"ادامه با تبلیغ", "ادامه  ۱۵۰ دلار", "۲ برابر پول  +۸۰", "دوباره", "خانه", "رفتن به شهری دیگر"})
        ASSERT_NE(button(b), nullptr) << b;
    EXPECT_EQ(buttons().size(), 6u);
    // The recording shell changes no screen, so all six buttons can be tapped in one opening and
    // the calls compared in order.
    tap("ادامه با تبلیغ");
    tap("ادامه  ۱۵۰ دلار");
    tap("۲ برابر پول  +۸۰");
    tap("دوباره");
    tap("خانه");
    tap("رفتن به شهری دیگر");
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"revive_with_ad", "revive", "double_cash_with_ad", "retry",
                                                      "go_home", "go_home(city)"}));
    // Short of cash, the cash continue is shown but refused; the video one still works.
    save->cash = 20;
    // The screen is opened again because the offers depend on the profile's cash: 20 is below the
    // price of 150. The run earned 0, so the double button is absent, not just disabled.
    open_game_over(*s, summary(0, true, false));
    settle();
    EXPECT_TRUE(button("ادامه  ۱۵۰ دلار")->disabled);
    EXPECT_FALSE(button("ادامه با تبلیغ")->disabled);
    EXPECT_EQ(button("۲ برابر پول  +۰"), nullptr);
    // Built before any video loaded: both video offers wait for one, then follow the offer's rule.
    sdk.loaded = false;
    open_game_over(*s, summary(80, true, false));
    settle();
    EXPECT_TRUE(button("ادامه با تبلیغ")->disabled);
    EXPECT_TRUE(button("۲ برابر پول  +۸۰")->disabled);
    // Nothing is reopened between this call and the checks, so the buttons already on screen must
    // be enabled in place.
    video_ready();
    EXPECT_FALSE(button("ادامه با تبلیغ")->disabled);
    EXPECT_FALSE(button("۲ برابر پول  +۸۰")->disabled);
}

TEST_F(RunEndScreens, MatchResultWaitsForItsVerdictAndDropsALateOne) {
    MatchInfo duel;
    duel.kind = "duel";
    std::function<void(const OnlineResult&)> answer;
    // Keeps the screen's callback instead of answering, so the test decides when the verdict
    // arrives. Each opening overwrites the previous callback.
    auto wait = [&](std::function<void(const OnlineResult&)> cb) { answer = std::move(cb); };
    open_match_result(*s, duel, summary(90, false, false), nullptr, wait);
    settle();
    EXPECT_TRUE(has_text("نتیجه در راه است…"));
    // Stops here if no callback was handed over, since calling an empty std::function throws.
    ASSERT_TRUE(answer);
    OnlineResult v;
    v.ok = true;
    v.data = {{"result", "win"}, {"prize", 500}, {"rival", {{"name", "سارا"}, {"score", 2100}}}};
    // The verdict is delivered directly, and the checks that follow run before another frame, so
    // the new lines must exist as soon as the callback returns.
    answer(v);
    EXPECT_EQ(s->current, "match_result");
    EXPECT_FALSE(has_text("نتیجه در راه است…"));
    EXPECT_TRUE(has_text("بردی! +۵۰۰ دلار"));
    EXPECT_TRUE(has_text("امتیاز سارا"));
    EXPECT_TRUE(has_text("۲٬۱۰۰"));
    settle();
    tap("دوباره");
    EXPECT_EQ(shell.calls.back(), "leave_match");
    EXPECT_EQ(s->current, "duel");
    // A verdict for a result that has been left is dropped.
    open_match_result(*s, duel, summary(0, false, false), nullptr, wait);
    // Copied before the second opening replaces it. Both openings show the same kind of screen, so
    // the screen's name alone could not tell the old answer from the current one.
    auto stale = answer;
    open_match_result(*s, duel, summary(0, false, false), nullptr, wait);
    stale(v);
    EXPECT_TRUE(has_text("نتیجه در راه است…"));
    s->close();
    // This callback belongs to the latest opening, but that screen is closed by now; the answer
    // must not open it again.
    answer(v);
    EXPECT_EQ(s->current, "");
}

TEST(MatchLines, EveryVerdict) {
    MatchInfo duel, league;
    duel.kind = "duel";
    league.kind = "league";
    // Flattens the lines for comparison: a row becomes "label=value" and a plain message keeps
    // only its value.
    auto texts = [](const std::vector<VerdictLine>& lines) {
        std::vector<std::string> out;
        for (const VerdictLine& l : lines) out.push_back(l.row ? l.label + "=" + l.value : l.value);
        return out;
    };
    auto with = [](bool ok, nlohmann::json data) {
        OnlineResult r;
        r.ok = ok;
        r.data = std::move(data);
        return r;
    };
    RunSummary r = summary(0, false, false);
    // Cash of 45 adds a collected-cash row; the summary with 0 above gets none, which is why the
    // later lists go straight from the score to the rival or the league.
    RunSummary rc = summary(45, false, false);
    const OnlineResult failed = with(false, nlohmann::json::object());
    EXPECT_EQ(texts(match_lines(duel, rc, &failed)),
              (std::vector<std::string>{"امتیازت=۳٬۴۰۰", "پول جمع‌شده=۴۵", "ارسال نتیجه به سرور نشد. اینترنتت رو چک کن."}));
    // An open duel has no rival score yet, so two lines remain: the player's score and the note
    // that it was recorded.
    const OnlineResult open = with(true, {{"state", "open"}});
    EXPECT_EQ(texts(match_lines(duel, r, &open)).size(), 2u);
    EXPECT_NE(texts(match_lines(duel, r, &open))[1].find("امتیازت ثبت شد!"), std::string::npos);
    // The rival has a score but no name here, so the row falls back to a general word for the
    // opponent.
    const OnlineResult draw = with(true, {{"result", "draw"}, {"rival", {{"score", 3400}}}});
    EXPECT_EQ(texts(match_lines(duel, r, &draw)),
              (std::vector<std::string>{"امتیازت=۳٬۴۰۰", "امتیاز حریف=۳٬۴۰۰", "مساوی شد! پولت برگشت."}));
    // The name carries two invisible text-direction controls, U+202E and U+2066. They must be gone
    // from the label, or they could reorder the text around the name.
    const OnlineResult won = with(true, {{"result", "win"}, {"prize", 930}, {"rival", {{"name", "\u202eXo\u2066"}, {"score", 10}}}});
    EXPECT_EQ(texts(match_lines(duel, r, &won)),
              (std::vector<std::string>{"امتیازت=۳٬۴۰۰", "امتیاز Xo=۱۰", "بردی! +۹۳۰ دلار"}));
    // A rival of the wrong JSON type must not throw; the verdict line still comes last.
    const OnlineResult lost = with(true, {{"result", "lose"}, {"rival", "not an object"}});
    EXPECT_EQ(texts(match_lines(duel, r, &lost)).back(), "باختی! دفعه‌ی بعد بیشتر فرار کن.");
    // Missing numbers count as 0, and "better" must be a real boolean: the string "yes" does not
    // add the record line that true adds below.
    const OnlineResult empty_league = with(true, {{"better", "yes"}});
    EXPECT_EQ(texts(match_lines(league, r, &empty_league)),
              (std::vector<std::string>{"امتیازت=۳٬۴۰۰", "بهترین امتیازت این هفته=۰", "رتبه در گروه=۰"}));
    const OnlineResult better = with(true, {{"best", 5200}, {"rank", 3}, {"better", true}});
    EXPECT_EQ(texts(match_lines(league, r, &better)),
              (std::vector<std::string>{"امتیازت=۳٬۴۰۰", "بهترین امتیازت این هفته=۵٬۲۰۰", "رتبه در گروه=۳",
                                        "رکورد جدید توی لیگ!"}));
}

TEST_F(RunEndScreens, ClaimsPopupListsItsLinesWithTheirReasonsAndTheTotal) {
    EXPECT_EQ(claim_text("duel_win"), "برد مسابقه‌ی تک‌به‌تک");
    EXPECT_EQ(claim_text("duel_draw"), "مساوی تک‌به‌تک (پول برگشت)");
    EXPECT_EQ(claim_text("duel_refund"), "کسی به چالشت جواب نداد (پول برگشت)");
    EXPECT_EQ(claim_text("league_prize"), "جایزه‌ی لیگ هفتگی");
    // A reason that is not recognised gets the general prize text, so the line is never blank.
    EXPECT_EQ(claim_text("mystery"), "جایزه");
    // The total row is added even for a single claim, so one claim of 250 gives two rows with the
    // same amount.
    const std::vector<ClaimRow> one = claim_rows(250, {{claim_text("duel_win"), 250}});
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(one[0].value, "+۲۵۰");
    EXPECT_EQ(one[1].text, "جمع");
    EXPECT_EQ(one[1].value, "+۲۵۰");
    EXPECT_GT(one[1].size, one[0].size);
    // The total is passed separately from the lines; here 1000 and 300 make the 1300 shown at the
    // bottom.
    open_claims(*s, 1300, {{claim_text("league_prize"), 1000}, {claim_text("duel_refund"), 300}});
    settle();
    EXPECT_TRUE(has_text("جایزه‌ی لیگ هفتگی"));
    EXPECT_TRUE(has_text("+۱٬۰۰۰"));
    EXPECT_TRUE(has_text("+۱٬۳۰۰"));
    tap(s->_dlg.close);
    EXPECT_EQ(s->current, "");
    EXPECT_EQ(closes, 1);
}
