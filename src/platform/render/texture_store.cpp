/*
 * Keeps one texture per image address and refreshes it in get() when the image's version differs
 * from the one last sent. A weak pointer in each entry tells whether the address still belongs to
 * the same image, and lets drop_dead() find entries whose image has gone. Each entry's byte count
 * feeds the held-memory total, so creating, resizing and deleting a texture all adjust it. Uploads
 * and deletions need a current GL context.
 */
#include "platform/render/texture_store.h"

#include "platform/render/gl_state.h"
#include "platform/render/gpu_stats.h"

namespace zb {

TextureStore::~TextureStore() {
    for (auto& [k, t] : tex_) {
        glDeleteTextures(1, &t.id);
        gl::forget_texture(t.id);
        gpu::hold(gpu::Held::Textures, -t.bytes);
    }
}

GLuint TextureStore::get(const std::shared_ptr<const Image>& img, bool glyph_page) {
    if (!img || img->width <= 0 || img->height <= 0 ||
        img->rgba.size() != size_t(img->width) * size_t(img->height) * 4)
        return 0;
    Tex& t = tex_[img.get()];
    // A new image can be allocated at a dead one's address. Comparing the locked pointer catches
    // this, and the texture name is then reused with a full upload.
    const bool same_image = t.id && t.img.lock() == img;
    if (same_image && t.version == img->version) return t.id;
    gpu::Driver d;
    if (!t.id) glGenTextures(1, &t.id);
    gl::bind_texture(0, t.id);
    // Coverage rows can have any length: with GL's default alignment of 4, a 5-texel row would be
    // read as 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int64_t sent = 0;
    // An image of coverage alone (a glyph page) is kept as one byte a texel.
    if (!same_image) t.coverage = img->coverage_only;  // kept for the texture's life
    const bool cov = t.coverage;
    const int bpp = cov ? 1 : 4;
    const GLenum format = cov ? GL_RED : GL_RGBA;
    // Returns the rectangle's first texel and sets the row length to match, so it must run before
    // the upload call. RGBA is read in place with the image's full width as stride; coverage is
    // first packed tightly into alpha_, which the next coverage upload overwrites.
    auto rows = [&](int x, int y, int w, int h) -> const void* {
        if (!cov) {
            glPixelStorei(GL_UNPACK_ROW_LENGTH, img->width);
            return img->at(x, y);
        }
        alpha_.resize(size_t(w) * size_t(h));
        for (int r = 0; r < h; ++r) {
            const uint8_t* src = img->at(x, y + r) + 3;
            uint8_t* dst = &alpha_[size_t(r) * size_t(w)];
            for (int c = 0; c < w; ++c) dst[c] = src[size_t(c) * 4];
        }
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        return alpha_.data();
    };
    if (same_image && img->has_dirty_rect()) {
        // Only the rows and columns written since the last upload.
        const int x = img->dirty_x0, y = img->dirty_y0, w = img->dirty_x1 - x, h = img->dirty_y1 - y;
        const void* data = rows(x, y, w, h);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, format, GL_UNSIGNED_BYTE, data);
        sent = int64_t(w) * h * bpp;
    } else {
        const void* data = rows(0, 0, img->width, img->height);
        glTexImage2D(GL_TEXTURE_2D, 0, cov ? GL_R8 : GL_RGBA8, img->width, img->height, 0, format,
                     GL_UNSIGNED_BYTE, data);
        // No mipmaps are made, and GL's default minifying filter would need them.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (cov) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        }
        sent = int64_t(img->width) * img->height * bpp;
        gpu::hold(gpu::Held::Textures, sent - t.bytes);
        t.bytes = sent;
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl::counted(4);
    gpu::count_upload(sent);
    if (glyph_page) gpu::count_atlas_upload();
    img->clear_dirty();
    t.img = img;
    t.version = img->version;
    return t.id;
}

void TextureStore::drop_dead() {
    for (auto it = tex_.begin(); it != tex_.end();) {
        if (it->second.img.expired()) {
            {
                gpu::Driver d;
                glDeleteTextures(1, &it->second.id);
            }
            gl::forget_texture(it->second.id);
            gpu::hold(gpu::Held::Textures, -it->second.bytes);
            it = tex_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace zb
