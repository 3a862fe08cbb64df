/*
 * Turns the profile and the catalogue into the look of the garage's widgets: texts, colours,
 * enabled flags and the action a press stands for. The functions take the Save by const reference
 * and hand back plain values, so nothing here spends cash or writes the profile. Most of them run
 * a chain of early returns in which the first matching state wins, usually in use, then owned,
 * then price, so the order of the tests is part of the result. Where one function names the action
 * and another draws its button, as with store_act and store_action, both repeat the same tests and
 * have to change together.
 */
#include "ui/screens/garage_logic.h"

#include <algorithm>
#include <cmath>

#include "data/fa.h"
#include "data/name_rules.h"
#include "ui/screens/garage_text.h"
#include "ui/uik.h"

namespace zb::garage {

namespace {
const Color PRICE_SHORT = hex("#ff8a8a");
const Color PALE = Color(0.8f, 0.85f, 1.0f, 1);

bool owns(const Save& s, int car) { return std::find(s.owned.begin(), s.owned.end(), car) != s.owned.end(); }

ButtonLook look(std::string text, bool enabled, Color col, Color dark) { return {std::move(text), enabled, col, dark}; }
}  // namespace

const std::array<StatRow, 4>& STAT_ROWS() {
    static const std::array<StatRow, 4> rows = {{
        {"speed", gtxt::STAT_SPEED, 26.0},
        {"turn", gtxt::STAT_TURN, 3.6},
        {"accel", gtxt::STAT_ACCEL, 25.0},
        {"hp", gtxt::STAT_HP, 450.0},
    }};
    return rows;
}

float stat_fraction(double value, double full) {
    // Written as !(full > 0) so that a NaN scale is caught too, which full <= 0 would let through.
    // With a full value of 26, 13 gives 0.5, while 0.5 gives about 0.019 and is raised to 0.05.
    if (!(full > 0) || !std::isfinite(value)) return 0.05f;
    return float(std::clamp(value / full, 0.05, 1.0));
}

float stat_ratio(double value, double full) {
    if (!(full > 0) || !std::isfinite(value)) return 0;
    return float(std::clamp(value / full, 0.0, 1.0));
}

std::string dollars(int64_t n) { return Fa::num(n) + gtxt::DOLLAR; }

// ---------------------------------------------------------------- store

StoreAct store_act(const Save& s, int car) {
    // Returns Select or Buy in exactly the cases where store_action enables its button. Cash equal
    // to the price is enough to buy.
    if (car == s.car) return StoreAct::None;
    if (owns(s, car)) return StoreAct::Select;
    return s.cash >= Cat::car(car).price ? StoreAct::Buy : StoreAct::None;
}

ButtonLook store_action(const Save& s, int car) {
    if (car == s.car) return look(gtxt::SELECTED, false, UIK::GREEN, UIK::GREEN_D);
    if (owns(s, car)) return look(gtxt::SELECT, true, UIK::GREEN, UIK::GREEN_D);
    const int price = Cat::car(car).price;
    // The price stays on the button when the cash is short; only the enabled flag changes.
    return look(std::string(gtxt::BUY) + dollars(price), s.cash >= price, UIK::GREEN, UIK::GREEN_D);
}

TextLook store_price(const Save& s, int car) {
    if (car == s.car) return {gtxt::IN_USE, UIK::YELLOW};
    if (owns(s, car)) return {gtxt::BOUGHT, PALE};
    const int price = Cat::car(car).price;
    return {dollars(price), s.cash >= price ? UIK::CASH : PRICE_SHORT};
}

CardLook store_card(const Save& s, int car, int shown) {
    const bool own = owns(s, car);
    // The shown car is tested first, so it gets the yellow border whether owned or not; the fill
    // still tells the two apart.
    if (car == shown) return {own ? UIK::NAVY_L : UIK::NAVY_D, UIK::YELLOW, 6};
    if (own) return {UIK::NAVY_L, UIK::EDGE, 4};
    return {UIK::NAVY_D, UIK::GRAY, 4};
}

FreeCash free_cash(const Save& s, int car, bool ads_enabled, bool can_show, double wait_s) {
    FreeCash f;
    f.shown = ads_enabled && !owns(s, car) && s.cash < Cat::car(car).price && wait_s <= 0;
    // With no video ready the button can be shown but disabled; it is never enabled while hidden.
    f.enabled = f.shown && can_show;
    return f;
}

// ---------------------------------------------------------------- my cars

ButtonLook drive_button(const Save& s, int car) {
    if (car == s.car) return look(gtxt::IN_USE, false, UIK::GREEN, UIK::GREEN_D);
    return look(gtxt::DRIVE_THIS, owns(s, car), UIK::GREEN, UIK::GREEN_D);
}

CardLook mine_card(const Save& s, int car, int shown) {
    // Unlike store_card, the car in use is tested before the shown one, so it keeps its 8 wide
    // border even while it is the one on show.
    if (car == s.car) return {UIK::NAVY_L, UIK::YELLOW, 8};
    if (car == shown) return {UIK::NAVY_L, UIK::YELLOW, 5};
    return {UIK::NAVY_L, UIK::EDGE, 3};
}

TextLook mine_price(const Save& s, int car) {
    if (car == s.car) return {gtxt::IN_USE, UIK::YELLOW};
    return {"", UIK::YELLOW};
}

// ---------------------------------------------------------------- upgrades and cosmetics

std::string bonus_text(const UpgradeDef& u, int level) {
    // Rounds instead of truncating: in double arithmetic 0.29 x 1 x 100 comes to 28.999..., which
    // a plain cast would turn into 28.
    const int64_t pct = std::llround(u.per * double(level) * 100.0);
    return Fa::num(pct) + gtxt::PERCENT;
}

TechRow tech_row(const Save& s, int car, const UpgradeDef& u) {
    TechRow r;
    r.level = s.upgrade_level(car, u.id);
    r.maxed = r.level >= Cat::UPGRADE_MAX;
    // Returning here leaves price at 0 and keeps upgrade_price from being asked for a level above
    // the top.
    if (r.maxed) {
        r.action = look(gtxt::MAXED, false, UIK::GRAY, UIK::GRAY_D);
        return r;
    }
    r.price = Cat::upgrade_price(car, r.level + 1);
    r.action = look(std::string(gtxt::UPGRADE_FOR) + Fa::num(r.price), s.cash >= r.price, UIK::GREEN, UIK::GREEN_D);
    return r;
}

CosRow cos_row(const Save& s, int car, const CosmeticDef& c, const std::string& tried) {
    CosRow r;
    r.owned = s.has_cos(car, c.id);
    r.fitted = s.cos_option(car, c.id);
    if (!r.owned) {
        // The act is Buy even when the cash is short; only action.enabled carries the price test.
        r.act = CosAct::Buy;
        r.action = look(std::string(gtxt::BUY_FOR) + Fa::num(c.price), s.cash >= c.price, UIK::GREEN, UIK::GREEN_D);
        return r;
    }
    // Both sides may be "": nothing tried and nothing fitted reads as off. Either way act stays
    // None.
    if (tried == r.fitted) {
        r.action = look(tried.empty() ? gtxt::OFF : gtxt::FITTED, false, UIK::GRAY, UIK::GRAY_D);
        return r;
    }
    r.act = CosAct::Apply;
    // Trying "" over a fitted option means taking the part off, which goes through the same Apply
    // act with its own text and colour.
    r.action = tried.empty() ? look(gtxt::REMOVE, true, UIK::BLUE, UIK::BLUE_D)
                             : look(gtxt::APPLY, true, UIK::GREEN, UIK::GREEN_D);
    return r;
}

std::map<std::string, Color> tried_colors(int car, const std::map<std::string, std::string>& tried) {
    std::map<std::string, Color> out;
    for (const CosmeticDef* c : Cat::cosmetics_for(car)) {
        auto it = tried.find(std::string(c->id));
        if (it == tried.end() || it->second.empty()) continue;
        for (const CosOption& o : c->opts)
            if (o.id == it->second) out[std::string(c->id)] = hex(o.color);
    }
    return out;
}

std::string option_to_fit(const CosmeticDef& c, const std::string& tried) {
    for (const CosOption& o : c.opts)
        if (!tried.empty() && o.id == tried) return tried;
    // Also reached when the tried id is not among the part's options. The part must have at least
    // one option.
    return std::string(c.opts[0].id);
}

// ---------------------------------------------------------------- paint

bool paint_locked(const Save& s, std::string_view id) {
    return Cat::special_paint(id) != nullptr && !s.has_color(id);
}

Color pick_color(int car, std::string_view pick) {
    if (pick == "factory") return hex(Cat::car(car).color);
    if (const PaintDef* p = Cat::paint(pick)) return hex(p->color);
    if (const SpecialPaintDef* p = Cat::special_paint(pick)) return hex(p->color);
    // An empty or unknown pick falls back to the catalogue colour, the same as "factory".
    return hex(Cat::car(car).color);
}

bool same_paint(const Color& a, const Color& b) {
    // About 0.002, so 0.500 and 0.501 match while neighbouring 8-bit values, about 0.0039 apart,
    // do not. Alpha is not compared.
    const float tol = 0.5f / 255.0f;
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

PaintPanel paint_panel(const Save& s, int car, const std::string& pick, const Color& pv) {
    PaintPanel p;
    const Color applied = s.car_color(car);
    const Color factory = hex(Cat::car(car).color);
    if (pick == "factory") p.hint = gtxt::FACTORY;
    else if (const PaintDef* d = Cat::paint(pick)) p.hint = std::string(d->name);
    else if (const SpecialPaintDef* d = Cat::special_paint(pick)) p.hint = std::string(d->name);
    // The lock is tested before the colours, so an unwon prize paint stays locked even if its
    // colour equals the one on the car. The pointer below can't be null, since paint_locked is
    // true only for an id that special_paint finds.
    if (paint_locked(s, pick)) {
        const SpecialPaintDef* d = Cat::special_paint(pick);
        p.apply = look(gtxt::LOCKED, false, UIK::GREEN, UIK::GREEN_D);
        p.hint = std::string(d->name) + gtxt::LOCKED_TAIL + std::string(d->hint);
    } else if (same_paint(pv, applied)) {
        p.apply = look(gtxt::CURRENT, false, UIK::GREEN, UIK::GREEN_D);
    } else if (same_paint(pv, factory)) {
        // Decided by colour and not by pick: whatever paint matches the factory colour restores
        // it, with no price shown and no cash test. A car already in its factory colour was caught
        // by the branch above.
        p.apply = look(gtxt::RESTORE_FACTORY, true, UIK::GREEN, UIK::GREEN_D);
        p.act = PaintAct::Factory;
    } else {
        const bool afford = s.cash >= Cat::PAINT_FEE;
        p.apply = look(std::string(gtxt::APPLY_PAINT) + dollars(Cat::PAINT_FEE), afford, UIK::GREEN, UIK::GREEN_D);
        p.act = afford ? PaintAct::Repaint : PaintAct::None;
        if (!afford && !p.hint.empty()) p.hint += gtxt::SHORT;
    }
    if (pick.empty()) p.hint = gtxt::TOUCH_HINT;
    return p;
}

// ---------------------------------------------------------------- names

bool name_confirm_enabled(const Save& s, int car, const std::string& entry) {
    // Blanks typed over a stored custom name enable the button, because the cleaned entry is empty
    // and differs; with no custom name stored, both sides are empty and it stays off.
    return NameRules::clean(entry) != s.custom_car_name(car);
}

std::string name_refusal(const std::string& entry) {
    if (NameRules::clean(entry).empty()) return "";
    return NameRules::check(entry);
}

}  // namespace zb::garage
