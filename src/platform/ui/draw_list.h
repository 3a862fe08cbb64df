#pragma once
// The 2D draw list: every widget and immediate drawing call appends triangles here, in painter's
// order. Shapes and text share the glyph atlas texture (its white block), so a whole page batches
// into a handful of commands, split only by a clip change or a new atlas page. The GL backend draws
// the list; tests and benches inspect it with no GPU.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/core/color.h"
#include "platform/render/image.h"
#include "platform/text/shaper.h"

namespace zb::ui {

struct Rect {
    glm::vec2 pos{0, 0};
    glm::vec2 size{0, 0};
    Rect() = default;
    Rect(float x, float y, float w, float h) : pos(x, y), size(w, h) {}
    Rect(glm::vec2 p, glm::vec2 s) : pos(p), size(s) {}
    glm::vec2 end() const { return pos + size; }
    bool has_point(glm::vec2 p) const { return p.x >= pos.x && p.y >= pos.y && p.x < pos.x + size.x && p.y < pos.y + size.y; }
    bool operator==(const Rect& o) const { return pos == o.pos && size == o.size; }
};

// 2D affine map: p -> o + x * p.x + y * p.y.
struct Xform {
    glm::vec2 x{1, 0}, y{0, 1}, o{0, 0};
    glm::vec2 apply(glm::vec2 p) const { return o + x * p.x + y * p.y; }
    Xform operator*(const Xform& b) const { return {apply(b.x) - o, apply(b.y) - o, apply(b.o)}; }
    Xform inverse() const;
    bool axis_aligned() const { return x.y == 0 && y.x == 0; }
    static Xform translate(glm::vec2 t) { return {{1, 0}, {0, 1}, t}; }
};

struct Vertex {
    glm::vec2 pos;
    glm::vec2 uv;
    uint32_t rgba;  // 8-bit channels, red in the lowest byte
};

// A picture drawn from outside the glyph atlas: a GL texture (a live offscreen view) or an image
// (a copied picture). Both hold colours premultiplied by alpha, as a view cleared to transparent
// black gives them. A view's texture stores sRGB and samples linear, so it is encoded again.
struct TexRef {
    unsigned gl = 0;                      // used when set
    std::shared_ptr<const Image> image;   // else this
    bool linear = false;                  // sampling gives linear values (sRGB storage)
};

struct DrawCmd {
    int page = 0;  // atlas page; -(k + 1) for the k-th entry of textures()
    glm::ivec4 clip{0, 0, -1, -1};  // x, y, w, h in target pixels; w < 0: no clipping
    uint32_t first = 0, count = 0;  // index range
};

uint32_t pack_color(const Color& c);

// Ear clipping of a simple polygon (either winding). Index triples into pts; empty when fewer than
// three points. Degenerate input still gives a best-effort fan instead of looping forever.
std::vector<uint32_t> triangulate(const std::vector<glm::vec2>& pts);
float polygon_area(const std::vector<glm::vec2>& pts);  // absolute area

struct StyleBox;

class DrawList {
public:
    void clear();
    void set_target_size(glm::ivec2 px) { target_ = px; }
    glm::ivec2 target_size() const { return target_; }
    // Target pixels per layout unit of the view. Text is rasterised at its size times this, so a
    // control's own scale (a pop or squash animation) stretches the glyphs instead of rasterising
    // a new size every frame. 0: use the current transform's scale.
    void set_raster_scale(float k) { raster_scale_ = k; }

    void push_transform(const Xform& local);  // combined with the current one
    void pop_transform();
    const Xform& transform() const { return xf_.back(); }
    // Clips to rect (local coordinates; its transformed bounding box), intersected with the current.
    void push_clip(const Rect& r);
    void pop_clip();

    void rect(const Rect& r, const Color& c);
    void quad_uv(const glm::vec2 p[4], const glm::vec2 uv[4], int page, const Color& c);
    void triangles(const std::vector<glm::vec2>& pts, const std::vector<uint32_t>& idx, const Color& c);
    void poly(const std::vector<glm::vec2>& pts, const Color& c);  // filled, concave allowed
    void convex(const std::vector<glm::vec2>& pts, const Color& c);
    void disc(glm::vec2 centre, float r, const Color& c, int segments = 0);
    void line(glm::vec2 a, glm::vec2 b, float width, const Color& c);
    void polyline(const std::vector<glm::vec2>& pts, float width, const Color& c, bool closed = false);
    void arc(glm::vec2 centre, float r, float a0, float a1, int points, float width, const Color& c);
    // A box with per-corner radii (top-left, top-right, bottom-right, bottom-left).
    void rounded_rect(const Rect& r, const float radius[4], const Color& c);
    void style_box(const StyleBox& sb, const Rect& r, const Color& modulate);
    // Draws a laid-out text with its top-left at origin: outline quads of every glyph first, then
    // the fills, so joined letters show no seams.
    void text(const text::Layout& lay, const text::Font& font, glm::vec2 origin, const Color& fill,
              float outline_px = 0, const Color& outline = Color(0, 0, 0, 1));

    // A textured rectangle: uv (0..1, y down) of the picture over r.
    void image(const Rect& r, const TexRef& tex, const Color& c, const Rect& uv = Rect(0, 0, 1, 1));

    // Appends another list recorded in local coordinates, through the current transform, with
    // its colours multiplied by m (a widget's cached drawing).
    void append(const DrawList& local, const Color& m);

    const std::vector<Vertex>& vertices() const { return v_; }
    const std::vector<uint32_t>& indices() const { return idx_; }
    const std::vector<DrawCmd>& commands() const { return cmds_; }
    const std::vector<TexRef>& textures() const { return tex_; }
    size_t draw_calls() const { return cmds_.size(); }

private:
    void begin(int page, size_t nverts);
    float scale() const;
    void glyph_pass(const text::Layout& lay, const text::Font& font, glm::vec2 origin, const Color& c, int outline_raster,
                    int raster, float k, float sc);
    std::vector<Vertex> v_;
    std::vector<uint32_t> idx_;
    std::vector<DrawCmd> cmds_;
    std::vector<TexRef> tex_;
    std::vector<Xform> xf_{Xform{}};
    std::vector<glm::ivec4> clips_{glm::ivec4(0, 0, -1, -1)};
    glm::ivec2 target_{1920, 1080};
    float raster_scale_ = 0;
    std::vector<glm::vec2> scratch_;
};

}  // namespace zb::ui
