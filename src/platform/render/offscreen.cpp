/*
 * Keeps a process-wide list of weak references, so being listed does not keep a view alive.
 * Rendering and the pretend frame walk it through the same helper and finish each view with
 * drawn_once(), which is why callbacks behave alike with and without a GPU.
 */
#include "platform/render/offscreen.h"

#include <algorithm>
#include <vector>

namespace zb {

namespace {
std::vector<std::weak_ptr<OffscreenView>>& registry() {
    static std::vector<std::weak_ptr<OffscreenView>> r;
    return r;
}
}  // namespace

OffscreenView::OffscreenView(int width, int height, int msaa) : view_(width, height, msaa) {}

OffscreenView::~OffscreenView() = default;

std::shared_ptr<OffscreenView> OffscreenView::make(int width, int height, int msaa) {
    std::shared_ptr<OffscreenView> v(new OffscreenView(width, height, msaa));
    v->camera.viewport = {std::max(1, width), std::max(1, height)};
    registry().push_back(v);
    return v;
}

void OffscreenView::resize(int width, int height) {
    view_.resize(std::max(1, width), std::max(1, height));
    camera.viewport = {view_.width(), view_.height()};
}

template <class F>
void OffscreenView::each_live(F&& f) {
    auto& reg = registry();
    std::erase_if(reg, [](const std::weak_ptr<OffscreenView>& w) { return w.expired(); });
    // A callback may add or drop views: walk strong copies taken now.
    std::vector<std::shared_ptr<OffscreenView>> now;
    now.reserve(reg.size());
    for (const auto& w : reg)
        if (auto v = w.lock()) now.push_back(std::move(v));
    for (auto& v : now)
        if (v->active) f(*v);
}

void OffscreenView::drawn_once() {
    // Counted before the callback runs, so frames_drawn() already includes this frame there.
    ++frames_;
    scene.end_frame();
    if (on_drawn) {
        auto fn = on_drawn;  // the callback may replace itself
        fn();
    }
}

void OffscreenView::render_live(Renderer& r) {
    each_live([&](OffscreenView& v) {
        // Holding needs a picture to keep, so a held view without one is still rendered first.
        if (v.hold && v.view_.drawn()) {
            v.drawn_once();
            return;
        }
        v.camera.viewport = {v.view_.width(), v.view_.height()};
        r.render(v.scene, v.camera, v.view_);
        if (v.view_.drawn()) v.drawn_once();
    });
}

void OffscreenView::pretend_frame() {
    each_live([](OffscreenView& v) { v.drawn_once(); });
}

int OffscreenView::live_count() {
    int n = 0;
    // Inactive views count too; expired entries are skipped here but stay listed until the next
    // walk.
    for (const auto& w : registry())
        if (!w.expired()) ++n;
    return n;
}

}  // namespace zb
