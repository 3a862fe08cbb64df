// The upgrade page of an owned car: the showroom with upgraded and catalogue stat bars, the
// tuning parts at three levels ("فنی") and the cosmetic parts ("ظاهر"), tried on the car for
// free, bought once per car, fitted in one of five colours or switched off. Also the preview's
// cosmetic overlays and its smoke, flame and lamp effects.
#include <algorithm>
#include <string>

#include "data/fa.h"
#include "game/cast/car_models.h"
#include "game/look/vox.h"
#include "platform/render/primitives.h"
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
// A plain search through the list of owned cars; the upgrade page uses it to reject a car that was
// merely looked at in the store.
bool owns(const Save& s, int car) { return std::find(s.owned.begin(), s.owned.end(), car) != s.owned.end(); }
const Color BONUS = hex("#7dffb0");
const Color NONE_SWATCH = hex("#2a3150");
const Color ICON_PALE = hex("#dfdfdf");
}  // namespace

std::string Garage::_sel_model() const { return std::string(Cat::car(_sel).model); }

// Builds the fixed frame of the page: showroom, name, stat bars, the two section buttons' row and
// an empty scrolling list. The contents that depend on the profile or on what is tried come from
// _up_refresh, called last.
void Garage::_garage_upgrade() {
    // Upgrades belong to owned cars, so a selection left over from browsing the store falls back
    // to the driven car.
    if (!owns(save, _sel)) _sel = save.car;
    // Clears the state of the earlier page together with its control pointers. It has to come
    // before the building below, which stores its new pointers in the same record.
    _mine = TabState{};
    _mine.active = true;
    _mine.up = true;
    _mine.sub = "tech";
    // Trying starts from what is fitted, an empty string meaning none, so the preview first shows
    // the car as it is stored.
    for (const CosmeticDef* c : Cat::cosmetics_for(_sel)) _mine.cpv[std::string(c->id)] = save.cos_option(_sel, c->id);
    _mine.pv = save.car_color(_sel);
    const bool portrait = UIK::portrait;

    auto show = std::make_unique<VBox>();
    show->gap = UIK::px(12);
    PanelBox* room = _showroom(show.get(), portrait);
    if (portrait) room->custom_min_size.y = UIK::px(400);
    _mine.name = static_cast<Label*>(show->add(UIK::label("", 60, UIK::YELLOW, 12, true)));
    _stat_rows(show.get(), true);

    auto side = std::make_unique<VBox>();
    side->gap = UIK::px(14);
    _mine.subs = side->make<HBox>();
    _mine.subs->alignment = BoxContainer::Alignment::Center;
    _mine.subs->gap = UIK::px(24);
    auto* sb = side->make<ScrollBox>();
    sb->v_flags = SIZE_EXPAND_FILL;
    if (portrait) sb->custom_min_size.y = UIK::px(300);
    _style_scrollbar(sb, false);
    _mine.scroll = sb;
    _mine.list = sb->make<VBox>();
    _mine.list->gap = UIK::px(14);
    _mine.list->mouse_filter = MouseFilter::Ignore;

    if (portrait) {
        auto* col = _gh->make<VBox>();
        col->gap = UIK::px(16);
        col->v_flags = SIZE_EXPAND_FILL;
        // The columns change owner here but stay where they are in memory, so the pointers already
        // kept in _mine remain good.
        col->add(std::move(show));
        Control* sc = col->add(std::move(side));
        sc->v_flags = SIZE_EXPAND_FILL;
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
    // No drag targets are given yet because the rows do not exist; _up_rows registers them after
    // each rebuild.
    host._drag_scroll(sb, {});
    _up_refresh();
}

// The one way back to a correct page after a pick, a purchase or a change of section. It redraws
// the car, the stat bars, the cash, the section buttons and the rows from the profile and the
// tried options, so handlers change the data and then call this.
void Garage::_up_refresh() {
    if (!_mine.active || !_mine.up) return;
    const CarDef& d = Cat::car(_sel);
    // The plain body goes back first, because trying the lamps leaves a night body in its place.
    // The cosmetics are then added to this mesh, and the camera is fitted after both.
    _set_car_mesh(CarModels::mesh(d.model, _mine.pv));
    // Smoke, flame and lamp effects are played in the cosmetics section; in the tuning section the
    // car keeps its tried parts without them.
    _preview_set_cos(std::string(d.model), garage::tried_colors(_sel, _mine.cpv), _mine.sub == "cos");
    _place_blob();
    _mine_fit();
    _mine.name->set_text(save.car_label(_sel));
    const CarDef tuned = save.tuned_stats(_sel);
    for (auto& [key, bars] : _mine.stats) {
        // Both bars are measured against the same full value, so the distance between them is what
        // the upgrades have added. With a full value of 200, 100 from the catalogue and 120 tuned
        // would stand at 0.5 and 0.6.
        if (const double* v = tuned.stat(key)) bars.tuned->set_value(garage::stat_ratio(*v, bars.full));
        if (const double* v = d.stat(key)) bars.base->set_value(garage::stat_ratio(*v, bars.full));
    }
    if (_gcash) _gcash->set_text(Fa::num(save.cash));

    // These buttons are rebuilt from within their own press handler, which calls this method, so
    // the old ones must outlast the call.
    _free_later(_mine.subs);
    for (const auto& [id, label] : {std::pair<std::string, const char*>{"tech", gtxt::SUB_TECH}, {"cos", gtxt::SUB_COS}}) {
        const bool open = _mine.sub == id;
        auto* b = static_cast<Button*>(_mine.subs->add(UIK::button(
            label, open ? UIK::YELLOW : UIK::GRAY, open ? UIK::YELLOW_D : UIK::GRAY_D, 42, {300, 92})));
        // The id is copied into the handler: the loop variables refer to a temporary list that is
        // gone when the button is pressed.
        b->pressed.connect([this, id = id, h = life_.handle()] {
            // Pressing the section already open changes nothing and spares a rebuild.
            if (!h.alive() || _mine.sub == id) return;
            _mine.sub = id;
            _up_refresh();
        });
    }
    _up_rows();
}

// Replaces the whole list with the rows of the open section. The buttons in the old rows can be
// the very ones whose press led here, hence the delayed freeing.
void Garage::_up_rows() {
    _free_later(_mine.list);
    if (_mine.sub == "cos") {
        auto hint = UIK::label(gtxt::COS_HINT, 34, Color(0.9f, 0.93f, 1, 1), 6);
        hint->autowrap = true;
        _mine.list->add(std::move(hint));
        for (const CosmeticDef* c : Cat::cosmetics_for(_sel)) _up_cos_row(*c);
    } else {
        for (const UpgradeDef& u : Cat::UPGRADES) _up_tech_row(u);
    }
    // A drag that starts on a row scrolls the list.
    std::vector<Control*> open{_mine.list};
    // Walks down the tree with a stack instead of recursion, since buttons and panels sit at
    // different depths. New rows bring new controls, so this is repeated on each rebuild.
    while (!open.empty()) {
        Control* c = open.back();
        open.pop_back();
        for (const auto& ch : c->children()) {
            if (dynamic_cast<Button*>(ch.get()) || dynamic_cast<PanelBox*>(ch.get())) host.watch_drag_target(ch.get());
            open.push_back(ch.get());
        }
    }
}

ui::Label* Garage::_up_text(Control* parent, const std::string& text, float size, Color col, bool wrap) {
    auto l = UIK::label(text, size, col, size < 40 ? 6 : 8);
    // Persian is read from the right, so the text starts at the right edge of its column.
    l->h_align = HAlign::Right;
    l->autowrap = wrap;
    return static_cast<Label*>(parent->add(std::move(l)));
}

// Makes the shared frame of both kinds of row. The wide text column is handed back through the
// argument, which must not be null, and the row is returned so that the caller can add its action
// button beside that column.
ui::HBox* Garage::_up_row_panel(VBox** texts) {
    auto* panel = static_cast<PanelBox*>(_mine.list->add(UIK::panel(UIK::NAVY_L, UIK::EDGE, 4, 14)));
    auto* row = panel->make<HBox>();
    row->gap = UIK::px(18);
    *texts = row->make<VBox>();
    (*texts)->gap = UIK::px(6);
    (*texts)->h_flags = SIZE_EXPAND_FILL;
    return row;
}

// Shows one tuning part with its level, its bonus and the purchase of the next level. Text,
// colours and state of the button come ready from garage::tech_row, so the rules are not repeated
// here.
void Garage::_up_tech_row(const UpgradeDef& u) {
    const garage::TechRow r = garage::tech_row(save, _sel, u);
    VBox* texts = nullptr;
    HBox* row = _up_row_panel(&texts);
    _up_text(texts, std::string(u.name), 44, UIK::YELLOW, false);
    _up_text(texts, std::string(u.desc), 34, UIK::WHITE);
    auto* lv = texts->make<HBox>();
    lv->gap = UIK::px(14);
    auto* bar = static_cast<ProgressBar*>(lv->add(UIK::bar(UIK::GREEN, 28)));
    // The bar counts levels, not percent: with a maximum of three, level 2 fills two thirds.
    bar->max_value = float(Cat::UPGRADE_MAX);
    bar->step = 1;
    bar->set_value(float(r.level));
    bar->h_flags = SIZE_EXPAND_FILL;
    bar->v_flags = SIZE_SHRINK_CENTER;
    auto bonus = UIK::label(garage::bonus_text(u, r.level), 40, BONUS, 8, true);
    // A minimum width keeps the bars of different rows equally long while their bonus texts
    // differ.
    bonus->custom_min_size.x = UIK::px(110);
    lv->add(std::move(bonus));
    auto* b = static_cast<Button*>(row->add(UIK::button(r.action.text, r.action.col, r.action.dark, 40, {300, 100})));
    b->disabled = !r.action.enabled;
    b->v_flags = SIZE_SHRINK_CENTER;
    // The handler outlives this call, so it keeps its own copy of the id.
    const std::string id(u.id);
    b->pressed.connect([this, id, h = life_.handle()] {
        if (h.alive()) _up_buy(id);
    });
}

void Garage::_up_buy(const std::string& part) {
    if (host.drag_scrolled()) return;
    // Level and price are read before the purchase, because it raises the level. Going from 1 to 2
    // must report the price and number of level 2; read afterwards, they would be those of level
    // 3.
    const int level = save.upgrade_level(_sel, part);
    const int price = Cat::upgrade_price(_sel, level + 1);
    if (!save.buy_upgrade(_sel, part)) return _refused();  // at the top, too little cash, or the write failed
    if (Analytics* a = _analytics()) {
        a->money("Sink", price, "upgrade", part);
        a->design("upgrade:" + part + ":" + std::to_string(level + 1));
    }
    _sound("buy");
    // The main screen needs to know just when the car it is showing has changed.
    if (_sel == save.car && host.main) host.main->on_car_changed();
    _up_refresh();
}

// Draws a swatch as a flat rounded square in its own colour, with a thick white border when picked
// and a thin pale one when not.
void Garage::_cos_style(Button* b, const Color& c, bool picked) const {
    auto sb = std::make_shared<StyleBox>();
    sb->bg = c;
    sb->border_color = picked ? Color(1, 1, 1, 1) : Color(1, 1, 1, 0.35f);
    // On small screens the scaled width may round down to nothing, so at least 2 is kept.
    sb->set_border_width_all(float(std::max(2, UIK::pxi(picked ? 8 : 3))));
    sb->set_corner_radius_all(float(UIK::pxi(16)));
    sb->shadow_size = 0;
    // All states of the button share one style, so hovering or disabling it does not alter the
    // colour being judged.
    for (auto& st : b->styles) st = sb;
}

// Builds the row of one cosmetic part: a swatch for none, one for each option, and a button whose
// job depends on ownership and on the option being tried. Nothing in here writes to the profile.
void Garage::_up_cos_row(const CosmeticDef& c) {
    const std::string part(c.id);
    // A part without an entry counts as switched off.
    const std::string tried = _mine.cpv.count(part) ? _mine.cpv.at(part) : "";
    const garage::CosRow r = garage::cos_row(save, _sel, c, tried);
    VBox* texts = nullptr;
    HBox* row = _up_row_panel(&texts);
    _up_text(texts, std::string(c.name), 44, UIK::YELLOW, false);
    _up_text(texts, std::string(c.desc), 34, UIK::WHITE);
    auto* swatches = texts->make<HBox>();
    swatches->gap = UIK::px(10);
    // The swatch for no option.
    auto none = std::make_unique<Button>();
    none->focusable = false;
    none->text = gtxt::NO_OPTION;
    none->font = UIK::FONT_BLACK();
    none->font_size = float(UIK::pxi(44));
    none->custom_min_size = UIK::pv({84, 84});
    UIK::press_fx(none.get());
    auto* nb = static_cast<Button*>(swatches->add(std::move(none)));
    // With nothing tried, the border goes to this swatch, so the row has a picked one in that case
    // too.
    _cos_style(nb, NONE_SWATCH, tried.empty());
    nb->pressed.connect([this, part, h = life_.handle()] {
        if (h.alive()) _up_cos_pick(part, "");
    });
    for (const CosOption& o : c.opts) {
        const Color col = hex(o.color);
        Swatch sw = _paint_swatch(swatches, col, 84);
        _cos_style(sw.btn, col, tried == o.id);
        // Here the tick follows the tried option of an owned part, unlike in the paint section,
        // where it marks the stored paint. Until the part is bought, its options all carry the
        // padlock but can still be tried.
        sw.mark->visible = tried == o.id && r.owned;
        sw.mark->color = ICON_PALE;
        sw.lock->visible = !r.owned;
        sw.lock->color = ICON_PALE;
        const std::string opt(o.id);
        sw.btn->pressed.connect([this, part, opt, h = life_.handle()] {
            if (h.alive()) _up_cos_pick(part, opt);
        });
    }
    auto* b = static_cast<Button*>(row->add(UIK::button(r.action.text, r.action.col, r.action.dark, 40, {300, 100})));
    b->disabled = !r.action.enabled;
    b->v_flags = SIZE_SHRINK_CENTER;
    // The action is settled when the row is built. That holds because each pick and each purchase
    // rebuilds the rows; an action other than these two leaves the button without effect.
    const garage::CosAct act = r.act;
    b->pressed.connect([this, part, act, h = life_.handle()] {
        if (!h.alive()) return;
        if (act == garage::CosAct::Apply) _up_cos_apply(part);
        else if (act == garage::CosAct::Buy) _up_cos_buy(part);
    });
}

void Garage::_up_cos_pick(const std::string& part, const std::string& option) {
    if (host.drag_scrolled()) return;
    _mine.cpv[part] = option;  // trying costs nothing and leaves the profile alone
    _sound("click");
    _up_refresh();
}

// Stores the tried option of a part and reports no spending, since the part was paid for when it
// was bought.
void Garage::_up_cos_apply(const std::string& part) {
    if (host.drag_scrolled()) return;
    const std::string o = _mine.cpv.count(part) ? _mine.cpv.at(part) : "";
    // Nothing is written when the tried option is the one already fitted.
    if (o == save.cos_option(_sel, part)) return;
    save.set_cos(_sel, part, o);  // "" switches the part off; it stays owned
    _sound("buy");
    if (_sel == save.car && host.main) host.main->on_car_changed();
    _up_refresh();
}

void Garage::_up_cos_buy(const std::string& part) {
    if (host.drag_scrolled()) return;
    const CosmeticDef& def = Cat::cosmetic(part);
    // An id the catalogue does not know gives an empty definition, and there is nothing to sell.
    if (def.empty()) return;
    const std::string o = garage::option_to_fit(def, _mine.cpv.count(part) ? _mine.cpv.at(part) : "");
    // Bought and fitted in the tried colour (or the first) by one write.
    if (!save.buy_cos(_sel, part, o)) return _refused();
    // The tried option must follow what was fitted. If the part was bought with none tried, the
    // first colour is fitted, and without this line the preview would still show the car without
    // it.
    _mine.cpv[part] = o;
    if (Analytics* a = _analytics()) {
        a->money("Sink", def.price, "cosmetic", part);
        a->design("cosmetic:" + part);
    }
    _sound("buy");
    if (_sel == save.car && host.main) host.main->on_car_changed();
    _up_refresh();
}

// ---------------------------------------------------------------- overlays and effects

void Garage::_preview_set_cos(const std::string& model, const std::map<std::string, Color>& colors, bool effects) {
    if (!_preview_extras) return;
    while (!_preview_extras->children().empty()) _preview_extras->remove_child(_preview_extras->children().back().get());
    // The emitters are held here and their nodes hang in the scene, so both sides have to be
    // cleared or old effects would pile up with each pick.
    _mine.emitters.clear();
    // A car with nothing tried is finished at this point, its former overlays already gone.
    if (colors.empty() || !_preview_mesh || !_preview_mesh->mesh) return;
    CarModels::CosColors cc(colors.begin(), colors.end());
    const CarModels::Overlays o = CarModels::add_cosmetics(model, _preview_mesh->mesh, cc, _preview_extras, _preview_extras);
    // The neon part has its own handling: a glow exists just when a neon colour was passed in,
    // which the lookup below depends on, as at() throws for a missing key.
    if (o.neon_node) {
        // On the showroom's floor the glow lies on the floor itself, under the tyres rather than
        // over them, and ends inside the floor's disc.
        o.neon_node->mesh = CarModels::neon_mesh(model, colors.at("neon"), SHOWROOM_FLOOR_R - 0.08);
        // The mesh carries its own height LIGHT_Y, so that is taken off again to leave the glow
        // 0.02 above the floor, enough to keep the two surfaces from flickering.
        o.neon_node->position.y = 0.02f - float(CarModels::LIGHT_Y);
    }
    // Effects come last because the lamps swap the body mesh, which the overlays above still need
    // in its plain form.
    if (effects) _preview_effects(colors);
}

// Prepares one particle source in the given colour. Flame is fast, short-lived and adds its light
// to the picture; smoke is slow, blended over it and drifts upward. The caller places it and keeps
// it alive.
std::unique_ptr<Emitter> Garage::_fx_emitter(const Color& c, bool flame) const {
    EmitterParams p;
    SimpleMaterialOptions mo;
    mo.unshaded = true;
    mo.vertex_color = true;
    mo.transparent = !flame;
    mo.additive = flame;
    // Particles overlap, and writing depth would let the near ones cut holes into those behind.
    mo.depth_write = false;
    p.material = simple_material(mo, flame ? "garage_flame" : "garage_smoke");
    const glm::vec4 col(c.r, c.g, c.b, 1);
    auto with = [](glm::vec4 v, float a) { return glm::vec4(v.r, v.g, v.b, a); };
    if (flame) {
        p.edge = 0.2f;
        p.amount = 30;
        p.life = 0.45f;
        p.direction = {-1, 0.12f, 0};
        p.spread_deg = 9;
        p.speed_min = 3.4f;
        p.speed_max = 4.6f;
        // The flame is almost white at the nozzle, takes the chosen colour at 0.35 of its life,
        // about 0.16 of its 0.45 seconds, and then fades out while shrinking.
        p.ramp = {{0.0f, glm::vec4(1, 1, 1, 0.95f)}, {0.35f, with(col, 0.85f)}, {1.0f, with(col, 0.0f)}};
        p.size_start = 1.0f;
        p.size_end = 0.15f;
    } else {
        p.edge = 0.26f;
        p.amount = 16;
        p.life = 1.2f;
        p.direction = {-1, 0.55f, 0};
        p.spread_deg = 22;
        p.speed_min = 1.0f;
        p.speed_max = 1.8f;
        p.gravity = {0, 0.9f, 0};  // the smoke rises
        // Smoke has its colour from the start, is down to half strength after 0.72 of its 1.2
        // seconds and goes on growing as it thins.
        p.ramp = {{0.0f, with(col, 0.85f)}, {0.6f, with(col, 0.5f)}, {1.0f, with(col, 0.0f)}};
        p.size_start = 0.5f;
        p.size_end = 1.8f;
    }
    return std::make_unique<Emitter>(p);
}

// Places the effects by the measured bounds of the body, so they fit cars of different sizes.
// Parts missing from the map are skipped.
void Garage::_preview_effects(const std::map<std::string, Color>& colors) {
    CarThumbs::Box b;
    if (!_preview_extras || !_preview_mesh || !CarThumbs::bounds(_preview_mesh->mesh, &b)) return;
    // Vehicles face +x: the rear is the smallest x and the effects blow toward -x.
    const float rear = b.lo.x, hw = (b.hi.z - b.lo.z) * 0.5f;
    auto add = [&](const Color& c, bool flame, glm::vec3 at) {
        auto e = _fx_emitter(c, flame);
        e->node()->position = at;
        _preview_extras->add_child(e->node());
        // The node alone is not enough: the emitter behind it has to live as long as the effect is
        // shown.
        _mine.emitters.push_back(std::move(e));
    };
    if (auto it = colors.find("smoke"); it != colors.end()) {
        add(it->second, false, {rear + 0.45f, 0.3f, -(hw - 0.12f)});
        add(it->second, false, {rear + 0.45f, 0.3f, hw - 0.12f});
    }
    if (auto it = colors.find("flame"); it != colors.end()) add(it->second, true, {rear - 0.02f, 0.38f, hw * 0.45f});
    if (auto it = colors.find("lights"); it != colors.end()) {
        // At night: the body without its lamps, the lamps glowing, the beams in half the colour.
        const CarModels::NightPair night = CarModels::night_meshes(_sel_model(), _mine.pv);
        // The bounds were taken before this swap, so the beam below is still measured on the full
        // body. The night body stays until _up_refresh sets the plain mesh again.
        _preview_mesh->mesh = night.body;
        auto lamps = Node::make("lamps");
        lamps->mesh = night.lamps;
        lamps->material_override = Vox::glow_material();
        lamps->cast_shadow = false;
        _preview_extras->add_child(lamps);
        const Color c = it->second;
        auto beam = Node::make("beam");
        // The beam is given half the length and half the width of the body, and a colour such as
        // 1.0, 0.8, 0.4 is passed on as 0.5, 0.4, 0.2.
        beam->mesh = CarModels::beam_mesh((b.hi.x - b.lo.x) * 0.5, hw, Color(c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, 1));
        beam->position = {0, -0.08f, 0};
        beam->cast_shadow = false;
        _preview_extras->add_child(beam);
    }
}

}  // namespace zb
