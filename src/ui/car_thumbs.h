#pragma once
// CarThumbs: one small picture of every catalogue car in its current paint, for the garage's car
// cards. Pictures are drawn on demand in one offscreen view, one car per two drawn frames, handed
// to whoever asked through a listener and cached for the process; a repainted car is dropped
// (invalidate) and drawn again by the next pass, or by the running one, whichever reaches it.
// It also owns the framing rule that the garage's live previews share.
//
// No instances: state and operations belong to the class.
#include <functional>
#include <memory>

#include <glm/vec3.hpp>

#include "platform/app/lifetime.h"
#include "platform/core/color.h"
#include "platform/render/image.h"
#include "platform/render/mesh.h"
#include "platform/render/offscreen.h"
#include "platform/render/scene.h"

namespace zb {

class CarThumbs {
public:
    static constexpr int WIDTH = 320, HEIGHT = 200;  // pixels of the offscreen view
    using Picture = std::shared_ptr<const Image>;
    using Listener = std::function<void(int car, const Picture& picture)>;

    struct Box {
        glm::vec3 lo{0.0f}, hi{0.0f};
    };
    // The bounding box of a mesh's vertices; false for a mesh without any.
    static bool bounds(const MeshPtr& mesh, Box* out);
    static Box join(const Box& a, const Box& b);

    // Frames an orthographic camera on a box without moving it: the view's height is the larger
    // of the box's height and its width over the aspect as the camera sees them, times margin,
    // and the frustum is shifted so the box sits in the middle.
    static void fit(Camera& cam, const Box& box, float aspect, float margin = 1.1f);

    static void invalidate(int car);
    static Picture cached(int car);
    static int cached_count();
    // Delivers a picture of every car to the listener: the cached ones at once, in ascending
    // order, the others as they are drawn. The listener is called only while owner lives.
    static void render_all(LifeHandle owner, Listener listener);
    static bool busy();
    // The car on the view now, -1 when no pass runs.
    static int drawing();

    // How a drawn view becomes a picture; tests put in their own (default: read the view back).
    static std::function<Image(OffscreenView&)>& grab();
    // The paint of a car's picture and the views' multisampling (the profile's, by default).
    static std::function<Color(int car)>& paint_of();
    static std::function<int()>& msaa();
    // Empties the cache and ends a running pass (tests, tools).
    static void reset();

private:
    static void _show(int car);
    static void _drawn();
    static void _finish();
};

}  // namespace zb
