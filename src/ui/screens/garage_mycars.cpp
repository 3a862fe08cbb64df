// My cars: the strip of owned cars, the turning showroom, driving the shown car, the way to its
// upgrade page and naming dialog, and the paint section below the strip.
#include <algorithm>

#include "data/fa.h"
#include "game/cast/car_models.h"
#include "ui/car_thumbs.h"
#include "ui/screens/garage.h"
#include "ui/screens/garage_logic.h"
#include "ui/screens/garage_text.h"
#include "ui/uik.h"

namespace zb {

using namespace zb::ui;

namespace {
bool owns(const Save& s, int car) { return std::find(s.owned.begin(), s.owned.end(), car) != s.owned.end(); }
}  // namespace

// Builds the turning 3D view inside a panel that the parent owns; the returned pointer is only
// borrowed.
ui::PanelBox* Garage::_showroom(Control* parent, bool portrait) {
    auto panel = UIK::panel(SHOWROOM_BG, UIK::EDGE, 5, 14);
    panel->style->set_content_margin_all(0);
    panel->clip_contents = true;
    panel->custom_min_size = portrait ? glm::vec2(0, UIK::px(520)) : UIK::pv({780, 560});
    auto* p = static_cast<PanelBox*>(parent->add(std::move(panel)));
    _preview_stage(true);
    _svc = p->make<TextureRect>();
    _svc->view = _view;
    // The floor follows a finger or the mouse sideways; any touch holds the slow turn for 1.5 s.
    _svc->mouse_filter = MouseFilter::Stop;
    _svc->input_hook = [this, h = life_.handle()](const PointerEvent& e) {
        // The handle is tested before any member is read, because the hook may be called after the
        // garage is gone.
        if (!h.alive() || !_mine.active || !_svc) return false;
        // Taken in global space, so the drag distance stays right even if the control itself moves
        // under the finger, as it can inside the portrait scroll box.
        const float x = _svc->global_xform().apply(e.pos).x;
        _mine.idle = 0;
        if (e.type == PointerEvent::Move) {
            // Only moves turn the floor; other events just record x below. A press at 300 and a
            // move to 350 turn it by 0.6 radians, with no jump from where the last drag ended.
            _angle += 0.012f * (x - _drag_x);
            if (_preview_pivot) _preview_pivot->set_rotation_y(_angle);
        }
        _drag_x = x;
        return true;
    };
    // The camera fit depends on the control's aspect, so it is redone whenever layout changes the
    // size.
    _svc->resized.connect([this, h = life_.handle()] {
        if (h.alive()) _mine_fit();
    });
    return p;
}

void Garage::_garage_mine() {
    // Works on a sorted copy without duplicates, so each car gets one card and the profile's own
    // list keeps its order.
    std::vector<int> owned = save.owned;
    std::sort(owned.begin(), owned.end());
    owned.erase(std::unique(owned.begin(), owned.end()), owned.end());
    // _sel is shared by the tabs and may name a car that is not owned; this tab then starts on the
    // car in use.
    if (std::find(owned.begin(), owned.end(), _sel) == owned.end()) _sel = save.car;
    // Drops the previous tab's widget pointers, picks and emitters. It has to come before the
    // building below, which stores the new widgets in the same struct.
    _mine = TabState{};
    _mine.active = true;
    _mine.owned = owned;
    _mine.pv = save.car_color(_sel);
    const bool portrait = UIK::portrait;

    // The show column: showroom, name, drive / upgrade / name buttons.
    auto show = std::make_unique<VBox>();
    // The column is built detached and moved into the layout further down. Moving the unique_ptr
    // leaves the object where it is, so the raw pointers kept here stay valid.
    show->gap = UIK::px(14);
    host.keep_clear_of(_showroom(show.get(), portrait));
    _mine.name = static_cast<Label*>(show->add(UIK::label("", 60, UIK::YELLOW, 12, true)));
    auto* buttons = show->make<HBox>();
    buttons->alignment = BoxContainer::Alignment::Center;
    buttons->gap = UIK::px(24);
    host.keep_clear_of(buttons);
    _mine.action = static_cast<Button*>(buttons->add(UIK::button("", UIK::GREEN, UIK::GREEN_D, 42, {400, 110})));
    _mine.action->pressed.connect([this, h = life_.handle()] {
        if (h.alive()) _mine_select();
    });
    auto* up = static_cast<Button*>(buttons->add(UIK::button(gtxt::UPGRADE, UIK::BLUE, UIK::BLUE_D, 42, {240, 110})));
    up->pressed.connect([this, h = life_.handle()] {
        if (h.alive()) _garage_build("upgrade");
    });
    auto* nm = static_cast<Button*>(buttons->add(UIK::button(gtxt::NAME, UIK::YELLOW, UIK::YELLOW_D, 42, {200, 110})));
    nm->pressed.connect([this, h = life_.handle()] {
        if (h.alive()) _cname_open();
    });

    // The side column: the strip of owned cars, then the sections.
    auto side = std::make_unique<VBox>();
    side->gap = UIK::px(16);
    auto* strip_panel = static_cast<PanelBox*>(side->add(UIK::panel(UIK::NAVY_D, UIK::EDGE, 5, 14)));
    strip_panel->style->set_content_margin_all(UIK::px(12));
    auto* strip = strip_panel->make<ScrollBox>();
    strip->horizontal = true;
    strip->custom_min_size = {portrait ? 0.f : UIK::px(900), UIK::px(318)};
    _style_scrollbar(strip, true);
    _mine.scroll = strip;
    auto* row = strip->make<HBox>();
    row->gap = UIK::px(14);
    row->mouse_filter = MouseFilter::Ignore;
    std::vector<Control*> targets;
    for (int i : owned) {
        // The index is captured by value, since the press comes long after the loop has ended.
        CarCard c = _car_card(row, i, [this, i] { _mine_view(i); });
        _mine.cards[i] = c;
        targets.push_back(c.btn);
    }
    // One section: the paint.
    auto* sec = static_cast<PanelBox*>(side->add(UIK::panel(UIK::NAVY_L, UIK::EDGE, 5, 14)));
    // A repaint's toast stays off the car, its buttons and the paint it speaks of.
    host.keep_clear_of(sec);
    auto* sec_col = sec->make<VBox>();
    sec_col->gap = UIK::px(12);
    sec_col->add(UIK::label(gtxt::SECTION_PAINT, 50, UIK::YELLOW, 10, true));
    auto* sec_body = sec_col->make<VBox>();
    sec_body->gap = UIK::px(14);
    _paint_build(sec_body);

    // Portrait stacks both columns in one vertical scroll box with the showroom on top; landscape
    // puts them side by side, the strip and paint first, and lets that side take the spare width.
    if (portrait) {
        auto* sb = _gh->make<ScrollBox>();
        sb->v_flags = SIZE_EXPAND_FILL;
        _style_scrollbar(sb, false);
        auto* col = sb->make<VBox>();
        col->gap = UIK::px(20);
        col->mouse_filter = MouseFilter::Ignore;
        col->add(std::move(show));
        col->add(std::move(side));
        host._drag_scroll(sb, {});
    } else {
        auto* lay = _gh->make<HBox>();
        lay->gap = UIK::px(24);
        lay->v_flags = SIZE_EXPAND_FILL;
        Control* sc = lay->add(std::move(side));
        sc->custom_min_size.x = UIK::px(900);
        sc->h_flags = SIZE_EXPAND_FILL;
        Control* shc = lay->add(std::move(show));
        shc->custom_min_size.x = UIK::px(780);
    }
    host._hdrag_scroll(strip, targets);

    // Fills in everything built above. It must come after the name, the action button, the cards
    // and the paint section, because _mine_refresh writes to the name and the button without a
    // null test.
    _mine_view(_sel);

    ++thumb_requests;
    CarThumbs::render_all(life_.handle(), [this](int i, const CarThumbs::Picture& pic) {
        // The tab may have changed by the time a picture arrives, so the state, the card's entry
        // and its handle are tested before the image is set.
        if (!_mine.active || _mine.up) return;
        auto it = _mine.cards.find(i);
        if (it != _mine.cards.end() && it->second.h.alive()) it->second.pic->image = pic;
    });
    // Once the strip has its sizes, bring the shown car's card into sight.
    show_card_car_ = _sel;
    show_card_wait_ = 3;
}

void Garage::_mine_show_card(int car) {
    if (!_mine.active || _mine.up || !_mine.scroll) return;
    auto it = _mine.cards.find(car);
    if (it == _mine.cards.end() || !it->second.h.alive()) return;
    ScrollBox* sb = _mine.scroll;
    if (!_mine.owned.empty() && car == _mine.owned.front()) {
        sb->scroll_to(sb->max_scroll());  // the first card stands at the right end
        return;
    }
    // Scrolls by the least amount that shows the whole card. In a view 900 wide at scroll 0, a
    // card at 1000 with width 200 ends at 1200, so the strip moves to 300; a card already in view
    // moves nothing.
    const float x = it->second.btn->position().x, w = it->second.btn->size().x, view = sb->size().x;
    if (x < sb->scroll) sb->scroll_to(x);
    else if (x + w > sb->scroll + view) sb->scroll_to(x + w - view);
}

void Garage::_mine_view(int car) {
    _sel = car;
    // Colour and pick go back to what the profile holds, so a paint tried on one car is not
    // carried over to the next.
    _mine.pv = save.car_color(car);
    _mine.pick.clear();
    _mine_refresh();
}

void Garage::_mine_select() {
    // Pressing for a car that is not owned or is already in use ends here, with no write and no
    // sound.
    if (!owns(save, _sel) || save.car == _sel) return;
    save.car = _sel;
    save.save();
    _sound("click");
    if (host.main) host.main->on_car_changed();
    _mine_refresh();
}

void Garage::_mine_refresh() {
    if (!_mine.active || _mine.up) return;
    const CarDef& d = Cat::car(_sel);
    // Uses pv, not the stored colour, so a paint being tried shows on the car. The mesh is set
    // first because _mine_fit below reads its bounds.
    _set_car_mesh(CarModels::mesh(d.model, _mine.pv));
    std::map<std::string, Color> cos;
    for (const auto& [part, col] : save.cos_colors(_sel).entries) cos[part] = col;
    _preview_set_cos(std::string(d.model), cos, false);
    _place_blob();
    _mine_fit();
    _mine.name->set_text(save.car_label(_sel));
    const garage::ButtonLook a = garage::drive_button(save, _sel);
    _mine.action->text = a.text;
    _mine.action->disabled = !a.enabled;
    if (_gcash) _gcash->set_text(Fa::num(save.cash));
    // Every card is restyled, since choosing a car changes the old card as well as the new one.
    for (auto& [i, c] : _mine.cards) {
        _style_card(c, garage::mine_card(save, i, _sel), garage::mine_price(save, i));
        if (c.h.alive()) c.name->set_full(save.car_label(i));
    }
    _paint_refresh();
}

void Garage::_mine_fit() {
    if (!_mine.active || !_view || !_preview_mesh || !_preview_mesh->mesh) return;
    CarThumbs::Box b;
    if (!CarThumbs::bounds(_preview_mesh->mesh, &b)) return;
    // Joining the floor's square, 2.1 each way, keeps the whole floor in the picture and stops a
    // small car from pulling the camera closer.
    b = CarThumbs::join(b, CarThumbs::Box{{-2.1f, -0.1f, -2.1f}, {2.1f, 0.0f, 2.1f}});
    const glm::vec2 sz = _svc ? _svc->size() : glm::vec2(0);
    // Before the first layout the size is zero or tiny, so a stand-by aspect near the landscape
    // panel's 780 / 560, about 1.39, is used until the resized signal fits again.
    const float aspect = sz.x > 10 && sz.y > 10 ? sz.x / sz.y : 1.4f;
    CarThumbs::fit(_view->camera, b, aspect, 1.1f);
}

void Garage::_turntable(float dt) {
    if (!_mine.active || host.current != "garage" || !_preview_pivot) return;
    // Every pointer event on the showroom sets idle back to 0, so the turn resumes only after 1.5
    // s untouched. It goes on from the angle the drag left, at 0.5 radians a second, or about 12.6
    // s for a full turn.
    _mine.idle += dt;
    if (_mine.idle > 1.5f) {
        _angle += 0.5f * dt;
        _preview_pivot->set_rotation_y(_angle);
    }
}

}  // namespace zb
