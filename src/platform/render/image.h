#pragma once
#include <cstdint>
#include <vector>

namespace zb {

// RGBA8 image, rows top to bottom.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    uint32_t version = 0;  // bump after editing pixels so a texture made from it is uploaded again
    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}
    uint8_t* at(int x, int y) { return &rgba[(size_t(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

}  // namespace zb
