#pragma once
// Draws a DrawList with OpenGL ES 3.0: one vertex and index upload per frame, one texture per
// atlas page (re-sent only when the page changed) and per picture drawn, one draw call per list
// command.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/draw_list.h"

namespace zb::ui {

class GlBackend {
public:
    GlBackend() = default;
    ~GlBackend();
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;
    // Needs a current GL context. False (with error()) when the program does not build.
    bool init();
    // Draws over what the framebuffer holds; the viewport is set to target_px.
    void draw(const DrawList& dl, glm::ivec2 target_px);
    const std::string& error() const { return error_; }
    int last_draw_calls() const { return last_calls_; }

private:
    unsigned prog_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
    int u_target_ = -1, u_tex_ = -1, u_mode_ = -1;
    // Textures of the pictures drawn (TexRef images), while someone holds the picture.
    struct Picture {
        const Image* key;
        std::weak_ptr<const Image> image;
        unsigned tex = 0;
        uint32_t version = ~0u;
    };
    std::list<Picture> pictures_;
    unsigned picture_texture(const std::shared_ptr<const Image>& img);
    struct Page {
        unsigned tex = 0;
        uint32_t version = ~0u;
    };
    std::vector<Page> pages_;
    std::string error_;
    int last_calls_ = 0;
};

}  // namespace zb::ui
