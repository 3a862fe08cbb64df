#pragma once
// The widget tree. A Control has anchors and offsets into its parent, a minimum size (its own
// plus what its content asks, which propagates up through containers), pivot, scale, rotation,
// modulate (inherited by children) and self-modulate (this control only), and a pointer filter.
// Layout, hit-testing and drawing into a DrawList are plain code with no GL.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/app/lifetime.h"
#include "platform/core/color.h"
#include "platform/ui/draw_list.h"

namespace zb::ui {

template <class... A>
class Signal {
public:
    void connect(std::function<void(A...)> f) { fns_.push_back(std::move(f)); }
    void emit(A... a) {
        // Copy: a handler may connect more handlers (or free the sender's parent) while running.
        auto fns = fns_;
        for (auto& f : fns) f(a...);
    }
    size_t count() const { return fns_.size(); }
    void clear() { fns_.clear(); }

private:
    std::vector<std::function<void(A...)>> fns_;
};

// Stop: takes the pointer and ends it there. Pass: takes it and lets it go on to the parents.
// Ignore: never hit (children still are), so touches reach whatever lies under it.
enum class MouseFilter { Stop, Pass, Ignore };

enum SizeFlags : int { SIZE_SHRINK_BEGIN = 0, SIZE_FILL = 1, SIZE_EXPAND = 2, SIZE_EXPAND_FILL = 3,
                       SIZE_SHRINK_CENTER = 4, SIZE_SHRINK_END = 8 };

struct PointerEvent {
    enum Type { Down, Up, Move } type = Down;
    glm::vec2 pos{0, 0};    // in the control's own coordinates when delivered (view units at the host)
    int id = 0;             // finger or mouse button
    bool inside = true;     // on Move/Up to a captured control: whether the pointer is over it
};

class Control {
public:
    Control();
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // ---- tree ----
    Control* add(std::unique_ptr<Control> child);
    template <class T, class... A>
    T* make(A&&... a) {
        return static_cast<T*>(add(std::make_unique<T>(std::forward<A>(a)...)));
    }
    std::unique_ptr<Control> take(Control* child);  // detaches a child and hands it over
    void clear_children();
    Control* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Control>>& children() const { return children_; }
    LifeHandle handle() const { return life_.handle(); }

    // ---- placement ----
    float anchor[4] = {0, 0, 0, 0};  // left, top, right, bottom, as fractions of the parent
    float offset[4] = {0, 0, 0, 0};  // from the anchor points, in parent units
    void set_full_rect();            // anchors 0,0,1,1 and zero offsets
    void set_anchors(float l, float t, float r, float b);
    void set_offsets(float l, float t, float r, float b);
    glm::vec2 custom_min_size{0, 0};
    int h_flags = SIZE_FILL, v_flags = SIZE_FILL;
    float stretch_ratio = 1;

    // ---- look ----
    glm::vec2 pivot{0, 0};
    glm::vec2 scale{1, 1};
    float rotation = 0;  // radians, clockwise on screen
    Color modulate{1, 1, 1, 1};
    Color self_modulate{1, 1, 1, 1};
    bool visible = true;
    bool clip_contents = false;
    bool pivot_follows_centre = false;  // keep the pivot at the centre whenever resized
    MouseFilter mouse_filter = MouseFilter::Stop;
    std::string name;

    // ---- computed by layout ----
    glm::vec2 position() const { return pos_; }
    glm::vec2 size() const { return size_; }
    Rect rect() const { return {pos_, size_}; }
    Signal<> resized;

    // What the content asks for (children of containers, text, style margins).
    virtual glm::vec2 content_min_size() const { return {0, 0}; }
    // max(custom, content), refreshed for the whole tree by update_min_sizes().
    glm::vec2 min_size() const { return min_; }
    void update_min_sizes();
    // Anchored layout inside a parent of the given size.
    void layout_in(glm::vec2 parent_size);
    // Direct placement by a container (anchors are not used); size is raised to the minimum.
    void fit(const Rect& r);
    // Places the children; the default anchors each into this control's size.
    virtual void layout_children();

    // ---- drawing ----
    // Draws this control only, in its own coordinates; m is the inherited modulate times
    // self-modulate.
    virtual void draw(DrawList&, const Color& m) { (void)m; }
    void draw_tree(DrawList& dl, const Color& parent_mod);

    // ---- input ----
    // True when the control takes the event. Down events arrive only when the point is inside.
    virtual bool on_pointer(const PointerEvent&) { return false; }
    // Sees every pointer event routed to this control before on_pointer; returning true consumes
    // it (on_pointer is then skipped). Lets an owner watch a list and its items (drag scrolling).
    std::function<bool(const PointerEvent&)> input_hook;
    bool deliver_pointer(const PointerEvent& e) {
        if (input_hook && input_hook(e)) return true;
        return on_pointer(e);
    }
    virtual bool has_point(glm::vec2 local) const { return Rect({0, 0}, size_).has_point(local); }
    Xform local_xform() const;   // own coordinates to the parent's
    Xform global_xform() const;  // own coordinates to the host's view units
    bool is_visible_in_tree() const;

protected:
    void set_size_(glm::vec2 s);
    Control* parent_ = nullptr;
    std::vector<std::unique_ptr<Control>> children_;
    glm::vec2 pos_{0, 0}, size_{0, 0}, min_{0, 0};
    Lifetime life_;
};

// A flat coloured rectangle.
class ColorRect : public Control {
public:
    explicit ColorRect(Color c = Color(1, 1, 1, 1)) : color(c) {}
    Color color;
    void draw(DrawList& dl, const Color& m) override { dl.rect({{0, 0}, size_}, color * m); }
};

// The sound the toolkit asks for (a button's "click"). Does nothing until the game's sound
// service installs a player; true when an installed player took it.
void set_sound_hook(std::function<void(const std::string&)> fn);
bool play_sound(const std::string& name);

}  // namespace zb::ui
