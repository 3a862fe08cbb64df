/*
 * Draws an icon by name as a list of simple shapes, each given in a unit square whose origin is
 * the top left corner and whose y runs downwards. The shape helpers map those units through P()
 * and S() to the widget's current size and collect the result in cache_. draw() goes through
 * drawing(), which calls rebuild() when the size, kind or colour differs from what the cache was
 * made for. Within an icon the order of the calls matters, because later shapes cover earlier
 * ones.
 */
#include "ui/ui_icon.h"

#include <cmath>

namespace zb {

namespace {
constexpr float PI = 3.14159265358979f;
// Translucent black, so windows, doors and screens come out as a darker tone of whatever colour
// lies under them.
const Color SHADE(0, 0, 0, 0.3f);
}  // namespace

// Must be kept in step with the branches of rebuild() by hand; nothing ties the two together. A
// kind added there and forgotten here still draws, but is missing from this list.
const std::vector<std::string>& UIIcon::kinds() {
    static const std::vector<std::string> k = {
        "play", "pause", "gear", "help", "close", "check", "home", "retry", "garage", "car", "trophy",
        "records", "gift", "missions", "cash", "crown", "star", "star_empty", "arrow_left", "arrow_right",
        "exit", "sound", "music", "vibrate", "shadow", "person", "wrench", "nitro", "shield", "tyre", "lock",
        "flag_iran", "video", "wheel", "police", "driver", "portrait", "landscape", "clock"};
    return k;
}

// Ignores the mouse, so an icon laid over a button leaves the press to that button.
UIIcon::UIIcon(std::string k, Color c) : kind(std::move(k)), color(c) { mouse_filter = ui::MouseFilter::Ignore; }

std::unique_ptr<UIIcon> UIIcon::make(const std::string& kind, Color color) {
    return std::make_unique<UIIcon>(kind, color);
}

// Redraws nothing itself: the next drawing() sees the changed fields. Code that assigns `kind` or
// `color` directly is picked up in the same way.
void UIIcon::set_kind(const std::string& k, Color c) {
    kind = k;
    if (c.r >= 0) color = c;
}

// The side of the largest square that fits; lengths, radii and stroke widths are scaled by it.
float UIIcon::S() const { return std::min(size_.x, size_.y); }
// Centres that square in the widget. At a size of 200 by 100 the side is 100, so P(0, 0) is (50,
// 0) and P(1, 1) is (150, 100).
glm::vec2 UIIcon::P(float x, float y) const {
    float s = S();
    return {(size_.x - s) * 0.5f + x * s, (size_.y - s) * 0.5f + y * s};
}

void UIIcon::poly(const std::vector<glm::vec2>& u, const Color& c) {
    std::vector<glm::vec2> pts;
    pts.reserve(u.size());
    for (auto& p : u) pts.push_back(P(p.x, p.y));
    cache_.poly(pts, c);
}
// The corner is mapped as a point, but width and height are only scaled: sending them through P()
// would add the centring offset to them.
void UIIcon::rect(float x, float y, float w, float h, const Color& c) {
    glm::vec2 a = P(x, y);
    cache_.rect({a, glm::vec2(w, h) * S()}, c);
}
void UIIcon::disc(float x, float y, float r, const Color& c) { cache_.disc(P(x, y), r * S(), c, 40); }
void UIIcon::line(float x0, float y0, float x1, float y1, float w, const Color& c) {
    cache_.line(P(x0, y0), P(x1, y1), w * S(), c);
}
void UIIcon::polyline(const std::vector<glm::vec2>& u, float w, const Color& c) {
    std::vector<glm::vec2> pts;
    for (auto& p : u) pts.push_back(P(p.x, p.y));
    cache_.polyline(pts, w * S(), c);
}
void UIIcon::arc(float cx, float cy, float r, float a0, float a1, int points, float w, const Color& c) {
    cache_.arc(P(cx, cy), r * S(), a0, a1, points, w * S(), c);
}
// Ten corners, 36 degrees apart, alternate between the full radius and 0.45 of it. The first lies
// at -90 degrees, which is straight up with y running down.
void UIIcon::_star(float cx, float cy, float r, const Color& c) {
    std::vector<glm::vec2> pts;
    for (int k = 0; k < 10; ++k) {
        float a = -PI / 2 + float(k) * PI / 5;
        float d = (k % 2 == 0) ? r : 0.45f * r;
        pts.push_back({cx + d * std::cos(a), cy + d * std::sin(a)});
    }
    poly(pts, c);
}

// The cached size starts at (-1, -1), which no laid-out widget has, so the first call always
// builds.
const ui::DrawList& UIIcon::drawing() {
    if (size_ != cached_size_ || kind != cached_kind_ || color != cached_color_) rebuild();
    return cache_;
}

// The tint `m` is applied while appending and is not part of the cache's key, so fading an icon
// doesn't rebuild it.
void UIIcon::draw(ui::DrawList& dl, const Color& m) { dl.append(drawing(), m); }

void UIIcon::rebuild() {
    cache_.clear();
    // The key is recorded before the check for an empty size. An icon without area thus keeps an
    // empty drawing and isn't rebuilt on every call until it gets a size.
    cached_size_ = size_;
    cached_kind_ = kind;
    cached_color_ = color;
    if (S() <= 0) return;
    const Color c = color;
    const std::string& k = kind;
    if (k == "play") {
        poly({{0.24f, 0.12f}, {0.86f, 0.5f}, {0.24f, 0.88f}}, c);
    } else if (k == "pause") {
        rect(0.2f, 0.12f, 0.2f, 0.76f, c);
        rect(0.6f, 0.12f, 0.2f, 0.76f, c);
    } else if (k == "gear") {
        for (int i = 0; i < 8; ++i) {
            float a = float(i) * 2 * PI / 8;
            // `d` points outwards along the tooth and `t` across it. The tooth runs from radius
            // 0.26 to 0.48 and narrows slightly; for i = 0 its corners are (0.76, 0.59), (0.98,
            // 0.58), (0.98, 0.42) and (0.76, 0.41).
            glm::vec2 d(std::cos(a), std::sin(a)), t(std::cos(a + PI / 2), std::sin(a + PI / 2)), o(0.5f, 0.5f);
            poly({o + 0.26f * d + 0.09f * t, o + 0.48f * d + 0.08f * t, o + 0.48f * d - 0.08f * t, o + 0.26f * d - 0.09f * t},
                 c);
        }
        // Radius 0.34 covers the inner ends of the teeth at 0.26 and joins them into one body.
        disc(0.5f, 0.5f, 0.34f, c);
        // The hole is painted, not cut out, so it looks like a hole only on a background of about
        // this navy.
        disc(0.5f, 0.5f, 0.14f, NAVY_HOLE);
    } else if (k == "help") {
        arc(0.5f, 0.34f, 0.2f, 1.05f * PI, 2.24f * PI, 16, 0.13f, c);
        rect(0.43f, 0.46f, 0.14f, 0.18f, c);
        rect(0.43f, 0.74f, 0.14f, 0.14f, c);
    } else if (k == "close") {
        line(0.18f, 0.18f, 0.82f, 0.82f, 0.16f, c);
        line(0.82f, 0.18f, 0.18f, 0.82f, 0.16f, c);
    } else if (k == "check") {
        polyline({{0.14f, 0.52f}, {0.4f, 0.78f}, {0.88f, 0.24f}}, 0.15f, c);
    } else if (k == "home") {
        poly({{0.5f, 0.1f}, {0.92f, 0.48f}, {0.08f, 0.48f}}, c);
        rect(0.2f, 0.46f, 0.6f, 0.44f, c);
        rect(0.42f, 0.62f, 0.16f, 0.28f, SHADE);
    } else if (k == "retry") {
        // The sweep of 1.55 PI is 279 degrees, which leaves a gap of 81 at the upper right for the
        // arrowhead.
        arc(0.5f, 0.52f, 0.3f, -0.1f * PI, 1.45f * PI, 20, 0.13f, c);
        poly({{0.62f, 0.02f}, {0.92f, 0.3f}, {0.56f, 0.4f}}, c);
    } else if (k == "garage" || k == "car") {
        rect(0.06f, 0.46f, 0.88f, 0.24f, c);
        rect(0.26f, 0.26f, 0.46f, 0.22f, c);
        rect(0.31f, 0.3f, 0.16f, 0.14f, SHADE);
        rect(0.51f, 0.3f, 0.16f, 0.14f, SHADE);
        // The wheels come after the body, since they reach up to 0.63 while the body ends at 0.70.
        disc(0.27f, 0.74f, 0.11f, darken(c, 0.6f));
        disc(0.73f, 0.74f, 0.11f, darken(c, 0.6f));
    } else if (k == "trophy") {
        arc(0.26f, 0.28f, 0.13f, 0.5f * PI, 1.5f * PI, 10, 0.07f, c);
        arc(0.74f, 0.28f, 0.13f, -0.5f * PI, 0.5f * PI, 10, 0.07f, c);
        rect(0.26f, 0.1f, 0.48f, 0.36f, c);
        poly({{0.26f, 0.46f}, {0.74f, 0.46f}, {0.56f, 0.62f}, {0.44f, 0.62f}}, c);
        rect(0.44f, 0.6f, 0.12f, 0.16f, c);
        rect(0.28f, 0.74f, 0.44f, 0.14f, c);
    } else if (k == "records") {
        rect(0.1f, 0.52f, 0.22f, 0.38f, c);
        rect(0.39f, 0.3f, 0.22f, 0.6f, c);
        rect(0.68f, 0.44f, 0.22f, 0.46f, c);
        // Always gold, whatever the icon's colour. The star ends above 0.3, where the middle bar
        // begins.
        _star(0.5f, 0.14f, 0.13f, hex("#ffd23f"));
    } else if (k == "gift") {
        const Color gold = hex("#ffd23f");
        rect(0.12f, 0.44f, 0.76f, 0.46f, c);
        rect(0.08f, 0.3f, 0.84f, 0.16f, lighten(c, 0.15f));
        rect(0.44f, 0.3f, 0.12f, 0.6f, gold);
        arc(0.38f, 0.24f, 0.1f, 0, 2 * PI, 20, 0.06f, gold);
        arc(0.62f, 0.24f, 0.1f, 0, 2 * PI, 20, 0.06f, gold);
    } else if (k == "missions") {
        rect(0.16f, 0.1f, 0.68f, 0.82f, c);
        rect(0.36f, 0.04f, 0.28f, 0.12f, darken(c, 0.3f));
        for (int i = 0; i < 3; ++i) {
            // Rows start at 0.28, 0.48 and 0.68. The line begins 0.02 below its box because it is
            // 0.04 less high, which centres the two on each other.
            float dy = 0.2f * float(i);
            rect(0.26f, 0.28f + dy, 0.1f, 0.1f, hex("#2fbf4a"));
            rect(0.42f, 0.3f + dy, 0.32f, 0.06f, SHADE);
        }
    } else if (k == "cash") {
        const Color d = darken(c, 0.45f);
        rect(0.02f, 0.18f, 0.96f, 0.64f, c);
        // The darker rectangle shows as a thin frame, because the next one covers it again except
        // for 0.04 on each side.
        rect(0.07f, 0.23f, 0.86f, 0.54f, d);
        rect(0.11f, 0.27f, 0.78f, 0.46f, c);
        disc(0.5f, 0.5f, 0.15f, d);
        rect(0.47f, 0.41f, 0.06f, 0.18f, c);
    } else if (k == "crown") {
        poly({{0.06f, 0.28f}, {0.3f, 0.5f}, {0.5f, 0.16f}, {0.7f, 0.5f}, {0.94f, 0.28f}, {0.84f, 0.8f}, {0.16f, 0.8f}}, c);
        rect(0.16f, 0.8f, 0.68f, 0.08f, darken(c, 0.25f));
    } else if (k == "star") {
        // A larger dark star behind gives the rim. The centre is at 0.54 because a star of radius
        // 0.5 reaches 0.5 up but about 0.40 down, so it spans roughly 0.04 to 0.94.
        _star(0.5f, 0.54f, 0.5f, hex("#1c2340"));
        _star(0.5f, 0.54f, 0.4f, c);
    } else if (k == "star_empty") {
        // Both colours are fixed, so the icon's own colour has no effect on this kind; the same
        // holds for "flag_iran" and "driver".
        _star(0.5f, 0.54f, 0.5f, Color(0.87f, 0.9f, 1.0f, 0.9f));
        _star(0.5f, 0.54f, 0.4f, hex("#2b3553"));
    } else if (k == "arrow_left") {
        poly({{0.62f, 0.1f}, {0.22f, 0.5f}, {0.62f, 0.9f}, {0.78f, 0.76f}, {0.52f, 0.5f}, {0.78f, 0.24f}}, c);
    } else if (k == "arrow_right") {
        poly({{0.38f, 0.1f}, {0.78f, 0.5f}, {0.38f, 0.9f}, {0.22f, 0.76f}, {0.48f, 0.5f}, {0.22f, 0.24f}}, c);
    } else if (k == "exit") {
        rect(0.08f, 0.08f, 0.42f, 0.84f, c);
        rect(0.15f, 0.15f, 0.28f, 0.77f, SHADE);
        disc(0.37f, 0.52f, 0.035f, c);
        rect(0.52f, 0.44f, 0.24f, 0.12f, c);
        poly({{0.72f, 0.3f}, {0.96f, 0.5f}, {0.72f, 0.7f}}, c);
    } else if (k == "sound") {
        rect(0.1f, 0.36f, 0.18f, 0.28f, c);
        poly({{0.26f, 0.36f}, {0.52f, 0.14f}, {0.52f, 0.86f}, {0.26f, 0.64f}}, c);
        arc(0.52f, 0.5f, 0.2f, -0.35f * PI, 0.35f * PI, 10, 0.07f, c);
        arc(0.52f, 0.5f, 0.34f, -0.35f * PI, 0.35f * PI, 14, 0.07f, c);
    } else if (k == "music") {
        rect(0.34f, 0.2f, 0.07f, 0.52f, c);
        rect(0.74f, 0.14f, 0.07f, 0.52f, c);
        poly({{0.34f, 0.2f}, {0.81f, 0.08f}, {0.81f, 0.2f}, {0.34f, 0.32f}}, c);
        disc(0.28f, 0.72f, 0.13f, c);
        disc(0.68f, 0.66f, 0.13f, c);
    } else if (k == "vibrate") {
        rect(0.32f, 0.1f, 0.36f, 0.8f, c);
        rect(0.36f, 0.18f, 0.28f, 0.58f, SHADE);
        rect(0.14f, 0.32f, 0.07f, 0.36f, c);
        rect(0.79f, 0.32f, 0.07f, 0.36f, c);
    } else if (k == "shadow") {
        // Drawn first, so that the sun's lower right ray lies on top of it.
        rect(0.45f, 0.62f, 0.5f, 0.3f, darken(c, 0.5f));
        disc(0.4f, 0.4f, 0.2f, c);
        for (int i = 0; i < 8; ++i) {
            float a = float(i) * PI / 4;
            glm::vec2 d(std::cos(a), std::sin(a));
            line(0.4f + 0.26f * d.x, 0.4f + 0.26f * d.y, 0.4f + 0.36f * d.x, 0.4f + 0.36f * d.y, 0.06f, c);
        }
    } else if (k == "person") {
        disc(0.5f, 0.24f, 0.15f, c);
        poly({{0.34f, 0.46f}, {0.66f, 0.46f}, {0.72f, 0.74f}, {0.28f, 0.74f}}, c);
        rect(0.36f, 0.72f, 0.11f, 0.22f, c);
        rect(0.53f, 0.72f, 0.11f, 0.22f, c);
    } else if (k == "wrench") {
        line(0.25f, 0.75f, 0.62f, 0.38f, 0.16f, c);
        disc(0.68f, 0.32f, 0.2f, c);
        // Bites the jaw out of the head with the background navy, as the gear's hole does.
        disc(0.76f, 0.24f, 0.1f, NAVY_HOLE);
    } else if (k == "nitro") {
        poly({{0.5f, 0.04f}, {0.82f, 0.52f}, {0.64f, 0.92f}, {0.36f, 0.92f}, {0.18f, 0.52f}}, c);
        poly({{0.5f, 0.4f}, {0.66f, 0.66f}, {0.58f, 0.88f}, {0.42f, 0.88f}, {0.34f, 0.66f}}, hex("#fff6c8"));
    } else if (k == "shield") {
        poly({{0.5f, 0.06f}, {0.88f, 0.2f}, {0.82f, 0.6f}, {0.5f, 0.94f}, {0.18f, 0.6f}, {0.12f, 0.2f}}, c);
        // Repeats the right half of the outline, from x = 0.5 outwards, in a lighter tone. A
        // change to the outline above must be made here too.
        poly({{0.5f, 0.06f}, {0.88f, 0.2f}, {0.82f, 0.6f}, {0.5f, 0.94f}}, lighten(c, 0.35f));
    } else if (k == "tyre") {
        disc(0.5f, 0.5f, 0.42f, c);
        disc(0.5f, 0.5f, 0.2f, lighten(c, 0.5f));
    } else if (k == "lock") {
        arc(0.5f, 0.4f, 0.2f, PI, 2 * PI, 14, 0.09f, c);
        rect(0.22f, 0.4f, 0.56f, 0.48f, c);
        disc(0.5f, 0.58f, 0.06f, SHADE);
        rect(0.47f, 0.6f, 0.06f, 0.14f, SHADE);
    } else if (k == "flag_iran") {
        // The three bands meet without a gap: 0.16 + 0.23 = 0.39, + 0.22 = 0.61, + 0.23 = 0.84.
        rect(0, 0.16f, 1, 0.23f, hex("#239f40"));
        rect(0, 0.39f, 1, 0.22f, hex("#ffffff"));
        rect(0, 0.61f, 1, 0.23f, hex("#da0000"));
        disc(0.5f, 0.5f, 0.07f, hex("#da0000"));
    } else if (k == "video") {
        rect(0.06f, 0.24f, 0.62f, 0.52f, c);
        poly({{0.68f, 0.42f}, {0.94f, 0.26f}, {0.94f, 0.74f}, {0.68f, 0.58f}}, c);
    } else if (k == "wheel") {
        const Color cols[4] = {hex("#e8424f"), hex("#ffc21a"), hex("#2b8cff"), hex("#3fcf5a")};
        for (int s = 0; s < 8; ++s) {
            // The last term turns the wheel back by half a slice of 45 degrees, so slice 0 runs
            // from -112.5 to -67.5 and is centred under the pointer at the top.
            float a0 = -PI / 2 + float(s) * 2 * PI / 8 - 2 * PI / 16;
            std::vector<glm::vec2> fan{{0.5f, 0.52f}};
            for (int i = 0; i < 5; ++i) {
                // Five rim points give four steps of 11.25 degrees; dividing by 4, not 5, makes
                // the last point meet the next slice's first.
                float a = a0 + float(i) / 4.f * (2 * PI / 8);
                fan.push_back({0.5f + 0.4f * std::cos(a), 0.52f + 0.4f * std::sin(a)});
            }
            // Four colours go round twice over eight slices, so neighbours differ, the last and
            // the first included.
            poly(fan, cols[s % 4]);
        }
        arc(0.5f, 0.52f, 0.41f, 0, 2 * PI, 32, 0.05f, c);
        disc(0.5f, 0.52f, 0.07f, c);
        poly({{0.42f, 0.02f}, {0.58f, 0.02f}, {0.5f, 0.2f}}, c);
    } else if (k == "police") {
        const Color tyre = hex("#1b1c1f");
        rect(0.08f, 0.44f, 0.84f, 0.3f, c);
        rect(0.26f, 0.26f, 0.46f, 0.2f, c);
        rect(0.31f, 0.3f, 0.16f, 0.12f, SHADE);
        rect(0.51f, 0.3f, 0.16f, 0.12f, SHADE);
        rect(0.38f, 0.18f, 0.12f, 0.08f, hex("#ff2a3a"));
        rect(0.5f, 0.18f, 0.12f, 0.08f, hex("#2a6bff"));
        rect(0.08f, 0.55f, 0.84f, 0.07f, hex("#1e8a3c"));
        disc(0.27f, 0.76f, 0.1f, tyre);
        disc(0.73f, 0.76f, 0.1f, tyre);
    } else if (k == "driver") {
        const Color skin = hex("#f0c49a"), dark = hex("#3b2410");
        poly({{0.16f, 1.0f}, {0.24f, 0.7f}, {0.76f, 0.7f}, {0.84f, 1.0f}}, hex("#2d4f8c"));
        rect(0.42f, 0.6f, 0.16f, 0.14f, skin);
        disc(0.5f, 0.44f, 0.22f, skin);
        poly({{0.26f, 0.34f}, {0.32f, 0.18f}, {0.68f, 0.18f}, {0.74f, 0.34f}}, hex("#1c2340"));
        rect(0.24f, 0.32f, 0.56f, 0.05f, hex("#1c2340"));
        disc(0.42f, 0.44f, 0.03f, dark);
        disc(0.58f, 0.44f, 0.03f, dark);
        arc(0.5f, 0.5f, 0.09f, 0.2f * PI, 0.8f * PI, 8, 0.03f, dark);
        // The steering wheel's centre is below the square, at y = 1.08. The arc is cut short at
        // both ends so that they stop at about y = 1, the icon's lower edge.
        arc(0.5f, 1.08f, 0.3f, PI * 1.08f, PI * 1.92f, 16, 0.07f, hex("#1b1c1f"));
    } else if (k == "portrait") {
        rect(0.26f, 0.04f, 0.48f, 0.92f, c);
        rect(0.3f, 0.1f, 0.4f, 0.72f, SHADE);
        disc(0.5f, 0.89f, 0.035f, SHADE);
    } else if (k == "landscape") {
        rect(0.04f, 0.26f, 0.92f, 0.48f, c);
        rect(0.1f, 0.3f, 0.72f, 0.4f, SHADE);
        disc(0.89f, 0.5f, 0.035f, SHADE);
    } else if (k == "clock") {
        arc(0.5f, 0.5f, 0.4f, 0, 2 * PI, 24, 0.1f, c);
        line(0.5f, 0.5f, 0.5f, 0.26f, 0.08f, c);
        line(0.5f, 0.5f, 0.68f, 0.58f, 0.08f, c);
    } else {
        // An unknown kind stays visible as a disc instead of leaving an empty space.
        disc(0.5f, 0.5f, 0.4f, c);
    }
}

}  // namespace zb
