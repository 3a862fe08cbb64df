// The missions, daily reward and records screens.
#include "ui/screens/progress.h"

#include <algorithm>
#include <memory>

#include "data/cat.h"
#include "data/fa.h"
#include "data/save.h"
#include "platform/core/clock.h"
#include "platform/core/int_math.h"
#include "services/analytics.h"
#include "services/board.h"
#include "ui/menu.h"
#include "ui/screens/host.h"
#include "ui/ui_icon.h"
#include "ui/uik.h"

namespace zb {

using namespace zb::ui;

namespace {
namespace txt {
// Several of these strings are joined directly to the output of Fa::num, so their spaces are part
// of the layout: OF has one on both sides, TAKE and DAY end with one, DOLLAR and STARS begin with
// one. Trimming them would run words and digits together.
const char* const MISSIONS = "مأموریت‌ها";
const char* const DAILY = "جایزه‌ی روزانه";
const char* const RECORDS = "رکوردها";
const char* const WORLD_BOARD = "جدول جهانی";
const char* const OF = " از ";
const char* const TAKE = "بگیر ";
const char* const DOLLAR = " دلار";
const char* const MISSIONS_NOTE = "مأموریت‌ها در طول تعقیب‌ها کامل می‌شن. بعد از گرفتن جایزه، مأموریت جدید میاد.";
const char* const DAY = "روز ";
const char* const CLAIM = "بگیر!";
const char* const COME_BACK = "فردا برگرد";
const char* const BEST = "بهترین امتیاز";
const char* const NO_RUNS = "هنوز فراری نکردی! برو تو خیابون.";
const char* const STARS = " ستاره";
const char* const RUNS = "تعقیب‌ها: ";
const char* const COPS = "پلیس‌های ناکار: ";
const char* const JACKS = "ماشین‌های دزدیده: ";
const char* const UNLOCK_HEAD = "رنگ ویژه‌ی «";
const char* const UNLOCK_TAIL = "» باز شد! (گاراژ ← ماشین‌های من)";
}  // namespace txt

const Color CLAIMED_BG = hex("#1d5e32");
// Shared by two screens: the background of today's unclaimed day in the calendar and of the top
// run in the records.
const Color TODAY_BG = hex("#7a5a00");

// The parent owns the label after add; the returned pointer is only borrowed, for callers that go
// on to set its alignment.
Label* text_line(Control* parent, const std::string& t, float size, Color col, float outline, bool wrap) {
    auto l = UIK::label(t, size, col, outline);
    l->autowrap = wrap;
    return static_cast<Label*>(parent->add(std::move(l)));
}
}  // namespace

// ---------------------------------------------------------------- plain functions

std::vector<MissionRow> mission_rows(const Save& save) {
    std::vector<MissionRow> out;
    for (const MissionSlot& slot : save.missions) {
        // A stored index outside the table is pulled to its nearest end, so -3 reads entry 0
        // instead of memory before the array.
        const MissionDef& m = Cat::MISSIONS[static_cast<size_t>(std::clamp(slot.idx, 0, Cat::MISSION_COUNT - 1))];
        MissionRow r;
        r.text = save.mission_text(slot);
        r.done = slot.done;
        // The goal is at least 1, so the division below never divides by zero, and progress is
        // held between 0 and the goal, which keeps the fill within 0..1. Progress 2 of 5 gives
        // 0.4; progress 7 of 5 counts as 5 and gives 1.
        const int64_t goal = std::max(1, m.goal);
        const int64_t prog = std::clamp<int64_t>(slot.progress, 0, goal);
        // The done flag decides, not the numbers: a done slot shows a full bar and "goal of goal"
        // whatever its progress says, and the same flag alone enables the claim button.
        r.fill = slot.done ? 1.0f : static_cast<float>(prog) / static_cast<float>(goal);
        r.progress = Fa::num(slot.done ? goal : prog) + txt::OF + Fa::num(goal);
        r.button_enabled = slot.done;
        r.button = slot.done ? txt::TAKE + Fa::num(m.reward) : Fa::num(m.reward) + txt::DOLLAR;
        r.bar = slot.done ? UIK::GREEN : UIK::BLUE;
        r.border = slot.done ? UIK::GREEN : UIK::EDGE;
        r.button_col = slot.done ? UIK::GREEN : UIK::GRAY;
        r.button_dark = slot.done ? UIK::GREEN_D : UIK::GRAY_D;
        out.push_back(r);
    }
    return out;
}

// Works only from its arguments and changes nothing stored. Example: a stored streak of 9, last
// claimed yesterday and still available, gives week 2, so cells 0 and 1 are claimed and cell 2
// (day 3) is the one the button pays.
DailyCalendar daily_calendar(int64_t stored_streak, const std::string& last, const LocalDate& today, bool available) {
    DailyCalendar c;
    c.available = available;
    LocalDate l;
    // The date is compared only if it parses. An empty or malformed one counts as "not yesterday",
    // which restarts the streak while a claim is available.
    const bool yesterday = LocalDate::parse(last, &l) && l.day_number() == today.day_number() - 1;
    c.streak = std::max<int64_t>(0, stored_streak);
    // The reset must depend on available: once today's reward is taken the last claim is no longer
    // yesterday's, and without that test a running streak would show as 0.
    if (available && !yesterday) c.streak = 0;  // it restarts with the next claim
    // The number of days already claimed in the current round of seven. It drops back to 0 when a
    // round is full, which is why today's cell is worked out from streak - 1 after a claim: streak
    // 7 then gives week 0 but today 6.
    const int64_t week = pos_mod(c.streak, 7);
    // The day the next claim pays, or the day claimed today; never -1, whatever was stored.
    c.today = static_cast<int>(available ? week : pos_mod(c.streak - 1, 7));
    for (int i = 0; i < 7; ++i) {
        DayCell& d = c.cells[static_cast<size_t>(i)];
        d.day = i + 1;
        // The second condition covers the seventh claim. With streak 7 and nothing available, week
        // is 0 and the first condition marks no cell, while i <= 6 marks all seven.
        d.claimed = i < week || (!available && i <= c.today);
        d.today = i == c.today;
        d.dollars = Cat::DAILY[static_cast<size_t>(i)];
        // Claimed is tested first here and in the colours below, so day seven loses its gift icon
        // once it is taken. The thick border ignores claimed and goes on marking today's cell.
        d.icon = d.claimed ? "check" : i == 6 ? "gift" : "cash";
        d.icon_col = d.claimed ? UIK::WHITE : i == 6 ? UIK::RED : UIK::CASH;
        d.amount_col = d.claimed ? UIK::WHITE : UIK::CASH;
        d.bg = d.claimed ? CLAIMED_BG : d.today ? TODAY_BG : UIK::NAVY;
        d.thick_border = d.today;
    }
    c.button = available ? txt::CLAIM : txt::COME_BACK;
    c.button_enabled = available;
    return c;
}

std::vector<RecordRow> record_rows(const Save& save) {
    std::vector<RecordRow> out;
    // The rank is simply the position in top_runs. Nothing is sorted here, so the profile's order
    // is the order shown, and the first entry gets the highlight.
    int rank = 1;
    for (const TopRun& t : save.top_runs) {
        RecordRow r;
        r.rank = Fa::num(rank) + ".";
        r.score = Fa::num(t.score);
        r.time = Fa::time(t.time);
        r.stars = Fa::num(t.stars) + txt::STARS;
        r.first = rank == 1;
        out.push_back(r);
        ++rank;
    }
    return out;
}

RecordTotals record_totals(const Save& save) {
    return {txt::RUNS + Fa::num(save.runs), txt::COPS + Fa::num(save.total_cops), txt::JACKS + Fa::num(save.total_jacks)};
}

// ---------------------------------------------------------------- claims

void announce_unlock(Screens& s) {
    // new_unlock serves as the pending flag. It is cleared even when the paint is unknown or there
    // is no main to toast on, so an announcement is tried once and never repeated.
    if (!s.save || s.save->new_unlock.empty()) return;
    if (const SpecialPaintDef* p = Cat::special_paint(s.save->new_unlock))
        if (s.main) s.main->toast(std::string(txt::UNLOCK_HEAD) + std::string(p->name) + txt::UNLOCK_TAIL, UIK::YELLOW);
    s.save->new_unlock.clear();
}

// Any kind other than "mission" is paid as the daily reward, and slot is then ignored. The kind
// also goes into the analytics event name, so "mission" reports "mission:claim".
int64_t claim_reward(Screens& s, const std::string& kind, int slot) {
    if (!s.save) return 0;
    const int64_t paid = kind == "mission" ? s.save->claim_mission(slot) : s.save->claim_daily();
    // A claim that pays nothing ends here, before the report, sound, toast and rebuild.
    if (paid <= 0) return 0;
    if (s.analytics) {
        s.analytics->money("Source", paid, kind, "claim");
        s.analytics->design(kind + ":claim");
    }
    s.sound("reward");
    if (s.main) {
        s.main->toast("+" + Fa::num(paid) + txt::DOLLAR, UIK::CASH);
        if (MenuScreen* m = s.main->menu()) m->refresh();
    }
    // The rows on screen were built from the profile before the claim, so the screen is opened
    // again to show the new state. The unlock toast follows the rebuild.
    if (kind == "mission") open_missions(s);
    else open_daily(s);
    announce_unlock(s);
    return paid;
}

// ---------------------------------------------------------------- missions

void open_missions(Screens& s) {
    // The dialog is begun before the profile is checked, so without a profile it still opens, with
    // its title and no rows. The other two screens do the same.
    DialogView d = s._begin("missions", txt::MISSIONS, 1300, true);
    if (!s.save) return;
    Screens* sp = &s;
    LifeHandle me = s.handle();
    int slot = 0;
    for (const MissionRow& r : mission_rows(*s.save)) {
        auto* panel = static_cast<PanelBox*>(d.body->add(UIK::panel(UIK::NAVY_D, r.border, r.done ? 6 : 4, 14)));
        auto* line = static_cast<HBox*>(panel->add(Screens::_hbox(24)));
        auto* col = line->make<VBox>();
        col->gap = UIK::px(10);
        col->h_flags = SIZE_EXPAND_FILL;
        col->v_flags = SIZE_SHRINK_CENTER;
        // Mission texts wrap only in portrait; in landscape each stays on one line.
        Label* text = text_line(col, r.text, 40, UIK::WHITE, 8, UIK::portrait);
        text->h_align = HAlign::Right;
        auto* prow = static_cast<HBox*>(col->add(Screens::_hbox(16)));
        auto bar = UIK::bar(r.bar, 30);
        bar->set_value(r.fill);
        bar->h_flags = SIZE_EXPAND_FILL;
        bar->v_flags = SIZE_SHRINK_CENTER;
        prow->add(std::move(bar));
        prow->add(UIK::label(r.progress, 32, UIK::EDGE, 6, true));
        auto* b = static_cast<Button*>(line->add(UIK::button(r.button, r.button_col, r.button_dark, 40, {300, 100})));
        b->v_flags = SIZE_SHRINK_CENTER;
        b->disabled = !r.button_enabled;
        // Each button keeps its own copy of the index. It is also the index into the profile's
        // missions, because mission_rows gives one row per slot in the same order; leaving out or
        // sorting rows there would make a button claim another mission.
        const int at = slot++;
        // The handle is asked before sp is touched, since the press comes long after this function
        // has returned.
        b->pressed.connect([sp, me, at] {
            if (me.alive()) claim_reward(*sp, "mission", at);
        });
    }
    text_line(d.body, txt::MISSIONS_NOTE, 32, Color(0.75f, 0.8f, 0.95f, 1), 6, UIK::portrait);
}

// ---------------------------------------------------------------- daily reward

void open_daily(Screens& s) {
    DialogView d = s._begin("daily", txt::DAILY, 1500, true);
    if (!s.save) return;
    LocalDate today;
    LocalDate::parse(s.save->today_here(), &today);
    const DailyCalendar cal = daily_calendar(s.save->daily_streak, s.save->daily_last, today, s.save->daily_available());
    auto* centre = d.body->make<CenterBox>();
    auto* grid = centre->make<Grid>();
    // Seven days fill one row in landscape, or rows of four and three in portrait. With rtl set,
    // day 1 stands at the right.
    grid->columns = UIK::portrait ? 4 : 7;
    grid->h_gap = grid->v_gap = UIK::px(18);
    grid->rtl = true;
    s.keep_clear_of(grid);  // a claim's toast stays off the days it speaks of
    for (const DayCell& c : cal.cells) {
        auto* cell = static_cast<PanelBox*>(grid->add(UIK::panel(c.bg, c.thick_border ? UIK::YELLOW : UIK::EDGE,
                                                                  c.thick_border ? 10 : 4, 16)));
        cell->custom_min_size = UIK::pv({180, 250});
        auto* col = cell->make<VBox>();
        col->gap = UIK::px(8);
        col->alignment = BoxContainer::Alignment::Center;
        col->add(UIK::label(txt::DAY + Fa::num(c.day), 36, UIK::WHITE, 8, true));
        Control* ic = col->add(UIIcon::make(c.icon, c.icon_col));
        ic->custom_min_size = UIK::pv({90, 90});
        ic->h_flags = SIZE_SHRINK_CENTER;
        col->add(UIK::label(Fa::num(c.dollars), 40, c.amount_col, 8, true));
    }
    auto* b = static_cast<Button*>(d.body->add(UIK::button(cal.button, cal.button_enabled ? UIK::GREEN : UIK::GRAY,
                                                          cal.button_enabled ? UIK::GREEN_D : UIK::GRAY_D, 50, {420, 120})));
    b->h_flags = SIZE_SHRINK_CENTER;
    b->disabled = !cal.button_enabled;
    Screens* sp = &s;
    LifeHandle me = s.handle();
    b->pressed.connect([sp, me] {
        if (me.alive()) claim_reward(*sp, "daily");
    });
}

// ---------------------------------------------------------------- records

void open_records(Screens& s) {
    DialogView d = s._begin("records", txt::RECORDS, 1200, true);
    if (!s.save) return;
    d.body->add(Screens::_row(txt::BEST, Fa::num(s.save->best), UIK::GOLD, 48));
    const std::vector<RecordRow> rows = record_rows(*s.save);
    if (rows.empty()) text_line(d.body, txt::NO_RUNS, 38, Color(0.85f, 0.88f, 1.0f, 1), 8, true);
    for (const RecordRow& r : rows) {
        auto* panel = static_cast<PanelBox*>(d.body->add(UIK::panel(r.first ? TODAY_BG : UIK::NAVY_D, UIK::EDGE, 4, 14)));
        auto* line = static_cast<HBox*>(panel->add(Screens::_hbox(30)));
        auto rank = UIK::label(r.rank, 40, UIK::WHITE, 8, true);
        // Every run is a row box of its own, so the minimum widths of rank and stars help the
        // columns line up from row to row, while the score takes the space left over.
        rank->custom_min_size.x = UIK::px(70);
        line->add(std::move(rank));
        auto score = UIK::label(r.score, 44, UIK::GOLD, 8, true);
        score->h_align = HAlign::Right;
        score->h_flags = SIZE_EXPAND_FILL;
        line->add(std::move(score));
        line->add(UIK::label(r.time, 38, UIK::WHITE, 8, true));
        auto st = UIK::label(r.stars, 38, UIK::GOLD, 8, true);
        st->custom_min_size.x = UIK::px(170);
        line->add(std::move(st));
    }
    const RecordTotals t = record_totals(*s.save);
    if (UIK::portrait) {
        for (const std::string& line : {t.runs, t.cops, t.jacks}) d.body->add(UIK::label(line, 36, UIK::EDGE, 8));
    } else {
        auto* row = static_cast<HBox*>(d.body->add(Screens::_hbox(50)));
        row->alignment = BoxContainer::Alignment::Center;
        for (const std::string& line : {t.runs, t.cops, t.jacks}) row->add(UIK::label(line, 36, UIK::EDGE, 8));
    }
    // The world leaderboard, only when the game backend is on.
    Board* board = s.main ? s.main->board() : nullptr;
    // No main, no board or a disabled board all leave the button out altogether.
    if (board && board->enabled()) {
        auto* row = static_cast<HBox*>(d.body->add(Screens::_buttons_row()));
        auto* b = static_cast<Button*>(row->add(UIK::button(txt::WORLD_BOARD, UIK::GREEN, UIK::GREEN_D, 42, {420, 100})));
        Screens* sp = &s;
        LifeHandle me = s.handle();
        b->pressed.connect([sp, me] {
            if (me.alive()) sp->open_leaderboard("score");
        });
    }
}

}  // namespace zb
