/*
 * Hosts one menu screen or dialog at a time: finds it by id, frames it, fits it to the view and
 * lets its lists be dragged. Both open() overloads check the id against the table, then hand over
 * to a builder, an opener or a plain frame from _begin(). _begin() and close() park the old
 * widgets, state and part, and step(), which has to run every displayed frame, frees them. step()
 * also counts down to the fit and continues a fling at the speed ds_input() measured. Callbacks
 * hold the host's LifeHandle and check it before touching members.
 */
#include "ui/screens/host.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "data/save.h"
#include "platform/ui/host.h"
#include "platform/ui/tween.h"
#include "ui/screens/builders.h"
#include "ui/screens/garage.h"
#include "services/sfx.h"
#include "ui/screens/progress.h"
#include "ui/screens/settings.h"
#include "ui/screens/shop.h"

namespace zb {

using namespace zb::ui;

namespace {

namespace txt {
const char* const COMING = "این بخش به‌زودی می‌آید!";
const char* const OK = "باشه";
}  // namespace txt

bool primary(const PointerEvent& e) { return e.id >= 0 || e.id == -1; }  // a finger or the left button

}  // namespace

// The back rule is separate from the closable flag: "rate", "whatsnew" and "update" have no close
// control, yet the back button closes them. An empty title means the caller of open() has to bring
// one.
const std::vector<ScreenInfo>& screen_table() {
    using B = BackRule;
    static const std::vector<ScreenInfo> t = {
        {"garage", "گاراژ", 1760, true, B::Close},
        {"shop", "فروشگاه دلار", 1500, true, B::Close},
        {"wheel", "گردونه شانس", 1100, true, B::Close},
        {"tutorial", "راهنمای فرمان", 1000, false, B::Nothing},
        {"rate", "نظرت چیه؟", 1000, false, B::Close},
        {"restore", "پیشرفتت پیدا شد!", 1050, false, B::Nothing},
        {"whatsnew", "آپدیت زرباد، نسخه ۱.۵.۵!", 1300, false, B::Close},
        {"update", "", 1000, false, B::Close},
        {"update_force", "", 1000, false, B::Nothing},
        {"exit", "خروج از بازی؟", 900, true, B::Close},
        {"missions", "مأموریت‌ها", 1300, true, B::Close},
        {"daily", "جایزه‌ی روزانه", 1500, true, B::Close},
        {"records", "رکوردها", 1200, true, B::Close},
        {"board", "جدول جهانی", 1200, true, B::Close},
        {"city", "انتخاب شهر", 1500, true, B::Close},
        {"city_confirm", "", 1000, true, B::Close},
        {"settings", "تنظیمات", 1000, true, B::Close},
        {"reset", "پاک کردن اطلاعات؟", 1050, true, B::Close},
        {"help", "راهنما", 1500, true, B::Close},
        {"pause", "توقف", 900, false, B::Resume},
        {"online", "مسابقه‌ی آنلاین", 1100, true, B::Close},
        {"league", "لیگ هفتگی", 1150, true, B::Close},
        {"duel", "تک‌به‌تک", 1150, true, B::Close},
        {"match_result", "نتیجه‌ی مسابقه", 1050, false, B::Nothing},
        {"claims", "جایزه رسید!", 950, true, B::Close},
        {"over", "دستگیر شدی!", 1300, false, B::Nothing},
    };
    return t;
}

// Consulted by the title overload of open(), after the id was found in screen_table(), so a row
// whose id is not in that table is never reached.
const std::vector<ScreenOpener>& screen_openers() {
    static const std::vector<ScreenOpener> t = {
        {"settings", open_settings},
        {"reset", open_reset_confirm},
        {"help", open_help},
        {"pause", open_pause},
        {"shop", [](Screens& s) { open_shop(s); }},
        {"wheel", [](Screens& s) { open_wheel(s); }},
        {"missions", open_missions},
        {"daily", open_daily},
        {"records", open_records},
    };
    return t;
}

const ScreenInfo* screen_info(const std::string& id) {
    for (const ScreenInfo& s : screen_table())
        if (id == s.id) return &s;
    return nullptr;
}

bool screen_known(const std::string& id_view) {
    const size_t colon = id_view.find(':');
    // Without a colon, find() gives npos and substr(0, npos) is the whole string, so a plain id
    // passes through unchanged.
    const std::string id = id_view.substr(0, colon);
    if (!screen_info(id)) return false;
    if (colon == std::string::npos) return true;
    // Stricter than open(), which checks the id part alone: "shop:x" is refused here, while open()
    // would accept it.
    return id == "garage" && Garage::known_view(id_view.substr(colon + 1));
}

// The pivot is chosen so that the scaled holder lands centred in the view. Example on one axis
// with s = 1: view 1016, panel and holder 1250 wide, holder at 0. Room is 1000, f = 0.8, pivot =
// (508 - 0 - 500) / 0.2 = 40. The holder's centre then sits at 40 + 0.8 * (625 - 40) = 508, the
// middle of the view.
Fit fit_to_view(glm::vec2 view, glm::vec2 panel_size, glm::vec2 panel_min, glm::vec2 holder_pos, glm::vec2 holder_size,
                float s) {
    Fit r;
    const glm::vec2 room = view - glm::vec2(16 * s);
    // The floor of 1 keeps the divisions below defined for a panel that has no size yet.
    const glm::vec2 p = glm::max(glm::max(panel_size, panel_min), glm::vec2(1));
    r.f = std::min({1.0f, room.x / p.x, room.y / p.y});
    // A view smaller than the margin makes room zero or negative; the scale must still stay
    // positive.
    r.f = std::max(r.f, 0.001f);
    // Near 1 the other branch would divide by almost zero, and at full size the pivot does not
    // move the holder anyway.
    if (r.f > 0.999f) {
        r.pivot = holder_size * 0.5f;
    } else {
        r.pivot = (view * 0.5f - holder_pos - r.f * holder_size * 0.5f) / (1 - r.f);
    }
    return r;
}

Screens::Screens() {
    set_full_rect();
    mouse_filter = MouseFilter::Ignore;
    name = "screens";
    now_us = [] {
        using namespace std::chrono;
        // Set by the first call, so the count starts there and not at construction. A steady clock
        // does not jump when the system time is changed, which the drag speed relies on.
        static const auto t0 = steady_clock::now();
        return int64_t(duration_cast<microseconds>(steady_clock::now() - t0).count());
    };
}

Screens::~Screens() = default;

// Called while a button of the old screen may still be running its pressed handler, so nothing is
// destroyed here. Ownership moves to the graveyards until the next step(), and state and part are
// left null for the screen that follows.
void Screens::free_children_later() {
    while (!children().empty()) graveyard_.push_back(take(children().back().get()));
    if (state) states_gone_.push_back(std::move(state));
    if (part) part_graveyard_.push_back(std::move(part));
}

void Screens::sound(const std::string& name, float pitch, float db) {
    if (play_sound) play_sound(name, pitch, db);
    else if (Sfx* sfx = Sfx::current()) sfx->play(name, pitch, db);
}

std::vector<Rect> Screens::keep_clear() const {
    std::vector<Rect> out;
    if (current.empty()) return out;
    // Maps two opposite corners and takes their minimum and absolute difference, so a mirrored
    // transform still gives a rectangle of positive size.
    auto rect_of = [](const Control* c) {
        const Xform x = c->global_xform();
        const glm::vec2 a = x.apply({0, 0}), b = x.apply(c->size());
        return Rect(glm::min(a, b), glm::abs(b - a));
    };
    if (_dlg.title && _dlg.title->parent()) out.push_back(rect_of(_dlg.title->parent()));
    // The handle is tested before the pointer is used, because a named widget can be freed while
    // its screen stays open.
    for (const auto& [c, h] : keep_clear_)
        if (h.alive() && c->is_visible_in_tree()) out.push_back(rect_of(c));
    return out;
}

void Screens::keep_clear_of(Control* c) {
    if (c) keep_clear_.emplace_back(c, c->handle());
}

// The signal comes last, when every field already says "no screen", so a listener may open another
// one at once. A second call returns at the first line and emits nothing.
void Screens::close() {
    if (current.empty()) return;
    keep_clear_.clear();
    free_children_later();
    current.clear();
    current_title.clear();
    current_args.clear();
    close_rule = nullptr;
    // These pointers refer to widgets now in the graveyard; dropping them, and cancelling any
    // pending fit, keeps step() from working on the old frame.
    _dlg = DialogView{};
    fit_wait_ = -1;
    closed.emit();
}

void Screens::refresh_current() {
    // Screens with money-dependent parts redraw them through their state or part; the others
    // show nothing that depends on cash.
    if (state && !current.empty()) state->refresh();
    if (part) part->refresh();
}

// Replaces the open screen without emitting closed. The title and arguments are cleared here, so
// whoever wants to record them has to do it after this call. The returned pointers do not own
// anything.
DialogView Screens::_begin(const std::string& name_, const std::string& title, float width, bool closable) {
    keep_clear_.clear();
    free_children_later();
    current = name_;
    current_title.clear();
    current_args.clear();
    DialogRecord rec = UIK::dialog(title, width, closable);
    DialogView v;
    v.panel = rec.panel;
    v.body = rec.body;
    v.close = rec.close;
    v.title = rec.title;
    v.root = add(std::move(rec.root));
    _dlg = v;
    close_rule = nullptr;
    if (v.close) {
        LifeHandle h = handle();
        v.close->pressed.connect([this, h] {
            if (!h.alive()) return;
            if (close_rule) {
                // Runs a copy: the rule may open another screen, whose _begin() clears close_rule
                // and would destroy the function while it is executing.
                std::function<void()> rule = close_rule;
                rule();
            } else {
                close();
            }
        });
    }
    // Invisible until step() has fitted it, so the unfitted layout is never seen.
    v.panel->modulate.a = 0;
    fit_panel_h_ = v.panel->handle();
    fit_holder_ = v.panel->parent();
    fit_holder_h_ = fit_holder_->handle();
    // Traced through step(): the first call makes it 1, the second 0, and the third sets -1 and
    // fits.
    fit_wait_ = 2;
    popping_ = false;
    pop_done_ = false;
    fit_f_ = 1;
    return v;
}

// The shell's profile wins; otherwise the process's one is used if it exists. The result can be
// null.
Save* Screens::profile() const {
    if (main)
        if (Save* s = main->profile()) return s;
    return Save::exists() ? &Save::get() : nullptr;
}

// "id:sub" opens a screen on a view of its own: sub goes to its builder as the argument "sub".
bool Screens::open(const std::string& id_sub, const ScreenArgs& args) {
    const size_t colon = id_sub.find(':');
    const std::string id = id_sub.substr(0, colon);
    const ScreenInfo* info = screen_info(id);
    if (!info) return false;
    if (ScreenBuilder b = screen_builder(id)) {
        ScreenArgs a = args;
        // "garage:x" gives sub = "x", replacing any "sub" the caller passed.
        if (colon != std::string::npos) a["sub"] = id_sub.substr(colon + 1);
        b(*this, id, a);
        // Recorded after the builder has run, since _begin() empties current_title.
        auto t = a.find("title");
        if (t != a.end()) current_title = t->second;
        return true;
    }
    // With no builder, the title is all that is kept of the arguments. The two overloads cannot
    // call each other endlessly, because the other one comes back here only when a builder exists.
    auto t = args.find("title");
    return open(id, t == args.end() ? std::string() : t->second);
}

bool Screens::open(const std::string& id_sub, const std::string& title) {
    const std::string id = id_sub.substr(0, id_sub.find(':'));
    const ScreenInfo* info = screen_info(id);
    if (!info) return false;
    if (screen_builder(id)) {
        ScreenArgs a;
        if (!title.empty()) a["title"] = title;
        open(id_sub, a);
        current_title = title;
        return true;
    }
    // Openers take no arguments, so they are skipped when the caller gives a title of its own.
    if (title.empty())
        for (const ScreenOpener& o : screen_openers())
            if (id == o.id) {
                o.open(*this);
                return true;
            }
    std::string t = title.empty() ? std::string(info->title) : title;
    DialogView d = _begin(id, t, info->width, info->closable);
    // Keeps the title as passed, not the table's, so empty still means "its own title" if the
    // screen is opened again.
    current_title = title;
    auto* msg = static_cast<Label*>(d.body->add(UIK::label(txt::COMING, 48, UIK::EDGE, 10)));
    msg->custom_min_size.y = UIK::px(160);
    if (!info->closable) {
        // Without a close control the frame would hold the player: give a way out.
        auto* row = d.body->make<HBox>();
        row->alignment = BoxContainer::Alignment::Center;
        auto* ok = static_cast<Button*>(row->add(UIK::button(txt::OK, UIK::GREEN, UIK::GREEN_D, 48, {320, 110})));
        LifeHandle h = handle();
        ok->pressed.connect([this, h] {
            if (h.alive()) close();
        });
    }
    return true;
}

// Only decides; the caller carries the action out. A current name that is not in the table can
// still be closed.
Screens::BackAction Screens::back_action() const {
    if (current.empty()) return BackAction::OpenExit;
    const ScreenInfo* info = screen_info(current);
    if (!info) return BackAction::Close;
    switch (info->back) {
        case BackRule::Close: return BackAction::Close;
        case BackRule::Nothing: return BackAction::Nothing;
        case BackRule::Resume: return BackAction::Resume;
    }
    return BackAction::Nothing;
}

// While the pop animation runs, the tween owns the scale, so just the pivot and the stored fit are
// updated; the end of the tween calls this again to apply the latest scale.
void Screens::refit() {
    if (!fit_panel_h_.alive() || !fit_holder_h_.alive() || !_dlg.panel) return;
    PanelBox* panel = _dlg.panel;
    Control* holder = fit_holder_;
    const Fit fit = fit_to_view(main_view_size(), panel->size(), panel->min_size(), holder->position(), holder->size(),
                                UIK::s);
    fit_f_ = fit.f;
    fit_view_ = main_view_size();
    holder->pivot = fit.pivot;
    if (!popping_) holder->scale = {fit.f, fit.f};
}

void Screens::step(float dt) {
    // Freed before the part and state run: whatever they drop during this step survives until the
    // next one, so a part may close its own screen from inside frame().
    graveyard_.clear();
    states_gone_.clear();
    part_graveyard_.clear();
    if (part) part->frame(dt);
    if (fit_wait_ >= 0) {
        if (fit_wait_ > 0) {
            --fit_wait_;
        } else {
            fit_wait_ = -1;
            if (fit_panel_h_.alive() && fit_holder_h_.alive() && _dlg.panel) {
                PanelBox* panel = _dlg.panel;
                Control* holder = fit_holder_;
                // Must be set before refit(), which would otherwise show the full scale for a
                // moment. With f = 0.8 the pop starts at 0.68 and ends at 0.8.
                popping_ = true;
                refit();
                const float f = fit_f_;
                holder->scale = {0.85f * f, 0.85f * f};
                LifeHandle me = handle();
                Tweens::main()
                    .tween(holder, Prop::Scale)
                    .to(glm::vec4(f, f, 1, 1), 0.22f, Ease::BackOut)
                    .call([this, me] {
                        if (!me.alive()) return;
                        popping_ = false;
                        pop_done_ = true;
                        refit();
                    });
                Tweens::main().tween(panel, Prop::ModulateAlpha).to(1.0f, 0.12f, Ease::Linear);
                // Contents that grow or shrink later change the frame's size, so the fit is
                // computed again.
                auto on_resize = [this, me] {
                    if (me.alive()) refit();
                };
                panel->resized.connect(on_resize);
                holder->resized.connect(on_resize);
            }
        }
    }
    // A frame taller than the view keeps its holder's size when the view changes: fit again.
    if (fit_wait_ < 0 && fit_panel_h_.alive() && main_view_size() != fit_view_) refit();
    // The open screen's own frame step (the garage's turntable), then the fling.
    if (state && !current.empty()) state->step(dt);
    // Fling of the vertical list.
    if (!_ds_down && std::abs(_ds_vel) >= 20 && _ds_scroll && _ds_h.alive()) {
        const float old = _ds_scroll->scroll;
        // A positive speed means the finger moved down, which lowers the scroll value: 1000 units
        // per second over 0.016 s scrolls back by 16.
        _ds_scroll->scroll_to(std::round(old - _ds_vel * dt));
        // Decay depends on elapsed time, not on the number of frames. From 1000 it falls to the
        // cut-off of 20 in about one second.
        _ds_vel *= std::exp(-4.0f * dt);
        // No movement means the list reached its end, or the step rounded to nothing.
        if (_ds_scroll->scroll == old) _ds_vel = 0;
    }
}

// ---- drag scrolling ----

void Screens::_drag_scroll(ScrollBox* list, const std::vector<Control*>& targets) {
    // A null list just detaches the previous one and ends its drag and fling.
    _ds_scroll = list;
    _ds_h = list ? list->handle() : LifeHandle();
    _ds_vel = 0;
    _ds_down = false;
    if (!list) return;
    LifeHandle me = handle();
    // The list's hook passes on the answer of ds_input(), while the hooks of watched targets
    // return false even during a drag.
    list->input_hook = [this, me, list](const PointerEvent& e) { return me.alive() && ds_input(list, true, e); };
    for (Control* t : targets) watch_drag_target(t);
}

// Assigning input_hook replaces the one set before, so a widget follows either the vertical list
// or the horizontal row, whichever was set last.
void Screens::watch_drag_target(Control* t) {
    if (!t) return;
    LifeHandle me = handle();
    t->input_hook = [this, me, t](const PointerEvent& e) {
        if (me.alive()) ds_input(t, false, e);
        return false;
    };
}

void Screens::_hdrag_scroll(ScrollBox* row, const std::vector<Control*>& targets) {
    _hs_scroll = row;
    _hs_h = row ? row->handle() : LifeHandle();
    _hs_down = false;
    if (!row) return;
    LifeHandle me = handle();
    row->input_hook = [this, me, row](const PointerEvent& e) {
        if (me.alive()) hs_input(row, e);
        return false;
    };
    for (Control* t : targets) watch_hdrag_target(t);
}

void Screens::watch_hdrag_target(Control* t) {
    if (!t) return;
    LifeHandle me = handle();
    t->input_hook = [this, me, t](const PointerEvent& e) {
        if (me.alive()) hs_input(t, e);
        return false;
    };
}

bool Screens::ds_input(Control* src, bool on_list, const PointerEvent& e) {
    if (!_ds_scroll || !_ds_h.alive() || !primary(e)) return false;
    ScrollBox* list = _ds_scroll;
    // Events arrive in the source widget's own coordinates; global ones let the list and its
    // targets share one drag.
    const glm::vec2 p = src->global_xform().apply(e.pos);
    // The list's vertical scale on screen. At 0.8, a finger travel of 80 scrolls 100 list units,
    // so the contents stay under the finger.
    const float k = std::max(0.001f, glm::length(list->global_xform().y));
    const int64_t now = now_us();
    switch (e.type) {
        case PointerEvent::Down:
            _ds_down = true;
            // Both moved flags are reset by a press on either axis, so drag_scrolled() speaks of
            // the latest press.
            _ds_moved = false;
            _hs_moved = false;
            _ds_vel = 0;
            _ds_from = p;
            _ds_last = p;
            _ds_last_us = now;
            _ds_start_v = int(std::lround(list->scroll));
            return on_list;
        case PointerEvent::Move: {
            if (!_ds_down) return false;
            float dy = p.y - _ds_from.y;
            if (!_ds_moved && std::abs(dy) > DRAG_START * UIK::s) {
                // The drag starts over from the point where the threshold is crossed, so the list
                // does not jump. With both scales at 1: press at 500, move to 480 and nothing
                // scrolls; move on to 470 and it scrolls by 10.
                _ds_moved = true;
                _ds_from = p;
                _ds_start_v = int(std::lround(list->scroll));
                dy = 0;
            }
            if (_ds_moved) {
                list->scroll_to(std::round(float(_ds_start_v) - dy / k));
                // The floor of 4 ms keeps two events with nearly the same time from producing a
                // huge speed.
                const float dts = std::max(float(now - _ds_last_us) / 1e6f, 0.004f);
                const float sample = (p.y - _ds_last.y) / k / dts;
                // Averages each sample with the speed so far to smooth jitter: samples of 800 and
                // 800 give 400, then 600.
                _ds_vel = (_ds_vel + sample) * 0.5f;
                _ds_last_us = now;
            }
            _ds_last = p;
            return on_list;
        }
        case PointerEvent::Up:
            if (!_ds_down) return false;
            _ds_down = false;
            // Resting the finger for more than 120 ms before lifting cancels the fling. _ds_moved
            // stays set after the release, so a tap handler can still ask drag_scrolled().
            if (!_ds_moved || now - _ds_last_us > 120000) _ds_vel = 0;
            return on_list;
    }
    return false;
}

// Like ds_input() but without a fling, and it returns false for every event, on the row itself as
// well.
bool Screens::hs_input(Control* src, const PointerEvent& e) {
    if (!_hs_scroll || !_hs_h.alive() || !primary(e)) return false;
    ScrollBox* row = _hs_scroll;
    const glm::vec2 p = src->global_xform().apply(e.pos);
    const float k = std::max(0.001f, glm::length(row->global_xform().x));
    switch (e.type) {
        case PointerEvent::Down:
            _hs_down = true;
            _hs_moved = false;
            _ds_moved = false;
            _hs_from = p.x;
            _hs_start = int(std::lround(row->scroll));
            break;
        case PointerEvent::Move: {
            if (!_hs_down) break;
            const float dx = p.x - _hs_from;
            if (!_hs_moved && std::abs(dx) > DRAG_START) _hs_moved = true;
            // Measured from the press point, so the row catches up with the finger once the
            // threshold is passed: with k = 1, moving from 300 to 280 scrolls by 20 at once.
            if (_hs_moved) row->scroll_to(std::round(float(_hs_start) - dx / k));
            break;
        }
        case PointerEvent::Up: _hs_down = false; break;
    }
    return false;
}

}  // namespace zb
