// Shaping, bidi order, sanitising and wrapping of Persian text with the game's typeface.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/text/glyph_atlas.h"
#include "platform/text/shaper.h"
#include "platform/text/synth_glyphs.h"
#include "platform/text/text_mesh.h"

using namespace zb::text;

namespace {
const FontPtr& bold() {
    static FontPtr f = Font::asset("fonts/Vazirmatn-Bold.ttf");
    return f;
}
ShapedLine shape(const std::string& s) { return shape_line(*bold(), sanitize(s)); }
uint32_t glyph_of(const ShapedLine& l, uint32_t cluster) {
    for (auto& g : l.glyphs)
        if (g.cluster == cluster) return g.id;
    return ~0u;
}
float x_of(const ShapedLine& l, uint32_t cluster) {
    for (auto& g : l.glyphs)
        if (g.cluster == cluster) return g.x;
    return -1;
}
}  // namespace

TEST(Text, FontsLoadFromAssets) {
    ASSERT_TRUE(bold()) << "run scripts/setup to install the typeface";
    ASSERT_TRUE(Font::asset("fonts/Vazirmatn-Black.ttf"));
    EXPECT_EQ(Font::asset("fonts/missing.ttf"), nullptr);
    EXPECT_TRUE(bold()->has_glyph(U'ک'));
}

TEST(Text, PersianWordRunsRightToLeftWithJoiningForms) {
    ASSERT_TRUE(bold());
    // کتاب: kaf initial, teh medial, alef final, beh isolated (alef does not join leftward).
    ShapedLine w = shape("کتاب");
    ASSERT_EQ(w.glyphs.size(), 4u);
    EXPECT_TRUE(w.rtl);
    // Visual order left to right is the logical order reversed.
    std::vector<uint32_t> clusters;
    for (auto& g : w.glyphs) clusters.push_back(g.cluster);
    EXPECT_EQ(clusters, (std::vector<uint32_t>{3, 2, 1, 0}));
    const uint32_t kaf_alone = glyph_of(shape("ک"), 0), teh_alone = glyph_of(shape("ت"), 0);
    const uint32_t teh_initial = glyph_of(shape("تا"), 0), beh_alone = glyph_of(shape("ب"), 0);
    EXPECT_NE(glyph_of(w, 0), kaf_alone);   // initial form
    EXPECT_NE(glyph_of(w, 1), teh_alone);   // medial form
    EXPECT_NE(glyph_of(w, 1), teh_initial);
    EXPECT_EQ(glyph_of(w, 3), beh_alone);   // isolated after alef
    // The zero-width non-joiner breaks the join: می‌شی keeps meh final-less.
    ShapedLine zw = shape("می‌شی"), joined = shape("میشی");
    EXPECT_NE(glyph_of(zw, 1), glyph_of(joined, 1));
}

TEST(Text, MixedPersianDigitsAndLatinLine) {
    ASSERT_TRUE(bold());
    // Logical: Persian word, space, Persian digits, space, Latin name.
    const std::string s = "امتیاز ۱۲۳ Peykan";
    ShapedLine l = shape(s);
    EXPECT_TRUE(l.rtl);
    const uint32_t d1 = 7, d2 = 8, d3 = 9, latin = 11;
    // Numbers read left to right inside the right-to-left line.
    EXPECT_LT(x_of(l, d1), x_of(l, d2));
    EXPECT_LT(x_of(l, d2), x_of(l, d3));
    // The Latin name (last logically) stands at the left end, the Persian word at the right.
    EXPECT_LT(x_of(l, latin), x_of(l, d1));
    EXPECT_GT(x_of(l, 0), x_of(l, d3));
    // Latin letters keep their own order.
    EXPECT_LT(x_of(l, latin), x_of(l, latin + 1));
    // The Arabic thousands separator stays inside its number.
    ShapedLine n = shape("۱۲٬۵۰۰");
    for (size_t i = 1; i < n.glyphs.size(); ++i) EXPECT_LT(n.glyphs[i - 1].cluster, n.glyphs[i].cluster);
    // A Latin-first line runs left to right.
    EXPECT_FALSE(shape("Ali ۱۲").rtl);
}

TEST(Text, OutsideTextIsMadeSafe) {
    // Bidi overrides and isolates are stripped; controls go; broken UTF-8 becomes U+FFFD.
    EXPECT_EQ(sanitize("a\u202Eb\u2066c\u200Fd"), U"abcd");
    EXPECT_EQ(sanitize("x\x01y\tz\r"), U"xy z");
    EXPECT_EQ(sanitize("\xC3"), U"\uFFFD");
    EXPECT_EQ(sanitize("\xE0\x80\x80"), U"\uFFFD");  // overlong
    EXPECT_EQ(sanitize("ab\xFFgh"), U"ab\uFFFDgh");
    EXPECT_EQ(sanitize(std::string(5000, 'a')).size(), 2000u);
    EXPECT_EQ(sanitize("نیم‌فاصله"), decode_utf8("نیم‌فاصله"));  // the non-joiner stays
    ASSERT_TRUE(bold());
    // Characters the typeface lacks survive as the missing-glyph box.
    Layout l = layout_uncached(*bold(), "名前 😀 علی", 32);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_GT(l.width, 0);
    EXPECT_TRUE(std::any_of(l.lines[0].glyphs.begin(), l.lines[0].glyphs.end(), [](const Glyph& g) { return g.id == 0; }));
}

TEST(Text, WrapsOnSpacesWithinWidthAndCaches) {
    ASSERT_TRUE(bold());
    const std::string s = "همه‌ی پیشرفتت پاک می‌شه: پول، ماشین‌ها، ارتقاها، شهرها، مأموریت‌ها و رکوردها.";
    Layout one = layout_uncached(*bold(), s, 40);
    ASSERT_EQ(one.lines.size(), 1u);
    LayoutOptions o;
    o.max_width = one.width / 3;
    Layout w = layout_uncached(*bold(), s, 40, o);
    EXPECT_GE(w.lines.size(), 3u);
    for (auto& line : w.lines) EXPECT_LE(line.width, o.max_width + 0.5f);
    EXPECT_FLOAT_EQ(w.height, float(w.lines.size()) * w.line_height);
    // A single word wider than the line breaks between letters rather than overflowing.
    LayoutOptions narrow;
    narrow.max_width = 20;
    Layout n = layout_uncached(*bold(), "مأموریت‌ها", 40, narrow);
    EXPECT_GT(n.lines.size(), 1u);
    // Explicit line feeds start new lines.
    EXPECT_EQ(layout_uncached(*bold(), "یک\nدو\nسه", 30).lines.size(), 3u);
    // The cache answers the same object for the same request.
    auto a = layout(bold(), s, 40), b = layout(bold(), s, 40);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), layout(bold(), s, 41).get());
}

TEST(Text, AtlasGlyphsAndOutlines) {
    ASSERT_TRUE(bold());
    auto& atlas = GlyphAtlas::shared();
    uint32_t g = glyph_of(shape("ب"), 0);
    const GlyphImage& fill = atlas.get(*bold(), 48, 0, g);
    const GlyphImage& ring = atlas.get(*bold(), 48, 10, g);
    ASSERT_GE(fill.page, 0);
    ASSERT_GE(ring.page, 0);
    // The outline reaches about half its width beyond the fill on every side.
    EXPECT_NEAR(ring.w - fill.w, 10, 3);
    EXPECT_NEAR(ring.h - fill.h, 10, 3);
    EXPECT_EQ(&atlas.get(*bold(), 48, 0, g), &fill);  // cached
    EXPECT_EQ(atlas.get(*bold(), 48, 0, glyph_of(shape(" "), 0)).page, -1);
}

TEST(Text, MeshForSignsAndFloatingTexts) {
    ASSERT_TRUE(bold());
    Text3D o;
    o.font_px = 64;
    o.pixel_size = 0.012f;
    o.outline_px = 14;
    o.color = zb::Color(1, 0.8f, 0.2f, 1);
    o.outline_color = zb::Color(0, 0, 0, 0.55f);
    auto m = make_text_mesh(bold(), "راه‌آهن", o);
    ASSERT_EQ(m->surfaces.size(), 1u);
    const zb::Surface& s = m->surfaces[0];
    EXPECT_EQ(s.material->kind, zb::Material::Kind::Text);
    EXPECT_TRUE(s.material->texture);
    EXPECT_TRUE(s.material->cull_back);  // readable from the front only
    EXPECT_EQ(s.uv.size(), s.v.size());
    EXPECT_EQ(s.idx.size() % 12, 0u);    // outline and fill quad per glyph
    // Outlines come first, so the fills draw over them.
    EXPECT_EQ(s.c.front(), o.outline_color);
    EXPECT_EQ(s.c.back(), o.color);
    // Centred on the origin, about one em high in world units.
    float lo = 1e9f, hi = -1e9f, yl = 1e9f, yh = -1e9f;
    for (auto& v : s.v) {
        lo = std::min(lo, v.x), hi = std::max(hi, v.x);
        yl = std::min(yl, v.y), yh = std::max(yh, v.y);
    }
    EXPECT_NEAR(lo + hi, 0, 0.2f);
    EXPECT_GT(yh - yl, 0.3f);
    EXPECT_LT(yh - yl, 1.6f);
    o.billboard = true;
    o.on_top = true;
    auto f = make_text_mesh(bold(), "+۵۰ دلار", o);
    ASSERT_FALSE(f->surfaces.empty());
    EXPECT_EQ(f->surfaces[0].material->get("billboard", 0), 1);
    EXPECT_EQ(f->surfaces[0].material->get("no_depth_test", 0), 1);
    EXPECT_TRUE(make_text_mesh(nullptr, "x", o)->empty());
    EXPECT_TRUE(make_text_mesh(bold(), "", o)->empty());
}

TEST(Text, ArrowsTheTypefaceLacksAreDrawn) {
    ASSERT_TRUE(bold());
    ASSERT_FALSE(bold()->has_glyph(0x2190));
    // "نسخه‌ی شما ۱.۵.۴  ←  نسخه‌ی جدید": the arrow keeps its direction inside the Persian line.
    ShapedLine l = shape("الف ← ب");
    uint32_t arrow = glyph_of(l, 4);
    EXPECT_EQ(arrow, SYNTH_GLYPH | 0x2190u);
    const GlyphImage& fill = GlyphAtlas::shared().get(*bold(), 40, 0, arrow);
    const GlyphImage& ring = GlyphAtlas::shared().get(*bold(), 40, 8, arrow);
    ASSERT_GE(fill.page, 0);
    EXPECT_GT(ring.w, fill.w);
    EXPECT_GT(fill.top, 0);  // above the baseline
    // Its pixels: the arrow head (the left end) is solid, the corner above the shaft empty.
    const zb::Image& page = *GlyphAtlas::shared().pages()[size_t(fill.page)];
    int px0 = int(fill.u0 * GlyphAtlas::PAGE), py0 = int(fill.v0 * GlyphAtlas::PAGE);
    int head_x = px0 + int(0.25f * 40) - fill.left, mid_y = py0 + fill.top - int(0.33f * 40);
    EXPECT_GT(page.at(head_x, mid_y)[3], 200);
    EXPECT_EQ(page.at(px0 + fill.w - 2, py0 + 1)[3], 0);
}
