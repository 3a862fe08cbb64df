// Layout, hit-testing and pointer filters, tweens and polygon filling of the 2D toolkit.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/text/glyph_atlas.h"
#include "platform/ui/containers.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/host.h"
#include "platform/ui/tween.h"
#include "platform/ui/widgets.h"

using namespace zb::ui;

namespace {
// Adds an empty child whose only trait is a minimum size, so the containers in these tests work on
// known numbers. The raw pointer is for looking at the child afterwards and is not to be deleted.
Control* sized(Control* parent, float w, float h) {
    Control* c = parent->make<Control>();
    c->custom_min_size = {w, h};
    return c;
}
}  // namespace

// The expected positions come from walking the 800-wide row from its right edge: a starts at 800 -
// 100 = 700, b at 700 - 10 - 50 = 640, and fill gets the 630 that remain after one more gap. The
// hidden child must cost neither its 300 nor a gap, or both b and the minimum width would be off.
TEST(Layout, RowsRunRightToLeftAndHiddenChildrenTakeNoRoom) {
    Host host;
    host.set_view_size({800, 600});
    auto* row = host.root().make<HBox>();
    row->set_full_rect();
    row->gap = 10;
    Control* a = sized(row, 100, 40);
    Control* hidden = sized(row, 300, 40);
    hidden->visible = false;
    Control* b = sized(row, 50, 40);
    Control* fill = sized(row, 20, 40);
    fill->h_flags = SIZE_EXPAND_FILL;
    host.layout();
    EXPECT_FLOAT_EQ(a->position().x, 700);  // first child at the right end
    EXPECT_FLOAT_EQ(b->position().x, 640);
    EXPECT_FLOAT_EQ(fill->position().x, 0);
    EXPECT_FLOAT_EQ(fill->size().x, 630);   // takes all that is left
    EXPECT_FLOAT_EQ(row->min_size().x, 100 + 50 + 20 + 2 * 10);
    // Left to right on request, centred without expanding children.
    row->rtl = false;
    // With no child expanding, the row needs just 100 + 50 + 20 + 20 = 190, so alignment has 610
    // to share out and half of it, 305, lies before the first child. An expanding child would
    // leave alignment nothing to do.
    fill->h_flags = SIZE_FILL;
    row->alignment = BoxContainer::Alignment::Center;
    host.layout();
    EXPECT_FLOAT_EQ(a->position().x, (800 - 190) / 2.f);
    // Vertical boxes stack top-down; shrink-centre keeps the minimum width, centred.
    auto* col = host.root().make<VBox>();
    col->set_full_rect();
    col->gap = 5;
    Control* top = sized(col, 100, 30);
    // Without this flag the child would be stretched over the whole 800, as next is below. With it
    // the leftover 700 is split, giving x = 350.
    top->h_flags = SIZE_SHRINK_CENTER;
    Control* next = sized(col, 10, 30);
    host.layout();
    EXPECT_FLOAT_EQ(top->position().x, 350);
    EXPECT_FLOAT_EQ(top->size().x, 100);
    EXPECT_FLOAT_EQ(next->position().y, 35);
    EXPECT_FLOAT_EQ(next->size().x, 800);
}

TEST(Layout, AnchorsOffsetsAndMinimumSizesPropagate) {
    Host host;
    host.set_view_size({800, 600});
    Control* corner = host.root().make<Control>();
    corner->set_anchors(1, 1, 1, 1);
    // Offsets count from the anchored point, here the bottom right corner at (800, 600). The left
    // and top edges land at 700 and 550, and zero offsets keep the other two on the corner.
    corner->set_offsets(-100, -50, 0, 0);
    auto* panel = host.root().make<PanelBox>();
    // Sizes travel upwards before rectangles travel down: the column needs 200 by 30 + 4 + 20 =
    // 54, and the margins of 10 on each side make the panel 220 by 74. The column is then placed
    // at (10, 10) inside it.
    panel->style->set_content_margin_all(10);
    auto* col = panel->make<VBox>();
    col->gap = 4;
    sized(col, 120, 30);
    sized(col, 200, 20);
    host.layout();
    EXPECT_EQ(corner->rect(), Rect(700, 550, 100, 50));
    // The panel asks for its content plus margins although its anchors give it no room.
    EXPECT_EQ(panel->min_size(), glm::vec2(220, 74));
    EXPECT_EQ(panel->size(), glm::vec2(220, 74));
    EXPECT_EQ(col->rect(), Rect(10, 10, 200, 54));
    // Grids run right to left too: column 0 at the right.
    auto* grid = host.root().make<Grid>();
    grid->set_full_rect();
    grid->columns = 2;
    grid->h_gap = grid->v_gap = 0;
    // Children fill the grid row by row, so g2 opens the second row in column 0. That column is as
    // wide as its widest cell, 100, which puts g1 at 800 - 100 - 60 = 640. The row heights of 10
    // and 20 add up to the minimum height of 30.
    Control* g0 = sized(grid, 100, 10);
    Control* g1 = sized(grid, 60, 10);
    Control* g2 = sized(grid, 30, 20);
    host.layout();
    EXPECT_FLOAT_EQ(g0->position().x + g0->size().x, 800);
    EXPECT_FLOAT_EQ(g1->position().x, 640);  // column widths 100 and 60, packed at the right
    EXPECT_FLOAT_EQ(g2->position().y, 10);
    EXPECT_EQ(grid->min_size(), glm::vec2(160, 30));
    // A centring container keeps children at their minimum size.
    auto* centre = host.root().make<CenterBox>();
    centre->set_full_rect();
    Control* mid = sized(centre, 200, 100);
    host.layout();
    EXPECT_EQ(mid->rect(), Rect(300, 250, 200, 100));
}

TEST(Input, HitTestingFollowsFiltersAndTransforms) {
    Host host;
    host.set_view_size({800, 600});
    auto* panel = host.root().make<PanelBox>();  // Stop
    panel->set_anchors(0, 0, 0, 0);
    panel->set_offsets(100, 100, 300, 300);
    auto* label = panel->make<Label>();  // Ignore
    label->set_full_rect();
    auto* button = host.root().make<Button>();
    button->set_offsets(500, 100, 600, 200);
    int presses = 0, downs = 0;
    button->pressed.connect([&] { ++presses; });
    button->button_down.connect([&] { ++downs; });
    host.layout();
    // Touches through labels reach the panel; nothing under the root's empty area is hit.
    EXPECT_EQ(host.hit({150, 150}), panel);
    EXPECT_EQ(host.hit({50, 50}), nullptr);
    // The return value tells the caller whether the interface used the event, so a touch on empty
    // ground must give false to remain available to whatever lies behind.
    EXPECT_FALSE(host.pointer({PointerEvent::Down, {50, 50}, 1}));
    EXPECT_TRUE(host.pointer({PointerEvent::Down, {150, 150}, 1}));  // a Stop panel eats it
    host.pointer({PointerEvent::Up, {150, 150}, 1});
    // A press counts only when released over the button.
    host.pointer({PointerEvent::Down, {550, 150}, 2});
    host.pointer({PointerEvent::Up, {550, 150}, 2});
    // The second press leaves the button, whose right edge is at 600, before it is let go. It
    // raises button_down but not pressed, hence two downs and one press.
    host.pointer({PointerEvent::Down, {550, 150}, 2});
    host.pointer({PointerEvent::Move, {700, 150}, 2});
    host.pointer({PointerEvent::Up, {700, 150}, 2});
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(presses, 1);
    // A disabled button takes the touch but does nothing.
    button->disabled = true;
    EXPECT_TRUE(host.pointer({PointerEvent::Down, {550, 150}, 3}));
    host.pointer({PointerEvent::Up, {550, 150}, 3});
    EXPECT_EQ(presses, 1);
    button->disabled = false;
    // Scale about the pivot changes what is hit.
    button->pivot = {50, 50};
    // The pivot sits at (550, 150) in the view, so at half size the button covers 525 to 575 by
    // 125 to 175. No layout runs in between: hit-testing has to read the current scale itself.
    button->scale = {0.5f, 0.5f};
    EXPECT_EQ(host.hit({510, 110}), nullptr);
    EXPECT_EQ(host.hit({530, 130}), button);
    // Pass lets the event go on to the parents; Stop ends it.
    auto* outer = host.root().make<Control>();
    outer->set_offsets(0, 400, 200, 600);
    auto* inner = outer->make<Control>();
    inner->set_full_rect();
    inner->mouse_filter = MouseFilter::Pass;
    // Returning false leaves the event unclaimed, so the count shows that the leaf was visited
    // while the result of pointer() depends on its ancestors alone.
    struct Counter : Control {
        int n = 0;
        bool on_pointer(const PointerEvent&) override {
            ++n;
            return false;
        }
    };
    auto* leaf = inner->make<Counter>();
    leaf->set_full_rect();
    leaf->mouse_filter = MouseFilter::Pass;
    host.layout();
    EXPECT_TRUE(host.pointer({PointerEvent::Down, {100, 500}, 4}));  // outer (Stop) ends the chain
    EXPECT_EQ(leaf->n, 1);
    outer->mouse_filter = MouseFilter::Ignore;
    EXPECT_FALSE(host.pointer({PointerEvent::Down, {100, 500}, 5}));  // nobody took it: falls through
    EXPECT_EQ(leaf->n, 2);
}

// The handler removes the dialog, and with it the button, while that button is still handling the
// release. The host must therefore not touch the button after the signal, must still report the
// release as used, and must forget the button before the next move of the same pointer.
TEST(Input, PressThatFreesItsViewIsSafe) {
    Host host;
    auto* dlg = host.root().make<Control>();
    dlg->set_full_rect();
    auto* b = dlg->make<Button>();
    b->set_offsets(0, 0, 100, 100);
    Control& root = host.root();
    b->pressed.connect([&] { root.take(dlg); });
    host.layout();
    host.pointer({PointerEvent::Down, {50, 50}, 1});
    EXPECT_TRUE(host.pointer({PointerEvent::Up, {50, 50}, 1}));
    EXPECT_TRUE(root.children().empty());
    EXPECT_FALSE(host.pointer({PointerEvent::Move, {50, 50}, 1}));
}

TEST(Tween, EasingsAndBackOutOvershoot) {
    EXPECT_FLOAT_EQ(ease(Ease::Linear, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(ease(Ease::QuadIn, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(ease(Ease::QuartOut, 0.5f), 0.9375f);
    EXPECT_FLOAT_EQ(ease(Ease::BackOut, 1.f), 1.f);
    // Near zero is enough here: the terms of the back curve, about 1 - 2.70158 + 1.70158, cancel
    // only up to float rounding.
    EXPECT_NEAR(ease(Ease::BackOut, 0.f), 0.f, 1e-6);
    float peak = 0;
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, ease(Ease::BackOut, float(i) / 100));
    EXPECT_NEAR(peak, 1.1f, 0.01f);  // the standard constant overshoots by about 10 %

    Tweens tw;
    Control c;
    c.scale = {0.93f, 0.93f};
    // The overshoot is a tenth of the distance travelled, not of the target: 0.07 * 0.1 puts the
    // peak near 1.007. The limit of 1.004 leaves room for steps that miss the exact peak. Twenty
    // steps last about 0.167 s, longer than the tween, so it must have settled exactly on 1 and
    // been removed.
    tw.tween(&c, Prop::Scale).to(1.f, 0.12f, Ease::BackOut);
    float max_scale = 0;
    for (int i = 0; i < 20; ++i) {
        tw.step(1.f / 120);
        max_scale = std::max(max_scale, c.scale.x);
    }
    EXPECT_GT(max_scale, 1.004f);
    EXPECT_FLOAT_EQ(c.scale.x, 1.f);
    EXPECT_EQ(tw.running(), 0u);
}

TEST(Tween, SequencesReplacementAndFreedTargets) {
    Tweens tw;
    Control c;
    int called = 0;
    // The legs run one after the other: the first step ends exactly with the 0.08 s leg, and the
    // next, 0.3 s, outlasts the remaining 0.25 s, so the callback fires once.
    tw.tween(&c, Prop::Scale).to(1.25f, 0.08f).to(1.f, 0.25f, Ease::BackOut).call([&] { ++called; });
    tw.step(0.08f);
    EXPECT_NEAR(c.scale.x, 1.25f, 1e-5);
    tw.step(0.3f);
    EXPECT_FLOAT_EQ(c.scale.x, 1.f);
    EXPECT_EQ(called, 1);
    // A new tween on the same property replaces the old one where it stands.
    tw.tween(&c, Prop::ModulateAlpha).to(0.f, 1.f);
    tw.step(0.5f);
    // The old tween has brought alpha to 0.5, and the new one starts there: halfway to 1 is 0.75.
    // Were the old one still running, it would go on pulling alpha towards 0.
    tw.tween(&c, Prop::ModulateAlpha).to(1.f, 0.5f);
    tw.step(0.25f);
    EXPECT_NEAR(c.modulate.a, 0.75f, 1e-4);
    tw.step(0.5f);
    EXPECT_FLOAT_EQ(c.modulate.a, 1.f);
    // Tweens of a freed control end quietly.
    auto gone = std::make_unique<Control>();
    tw.tween(gone.get(), Prop::Rotation).to(1.f, 1.f);
    // The tween is still pending when its target is destroyed, so the next step must notice this
    // and drop it instead of writing to freed memory.
    gone.reset();
    tw.step(0.1f);
    EXPECT_EQ(tw.running(), 0u);
}

TEST(Draw, EarClippingFillsAConcaveStarExactly) {
    std::vector<glm::vec2> star;
    for (int k = 0; k < 10; ++k) {
        float a = -1.5707963f + float(k) * 3.14159265f / 5;
        float r = (k % 2 == 0) ? 100.f : 45.f;
        star.push_back({200 + r * std::cos(a), 200 + r * std::sin(a)});
    }
    // Both windings are tried because callers may list an outline either way round.
    for (bool reversed : {false, true}) {
        std::vector<glm::vec2> p = star;
        if (reversed) std::reverse(p.begin(), p.end());
        auto idx = triangulate(p);
        // A simple polygon of n corners splits into n - 2 triangles: the star's 10 corners give 8
        // triangles, or 24 indices.
        ASSERT_EQ(idx.size(), (p.size() - 2) * 3);
        float sum = 0;
        for (size_t i = 0; i < idx.size(); i += 3) {
            std::vector<glm::vec2> t{p[idx[i]], p[idx[i + 1]], p[idx[i + 2]]};
            float a = polygon_area(t);
            EXPECT_GT(a, 0);
            sum += a;
        }
        // The count alone would not show a wrong split; triangles spilling into the notches would
        // push the sum above the star's own area.
        EXPECT_NEAR(sum, polygon_area(p), 0.01f * polygon_area(p));
    }
    // A point in a notch between two arms is outside every triangle.
    auto idx = triangulate(star);
    // This direction points at an inner corner, where the outline is only 45 from the centre, so
    // 70 is outside the star. It is still within the convex hull, about 81 away here, so a fill
    // that ignored the notches would cover it.
    glm::vec2 notch(200 + 70 * std::cos(-1.5707963f + 0.6283185f), 200 + 70 * std::sin(-1.5707963f + 0.6283185f));
    for (size_t i = 0; i < idx.size(); i += 3) {
        glm::vec2 a = star[idx[i]], b = star[idx[i + 1]], c = star[idx[i + 2]];
        auto cr = [](glm::vec2 o, glm::vec2 u, glm::vec2 v) { return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x); };
        float d1 = cr(a, b, notch), d2 = cr(b, c, notch), d3 = cr(c, a, notch);
        // The three cross products share a sign only for a point inside, whichever way the
        // triangle winds. A point on an edge gives a zero and does not count.
        bool inside = (d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0);
        EXPECT_FALSE(inside);
    }
    // Degenerate input gives no endless loop.
    EXPECT_TRUE(triangulate({{0, 0}, {1, 1}}).empty());
    // Corners on one line enclose no area, so no exact count is asked for, just at most the two
    // triangles that four corners allow.
    EXPECT_LE(triangulate({{0, 0}, {1, 0}, {2, 0}, {3, 0}}).size(), 6u);
}

TEST(Draw, PageBatchesIntoFewCommandsAndClipsSplit) {
    DrawList dl;
    dl.rect({0, 0, 10, 10}, {1, 0, 0, 1});
    dl.disc({5, 5}, 4, {0, 1, 0, 1});
    dl.polyline({{0, 0}, {10, 10}, {20, 0}}, 2, {1, 1, 1, 1});
    EXPECT_EQ(dl.draw_calls(), 1u);
    dl.push_clip({0, 0, 5, 5});
    dl.rect({0, 0, 10, 10}, {1, 0, 0, 1});
    dl.pop_clip();
    // This rectangle matches the first one in page and clip but needs its own command: joining it
    // to the first would change the drawing order around the clipped one.
    dl.rect({0, 0, 10, 10}, {1, 0, 0, 1});
    EXPECT_EQ(dl.draw_calls(), 3u);
    EXPECT_EQ(dl.commands()[1].clip, glm::ivec4(0, 0, 5, 5));
}

TEST(Widgets, TextFieldLimitsLengthAndStripsControls) {
    TextField f;
    // The limit counts characters, not bytes: the first word takes three, which leaves room for
    // two more, and the stripped override uses none of it.
    f.max_length = 5;
    int changes = 0;
    f.text_changed.connect([&](const std::string&) { ++changes; });
    EXPECT_TRUE(f.insert_text("علی"));
    EXPECT_TRUE(f.insert_text("\u202Eرضا"));  // only two letters fit, the override goes
    EXPECT_EQ(f.text(), "علیرض");
    EXPECT_FALSE(f.insert_text("x"));
    f.backspace();
    EXPECT_EQ(f.length(), 4u);
    // Two insertions and the backspace each report a change; the refused "x" does not.
    EXPECT_EQ(changes, 3);
    f.set_text("a\nb");
    EXPECT_EQ(f.text(), "ab");
}

TEST(Widgets, ProgressBarFillsFromTheRight) {
    ProgressBar pb;
    pb.step = 0.001f;
    pb.fill_mode = ProgressBar::Fill::RightToLeft;
    pb.fill_inset = 2;
    pb.fit({0, 0, 104, 20});
    pb.set_value(0.25f);
    // The inset leaves 104 - 4 = 100 to fill, so a quarter is 25 wide. It ends at the inner right
    // edge, 102, and therefore starts at 77.
    EXPECT_EQ(pb.fill_rect(), Rect(77, 2, 25, 16));
    pb.set_value(7);
    EXPECT_FLOAT_EQ(pb.value(), 1);
    // Ordered comparisons with NaN are false, so range limiting alone may let it through; the bar
    // must turn it into 0.
    pb.set_value(std::nanf(""));
    EXPECT_FLOAT_EQ(pb.value(), 0);
}

TEST(Widgets, ScrollDragAndFlingStayInRange) {
    ScrollBox sb;
    auto* content = sb.make<Control>();
    content->custom_min_size = {100, 1000};
    sb.update_min_sizes();
    sb.fit({0, 0, 100, 300});
    EXPECT_FLOAT_EQ(sb.max_scroll(), 700);
    // Dragging follows the finger: moving up by 200 raises scroll to 200, and the next layout
    // places the content at -200.
    sb.drag(-200);
    sb.layout_children();
    EXPECT_FLOAT_EQ(content->position().y, -200);
    sb.fling(-5000);
    // Two seconds of steps are ample for the fling to reach the end, where it must stop at 1000 -
    // 300 = 700.
    for (int i = 0; i < 120; ++i) sb.step(1.f / 60);
    EXPECT_FLOAT_EQ(sb.scroll, 700);
    sb.drag(10000);
    EXPECT_FLOAT_EQ(sb.scroll, 0);
}

TEST(Draw, ModulateReachesChildrenSelfModulateDoesNot) {
    Host host;
    host.set_view_size({100, 100});
    auto* parent = host.root().make<ColorRect>(zb::Color(1, 1, 1, 1));
    parent->set_offsets(0, 0, 50, 50);
    parent->modulate = {1, 0, 0, 1};
    parent->self_modulate = {1, 1, 1, 0.5f};
    auto* child = parent->make<ColorRect>(zb::Color(1, 1, 1, 1));
    child->set_full_rect();
    host.layout();
    DrawList dl;
    host.draw(dl, {100, 100});
    // Each rectangle adds four vertices, parent before child, so index 0 belongs to the parent and
    // index 4 to the child.
    ASSERT_EQ(dl.vertices().size(), 8u);
    EXPECT_EQ(dl.vertices()[0].rgba, pack_color({1, 0, 0, 0.5f}));  // the parent, with its own alpha
    EXPECT_EQ(dl.vertices()[4].rgba, pack_color({1, 0, 0, 1}));     // the child: inherited tint only
    // Hidden or fully transparent branches draw nothing.
    parent->modulate.a = 0;
    // The same list is passed again without being cleared here, so the empty result also relies on
    // draw() starting afresh.
    host.draw(dl, {100, 100});
    EXPECT_TRUE(dl.vertices().empty());
}

TEST(Draw, ScaledControlsStretchGlyphsInsteadOfRasterisingNewSizes) {
    auto font = zb::text::Font::asset("fonts/Vazirmatn-Bold.ttf");
    ASSERT_TRUE(font);
    Host host;
    host.set_view_size({1920, 1080});
    auto* l = host.root().make<Label>();
    l->font = font;
    l->font_size = 44;
    l->outline_size = 10;
    l->text = "دستگیر شدی!";
    host.layout();
    DrawList dl;
    host.draw(dl, {1280, 720});
    // The atlas is shared by the whole program and may already hold glyphs from other tests, so
    // the count is taken after the first drawing and compared, not expected to be a fixed number.
    const size_t glyphs = zb::text::GlyphAtlas::shared().count();
    const size_t quads = dl.indices().size() / 6;
    EXPECT_GT(quads, 0u);
    // Animated scales would otherwise add a new set of glyph images for nearly every frame. The
    // quad count must hold too, which shows that the text is still drawn in full.
    for (float sc : {0.93f, 1.1f, 1.6f}) {
        l->scale = {sc, sc};
        host.draw(dl, {1280, 720});
        EXPECT_EQ(dl.indices().size() / 6, quads);
    }
    EXPECT_EQ(zb::text::GlyphAtlas::shared().count(), glyphs);
    EXPECT_EQ(dl.draw_calls(), 1u);
}
