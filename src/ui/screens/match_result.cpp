// The end of an online race: the match result with the online service's verdict (a league
// attempt's best and place, a duel waiting for its rival, or a duel won, drawn or lost), and the
// popup of paid claims. The shell opens the result only once the service has answered the
// finish; the claims come when the online client has credited them.
#include "data/fa.h"
#include "game/world/run_book.h"
#include "services/online.h"
#include "ui/screens/builders.h"
#include "ui/screens/pieces.h"

namespace zb {

using namespace zb::ui;

namespace {
namespace txt {
const char* const TITLE = "نتیجه‌ی مسابقه";
const char* const SCORE = "امتیازت";
const char* const CASH = "پول جمع‌شده";
const char* const FAILED = "ارسال نتیجه به سرور نشد. اینترنتت رو چک کن.";
const char* const WEEK_BEST = "بهترین امتیازت این هفته";
const char* const RANK = "رتبه در گروه";
const char* const LEAGUE_BEST = "رکورد جدید توی لیگ!";
const char* const OPEN = "امتیازت ثبت شد! وقتی یکی باهات مسابقه بده، نتیجه رو توی بخش تک‌به‌تک می‌بینی و اگه بردی پولت خودکار می‌رسه.";
// The space at the end matters: the rival's name is appended directly. WIN and DOLLAR are joined
// around the prize in the same way.
const char* const RIVAL_SCORE = "امتیاز ";
const char* const RIVAL = "حریف";
const char* const WIN = "بردی! +";
const char* const DOLLAR = " دلار";
const char* const DRAW = "مساوی شد! پولت برگشت.";
const char* const LOSE = "باختی! دفعه‌ی بعد بیشتر فرار کن.";
const char* const AGAIN = "دوباره";
const char* const HOME = "خانه";
const char* const CLAIMS_TITLE = "جایزه رسید!";
const char* const TOTAL = "جمع";
}  // namespace txt

// The body owns the label; the pointer is handed back so that the caller can animate it, as the
// win does.
Label* verdict(VBox* body, const std::string& text, float size, Color col) {
    return static_cast<Label*>(body->add(pieces::message(text, size, col, 8)));
}
}  // namespace

// Adds the run's own rows first, since they need nothing from the service, then picks one branch
// by the answer: failed, league, duel still open, or duel settled. Fields are read with a
// fallback, so a missing number shows as 0 instead of stopping the screen.
void Screens::open_match_result(const MatchInfo& info, const RunSummary& run, const OnlineResult& answer) {
    DialogView d = _begin("match_result", txt::TITLE, 1050, false);
    VBox* body = d.body;
    body->add(pieces::row(txt::SCORE, Fa::num(run.score), UIK::GOLD));
    if (run.cash > 0) body->add(pieces::row(txt::CASH, Fa::num(run.cash), UIK::CASH));
    using json_read::whole_or;
    const nlohmann::json& data = answer.data;
    // Tested before the kind of match, so that no field of a failed answer is shown as a result.
    if (!answer.ok) {
        verdict(body, txt::FAILED, 38, UIK::RED);
    } else if (info.kind == "league") {
        body->add(pieces::row(txt::WEEK_BEST, Fa::num(whole_or(data, "best", 0)), UIK::GOLD));
        body->add(pieces::row(txt::RANK, Fa::num(whole_or(data, "rank", 0))));
        if (json_read::bool_or(data, "better", false)) verdict(body, txt::LEAGUE_BEST, 42, UIK::CASH);
    } else if (json_read::text_or(data, "state") == "open") {
        // An open duel has no rival's score to compare with, so this branch reads neither the
        // rival nor a result.
        verdict(body, txt::OPEN, 36, Color(0.86f, 0.92f, 1, 1));
    } else {
        const nlohmann::json* rival = json_read::member(data, "rival");
        // A named object, because r is a reference that must stay valid to the end of the branch;
        // with no rival in the answer, the reads below fall back to an empty name and a score of
        // 0.
        const nlohmann::json none = nlohmann::json::object();
        const nlohmann::json& r = rival && rival->is_object() ? *rival : none;
        // Cleaning can leave nothing of a name, so the test for empty comes after it and puts the
        // general word for a rival in its place.
        std::string name = Online::clean_name(json_read::text_or(r, "name"));
        if (name.empty()) name = txt::RIVAL;
        body->add(pieces::row(txt::RIVAL_SCORE + name, Fa::num(whole_or(r, "score", 0)), UIK::GOLD));
        const std::string result = json_read::text_or(data, "result");
        if (result == "win") {
            Label* l = verdict(body, txt::WIN + Fa::num(whole_or(data, "prize", 0)) + txt::DOLLAR, 60, UIK::CASH);
            UIK::pop(l, 1.2f);
        } else if (result == "draw") {
            verdict(body, txt::DRAW, 44, UIK::WHITE);
        } else {
            // Whatever is neither "win" nor "draw" ends here, a missing result included.
            verdict(body, txt::LOSE, 44, UIK::RED);
        }
    }
    auto* row = static_cast<HBox*>(body->add(pieces::buttons_row()));
    // Copied out because info is a reference that may be gone when the button is pressed.
    const bool league = info.kind == "league";
    pieces::add_button(row, txt::AGAIN, UIK::GREEN, UIK::GREEN_D, 48, {360, 116}, [this, h = handle(), league] {
        if (!h.alive() || !main) return;
        // The match is left before the next screen is opened. This object is used again right
        // after the call, so leave_match must not destroy it.
        main->leave_match(false);
        if (league) open_league();
        else open_duel();
    });
    pieces::add_button(row, txt::HOME, UIK::GRAY, UIK::GRAY_D, 48, {360, 116}, [this, h = handle()] {
        if (h.alive() && main) main->leave_match(false);
    });
}

// The total is shown as given and not added up here, so the caller must keep it equal to the sum
// of the lines.
void Screens::open_claims(int64_t total, const std::vector<ClaimLine>& lines) {
    DialogView d = _begin("claims", txt::CLAIMS_TITLE, 950, true);
    for (const ClaimLine& l : lines) d.body->add(pieces::row(l.text, "+" + Fa::num(l.amount), UIK::CASH, 38));
    d.body->add(pieces::row(txt::TOTAL, "+" + Fa::num(total), UIK::GOLD, 50));
}

}  // namespace zb
