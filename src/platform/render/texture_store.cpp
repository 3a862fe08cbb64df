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
    const bool same_image = t.id && t.img.lock() == img;
    if (same_image && t.version == img->version) return t.id;
    gpu::Driver d;
    if (!t.id) glGenTextures(1, &t.id);
    gl::bind_texture(0, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int64_t sent = 0;
    if (same_image && img->has_dirty_rect()) {
        // Only the rows and columns written since the last upload.
        const int x = img->dirty_x0, y = img->dirty_y0, w = img->dirty_x1 - x, h = img->dirty_y1 - y;
        glPixelStorei(GL_UNPACK_ROW_LENGTH, img->width);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img->at(x, y));
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        sent = int64_t(w) * h * 4;
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     img->rgba.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        sent = int64_t(img->rgba.size());
        gpu::hold(gpu::Held::Textures, sent - t.bytes);
        t.bytes = sent;
    }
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
            glDeleteTextures(1, &it->second.id);
            gl::forget_texture(it->second.id);
            gpu::hold(gpu::Held::Textures, -it->second.bytes);
            it = tex_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace zb
