// The paint section of my cars (any paint tried on the showroom car for free, applied for the
// fee, the factory colour back for nothing, the prize paints only once won), the naming dialog
// and the toast of a newly won prize paint.
#include <algorithm>

#include "data/fa.h"
#include "data/name_rules.h"
#include "platform/ui/host.h"
#include "services/analytics.h"
#include "ui/car_thumbs.h"
#include "ui/screens/garage.h"
#include "ui/screens/garage_logic.h"
#include "ui/screens/garage_text.h"
#include "ui/ui_icon.h"
#include "ui/uik.h"

namespace zb {

using namespace zb::ui;

namespace {
// The tick takes this dark tone on swatches whose luminance is above 0.6, where a white one would
// be hard to see.
const Color MARK_DARK = hex("#1b1c1f");
const Color LOCK_PALE = hex("#dfdfdf");
const Color HINT_PALE = Color(0.9f, 0.93f, 1.0f, 1);
}  // namespace

// Builds one square colour button holding a tick and a padlock, both hidden. The paint section and
// the cosmetic rows of the upgrade page share it, and each caller styles the button and shows the
// icons by its own rules. The parent owns the button, so the returned pointers must not outlive
// it.
Garage::Swatch Garage::_paint_swatch(Control* parent, const Color& c, float side) {
    (void)c;  // the caller styles it
    auto b = std::make_unique<Button>();
    b->focusable = false;
    b->custom_min_size = UIK::pv({side, side});
    UIK::press_fx(b.get());
    Swatch sw;
    sw.btn = static_cast<Button*>(parent->add(std::move(b)));
    auto icon = [&](const char* kind) {
        auto* ic = static_cast<UIIcon*>(sw.btn->add(UIIcon::make(kind)));
        // The icon fills the middle 60 percent of the button whatever its size: on a swatch with a
        // side of 84 it is about 50 wide.
        ic->set_anchors(0.2f, 0.2f, 0.8f, 0.8f);
        ic->set_offsets(0, 0, 0, 0);
        ic->visible = false;
        return ic;
    };
    sw.mark = icon("check");
    sw.lock = icon("lock");
    return sw;
}

void Garage::_paint_build(VBox* body) {
    PaintRefs& P = _mine.paint;
    // Both paint lists go through this helper, which files the button and its colour under the
    // same id; _paint_refresh walks the buttons and looks the colour up by that id.
    auto add_swatch = [&](Control* parent, std::string_view id, std::string_view color) {
        const std::string key(id);
        Swatch sw = _paint_swatch(parent, hex(color));
        P.swatches[key] = sw;
        P.colors[key] = hex(color);
        sw.btn->pressed.connect([this, key, h = life_.handle()] {
            // A press that ends a drag of the list is not a choice, so it is dropped here.
            if (!h.alive() || host.drag_scrolled()) return;
            _paint_pick(key);
        });
    };
    auto* grid = body->make<Grid>();
    grid->columns = 7;
    grid->h_gap = grid->v_gap = UIK::px(12);
    grid->h_flags = SIZE_SHRINK_CENTER;
    grid->mouse_filter = MouseFilter::Ignore;
    for (const PaintDef& p : Cat::PAINTS) add_swatch(grid, p.id, p.color);
    auto* special = body->make<HBox>();
    special->gap = UIK::px(12);
    special->alignment = BoxContainer::Alignment::Center;
    special->add(UIK::label(gtxt::SPECIAL, 42, UIK::YELLOW, 8, true));
    for (const SpecialPaintDef& p : Cat::SPECIAL_PAINTS) add_swatch(special, p.id, p.color);
    auto hint = UIK::label("", 34, HINT_PALE, 6);
    hint->autowrap = true;
    hint->custom_min_size.y = UIK::px(96);  // room for two lines
    P.hint = static_cast<Label*>(body->add(std::move(hint)));
    auto* buttons = body->make<HBox>();
    buttons->alignment = BoxContainer::Alignment::Center;
    buttons->gap = UIK::px(24);
    P.apply = static_cast<Button*>(buttons->add(UIK::button("", UIK::GREEN, UIK::GREEN_D, 38, {520, 100})));
    P.apply->pressed.connect([this, h = life_.handle()] {
        if (h.alive()) _paint_apply();
    });
    auto* factory = static_cast<Button*>(buttons->add(UIK::button(gtxt::FACTORY, UIK::BLUE, UIK::BLUE_D, 38, {300, 100})));
    factory->pressed.connect([this, h = life_.handle()] {
        // This goes the same way as a swatch: the factory colour is merely tried on, and nothing
        // is stored until the apply button is pressed.
        if (h.alive()) _paint_pick("factory");
    });
}

// Records the tried paint as an id and a colour, then has the page redrawn from them. The profile
// stays untouched. The guard keeps it to the my cars page, because the upgrade page uses the same
// state with its up flag set.
void Garage::_paint_pick(const std::string& id) {
    if (!_mine.active || _mine.up) return;
    _mine.pick = id;
    _mine.pv = garage::pick_color(_sel, id);  // prize paints too, won or not: trying is free
    _sound("click");
    _mine_refresh();
}

void Garage::_paint_refresh() {
    PaintRefs& P = _mine.paint;
    // Without an apply button the section has not been built, so there is nothing to update.
    if (!P.apply) return;
    const Color applied = save.car_color(_sel);
    for (auto& [id, sw] : P.swatches) {
        const Color col = P.colors[id];
        // Two separate signs: the strong border follows the paint being tried, the tick follows
        // the paint stored for the car. With red stored and blue tried, red has the tick and blue
        // the border.
        const bool picked = id == _mine.pick;
        _cos_style(sw.btn, col, picked);
        const bool locked = garage::paint_locked(save, id);
        // The profile gives back a colour and not an id, so the match is made by colour. A locked
        // paint shows its padlock and no tick, even if the colours agree.
        sw.mark->visible = !locked && garage::same_paint(col, applied);
        sw.mark->color = UIK::luminance(col) > 0.6f ? MARK_DARK : UIK::WHITE;
        sw.lock->visible = locked;
        sw.lock->color = LOCK_PALE;
    }
    const garage::PaintPanel pp = garage::paint_panel(save, _sel, _mine.pick, _mine.pv);
    P.apply->text = pp.apply.text;
    P.apply->disabled = !pp.apply.enabled;
    P.hint->set_text(pp.hint);
}

// Stores the tried paint, for the fee or for nothing, and then brings the picture, the driven car
// and the page up to date. Nothing after the purchase runs if it is refused.
void Garage::_paint_apply() {
    if (!_mine.active || _mine.up) return;
    const int car = _sel;
    const std::string pick = _mine.pick;
    const Color v = _mine.pv;
    // Leaving here when the colour is already on the car keeps the player from paying for no
    // change; a locked prize paint stops at the same point, before money is involved.
    if (garage::same_paint(v, save.car_color(car)) || garage::paint_locked(save, pick)) return;
    // Decided by colour and not by the picked id, so a swatch that equals the catalogue colour is
    // free as well.
    const bool factory = garage::same_paint(v, hex(Cat::car(car).color));
    if (factory) {
        save.set_paint(car, v, true);  // the catalogue colour back, for nothing
    } else if (!save.buy_paint(car, v)) {
        return _refused();  // too little cash or the write failed: nothing changed
    }
    if (Analytics* a = _analytics()) {
        a->design("paint:" + pick);
        // The factory colour costs nothing, so it is reported as a choice but not as money spent.
        if (!factory) a->money("Sink", Cat::PAINT_FEE, "paint", pick);
    }
    // The old picture has to go before the rendering is asked for, or the card could get the
    // former colour back.
    CarThumbs::invalidate(car);
    ++thumb_requests;
    CarThumbs::render_all(life_.handle(), [this](int i, const CarThumbs::Picture& pic) {
        // Pictures may arrive after the player has left the page or the cards were rebuilt, so the
        // page, the card entry and its handle are tested again for each one.
        if (!_mine.active || _mine.up) return;
        auto it = _mine.cards.find(i);
        if (it != _mine.cards.end() && it->second.h.alive()) it->second.pic->image = pic;
    });
    _sound("buy");
    if (host.main) host.main->toast(gtxt::PAINTED, UIK::CASH);
    // Painting a parked car does not concern the main screen; the car being driven has to be
    // rebuilt in its new colour.
    if (car == save.car && host.main) host.main->on_car_changed();
    _mine_refresh();
}

void Garage::announce_unlock(Save& s, ScreenShell* main) {
    if (s.new_unlock.empty()) return;
    // An id the catalogue does not know gives no toast, but it is still cleared below and so does
    // not come up again.
    if (const SpecialPaintDef* p = Cat::special_paint(s.new_unlock); p && main)
        main->toast(std::string(gtxt::UNLOCK_HEAD) + std::string(p->name) + gtxt::UNLOCK_TAIL, UIK::YELLOW);
    s.new_unlock.clear();  // each win is announced once
}

// ---------------------------------------------------------------- the naming dialog

void Garage::_cname_hint(Label* l) const {
    // Text and colour are reset together, since a refusal changes both.
    l->set_text(gtxt::NAME_HINT);
    l->color = HINT_PALE;
}

// Opens the dialog for the car selected at this moment. Its number is kept in the dialog record,
// so the confirmed name goes to that car even if the selection has moved on.
void Garage::_cname_open() {
    if (!_mine.active || _mine.up) return;
    const int car = _sel;
    DialogRecord d = UIK::dialog(gtxt::NAME_TITLE, 900, true);
    // An extra layer over the garage, shown at once; the open screen stays "garage".
    Control* root = host.add(std::move(d.root));
    _cname = NameDialog{};
    _cname.root = root;
    _cname.h = root->handle();
    _cname.car = car;
    _cname.close = d.close;
    d.body->add(UIK::label(std::string(Cat::car(car).name), 44, UIK::WHITE, 8));
    auto* row = d.body->make<HBox>();
    row->gap = UIK::px(20);
    auto field = std::make_unique<TextField>();
    field->font = UIK::FONT();
    field->font_size = float(UIK::pxi(48));
    field->max_length = size_t(NameRules::CAR_MAX_LEN);  // counted in code points
    field->centred = true;
    field->placeholder = std::string(Cat::car(car).name);
    field->style = UIK::panel_style(UIK::NAVY_D, UIK::EDGE, 4, 12);
    field->focus_style = UIK::panel_style(UIK::NAVY_D, UIK::YELLOW, 5, 12);
    field->custom_min_size = UIK::pv({520, 104});
    field->h_flags = SIZE_EXPAND_FILL;
    field->set_text(save.custom_car_name(car));
    _cname.field = static_cast<TextField*>(row->add(std::move(field)));
    _cname.ok = static_cast<Button*>(row->add(UIK::button(gtxt::NAME_OK, UIK::GREEN, UIK::GREEN_D, 44, {220, 104})));
    // OK stays off until the text is edited. The field was filled before text_changed is
    // connected, so the stored name put in by code cannot switch it on.
    _cname.ok->disabled = true;
    auto hint = UIK::label("", 34, HINT_PALE, 6);
    hint->autowrap = true;
    hint->h_align = HAlign::Right;
    hint->custom_min_size.y = UIK::px(96);
    _cname.hint = static_cast<Label*>(d.body->add(std::move(hint)));
    _cname_hint(_cname.hint);

    // The handlers test two handles: one for the garage and one for this very dialog. The dialog's
    // own is copied because _cname is reset on closing and may later describe a newer dialog.
    const LifeHandle me = life_.handle(), dlg = _cname.h;
    d.close->pressed.connect([this, me, dlg] {
        if (!me.alive() || !dlg.alive()) return;
        // The dialog is moved to gone_ and not destroyed, because its own close button is still
        // running this handler.
        gone_.push_back(host.take(_cname.root));  // closed: nothing stored
        _cname = NameDialog{};
    });
    _cname.field->text_changed.connect([this, me, dlg](const std::string& t) {
        if (!me.alive() || !dlg.alive()) return;
        // Any edit takes away the refusal shown for the previous entry.
        _cname_hint(_cname.hint);
        _cname.ok->disabled = !garage::name_confirm_enabled(save, _cname.car, t);
    });
    _cname.field->submitted.connect([this, me, dlg](const std::string&) {
        // Submitting from the keyboard obeys the same condition as the OK button, which it would
        // otherwise get round.
        if (me.alive() && dlg.alive() && !_cname.ok->disabled) _cname_confirm();
    });
    _cname.ok->pressed.connect([this, me, dlg] {
        if (me.alive() && dlg.alive()) _cname_confirm();
    });
    if (Host* h = Host::main()) h->focus(_cname.field);
}

void Garage::_cname_confirm() {
    if (!_cname.h.alive() || !_cname.field) return;
    const std::string raw = _cname.field->text();
    // The check runs on the entry as typed: a leading blank is refused, trailing ones are
    // trimmed without a word, an empty entry brings the catalogue name back.
    const std::string reason = garage::name_refusal(raw);
    if (!reason.empty()) {
        _cname.hint->set_text(reason);
        _cname.hint->color = UIK::RED;
        return;
    }
    const int car = _cname.car;
    save.set_car_name(car, NameRules::clean(raw));
    _sound("click");
    if (_mine.active && !_mine.up) {
        // The heading belongs to the selected car and the card to the renamed one, so they are
        // looked up separately. On other pages these labels are not in use and are left alone.
        _mine.name->set_text(save.car_label(_sel));
        auto it = _mine.cards.find(car);
        if (it != _mine.cards.end() && it->second.h.alive()) it->second.name->set_full(save.car_label(car));
    }
    gone_.push_back(host.take(_cname.root));
    _cname = NameDialog{};
}

}  // namespace zb
