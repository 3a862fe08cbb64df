#pragma once
// The shop (free cash for a video, with its cool-down, and the way to the fortune wheel), the
// wheel screen (one free spin a local day, up to three video spins a day; the prize is credited
// when the spin starts and announced when the wheel stops) and the steering tutorial.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/color.h"

namespace zb {

class Screens;

// `back`: where the close control leads ("garage" reopens the garage; anything else closes).
void open_shop(Screens& s, const std::string& back = "");
// `back` "shop" returns to the shop, which keeps its own return target `shop_back`.
void open_wheel(Screens& s, const std::string& back = "", const std::string& shop_back = "");
// A video spin on the open wheel screen (the shell calls it after a rewarded video).
void wheel_spin_after_ad(Screens& s);
// The free spin, as its button gives it (developer tooling and tests).
void wheel_spin_free(Screens& s);
// The card of a wheel prize: at the wheel's stop, or at once when a rebuild took the turning
// wheel away, and for a video spin won away from the wheel screen.
void announce_wheel_prize(Screens& s, int64_t dollars);
// The steering tutorial; `action` runs once the player confirms it.
void open_tutorial(Screens& s, std::function<void()> action);

// ---- what the screens show, as plain values ----
struct ShopView {
    bool free_row = false;  // videos are possible at all
    std::string free_button;
    bool free_enabled = false;
    std::string free_detail;
    std::string wheel_detail;
    Color wheel_detail_col;
};
// wait: seconds of the free-cash cool-down left.
ShopView shop_view(bool ads_enabled, bool can_show, int64_t wait, bool free_spin_available);

struct WheelView {
    bool free_shown = false, free_enabled = false;
    std::string free_text;
    bool video_shown = false, video_enabled = false;
    std::string video_text;
    std::string info;
    int64_t header_cash = 0;
};
// has_video: the screen has its video button (videos are possible).
WheelView wheel_view(bool has_video, bool spinning, bool free_available, int ads_left, bool can_show, int64_t cash,
                     int64_t pending);

inline constexpr double TUTORIAL_DELAY = 5.0;
// The tutorial's button: whether it may be pressed and its opacity, t seconds after opening.
struct TutorialGate {
    bool enabled = false;
    float alpha = 0;
};
TutorialGate tutorial_gate(double t);

}  // namespace zb
