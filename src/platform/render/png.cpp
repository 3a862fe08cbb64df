/*
 * Encodes images as PNG in memory before writing them out, and reads pixels back from the current
 * GL read framebuffer.
 */
#include "platform/render/png.h"

#include "platform/core/files.h"

#include "platform/render/gl.h"

// stb's folder is a system include folder of the target, so its code raises no warnings here.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace zb {

bool write_png(const std::string& path, const Image& img, std::string* error) {
    // The encoder trusts the dimensions, so the buffer must match them exactly: a 2 by 2 image
    // needs 16 bytes.
    if (img.width <= 0 || img.height <= 0 || img.rgba.size() != size_t(img.width) * img.height * 4) {
        if (error) *error = "no picture to write";
        return false;
    }
    std::string bytes;
    auto sink = [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size_t(size)); };
    // Encoding goes to memory first, so a failure here returns before the path is touched.
    if (stbi_write_png_to_func(sink, &bytes, img.width, img.height, 4, img.rgba.data(), img.width * 4) == 0) {
        if (error) *error = "the picture could not be encoded";
        return false;
    }
    return files::write_whole(path, bytes, error);
}

Image read_framebuffer(int width, int height) {
    Image img;
    // An empty size gives an empty image without calling GL; otherwise a context must be current.
    if (width <= 0 || height <= 0) return img;
    img.width = width;
    img.height = height;
    std::vector<uint8_t> raw(size_t(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    img.rgba.resize(raw.size());
    const size_t row = size_t(width) * 4;
    // GL returns the bottom row first while Image starts at the top: at height 3, output row 0
    // comes from raw row 2.
    for (int y = 0; y < height; ++y)
        std::copy(raw.begin() + (height - 1 - y) * row, raw.begin() + (height - y) * row, img.rgba.begin() + y * row);
    return img;
}

}  // namespace zb
