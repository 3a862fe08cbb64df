#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

namespace zb {

// RGBA8 image, rows top to bottom.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    uint32_t version = 0;  // bump after editing pixels so a texture made from it is uploaded again
    // White everywhere with the picture in alpha alone (glyph pages): the GPU keeps one byte a
    // texel and reads it back as white with that alpha.
    bool coverage_only = false;
    // The part written since its texture was last uploaded (empty: unknown, so a new version
    // uploads the whole image). Writers that know what they touched call mark_dirty, and the
    // texture then takes just that rectangle.
    mutable int dirty_x0 = 0, dirty_y0 = 0, dirty_x1 = 0, dirty_y1 = 0;
    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}
    uint8_t* at(int x, int y) { return &rgba[(size_t(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
    bool has_dirty_rect() const { return dirty_x1 > dirty_x0 && dirty_y1 > dirty_y0; }
    void mark_dirty(int x, int y, int w, int h) {
        const int x1 = std::min(width, x + w), y1 = std::min(height, y + h);
        x = std::max(0, x), y = std::max(0, y);
        if (x1 > x && y1 > y) {
            if (has_dirty_rect()) {
                dirty_x0 = std::min(dirty_x0, x), dirty_y0 = std::min(dirty_y0, y);
                dirty_x1 = std::max(dirty_x1, x1), dirty_y1 = std::max(dirty_y1, y1);
            } else {
                dirty_x0 = x, dirty_y0 = y, dirty_x1 = x1, dirty_y1 = y1;
            }
        }
        ++version;
    }
    void clear_dirty() const { dirty_x0 = dirty_y0 = dirty_x1 = dirty_y1 = 0; }
};

}  // namespace zb
