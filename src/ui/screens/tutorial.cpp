// The steering tutorial at the start of a run, until the player has confirmed it once: two lines
// and a button that can be pressed only after a few seconds; confirming stores it in the
// profile, closes the screen and lets the waiting run start.
#include "data/save.h"
#include "platform/app/runtime.h"
#include "platform/ui/tween.h"
#include "ui/screens/builders.h"
#include "ui/screens/pieces.h"
#include "ui/ui_icon.h"

namespace zb {

using namespace zb::ui;

namespace {
namespace txt {
const char* const TITLE = "راهنمای فرمان";
const char* const LINE_1 = "خودش گاز می‌ده، فقط با کلیدهای جهتی رو صفحه بهش فرمون بده.";
const char* const LINE_2 = "حواست باشه جهت فرمون از دید راننده هست.";
const char* const OK = "فهمیدم";
}  // namespace txt
constexpr double TUTORIAL_DELAY = 5.0;
}  // namespace

void Screens::open_tutorial(std::function<void()> action) {
    DialogView d = _begin("tutorial", txt::TITLE, 1000, false);
    for (const auto& [icon, line] : {std::pair{"arrow_right", txt::LINE_1}, std::pair{"car", txt::LINE_2}}) {
        auto* row = static_cast<HBox*>(d.body->add(pieces::hbox(24)));
        auto* ic = row->make<UIIcon>(icon, UIK::YELLOW);
        ic->custom_min_size = UIK::pv({90, 90});
        ic->mouse_filter = MouseFilter::Ignore;
        auto text = UIK::label(line, 40, UIK::WHITE, 8);
        text->autowrap = true;
        text->h_align = HAlign::Right;
        text->h_flags = SIZE_EXPAND_FILL;
        row->add(std::move(text));
    }
    auto* row = static_cast<HBox*>(d.body->add(pieces::buttons_row()));
    Button* ok = pieces::add_button(row, txt::OK, UIK::GREEN, UIK::GREEN_D, 50, {420, 120}, nullptr);
    ok->disabled = true;
    ok->modulate.a = 0;
    ok->pressed.connect([this, h = handle(), ok, action] {
        if (!h.alive() || ok->disabled) return;
        if (Save* s = profile()) {
            s->tutorial_seen = true;
            s->save();
        }
        close();
        if (action) action();
    });
    // The host runs on while the game is paused: a real-time wait.
    Runtime::main().after(
        TUTORIAL_DELAY,
        [ok] {
            ok->disabled = false;
            Tweens::main().tween(ok, Prop::ModulateAlpha).to(1.0f, 0.3f);
        },
        TimeMode::Real, ok->handle());
}

}  // namespace zb
