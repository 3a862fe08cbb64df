#pragma once
// FortuneWheel: the prize wheel of the wheel screen. Eight coloured segments with a dollar amount
// each, drawn in code under a fixed pointer at the top. It owns the prize table and the weighted
// draw; a spin lands on a segment chosen beforehand: the caller draws it with `pick`, credits the
// prize, then lets the wheel turn to it with `spin_to`.
//
// Angles are radians, 0 along +x, growing clockwise on screen; segment i is centred at
// -pi/2 + i pi/4 in the wheel's own frame, so at rotation 0 segment 0 stands under the pointer.
#include <array>
#include <functional>
#include <string>

#include "platform/ui/control.h"

namespace zb {

class Rng;

class FortuneWheel : public ui::Control {
public:
    struct Prize {
        int dollars;
        int weight;
    };
    static const std::array<Prize, 8> PRIZES;  // in segment order; the weights sum to 100
    static const std::array<Color, 8> COLORS;
    static constexpr int SEGMENTS = 8;
    static constexpr double SEGMENT = 3.14159265358979323846 / 4;  // one eighth of a turn
    static constexpr double SPIN_TIME = 4.4;
    static constexpr int TURNS = 5;

    FortuneWheel();

    // The weighted draw: the generator's next 32-bit number modulo the total weight, walked down
    // the rows in segment order.
    static int pick(Rng& rng);
    static int pick_from(uint32_t r);  // the same for a given 32-bit number
    static int total_weight();
    // The segment centred under the pointer at a rotation, and the number of segment boundaries
    // that have passed the pointer (the tick count).
    static int under_pointer(double rotation);
    static long long tick_index(double rotation);

    // Turns to that segment: five whole clockwise turns and less than one more, landing inside
    // the middle 64 % of the segment, in 4.4 s with a quartic ease-out. Refused while spinning.
    void spin_to(int index, Rng& rng);
    bool spinning = false;
    ui::Signal<int> finished;  // once at the end of each spin (not when the widget is freed)
    // "click" at pitch 1.4 and -6 dB at every displayed frame in which a boundary passed the
    // pointer; the game's sound player when not set.
    std::function<void(const std::string&, float, float)> play_sound;

    double rotation_now() const { return rot_; }
    void set_rotation_now(double r);
    int clicks() const { return clicks_; }  // clicks played so far

    void layout_children() override;

private:
    void set_angle(double r);
    ui::Control* wheel_ = nullptr;
    ui::Control* pointer_ = nullptr;
    double rot_ = 0;
    double from_ = 0, goal_ = 0;
    long long last_tick_ = 0;
    int clicks_ = 0;
    int target_ = 0;
};

}  // namespace zb
