#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zb {

// RGBA8 image, rows top to bottom.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    uint8_t* at(int x, int y) { return &rgba[(size_t(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

bool write_png(const std::string& path, const Image& img);
// Reads back the bound framebuffer (GL rows run bottom to top; the image is flipped upright).
Image read_framebuffer(int width, int height);

}  // namespace zb
