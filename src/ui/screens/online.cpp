// The online screens: the hub with its league and duel cards, the weekly league (this week's
// car, city and time left, the join, the group table and a race) and duels (stakes with their
// winnings, recent duels, the start as opener or answerer). The league and duel screens wait
// for the online service; each opening takes a fresh request number and an answer that comes
// under an older one, or after the body is gone, is dropped.
#include <algorithm>

#include "data/cat.h"
#include "data/fa.h"
#include "data/save.h"
#include "platform/core/clock.h"
#include "services/online.h"
#include "ui/screens/builders.h"
#include "ui/menu.h"
#include "ui/screens/pieces.h"
#include "ui/ui_icon.h"

namespace zb {

using namespace zb::ui;
using nlohmann::json;

namespace {
namespace txt {
const char* const HUB_TITLE = "مسابقه‌ی آنلاین";
const char* const LEAGUE_TITLE = "لیگ هفتگی";
const char* const LEAGUE_CARD = "با ۷ نفر هم‌سطح خودت، توی یه شهر و با یه ماشین، یه هفته رقابت کن. نفرات اول تا سوم جایزه می‌گیرن.";
const char* const DUEL_TITLE = "تک‌به‌تک";
const char* const DUEL_CARD = "روی پول شرط ببند و با روح یه راننده‌ی دیگه مسابقه بده. امتیاز بیشتر، کل پول رو می‌بره!";
const char* const HUB_NOTE = "توی مسابقه همه با یه ماشین و بدون ارتقا رانندگی می‌کنن؛ فقط مهارتت مهمه!";
const char* const CONNECTING = "در حال اتصال...";
const char* const WEEK_CAR = "ماشین این هفته";
const char* const CITY = "شهر";
const char* const WEEK_LEFT = "تا پایان هفته";
const char* const LEAGUE_ABOUT = "هر چند بار خواستی مسابقه بده؛ بهترین امتیازت توی گروه ۸ نفره‌ات حساب می‌شه. آخر هفته نفرات اول تا سوم جایزه می‌گیرن.";
// Three words for the places; code that indexes this by a prize's position has to hold the index
// to 2 or below.
const char* const PLACES[] = {"اول", "دوم", "سوم"};
const char* const PLACE_SEP = ": ";
const char* const JOIN = "ورود به لیگ: ";
const char* const DOLLAR = " دلار";
const char* const GROUP_WAIT = "بقیه‌ی گروهت کم‌کم از راه می‌رسن...";
const char* const RACE = "مسابقه بده!";
const char* const DAYS = " روز و ";
const char* const HOURS = " ساعت";
// The car's name is put between this text and PICK_STAKE_END, which closes the bracket opened
// here.
const char* const PICK_STAKE = "مبلغ شرط رو انتخاب کن. با ماشینی که الان انتخاب کردی (";
const char* const PICK_STAKE_END = ") و بدون ارتقا مسابقه می‌دی.";
const char* const WINS = "برنده: ";
const char* const NO_HISTORY = "سابقه‌ی مسابقه‌ها دریافت نشد.";
const char* const RECENT = "مسابقه‌های اخیر";
const char* const SEARCHING = "دنبال حریف می‌گردیم...";
const char* const STAKE = "شرط";
const char* const CAR = "ماشین";
const char* const RIVAL = "حریف";
const char* const RIVAL_SCORE = "امتیاز حریف";
const char* const ROLE_B = "روح حریفت هم توی خیابون باهاته. امتیازش رو رد کن تا کل پول مال تو بشه!";
const char* const ROLE_A = "فعلاً حریفی با این شرط نیست؛ تو اول می‌ری! امتیازت ثبت می‌شه و هر کی باهات مسابقه بده، نتیجه رو بعداً می‌بینی. اگه تا ۳ روز کسی نیومد، پولت برمی‌گرده.";
const char* const KEPT = "این مسابقه رو قبلاً قبول کردی و شرطش رو دادی؛ هر وقت آماده بودی شروعش کن.";
const char* const WARN = "اگه وسط مسابقه بازی رو ببندی، باختی!";
const char* const START = "شروع!";
const char* const AGAIN = "دوباره";
const char* const NO_CASH = "پولت کافی نیست!";
const char* const WEEK_ENDING = "این هفته‌ی لیگ داره تموم می‌شه. چند ساعت دیگه لیگ جدید شروع می‌شه.";
const char* const NO_LINK = "اتصال به سرور برقرار نشد. اینترنتت رو چک کن و دوباره امتحان کن.";
const char* const NO_NAME = "-";
const char* const NO_SCORE = "-";
const char* const NO_RIVAL_SCORE = "؟";
}  // namespace txt

// Stakes offered when the service sends none, and its cut then.
constexpr int64_t DUEL_STAKES[] = {100, 500, 1000, 2500};
constexpr double DEFAULT_CUT = 0.1;
// An accepted duel older than this has been settled by the service's clock: it is not offered.
constexpr int64_t KEPT_DUEL_MAX_AGE = 86400;

const Color ORANGE = hex("#ffb36b");
const Color OWN_ROW = hex("#7a5600");

// Gives the word to show and sets its colour through col, which must not be null. White is set
// first, so just a win and a loss need a colour of their own. A result that is not known here
// comes back unchanged and is shown as it is.
std::string result_word(const std::string& r, Color* col) {
    *col = UIK::WHITE;
    if (r == "win") {
        *col = UIK::CASH;
        return "بردی";
    }
    if (r == "lose") {
        *col = UIK::RED;
        return "باختی";
    }
    if (r == "draw") return "مساوی";
    if (r == "open") return "منتظر حریف";
    if (r == "playing_b") return "حریف داره مسابقه می‌ده";
    if (r == "expired") return "پول برگشت";
    return r;
}

// A kit label in a row that takes the row's room it is given, and cuts a long text.
std::unique_ptr<pieces::EllipsisLabel> cut_label(const std::string& text, float size, Color col, bool black) {
    // Built by hand because the kit's label function gives a plain Label, while the cutting at
    // layout time belongs to EllipsisLabel.
    auto l = std::make_unique<pieces::EllipsisLabel>();
    l->font = black ? UIK::FONT_BLACK() : UIK::FONT();
    l->font_size = UIK::px(size);
    l->color = col;
    // Held to at least 1, so that a small screen scale cannot thin the outline away.
    l->outline_size = std::max(1.f, UIK::px(8));
    l->outline_color = UIK::INK;
    l->h_align = HAlign::Right;
    l->v_align = VAlign::Center;
    l->clip_text = true;
    l->h_flags = SIZE_EXPAND_FILL;
    // With no minimum width of its own, a long name cannot widen its row; the expand flag then
    // gives it what the fixed cells leave over.
    l->custom_min_size.x = 0;
    // Hands over the whole text, which the label keeps so that it can cut afresh for each new
    // width.
    l->set_full(text);
    return l;
}

// The minimum width is what lines up the columns: rows are separate boxes, and the same cell gets
// the same width in each of them.
std::unique_ptr<Label> cell(const std::string& text, float size, Color col, float width, HAlign a = HAlign::Center,
                            bool black = true) {
    auto l = UIK::label(text, size, col, 8, black);
    l->custom_min_size.x = UIK::px(width);
    l->h_align = a;
    l->v_align = VAlign::Center;
    return l;
}

// A cell of a fixed width whose text is set smaller when it would not fit: the longest result
// word ("a rival is racing") stays on one line without pushing its row out of line.
std::unique_ptr<pieces::FitLabel> fit_cell(const std::string& text, float size, Color col, float width) {
    auto l = std::make_unique<pieces::FitLabel>();
    l->font = UIK::FONT_BLACK();
    l->full_size = l->font_size = float(UIK::pxi(size));
    // The text may shrink to 0.6 of its size and no further: 34 goes down to 20.4 before the
    // conversion to pixels.
    l->least_size = float(UIK::pxi(size * 0.6f));
    l->color = col;
    l->outline_size = float(std::max(1, UIK::pxi(8)));
    l->outline_color = UIK::INK;
    l->text = text;
    l->custom_min_size.x = UIK::px(width);
    l->h_align = HAlign::Right;
    l->v_align = VAlign::Center;
    return l;
}

// Puts a saved duel back into the JSON form that read_duel_entry and match_config also take from
// the service's answer, so a kept duel and a new one go through the same code. The rival key is
// left out when there is none.
json entry_of(const PendingDuel& p) {
    json e = {{"duel", p.duel}, {"role", p.role}, {"car", p.car}, {"city", p.city}, {"seed", p.seed}};
    if (p.has_rival) e["rival"] = {{"name", p.rival_name}, {"score", p.rival_score}, {"ghost", p.rival_ghost}};
    return e;
}
}  // namespace

// An id that is not in the catalogue is shown as it stands, so a car known to the service alone
// still gets a text.
std::string car_name_of(const std::string& id) {
    const int i = Cat::car_index(id);
    return i < 0 ? id : std::string(Cat::car(i).name);
}

// Whole days and hours, rounded down: 93600 seconds are 1 day and 2 hours. Below a day the hours
// are held to at least 1, so 1800 seconds, and a time already past, both read as 1 hour.
std::string left_text(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    const int64_t d = seconds / 86400, h = (seconds % 86400) / 3600;
    if (d > 0) return Fa::num(d) + txt::DAYS + Fa::num(h) + txt::HOURS;
    return Fa::num(std::max<int64_t>(1, h)) + txt::HOURS;
}

// ---------------------------------------------------------------- shared pieces

DialogView Screens::_ol_begin(const std::string& id, const std::string& title, float width) {
    // Sets up what the league and duel code share: the body to fill, a handle that tells whether
    // it still exists, and the request number. Callers must run this before they copy _ol_token
    // for a request.
    DialogView d = _begin(id, title, width, true);
    _ol_body = d.body->make<VBox>();
    _ol_body->gap = UIK::px(18);
    _ol_body->mouse_filter = MouseFilter::Ignore;
    // _ol_body is a plain pointer into a dialog that can be closed at any time, so users of it
    // test this handle too.
    _ol_body_h = _ol_body->handle();
    // Outdates the requests still under way: if the league asked under 4 and the duel screen then
    // opens as 5, the league's late answer is dropped and not drawn into the duel body.
    ++_ol_token;
    _ol_text(txt::CONNECTING, 40);
    return d;
}

void Screens::_ol_clear() {
    // The children are moved to graveyard_ and not destroyed on the spot, because the call can
    // come from the press handler of a button in this very body, as when a stake is chosen;
    // freeing it there would pull the running handler away.
    if (!_ol_body || !_ol_body_h.alive()) return;
    while (!_ol_body->children().empty()) graveyard_.push_back(_ol_body->take(_ol_body->children().back().get()));
}

Label* Screens::_ol_text(const std::string& text, float size, Color col) {
    // Null when the body is gone, so a caller may add text without testing first but must test
    // before it uses the label.
    if (!_ol_body || !_ol_body_h.alive()) return nullptr;
    return static_cast<Label*>(_ol_body->add(pieces::message(text, size, col, 8)));
}

// Replaces the body with a message and an "again" button. Two kinds of refusal have their own
// words, too little cash and a league week that is ending or over; other errors, the local "off"
// included, read as a failed connection.
void Screens::_ol_error(const OnlineResult& answer, std::function<void()> retry) {
    _ol_clear();
    if (answer.error == "cash") _ol_text(txt::NO_CASH, 40, UIK::RED);
    else if (answer.error == "week_ending" || answer.error == "week_over") _ol_text(txt::WEEK_ENDING, 40);
    else _ol_text(txt::NO_LINK, 40);
    // _ol_text copes with a missing body by itself, but the row below is added through the
    // pointer, so it has to be tested here.
    if (!_ol_body || !_ol_body_h.alive()) return;
    auto* row = static_cast<HBox*>(_ol_body->add(pieces::buttons_row()));
    // The button keeps its own copy of retry, which outlives this call; an empty one makes the
    // press do nothing.
    pieces::add_button(row, txt::AGAIN, UIK::GREEN, UIK::GREEN_D, 44, {360, 110}, [h = handle(), retry] {
        if (h.alive() && retry) retry();
    });
}

// ---------------------------------------------------------------- the hub

void Screens::open_online() {
    // Uses _begin and not _ol_begin: the hub asks nothing of the service, so it needs no waiting
    // text and no request number.
    DialogView d = _begin("online", txt::HUB_TITLE, 1100, true);
    struct Card {
        const char* icon;
        const char* title;
        const char* text;
        bool league;
    };
    const Card cards[] = {{"trophy", txt::LEAGUE_TITLE, txt::LEAGUE_CARD, true},
                          {"police", txt::DUEL_TITLE, txt::DUEL_CARD, false}};
    for (const Card& c : cards) {
        auto* card = static_cast<Button*>(d.body->add(std::make_unique<Button>()));
        card->focusable = false;
        card->custom_min_size = {UIK::px(900), UIK::px(210)};
        auto face = UIK::panel_style(UIK::NAVY_L, c.league ? UIK::GOLD : UIK::EDGE, 5, 18);
        // The same face goes into every style slot, so the look does not change with the button's
        // state and the feedback on a press is left to press_fx.
        for (auto& st : card->styles) st = face;
        UIK::press_fx(card);
        auto* line = card->make<HBox>();
        line->set_full_rect();
        line->gap = UIK::px(24);
        line->rtl = true;
        // The line covers the whole card, so it and the pieces in it ignore the mouse; otherwise
        // they would take the presses meant for the card.
        line->mouse_filter = MouseFilter::Ignore;
        // An empty piece at the line's starting edge, the right one here: its 4 and the gap of 24
        // hold the icon 28 away from the border.
        auto* pad = line->make<Control>();
        pad->custom_min_size.x = UIK::px(4);
        pad->mouse_filter = MouseFilter::Ignore;
        auto* icon = line->make<UIIcon>(c.icon, c.league ? UIK::GOLD : UIK::WHITE);
        icon->custom_min_size = UIK::pv({130, 130});
        icon->v_flags = SIZE_SHRINK_CENTER;
        icon->mouse_filter = MouseFilter::Ignore;
        auto* words = line->make<VBox>();
        words->h_flags = SIZE_EXPAND_FILL;
        words->alignment = BoxContainer::Alignment::Center;
        words->mouse_filter = MouseFilter::Ignore;
        auto title = UIK::label(c.title, 56, c.league ? UIK::GOLD : UIK::YELLOW, 10, true);
        title->h_align = HAlign::Right;
        words->add(std::move(title));
        auto body = UIK::label(c.text, 32, UIK::EDGE, 6);
        body->autowrap = true;
        body->h_align = HAlign::Right;
        words->add(std::move(body));
        // Copied because c refers to an array that ends with this function, while the handler runs
        // later.
        const bool league = c.league;
        card->pressed.connect([this, h = handle(), league] {
            if (!h.alive()) return;
            if (league) open_league();
            else open_duel();
        });
    }
    d.body->add(pieces::message(txt::HUB_NOTE, 32, UIK::EDGE, 6));
}

// ---------------------------------------------------------------- the league

namespace {
// Fills the league body from a status (also after a join).
void fill_league(Screens& s, const LeagueStatus& st, const json& status) {
    // Clearing comes first and is harmless on a missing body; the test that follows guards the
    // direct use of the pointer. What is drawn then splits on st.joined: the offer to join with
    // prizes and fee, or the group table with the race button.
    s._ol_clear();
    VBox* body = s._ol_body;
    if (!body || !s._ol_body_h.alive()) return;
    body->add(pieces::row(txt::WEEK_CAR, car_name_of(st.car), UIK::GOLD));
    body->add(pieces::row(txt::CITY, std::string(Cat::city(st.city).name)));
    // An end that has already passed gives a negative difference, which left_text shows as 1 hour.
    body->add(pieces::row(txt::WEEK_LEFT, left_text(st.ends - st.now)));
    if (!st.joined) {
        s._ol_text(txt::LEAGUE_ABOUT, 36);
        auto* prizes = static_cast<HBox*>(body->add(pieces::hbox(40)));
        prizes->alignment = BoxContainer::Alignment::Center;
        for (size_t i = 0; i < st.prizes.size(); ++i) {
            auto* one = static_cast<HBox*>(prizes->add(pieces::hbox(6)));
            // The index is held to the last of the three place words, so a longer list of prizes
            // cannot read past the array.
            one->add(UIK::label(std::string(txt::PLACES[std::min<size_t>(i, 2)]) + txt::PLACE_SEP, 38, UIK::EDGE, 8));
            one->add(UIK::label(Fa::num(st.prizes[i]) + txt::DOLLAR, 40, UIK::GOLD, 8, true));
        }
        auto* row = static_cast<HBox*>(body->add(pieces::buttons_row()));
        const int64_t fee = st.fee;
        // Added without a handler, because the handler needs the button's own pointer and that
        // exists only once this call has returned.
        Button* join = pieces::add_button(row, txt::JOIN + Fa::num(fee) + txt::DOLLAR, UIK::GREEN, UIK::GREEN_D, 46,
                                          {560, 120}, nullptr);
        join->pressed.connect([&s, h = s.handle(), join, fee] {
            if (!h.alive()) return;
            // Switched off before the request goes out, so a second press cannot send a second
            // join. It needs no switching on again: a fresh answer, good or bad, replaces the
            // whole body.
            join->disabled = true;
            Online* o = s.main ? s.main->online() : nullptr;
            if (!o) return;
            // The number is copied now and compared when the answer comes, by which time another
            // online screen may have raised it.
            const int token = s._ol_token;
            // The fee sent is the one printed on the button, so the player is never asked to join
            // at a price that was not shown.
            o->league_join(fee, [&s, h, token](OnlineResult r) {
                // The handle is tested first, since _ol_fresh is itself a call on s.
                if (!h.alive() || !s._ol_fresh(token)) return;
                if (!r.ok) return s._ol_error(r, [&s] { s.open_league(); });
                // The join's answer is read as a full status, so the table appears without a
                // second request.
                fill_league(s, Online::read_league(r.data), r.data);
                if (s.main && s.main->menu()) s.main->menu()->refresh();
            });
        });
        return;
    }
    // The group table, in the order of the places.
    for (size_t i = 0; i < st.group.size(); ++i) {
        const LeagueMember& m = st.group[i];
        // The place is simply the position in the list plus one. Nothing is sorted here, so the
        // group must arrive in order.
        const int place = static_cast<int>(i) + 1;
        // The player's own row stands out by its fill and an edge of 4, and further down by the
        // heavy font for the name.
        auto* panel = static_cast<PanelBox*>(body->add(UIK::panel(m.me ? OWN_ROW : UIK::NAVY_D, UIK::EDGE, m.me ? 4 : 0, 12)));
        panel->mouse_filter = MouseFilter::Ignore;
        panel->style->margin[LEFT] = panel->style->margin[RIGHT] = UIK::px(20);
        panel->style->margin[TOP] = panel->style->margin[BOTTOM] = UIK::px(8);
        auto* line = static_cast<HBox*>(panel->add(pieces::hbox(20)));
        auto rank = pieces::rank_label(place, 42, place <= 3 ? UIK::GOLD : UIK::WHITE);
        rank->custom_min_size.x = UIK::px(90);
        rank->h_align = HAlign::Right;
        line->add(std::move(rank));
        line->add(cut_label(m.name, 40, UIK::WHITE, m.me));
        line->add(cell(m.best > 0 ? Fa::num(m.best) : txt::NO_SCORE, 42, UIK::GOLD, 210));
        // A member without a race is paid nothing at the week's end, so is shown no prize.
        const int64_t prize = i < st.prizes.size() && m.best > 0 ? st.prizes[i] : 0;
        // A cell is added even with no prize to show, so that the column of 170 stays in line from
        // row to row.
        line->add(cell(prize > 0 ? "+" + Fa::num(prize) : "", 36, UIK::CASH, 170));
    }
    // Shown while the group is not full, for example with 5 members in a group of 8.
    if (static_cast<int64_t>(st.group.size()) < st.size) s._ol_text(txt::GROUP_WAIT, 30);
    auto* row = static_cast<HBox*>(body->add(pieces::buttons_row()));
    // Copies for the handler: st and status may refer to an answer that is gone long before the
    // race button is pressed.
    const std::string week = st.week;
    const json ghosts = st.ghosts;
    const json record = status;
    pieces::add_button(row, txt::RACE, UIK::GREEN, UIK::GREEN_D, 50, {480, 124}, [&s, h = s.handle(), week, ghosts, record] {
        if (!h.alive() || !s.main) return;
        MatchInfo info;
        info.kind = "league";
        info.week = week;
        s.main->start_match(info, Online::match_config(record, ghosts));
    });
}

// Serves both a duel just started and one kept in the save; kept adds the note that it is already
// paid for. The record is not drawn but goes on to match_config when the race starts.
void fill_duel_ready(Screens& s, const DuelEntry& e, int64_t stake, const json& record, bool kept) {
    s._ol_clear();
    VBox* body = s._ol_body;
    if (!body || !s._ol_body_h.alive()) return;
    if (kept) s._ol_text(txt::KEPT, 32, UIK::CASH);
    body->add(pieces::row(txt::STAKE, Fa::num(stake) + txt::DOLLAR, UIK::GOLD));
    body->add(pieces::row(txt::CAR, car_name_of(e.car)));
    body->add(pieces::row(txt::CITY, std::string(Cat::city(e.city).name)));
    // Stays an empty list for the opener, who races without a rival's ghost.
    json ghosts = json::array();
    // The role alone is not enough: rival is optional and is dereferenced below, so it must be
    // present as well.
    if (e.role == "b" && e.rival) {
        body->add(pieces::row(txt::RIVAL, e.rival->name));
        body->add(pieces::row(txt::RIVAL_SCORE, Fa::num(e.rival->score), UIK::GOLD));
        s._ol_text(txt::ROLE_B, 36);
        ghosts.push_back({{"name", e.rival->name}, {"ghost", e.rival->ghost}});
    } else {
        s._ol_text(txt::ROLE_A, 34);
    }
    s._ol_text(txt::WARN, 30, ORANGE);
    auto* row = static_cast<HBox*>(body->add(pieces::buttons_row()));
    // The entry, record and ghosts are captured by value because the caller's objects do not last
    // until the press.
    pieces::add_button(row, txt::START, UIK::GREEN, UIK::GREEN_D, 52, {420, 124},
                       [&s, h = s.handle(), e, stake, record, ghosts] {
                           if (!h.alive() || !s.main) return;
                           MatchInfo info;
                           info.kind = "duel";
                           info.duel = e.duel;
                           info.role = e.role;
                           info.stake = stake;
                           s.main->start_match(info, Online::match_config(record, ghosts));
                       });
}

void duel_start(Screens& s, int64_t stake) {
    // Runs inside the press of a stake button. Clearing takes all the stake buttons away, so no
    // second duel can be started while this request is under way.
    s._ol_clear();
    s._ol_text(txt::SEARCHING, 40);
    Online* o = s.main ? s.main->online() : nullptr;
    if (!o) return;
    // No new number is taken: the request belongs to the duel screen that is already open, and
    // goes stale when another online screen opens.
    const int token = s._ol_token;
    o->duel_start(stake, [&s, h = s.handle(), token, stake](OnlineResult r) {
        if (!h.alive() || !s._ol_fresh(token)) return;
        // Trying again goes back to the list of stakes and does not repeat the start, so the
        // player chooses anew before another stake is asked for.
        if (!r.ok) return s._ol_error(r, [&s] { s.open_duel(); });
        fill_duel_ready(s, Online::read_duel_entry(r.data), stake, r.data, false);
        if (s.main && s.main->menu()) s.main->menu()->refresh();
    });
}

// Unlike the league, a failed answer does not end in _ol_error: the stakes are still offered from
// the built-in list and cut, and just the history is replaced by a note.
void fill_duels(Screens& s, const OnlineResult& r) {
    s._ol_clear();
    VBox* body = s._ol_body;
    if (!body || !s._ol_body_h.alive()) return;
    const DuelList list = r.ok ? Online::read_duel_list(r.data) : DuelList{};
    std::vector<int64_t> stakes = list.stakes;
    if (stakes.empty()) stakes.assign(std::begin(DUEL_STAKES), std::end(DUEL_STAKES));
    const double cut = list.cut.value_or(DEFAULT_CUT);
    Save* prof = s.profile();
    // Without a profile the cash counts as 0, which leaves positive stakes switched off.
    const int64_t cash = prof ? prof->cash : 0;
    const std::string own_car = prof ? std::string(Cat::car(prof->car).id) : std::string("paykan");
    s._ol_text(txt::PICK_STAKE + car_name_of(own_car) + txt::PICK_STAKE_END, 34);

    auto* grid = body->make<Grid>();
    grid->columns = 2;
    grid->rtl = true;
    grid->h_gap = grid->v_gap = UIK::px(20);
    grid->mouse_filter = MouseFilter::Ignore;
    for (int64_t stake : stakes) {
        auto* b = static_cast<Button*>(grid->add(std::make_unique<Button>()));
        b->focusable = false;
        b->custom_min_size = {UIK::px(420), UIK::px(150)};
        b->h_flags = SIZE_EXPAND_FILL;
        // Cash equal to the stake is enough. With 600 and the built-in stakes, 100 and 500 can be
        // pressed while 1000 and 2500 are gray.
        const bool can = cash >= stake;
        auto face = UIK::panel_style(can ? UIK::GREEN_D : UIK::GRAY_D, can ? UIK::GREEN : UIK::GRAY, 4, 18);
        for (auto& st : b->styles) st = face;
        b->disabled = !can;
        UIK::press_fx(b);
        auto* stack = b->make<VBox>();
        stack->set_full_rect();
        stack->alignment = BoxContainer::Alignment::Center;
        stack->gap = UIK::px(4);
        stack->mouse_filter = MouseFilter::Ignore;
        stack->add(UIK::label(Fa::num(stake) + txt::DOLLAR, 46, can ? UIK::WHITE : hex("#aab2c8"), 8, true));
        stack->add(UIK::label(txt::WINS + Fa::num(Online::winnings(stake, cut)), 34, can ? UIK::CASH : hex("#aab2c8"), 6));
        // can holds what was true when the list was drawn. If the service then finds too little
        // cash, its "cash" error comes back through duel_start.
        b->pressed.connect([&s, h = s.handle(), stake, can] {
            if (!h.alive() || !can) return;
            duel_start(s, stake);
        });
    }
    // Tested before the empty list, because a failed request also leaves the list empty and the
    // two cases need different words: a note here, nothing at all for a player without duels.
    if (!r.ok) {
        s._ol_text(txt::NO_HISTORY, 30);
        return;
    }
    if (list.duels.empty()) return;
    auto head = UIK::label(txt::RECENT, 42, UIK::YELLOW, 8, true);
    head->h_align = HAlign::Center;
    body->add(std::move(head));
    auto* view = static_cast<pieces::ScrollList*>(body->add(std::make_unique<pieces::ScrollList>()));
    // The smaller of 380 kit units and three tenths of the view's height: with a view 1000 high
    // and a scale of 1, the list is 300 high and scrolls within that.
    const float h = std::min(UIK::px(380), 0.3f * UIK::view_size().y);
    view->custom_min_size.y = h;
    auto* rows = view->make<VBox>();
    rows->gap = UIK::px(8);
    rows->mouse_filter = MouseFilter::Ignore;
    for (const DuelRow& d : list.duels) {
        auto* panel = static_cast<PanelBox*>(rows->add(UIK::panel(UIK::NAVY_D, UIK::EDGE, 0, 12)));
        panel->mouse_filter = MouseFilter::Ignore;  // presses and drags go on to the list
        panel->style->margin[LEFT] = panel->style->margin[RIGHT] = UIK::px(18);
        panel->style->margin[TOP] = panel->style->margin[BOTTOM] = UIK::px(6);
        auto* line = static_cast<HBox*>(panel->add(pieces::hbox(16)));
        Color col;
        // Sets col as well, so it must run before the cell that uses the colour.
        const std::string word = result_word(d.result, &col);
        line->add(fit_cell(word, 34, col, 300));
        line->add(cut_label(d.rival.empty() ? txt::NO_NAME : d.rival, 34, UIK::WHITE, false));
        // Both scores are optional. A missing own score is a dash and a missing rival's score a
        // question mark, so neither can be taken for a real 0.
        const std::string own = d.score ? Fa::num(*d.score) : txt::NO_SCORE;
        const std::string other = d.rival_score ? Fa::num(*d.rival_score) : txt::NO_RIVAL_SCORE;
        line->add(cell(own + " / " + other, 34, UIK::GOLD, 260));
        line->add(cell(Fa::num(d.stake) + "$", 34, UIK::CASH, 150, HAlign::Left));
    }
    s._drag_scroll(view, {});
}
}  // namespace

// Opens with the waiting text, then lets one function handle the outcome wherever it comes from: a
// status fills the table, an error offers a retry that opens the screen afresh and so takes a new
// number.
void Screens::open_league() {
    _ol_begin("league", txt::LEAGUE_TITLE);
    Online* o = main ? main->online() : nullptr;
    // Must follow _ol_begin, which raises the number; a copy taken earlier would make the answer
    // look stale.
    const int token = _ol_token;
    auto show = [this, h = handle(), token](OnlineResult r) {
        if (!h.alive() || !_ol_fresh(token)) return;
        if (!r.ok) return _ol_error(r, [this] { open_league(); });
        fill_league(*this, Online::read_league(r.data), r.data);
    };
    // With no service a failed answer is made up and shown at once, so the player sees the same
    // message and "again" button as after a lost connection.
    if (!o) {
        OnlineResult off;
        off.error = "off";
        return show(off);
    }
    o->league_status(show);
}

// A kept duel is shown from the save without asking the service; the list of stakes is requested
// only when there is none, or when it was too old.
void Screens::open_duel() {
    _ol_begin("duel", txt::DUEL_TITLE);
    Save* prof = profile();
    // A duel accepted and paid for that has not been raced comes first.
    if (prof && prof->duel_pending) {
        // A copy, so that the screen does not depend on the entry staying in the profile.
        const PendingDuel p = *prof->duel_pending;
        // The limit itself still counts: a duel accepted at 1000000 is offered up to 1086400 and
        // dropped one second later.
        if (Clock::get().unix_time() - p.at <= KEPT_DUEL_MAX_AGE) {
            const json record = entry_of(p);
            fill_duel_ready(*this, Online::read_duel_entry(record), p.stake, record, true);
            return;
        }
        // Removed and saved straight away, so that the old duel does not come back at the next
        // start of the game.
        prof->duel_pending.reset();
        prof->save();
    }
    Online* o = main ? main->online() : nullptr;
    const int token = _ol_token;
    auto show = [this, h = handle(), token](OnlineResult r) {
        if (!h.alive() || !_ol_fresh(token)) return;
        // Takes the answer whether it succeeded or not, since fill_duels handles failure itself.
        fill_duels(*this, r);
    };
    if (!o) {
        OnlineResult off;
        off.error = "off";
        return show(off);
    }
    o->duel_list(show);
}

// The name and arguments are ignored by these three builders: each screen opens the same way
// whatever it is called with.
void build_online_screen(Screens& s, const std::string&, const ScreenArgs&) { s.open_online(); }
void build_league_screen(Screens& s, const std::string&, const ScreenArgs&) { s.open_league(); }
void build_duel_screen(Screens& s, const std::string&, const ScreenArgs&) { s.open_duel(); }

}  // namespace zb
