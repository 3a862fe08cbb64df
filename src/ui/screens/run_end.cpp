// The game-over screen, the match result and the claims popup.
#include "ui/screens/run_end.h"

#include <algorithm>
#include <memory>

#include "data/cat.h"
#include "data/fa.h"
#include "data/save.h"
#include "services/ads.h"
#include "services/online.h"
#include "ui/uik.h"

namespace zb {

using namespace zb::ui;

namespace {
namespace txt {
// Some strings carry their own sign or spacing: DOUBLE and WIN already end in "+", so the number
// is added bare, while the CASH and claims figures get their "+" in code. REVIVE_CASH ends in two
// spaces that part it from the price.
const char* const DROWNED = "غرق شدی!";
const char* const BUSTED = "دستگیر شدی!";
const char* const SCORE = "امتیاز";
const char* const BEST = "بهترین";
const char* const TIME = "زمان فرار";
const char* const STARS = "بیشترین ستاره";
const char* const CASH = "پول";
const char* const NEAR = "لایی‌ها";
const char* const COPS = "پلیس ناکار";
const char* const JACKS = "ماشین دزدیده";
const char* const NEW_BEST = "رکورد جدید!";
const char* const REVIVE_VIDEO = "ادامه با تبلیغ";
const char* const REVIVE_CASH = "ادامه  ";
const char* const DOLLAR = " دلار";
const char* const DOUBLE = "۲ برابر پول  +";
const char* const AGAIN = "دوباره";
const char* const HOME = "خانه";
const char* const OTHER_CITY = "رفتن به شهری دیگر";
const char* const MATCH = "نتیجه‌ی مسابقه";
const char* const MY_SCORE = "امتیازت";
const char* const COLLECTED = "پول جمع‌شده";
const char* const WAITING = "نتیجه در راه است…";
const char* const SEND_FAILED = "ارسال نتیجه به سرور نشد. اینترنتت رو چک کن.";
const char* const LEAGUE_BEST = "بهترین امتیازت این هفته";
const char* const LEAGUE_RANK = "رتبه در گروه";
const char* const LEAGUE_RECORD = "رکورد جدید توی لیگ!";
const char* const DUEL_OPEN =
    "امتیازت ثبت شد! وقتی یکی باهات مسابقه بده، نتیجه رو توی بخش تک‌به‌تک می‌بینی و اگه بردی پولت خودکار می‌رسه.";
const char* const RIVAL = "امتیاز ";
const char* const RIVAL_NONAME = "حریف";
const char* const WIN = "بردی! +";
const char* const DRAW = "مساوی شد! پولت برگشت.";
const char* const LOSS = "باختی! دفعه‌ی بعد بیشتر فرار کن.";
const char* const CLAIMS = "جایزه رسید!";
const char* const TOTAL = "جمع";
}  // namespace txt

const Color OVER_TITLE = hex("#ff6a6a");

// Takes over the button, hands it to the row and returns a borrowed pointer, so that callers can
// connect pressed in the same expression.
Button* row_button(HBox* row, std::unique_ptr<Button> b) {
    b->v_flags = SIZE_SHRINK_CENTER;
    return static_cast<Button*>(row->add(std::move(b)));
}

// The label's last flag switches on from size 50: the record line at 72 and a win at 56 have it,
// the other verdict texts at 38 do not.
Label* centred_text(VBox* body, const std::string& t, float size, Color col, float outline = 8) {
    auto l = UIK::label(t, size, col, outline, size >= 50);
    l->autowrap = true;
    return static_cast<Label*>(body->add(std::move(l)));
}

// The "رکورد جدید!" line pops on the screen's first frame; the video buttons follow the offer's
// rule again whenever the host refreshes the screen (a video that has loaded since).
class OverPart : public ScreenPart {
public:
    Screens* s = nullptr;
    // A copy, because refresh runs long after open_game_over has returned and its argument may be
    // gone.
    RunSummary summary;
    // The control pointers in this part are borrowed from the dialog. Each is paired with a
    // handle, h for this one, that must be alive before the pointer is used.
    Control* new_best = nullptr;
    LifeHandle h;
    Button* revive_video = nullptr;
    Button* double_video = nullptr;
    LifeHandle revive_h, double_h;
    bool popped = false;
    void frame(float) override {
        // Nothing is marked as popped while there is no label, so the flag records only a pop that
        // has really been started.
        if (popped || !new_best || !h.alive()) return;
        popped = true;
        UIK::pop(new_best, 1.3f);
    }
    void refresh() override {
        // A part that is no longer the screen's current one does nothing.
        if (!s || s->part.get() != this) return;
        // The view is worked out again from the present cash and video state, but only the
        // disabled flags of the video buttons are taken from it. Rows are not added or removed,
        // and the cash button keeps the state it had at opening.
        const OverView v = over_view(summary, s->save ? s->save->cash : 0, s->save ? s->save->best : 0,
                                     s->ads && s->ads->enabled(), s->ads && s->ads->can_show_rewarded());
        if (revive_video && revive_h.alive()) revive_video->disabled = !v.revive_video_enabled;
        if (double_video && double_h.alive()) double_video->disabled = !v.double_enabled;
    }
};

// Which verdict the open match result waits for.
class MatchPart : public ScreenPart {
public:
    int ticket = 0;
};
// Tickets start at 1, so a part still holding the default 0 never matches one that was handed out.
int next_match_ticket() {
    static int n = 0;
    return ++n;
}
}  // namespace

// ---------------------------------------------------------------- plain functions

OverView over_view(const RunSummary& s, int64_t cash, int64_t best, bool videos, bool video_ready) {
    OverView v;
    // A missing reason, or any reason but "drowned", gives the busted title.
    v.title = s.reason.value_or("") == "drowned" ? txt::DROWNED : txt::BUSTED;
    // The best figure is the larger of the stored best and this run's score, so it is right
    // whether or not the profile has been updated yet: best 900 and score 1200 show 1200. Keep
    // this list as long as the second one, since the landscape table pairs them by index and stops
    // at the shorter.
    v.first = {
        {txt::SCORE, Fa::num(s.score), UIK::GOLD, 52},
        {txt::BEST, Fa::num(std::max<int64_t>(best, s.score)), UIK::WHITE, 44},
        {txt::TIME, Fa::time(s.time), UIK::WHITE, 44},
        {txt::STARS, Fa::num(s.stars), UIK::GOLD, 44},
    };
    v.second = {
        {txt::CASH, "+" + Fa::num(s.cash), UIK::CASH, 44},
        {txt::NEAR, Fa::num(s.near), UIK::WHITE, 44},
        {txt::COPS, Fa::num(s.cops), UIK::WHITE, 44},
        {txt::JACKS, Fa::num(s.jacks), UIK::WHITE, 44},
    };
    v.new_best = s.new_best;
    v.continue_row = s.can_revive;
    // Two separate questions: videos being on decides whether the button exists, a loaded video
    // decides whether it can be pressed. With videos on and none loaded the button appears
    // disabled, and refresh enables it later.
    v.revive_video = s.can_revive && videos;
    v.revive_video_enabled = v.revive_video && video_ready;
    v.revive_cash_text = txt::REVIVE_CASH + Fa::num(Cat::REVIVE_COST) + txt::DOLLAR;
    // Cash equal to the price is enough. With less, the button stays in the row but disabled.
    v.revive_cash_enabled = s.can_revive && cash >= Cat::REVIVE_COST;
    // Doubling does not depend on can_revive. It needs videos, some cash to double and a run not
    // doubled yet; an unset doubled counts as not yet.
    v.double_row = videos && s.cash > 0 && !s.doubled.value_or(false);
    v.double_enabled = v.double_row && video_ready;
    v.double_text = txt::DOUBLE + Fa::num(s.cash);
    return v;
}

// Builds the lines for each stage of a match: no result yet, a failed send, a league answer, an
// open duel and a settled duel. The player's own score comes first in all of them, and each stage
// returns before fields that only a later one has are read.
std::vector<VerdictLine> match_lines(const MatchInfo& m, const RunSummary& s, const OnlineResult* r) {
    std::vector<VerdictLine> out;
    out.push_back({true, txt::MY_SCORE, Fa::num(s.score), UIK::GOLD, false});
    if (s.cash > 0) out.push_back({true, txt::COLLECTED, Fa::num(s.cash), UIK::CASH, false});
    if (!r) {
        out.push_back({false, "", txt::WAITING, UIK::EDGE, false});
        return out;
    }
    if (!r->ok) {
        out.push_back({false, "", txt::SEND_FAILED, UIK::RED, false});
        return out;
    }
    const nlohmann::json& d = r->data;
    if (m.kind == "league") {
        out.push_back({true, txt::LEAGUE_BEST, Fa::num(json_int(d, "best")), UIK::GOLD, false});
        out.push_back({true, txt::LEAGUE_RANK, Fa::num(json_int(d, "rank")), UIK::WHITE, false});
        auto it = d.find("better");
        // The type is checked before get<bool>, which throws on a value that is not a boolean. A
        // missing or null field just means no record line.
        if (it != d.end() && it->is_boolean() && it->get<bool>())
            out.push_back({false, "", txt::LEAGUE_RECORD, UIK::CASH, false});
        return out;
    }
    // An open duel has no opponent's result to show, so it ends before the rival is looked up.
    if (json_text(d, "state") == "open") {
        out.push_back({false, "", txt::DUEL_OPEN, UIK::WHITE, false});
        return out;
    }
    // An empty object that outlives the call, so rival can be a reference in both cases without
    // copying. A missing rival, or one that is not an object, then goes through the same lines
    // below.
    static const nlohmann::json none = nlohmann::json::object();
    auto rv = d.find("rival");
    const nlohmann::json& rival = (rv != d.end() && rv->is_object()) ? *rv : none;
    // Another player's name: no bidi controls that could turn the line around.
    std::string name = Online::clean_name(json_text(rival, "name"));
    // Tested after cleaning, so a name left with nothing in it also gets the general word for an
    // opponent.
    if (name.empty()) name = txt::RIVAL_NONAME;
    out.push_back({true, txt::RIVAL + name, Fa::num(json_int(rival, "score")), UIK::WHITE, false});
    const std::string result = json_text(d, "result");
    // Only a win is set large. The last branch takes every value other than "win" and "draw", so a
    // new result word needs its own branch ahead of it.
    if (result == "win")
        out.push_back({false, "", txt::WIN + Fa::num(json_int(d, "prize")) + txt::DOLLAR, UIK::CASH, true});
    else if (result == "draw")
        out.push_back({false, "", txt::DRAW, UIK::WHITE, false});
    else
        out.push_back({false, "", txt::LOSS, UIK::RED, false});
    return out;
}

// The total is shown as given and not added up from the lines, so the caller must keep the two in
// agreement. With no lines the total row stands alone.
std::vector<ClaimRow> claim_rows(int64_t total, const std::vector<ClaimLine>& lines) {
    std::vector<ClaimRow> out;
    for (const ClaimLine& l : lines) out.push_back({l.text, "+" + Fa::num(l.dollars), UIK::CASH, 40});
    out.push_back({txt::TOTAL, "+" + Fa::num(total), UIK::GOLD, 50});
    return out;
}

// ---------------------------------------------------------------- game over

void open_game_over(Screens& s, const RunSummary& summary) {
    // The view decides which rows and buttons exist, and the code below only lays them out. The
    // same over_view is used by OverPart::refresh, so a changed rule reaches both the opening and
    // the later updates.
    const OverView v = over_view(summary, s.save ? s.save->cash : 0, s.save ? s.save->best : 0,
                                 s.ads && s.ads->enabled(), s.ads && s.ads->can_show_rewarded());
    DialogView d = s._begin("over", v.title, 1300, false);
    d.title->color = OVER_TITLE;
    Screens* sp = &s;
    LifeHandle me = s.handle();

    // The figures: two columns side by side in landscape (the first at the right), stacked in
    // portrait (the first on top).
    Control* cols = nullptr;
    if (UIK::portrait) {
        auto* c = d.body->make<VBox>();
        c->gap = UIK::px(8);
        cols = c;
        for (const auto* column : {&v.first, &v.second}) {
            auto* col = cols->make<VBox>();
            col->gap = UIK::px(8);
            col->h_flags = SIZE_EXPAND_FILL;
            for (const FigureRow& r : *column) col->add(Screens::_row(r.label, r.value, r.col, r.size));
        }
    } else {
        // One table, so that the rows of both columns stand in line: label and value side by
        // side, the value next to its own label, the two columns well apart.
        auto* grid = d.body->make<Grid>();
        // Label, value, gap, label, value. Each pass of the loop below must add exactly these five
        // children, or every following row shifts sideways. The first row holds the score, the gap
        // and then the cash.
        grid->columns = 5;
        grid->rtl = true;
        grid->h_gap = UIK::px(28);
        grid->v_gap = UIK::px(8);
        grid->h_flags = SIZE_SHRINK_CENTER;
        grid->mouse_filter = MouseFilter::Ignore;
        cols = grid;
        for (size_t i = 0; i < v.first.size() && i < v.second.size(); ++i) {
            for (const FigureRow* r : {&v.first[i], &v.second[i]}) {
                auto l = UIK::label(r->label, r->size, Color(0.85f, 0.9f, 1.0f, 1), 8);
                l->h_align = HAlign::Right;
                grid->add(std::move(l));
                auto val = UIK::label(r->value, r->size + 4, r->col, 10, true);
                val->h_align = HAlign::Right;
                val->custom_min_size.x = UIK::px(170);
                grid->add(std::move(val));
                // Comparing addresses tells the first figure from the second, so the spacer goes
                // in once per row, between the two.
                if (r == &v.first[i]) {
                    auto* gap = grid->make<Control>();
                    gap->custom_min_size.x = UIK::px(110);
                    gap->mouse_filter = MouseFilter::Ignore;
                }
            }
        }
    }
    s.keep_clear_of(cols);  // a toast for doubled cash stays off the figures
    auto part = std::make_unique<OverPart>();
    // Moving the unique_ptr into s.part leaves the object where it is, so op stays usable for
    // storing the video buttons further down.
    OverPart* op = part.get();
    op->s = &s;
    op->summary = summary;
    if (v.new_best) {
        Label* nb = centred_text(d.body, txt::NEW_BEST, 72, UIK::YELLOW, 12);
        op->new_best = nb;
        // Taken together with the pointer, since frame refuses to pop the label without a living
        // handle.
        op->h = nb->handle();
    }
    s.part = std::move(part);

    if (v.continue_row) {
        auto* row = static_cast<HBox*>(d.body->add(Screens::_buttons_row()));
        if (v.revive_video) {
            Button* b = row_button(row, s._ad_button(txt::REVIVE_VIDEO, 42, {420, 110}));
            op->revive_video = b;
            // Without this handle refresh would leave the button as it was, even after a video has
            // loaded.
            op->revive_h = b->handle();
            b->pressed.connect([sp, me] {
                if (me.alive() && sp->main) sp->main->revive_with_ad();
            });
        }
        Button* c = row_button(row, UIK::button(v.revive_cash_text, UIK::PURPLE, UIK::PURPLE_D, 42, {420, 110}));
        c->disabled = !v.revive_cash_enabled;
        // The press can come at any later time, so the handle is checked before sp, and main after
        // that. The buttons below follow the same order.
        c->pressed.connect([sp, me] {
            if (me.alive() && sp->main) sp->main->revive();
        });
    }
    if (v.double_row) {
        auto* row = static_cast<HBox*>(d.body->add(Screens::_buttons_row()));
        Button* b = row_button(row, s._ad_button(v.double_text, 42, {700, 110}));
        op->double_video = b;
        op->double_h = b->handle();
        b->pressed.connect([sp, me] {
            if (me.alive() && sp->main) sp->main->double_cash_with_ad();
        });
    }
    auto* row = static_cast<HBox*>(d.body->add(Screens::_buttons_row()));
    row_button(row, UIK::button(txt::AGAIN, UIK::GREEN, UIK::GREEN_D, 48, {360, 120}))->pressed.connect([sp, me] {
        if (me.alive() && sp->main) sp->main->retry();
    });
    row_button(row, UIK::button(txt::HOME, UIK::NAVY_L, UIK::NAVY_D, 48, {360, 120}))->pressed.connect([sp, me] {
        if (me.alive() && sp->main) sp->main->go_home(false);
    });
    auto* row2 = static_cast<HBox*>(d.body->add(Screens::_buttons_row()));
    row_button(row2, UIK::button(txt::OTHER_CITY, UIK::BLUE, UIK::BLUE_D, 44, {600, 110}))->pressed.connect([sp, me] {
        // The argument is the only difference from the home button, which passes false.
        if (me.alive() && sp->main) sp->main->go_home(true);
    });
}

// ---------------------------------------------------------------- match result

void open_match_result(Screens& s, const MatchInfo& match, const RunSummary& summary, const OnlineResult* verdict,
                       VerdictWait wait) {
    DialogView d = s._begin("match_result", txt::MATCH, 1050, false);
    for (const VerdictLine& l : match_lines(match, summary, verdict)) {
        if (l.row) d.body->add(Screens::_row(l.label, l.value, l.col, 44));
        else centred_text(d.body, l.value, l.large ? 56 : 38, l.col);
    }
    Screens* sp = &s;
    LifeHandle me = s.handle();
    // Copied because match is a reference that may be gone by the time the button is pressed.
    const std::string kind = match.kind;
    auto* row = static_cast<HBox*>(d.body->add(Screens::_buttons_row()));
    row_button(row, UIK::button(txt::AGAIN, UIK::GREEN, UIK::GREEN_D, 48, {360, 120}))->pressed.connect([sp, me, kind] {
        if (!me.alive()) return;
        // The match is left before the next screen opens. A "league" match leads back to the
        // league screen, any other kind to the duel screen.
        if (sp->main) sp->main->leave_match(false);
        sp->open(kind == "league" ? "league" : "duel");
    });
    row_button(row, UIK::button(txt::HOME, UIK::GRAY, UIK::GRAY_D, 48, {360, 120}))->pressed.connect([sp, me] {
        if (me.alive() && sp->main) sp->main->leave_match(false);
    });
    auto part = std::make_unique<MatchPart>();
    part->ticket = next_match_ticket();
    // Read before the move below, which leaves part empty.
    const int ticket = part->ticket;
    s.part = std::move(part);
    // Asked for only after the part with its ticket is in place, so that an answer arriving at
    // once still finds it. The callback holds copies of match and summary, and reopens the screen
    // with a verdict, which keeps it from waiting again.
    if (!verdict && wait) {
        wait([sp, me, ticket, match, summary](const OnlineResult& r) {
            // An answer for a result that is no longer shown is dropped.
            if (!me.alive() || sp->current != "match_result") return;
            const MatchPart* p = sp->part_as<MatchPart>();
            // The screen name alone cannot tell two match results apart. If the result with ticket
            // 4 has been replaced by one with ticket 5, the late answer for 4 is dropped here.
            if (!p || p->ticket != ticket) return;
            open_match_result(*sp, match, summary, &r);
        });
    }
}

// ---------------------------------------------------------------- claims

void open_claims(Screens& s, int64_t total, const std::vector<ClaimLine>& lines) {
    DialogView d = s._begin("claims", txt::CLAIMS, 950, true);
    // Each claim is a row at size 40, and the total closes the list at 50.
    for (const ClaimRow& r : claim_rows(total, lines)) d.body->add(Screens::_row(r.text, r.value, r.col, r.size));
}

}  // namespace zb
