#pragma once
// The interface host: a root control covering the view (in view units, e.g. 1920 by 1080), the
// layout pass, pointer routing (hit-testing with the pointer filters, capture of a pressed control,
// hover), the focused text field and SDL input translation, and drawing into a DrawList scaled to
// the target's pixels.
#include <map>
#include <memory>

#include <SDL.h>

#include "platform/ui/control.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/widgets.h"

namespace zb::ui {

// The visible size of the main view in view units (set by the host that draws it).
glm::vec2 main_view_size();
void set_main_view_size(glm::vec2 s);

class Host {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    // The host that draws the main view (the last one given a view size), or null.
    static Host* main();
    Control& root() { return *root_; }
    void set_view_size(glm::vec2 s);  // also the main view size
    glm::vec2 view_size() const { return view_; }
    // Target pixels per view unit at the last draw (1 before the first).
    float pixel_scale() const { return pixel_scale_; }
    void layout();
    // Draws the tree for a target of px pixels (the view is stretched to it).
    void draw(DrawList& dl, glm::ivec2 target_px);

    // The topmost control under p (view units) that the filters let be hit, or nullptr.
    Control* hit(glm::vec2 p) const;
    // Routes an event at p (view units). True when the interface used it (a Stop control, or a
    // control that took it); false when it falls through to the game underneath.
    bool pointer(PointerEvent e);
    // Mouse, finger and text input from SDL. window_size is the window's size in the units SDL
    // gives mouse positions in (SDL_GetWindowSize, not the drawable size on high-density screens);
    // finger positions come normalised.
    bool handle_event(const SDL_Event& e, glm::ivec2 window_size);
    TextField* focused_field() const;
    void focus(TextField* f);

private:
    Control* hit_in(Control* c, glm::vec2 p_parent) const;
    struct Capture {
        Control* c = nullptr;
        LifeHandle h;
    };
    std::unique_ptr<Control> root_;
    glm::vec2 view_{1920, 1080};
    float pixel_scale_ = 1;
    std::map<int, Capture> capture_;
    Capture hover_;
    Capture focus_;
};

}  // namespace zb::ui
