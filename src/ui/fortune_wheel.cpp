/*
 * Draws a prize wheel under a fixed pointer, picks prizes by weight and turns the wheel to a
 * chosen one. The draw and the spin are separate steps: pick returns an index, and spin_to takes
 * that index, works out a goal angle and lets a tween feed set_angle until finished carries the
 * index out. Drawing, under_pointer and tick_index share one convention: at rotation 0 the middle
 * of segment 0 is at the top, and a growing angle turns the wheel clockwise.
 */
#include "ui/fortune_wheel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/fa.h"
#include "platform/core/int_math.h"
#include "platform/core/rng.h"
#include "platform/text/shaper.h"
#include "platform/ui/tween.h"
#include "services/sfx.h"
#include "ui/uik.h"

namespace zb {

using namespace zb::ui;

namespace {
constexpr double PI = 3.14159265358979323846;
constexpr double TAU = 2 * PI;

double mod_tau(double a) {
    // fmod keeps the sign of its input, so a negative angle is lifted by one turn: -PI/2 becomes
    // 3PI/2.
    double m = std::fmod(a, TAU);
    if (m < 0) m += TAU;
    return m;
}

// The turning layer: rim, segments with their amounts, studs and hub, in its own frame.
class WheelLayer : public Control {
public:
    WheelLayer() { mouse_filter = MouseFilter::Ignore; }
    void draw(DrawList& dl, const Color& m) override {
        const float side = std::min(size_.x, size_.y);
        if (side <= 0) return;
        const glm::vec2 c = size_ * 0.5f;
        const float r = 0.45f * side;
        dl.disc(c, 1.08f * r, hex("#1c2340") * m);
        dl.disc(c, 1.03f * r, hex("#ffc21a") * m);
        for (int i = 0; i < FortuneWheel::SEGMENTS; ++i) {
            // PI/8 is half a segment, so a0 is the leading edge and the middle of segment 0 points
            // straight up.
            const double a0 = -PI / 2 + i * FortuneWheel::SEGMENT - PI / 8;
            const Color col = FortuneWheel::COLORS[static_cast<size_t>(i) % FortuneWheel::COLORS.size()];
            sector(dl, c, r, a0, col * m);
            sector(dl, c, 0.42f * r, a0, lighten(col, 0.18f) * m);
            const glm::vec2 d(static_cast<float>(std::cos(a0)), static_cast<float>(std::sin(a0)));
            dl.line(c, c + d * r, std::max(2.0f, 0.018f * r), Color(1, 1, 1, 0.85f) * m);
        }
        // Amounts get their own pass after all the sectors, so that no neighbouring sector or
        // divider paints over a number.
        for (int i = 0; i < FortuneWheel::SEGMENTS; ++i) amount(dl, c, r, i, m);
        for (int k = 0; k < 16; ++k) {
            // Studs sit every PI/8: even ones over the segment middles, odd ones over the
            // dividers.
            const double a = -PI / 2 + k * PI / 8;
            const glm::vec2 p = c + glm::vec2(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))) * (1.055f * r);
            dl.disc(p, 0.035f * r, (k % 2 == 0 ? hex("#fff6c8") : Color(1, 1, 1, 1)) * m);
        }
        dl.disc(c, 0.17f * r, hex("#1c2340") * m);
        dl.disc(c, 0.13f * r, hex("#ffc21a") * m);
        dl.disc(c + glm::vec2(-0.03f * r, -0.03f * r), 0.05f * r, hex("#fff3b0") * m);
    }

private:
    static void sector(DrawList& dl, glm::vec2 c, float r, double a0, const Color& col) {
        std::vector<glm::vec2> pts;
        // The centre plus 17 arc points, since k runs from 0 to 16 inclusive.
        pts.reserve(18);
        pts.push_back(c);
        for (int k = 0; k <= 16; ++k) {
            const double a = a0 + FortuneWheel::SEGMENT * k / 16.0;
            pts.push_back(c + glm::vec2(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))) * r);
        }
        dl.convex(pts, col);
    }
    static void amount(DrawList& dl, glm::vec2 c, float r, int i, const Color& m) {
        const int dollars = FortuneWheel::PRIZES[static_cast<size_t>(i)].dollars;
        // Amounts of four digits are set smaller to fit across the segment.
        const float size = std::round((dollars >= 1000 ? 0.13f : 0.15f) * r);
        if (size < 1) return;
        const auto& font = UIK::FONT_BLACK();
        if (!font) return;
        auto lay = text::layout(font, Fa::num(dollars), size);
        if (!lay || lay->lines.empty()) return;
        const double mid = -PI / 2 + i * FortuneWheel::SEGMENT;
        const glm::vec2 at = c + glm::vec2(static_cast<float>(std::cos(mid)), static_cast<float>(std::sin(mid))) * (0.68f * r);
        // Turned so that the text runs across the radius with its top toward the rim.
        const double th = mid + PI / 2;
        Xform t;
        t.x = {static_cast<float>(std::cos(th)), static_cast<float>(std::sin(th))};
        // The y axis is x turned a quarter, which makes a pure rotation. For segment 0 th is 0 and
        // the text stands upright; for segment 4 it is upside down until the wheel turns.
        t.y = {-t.x.y, t.x.x};
        t.o = at;
        dl.push_transform(t);
        // The baseline lies 0.35 of the size from the point toward the centre (local +y).
        const glm::vec2 origin(-lay->width * 0.5f, 0.35f * size - lay->lines[0].baseline);
        dl.text(*lay, *font, origin, Color(1, 1, 1, 1) * m, std::max(2.0f, 0.18f * size), hex("#141a30") * m);
        dl.pop_transform();
    }
};

// The fixed pointer at the top of the rim.
class PointerLayer : public Control {
public:
    PointerLayer() { mouse_filter = MouseFilter::Ignore; }
    void draw(DrawList& dl, const Color& m) override {
        const float s = std::min(size_.x, size_.y);
        if (s <= 0) return;
        // 0.486 of the side is the rim's outer radius in WheelLayer (1.08 * 0.45), so the triangle
        // straddles the rim and its tip reaches into the segments.
        const glm::vec2 T(size_.x * 0.5f, size_.y * 0.5f - 0.486f * s);
        const float w = 0.07f * s;
        const std::vector<glm::vec2> tri = {T + glm::vec2(-w, -0.9f * w), T + glm::vec2(w, -0.9f * w), T + glm::vec2(0, 1.3f * w)};
        std::vector<glm::vec2> shadow = tri;
        for (auto& p : shadow) p.y += 4;
        dl.convex(shadow, Color(0, 0, 0, 0.35f) * m);
        dl.convex(tri, hex("#e8424f") * m);
        dl.polyline(tri, std::max(2.0f, 0.008f * s), Color(1, 1, 1, 1) * m, true);
    }
};
}  // namespace

// Dollars and weight, in clockwise order from the top. The weights add up to 100, so each one
// reads as a percentage.
const std::array<FortuneWheel::Prize, 8> FortuneWheel::PRIZES = {{
    {100, 22}, {500, 10}, {150, 18}, {1000, 5}, {200, 16}, {300, 12}, {2500, 2}, {250, 15},
}};

const std::array<Color, 8> FortuneWheel::COLORS = {hex("#e8424f"), hex("#ffc21a"), hex("#2b8cff"), hex("#3fcf5a"),
                                                   hex("#9b4dff"), hex("#ff8a1f"), hex("#1fb8c9"), hex("#ff5fa2")};

FortuneWheel::FortuneWheel() {
    mouse_filter = MouseFilter::Ignore;
    wheel_ = make<WheelLayer>();
    pointer_ = make<PointerLayer>();
}

int FortuneWheel::total_weight() {
    int t = 0;
    for (const Prize& p : PRIZES) t += p.weight;
    return t;
}

int FortuneWheel::pick_from(uint32_t r32) {
    // Walks the weights until the remainder goes negative: 0 to 21 gives index 0, 22 to 31 gives
    // index 1. For 25, 25 - 22 = 3, then 3 - 10 < 0, so index 1.
    int r = static_cast<int>(r32 % static_cast<uint32_t>(total_weight()));
    for (int i = 0; i < SEGMENTS; ++i) {
        r -= PRIZES[static_cast<size_t>(i)].weight;
        if (r < 0) return i;
    }
    return SEGMENTS - 1;
}

int FortuneWheel::pick(Rng& rng) {
    const uint32_t r = rng.next_u32();
    return pick_from(r);
}

int FortuneWheel::under_pointer(double rotation) {
    // Turning the wheel forward brings earlier segments to the top, hence the minus: a rotation of
    // PI/4 gives k = -1, which wraps to segment 7.
    const long long k = std::llround(-rotation / SEGMENT);
    return static_cast<int>(pos_mod(k, SEGMENTS));
}

long long FortuneWheel::tick_index(double rotation) {
    // The half-segment shift makes the index change when a divider passes the pointer, not when a
    // segment's middle does.
    return static_cast<long long>(std::floor((rotation + PI / 8) / SEGMENT));
}

void FortuneWheel::set_rotation_now(double r) {
    rot_ = r;
    // rot_ keeps the full angle with its whole turns; the drawn layer gets it within one turn,
    // where a float is still precise.
    if (wheel_) wheel_->rotation = static_cast<float>(mod_tau(r));
}

void FortuneWheel::set_angle(double r) {
    set_rotation_now(r);
    if (!spinning) return;
    const long long t = tick_index(r);
    // One click at most per call, even if a fast frame crosses several dividers.
    if (t != last_tick_) {
        last_tick_ = t;
        ++clicks_;
        // play_sound, when set, takes the click in place of the sound service; with neither, the
        // click is only counted.
        if (play_sound) play_sound("click", 1.4f, -6.0f);
        else if (Sfx* sfx = Sfx::current()) sfx->play("click", 1.4, -6.0);
    }
}

void FortuneWheel::spin_to(int index, Rng& rng) {
    // A call during a spin is dropped before it draws from rng, and the running spin keeps its
    // target.
    if (spinning) return;
    index = static_cast<int>(pos_mod(index, SEGMENTS));
    spinning = true;
    target_ = index;
    set_rotation_now(mod_tau(rot_));
    // Stops up to 0.32 of a segment off the middle; the divider is at 0.5, so the pointer never
    // rests on an edge.
    const double u = rng.range(-0.32, 0.32);
    const double target = -index * SEGMENT + u * SEGMENT;
    from_ = rot_;
    // Adds the whole turns and then the forward distance to the target. From 0 to index 2 with u =
    // 0, the target -PI/2 becomes 3PI/2, and under_pointer maps that back to 2.
    goal_ = from_ + TURNS * TAU + mod_tau(target - from_);
    // Starts from the present index, so the first step clicks only if it crosses a divider.
    last_tick_ = tick_index(from_);
    LifeHandle me = handle();
    Tweens::main()
        .tween_value(this, "spin", 0.0f,
                     [this, me](float p) {
                         if (me.alive()) set_angle(from_ + (goal_ - from_) * static_cast<double>(p));
                     })
        .to(1.0f, static_cast<float>(SPIN_TIME), Ease::QuartOut)
        .call([this, me] {
            if (!me.alive()) return;
            set_angle(goal_);
            // Cleared before finished is emitted, so a listener can start the next spin from its
            // handler.
            spinning = false;
            finished.emit(target_);
        });
}

void FortuneWheel::layout_children() {
    const float side = std::min(size_.x, size_.y);
    wheel_->fit(Rect((size_.x - side) * 0.5f, (size_.y - side) * 0.5f, side, side));
    // The pivot is the middle of the square, so the wheel turns about its hub.
    wheel_->pivot = glm::vec2(side * 0.5f);
    pointer_->fit(Rect({0, 0}, size_));
}

}  // namespace zb
