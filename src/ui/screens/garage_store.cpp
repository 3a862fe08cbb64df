// The garage's car store: a grid of every catalogue car, a preview of the shown car with its
// details and stat bars, buying and choosing, and the free-cash video for a car out of reach.
#include <algorithm>
#include <cmath>
#include <ctime>

#include "data/fa.h"
#include "game/cast/car_models.h"
#include "services/ads.h"
#include "services/analytics.h"
#include "ui/car_thumbs.h"
#include "ui/screens/garage.h"
#include "ui/screens/garage_logic.h"
#include "ui/screens/garage_text.h"
#include "ui/uik.h"

namespace zb {

using namespace zb::ui;

// Builds the store page in one pass: card list, detail column, then their placing for portrait or
// landscape. The labels and the buy button start empty, and _garage_select fills them at the end,
// so it has to come after the controls it writes to.
void Garage::_garage_store() {
    const bool portrait = UIK::portrait;
    StoreRefs& R = _garage_refs;
    R.active = true;

    // The card list: right to left, the first car at the top right.
    const int cols = portrait ? std::max(3, int(std::floor((UIK::view_size().x / UIK::s - 110) / 298))) : 3;
    auto list_panel = UIK::panel(UIK::NAVY_D, UIK::EDGE, 5, 14);
    auto* sb = list_panel->make<ScrollBox>();
    _style_scrollbar(sb, false);
    R.list = sb;
    auto* centre = sb->make<CenterBox>();
    centre->mouse_filter = MouseFilter::Ignore;
    auto* grid = centre->make<Grid>();
    grid->columns = cols;
    grid->h_gap = grid->v_gap = UIK::px(16);
    // The grid runs from right to left, but the cards are still added in catalogue order.
    grid->rtl = true;
    grid->mouse_filter = MouseFilter::Ignore;
    std::vector<Control*> targets;
    for (int i = 0; i < Cat::CAR_COUNT; ++i) {
        // A card's position in R.cards is its car number, which the thumbnail callback,
        // _store_show_card and _style_cards all rely on. The list must therefore be empty on entry
        // and filled in catalogue order.
        R.cards.push_back(_car_card(grid, i));
        targets.push_back(R.cards.back().btn);
    }
    // Three columns give 3 * 282 + 2 * 16 + 72 = 950 units. The portrait column count divides by
    // 298, which is one card of 282 plus one gap of 16: a view 1600 units wide gives (1600 - 110)
    // / 298 = 5 columns. The width itself is applied in landscape.
    const float list_w = UIK::px(float(cols) * 282 + float(cols - 1) * 16 + 26 + 10 + 36);

    // The detail column: preview, name, description, stat bars, buttons.
    auto details = std::make_unique<VBox>();
    details->gap = UIK::px(12);
    auto* pv_holder = details->make<Control>();
    pv_holder->custom_min_size = {0, UIK::px(portrait ? 330 : 380)};
    pv_holder->mouse_filter = MouseFilter::Ignore;
    // The stage comes first because the picture control takes its view two steps further on.
    _preview_stage(false);
    _svc = pv_holder->make<TextureRect>();
    _svc->set_full_rect();
    _svc->view = _view;
    R.name = static_cast<Label*>(details->add(UIK::label("", 60, UIK::YELLOW, 12, true)));
    auto desc = UIK::label("", 36, Color(0.9f, 0.93f, 1, 1), 8);
    desc->autowrap = true;
    R.desc = static_cast<Label*>(details->add(std::move(desc)));
    _stat_rows(details.get(), false);
    auto* buttons = details->make<HBox>();
    buttons->alignment = BoxContainer::Alignment::Center;
    buttons->gap = UIK::px(30);
    R.action = static_cast<Button*>(buttons->add(UIK::button("", UIK::GREEN, UIK::GREEN_D, 46, {440, 120})));
    R.action->pressed.connect([this, h = life_.handle()] {
        if (h.alive()) _garage_action();
    });
    R.free = static_cast<Button*>(buttons->add(_ad_button(gtxt::PLUS + Fa::num(Ads::FREE_CASH), 44, {300, 120})));
    R.free->pressed.connect([this, h = life_.handle()] {
        if (h.alive()) _garage_free_cash();
    });

    if (portrait) {
        auto* col = _gh->make<VBox>();
        col->gap = UIK::px(20);
        col->v_flags = SIZE_EXPAND_FILL;
        // Moving the unique pointer hands over ownership without moving the column itself, so the
        // label and button pointers kept in R stay valid.
        col->add(std::move(details));
        Control* lp = col->add(std::move(list_panel));
        lp->v_flags = SIZE_EXPAND_FILL;
    } else {
        auto* row = _gh->make<HBox>();
        row->gap = UIK::px(24);
        row->v_flags = SIZE_EXPAND_FILL;
        Control* lp = row->add(std::move(list_panel));
        lp->custom_min_size.x = list_w;
        Control* dc = row->add(std::move(details));
        dc->h_flags = SIZE_EXPAND_FILL;
    }
    host._drag_scroll(sb, targets);
    // The shape of the preview is known once the layout has run, and it changes with the window,
    // so the camera is fitted again on each resize.
    _svc->resized.connect([this, h = life_.handle()] {
        if (h.alive()) _fit_preview();
    });

    _garage_select(_sel);
    // Once the grid has its sizes, the list shows the card of the car on view (the driven car).
    show_card_wait_ = 3;

    ++thumb_requests;
    CarThumbs::render_all(life_.handle(), [this](int i, const CarThumbs::Picture& pic) {
        // Pictures can come in after the store was closed or rebuilt, so the page, the index and
        // the card's handle are checked before use.
        if (!_garage_refs.active || i < 0 || i >= int(_garage_refs.cards.size())) return;
        CarCard& c = _garage_refs.cards[size_t(i)];
        if (c.h.alive()) c.pic->image = pic;
    });
}

// Scrolls the list so that the given car's card is in view. It does nothing while the store is
// closed, the list has no content or the number is out of range.
void Garage::_store_show_card(int car) {
    StoreRefs& R = _garage_refs;
    if (!R.active || !R.list || car < 0 || car >= int(R.cards.size()) || R.list->children().empty()) return;
    const CarCard& c = R.cards[size_t(car)];
    if (!c.h.alive()) return;
    // The card's top within the scrolled content.
    const Control* content = R.list->children().front().get();
    float y = 0;
    // Positions are relative to the parent, so they are added up from the button to the scrolled
    // content. Stopping there leaves out the content's own offset.
    for (const Control* k = c.btn; k && k != content; k = k->parent()) y += k->position().y;
    const float view = R.list->size().y, h = c.btn->size().y;
    // In the middle of the view, as far as the list goes.
    R.list->scroll_to(std::clamp(std::round(y + h * 0.5f - view * 0.5f), 0.0f, R.list->max_scroll()));
}

// Restyles the whole list and not just one card: the card chosen before has to lose its mark, and
// a purchase changes the cash and ownership the cards are drawn from.
void Garage::_style_cards() {
    for (int i = 0; i < int(_garage_refs.cards.size()); ++i)
        _style_card(_garage_refs.cards[size_t(i)], garage::store_card(save, i, _sel), garage::store_price(save, i));
}

// Shows one car in the detail column and is also the store's refresh: _garage_action calls it with
// the unchanged number to redraw cash, button and cards after a purchase.
void Garage::_garage_select(int i) {
    StoreRefs& R = _garage_refs;
    if (!R.active) return;
    // A number outside the catalogue is pulled to the first or last car, so the lookups below stay
    // in range.
    _sel = std::clamp(i, 0, Cat::CAR_COUNT - 1);
    const CarDef& d = Cat::car(_sel);
    _set_car_mesh(CarModels::mesh(d.model, save.car_color(_sel)));
    // The camera is fitted to the bounds of the mesh, so the new mesh must be in place first.
    _fit_preview();
    R.name->set_text(std::string(d.name));
    R.desc->set_text(std::string(d.desc));
    // A stat the car does not define leaves its bar as it was.
    for (auto& [key, bar] : R.stats)
        if (const double* v = d.stat(key)) bar.first->set_value(garage::stat_fraction(*v, bar.second));
    if (_gcash) _gcash->set_text(Fa::num(save.cash));
    const garage::ButtonLook a = garage::store_action(save, _sel);
    R.action->text = a.text;
    R.action->disabled = !a.enabled;
    _store_free_button();
    _style_cards();
}

void Garage::_store_free_button() {
    StoreRefs& R = _garage_refs;
    if (!R.active || !R.free) return;
    Ads* ads = _ads();
    const double wait = Ads::free_cash_wait(save.free_cash_t, int64_t(std::time(nullptr)));
    // With no ad service both flags are false, and the button's look then follows from that like
    // any other state.
    const garage::FreeCash f = garage::free_cash(save, _sel, ads && ads->enabled(), ads && ads->can_show_rewarded(), wait);
    R.free->visible = f.shown;
    R.free->disabled = !f.enabled;
    // True while the button is visible but cannot be pressed yet; a hidden button does not count
    // as waiting.
    free_waiting_ = f.shown && !f.enabled;
}

// Aims the preview camera so that the whole car is in the picture. It returns quietly while the
// view or the mesh is missing, as during building.
void Garage::_fit_preview() {
    if (!_garage_refs.active || !_view || !_preview_mesh || !_preview_mesh->mesh) return;
    CarThumbs::Box b;
    if (!CarThumbs::bounds(_preview_mesh->mesh, &b)) return;
    // The car's box is widened to a floor area of at least 3.8 by 3.8 around the origin, so a
    // small car is not blown up to fill the picture.
    b = CarThumbs::join(b, CarThumbs::Box{{-1.9f, -0.1f, -1.9f}, {1.9f, 0.0f, 1.9f}});
    const glm::vec2 sz = _svc ? _svc->size() : glm::vec2(0);
    // Before the first layout the control has next to no size, and dividing by it would give a
    // useless shape, so 2.2 stands in until the resize arrives.
    const float aspect = sz.x > 10 && sz.y > 10 ? sz.x / sz.y : 2.2f;
    CarThumbs::fit(_view->camera, b, aspect, 1.12f);
}

void Garage::_garage_free_cash() {
    if (host.main) host.main->free_cash_with_ad();
}

// One button with two jobs: it buys a car that is not owned, or makes an owned one the driven car.
// Both ways end by telling the main screen and redrawing the store.
void Garage::_garage_action() {
    const int i = _sel;
    const CarDef& d = Cat::car(i);
    const bool owned = std::find(save.owned.begin(), save.owned.end(), i) != save.owned.end();
    if (!owned) {
        // One operation: the price taken, the car owned and driven, one write; a failure changes
        // nothing (the button is disabled when the cash is short, so this guards a stale press).
        if (!save.buy_car(i)) return _refused();
        if (Analytics* a = _analytics()) {
            a->money("Sink", d.price, "car", std::string(d.id));
            a->design("car:buy:" + std::string(d.id));
        }
        _sound("buy");
        if (host.main) host.main->set_rate_pending(true);
    } else if (save.car != i) {
        save.car = i;
        save.save();
    }
    if (host.main) host.main->on_car_changed();
    _garage_select(_sel);
}

}  // namespace zb
