#pragma once
// A rival's recorded run replayed in the chase: a see-through copy of the match car in the
// rival's colour, a figure while the rival was on foot, and the rival's name over it.
#include <string>

#include "game/world/ghost_track.h"
#include "platform/core/color.h"
#include "platform/render/scene.h"

namespace zb {

class GhostCar {
public:
    static constexpr float ALPHA = 0.42f;
    static constexpr float LABEL_HEIGHT = 2.2f;
    static constexpr float LABEL_PIXEL = 0.0016f;  // of the view's held extent per font pixel
    static constexpr int LABEL_FONT = 40;
    static constexpr int LABEL_OUTLINE = 10;
    static constexpr double LINGER = 2.0;  // seconds shown at the last sample after the track ends

    NodePtr node = Node::make("Ghost");
    NodePtr body, figure, label;
    GhostTrack track;
    std::string name;

    // Builds the ghost's parts; with build_scene off (lean headless runs) only the nodes.
    void setup(GhostTrack t, const std::string& model, const Color& colour, const std::string& rival_name,
               bool build_scene = true);
    // Poses the ghost at chase time t: hidden once the track is done and t lies more than LINGER
    // beyond its end; the body shows except on foot, the figure only on foot.
    void show_at(double t);
    // The label keeps one size on screen: its scale follows the camera's held extent.
    void set_view_extent(float extent);

    // What show_at last found (for tests and the tool).
    GhostTrack::Sample shown;
};

}  // namespace zb
