// The kit's size and colour rules, its dialog frame, and the drawn icons.
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/app/runtime.h"
#include "platform/ui/host.h"
#include "platform/ui/tween.h"
#include "services/sfx.h"
#include "ui/ui_icon.h"
#include "ui/uik.h"

using namespace zb;
using namespace zb::ui;

namespace {
// Portrait mode is static state on UIK and outlives a test, so the destructor puts it back to
// landscape even when a failed ASSERT returns early. It restores false, not the earlier value, so
// guards should not be nested.
struct PortraitGuard {
    explicit PortraitGuard(bool on) { UIK::set_portrait(on); }
    ~PortraitGuard() { UIK::set_portrait(false); }
};
}  // namespace

// In portrait the scale is 0.6 and pxi rounds the scaled length to the nearest whole pixel: 5
// gives 3.0, 4 gives 2.4 and so 2, 3 gives 1.8 and so 2. Negative lengths mirror the positive
// ones. Sizes that need no whole pixels stay fractional, as pr shows.
TEST(UIK, PortraitRoundingAndBorders) {
    PortraitGuard g(true);
    EXPECT_FLOAT_EQ(UIK::s, 0.6f);
    EXPECT_EQ(UIK::pxi(5), 3);
    EXPECT_EQ(UIK::pxi(4), 2);
    EXPECT_EQ(UIK::pxi(3), 2);
    EXPECT_EQ(UIK::pxi(-5), -3);
    EXPECT_FLOAT_EQ(UIK::panel_style(UIK::NAVY, UIK::EDGE, 1)->border[0], 2);  // never thinner than 2
    // Zero means no border at all, so the minimum thickness of 2 must not apply to it.
    auto none = UIK::panel_style(UIK::NAVY, UIK::EDGE, 0);
    for (float b : none->border) EXPECT_EQ(b, 0);
    auto b = UIK::button("شروع!", UIK::GREEN, UIK::GREEN_D);
    // The default button is 420 by 120 design pixels, times 0.6.
    EXPECT_NEAR(b->custom_min_size.x, 252, 1e-3);
    EXPECT_NEAR(b->custom_min_size.y, 72, 1e-3);
    EXPECT_NEAR(UIK::pr(Rect(0, -44, 88, 88)).pos.y, -26.4f, 1e-4);
    // Switching back inside the guard's life shows that the scale is read at each call; the
    // guard's own reset afterwards changes nothing.
    UIK::set_portrait(false);
    EXPECT_EQ(UIK::pxi(5), 5);
}

// Bright faces get brown text without an outline, the others white text with an outline of 10. The
// 0.7 grey row pins a fairly light face that still takes white text.
TEST(UIK, ButtonTextColourFollowsLuminance) {
    const Color brown = hex("#4a2600");
    struct Case {
        Color col;
        bool dark_text;
    };
    const Case cases[] = {{UIK::YELLOW, true}, {UIK::GOLD, true},   {UIK::CASH, true},
                          {UIK::EDGE, true},   {UIK::GREEN, false}, {UIK::RED, false},
                          {UIK::NAVY, false},  {Color(0.7f, 0.7f, 0.7f, 1), false}};
    for (const Case& c : cases) {
        auto b = UIK::button("x", c.col, darken(c.col, 0.3f));
        if (c.dark_text) {
            EXPECT_EQ(b->font_colors[Button::NORMAL], brown) << to_hex(c.col);
            EXPECT_EQ(b->outline_size, 0) << to_hex(c.col);
        } else {
            EXPECT_EQ(b->font_colors[Button::NORMAL], Color(1, 1, 1, 1)) << to_hex(c.col);
            EXPECT_EQ(b->outline_size, 10) << to_hex(c.col);
            // The outline is two steps down from the face: the lip colour is the face darkened by
            // 0.3, and the outline is that lip darkened by 0.3 again.
            EXPECT_EQ(b->outline_color, darken(darken(c.col, 0.3f), 0.3f));
        }
        // The text must not change colour while the pointer holds the button down.
        EXPECT_EQ(b->font_colors[Button::HOVER_PRESSED], b->font_colors[Button::NORMAL]);
        // Disabled is grey with a grey lip whatever the colour, its text white at 0.55.
        EXPECT_EQ(b->styles[Button::DISABLED]->bg, UIK::GRAY);
        EXPECT_EQ(b->styles[Button::DISABLED]->border_color, UIK::GRAY_D);
        EXPECT_EQ(b->font_colors[Button::DISABLED], Color(1, 1, 1, 0.55f));
    }
}

// A disabled button's text is drawn white at 0.55 straight on the grey box: none of its colour's
// outline is left (the enabled button draws that outline, so the look of each state is seen).
TEST(UIK, DisabledButtonTextIsPaleWhiteWithoutTheColoursOutline) {
    // Without the typeface no glyphs are drawn, so there would be no outline to look for.
    if (!UIK::FONT_BLACK()) GTEST_SKIP() << "typeface missing";
    for (const auto& [col, dark] : {std::pair{UIK::GREEN, UIK::GREEN_D}, std::pair{UIK::RED, UIK::RED_D}}) {
        auto b = UIK::button("مأموریت‌ها", col, dark);
        b->fit({{0, 0}, {420, 120}});
        // Draws the button as it is at the time of the call and returns the packed colour of each
        // vertex. The button is captured by reference, so the same lambda serves the enabled and
        // the disabled state.
        auto colours = [&] {
            DrawList dl;
            b->draw(dl, Color(1, 1, 1, 1));
            std::vector<uint32_t> out;
            for (const Vertex& v : dl.vertices()) out.push_back(v.rgba);
            return out;
        };
        auto has = [](const std::vector<uint32_t>& cs, const Color& c) {
            return std::find(cs.begin(), cs.end(), pack_color(c)) != cs.end();
        };
        const Color outline = darken(dark, 0.3f);
        // This check gives the later one its meaning: the outline colour can be found in the
        // enabled drawing, so its absence from the disabled one is a real change.
        EXPECT_TRUE(has(colours(), outline)) << to_hex(col);
        b->disabled = true;
        const std::vector<uint32_t> off = colours();
        EXPECT_FALSE(has(off, outline)) << to_hex(col);
        EXPECT_TRUE(has(off, Color(1, 1, 1, 0.55f))) << to_hex(col);
        EXPECT_TRUE(has(off, UIK::GRAY)) << to_hex(col);
        // The top byte is alpha and the low 24 bits are the colour. Comparing those bits alone
        // also catches an outline drawn at a lower alpha, such as 0.55, which the exact match
        // above would miss. Fully transparent vertices show nothing and are let through.
        for (uint32_t c : off) EXPECT_FALSE((c >> 24) > 0 && (c & 0xffffff) == (pack_color(outline) & 0xffffff));
    }
}

// A counter is its minimum size whatever the height of its value's line: 330 by 96 design
// pixels, so two of them and their gap fit the in-run display's column.
TEST(UIK, CounterKeepsItsMinimumSize) {
    for (bool portrait : {false, true}) {
        PortraitGuard g(portrait);
        Host host;
        auto [panel, value] = UIK::counter("crown", UIK::GOLD);
        // The tree takes ownership of the panel here. The value label lives inside it, so its
        // pointer stays usable afterwards.
        PanelBox* p = static_cast<PanelBox*>(host.root().add(std::move(panel)));
        // The text goes in before layout, so that the line's height has its chance to stretch the
        // panel. The expected size is 330 by 96, or 198 by 57.6 in portrait.
        value->text = "۴,۸۲۰";
        host.layout();
        EXPECT_NEAR(p->min_size().x, 330 * UIK::s, 1e-3) << portrait;
        EXPECT_NEAR(p->min_size().y, 96 * UIK::s, 1e-3) << portrait;
    }
}

// Follows one press through style, text position and scale. The lip shrinks from 12 to 4 and the
// text drops by the same 8, so face and label move as one. The scale is animated apart from that
// and moves only when the tweens are stepped.
TEST(UIK, HeldButtonLowersItsLipAndTextThenSpringsBack) {
    Host host;
    Button* b = static_cast<Button*>(host.root().add(UIK::button("شروع!", UIK::GREEN, UIK::GREEN_D)));
    int clicks = 0;
    set_sound_hook([&](const std::string& name) { clicks += name == "click"; });
    host.layout();
    const Rect up_text = b->text_rect();
    EXPECT_FLOAT_EQ(b->current_style()->border[BOTTOM], 12);
    host.pointer({PointerEvent::Down, b->size() * 0.5f, 1});
    EXPECT_FLOAT_EQ(b->current_style()->border[BOTTOM], 4);
    EXPECT_FLOAT_EQ(b->text_rect().pos.y - up_text.pos.y, 8);
    EXPECT_FLOAT_EQ(b->text_rect().size.y, up_text.size.y);
    // Ten frames, about 0.17 s, are enough for the press tween to reach 0.93. The pivot is at the
    // centre, so the button shrinks about its middle.
    for (int i = 0; i < 10; ++i) Tweens::main().step(1.f / 60);
    EXPECT_NEAR(b->scale.x, 0.93f, 1e-4);
    EXPECT_EQ(b->pivot, b->size() * 0.5f);
    host.pointer({PointerEvent::Up, b->size() * 0.5f, 1});
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(b->current_style()->border[BOTTOM], 12);
    // The release overshoots before it settles, so the largest scale on the way is recorded. Steps
    // of 1/120 s sample the short peak finely, and 30 of them give the tween 0.25 s to end at
    // exactly 1.
    float peak = 0;
    for (int i = 0; i < 30; ++i) {
        Tweens::main().step(1.f / 120);
        peak = std::max(peak, b->scale.x);
    }
    EXPECT_GT(peak, 1.f);
    EXPECT_FLOAT_EQ(b->scale.x, 1.f);
    // The hook refers to the local click counter and the tweens are shared by the process, so both
    // are cleared before the test's objects go.
    set_sound_hook(nullptr);
    Tweens::main().clear();
}

// With no hook installed the press goes to the game's sound player itself, and only a press
// (not the hold) clicks, whichever kind of kit button it is.
TEST(UIK, PressesClickOnTheSoundPlayerWithoutAHook) {
    set_sound_hook(nullptr);
    Runtime rt;
    // The options carry the runtime's address. The runtime is declared first and therefore
    // destroyed after the player that uses it.
    Sfx::Options o;
    o.runtime = &rt;
    o.open_device = false;
    o.start_music = false;
    Sfx sfx(o);
    ASSERT_EQ(Sfx::current(), &sfx);
    // Counts the voices now playing the click stream. An earlier click still counts when the
    // second button is pressed, so the expected number runs 0, 1, 2 over the two buttons.
    auto playing = [&] {
        int n = 0;
        for (int v = 0; v < Sfx::VOICES; ++v) n += sfx.mixer().playing(v) && sfx.mixer().stream(v) == sfx.streams.at("click");
        return n;
    };
    Host host;
    auto* row = host.root().make<HBox>();
    Button* text_button = static_cast<Button*>(row->add(UIK::button("شروع!", UIK::GREEN, UIK::GREEN_D)));
    Button* icon_button = static_cast<Button*>(row->add(UIK::icon_button("close", 88, UIK::RED)));
    host.layout();
    int expected = 0;
    for (Button* b : {text_button, icon_button}) {
        // Positions are relative to the parent, so the row's offset is added to reach host
        // coordinates.
        const glm::vec2 at = row->position() + b->position() + b->size() * 0.5f;
        host.pointer({PointerEvent::Down, at, 1});
        EXPECT_EQ(playing(), expected);
        host.pointer({PointerEvent::Up, at, 1});
        EXPECT_EQ(playing(), ++expected);
    }
    Tweens::main().clear();
}

TEST(UIK, DialogFrameFitsNarrowViewsAndCanOmitClose) {
    Host host;
    // The view size has to be set before the dialog is built, because the panel's width is chosen
    // at that moment.
    host.set_view_size({1920, 1080});
    DialogRecord d = UIK::dialog("تنظیمات");
    EXPECT_FLOAT_EQ(d.panel->custom_min_size.x, 1200);
    ASSERT_NE(d.close, nullptr);
    EXPECT_EQ(d.title->text, "تنظیمات");
    EXPECT_EQ(d.title->color, UIK::YELLOW);
    EXPECT_EQ(d.root->mouse_filter, MouseFilter::Stop);
    // The root moves into the host's tree, which then owns the whole dialog. The record's panel,
    // title and close pointers still point into it.
    Control* root = host.root().add(std::move(d.root));
    host.layout();
    // The close button sits on the head's left edge, centred on its middle line.
    Control* head = d.title->parent();
    EXPECT_FLOAT_EQ(d.close->position().x, 0);
    EXPECT_FLOAT_EQ(d.close->position().y + d.close->size().y / 2, head->size().y / 2);
    EXPECT_EQ(head->children().back().get(), d.close);  // drawn over the title
    // Nothing under an open dialog is touched.
    EXPECT_EQ(host.hit({5, 5}), root);
    EXPECT_TRUE(host.pointer({PointerEvent::Down, {5, 5}, 1}));

    PortraitGuard g(true);
    host.set_view_size({720, 1280});
    DialogRecord n = UIK::dialog("راهنما", 1200, false);
    // The 1200 asked for does not fit, so the panel takes the view's width less 24 design pixels:
    // 720 - 14.4 = 705.6.
    EXPECT_FLOAT_EQ(n.panel->custom_min_size.x, 720 - 24 * 0.6f);
    EXPECT_EQ(n.close, nullptr);
    // Without a close button the title is the head's sole child.
    EXPECT_EQ(n.title->parent()->children().size(), 1u);
}

// A field that fills the body's width (the settings screen's name field) stands as far in from the
// frame's sides as the body's margin: 18 design pixels inside the frame's own 18, in portrait too.
TEST(UIK, DialogBodyKeepsAMarginFromTheFrame) {
    for (bool portrait : {false, true}) {
        PortraitGuard g(portrait);
        Host host;
        host.set_view_size(portrait ? glm::vec2(720, 1280) : glm::vec2(1920, 1080));
        DialogRecord d = UIK::dialog("تنظیمات", 1000);
        auto* field = d.body->make<TextField>();
        PanelBox* panel = d.panel;
        host.root().add(std::move(d.root));
        host.layout();
        // The field is nested several levels deep, so both left edges are taken to global
        // coordinates before they are subtracted. The expected inset is 36, or 21.6 in portrait.
        const float left = field->global_xform().apply({0, 0}).x - panel->global_xform().apply({0, 0}).x;
        const float right = panel->size().x - left - field->size().x;
        EXPECT_NEAR(left, 36 * UIK::s, 1e-3) << portrait;
        EXPECT_NEAR(right, 36 * UIK::s, 1e-3) << portrait;
    }
}

// Two bars of one colour must not share a fill style, or recolouring the first would recolour the
// second as well.
TEST(UIK, BarsCountersAndLabels) {
    auto a = UIK::bar(UIK::GREEN), b = UIK::bar(UIK::GREEN);
    UIK::set_bar_color(a.get(), UIK::RED);
    EXPECT_EQ(a->fill->bg, UIK::RED);
    EXPECT_EQ(b->fill->bg, UIK::GREEN);
    EXPECT_EQ(a->fill_mode, ProgressBar::Fill::RightToLeft);
    EXPECT_EQ(a->mouse_filter, MouseFilter::Ignore);
    a->fill.reset();
    UIK::set_bar_color(a.get(), UIK::BLUE);  // no flat fill: left alone
    EXPECT_EQ(a->fill, nullptr);
    auto [panel, value] = UIK::counter("cash", UIK::CASH);
    EXPECT_EQ(value->text, "۰");
    EXPECT_EQ(value->color, UIK::CASH);
    EXPECT_EQ(panel->mouse_filter, MouseFilter::Ignore);
    auto l = UIK::label("زرباد!", 44, UIK::WHITE, 1);
    EXPECT_EQ(l->outline_size, 1);
    EXPECT_EQ(l->outline_color, UIK::INK);
    EXPECT_EQ(l->mouse_filter, MouseFilter::Ignore);
    EXPECT_EQ(UIK::label("x", 44, UIK::WHITE, 0)->outline_size, 0);
    auto ib = UIK::icon_button("gear");
    ASSERT_EQ(ib->children().size(), 1u);
    EXPECT_EQ(ib->styles[Button::NORMAL]->margin[0], 0);
    EXPECT_EQ(ib->styles[Button::PRESSED]->bg, darken(UIK::NAVY, 0.15f));
}

namespace {
// Lays the icon out at the given size and returns a copy of its vertices, which therefore outlives
// the local icon.
std::vector<Vertex> icon_vertices(const std::string& kind, Color c, glm::vec2 size) {
    UIIcon icon(kind, c);
    icon.fit({{0, 0}, size});
    return icon.drawing().vertices();
}
// Exact comparison is right here: equal drawings come from the same arithmetic on the same size.
// Unequal lengths end it first, which keeps the index in range for both lists.
bool same(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].pos != b[i].pos || a[i].rgba != b[i].rgba) return false;
    return true;
}
}  // namespace

TEST(UIIcon, SquareMappingKindsAndFallback) {
    // In a 2:1 widget the drawing fills the centred square of its height.
    auto v = icon_vertices("flag_iran", Color(1, 1, 1, 1), {200, 100});
    // The flag reaches both sides of its square, so its extent shows the mapping: a 100 square
    // centred in 200 runs from 50 to 150.
    float lo = 1e9f, hi = -1e9f;
    for (auto& p : v) lo = std::min(lo, p.pos.x), hi = std::max(hi, p.pos.x);
    EXPECT_FLOAT_EQ(lo, 50);
    EXPECT_FLOAT_EQ(hi, 150);
    // Garage is a second name for the car drawing.
    EXPECT_TRUE(same(icon_vertices("garage", {1, 0, 0, 1}, {64, 64}), icon_vertices("car", {1, 0, 0, 1}, {64, 64})));
    // These kinds carry their own colours, so red and blue icons come out the same.
    for (const char* k : {"star_empty", "flag_iran", "driver"})
        EXPECT_TRUE(same(icon_vertices(k, {1, 0, 0, 1}, {64, 64}), icon_vertices(k, {0, 0, 1, 1}, {64, 64}))) << k;
    // Unknown (or misspelt) kinds draw the disc of radius 0.4 in the icon's colour.
    auto disc = icon_vertices("gera", {0, 1, 0, 1}, {100, 100});
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(disc.empty());
    for (auto& p : disc) {
        EXPECT_NEAR(glm::length(p.pos - glm::vec2(50, 50)), 40, 0.01f);
        EXPECT_EQ(p.rgba, pack_color({0, 1, 0, 1}));
    }
    // Had "gear" been unknown, it would have drawn the same disc as its misspelling.
    EXPECT_FALSE(same(icon_vertices("gear", {1, 1, 1, 1}, {64, 64}), icon_vertices("gera", {1, 1, 1, 1}, {64, 64})));
    // Every listed kind draws something of its own.
    for (const std::string& k : UIIcon::kinds()) EXPECT_FALSE(icon_vertices(k, {1, 1, 1, 1}, {64, 64}).empty()) << k;
}

TEST(UIIcon, SetKindKeepsOrReplacesColourAndRedrawsOnResize) {
    auto icon = UIIcon::make("star", UIK::GOLD);
    EXPECT_EQ(icon->mouse_filter, MouseFilter::Ignore);
    icon->set_kind("star_empty");
    EXPECT_EQ(icon->kind, "star_empty");
    EXPECT_EQ(icon->color, UIK::GOLD);
    icon->set_kind("star", darken(UIK::GOLD, 0.35f));
    EXPECT_EQ(icon->color, darken(UIK::GOLD, 0.35f));
    icon->fit({0, 0, 50, 50});
    // Count and first position are kept by value, since the next fit redraws the icon. The same
    // shape at twice the size has as many vertices, each coordinate doubled.
    size_t n = icon->drawing().vertices().size();
    float x0 = icon->drawing().vertices()[0].pos.x;
    icon->fit({0, 0, 100, 100});
    EXPECT_EQ(icon->drawing().vertices().size(), n);
    EXPECT_FLOAT_EQ(icon->drawing().vertices()[0].pos.x, 2 * x0);
    EXPECT_EQ(UIIcon().kind, "play");
}
