#pragma once
// Notify: the queue of notification cards that slide down from the top edge, one at a time. The
// timeline (one settling frame, slide in, hold, slide out) runs on the frame time it is given, so
// it goes on over the pause screen and tests can drive it.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/app/lifetime.h"
#include "platform/ui/containers.h"
#include "platform/ui/control.h"

namespace zb {

// Where a box of `size` may stand over the view: the first of `tries` (top-left corners, in
// order) that lies inside `view` and meets none of the `keep` rectangles (what a notice must not
// cover: the open dialog's head, the figures it speaks of); the first try when none does.
glm::vec2 clear_spot(glm::vec2 size, const std::vector<glm::vec2>& tries, const std::vector<ui::Rect>& keep,
                     const ui::Rect& view);
// The tries for a box that would stand at `want`: there first, then beside each of the
// rectangles to keep clear (just above, below, left or right of it, `gap` apart, or in line with
// `want`), nearest to `want` first.
std::vector<glm::vec2> tries_around(glm::vec2 want, glm::vec2 size, const std::vector<ui::Rect>& keep, float gap);

struct NotifyKind {
    const char* icon;
    Color icon_col, badge_col, accent;
    float hold;
};

class Notify : public ui::Control {
public:
    static constexpr float HOLD = 2.6f;
    static constexpr float HOLD_ERROR = 2.2f;
    static constexpr float SLIDE_IN = 0.35f;
    static constexpr float SLIDE_OUT = 0.28f;
    // The kind's look; a kind not in the table looks and holds as "info".
    static NotifyKind kind_of(const std::string& kind);

    struct Item {
        std::string title, detail, kind;
        bool operator==(const Item& o) const { return title == o.title && detail == o.detail && kind == o.kind; }
    };
    enum class Phase { Idle, Settle, SlideIn, Hold, Leave };

    Notify();
    float top_margin = 0;
    float bottom_margin = 0;  // the bottom safe-area inset, for a card that rests at the bottom
    // What a card must not cover now, in view units (the open dialog's head and the figures its
    // screen names). A card that would cover one at the top rests at the bottom of the view.
    std::function<std::vector<ui::Rect>()> keep_clear;
    void push(const std::string& title, const std::string& detail = "", const std::string& kind = "info");
    // One displayed frame.
    void step(float dt);
    // A tap on the card (or any caller): it slides away from wherever it is.
    void dismiss(ui::Control* card);

    const std::deque<Item>& queue() const { return _queue; }
    ui::PanelBox* card() const { return _card_h.alive() ? _card : nullptr; }
    Phase phase() const { return phase_; }
    const Item& shown() const { return shown_; }
    // Card top in view units (for tests and the gallery).
    float card_y() const;
    // The card on the view rests at the bottom edge (the top would cover what must stay clear).
    bool at_bottom() const { return at_bottom_; }

private:
    void show_next();
    float rest_y() const;
    float out_y() const;
    std::deque<Item> _queue;
    ui::PanelBox* _card = nullptr;
    LifeHandle _card_h;
    Item shown_;
    Phase phase_ = Phase::Idle;
    float t_ = 0, hold_ = HOLD, from_y_ = 0;
    bool at_bottom_ = false;
};

}  // namespace zb
