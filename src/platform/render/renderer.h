#pragma once
// The OpenGL ES 3.0 renderer. It draws a Scene (scene.h) as one camera sees it into a View, an
// offscreen target whose picture can be read back once a frame has been drawn, or onto the
// window's framebuffer. Meshes and instance buffers are uploaded the first time they are drawn
// and again after their `version` changes.
//
// Headless use (tools, tests, contact sheets), with SDL_VIDEODRIVER=offscreen:
//
//   zb::Scene scene;
//   zb::Vox b;  b.box({0, 0.5, 0}, {1, 1, 1}, zb::hex("#c04040"));
//   auto n = zb::Node::make("box");  n->mesh = b.commit();  scene.root->add_child(n);
//   scene.sun.energy = 0.8f;  scene.env.ambient_energy = 0.5f;
//   zb::Camera cam;  cam.size = 6;  cam.look_at({5, 4.2f, 5}, {0, 0.5f, 0});
//   zb::Image img = zb::render_image(scene, cam, 320, 200);     // empty Image on failure
//   zb::write_png("box.png", img);
//
// Draw order: opaque surfaces (grouped by program and material), then alpha-blended and additive
// ones (far to near), then texts and anything drawn without depth test (by render priority, then
// far to near). Text materials (Material::Kind::Text) may also ask through their parameters:
// "billboard" = 1 turns the surface toward the camera, "no_depth_test" = 1 draws it over
// everything. Front faces wind clockwise, as the voxel builder makes them. The shadow pass draws every opaque surface of a node whose cast_shadow is set
// into an orthographic shadow map around the camera's view centre. Surfaces whose bounding box
// lies outside the view are skipped in the colour pass (outside the shadow map's box, in the
// shadow pass); instanced meshes are always drawn.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/image.h"
#include "platform/render/scene.h"

namespace zb {

struct GpuGraveyard;  // GL names released by objects that died away from the render thread
class TextureStore;
class Renderer;

// How a frame reaches the window, chosen from what the driver offers (choose_frame_path):
// - Direct: straight into a window that is multisampled as asked and stores sRGB (its encoding
//   switched off for the interface); nothing is resolved or copied by us.
// - TileTexture: into a texture through GL_EXT_multisampled_render_to_texture, so the samples
//   stay in tile memory and resolve as each tile is written; then one copy to the window.
// - Resolve: the fallback: a multisampled target resolved into the texture by a blit, then the
//   copy; samples and depth are invalidated as soon as they are used.
// - Single: no multisampling: into the texture, then the copy.
// The copy encodes the linear picture for a window that stores plain bytes.
enum class FramePath { Direct, TileTexture, Resolve, Single };
struct FrameCaps {
    int want_samples = 4;
    bool msrtt = false;         // GL_EXT_multisampled_render_to_texture with its entry points
    int msrtt_max_samples = 0;
    int window_samples = 0;     // of the window's framebuffer
    bool window_srgb = false;   // the window's colour is sRGB-encoded
    bool window_depth = false;  // the window has a depth buffer
    bool srgb_write_control = false;  // GL_EXT_sRGB_write_control
};
FramePath choose_frame_path(const FrameCaps& caps);
const char* frame_path_name(FramePath p);

struct FrameStats {
    int draw_calls = 0;         // every draw call of the frame, shadow pass included
    int shadow_draw_calls = 0;  // of which in the shadow pass
    int64_t triangles = 0;      // triangles submitted in the colour pass
    std::map<std::string, int> by_material;  // colour-pass draw calls per material name (0: none this frame)
    int culled = 0;             // surfaces outside the view, not drawn
    int fixed_shadow_redraws = 0;  // times the fixed casters' cached map was drawn (since the renderer began)
    int64_t instances_uploaded = 0;  // instance entries sent to the GPU
    void clear() {
        draw_calls = shadow_draw_calls = culled = 0;
        triangles = instances_uploaded = 0;
        for (auto& [name, n] : by_material) n = 0;  // keys stay: no allocation per frame
    }
};

// An offscreen colour target, stored as sRGB so that blending runs in linear space. msaa is the number of samples (0 or 1: none); it may be changed
// at any time and takes effect at the next frame.
class View {
public:
    View(int width, int height, int msaa = 4);
    ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    void resize(int width, int height);
    void set_msaa(int samples);
    int width() const { return w_; }
    int height() const { return h_; }
    int msaa() const { return msaa_; }
    // True once a frame has been drawn into the view at its current size.
    bool drawn() const { return drawn_; }
    // A copy of the last drawn picture (rows top to bottom) that outlives the view; an empty
    // Image when nothing has been drawn yet.
    Image read_image() const;
    // The colour texture holding the last picture (0 before the first frame). It is an sRGB
    // texture: sampling it gives linear values, so a drawer that writes plain bytes encodes them
    // again (as render_to_screen's copy does). read_image() gives the stored sRGB bytes.
    unsigned texture() const { return tex_; }

private:
    friend class Renderer;
    bool prepare(int max_samples, const Renderer& r);  // (re)creates the GL objects when size or samples changed
    void release();
    int w_, h_, msaa_;
    int built_w_ = 0, built_h_ = 0, built_samples_ = -1;
    bool built_on_tile_ = false;
    bool drawn_ = false;
    unsigned fbo_ = 0, tex_ = 0, depth_ = 0;           // resolved target (depth used without msaa)
    unsigned ms_fbo_ = 0, ms_color_ = 0, ms_depth_ = 0; // multisampled target
    int64_t bytes_ = 0;                                // held on the GPU
    std::weak_ptr<GpuGraveyard> ctx_;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the two programs from the asset folder's shaders/. Needs a current GLES 3.0
    // context. False (with error()) when a file is missing or does not compile.
    bool init();
    bool ready() const { return ready_; }
    const std::string& error() const { return error_; }

    // One frame of the scene into the view. The camera's viewport is taken as the view's size.
    void render(Scene& scene, const Camera& camera, View& target);
    // One frame onto the window framebuffer (0) of that size, through an internal view so that
    // multisampling can be switched while running (set_msaa); the view's sRGB picture is copied
    // over by a small pass that encodes it again, leaving blending, depth test and culling off.
    // `keep`: the picture is kept for show_kept (that frame goes through the internal view, also
    // where the window could take it straight).
    void render_to_screen(Scene& scene, const Camera& camera, int width, int height, bool keep = false);
    // Shows the picture the last kept frame drew again, without drawing a scene: false when
    // none is kept at that size.
    bool show_kept(int width, int height);
    // Sends a mesh to the GPU now, ahead of the frame that first draws it.
    void upload_ahead(const MeshPtr& mesh);
    // Does now what the next frame of the scene would do first and draws nothing: every mesh and
    // instance buffer sent, the fixed casters' shadows drawn into their cached map.
    void prepare(Scene& scene, const Camera& camera, int width, int height);
    void set_msaa(int samples) { msaa_ = samples; }
    int msaa() const { return msaa_; }
    // Vertex, index and instance buffer bytes alive on the GPU (every renderer of the process).
    static int64_t gpu_buffer_bytes();
    // The textures made from images (glyph pages and the like), for the interface backend to share.
    TextureStore& textures();
    // Deletes at once what died since the last frame and waits for the driver to let it go, so a
    // new run starts with the old one's buffers gone rather than a frame or two later.
    void release_now();
    // What the driver offers, read at init(); the path the last render_to_screen took.
    const FrameCaps& caps() const;
    FramePath frame_path() const { return path_; }

    // Counters of the last frame drawn.
    const FrameStats& stats() const { return stats_; }

    struct Impl;

private:
    friend class View;
    // Where the scene is drawn: a framebuffer of a size, and what of it may be dropped after.
    struct Target {
        unsigned fbo = 0;
        int w = 0, h = 0;
        enum class Discard { Depth, DepthStencil, ColorDepth } discard = Discard::Depth;
    };
    // `colour` off: everything before the colour pass but the moving casters' map (prepare).
    void draw_scene(Scene& scene, const Camera& camera, const Target& target, bool colour = true);
    void copy_to_window(int width, int height);
    bool kept_ = false;  // the internal view holds a kept picture
    std::unique_ptr<Impl> impl_;
    FramePath path_ = FramePath::Resolve;
    // GPU objects hand their GL names here when they die; they are deleted at the next frame on
    // the thread that renders (a mesh may be dropped anywhere, even after the renderer is gone).
    std::shared_ptr<GpuGraveyard> alive_;
    bool ready_ = false;
    int msaa_ = 4;
    std::unique_ptr<View> screen_;
    FrameStats stats_;
    std::string error_;
};

// Renders one frame of the scene into a picture, with the process's hidden GL context and a
// shared renderer (made at first use). The camera's viewport is set to the picture's size. An
// empty Image (and *error) when no context or program could be made.
Image render_image(Scene& scene, Camera& camera, int width, int height, int msaa = 4, std::string* error = nullptr);
// The shared renderer of render_image (null when it could not be made).
Renderer* shared_renderer(std::string* error = nullptr);

}  // namespace zb
