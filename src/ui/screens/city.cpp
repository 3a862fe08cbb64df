// The city choice: a card per city in two right-to-left columns, and the travel confirmation for
// a ready city the player does not own yet. Travelling (and buying) is the shell's change_city.
#include <algorithm>

#include "data/cat.h"
#include "data/fa.h"
#include "data/save.h"
#include "platform/ui/host.h"
#include "platform/ui/tween.h"
#include "ui/screens/builders.h"
#include "ui/screens/pieces.h"

namespace zb {

using namespace zb::ui;

namespace {
namespace txt {
const char* const TITLE = "انتخاب شهر";
const char* const MORE = "شهرهای بیشتر...";
const char* const SOON = " به‌زودی باز می‌شود!";
const char* const CURRENT = "شهر فعلی";
const char* const CHOOSE = "انتخاب";
const char* const TRAVEL = "سفر";
const char* const CONFIRM_TITLE = "سفر به ";
const char* const ASK = "می‌خوای به ";
const char* const ASK_MID = " سفر کنی؟ هزینه‌ی سفر ";
const char* const ASK_END = " دلاره.";
const char* const BALANCE = "موجودی تو: ";
const char* const DOLLAR = " دلار";
const char* const SHORT = " (کمه!)";
const char* const YES = "بله، برو!  ";
const char* const NO = "نه";
}  // namespace txt

const Color NOT_READY = hex("#4a5068");
constexpr float CARD_H = 225, CARD_GAP = 20;
}  // namespace

void Screens::open_city_select() {
    DialogView d = _begin("city", txt::TITLE, 1500, true);
    Save* prof = profile();
    const std::string current_city = prof ? prof->city : "tehran";

    auto notice = pieces::message("", 44, UIK::RED, 10);
    notice->font = UIK::FONT_BLACK();
    notice->custom_min_size.y = UIK::px(64);  // room for one line while empty
    notice->pivot_follows_centre = true;
    city_notice = static_cast<Label*>(d.body->add(std::move(notice)));
    city_notice_h = city_notice->handle();

    auto* view = static_cast<pieces::ScrollList*>(d.body->add(std::make_unique<pieces::ScrollList>()));
    const int lines = (Cat::CITIES_SHOWN + 1) / 2;
    view->custom_min_size.y =
        std::min(0.8f * main_view_size().y, UIK::px(static_cast<float>(lines) * (CARD_H + CARD_GAP) + 70));
    auto* col = view->make<VBox>();
    col->gap = UIK::px(CARD_GAP);
    col->mouse_filter = MouseFilter::Ignore;
    auto* grid = col->make<Grid>();
    grid->columns = 2;
    grid->rtl = true;
    grid->h_gap = grid->v_gap = UIK::px(CARD_GAP);
    grid->mouse_filter = MouseFilter::Ignore;
    std::vector<Control*> targets;
    for (int i = 0; i < Cat::CITIES_SHOWN && i < static_cast<int>(Cat::CITIES.size()); ++i) {
        const CityDef& c = Cat::CITIES[static_cast<size_t>(i)];
        const bool current = c.id == current_city;
        const bool owned = prof && prof->has_city(c.id);
        const Color base = c.ready ? hex(c.color) : NOT_READY;

        auto* card = static_cast<Button*>(grid->add(std::make_unique<Button>()));
        card->focusable = false;
        card->custom_min_size = {UIK::px(300), UIK::px(CARD_H)};
        card->h_flags = SIZE_EXPAND_FILL;
        auto face = UIK::panel_style(darken(base, 0.35f), current ? UIK::YELLOW : lighten(base, 0.15f), current ? 10 : 4, 18);
        for (auto& st : card->styles) st = face;
        UIK::press_fx(card);
        auto* stack = card->make<VBox>();
        stack->set_full_rect();
        stack->alignment = BoxContainer::Alignment::Center;
        stack->gap = UIK::px(6);
        stack->mouse_filter = MouseFilter::Ignore;
        auto name = UIK::label(std::string(c.name), 60, current ? UIK::YELLOW : UIK::WHITE, 12, true);
        stack->add(std::move(name));
        auto desc = std::make_unique<pieces::EllipsisLabel>();
        desc->font = UIK::FONT();
        desc->font_size = UIK::px(30);
        desc->color = c.ready ? Color(0.9f, 0.93f, 1, 1) : Color(0.7f, 0.72f, 0.8f, 1);
        desc->outline_size = std::max(1.f, UIK::px(6));
        desc->outline_color = UIK::INK;
        desc->h_align = HAlign::Center;
        desc->clip_text = true;
        desc->set_full(std::string(c.desc));
        desc->custom_min_size.x = 0;
        stack->add(std::move(desc));
        if (c.ready) {
            const char* tag = current ? txt::CURRENT : owned ? txt::CHOOSE : txt::TRAVEL;
            stack->add(UIK::label(tag, 36, current ? UIK::YELLOW : UIK::GREEN, 8, true));
        }
        const std::string id(c.id);
        const bool ready = c.ready;
        const std::string name_text(c.name);
        card->pressed.connect([this, h = handle(), id, ready, current, owned, name_text] {
            if (!h.alive() || drag_scrolled()) return;
            ui::play_sound("click");
            if (!ready) {
                if (city_notice && city_notice_h.alive()) {
                    city_notice->set_text(name_text + txt::SOON);
                    UIK::pop(city_notice, 1.15f);
                }
            } else if (current) {
                close();
            } else if (owned) {
                if (main) main->change_city(id);
            } else {
                open_city_confirm(id);
            }
        });
        targets.push_back(card);
    }
    auto more = UIK::label(txt::MORE, 40, UIK::EDGE, 8);
    more->h_align = HAlign::Center;
    col->add(std::move(more));
    _drag_scroll(view, targets);
}

void Screens::open_city_confirm(const std::string& city_id) {
    const CityDef& c = Cat::city(city_id);
    const int64_t price = c.price;
    DialogView d = _begin("city_confirm", std::string(txt::CONFIRM_TITLE) + std::string(c.name), 1000, true);
    current_args["city"] = std::string(c.id);
    Save* prof = profile();
    const int64_t cash = prof ? prof->cash : 0;
    const bool short_of = cash < price;

    d.body->add(pieces::message(std::string(txt::ASK) + std::string(c.name) + txt::ASK_MID + Fa::num(price) + txt::ASK_END, 42,
                                UIK::WHITE, 8));
    d.body->add(pieces::message(std::string(txt::BALANCE) + Fa::num(cash) + txt::DOLLAR + (short_of ? txt::SHORT : ""), 40,
                                short_of ? UIK::RED : UIK::CASH, 8));
    auto* row = static_cast<HBox*>(d.body->add(pieces::buttons_row()));
    const std::string id(c.id);
    Button* yes = pieces::add_button(row, std::string(txt::YES) + Fa::num(price), UIK::GREEN, UIK::GREEN_D, 46, {420, 110},
                                     [this, h = handle(), id] {
                                         if (h.alive() && main) main->change_city(id);
                                     });
    yes->disabled = short_of;
    pieces::add_button(row, txt::NO, UIK::GRAY, UIK::GRAY_D, 46, {260, 110}, [this, h = handle()] {
        if (h.alive()) open_city_select();
    });
}

void build_city_screen(Screens& s, const std::string&, const ScreenArgs&) { s.open_city_select(); }

void build_city_confirm_screen(Screens& s, const std::string&, const ScreenArgs& a) {
    auto it = a.find("city");
    std::string id = it == a.end() ? "" : it->second;
    if (id.empty()) {
        // Opened by id alone (a developer's --screen): the first ready city not owned yet.
        Save* prof = s.profile();
        for (const CityDef& c : Cat::CITIES)
            if (c.ready && !(prof && prof->has_city(c.id))) {
                id = std::string(c.id);
                break;
            }
        if (id.empty()) id = "isfahan";
    }
    s.open_city_confirm(id);
}

}  // namespace zb
