/*
 * Shows queued notices one at a time as cards that slide in, rest and slide out. `push` queues a
 * notice and, when nothing is showing, `show_next` builds its card outside the view. From then on
 * `step` drives the phases: Settle measures the card and picks the top or bottom edge, then come
 * SlideIn, Hold and Leave, after which the card is freed and the next one is built. A press or the
 * end of the hold goes through `dismiss`, which starts Leave early or on time. `at_bottom_` is
 * decided once a card, and both `rest_y` and `out_y` depend on it.
 */
#include "ui/notify.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/host.h"
#include "platform/ui/tween.h"
#include "platform/ui/widgets.h"
#include "ui/ui_icon.h"
#include "ui/uik.h"

namespace zb {

using namespace zb::ui;

namespace {

// The card takes presses: any button dismisses it.
class Card : public PanelBox {
public:
    // The handle is kept beside the raw pointer so that a press can tell whether the owner still
    // exists before calling it.
    explicit Card(Notify* owner) : owner_(owner), owner_h_(owner->handle()) { mouse_filter = MouseFilter::Stop; }
    bool on_pointer(const PointerEvent& e) override {
        if (e.type == PointerEvent::Down && owner_h_.alive()) owner_->dismiss(this);
        // Only the press itself is taken; other pointer events are reported as not handled.
        return e.type == PointerEvent::Down;
    }

private:
    Notify* owner_;
    LifeHandle owner_h_;
};

}  // namespace

namespace {
// The comparisons are strict, so rectangles that only share an edge do not meet: one ending at x =
// 100 and one starting there are clear of each other.
bool meets(const Rect& a, const Rect& b) {
    return a.pos.x < b.end().x && b.pos.x < a.end().x && a.pos.y < b.end().y && b.pos.y < a.end().y;
}
}  // namespace

// Returns the first try that lies wholly inside the view and meets no kept rectangle, so the order
// of `tries` is the order of preference. When none qualifies the first is returned anyway, so the
// result alone does not prove that the spot is clear.
glm::vec2 clear_spot(glm::vec2 size, const std::vector<glm::vec2>& tries, const std::vector<Rect>& keep,
                     const Rect& view) {
    if (tries.empty()) return {0, 0};
    for (const glm::vec2& t : tries) {
        const Rect r(t, size);
        if (r.pos.x < view.pos.x || r.pos.y < view.pos.y || r.end().x > view.end().x || r.end().y > view.end().y)
            continue;
        bool clear = true;
        for (const Rect& k : keep) clear = clear && !meets(r, k);
        if (clear) return t;
    }
    return tries.front();
}

// Each kept rectangle adds two positions per axis, just before and just after it, and every x is
// paired with every y: one rectangle gives 3 x 3 = 9 tries. For a width of 20, a gap of 5 and a
// rectangle from 40 to 80, the added x values are 15 and 85.
std::vector<glm::vec2> tries_around(glm::vec2 want, glm::vec2 size, const std::vector<Rect>& keep, float gap) {
    std::vector<float> xs{want.x}, ys{want.y};
    for (const Rect& k : keep) {
        xs.push_back(k.pos.x - gap - size.x);
        xs.push_back(k.end().x + gap);
        ys.push_back(k.pos.y - gap - size.y);
        ys.push_back(k.end().y + gap);
    }
    std::vector<glm::vec2> out;
    for (float y : ys)
        for (float x : xs) out.push_back({x, y});
    // Nearest first; the place it wants comes first of all.
    std::stable_sort(out.begin(), out.end(), [&](const glm::vec2& a, const glm::vec2& b) {
        // Squared distances sort the same as real ones. The wanted place has distance 0 and was
        // pushed first, so the stable sort keeps it in front even of its duplicates.
        const glm::vec2 da = a - want, db = b - want;
        return da.x * da.x + da.y * da.y < db.x * db.x + db.y * db.y;
    });
    return out;
}

NotifyKind Notify::kind_of(const std::string& kind) {
    const Color white(1, 1, 1, 1);
    if (kind == "cash") return {"cash", white, hex("#1f8a36"), UIK::CASH, HOLD};
    if (kind == "error") return {"close", white, hex("#9e1f2c"), hex("#ff8a8a"), HOLD_ERROR};
    // Every other string lands here, so an unknown kind still gives a usable card.
    return {"help", white, hex("#1453bf"), UIK::EDGE, HOLD};
}

Notify::Notify() {
    set_full_rect();
    mouse_filter = MouseFilter::Ignore;
    name = "notify";
}

void Notify::push(const std::string& title, const std::string& detail, const std::string& kind) {
    Item it{title, detail, kind};
    // Only the last waiting notice is compared. The one on display has already left the queue, so
    // an equal notice pushed meanwhile is queued and shown again.
    if (!_queue.empty() && _queue.back() == it) return;
    _queue.push_back(std::move(it));
    if (phase_ == Phase::Idle) show_next();
}

float Notify::rest_y() const {
    if (!at_bottom_) return top_margin + UIK::px(18);
    const float h = card() ? card()->size().y : 0.f;
    return main_view_size().y - bottom_margin - UIK::px(18) - h;
}
// Fully outside the view by 30 design pixels, past the edge the card belongs to. At the top the
// card's own height has to be added, since y is its upper edge.
float Notify::out_y() const {
    if (at_bottom_) return main_view_size().y + UIK::px(30);
    const float h = card() ? card()->size().y : 0.f;
    return -h - UIK::px(30);
}

float Notify::card_y() const { return card() ? card()->offset[TOP] : 0.f; }

void Notify::show_next() {
    if (_queue.empty()) {
        phase_ = Phase::Idle;
        return;
    }
    shown_ = _queue.front();
    _queue.pop_front();
    const NotifyKind k = kind_of(shown_.kind);
    const bool known = shown_.kind == "cash" || shown_.kind == "error";

    auto card = std::make_unique<Card>(this);
    card->style = UIK::panel_style(UIK::NAVY_D, k.accent, 5, 20);
    card->style->set_content_margin_all(UIK::px(18));
    card->style->shadow_color = Color(0, 0, 0, 0.45f);
    card->style->shadow_size = UIK::px(14);
    card->style->shadow_offset = {0, UIK::px(6)};
    const glm::vec2 view = main_view_size();
    // At most 1000 design pixels wide, and on a narrow view 16 free on each side.
    const float w = std::min(view.x - UIK::px(32), UIK::px(1000));
    card->custom_min_size = {w, 0};
    auto* row = card->make<HBox>();
    row->gap = UIK::px(20);
    row->rtl = true;
    row->mouse_filter = MouseFilter::Ignore;
    auto* badge = row->make<PanelBox>();
    badge->style->bg = k.badge_col;
    badge->style->set_corner_radius_all(UIK::px(60));
    badge->style->set_content_margin_all(UIK::px(16));
    badge->custom_min_size = UIK::pv({110, 110});
    badge->v_flags = SIZE_SHRINK_CENTER;
    badge->mouse_filter = MouseFilter::Ignore;
    badge->make<UIIcon>(k.icon, k.icon_col);
    auto* col = row->make<VBox>();
    col->gap = UIK::px(4);
    col->h_flags = SIZE_EXPAND_FILL;
    col->v_flags = SIZE_SHRINK_CENTER;
    col->mouse_filter = MouseFilter::Ignore;
    const Color title_col = known ? k.accent : Color(1, 1, 1, 1);  // "info" and unknown kinds: white
    auto* t = static_cast<Label*>(col->add(UIK::label(shown_.title, 56, title_col, 10, true)));
    t->autowrap = true;
    t->h_align = HAlign::Right;
    if (!shown_.detail.empty()) {
        auto* d = static_cast<Label*>(col->add(UIK::label(shown_.detail, 38, Color(0.88f, 0.92f, 1.0f, 1), 6)));
        d->autowrap = true;
        d->h_align = HAlign::Right;
    }
    card->set_anchors(0, 0, 0, 0);
    const float x = (view.x - w) * 0.5f;
    // Parked above the view with no height: the text wraps, so its final height is known only
    // after layout, and Settle measures it before the card is brought in.
    card->set_offsets(x, -UIK::px(400), x + w, -UIK::px(400));
    _card = static_cast<PanelBox*>(add(std::move(card)));
    // The parent owns the card; the handle is how a card freed elsewhere is noticed.
    _card_h = _card->handle();
    hold_ = k.hold;
    phase_ = Phase::Settle;
    t_ = 0;
}

void Notify::dismiss(Control* c) {
    // A card that is already leaving is ignored, or a second press would restart its slide-out. A
    // pointer to anything but the current card does nothing either.
    if (!c || !card() || c != card() || phase_ == Phase::Leave) return;
    // Stops the slide-in or the rest where the card stands.
    from_y_ = card()->offset[TOP];
    phase_ = Phase::Leave;
    t_ = 0;
}

void Notify::step(float dt) {
    if (phase_ == Phase::Idle) return;
    PanelBox* c = card();
    if (!c) {  // freed from outside: go on with the queue
        phase_ = Phase::Idle;
        show_next();
        return;
    }
    // Moves both edges together so that the height is kept.
    auto set_y = [c](float y) {
        const float h = c->size().y;
        c->offset[TOP] = y;
        c->offset[BOTTOM] = y + h;
    };
    // Has to come before the measuring below, which reads the minimum sizes.
    if (phase_ == Phase::Settle) c->update_min_sizes();
    auto centre = [&] {
        // Its real width: at start-up the view may not have laid the card out yet.
        const float w = std::max(c->size().x, c->min_size().x);
        const float x = (main_view_size().x - w) * 0.5f;
        c->offset[LEFT] = x;
        c->offset[RIGHT] = x + w;
    };
    switch (phase_) {
        case Phase::Settle: {
            // The card has had a frame to take its final size.
            centre();
            // At the top, unless it would cover what must stay clear there; then at the bottom.
            const glm::vec2 view = main_view_size();
            const glm::vec2 size(std::max(c->size().x, c->min_size().x), std::max(c->size().y, c->min_size().y));
            const float x = (view.x - size.x) * 0.5f;
            const std::vector<Rect> keep = keep_clear ? keep_clear() : std::vector<Rect>{};
            // Reset first because `rest_y` reads it: left over from a card shown at the bottom, it
            // would make `top` a bottom position.
            at_bottom_ = false;
            const glm::vec2 top(x, rest_y());
            const glm::vec2 bottom(x, view.y - bottom_margin - UIK::px(18) - size.y);
            // When neither place is clear, `clear_spot` returns the first try, so the card stays
            // at the top. The exact comparison works because the result is a copy of one of the
            // tries.
            at_bottom_ = clear_spot(size, {top, bottom}, keep, Rect({0, 0}, view)) != top;
            // Read after the edge is chosen, so the card starts beyond the same edge it will rest
            // at.
            from_y_ = out_y();
            set_y(from_y_);
            phase_ = Phase::SlideIn;
            t_ = 0;
            break;
        }
        case Phase::SlideIn: {
            t_ += dt;
            // BackOut runs past 1 before it settles, so the card overshoots its resting place a
            // little and comes back.
            const float k = ease(Ease::BackOut, std::min(1.f, t_ / SLIDE_IN));
            set_y(from_y_ + (rest_y() - from_y_) * k);
            if (t_ >= SLIDE_IN) {
                set_y(rest_y());
                phase_ = Phase::Hold;
                // The time left over counts toward the hold, so a long frame does not lengthen the
                // card's stay.
                t_ -= SLIDE_IN;
            }
            break;
        }
        case Phase::Hold:
            t_ += dt;
            if (t_ >= hold_) dismiss(c);
            break;
        case Phase::Leave: {
            t_ += dt;
            const float k = ease(Ease::QuadIn, std::min(1.f, t_ / SLIDE_OUT));
            set_y(from_y_ + (out_y() - from_y_) * k);
            if (t_ >= SLIDE_OUT) {
                // The returned owner is dropped at once, which destroys the card. From here on `c`
                // and `set_y` must not be used.
                take(c);  // freed here
                _card = nullptr;
                _card_h = LifeHandle();
                phase_ = Phase::Idle;
                // The next card is only built here; it is measured and starts moving on later
                // steps.
                show_next();
            }
            break;
        }
        case Phase::Idle: break;
    }
}

}  // namespace zb
