/*
 * Builds the main menu's controls from a table of placements, fills them from a profile snapshot
 * and animates the start button and title. `build` computes the layout for one orientation, throws
 * away the old children and creates new ones, keeping pointers to those that change later.
 * `refresh` then copies the snapshot into these labels and badges, so it has to follow each build
 * before the counters and badges are right. `step` advances one clock that drives both pulses.
 * Presses change nothing here: they leave as `start_pressed` or as `open` with a string id.
 */
#include "ui/menu.h"

#include <algorithm>
#include <cmath>

#include "data/fa.h"
#include "ui/ui_icon.h"
#include "ui/uik.h"

namespace zb {

using namespace zb::ui;

namespace {

namespace txt {
const char* const TITLE = "زرباد!";
const char* const SUBTITLE = "گاز بده، دارن میان!";
const char* const START = "شروع!";
const char* const CITY = "انتخاب شهر";
const char* const ONLINE = "آنلاین";
const char* const GARAGE = "گاراژ";
const char* const MISSIONS = "مأموریت‌ها";
const char* const DAILY = "جایزه روزانه";
const char* const RECORDS = "رکوردها";
}  // namespace txt

void place(Control* c, const Placement& p) { UIK::place(c, p.anchor, p.rect); }

}  // namespace

// Each offset is measured from its anchor, so items anchored right or bottom have negative
// positions that already include the inset. With no right inset R is 36: the counters span -376 to
// -36 from the right edge, and the plus button spans -488 to -392, leaving a gap of 16. If you
// change the counters' width, change it in the plus button's offset too.
MenuLayout menu_layout(bool portrait, Insets m) {
    MenuLayout h;
    h.portrait = portrait;
    if (!portrait) {
        const float L = m.left + 36, T = m.top + 20, R = m.right + 36, B = m.bottom + 24;
        h.settings = {{0, 0}, {L, T, 116, 116}};
        h.help = {{0, 0}, {L, T + 134, 116, 116}};
        h.counters = {{1, 0}, {-340 - R, T, 340, 210}};
        h.plus = {{1, 0}, {-340 - R - 112, T, 96, 96}};
        h.title = {{0.5f, 0}, {-600, T + 10, 1200, 220}};
        h.subtitle = {{0.5f, 0}, {-500, T + 215, 1000, 80}};
        h.play = {{0.5f, 1}, {-250, -440 - B, 500, 136}};
        h.city = {{0.5f, 1}, {-250, -284 - B, 500, 92}};
        h.plate = {{0.5f, 1}, {-260, -140 - B, 520, 120}};
        h.garage = {{0, 1}, {L, -150 - B, 150, 150}};
        h.missions = {{0, 1}, {L + 170, -150 - B, 150, 150}};
        h.daily = {{1, 1}, {-150 - R, -150 - B, 150, 150}};
        h.records = {{1, 1}, {-320 - R, -150 - B, 150, 150}};
        return h;
    }
    // Portrait has its own smaller margins and sizes. The fields set after the placements replace
    // the struct's defaults, which are the landscape values.
    const float L = m.left + 16, T = m.top + 14, R = m.right + 16, B = m.bottom + 20;
    h.settings = {{0, 0}, {L, T, 84, 84}};
    h.help = {{0, 0}, {L, T + 96, 84, 84}};
    h.counters = {{1, 0}, {-196 - R, T, 196, 120}};
    h.plus = {{1, 0}, {-196 - R - 66, T, 58, 58}};
    h.title = {{0.5f, 0}, {-340, T + 190, 680, 130}};
    h.subtitle = {{0.5f, 0}, {-340, T + 312, 680, 48}};
    h.play = {{0.5f, 1}, {-180, -560 - B, 360, 104}};
    h.city = {{0.5f, 1}, {-180, -444 - B, 360, 80}};
    h.plate = {{0.5f, 1}, {-170, -330 - B, 340, 76}};
    // One rectangle serves the whole bottom row: it is centred on its anchor (-54 to 54), and the
    // anchors 0.125, 0.375, 0.625 and 0.875 are the middles of four equal quarters of the view's
    // width.
    const Rect cell(-54, -108 - B, 108, 108);
    h.daily = {{0.875f, 1}, cell};
    h.records = {{0.625f, 1}, cell};
    h.missions = {{0.375f, 1}, cell};
    h.garage = {{0.125f, 1}, cell};
    h.counter_gap = 6;
    h.counter_width = 326;
    h.title_size = 160;
    h.title_shadow = 6;
    h.play_font = 62;
    h.city_font = 34;
    h.plate_gap = 12;
    h.driver = 52;
    h.side_button = 140;
    h.big_button = 180;
    return h;
}

// The cut drops the fraction: 44 beside the online button gives 35.2, so 35, and 34 gives 27.
int city_font(float size, bool online) { return online ? int(size * 0.8f) : int(size); }
// The absolute value keeps the scale between 1 and 1.045, so the button swells but never shrinks
// below its own size. It also halves the sine's period, to about 1.2 seconds a beat.
float play_pulse(float t) { return 1.0f + 0.045f * std::abs(std::sin(2.6f * t)); }
// This one swings both ways, from 0.98 to 1.02, about once in 3.9 seconds.
float title_pulse(float t) { return 1.0f + 0.02f * std::sin(1.6f * t); }

MenuScreen::MenuScreen() {
    set_full_rect();
    // Presses that miss the buttons stop at the menu instead of going on to what lies behind it.
    mouse_filter = MouseFilter::Stop;
    name = "menu";
}

Button* MenuScreen::_play_button(const Placement& p, float font) {
    auto* b = static_cast<Button*>(add(UIK::button(txt::START, UIK::GREEN, UIK::GREEN_D, 48, {0, 0}, 26)));
    // The minimum is cleared so that the placement's rectangle alone decides the size. The font
    // size passed to `UIK::button` is likewise replaced on the next line.
    b->custom_min_size = {0, 0};
    b->font_size = font;
    place(b, p);
    b->pressed.connect([this] { start_pressed.emit(); });
    return b;
}

void MenuScreen::_city_button(const Placement& p, float font, bool online) {
    city_row = make<HBox>();
    city_row->gap = 12;
    city_row->rtl = true;
    place(city_row, p);
    const float f = float(city_font(font, online));
    const int n = online ? 2 : 1;
    // The gaps come off before the split. In landscape the row is 500 wide: two buttons get (500 -
    // 12) / 2 = 244 each, and a single one gets the whole 500.
    const float share = (p.rect.size.x - city_row->gap * float(n - 1)) / float(n);
    auto add_btn = [&](const char* text, Color c, Color d, const char* id) {
        auto* b = static_cast<Button*>(city_row->add(UIK::button(text, c, d, 48, {0, 0}, 22)));
        b->custom_min_size = {share, 0};  // equal shares of the row
        b->font_size = f;
        b->h_flags = SIZE_FILL;
        // A text wider than its share is cut at the button's edge instead of running over its
        // neighbour.
        b->clip_contents = true;
        // The handler holds its own copy of the id, since it runs long after this function has
        // returned.
        const std::string sid = id;
        b->pressed.connect([this, sid] { open.emit(sid); });
    };
    add_btn(txt::CITY, UIK::BLUE, UIK::BLUE_D, "city");
    if (online) add_btn(txt::ONLINE, UIK::PURPLE, UIK::PURPLE_D, "online");
}

Button* MenuScreen::_shop_plus(const Placement& p) {
    auto* b = static_cast<Button*>(add(UIK::button("+", UIK::GREEN, UIK::GREEN_D, 48, {0, 0}, 14)));
    b->custom_min_size = {0, 0};
    // The sign scales with the button's height: 96 gives a font of 72, and 58 gives 43.
    b->font_size = float(int(0.75f * p.rect.size.y));
    place(b, p);
    b->pressed.connect([this] { open.emit("shop"); });
    return b;
}

void MenuScreen::_caption(Button* b, const std::string& text) {
    auto* box = b->make<Control>();
    box->mouse_filter = MouseFilter::Ignore;
    // A zero-width anchor at the middle of the button's top edge. The offsets open it to 220
    // design pixels across and 44 upwards, so the caption stands above the button and stays
    // centred whatever the button's width.
    box->set_anchors(0.5f, 0, 0.5f, 0);
    box->set_offsets(UIK::px(-110), UIK::px(-44), UIK::px(110), 0);
    auto* l = static_cast<Label*>(box->add(UIK::label(text, 28, UIK::WHITE, 8)));
    l->set_full_rect();
}

Control* MenuScreen::_badge(Button* b) {
    auto* d = static_cast<PanelBox*>(b->add(std::make_unique<PanelBox>()));
    d->style->bg = UIK::RED;
    d->style->border_color = UIK::WHITE;
    // At least 2 view units, so the white ring does not vanish when design pixels scale down to a
    // small view.
    d->style->set_border_width_all(std::max(2.f, UIK::px(4)));
    // Half of the 44 pixel side, which makes the square a circle. Change the two together.
    d->style->set_corner_radius_all(UIK::px(22));
    d->mouse_filter = MouseFilter::Ignore;
    d->set_anchors(1, 0, 1, 0);
    // Measured from the button's top right corner, the badge runs from -30 to 14 across and from
    // -14 to 30 down, so it sticks out by 14 on both sides.
    d->set_offsets(UIK::px(-30), UIK::px(-14), UIK::px(-30) + UIK::px(44), UIK::px(-14) + UIK::px(44));
    auto* l = static_cast<Label*>(d->add(UIK::label("!", 30, UIK::WHITE, 0, true)));
    l->set_full_rect();
    return d;
}

Button* MenuScreen::_icon(const std::string& kind, float side, Color bg, const Placement& p, const char* id) {
    auto* b = static_cast<Button*>(add(UIK::icon_button(kind, side, bg, UIK::WHITE)));
    place(b, p);
    const std::string sid = id;
    b->pressed.connect([this, sid] { open.emit(sid); });
    return b;
}

void MenuScreen::build(const MenuState* prof, Insets margin, bool portrait, bool online) {
    profile = prof;
    // The pointers kept from an earlier build refer to the old children, so each of them has to be
    // assigned again below, in both orientations.
    clear_children();
    layout = menu_layout(portrait, margin);
    const MenuLayout& L = layout;

    _icon("gear", L.side_button, UIK::NAVY, L.settings, "settings");
    _icon("help", L.side_button, UIK::NAVY, L.help, "help");

    auto* counters = make<VBox>();
    counters->gap = L.counter_gap;
    counters->mouse_filter = MouseFilter::Ignore;
    place(counters, L.counters);
    {
        // The label pointer stays good after the move: moving the owner hands over the counter
        // without changing the address of the label inside it.
        auto [cash, cv] = UIK::counter("cash", UIK::CASH, L.counter_width);
        cash_lbl = cv;
        counters->add(std::move(cash));
        auto [best, bv] = UIK::counter("crown", UIK::GOLD, L.counter_width);
        best_lbl = bv;
        counters->add(std::move(best));
    }
    _shop_plus(L.plus);

    // Title with its drop shadow: the same text behind it, moved down.
    const Color outline = hex("#1c2340");
    // Added before the title so that it is drawn beneath it. The outline takes the same
    // translucent black as the fill, or the shadow would show a border of another colour.
    auto* shadow = static_cast<Label*>(add(UIK::label(txt::TITLE, L.title_size, Color(0, 0, 0, 0.45f), 30, true)));
    shadow->outline_color = Color(0, 0, 0, 0.45f);
    Placement sp = L.title;
    sp.rect.pos.y += L.title_shadow;
    place(shadow, sp);
    title = static_cast<Label*>(add(UIK::label(txt::TITLE, L.title_size, UIK::YELLOW, 30, true)));
    title->outline_color = outline;
    place(title, L.title);
    title->pivot_follows_centre = true;
    shadow->name = "title_shadow";
    auto* sub = add(UIK::label(txt::SUBTITLE, 50, UIK::WHITE, 12, true));
    place(sub, L.subtitle);

    play_btn = _play_button(L.play, L.play_font);
    _city_button(L.city, L.city_font, online);

    auto* plate = static_cast<PanelBox*>(add(std::make_unique<PanelBox>()));
    plate->style = UIK::panel_style(UIK::YELLOW, hex("#fff3b0"), 5, 12);
    plate->mouse_filter = MouseFilter::Ignore;
    place(plate, L.plate);
    {
        auto* row = plate->make<HBox>();
        row->gap = L.plate_gap;
        row->rtl = false;
        row->mouse_filter = MouseFilter::Ignore;
        auto* icon = row->make<UIIcon>("driver", UIK::WHITE);
        icon->custom_min_size = {L.driver, L.driver};
        icon->v_flags = SIZE_SHRINK_CENTER;
        // A null profile is allowed here and gives an empty name; `refresh` then leaves the menu
        // as built.
        name_lbl = static_cast<Label*>(row->add(UIK::label(prof ? prof->player_name : "", 46, hex("#4a2600"), 0, true)));
        name_lbl->h_flags = SIZE_EXPAND_FILL;
        name_lbl->clip_text = true;
    }

    // Both branches create the same four buttons and two badges. Their places come from the
    // layout, so the branches differ only in the order in which the children are added; in
    // portrait this runs from right to left.
    if (!portrait) {
        Button* garage = _icon("garage", L.big_button, UIK::NAVY, L.garage, "garage");
        _caption(garage, txt::GARAGE);
        Button* missions = _icon("missions", L.big_button, UIK::NAVY, L.missions, "missions");
        _caption(missions, txt::MISSIONS);
        mission_badge = _badge(missions);
        Button* daily = _icon("gift", L.big_button, UIK::RED_D, L.daily, "daily");
        _caption(daily, txt::DAILY);
        gift_badge = _badge(daily);
        Button* records = _icon("trophy", L.big_button, UIK::NAVY, L.records, "records");
        _caption(records, txt::RECORDS);
    } else {
        Button* daily = _icon("gift", L.big_button, UIK::RED_D, L.daily, "daily");
        _caption(daily, txt::DAILY);
        gift_badge = _badge(daily);
        Button* records = _icon("trophy", L.big_button, UIK::NAVY, L.records, "records");
        _caption(records, txt::RECORDS);
        Button* missions = _icon("missions", L.big_button, UIK::NAVY, L.missions, "missions");
        _caption(missions, txt::MISSIONS);
        mission_badge = _badge(missions);
        Button* garage = _icon("garage", L.big_button, UIK::NAVY, L.garage, "garage");
        _caption(garage, txt::GARAGE);
    }
    _t = 0;
}

void MenuScreen::refresh() {
    // `cash_lbl` stands for all the controls used below: `build` creates them together, so when it
    // is null none of them exists yet.
    if (!profile || !cash_lbl) return;
    cash_lbl->text = Fa::num(profile->cash);
    best_lbl->text = Fa::num(profile->best);
    name_lbl->text = profile->player_name;
    gift_badge->visible = profile->daily_available;
    mission_badge->visible = profile->mission_done;
}

void MenuScreen::on_cash_changed(int64_t total) {
    // Writes the given total without reading the snapshot. The next `refresh` overwrites it with
    // `profile->cash`, so the snapshot must have caught up by then.
    if (cash_lbl) cash_lbl->text = Fa::num(total);
}

void MenuScreen::step(float dt) {
    if (!visible || !play_btn) return;
    _t += dt;
    // Set again each frame because the size can change with the layout; with an old pivot the
    // button would grow off centre.
    play_btn->pivot = play_btn->size() * 0.5f;
    // While the button is held its scale is left alone here. The clock runs on, so after the
    // release the pulse picks up at the current time, not where it stopped.
    if (!play_btn->held()) {
        const float k = play_pulse(_t);
        play_btn->scale = {k, k};
    }
    title->pivot = title->size() * 0.5f;
    const float k = title_pulse(_t);
    title->scale = {k, k};
}

}  // namespace zb
