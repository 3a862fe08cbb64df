/*
 * Turns a glyph request into a cached rectangle of an atlas page. On a miss, get() rasterises
 * either a synthetic polygon or a FreeType outline, asks place() for room and writes alpha only,
 * since pages are filled with white beforehand. Each write marks its rectangle dirty for the next
 * texture upload. Requests that yield no bitmap are cached as well, with page -1, and so are not
 * tried again. Pages and entries last until clear(), which also invalidates the references get()
 * returned.
 */
#include "platform/text/glyph_atlas.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include "platform/text/synth_glyphs.h"

namespace zb::text {

namespace {
FT_Library stroker_library(FT_Face face) { return face->glyph->library; }

// t is the nearest point's place along ab, clamped to the ends. A zero-length segment leaves t at
// 0 and gives the distance to a.
float seg_dist(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    glm::vec2 ab = b - a, ap = p - a;
    float l2 = ab.x * ab.x + ab.y * ab.y;
    float t = l2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / l2, 0.f, 1.f) : 0.f;
    glm::vec2 d = ap - ab * t;
    return std::sqrt(d.x * d.x + d.y * d.y);
}
// Even-odd test along a ray toward +x. An edge counts only if its ends lie on different sides of
// p.y, which also keeps the divisor from being zero.
bool inside(glm::vec2 p, const std::vector<glm::vec2>& poly) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    return in;
}
}  // namespace

GlyphAtlas& GlyphAtlas::shared() {
    static GlyphAtlas a;
    return a;
}

GlyphAtlas::GlyphAtlas() { clear(); }

void GlyphAtlas::clear() {
    map_.clear();
    pages_.clear();
    auto p = std::make_shared<Image>(PAGE, PAGE);
        p->coverage_only = true;
    for (size_t i = 0; i < p->rgba.size(); i += 4) p->rgba[i] = p->rgba[i + 1] = p->rgba[i + 2] = 255;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* px = p->at(x, y);
            px[0] = px[1] = px[2] = px[3] = 255;
        }
    ++p->version;
    pages_.push_back(p);
    // Starts past the 4x4 white block with a row height of 5, so the first glyph lands at (6, 1)
    // and the second row begins at y 5 or more.
    ui_ = Shelf{0, 5, 0, 5};
    scene_ = Shelf{};
}

// Packs left to right in rows as tall as their tallest glyph, leaving an empty texel between
// neighbours so linear filtering does not mix them. A glyph may be at most 1022 wide or high; a
// larger one returns false with the shelf and outputs untouched.
bool GlyphAtlas::place(Shelf& sh, int w, int h, int* page, int* x, int* y) {
    const int pad = 1;
    if (w + 2 * pad > PAGE || h + 2 * pad > PAGE) return false;
    if (sh.page >= 0 && sh.x + w + pad > PAGE) {
        sh.y += sh.h;
        sh.x = 0;
        sh.h = 0;
    }
    if (sh.page < 0 || sh.y + h + pad > PAGE) {
        auto p = std::make_shared<Image>(PAGE, PAGE);
        p->coverage_only = true;
        for (size_t i = 0; i < p->rgba.size(); i += 4) p->rgba[i] = p->rgba[i + 1] = p->rgba[i + 2] = 255;
        pages_.push_back(p);
        sh = Shelf{int(pages_.size()) - 1, 0, 0, 0};
    }
    *page = sh.page;
    *x = sh.x + pad;
    *y = sh.y + pad;
    sh.x += w + pad;
    sh.h = std::max(sh.h, h + pad);
    return true;
}

const GlyphImage& GlyphAtlas::get(const Font& font, int size_px, int outline_px, uint32_t glyph, Use use) {
    Shelf& shelf = use == Use::Scene ? scene_ : ui_;
    size_px = std::clamp(size_px, 1, 512);
    outline_px = std::clamp(outline_px, 0, 128);
    // The clamps above keep size and outline within their 12 and 8 bits, so the fields cannot
    // overlap.
    const uint64_t key = (uint64_t(font.id() & 0xFFF) << 52) | (uint64_t(size_px) << 40) |
                         (uint64_t(outline_px) << 32) | uint64_t(glyph);
    auto it = map_.find(key);
    if (it != map_.end()) return it->second;
    GlyphImage gi;
    if (glyph & SYNTH_GLYPH) {
        // A drawn stand-in: coverage from the distance to its polygon (in pixels, y down).
        std::vector<glm::vec2> poly = synth_shape(char32_t(glyph & ~SYNTH_GLYPH));
        const float em = float(size_px), grow = float(outline_px) * 0.5f;
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (auto& p : poly) {
            p = glm::vec2(p.x * em, -p.y * em);
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        // The extra pixel on each side leaves room for the soft edge.
        int x0 = int(std::floor(lo.x - grow)) - 1, y0 = int(std::floor(lo.y - grow)) - 1;
        int w = int(std::ceil(hi.x + grow)) + 1 - x0, h = int(std::ceil(hi.y + grow)) + 1 - y0;
        int page, x, y;
        if (!poly.empty() && place(shelf, w, h, &page, &x, &y)) {
            Image& img = *pages_[size_t(page)];
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < w; ++c) {
                    glm::vec2 p(float(x0 + c) + 0.5f, float(y0 + r) + 0.5f);
                    float d = 1e9f;
                    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
                        d = std::min(d, seg_dist(p, poly[j], poly[i]));
                    float sd = inside(p, poly) ? -d : d;  // signed distance, negative inside
                    // Coverage falls from 1 to 0 over one pixel around the contour moved out by
                    // grow. With outline 4, grow is 2, so sd 1.5 gives 1, sd 2 gives 0.5 and sd
                    // 2.5 gives 0.
                    float a = std::clamp(0.5f + grow - sd, 0.f, 1.f);
                    img.at(x + c, y + r)[3] = uint8_t(std::lround(a * 255.f));
                }
            img.mark_dirty(x, y, w, h);
            gi.page = page;
            gi.w = w;
            gi.h = h;
            gi.left = x0;
            gi.top = -y0;
            gi.u0 = float(x) / PAGE;
            gi.v0 = float(y) / PAGE;
            gi.u1 = float(x + w) / PAGE;
            gi.v1 = float(y + h) / PAGE;
        }
        return map_.emplace(key, gi).first->second;
    }
    FT_Face face = font.ft_face();
    FT_Glyph g = nullptr;
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(size_px)) == 0 &&
        FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0 && FT_Get_Glyph(face->glyph, &g) == 0) {
        bool ok = true;
        if (outline_px > 0 && g->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_Stroker st = nullptr;
            if (FT_Stroker_New(stroker_library(face), &st) == 0) {
                // The radius is in 1/64 pixel, so outline_px * 32 is half the outline: 4 gives
                // 128, which is 2 pixels.
                FT_Stroker_Set(st, FT_Fixed(outline_px * 32), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
                // The last argument frees the old glyph once the new one is in g. On failure g
                // stays as it was, so the release at the end covers both cases.
                if (FT_Glyph_StrokeBorder(&g, st, 0, 1) != 0) ok = false;
                FT_Stroker_Done(st);
            } else {
                ok = false;
            }
        }
        if (ok && FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
            FT_BitmapGlyph bg = reinterpret_cast<FT_BitmapGlyph>(g);
            const FT_Bitmap& bm = bg->bitmap;
            int w = int(bm.width), h = int(bm.rows);
            int page, x, y;
            if (w > 0 && h > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY && place(shelf, w, h, &page, &x, &y)) {
                Image& img = *pages_[size_t(page)];
                for (int r = 0; r < h; ++r) {
                    const unsigned char* src = bm.buffer + long(r) * bm.pitch;
                    for (int c = 0; c < w; ++c) img.at(x + c, y + r)[3] = src[c];
                }
                img.mark_dirty(x, y, w, h);
                gi.page = page;
                gi.w = w;
                gi.h = h;
                gi.left = bg->left;
                gi.top = bg->top;
                gi.u0 = float(x) / PAGE;
                gi.v0 = float(y) / PAGE;
                gi.u1 = float(x + w) / PAGE;
                gi.v1 = float(y + h) / PAGE;
            }
        }
    }
    if (g) FT_Done_Glyph(g);
    // References into an unordered_map survive later insertions, so the returned one stays valid
    // as more glyphs are added.
    return map_.emplace(key, gi).first->second;
}

}  // namespace zb::text
