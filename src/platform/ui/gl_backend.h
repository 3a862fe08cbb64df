#pragma once
// Draws a DrawList with OpenGL ES 3.0: one vertex and index upload per frame, the glyph pages and
// the pictures through a texture store (shared with the 3D renderer when one is given: one texture
// per page or image, sent again only where it changed), one draw call per list command.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/draw_list.h"

namespace zb {
class TextureStore;
}

namespace zb::ui {

class GlBackend {
public:
    GlBackend();
    ~GlBackend();
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;
    // Needs a current GL context. False (with error()) when the program does not build.
    bool init();
    // Draws over what the framebuffer holds; the viewport is set to target_px.
    void draw(const DrawList& dl, glm::ivec2 target_px);
    const std::string& error() const { return error_; }
    // Takes the glyph page and picture textures from this store (the renderer's) instead of its own.
    void share_textures(TextureStore* store) { shared_ = store; }
    int last_draw_calls() const { return last_calls_; }

private:
    unsigned prog_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
    int u_target_ = -1, u_tex_ = -1, u_mode_ = -1;
    int mode_ = -1;  // what u_mode holds: 0 glyph pages, 1 pictures, 2 pictures sampled linear
    void set_mode(int m);
    std::unique_ptr<TextureStore> own_;
    TextureStore* shared_ = nullptr;
    std::vector<unsigned> pages_;     // this frame's texture of each glyph page
    std::vector<unsigned> pictures_;  // this frame's texture of each of the list's pictures
    std::string error_;
    int last_calls_ = 0;
    int64_t buffer_bytes_ = 0;  // what the vertex and index buffers hold
    glm::ivec2 last_px_{-1, -1};  // the target size the program was last given
};

}  // namespace zb::ui
