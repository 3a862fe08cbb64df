#pragma once
// Offscreen 3D views that live beside the main scene: each holds a world of its own (scene and
// camera) and a target that the renderer draws into once per displayed frame, before the
// interface is drawn, so a widget can show the picture (the garage previews) or a caller can copy
// it out once a frame has been drawn (the car thumbnails).
//
//   auto v = zb::OffscreenView::make(320, 200, 4);
//   v->scene.root->add_child(node);
//   v->on_drawn = [] { ... v->read_image() ... };   // after each frame drawn, GL current
//   zb::OffscreenView::render_live(renderer);        // once per frame, by whoever draws
//
// A view is drawn while it is alive and `active`; dropping the last reference ends it.
#include <functional>
#include <memory>

#include "platform/render/image.h"
#include "platform/render/renderer.h"
#include "platform/render/scene.h"

namespace zb {

class OffscreenView {
public:
    static std::shared_ptr<OffscreenView> make(int width, int height, int msaa);
    ~OffscreenView();
    OffscreenView(const OffscreenView&) = delete;
    OffscreenView& operator=(const OffscreenView&) = delete;

    Scene scene;
    Camera camera;
    bool active = true;  // drawn every frame while set
    // While set, the last picture is kept: the view is not drawn again, but every frame still
    // counts and runs on_drawn (a caller that needs one picture per so many frames).
    bool hold = false;
    // Runs after every frame drawn into the view (the GL context is current then, so the picture
    // can be read). It may drop views, this one included.
    std::function<void()> on_drawn;

    void resize(int width, int height);
    void set_msaa(int samples) { view_.set_msaa(samples); }
    int width() const { return view_.width(); }
    int height() const { return view_.height(); }
    // Frames drawn so far (at any size).
    int frames_drawn() const { return frames_; }
    // The GL texture of the last picture (sRGB storage), 0 before the first frame.
    unsigned texture() const { return view_.drawn() ? view_.texture() : 0; }
    // A copy of the last picture, rows top to bottom; empty before the first frame.
    Image read_image() const { return view_.read_image(); }

    // Draws every live, active view once (oldest first) and runs their on_drawn.
    static void render_live(Renderer& r);
    // For tests and tools without a GPU: counts a frame as drawn for every live, active view and
    // runs their on_drawn, drawing nothing.
    static void pretend_frame();
    static int live_count();

private:
    OffscreenView(int width, int height, int msaa);
    template <class F>
    static void each_live(F&& f);
    void drawn_once();
    View view_;
    int frames_ = 0;
};

}  // namespace zb
