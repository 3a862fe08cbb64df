#pragma once
// The progress screens: the three active missions with their claims, the seven-day daily reward
// calendar, and the records (best score, top runs, lifetime totals).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/color.h"

namespace zb {

class Save;
class Screens;
struct LocalDate;

void open_missions(Screens& s);
void open_daily(Screens& s);
void open_records(Screens& s);
// Toasts a prize paint won since the last announcement, once.
void announce_unlock(Screens& s);
// A claim from the missions ("mission", slot 0..2) or daily ("daily") screen: pays through the
// profile, reports, plays, toasts, refreshes the menu and rebuilds the screen. The dollars paid.
int64_t claim_reward(Screens& s, const std::string& kind, int slot = 0);

// ---- what the screens show, as plain values ----
struct MissionRow {
    std::string text;
    bool done = false;
    float fill = 0;            // progress / goal
    std::string progress;      // "N از M"
    std::string button;        // "بگیر N" or "N دلار"
    bool button_enabled = false;
    Color bar, border, button_col, button_dark;
};
std::vector<MissionRow> mission_rows(const Save& save);

struct DayCell {
    int day = 1;         // 1..7
    bool claimed = false, today = false;
    std::string icon;    // "check", "gift", "cash"
    Color icon_col;
    int64_t dollars = 0;
    Color amount_col, bg;
    bool thick_border = false;
};
struct DailyCalendar {
    bool available = false;
    int64_t streak = 0;  // the streak as the calendar counts it (0 after a missed day)
    int today = 0;       // index 0..6 of today's cell
    std::array<DayCell, 7> cells;
    std::string button;
    bool button_enabled = false;
};
// From the stored streak and last claim date, today's local date and whether today's reward is
// still there. Never an index outside 0..6, whatever the stored values.
DailyCalendar daily_calendar(int64_t stored_streak, const std::string& last, const LocalDate& today, bool available);

struct RecordRow {
    std::string rank, score, time, stars;
    bool first = false;
};
std::vector<RecordRow> record_rows(const Save& save);
struct RecordTotals {
    std::string runs, cops, jacks;
};
RecordTotals record_totals(const Save& save);

}  // namespace zb
