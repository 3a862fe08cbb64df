#pragma once
// Rasterised glyphs packed into shared atlas pages, cached per face, pixel size and outline width.
// Pages are RGBA images holding white with the glyph's coverage as alpha, so one texture serves
// fills and outlines in any colour (the vertex colour tints them). Page 0 keeps a small white
// block at its top-left corner for untextured shapes, so shapes and text share one texture.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include "platform/render/image.h"
#include "platform/text/font.h"

namespace zb::text {

struct GlyphImage {
    int page = -1;           // -1: nothing to draw (a space)
    int w = 0, h = 0;        // bitmap size in pixels
    int left = 0, top = 0;   // bitmap's top-left from the pen point (top: up from the baseline)
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

class GlyphAtlas {
public:
    static constexpr int PAGE = 1024;
    static GlyphAtlas& shared();

    // outline_px > 0 gives the glyph's outline ring (the border outside the shape, outline_px / 2
    // wide on each side of the contour), drawn under the fill.
    // Glyphs of the interface and glyphs of texts in the scene fill pages of their own (the
    // interface's first page holds the white block too), so neither spreads the other's drawing
    // over more pages: an interface list then draws from one page, in a handful of commands.
    enum class Use { Interface, Scene };
    const GlyphImage& get(const Font& font, int size_px, int outline_px, uint32_t glyph, Use use = Use::Interface);

    const std::vector<std::shared_ptr<Image>>& pages() const { return pages_; }
    // Texture coordinate of a white texel on page 0.
    glm::vec2 white_uv() const { return {1.5f / PAGE, 1.5f / PAGE}; }
    void clear();
    size_t count() const { return map_.size(); }

private:
    GlyphAtlas();
    struct Shelf {
        int page = -1;
        int x = 0, y = 0, h = 0;
    };
    bool place(Shelf& shelf, int w, int h, int* page, int* x, int* y);
    struct Hash {
        size_t operator()(uint64_t k) const { return size_t(k ^ (k >> 29)) * size_t(0x9E3779B97F4A7C15ull); }
    };
    std::unordered_map<uint64_t, GlyphImage, Hash> map_;
    std::vector<std::shared_ptr<Image>> pages_;
    Shelf ui_, scene_;
};

}  // namespace zb::text
