// The garage frame: opening, the tab row and the tab body, the car card, the 3D stage shared by
// the store preview and the showroom, the frame step and the developer views.
#include "ui/screens/garage.h"

#include <algorithm>
#include <cstdlib>

#include "data/fa.h"
#include "game/cast/car_models.h"
#include "platform/render/primitives.h"
#include "platform/ui/host.h"
#include "services/ads.h"
#include "services/analytics.h"
#include "services/sfx.h"
#include "ui/car_thumbs.h"
#include "ui/notify.h"
#include "ui/screens/garage_logic.h"
#include "ui/screens/garage_text.h"
#include "ui/screens/pieces.h"
#include "ui/ui_icon.h"
#include "ui/uik.h"

namespace zb {

using namespace zb::ui;

void open_garage(Screens& host, const std::string& sub) {
    auto g = std::make_unique<Garage>(host, Save::get());
    Garage* raw = g.get();
    raw->open_garage("store");
    host.state = std::move(g);
    if (!sub.empty()) raw->open_view(sub);
}

Garage::Garage(Screens& h, Save& s) : host(h), save(s) {
    // The head's cash figure follows every change of the cash while the garage is open.
    save.cash_changed.connect(
        [this](int64_t cash) {
            if (_gcash) _gcash->set_text(Fa::num(cash));
        },
        life_.handle());
}

Garage::~Garage() = default;

void Garage::_free_later(Control* parent) {
    if (!parent) return;
    while (!parent->children().empty()) gone_.push_back(parent->take(parent->children().back().get()));
}

void Garage::_sound(const std::string& name) const {
    if (play_sound(name)) return;
    if (Sfx* sfx = Sfx::current()) sfx->play(name);
}

void Garage::_refused() {
    // Too little cash is said by the disabled button already (this was a stale press); a profile
    // that can't be written is said now, or the press would seem to do nothing.
    if (save.storage_problem().empty() || !host.main) return;
    if (Notify* n = host.main->notify()) n->push(gtxt::NOT_SAVED, gtxt::NOT_SAVED_DETAIL, "error");
}

Ads* Garage::_ads() const { return host.main ? host.main->ads() : nullptr; }
Analytics* Garage::_analytics() const { return host.main ? host.main->analytics() : nullptr; }

// ---------------------------------------------------------------- opening and tabs

void Garage::_header_cash(const DialogView& d) {
    Control* head = d.title->parent();
    auto [panel, value] = UIK::counter("cash", UIK::CASH, 300);
    panel->custom_min_size = UIK::pv({300, 80});
    panel->style->margin[TOP] = panel->style->margin[BOTTOM] = UIK::px(6);
    value->font_size = float(UIK::pxi(44));
    value->set_text(Fa::num(save.cash));
    if (!panel->children().empty() && panel->children()[0]->children().size() > 1)
        panel->children()[0]->children()[1]->custom_min_size = UIK::pv({64, 48});
    Control* p = head->add(std::move(panel));
    UIK::place(p, {1, 0.5f}, UIK::pr(Rect(-300, -40, 300, 80)));
    _gcash = value;
    auto plus = UIK::button(gtxt::PLUS, UIK::GREEN, UIK::GREEN_D, 56, {80, 80}, 14);
    plus->outline_size = float(UIK::pxi(8));
    Button* pb = static_cast<Button*>(head->add(std::move(plus)));
    UIK::place(pb, {1, 0.5f}, UIK::pr(Rect(-300 - 16 - 80, -40, 80, 80)));
    // The shop, with the garage as the screen its close control returns to.
    pb->pressed.connect([this, h = life_.handle()] {
        if (h.alive()) host.open("shop");
    });
}

void Garage::open_garage(const std::string& tab) {
    DialogView d = host._begin("garage", gtxt::TITLE, 1760, true);
    _sel = save.car;
    _header_cash(d);
    _gtabs_row = d.body->make<HBox>();
    _gtabs_row->alignment = BoxContainer::Alignment::Center;
    _gtabs_row->gap = UIK::px(30);
    _gh = d.body->make<VBox>();
    _gh->gap = UIK::px(16);
    if (UIK::portrait) {
        d.panel->custom_min_size.y = UIK::view_size().y - UIK::px(40);
        d.body->v_flags = SIZE_EXPAND_FILL;
        _gh->v_flags = SIZE_EXPAND_FILL;
    } else {
        _gh->custom_min_size.y = UIK::px(790);
    }
    _garage_build(tab);
}

void Garage::_tab_button(const char* id, const char* label) {
    const bool open = _gtab == id;
    auto b = UIK::button(label, open ? UIK::YELLOW : UIK::GRAY, open ? UIK::YELLOW_D : UIK::GRAY_D, 44, {420, 92});
    Button* raw = static_cast<Button*>(_gtabs_row->add(std::move(b)));
    const std::string tab = id;
    raw->pressed.connect([this, tab, h = life_.handle()] {
        if (!h.alive() || _gtab == tab) return;  // the open tab's own button does nothing
        _garage_build(tab);
    });
}

void Garage::_garage_build(const std::string& tab) {
    _gtab = tab;
    _free_later(_gh);
    _garage_refs = StoreRefs{};
    _mine = TabState{};
    _view.reset();
    _svc = nullptr;
    _preview_mesh = _preview_pivot = _preview_extras = _blob = nullptr;
    _angle = 0;
    show_card_wait_ = -1;
    free_waiting_ = false;
    _free_later(_gtabs_row);
    if (tab == "upgrade") {
        auto back = UIK::icon_button("arrow_right", 92, UIK::GRAY);
        back->custom_min_size = UIK::pv({120, 92});
        Button* bb = static_cast<Button*>(_gtabs_row->add(std::move(back)));
        bb->pressed.connect([this, h = life_.handle()] {
            if (h.alive()) _garage_build("mine");
        });
        auto title = UIK::label(gtxt::TAB_UPGRADE, 56, UIK::YELLOW, 12, true);
        title->h_flags = SIZE_EXPAND_FILL;
        _gtabs_row->add(std::move(title));
        auto* spacer = _gtabs_row->make<Control>();
        spacer->custom_min_size = UIK::pv({120, 92});
        spacer->mouse_filter = MouseFilter::Ignore;
        _gtabs_row->alignment = BoxContainer::Alignment::Begin;
        _garage_upgrade();
        return;
    }
    _gtabs_row->alignment = BoxContainer::Alignment::Center;
    _tab_button("store", gtxt::TAB_STORE);
    _tab_button("mine", gtxt::TAB_MINE);
    if (tab == "mine") _garage_mine();
    else _garage_store();
}

// ---------------------------------------------------------------- building pieces

std::unique_ptr<ui::Button> Garage::_ad_button(const std::string& text, float font_size, glm::vec2 min_size) {
    auto b = UIK::button(text, UIK::BLUE, UIK::BLUE_D, font_size, min_size);
    for (auto& st : b->styles)
        if (st) st->margin[RIGHT] += UIK::px(78);
    auto icon = UIIcon::make("video", UIK::WHITE);
    icon->mouse_filter = MouseFilter::Ignore;
    UIIcon* ic = static_cast<UIIcon*>(b->add(std::move(icon)));
    ic->set_anchors(1, 0.5f, 1, 0.5f);
    ic->set_offsets(UIK::px(-26 - 66), UIK::px(-30), UIK::px(-26), UIK::px(30));
    return b;
}

void Garage::_style_scrollbar(ScrollBox* sb, bool horizontal) const {
    sb->bar.thickness = UIK::px(horizontal ? 20 : 26);
    sb->bar.radius = UIK::px(horizontal ? 10 : 13);
    sb->bar.gap = UIK::px(horizontal ? 8 : 10);
    sb->bar.track = Color(0, 0, 0, 0.25f);
    sb->bar.grab = UIK::YELLOW;
}

namespace {
std::shared_ptr<StyleBox> card_box(const garage::CardLook& l) {
    auto sb = std::make_shared<StyleBox>();
    sb->bg = l.fill;
    sb->border_color = l.border;
    sb->set_border_width_all(float(std::max(2, UIK::pxi(l.border_w))));
    sb->set_corner_radius_all(float(UIK::pxi(14)));
    sb->shadow_size = 0;
    return sb;
}
}  // namespace

void Garage::_style_card(CarCard& c, const garage::CardLook& look, const garage::TextLook& price) {
    if (!c.h.alive()) return;
    auto box = card_box(look);
    for (auto& st : c.btn->styles) st = box;
    c.price->set_text(price.text);
    c.price->color = price.col;
}

Garage::CarCard Garage::_car_card(Control* parent, int i, std::function<void()> on_press) {
    auto b = std::make_unique<Button>();
    b->focusable = false;
    b->clip_contents = true;
    b->custom_min_size = UIK::pv({282, 262});
    b->name = "card";
    CarCard c;
    c.btn = static_cast<Button*>(parent->add(std::move(b)));
    c.h = c.btn->handle();
    auto* col = c.btn->make<VBox>();
    col->set_full_rect();
    const float m = UIK::px(8);
    col->set_offsets(m, m, -m, -m);
    col->gap = UIK::px(2);
    col->mouse_filter = MouseFilter::Ignore;
    c.pic = col->make<TextureRect>();
    c.pic->custom_min_size = {0, UIK::px(150)};
    c.pic->image = CarThumbs::cached(i);
    // A name wider than the card ends in "…" (a custom name in Latin letters can be).
    auto look = UIK::label("", 32, UIK::WHITE, 8);
    auto name = std::make_unique<pieces::EllipsisLabel>();
    name->font = look->font;
    name->font_size = look->font_size;
    name->color = look->color;
    name->outline_size = look->outline_size;
    name->outline_color = look->outline_color;
    name->h_align = look->h_align;
    name->v_align = look->v_align;
    name->mouse_filter = look->mouse_filter;
    name->clip_text = true;
    name->set_full(std::string(Cat::car(i).name));
    c.name = static_cast<pieces::EllipsisLabel*>(col->add(std::move(name)));
    c.price = static_cast<Label*>(col->add(UIK::label("", 29, UIK::WHITE, 7, true)));
    UIK::press_fx(c.btn);
    c.btn->pressed.connect([this, i, on_press, h = life_.handle()] {
        if (!h.alive() || host.drag_scrolled()) return;  // a drag that ends over a card is no tap
        _sound("click");
        if (on_press) on_press();
        else _garage_select(i);
    });
    return c;
}

// One row per stat: its label and a bar (tuned: the catalogue value laid over the upgraded one).
ui::Control* Garage::_stat_rows(VBox* col, bool tuned) {
    auto* box = col->make<VBox>();
    box->gap = UIK::px(10);
    for (const garage::StatRow& r : garage::STAT_ROWS()) {
        auto* row = box->make<HBox>();
        row->gap = UIK::px(16);
        auto lab = UIK::label(r.label, 38, Color(0.85f, 0.9f, 1, 1), 8);
        lab->custom_min_size.x = UIK::px(150);
        lab->h_align = HAlign::Right;
        row->add(std::move(lab));
        auto* holder = row->make<Control>();
        holder->h_flags = SIZE_EXPAND_FILL;
        holder->v_flags = SIZE_SHRINK_CENTER;
        holder->custom_min_size = {0, UIK::px(30)};
        holder->mouse_filter = MouseFilter::Ignore;
        if (!tuned) {
            auto* bar = static_cast<ProgressBar*>(holder->add(UIK::bar(UIK::YELLOW, 30)));
            bar->set_full_rect();
            _garage_refs.stats[std::string(r.key)] = {bar, r.full};
            continue;
        }
        StatBars sb;
        sb.full = r.full;
        sb.tuned = static_cast<ProgressBar*>(holder->add(UIK::bar(UIK::GREEN, 30)));
        sb.tuned->set_full_rect();
        sb.base = static_cast<ProgressBar*>(holder->add(UIK::bar(UIK::YELLOW, 30)));
        sb.base->set_full_rect();
        // No track of its own: only its fill shows over the upgraded bar.
        sb.base->background->bg = Color(0, 0, 0, 0);
        sb.base->background->set_border_width_all(0);
        _mine.stats[std::string(r.key)] = sb;
    }
    return box;
}

// The offscreen world of the open tab's preview: the store's on a plate over a transparent
// background, the showroom's on a floor with a soft shadow over its own colour.
void Garage::_preview_stage(bool showroom) {
    // Made at about the pixels it will cover; it follows its widget's size from the first draw.
    const float k = Host::main() ? Host::main()->pixel_scale() : 1.0f;
    _view = OffscreenView::make(int(UIK::px(780) * k), int(UIK::px(showroom ? 560 : 380) * k), save.view_msaa());
    Scene& sc = _view->scene;
    sc.sun.direction = glm::normalize(glm::vec3(-0.6f, -0.8f, -0.3f));
    sc.sun.energy = showroom ? 1.0f : 0.9f;
    sc.sun.shadows = false;
    if (showroom) {
        sc.env.transparent = false;
        const Color bg = SHOWROOM_BG;
        sc.env.background = glm::vec4(bg.r, bg.g, bg.b, 1);
        sc.env.ambient_color = glm::vec3(0.9f, 0.93f, 1.0f);
        sc.env.ambient_energy = 0.75f;
    } else {
        sc.env.transparent = true;
        sc.env.background = glm::vec4(0, 0, 0, 0);
        sc.env.ambient_color = glm::vec3(0.85f, 0.9f, 1.0f);
        sc.env.ambient_energy = 0.6f;
    }
    _view->camera.look_at({5.0f, 4.2f, 5.0f}, {0.0f, 0.55f, 0.0f});
    _view->camera.keep = Camera::Keep::Height;
    _view->camera.size = 3.6f;
    _preview_pivot = Node::make("pivot");
    sc.root->add_child(_preview_pivot);
    const float r = showroom ? SHOWROOM_FLOOR_R : 1.9f;
    const Color fc = hex(showroom ? "#6b79ad" : "#3a4670");
    SimpleMaterialOptions fo;
    fo.vertex_color = true;
    auto floor = Node::make("floor");
    floor->mesh = cylinder_mesh(r, 0.1f, 48, glm::vec4(fc.r, fc.g, fc.b, 1), simple_material(fo, "garage_floor"));
    floor->position = {0, -0.1f, 0};
    floor->cast_shadow = false;
    _preview_pivot->add_child(floor);
    if (showroom) {
        static const std::shared_ptr<Image> blob_tex = radial_gradient(
            128, {{0.0f, glm::vec4(0, 0, 0, 0.62f)}, {0.5f, glm::vec4(0, 0, 0, 0.4f)}, {1.0f, glm::vec4(0, 0, 0, 0)}});
        SimpleMaterialOptions bo;
        bo.unshaded = true;
        bo.transparent = true;
        bo.double_sided = true;
        bo.depth_write = false;
        bo.texture = blob_tex;
        _blob = Node::make("blob");
        _blob->mesh = plane_mesh(1.0f, glm::vec4(1), simple_material(bo, "garage_blob"));
        _blob->position = {0, 0.012f, 0};
        _blob->cast_shadow = false;
        _preview_pivot->add_child(_blob);
    }
    _preview_mesh = Node::make("car");
    _preview_pivot->add_child(_preview_mesh);
    if (showroom) {
        _preview_extras = Node::make("extras");
        _preview_pivot->add_child(_preview_extras);
    }
}

void Garage::_set_car_mesh(const MeshPtr& m) {
    if (!_preview_mesh) return;
    _preview_mesh->mesh = m;
    _preview_mesh->material_override = nullptr;
}

void Garage::_place_blob() {
    CarThumbs::Box b;
    if (!_blob || !_preview_mesh || !CarThumbs::bounds(_preview_mesh->mesh, &b)) return;
    _blob->scale = {1.3f * (b.hi.x - b.lo.x), 1.0f, 1.9f * (b.hi.z - b.lo.z)};
    _blob->position = {(b.lo.x + b.hi.x) * 0.5f, 0.012f, (b.lo.z + b.hi.z) * 0.5f};
}

// ---------------------------------------------------------------- every frame

void Garage::step(float dt) {
    gone_.clear();
    _turntable(dt);
    for (auto& e : _mine.emitters) e->update(dt);
    if (show_card_wait_ >= 0 && --show_card_wait_ < 0) {
        if (_garage_refs.active) _store_show_card(_sel);
        else _mine_show_card(show_card_car_);
    }
    // A video button made while no video could be shown follows the store's rule again once one
    // can be shown.
    if (free_waiting_ && _garage_refs.active && _garage_refs.free) {
        Ads* ads = _ads();
        if (ads && ads->can_show_rewarded()) _store_free_button();
    }
}

void Garage::refresh() {
    // The open tab redraws itself: the upgrade page and my cars their own state, the store its
    // shown car.
    if (_gtab == "upgrade") _up_refresh();
    else if (_gtab == "mine") _mine_refresh();
    else _garage_select(_sel);
}

// ---------------------------------------------------------------- developer views

namespace {
int car_of(const std::string& s) {
    if (s.empty()) return -1;
    const int by_id = Cat::car_index(s);
    if (by_id >= 0) return by_id;
    char* end = nullptr;
    const long n = std::strtol(s.c_str(), &end, 10);
    if (end && *end == '\0' && n >= 0 && n < Cat::CAR_COUNT) return int(n);
    return -1;
}

// "VIEW[:CAR[:ARG]]": the view, the car's id or index ("" none) and the rest.
std::vector<std::string> view_parts(const std::string& sub) {
    std::vector<std::string> parts;
    size_t at = 0;
    for (int k = 0; k < 2; ++k) {
        const size_t c = sub.find(':', at);
        if (c == std::string::npos) break;
        parts.push_back(sub.substr(at, c - at));
        at = c + 1;
    }
    parts.push_back(sub.substr(at));
    return parts;
}
}  // namespace

bool Garage::known_view(const std::string& sub) {
    const std::vector<std::string> parts = view_parts(sub);
    static const char* const VIEWS[] = {"store", "mine", "upgrade", "cos", "paint", "name"};
    if (std::find(std::begin(VIEWS), std::end(VIEWS), parts[0]) == std::end(VIEWS)) return false;
    if (parts.size() > 1 && car_of(parts[1]) < 0) return false;
    return parts.size() < 3 || parts[0] == "cos" || parts[0] == "paint" || parts[0] == "name";
}

void Garage::open_view(const std::string& sub) {
    const std::vector<std::string> parts = view_parts(sub);
    const std::string& tab = parts[0];
    const int car = parts.size() > 1 ? car_of(parts[1]) : -1;
    const std::string arg = parts.size() > 2 ? parts[2] : "";
    if (tab == "store") {
        if (car >= 0) _garage_select(car);
        return;
    }
    if (car >= 0) _sel = car;
    if (tab == "upgrade" || tab == "cos") {
        _garage_build("upgrade");
        if (tab == "cos") {
            _mine.sub = "cos";
            for (size_t p = 0; p <= arg.size() && !arg.empty();) {
                size_t e = arg.find(',', p);
                if (e == std::string::npos) e = arg.size();
                const std::string kv = arg.substr(p, e - p);
                const size_t eq = kv.find('=');
                if (eq != std::string::npos) _mine.cpv[kv.substr(0, eq)] = kv.substr(eq + 1);
                p = e + 1;
            }
            _up_refresh();
        }
        return;
    }
    if (tab == "mine" || tab == "paint" || tab == "name") {
        _garage_build("mine");
        if (tab == "paint" && !arg.empty()) _paint_pick(arg);
        if (tab == "name") {
            _cname_open();
            if (_cname.field && !arg.empty()) {
                _cname.field->set_text("");
                _cname.field->insert_text(arg);
            }
        }
    }
}

}  // namespace zb
