#pragma once
// What the garage shows, as plain functions of the profile: the texts, colours, enabled flags and
// actions of its buttons, cards, rows and swatches. The widgets only copy these, so every state
// of every tab can be checked without a display.
#include <array>
#include <map>
#include <string>
#include <string_view>

#include "data/cat.h"
#include "data/save.h"
#include "platform/core/color.h"

namespace zb::garage {

// ---- shared

// One stat row: the CarDef key, its label and the value of a full bar (the largest in the table).
struct StatRow {
    std::string_view key;
    const char* label;
    double full;
};
const std::array<StatRow, 4>& STAT_ROWS();
// The store's bar: value over full scale, never below 5% of the bar, never beyond it.
float stat_fraction(double value, double full);
// The upgrade page's bars: no floor.
float stat_ratio(double value, double full);

struct ButtonLook {
    std::string text;
    bool enabled = true;
    Color col, dark;  // kit colour and its partner
};
struct TextLook {
    std::string text;
    Color col;
};
struct CardLook {
    Color fill, border;
    float border_w = 4;  // design pixels
};
// The price in Persian digits and " دلار".
std::string dollars(int64_t n);

// ---- store

enum class StoreAct { None, Select, Buy };
StoreAct store_act(const Save& s, int car);
ButtonLook store_action(const Save& s, int car);
TextLook store_price(const Save& s, int car);
CardLook store_card(const Save& s, int car, int shown);
struct FreeCash {
    bool shown = false, enabled = false;
};
// The free-cash video button under a car: only for a car the cash can't buy, while videos are
// possible and the wait is over.
FreeCash free_cash(const Save& s, int car, bool ads_enabled, bool can_show, double wait_s);

// ---- my cars

ButtonLook drive_button(const Save& s, int car);
CardLook mine_card(const Save& s, int car, int shown);
TextLook mine_price(const Save& s, int car);

// ---- upgrades and cosmetics

// The bonus of a part at a level, per x level x 100 rounded, in Persian digits and "٪".
std::string bonus_text(const UpgradeDef& u, int level);
struct TechRow {
    int level = 0;
    int price = 0;  // of the next level, 0 at the top
    bool maxed = false;
    ButtonLook action;
};
TechRow tech_row(const Save& s, int car, const UpgradeDef& u);

enum class CosAct { None, Apply, Buy };
struct CosRow {
    bool owned = false;
    std::string fitted;  // the option fitted now, "" none
    CosAct act = CosAct::None;
    ButtonLook action;
};
// tried: the option tried on the car for the part, "" for none.
CosRow cos_row(const Save& s, int car, const CosmeticDef& c, const std::string& tried);
// The colours shown on the car for the options tried (part -> option); parts tried as "" or with
// an option id the part lacks are left out, and so are parts the car cannot take.
std::map<std::string, Color> tried_colors(int car, const std::map<std::string, std::string>& tried);
// What buying a part fits: the tried option, or the first option when none was tried.
std::string option_to_fit(const CosmeticDef& c, const std::string& tried);

// ---- paint

// A prize paint that has not been won; false for everything else, "" and "factory" included.
bool paint_locked(const Save& s, std::string_view id);
// The colour a pick shows: the car's catalogue colour for "factory", else the paint's.
Color pick_color(int car, std::string_view pick);
// Two colours are the same paint when every channel is within half an 8-bit step.
bool same_paint(const Color& a, const Color& b);
enum class PaintAct { None, Factory, Repaint };
struct PaintPanel {
    ButtonLook apply;
    PaintAct act = PaintAct::None;
    std::string hint;
};
// pick: "" nothing tried, "factory", or a paint id; pv: the colour the car shows.
PaintPanel paint_panel(const Save& s, int car, const std::string& pick, const Color& pv);

// ---- names

// The confirm button: on while the trimmed entry differs from the stored custom name.
bool name_confirm_enabled(const Save& s, int car, const std::string& entry);
// Why an entry can't be stored ("" when it can): the name check on the raw entry, unless the
// trimmed entry is empty (that removes the custom name).
std::string name_refusal(const std::string& entry);

}  // namespace zb::garage
