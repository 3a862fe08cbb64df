#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/image.h"

namespace zb {


bool write_png(const std::string& path, const Image& img);
// Reads back the bound framebuffer (GL rows run bottom to top; the image is flipped upright).
Image read_framebuffer(int width, int height);

}  // namespace zb
