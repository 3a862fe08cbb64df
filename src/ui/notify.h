#pragma once
// Notify: the queue of notification cards that slide down from the top edge, one at a time. The
// timeline (one settling frame, slide in, hold, slide out) runs on the frame time it is given, so
// it goes on over the pause screen and tests can drive it.
#include <deque>
#include <string>

#include "platform/app/lifetime.h"
#include "platform/ui/containers.h"
#include "platform/ui/control.h"

namespace zb {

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
};

}  // namespace zb
