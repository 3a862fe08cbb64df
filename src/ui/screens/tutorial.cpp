// The steering tutorial: shown at the start of a run until the player has confirmed it once. Its
// button can't be pressed in the first five seconds.
#include <algorithm>
#include <memory>

#include "data/save.h"
#include "ui/screens/host.h"
#include "ui/screens/shop.h"
#include "ui/ui_icon.h"
#include "ui/uik.h"

namespace zb {

using namespace zb::ui;

namespace {
namespace txt {
const char* const TITLE = "راهنمای فرمان";
const char* const LINE_STEER = "خودش گاز می‌ده، فقط با کلیدهای جهتی رو صفحه بهش فرمون بده.";
const char* const LINE_VIEW = "حواست باشه جهت فرمون از دید راننده هست.";
const char* const GOT_IT = "فهمیدم";
}  // namespace txt

// Runs the button's delay from the screen's frames. The button belongs to the dialog's widget
// tree, so the raw pointer is used only after its life handle has been checked.
class TutorialPart : public ScreenPart {
public:
    Button* button = nullptr;
    LifeHandle button_h;
    double t = 0;
    void frame(float dt) override {
        if (!button_h.alive()) return;
        t += dt;
        const TutorialGate g = tutorial_gate(t);
        button->disabled = !g.enabled;
        button->modulate.a = g.alpha;
    }
};
}  // namespace

// At 4.9 s the button is disabled and invisible. At 5.0 it may be pressed though its opacity is
// still 0, at 5.15 it is half visible, and from 5.3 on it is opaque.
TutorialGate tutorial_gate(double t) {
    TutorialGate g;
    g.enabled = t >= TUTORIAL_DELAY;
    g.alpha = g.enabled ? static_cast<float>(std::clamp((t - TUTORIAL_DELAY) / 0.3, 0.0, 1.0)) : 0.0f;
    return g;
}

void open_tutorial(Screens& s, std::function<void()> action) {
    DialogView d = s._begin("tutorial", txt::TITLE, 1000, false);
    for (auto [icon, text] : {std::pair{"arrow_right", txt::LINE_STEER}, std::pair{"car", txt::LINE_VIEW}}) {
        auto* row = static_cast<HBox*>(d.body->add(Screens::_hbox(20)));
        Control* ic = row->add(UIIcon::make(icon, UIK::YELLOW));
        ic->custom_min_size = UIK::pv({72, 72});
        ic->v_flags = SIZE_SHRINK_CENTER;
        auto l = UIK::label(text, 40, UIK::WHITE, 8);
        l->autowrap = true;
        l->h_align = HAlign::Right;
        l->h_flags = SIZE_EXPAND_FILL;
        row->add(std::move(l));
    }
    auto* b = static_cast<Button*>(d.body->add(UIK::button(txt::GOT_IT, UIK::GREEN, UIK::GREEN_D, 50, {400, 120})));
    b->h_flags = SIZE_SHRINK_CENTER;
    // Starts in the state tutorial_gate(0) gives, so the button doesn't flash up before the first
    // frame() call.
    b->disabled = true;
    b->modulate.a = 0;
    auto part = std::make_unique<TutorialPart>();
    part->button = b;
    part->button_h = b->handle();
    s.part = std::move(part);
    Screens* sp = &s;
    LifeHandle me = s.handle();
    b->pressed.connect([sp, me, b, action = std::move(action)] {
        // The delay is enforced here too: a press signalled while the button is disabled is
        // dropped.
        if (!me.alive() || b->disabled) return;
        // The flag is written on confirmation, not on opening, so a tutorial left early counts as
        // unseen. Without a save the screen still closes.
        if (sp->save) {
            sp->save->tutorial_seen = true;
            sp->save->save();
        }
        sp->close();
        if (action) action();
    });
}

}  // namespace zb
