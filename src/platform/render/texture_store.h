#pragma once
// GPU textures made from CPU images, one per image, shared by every drawer of the context (the
// 3D renderer and the interface backend both draw glyph pages, through the same textures). A
// texture is sent whole the first time and afterwards only as the rectangle its image marks as
// written (Image::mark_dirty); it is deleted once its image is gone.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/gl.h"
#include "platform/render/image.h"

namespace zb {

class TextureStore {
public:
    TextureStore() = default;
    ~TextureStore();
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    // The texture of the image, brought up to date; 0 for an empty or malformed image.
    // glyph_page: the upload counts as a glyph page upload in the frame statistics. An image
    // marked coverage_only is kept as one byte a texel.
    GLuint get(const std::shared_ptr<const Image>& img, bool glyph_page = false);
    // Deletes the textures of images that no longer exist (once a frame).
    void drop_dead();
    size_t size() const { return tex_.size(); }

private:
    struct Tex {
        std::weak_ptr<const Image> img;
        GLuint id = 0;
        uint32_t version = 0;
        int64_t bytes = 0;
        bool coverage = false;  // one byte a texel, read as white with that alpha
    };
    std::unordered_map<const Image*, Tex> tex_;
    std::vector<uint8_t> alpha_;  // a glyph page's coverage on its way to the GPU
};

}  // namespace zb
