#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/image.h"

namespace zb {


// Encodes the image and writes it whole; false (with `error` saying why: a missing folder, a full
// disk) when the file could not be written.
bool write_png(const std::string& path, const Image& img, std::string* error = nullptr);
// Reads back the bound framebuffer (GL rows run bottom to top; the image is flipped upright).
Image read_framebuffer(int width, int height);

}  // namespace zb
