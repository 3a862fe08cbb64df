/*
 * Builds the in-game display and keeps it in step with a HudState that it reads through a pointer.
 * `hud_layout` turns orientation, margins and view size into placements, `Hud::build` creates the
 * child controls from them, and `Hud::refresh` then copies the current state into those controls
 * once a frame. The decisions that need no widget are plain functions in namespace `hud`: they
 * return small view structs, which the `_update_*` methods apply to the controls. `build` has to
 * run first, because `refresh`, `set_steer`, `show_banner` and `reset_view` do nothing until the
 * controls exist. The edge arrows share one list of rectangles to stay clear of, made after the
 * exit button's visibility is settled for the frame.
 */
#include "ui/hud.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "data/cat.h"
#include "data/fa.h"
#include "platform/ui/host.h"
#include "ui/uik.h"

namespace zb {

using namespace zb::ui;

namespace {

// Every text the display shows.
namespace txt {
// Shown only until the first refresh writes the real time.
const char* const ZERO_TIME = "۰:۰۰";
const char* const CAR = "پیکان";
const char* const NITRO = "نیترو";
const char* const SHIELD = "سپر";
const char* const FLAT = "پنچر";
const char* const BUST = "داری دستگیر می‌شی! حرکت کن!";
const char* const GET_OUT = "پیاده شو";
const char* const SWIM = "شنا تا اسکله";
const char* const ON_FOOT = "پیاده! یه ماشین بدزد";
// Prefix only; `combo_view` appends the count in Persian digits.
const char* const COMBO = "لایی ×";
}  // namespace txt

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// Moves each side inwards by d, so the size loses 2d: a 1280 x 720 view shrunk by 150 becomes 980
// x 420 at (150, 150). A rectangle smaller than 2d gets a negative size.
Rect shrink(const Rect& r, float d) { return {r.pos + glm::vec2(d), r.size - glm::vec2(2 * d)}; }

// Everything but the two buttons lets touches through to the steering.
void pass_touches(Control* c) {
    // Returning here also leaves the button's own children as they are.
    if (dynamic_cast<Button*>(c)) return;
    c->mouse_filter = MouseFilter::Ignore;
    for (auto& ch : c->children()) pass_touches(ch.get());
}

void place(Control* c, const Placement& p) { UIK::place(c, p.anchor, p.rect); }

}  // namespace

// Each placement is an anchor, as a fraction of the parent, and a rectangle measured from it;
// things anchored right or bottom therefore have negative offsets. With no margins the landscape
// counters start at -340 - 36 = -376 and end 36 short of the right edge. Fields that one
// orientation doesn't set keep the defaults of HudLayout, so the pads have a place only in
// portrait and the bare steering arrows only in landscape.
HudLayout hud_layout(bool portrait, Insets m, glm::vec2 view) {
    HudLayout h;
    h.portrait = portrait;
    if (!portrait) {
        const float L = m.left + 36, T = m.top + 20, R = m.right + 36, B = m.bottom + 24;
        h.counters = {{1, 0}, {-340 - R, T, 340, 210}};
        h.pause = {{0, 0}, {L, T, 116, 116}};
        h.timer = {{0, 0}, {L + 130, T + 18, 180, 80}};
        h.stars = {{0.5f, 0}, {-260, T, 520, 96}};
        h.health = {{0.5f, 0}, {-240, T + 104, 480, 70}};
        h.pills = {{0.5f, 0}, {-300, T + 184, 600, 64}};
        h.banner = {{0.5f, 0}, {-460, T + 256, 920, 100}};
        h.combo = {{1, 0}, {-560 - R, T + 230, 520, 90}};
        h.bust = {{0.5f, 1}, {-330, -250 - B, 660, 150}};
        h.arrow_l = {{0, 1}, {L, -190 - B, 190, 190}};
        h.arrow_r = {{1, 1}, {-190 - R, -190 - B, 190, 190}};
        h.exit = {{1, 1}, {-176 - R, -430 - B, 150, 150}};
        h.exit_lbl = {{1, 1}, {-196 - R, -280 - B, 190, 50}};
        h.arrow_inset = {m.left + 70, m.top + 190, m.right + 70, m.bottom + 70};
        return h;
    }
    const float L = m.left + 16, T = m.top + 14, R = m.right + 16, B = m.bottom + 16, P = 170;
    // Offset from the view's centre to the middle of the gap between the pause button and the
    // counters. With no margins L = R = 16, so mid = (100 - 212) / 2 = -56: stars, health and
    // pills are centred 56 left of the middle.
    const float mid = ((L + 84) - (R + 196)) / 2;
    // The pads meet at the centre with a gap of 12. In a view 720 wide without margins the left
    // one covers 16 to 354 and the right one 366 to 704. Pads and banner take their widths from
    // `view`, so a new view size needs a new layout.
    const float half = view.x / 2;
    h.pause = {{0, 0}, {L, T, 84, 84}};
    h.timer = {{0, 0}, {L, T + 88, 84, 36}};
    h.counters = {{1, 0}, {-196 - R, T, 196, 120}};
    h.stars = {{0.5f, 0}, {mid - 140, T + 4, 280, 52}};
    h.health = {{0.5f, 0}, {mid - 152, T + 62, 304, 44}};
    h.pills = {{0.5f, 0}, {mid - 190, T + 132, 380, 40}};
    h.banner = {{0, 0}, {L, T + 180, view.x - R - L, 64}};
    h.combo = {{1, 0}, {-300 - R, T + 250, 300, 56}};
    h.pad_l = {{0, 1}, {L, -(P + B), half - 6 - L, P}};
    h.pad_r = {{0, 1}, {half + 6, -(P + B), view.x - R - (half + 6), P}};
    // Stacked above the pads: the button ends 56 over their top edge, and the label fills the
    // strip from 52 to 22 over it.
    h.exit = {{1, 1}, {-104 - R, -P - B - 160, 104, 104}};
    h.exit_lbl = {{1, 1}, {-130 - R, -P - B - 52, 156, 30}};
    h.bust = {{0.5f, 1}, {-230, -P - B - 120, 460, 96}};
    h.star_size = 52;
    h.star_gap = 2;
    h.counter_gap = 6;
    h.counter_width = 326;
    h.health_margin = 6;
    h.health_gap = 6;
    h.name_min = 140;
    h.badge = 26;
    h.pill_gap = 8;
    h.target_holder = 66;
    h.target_icon = 40;
    h.cop_arrow = 60;
    h.pause_side = 140;
    h.exit_side = 173;
    // The bottom inset includes the pad height P, which keeps the edge arrows above the pads.
    h.arrow_inset = {L + 30, T + 262, R + 30, B + P + 40};
    return h;
}

// ---- EdgeArrow ----

EdgeArrow::EdgeArrow() : col(hud::COP_RED) {
    mouse_filter = MouseFilter::Ignore;
    // Rotation and scale then act about the middle, so an arrow turns on the spot.
    pivot_follows_centre = true;
}

// The tip points along +x at rotation 0, so an angle from `angle_of` can be used as the rotation
// directly. The third point is the notch at the back. For a size of 60 the points are (60, 30),
// (12, 6), (22.5, 30) and (12, 54).
std::array<glm::vec2, 4> EdgeArrow::dart() const {
    const glm::vec2 c = size_ * 0.5f;
    const float r = std::min(size_.x, size_.y) * 0.5f;
    return {c + glm::vec2(r, 0), c + glm::vec2(-0.6f * r, -0.8f * r), c + glm::vec2(-0.25f * r, 0),
            c + glm::vec2(-0.6f * r, 0.8f * r)};
}

// The shapes are rebuilt only when colour or size changes; `m` is applied while appending, so a
// fading arrow reuses the cache. The white halo goes in first, enlarged 1.25 times about the
// centre, and the body covers all but its rim. The halo reaches outside the control's own box, and
// `cop_arrows` uses the same 1.25 to keep it off the buttons: change both together.
void EdgeArrow::draw(DrawList& dl, const Color& m) {
    if (col != cached_col_ || size_ != cached_size_) {
        cache_.clear();
        const auto d = dart();
        const glm::vec2 c = size_ * 0.5f;
        std::vector<glm::vec2> halo, body(d.begin(), d.end());
        for (const glm::vec2& p : d) halo.push_back(c + (p - c) * 1.25f);
        cache_.poly(halo, Color(1, 1, 1, 0.95f));
        cache_.poly(body, col);
        cached_col_ = col;
        cached_size_ = size_;
        ++redraws_;
    }
    dl.append(cache_, m);
}

// ---- plain rules ----

namespace hud {

// Moves the displayed amount towards the total at 400 a second or six times the gap a second,
// whichever is more; the fixed rate takes over below a gap of about 67. From 0 towards 1000 with
// dt = 0.1 the step is 600, then 6 x 0.1 x 400 = 240, giving 840.
double cash_step(double shown, double total, double dt) {
    const double gap = total - shown;
    const double step = std::max(400.0 * dt, 6.0 * dt * std::abs(gap));
    // Landing on the total itself prevents overshooting and trembling around it. A frame of 1/6 s
    // or longer closes any gap at once.
    if (std::abs(gap) <= step) return total;
    return shown + (gap > 0 ? step : -step);
}

// Follows d from o to the first side of r it meets. In a 100 x 50 rectangle at the origin, from
// (50, 25) along (0.6, 0.8), the right side is 83.3 away and the bottom 31.25, so the result is
// (68.75, 50).
glm::vec2 edge_point(glm::vec2 o, glm::vec2 d, const Rect& r) {
    const float left = r.pos.x, top = r.pos.y, right = r.pos.x + r.size.x, bottom = r.pos.y + r.size.y;
    // With the start inside the rectangle no distance below can be negative. The inner max keeps
    // the bounds in order when insets leave a negative size, since `std::clamp` requires low <=
    // high.
    o.x = std::clamp(o.x, left, std::max(left, right));
    o.y = std::clamp(o.y, top, std::max(top, bottom));
    float t = INFINITY;
    if (d.x > 0.0001f) t = std::min(t, (right - o.x) / d.x);
    if (d.x < -0.0001f) t = std::min(t, (left - o.x) / d.x);
    if (d.y > 0.0001f) t = std::min(t, (bottom - o.y) / d.y);
    if (d.y < -0.0001f) t = std::min(t, (top - o.y) / d.y);
    // A zero direction sets no distance, and infinity times zero would give NaN; the clamped start
    // is returned instead.
    if (!std::isfinite(t)) return o;
    return o + t * d;
}

// Grows clockwise on screen, as y points down.
float angle_of(glm::vec2 d) { return std::atan2(d.y, d.x); }

// Tests a square of side 2 x half around c. The comparisons are strict, so merely touching a
// rectangle is no hit.
bool square_hits(glm::vec2 c, float half, const std::vector<Rect>& rects) {
    for (const Rect& r : rects)
        if (c.x + half > r.pos.x && c.x - half < r.pos.x + r.size.x && c.y + half > r.pos.y &&
            c.y - half < r.pos.y + r.size.y)
            return true;
    return false;
}

// Finds the unblocked place nearest to p along the border of b by stepping both ways from p's
// closest border point. A free p comes back unchanged, even off the border; p also comes back when
// the border is unusable or blocked all round, so the result isn't guaranteed to be clear.
glm::vec2 slide_clear(glm::vec2 p, const Rect& b, const std::function<bool(glm::vec2)>& blocked) {
    if (!blocked(p)) return p;
    const float w = b.size.x, h = b.size.y, per = 2 * (w + h);
    // Written as a negation so that NaN sizes are turned away too; a positive perimeter is needed
    // for the fmod below.
    if (!(w >= 0 && h >= 0 && per > 0)) return p;
    // Positions along the border, clockwise from its top-left corner.
    auto at = [&](float s) {
        // fmod keeps the sign of s, so positions behind the top-left corner are moved up by one
        // perimeter.
        s = std::fmod(s, per);
        if (s < 0) s += per;
        if (s < w) return b.pos + glm::vec2(s, 0);
        if ((s -= w) < h) return b.pos + glm::vec2(w, s);
        if ((s -= h) < w) return b.pos + glm::vec2(w - s, h);
        // Two sides are already subtracted from s, so s - w is the way up the left side; min keeps
        // rounding from passing the corner.
        return b.pos + glm::vec2(0, h - std::min(s - w, h));
    };
    const glm::vec2 q = p - b.pos;
    const float cx = std::clamp(q.x, 0.f, w), cy = std::clamp(q.y, 0.f, h);
    const float side[4] = {std::abs(q.y), std::abs(q.x - w), std::abs(q.y - h), std::abs(q.x)};
    // Border position of p's projection on each side, in the order top, right, bottom, left used
    // by `at`. With w = 100 and h = 50 the point (100, 20) lies on the right side at 100 + 20 =
    // 120. At a corner the first side in this order wins the tie.
    const float along[4] = {cx, w + cy, w + h + (w - cx), 2 * w + h + (h - cy)};
    const int k = int(std::min_element(side, side + 4) - side);
    const float s0 = along[k];
    constexpr float STEP = 2;
    // Half the perimeter in each direction covers the whole border: 75 steps of 2 each way for 100
    // x 50.
    const int steps = int(per / 2 / STEP);
    for (int i = 1; i <= steps; ++i) {
        const glm::vec2 ahead = at(s0 + STEP * float(i)), back = at(s0 - STEP * float(i));
        // The clockwise side is tried first, so it wins when both are free at the same distance.
        if (!blocked(ahead)) return ahead;
        if (!blocked(back)) return back;
    }
    return p;
}

// Arrows for the nearest living cops outside the view, nearest first and at most six; slots
// without a cop keep their default values. They point from the projected chase position, not from
// the centre of the screen.
std::array<ArrowView, 6> cop_arrows(const HudState& w, glm::vec2 view, const Rect& edge,
                                    const std::vector<Rect>& keep_clear, float half) {
    std::array<ArrowView, 6> out{};
    if (!w.chasing || w.game_ended || !w.project) return out;
    struct Cand {
        float dist;
        glm::vec2 p;
    };
    std::vector<Cand> cands;
    // A cop counts as seen only 12 units inside the view, so one half over the edge still gets an
    // arrow.
    const Rect inner = shrink(Rect({0, 0}, view), 12);
    for (const HudCar& c : w.cars) {
        if (!c.cop || !c.alive) continue;
        const glm::vec2 p = w.project(glm::vec3(c.pos.x, 0.6f, c.pos.y));
        if (inner.has_point(p)) continue;
        cands.push_back({glm::distance(c.pos, w.chase_pos), p});
    }
    if (cands.empty()) return out;
    // Stable, so cops at equal distances keep the order of `w.cars` instead of trading slots and
    // colours.
    std::stable_sort(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) { return a.dist < b.dist; });
    const glm::vec2 origin = w.project(glm::vec3(w.chase_pos.x, 0.6f, w.chase_pos.y));
    // The colours swap every 180 ms, and neighbouring slots always differ. At 400 ms, 400 / 180 =
    // 2 is even, so slot 0 is red and slot 1 blue; at 540 ms they are the other way round.
    const bool even = (w.process_ms / 180) % 2 == 0;
    for (size_t i = 0; i < out.size() && i < cands.size(); ++i) {
        ArrowView& a = out[i];
        const glm::vec2 delta = cands[i].p - origin;
        const float len = glm::length(delta);
        // If both points project to the same spot, the zero direction makes `edge_point` return
        // the start, clamped into the rectangle.
        const glm::vec2 d = len > 1e-6f ? delta / len : glm::vec2(0, 0);
        const float dist = cands[i].dist;
        a.shown = true;
        a.pos = edge_point(origin, d, edge);
        a.angle = angle_of(d);
        // Nearer cops get bigger arrows: 1.2 up to a distance of 10.5, 0.85 at 35, and 0.6 from
        // 52.5 on. It has to be set before the reach below, which depends on it.
        a.scale = std::clamp(1.35f - dist / 70.f, 0.6f, 1.2f);
        if (!keep_clear.empty()) {
            const float reach = half * a.scale * 1.25f;  // the halo's reach
            a.pos = slide_clear(a.pos, edge, [&](glm::vec2 p) { return square_hits(p, reach, keep_clear); });
        }
        // Opaque up to a distance of 36, then fading to 0.45 at 85.5 and beyond.
        a.alpha = std::clamp(1.4f - dist / 90.f, 0.45f, 1.0f);
        const bool odd_i = (i % 2) == 1;
        a.col = (even != odd_i) ? COP_RED : COP_BLUE;
    }
    return out;
}

// Hidden while the target's screen point lies inside `edge`. Otherwise the arrow stands where the
// ray from the view's centre leaves a rectangle of `edge`'s size, centred on the view. For a 1280
// x 720 view, a 980 x 420 edge and a target at (2000, 360), tx is 490, so the arrow is at (1130,
// 360) and, with inward = 90, the icon at (1040, 360).
TargetView target_arrow(glm::vec2 screen, glm::vec2 view, const Rect& edge, float inward,
                        const std::vector<Rect>& keep_clear, float holder, float icon) {
    TargetView tv;
    if (edge.has_point(screen)) return tv;
    const glm::vec2 ctr = view * 0.5f;
    const glm::vec2 delta = screen - ctr;
    const float len = glm::length(delta);
    const glm::vec2 d = len > 1e-6f ? delta / len : glm::vec2(1, 0);
    // The floor of 0.001 avoids a division by zero for a ray parallel to an axis; the other side
    // then gives the minimum.
    const float tx = edge.size.x * 0.5f / std::max(std::abs(d.x), 0.001f);
    const float ty = edge.size.y * 0.5f / std::max(std::abs(d.y), 0.001f);
    tv.shown = true;
    tv.pos = ctr + d * std::min(tx, ty);
    if (!keep_clear.empty()) {
        // Along the border of the centred rectangle the arrow stands on, holder and icon clear.
        const Rect border(ctr - edge.size * 0.5f, edge.size);
        // Holder and icon are tested together, since the icon moves along with the arrow and could
        // land on a button by itself.
        tv.pos = slide_clear(tv.pos, border, [&](glm::vec2 p) {
            return square_hits(p, holder, keep_clear) || square_hits(p - inward * d, icon, keep_clear);
        });
    }
    // d is still the direction from the centre, so an arrow that was slid aside keeps its angle
    // and its icon offset.
    tv.icon_pos = tv.pos - inward * d;
    tv.angle = angle_of(d);
    return tv;
}

// Measures from the chase position. `*out` is written only when a zone is found; with no zones it
// stays untouched and the result is false, so check the result before reading it.
bool nearest_repair(const HudState& w, glm::vec2* out) {
    float best = INFINITY;
    bool found = false;
    for (const glm::vec2& z : w.repair_zones) {
        const float d = glm::distance(z, w.chase_pos);
        if (d < best) {  // strict: on equal distances the one met first stays
            best = d;
            *out = z;
            found = true;
        }
    }
    return found;
}

// Three cases in order of priority: on foot, no player yet, in a car. On foot the bar stands for
// the time left before drowning and is shown only while swimming; half of `DROWN_TIME` spent gives
// 0.5.
HealthView health_view(const HudState& w) {
    HealthView h;
    if (w.runner) {
        h.bar_shown = w.swimming;
        h.value = clamp01(float(1.0 - w.swim_t / Cat::DROWN_TIME));
        h.col = h.value > 0.4f ? hex("#5bb5e0") : UIK::RED;
        h.name = w.swimming ? txt::SWIM : txt::ON_FOOT;
        h.badge = false;
        h.exit_shown = false;
        h.exit_text = "";
        return h;
    }
    // Only texts and colour are set here; the other fields keep the defaults of HealthView.
    if (!w.has_player) {
        h.name = txt::CAR;
        h.col = UIK::GREEN;
        h.exit_text = txt::GET_OUT;
        return h;
    }
    // A maximum of zero gives an empty bar rather than a division by zero.
    const float r = w.player.max_hp > 0 ? clamp01(w.player.hp / w.player.max_hp) : 0.f;
    h.value = r;
    // The limits are strict: exactly 0.5 is yellow and exactly 0.25 is red.
    h.col = r > 0.5f ? UIK::GREEN : r > 0.25f ? UIK::YELLOW : UIK::RED;
    h.name = w.player.car_name;
    h.badge = w.player.upgrade_levels > 0;
    h.exit_shown = w.chasing && !w.game_ended;
    h.exit_text = txt::GET_OUT;
    return h;
}

// Shows a combo of two or more for 3.5 s after the last near miss. The second value is the
// opacity: 1 for the first 2.5 s, then falling, for example to 0.5 at 3.0 s. An empty text means
// there is nothing to show.
std::pair<std::string, float> combo_view(const HudState& w) {
    const double since = w.time - w.last_near;
    if (w.combo >= 2 && since < 3.5) return {std::string(txt::COMBO) + Fa::num(w.combo), clamp01(float(3.5 - since))};
    return {"", 0.f};
}

}  // namespace hud

// ---- Hud ----

Hud::Hud() {
    // No children yet; they are created in `build`, which can run again for another orientation.
    set_full_rect();
    mouse_filter = MouseFilter::Ignore;
    name = "hud";
}

// Creates a hidden pill and appends it to `pills`, so that row has to exist first. `refresh`
// decides when it is seen.
Control* Hud::_pill(const std::string& kind, Color col, const std::string& text) {
    auto p = UIK::panel(UIK::NAVY, col, 4, 30);
    p->style->set_content_margin_all(UIK::px(6));
    auto* row = p->make<HBox>();
    row->gap = UIK::px(6);
    row->add(UIK::label(text, 30, col, 8));
    Control* icon = row->add(UIIcon::make(kind, col));
    icon->custom_min_size = UIK::pv({46, 46});
    // Has to come before the move in the next statement, which empties p.
    p->visible = false;
    return pills->add(std::move(p));
}

std::unique_ptr<Control> Hud::_upgrade_badge(float size) {
    auto holder = std::make_unique<Control>();
    holder->custom_min_size = {size, size};
    holder->v_flags = SIZE_SHRINK_CENTER;
    auto disc = std::make_unique<PanelBox>();
    disc->style->bg = hex("#e0b41f");
    disc->style->set_corner_radius_all(size);
    disc->style->border_color = hex("#7a5d08");
    disc->style->set_border_width_all(2);
    disc->set_full_rect();
    auto* icon = disc->make<UIIcon>("wrench", hex("#3a2a00"));
    // The icon takes the middle 60 % of the disc, whatever the badge size.
    icon->set_anchors(0.2f, 0.2f, 0.8f, 0.8f);
    holder->add(std::move(disc));
    holder->visible = false;
    return holder;
}

// Only a picture of a steering pad: it is no Button, so `pass_touches` lets touches through it.
// The icon has to stay its first child, because `build` fetches it from there.
PanelBox* Hud::_pad(const std::string& kind, const Placement& p) {
    auto* pad = static_cast<PanelBox*>(add(std::make_unique<PanelBox>()));
    pad->style = UIK::panel_style(Color(0.1f, 0.13f, 0.25f, 0.45f), Color(1, 1, 1, 0.55f), 5, 22);
    pad->style->shadow_size = 0;
    pad->style->shadow_color = Color(0, 0, 0, 0);
    place(pad, p);
    auto* icon = pad->make<UIIcon>(kind, Color(1, 1, 1, 0.5f));
    icon->custom_min_size = {90, 90};
    return pad;
}

// Creates a rotating holder with the arrow inside, and the icon as a sibling of the holder, so the
// icon stays upright while the arrow turns. `bg` may be null when the caller has no need to
// recolour the arrow; the other two outputs are required.
void Hud::_make_target_arrow(float holder, float icon, const std::string& icon_kind, Color col, Control** arrow,
                             UIIcon** bg, UIIcon** icon_out) {
    auto* h = make<Control>();
    // With all anchors at zero the offsets are plain positions in the display, which is how
    // `_place_target` moves it.
    h->set_anchors(0, 0, 0, 0);
    h->set_offsets(0, 0, holder, holder);
    h->pivot_follows_centre = true;
    h->pivot = {holder / 2, holder / 2};
    h->visible = false;
    h->mouse_filter = MouseFilter::Ignore;
    auto* draw = h->make<UIIcon>("arrow_right", col);
    draw->set_full_rect();
    auto* ic = make<UIIcon>(icon_kind, UIK::WHITE);
    ic->set_anchors(0, 0, 0, 0);
    ic->set_offsets(0, 0, icon, icon);
    ic->visible = false;
    *arrow = h;
    if (bg) *bg = draw;
    *icon_out = ic;
}

// Throws away the old controls and creates them all again for the given margins and orientation.
// `w` is kept as a pointer and read at every refresh, so the state has to outlive its use here.
// The order of creation matters, as it decides what is drawn on top.
void Hud::build(const HudState* w, Insets margin, bool portrait_) {
    world = w;
    portrait = portrait_;
    clear_children();
    const glm::vec2 view = main_view_size();
    layout = hud_layout(portrait, margin, view);
    _arrow_inset = layout.arrow_inset;
    const HudLayout& L = layout;

    // Counter column.
    auto* counters = make<VBox>();
    counters->gap = L.counter_gap;
    place(counters, L.counters);
    {
        auto [cash, cv] = UIK::counter("cash", UIK::CASH, L.counter_width);
        cash_lbl = cv;
        counters->add(std::move(cash));
        auto [crown, sv] = UIK::counter("crown", UIK::GOLD, L.counter_width);
        crown_lbl = sv;
        counters->add(std::move(crown));
    }

    pause_btn = static_cast<Button*>(add(UIK::icon_button("pause", L.pause_side, UIK::NAVY, UIK::WHITE)));
    place(pause_btn, L.pause);
    pause_btn->pressed.connect([this] { pause_pressed.emit(); });

    timer_lbl = static_cast<Label*>(add(UIK::label(txt::ZERO_TIME, 40, UIK::WHITE, 10, true)));
    timer_lbl->h_align = portrait ? HAlign::Center : HAlign::Left;
    place(timer_lbl, L.timer);

    star_row = make<HBox>();
    star_row->gap = L.star_gap;
    star_row->alignment = BoxContainer::Alignment::Center;
    star_row->rtl = true;  // the first star is the rightmost
    place(star_row, L.stars);
    for (int i = 0; i < 5; ++i) {
        auto* s = star_row->make<UIIcon>("star_empty", UIK::GOLD);
        s->custom_min_size = {L.star_size, L.star_size};
        s->v_flags = SIZE_SHRINK_CENTER;
        s->pivot_follows_centre = true;
        star_icons[size_t(i)] = s;
    }

    hp_panel = static_cast<PanelBox*>(add(UIK::panel(UIK::NAVY, UIK::EDGE, 4, 12)));
    hp_panel->style->set_content_margin_all(L.health_margin);
    place(hp_panel, L.health);
    {
        auto* row = hp_panel->make<HBox>();
        row->gap = L.health_gap;
        row->rtl = false;
        hp_bar = static_cast<ProgressBar*>(row->add(UIK::bar(UIK::GREEN, 30)));
        hp_bar->h_flags = SIZE_EXPAND_FILL;
        hp_bar->v_flags = SIZE_SHRINK_CENTER;
        hp_bar->set_value(1);
        car_lbl = static_cast<Label*>(row->add(UIK::label(txt::CAR, 32, UIK::WHITE, 8)));
        car_lbl->custom_min_size.x = L.name_min;
        if (portrait) car_lbl->clip_text = true;
        up_badge = row->add(_upgrade_badge(L.badge));
    }

    pills = make<HBox>();
    pills->gap = L.pill_gap;
    pills->rtl = false;
    pills->alignment = BoxContainer::Alignment::Center;
    place(pills, L.pills);
    pill_nitro = _pill("nitro", hex("#4dc3ff"), txt::NITRO);
    pill_shield = _pill("shield", hex("#b388ff"), txt::SHIELD);
    pill_flat = _pill("tyre", hex("#ff6a6a"), txt::FLAT);
    for (Control* p : {pill_nitro, pill_shield, pill_flat}) p->v_flags = SIZE_SHRINK_CENTER;

    banner = make<PanelBox>();
    banner->style = UIK::panel_style(hex("#34591f"), hex("#8be05f"), 5, 8);
    place(banner, L.banner);
    banner_lbl = static_cast<Label*>(banner->add(UIK::label("", 44, UIK::WHITE, 10, true)));
    if (portrait) banner_lbl->autowrap = true;
    // The banner is hidden through its opacity, not `visible`; `show_banner` and `refresh` drive
    // the same value.
    banner->modulate.a = 0;
    banner->pivot_follows_centre = true;

    combo_lbl = static_cast<Label*>(add(UIK::label("", 56, hex("#7df9ff"), 14, true)));
    place(combo_lbl, L.combo);

    auto make_bust = [&] {
        bust_panel = static_cast<PanelBox*>(add(UIK::panel(UIK::RED_D, hex("#ffb0b0"), 5, 12)));
        place(bust_panel, L.bust);
        auto* col = bust_panel->make<VBox>();
        col->gap = UIK::px(6);
        col->add(UIK::label(txt::BUST, 40, UIK::WHITE, 10, true));
        bust_bar = static_cast<ProgressBar*>(col->add(UIK::bar(hex("#ff3b3b"), 30)));
        bust_panel->visible = false;
    };
    // Landscape draws the bust meter under the steering arrows, portrait over the pads.
    if (!portrait) make_bust();

    auto steer_icon = [&](const std::string& kind, const Placement& p) {
        auto* ic = make<UIIcon>(kind, Color(1, 1, 1, 0.35f));
        place(ic, p);
        return ic;
    };
    if (portrait) {
        pad_l = _pad("arrow_left", L.pad_l);
        pad_r = _pad("arrow_right", L.pad_r);
        // Relies on `_pad` having made the icon as the first child; the cast isn't checked.
        arrow_l = static_cast<UIIcon*>(pad_l->children().front().get());
        arrow_r = static_cast<UIIcon*>(pad_r->children().front().get());
    } else {
        arrow_l = steer_icon("arrow_left", L.arrow_l);
        arrow_r = steer_icon("arrow_right", L.arrow_r);
    }

    exit_btn = static_cast<Button*>(add(UIK::icon_button("exit", L.exit_side, UIK::BROWN, UIK::WHITE)));
    place(exit_btn, L.exit);
    exit_btn->pressed.connect([this] { exit_pressed.emit(); });
    exit_lbl = static_cast<Label*>(add(UIK::label(txt::GET_OUT, 30, UIK::WHITE, 8)));
    place(exit_lbl, L.exit_lbl);

    if (portrait) make_bust();

    _make_target_arrow(L.target_holder, L.target_icon, "wrench", hex("#7dffb0"), &shop_arrow, nullptr,
                       &shop_arrow_icon);
    // This arrow's background is kept because it changes colour with its target; the shop arrow
    // stays one colour.
    _make_target_arrow(L.target_holder, L.target_icon, "gift", hex("#ffd23f"), &cargo_arrow, &cargo_arrow_bg,
                       &cargo_arrow_icon);

    for (int i = 0; i < COP_ARROWS; ++i) {
        auto* a = make<EdgeArrow>();
        a->set_anchors(0, 0, 0, 0);
        a->set_offsets(0, 0, L.cop_arrow, L.cop_arrow);
        a->pivot = {L.cop_arrow / 2, L.cop_arrow / 2};
        a->visible = false;
        cop_arrows[size_t(i)] = a;
    }

    // Runs after everything is added: a control created later would keep its own filter and could
    // take touches from the steering.
    for (auto& c : children()) pass_touches(c.get());
    _shown_cash = 0;
    _last_stars = 1;
    _banner_t = 0;
}

// Highlights the side being steered to: v below -0.1 is left, above 0.1 right, and in between
// neither. Both sides are written at each call, so the released one goes back to its idle look. In
// landscape v = -0.5 gives opacity 0.8 on the left and 0.3 on the right.
void Hud::set_steer(float v) {
    if (!arrow_l || !arrow_r) return;
    if (portrait) {
        arrow_l->color = Color(1, 1, 1, v < -0.1f ? 1.0f : 0.5f);
        arrow_r->color = Color(1, 1, 1, v > 0.1f ? 1.0f : 0.5f);
        const Color tint(1.6f, 1.6f, 1.8f, 1.f);
        if (pad_l) pad_l->self_modulate = v < -0.1f ? tint : Color(1, 1, 1, 1);
        if (pad_r) pad_r->self_modulate = v > 0.1f ? tint : Color(1, 1, 1, 1);
    } else {
        arrow_l->color = Color(1, 1, 1, v < -0.1f ? 0.8f : 0.3f);
        arrow_r->color = Color(1, 1, 1, v > 0.1f ? 0.8f : 0.3f);
    }
}

// A new message replaces the current one and restarts the 2.8 s; `refresh` counts them down.
void Hud::show_banner(const std::string& text, Color col) {
    if (!banner_lbl) return;
    banner_lbl->text = text;
    banner_lbl->color = col;
    _banner_t = 2.8f;
    banner->modulate.a = 1;
    UIK::pop(banner, 1.08f);
}

void Hud::reset_view() {
    if (!banner) return;
    // Starts the counter at the saved cash, so it doesn't run up from zero.
    _shown_cash = world ? double(world->profile_cash) : 0.0;
    _last_stars = 0;
    combo_lbl->text = "";
    banner->modulate.a = 0;
    _banner_t = 0;
}

// Rectangles of the visible buttons in global coordinates, with 16 added on each side. They come
// from the real transforms, unlike `_arrow_keep_clear`, which works from the layout.
std::vector<Rect> Hud::blocked_rects() const {
    std::vector<Rect> out;
    for (const Button* b : {pause_btn, exit_btn}) {
        if (!b || !b->is_visible_in_tree()) continue;
        const Xform x = b->global_xform();
        const glm::vec2 a = x.apply({0, 0}), c = x.apply(b->size());
        // Sorting the corners keeps the size positive if the transform mirrors an axis. Two
        // opposite corners are enough only without rotation.
        const glm::vec2 lo = glm::min(a, c), hi = glm::max(a, c);
        out.push_back(Rect(lo - glm::vec2(16), hi - lo + glm::vec2(32)));
    }
    return out;
}

// What the edge arrows must not cover, in the display's own coordinates and 8 larger on each side.
// Taking the places from the layout makes it work before the first layout pass, when `size_` is
// still zero.
std::vector<Rect> Hud::_arrow_keep_clear() const {
    constexpr float GAP = 8;
    const glm::vec2 view = size_.x > 0 ? size_ : main_view_size();
    auto grown = [&](Rect r) { return Rect(r.pos - glm::vec2(GAP), r.size + glm::vec2(2 * GAP)); };
    std::vector<Rect> out;
    if (pause_btn && pause_btn->visible) out.push_back(grown(layout.pause.in_view(view)));
    if (exit_btn && exit_btn->visible) {
        // The button and the label under it, as one.
        const Rect b = layout.exit.in_view(view), l = layout.exit_lbl.in_view(view);
        const glm::vec2 lo = glm::min(b.pos, l.pos), hi = glm::max(b.end(), l.end());
        out.push_back(grown(Rect(lo, hi - lo)));
    }
    return out;
}

// The display minus the arrow insets: the area whose border the cop arrows stand on, and in
// portrait the target arrows' area too.
Rect Hud::_arrow_rect() const {
    const glm::vec2 sz = size_.x > 0 ? size_ : main_view_size();
    return Rect(_arrow_inset.left, _arrow_inset.top, sz.x - _arrow_inset.right - _arrow_inset.left,
                sz.y - _arrow_inset.bottom - _arrow_inset.top);
}

// Repaints all five stars when the count changes, then treats the next unearned star separately,
// as it pulses when the heat is close to its threshold. The repaint comes first, so that pulse is
// applied to a freshly reset icon.
void Hud::_update_stars() {
    const HudState& w = *world;
    const int stars = std::clamp(w.stars, 0, 5);
    if (stars != _last_stars) {
        for (int i = 0; i < 5; ++i) {
            UIIcon* s = star_icons[size_t(i)];
            // Clears the opacity left over from pulsing.
            s->modulate.a = 1;
            s->set_kind(i < stars ? "star" : "star_empty", UIK::GOLD);
        }
        // Only the newest star pops: going from 2 to 4 pops the fourth. A rise from zero pops
        // none.
        if (stars > _last_stars && _last_stars > 0 && stars > 0) UIK::pop(star_icons[size_t(stars - 1)], 1.6f);
        _last_stars = stars;
    }
    if (stars < 5) {
        UIIcon* next = star_icons[size_t(stars)];
        // The current count is also the index of the next star's threshold, hence the check for
        // fewer than five. With a threshold of, say, 30 and a heat of 27, need is 3 and the star
        // pulses.
        const double need = Cat::STAR_HEAT[size_t(stars)] - w.heat;
        if (need < 4) {
            // Swings between 0.4 and 1.0 about every 0.39 s, since the absolute value halves the
            // sine's period.
            next->modulate.a = 0.4f + 0.6f * float(std::abs(std::sin(8.0 * w.time)));
            // The darker gold tells it from an earned star; checking the kind avoids setting the
            // icon again each frame.
            if (next->kind != "star") next->set_kind("star", darken(UIK::GOLD, 0.35f));
        } else {
            // Heat fell back with the count unchanged: the star goes out again, or it would
            // look earned.
            next->modulate.a = 1;
            if (next->kind != "star_empty") next->set_kind("star_empty", UIK::GOLD);
        }
    }
}

// Slot i of the views drives arrow i, so there must be no more arrows than views.
void Hud::_update_cop_arrows(const std::vector<Rect>& keep) {
    const auto views = hud::cop_arrows(*world, size_.x > 0 ? size_ : main_view_size(), _arrow_rect(),
                                       keep, layout.cop_arrow * 0.5f);
    for (size_t i = 0; i < cop_arrows.size(); ++i) {
        EdgeArrow* a = cop_arrows[i];
        const hud::ArrowView& v = views[i];
        a->visible = v.shown;
        if (!v.shown) continue;
        // Sized from the layout, not from the last layout pass (there may have been none yet).
        const float half = layout.cop_arrow * 0.5f;
        a->set_offsets(v.pos.x - half, v.pos.y - half, v.pos.x + half, v.pos.y + half);
        a->rotation = v.angle;
        a->scale = {v.scale, v.scale};
        a->modulate.a = v.alpha;
        if (a->col != v.col) a->col = v.col;  // the cached dart is drawn again only then
    }
}

// Shows or hides arrow and icon together and centres each on its point. Only the arrow is rotated.
void Hud::_place_target(Control* arrow, UIIcon* icon, const hud::TargetView& tv) {
    arrow->visible = tv.shown;
    icon->visible = tv.shown;
    if (!tv.shown) return;
    const float ha = layout.target_holder / 2, hi = layout.target_icon / 2;
    arrow->set_offsets(tv.pos.x - ha, tv.pos.y - ha, tv.pos.x + ha, tv.pos.y + ha);
    arrow->rotation = tv.angle;
    icon->set_offsets(tv.icon_pos.x - hi, tv.icon_pos.y - hi, tv.icon_pos.x + hi, tv.icon_pos.y + hi);
}

namespace {
// In portrait the insets keep the arrows off the pads and the top rows; landscape uses a plain 150
// on each side.
Rect target_edge(const Hud& h, glm::vec2 view) {
    if (h.portrait) return h._arrow_rect();
    return shrink(Rect({0, 0}, view), 150);
}
}  // namespace

// Points to the nearest repair zone during a chase with two or more stars, once the shop's
// cooldown is over. When a condition fails, the default view hides the arrow.
void Hud::_update_shop_arrow(const std::vector<Rect>& keep) {
    const HudState& w = *world;
    hud::TargetView tv;
    glm::vec2 target;
    // `nearest_repair` stands last, so it runs only when the rest holds, and `target` is read only
    // after it was set.
    if (w.chasing && w.stars >= 2 && w.shop_cool <= 0 && !w.runner && !w.game_ended && w.project &&
        hud::nearest_repair(w, &target)) {
        const glm::vec2 view = size_.x > 0 ? size_ : main_view_size();
        const glm::vec2 sp = w.project(glm::vec3(target.x, 0.5f, target.y));
        tv = hud::target_arrow(sp, view, target_edge(*this, view), portrait ? 54.f : 90.f, keep,
                               layout.target_holder * 0.5f, layout.target_icon * 0.5f);
    }
    _place_target(shop_arrow, shop_arrow_icon, tv);
}

// One arrow serves two targets, and the cargo takes precedence over an active barricade. Stage 2
// shows a green arrow with a check mark, other positive stages a yellow one with a gift, the
// barricade a red one with a cross.
void Hud::_update_cargo_arrow(const std::vector<Rect>& keep) {
    const HudState& w = *world;
    hud::TargetView tv;
    if (w.chasing && (w.cargo_stage > 0 || w.barricade_active) && !w.runner && !w.game_ended && w.project) {
        glm::vec2 target;
        Color col;
        const char* kind;
        if (w.cargo_stage > 0) {
            target = w.cargo_pos;
            const bool carrying = w.cargo_stage == 2;
            col = carrying ? hex("#3fcf5a") : hex("#ffd23f");
            kind = carrying ? "check" : "gift";
        } else {
            target = w.barricade_pos;
            col = hex("#ff5a3a");
            kind = "close";
        }
        cargo_arrow_bg->set_kind("arrow_right", col);
        cargo_arrow_icon->set_kind(kind, UIK::WHITE);
        const glm::vec2 view = size_.x > 0 ? size_ : main_view_size();
        const glm::vec2 sp = w.project(glm::vec3(target.x, 0.5f, target.y));
        tv = hud::target_arrow(sp, view, target_edge(*this, view), portrait ? 54.f : 90.f, keep,
                               layout.target_holder * 0.5f, layout.target_icon * 0.5f);
    }
    _place_target(cargo_arrow, cargo_arrow_icon, tv);
}

// The per-frame update; dt, in seconds, drives only the cash counter and the banner, while the
// rest is read from the state as it is.
void Hud::refresh(float dt) {
    if (!world || !cash_lbl) return;
    const HudState& w = *world;

    // Saved cash and this run's cash are shown as one sum.
    const double total = double(w.profile_cash) + w.run_cash;
    _shown_cash = hud::cash_step(_shown_cash, total, dt);
    cash_lbl->text = Fa::num(int64_t(std::llround(_shown_cash)));
    crown_lbl->text = Fa::num(w.total_score);
    timer_lbl->text = Fa::time(w.time);

    _update_stars();

    const hud::HealthView hv = hud::health_view(w);
    hp_bar->visible = hv.bar_shown;
    hp_bar->set_value(hv.value);
    UIK::set_bar_color(hp_bar, hv.col);
    car_lbl->text = hv.name;
    // Replaces the width set in `build`: the messages on foot are longer than a car's name and
    // need the room.
    car_lbl->custom_min_size.x = w.runner ? (portrait ? 230.f : 440.f) : (portrait ? 140.f : 150.f);
    up_badge->visible = hv.badge;
    // Has to be set before `_arrow_keep_clear` below, which reads this flag to decide whether the
    // button blocks arrows.
    exit_btn->visible = hv.exit_shown;
    if (w.runner) {
        exit_lbl->visible = true;
        exit_lbl->text = "";
    } else if (w.has_player) {
        exit_lbl->visible = hv.exit_shown;
        exit_lbl->text = hv.exit_text;
    }

    // Nitro and flat tyre belong to the car and disappear on foot; the shield is shown either way.
    const bool in_car = w.has_player && !w.runner;
    pill_nitro->visible = in_car && w.player.nitro_t > 0;
    pill_shield->visible = w.shield_t > 0;
    pill_flat->visible = in_car && w.player.flat_t > 0;

    bust_panel->visible = w.bust > 0.02 && !w.game_ended;
    bust_bar->set_value(float(w.bust));

    const auto [ctext, calpha] = hud::combo_view(w);
    combo_lbl->text = ctext;
    combo_lbl->modulate.a = ctext.empty() ? 1.f : calpha;

    if (_banner_t > 0) {
        _banner_t -= dt;
        // Opaque until the last half second, then a linear fade: 0.25 s left gives 0.5.
        banner->modulate.a = clamp01(_banner_t / 0.5f);
        if (_banner_t <= 0) _banner_t = 0;
    }

    const std::vector<Rect> keep = _arrow_keep_clear();  // once a frame, for every edge arrow
    _update_shop_arrow(keep);
    _update_cargo_arrow(keep);
    _update_cop_arrows(keep);
}

}  // namespace zb
