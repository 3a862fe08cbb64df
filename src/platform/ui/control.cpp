/*
 * Keeps the widget tree, works out sizes and places, and draws it. update_min_sizes gathers
 * minimum sizes from the leaves up, then layout_in or fit places controls from the root down; both
 * read min_, so the minimum pass has to come before layout. Drawing and the transforms use the
 * position and size that layout stored. The sound hook is a single shared function outside the
 * tree.
 */
#include "platform/ui/control.h"

#include <algorithm>
#include <cmath>

namespace zb::ui {

namespace {
std::function<void(const std::string&)>& sound_hook() {
    static std::function<void(const std::string&)> f;
    return f;
}
}  // namespace

void set_sound_hook(std::function<void(const std::string&)> fn) { sound_hook() = std::move(fn); }
void play_sound(const std::string& name) {
    if (sound_hook()) sound_hook()(name);
}

Control::Control() = default;
Control::~Control() = default;

Control* Control::add(std::unique_ptr<Control> child) {
    if (!child) return nullptr;
    child->parent_ = this;
    children_.push_back(std::move(child));
    return children_.back().get();
}

std::unique_ptr<Control> Control::take(Control* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == child) {
            // Ownership leaves the slot before erase; otherwise erase would destroy the child
            // being handed over.
            std::unique_ptr<Control> out = std::move(*it);
            children_.erase(it);
            out->parent_ = nullptr;
            return out;
        }
    }
    return nullptr;
}

void Control::clear_children() { children_.clear(); }

void Control::set_full_rect() {
    set_anchors(0, 0, 1, 1);
    set_offsets(0, 0, 0, 0);
}
void Control::set_anchors(float l, float t, float r, float b) {
    anchor[0] = l;
    anchor[1] = t;
    anchor[2] = r;
    anchor[3] = b;
}
void Control::set_offsets(float l, float t, float r, float b) {
    offset[0] = l;
    offset[1] = t;
    offset[2] = r;
    offset[3] = b;
}

void Control::update_min_sizes() {
    // Children first, since a container's content size is built from their min_.
    for (auto& c : children_) c->update_min_sizes();
    min_ = glm::max(custom_min_size, content_min_size());
}

void Control::set_size_(glm::vec2 s) {
    bool changed = s != size_;
    size_ = s;
    // The size and pivot are already new when handlers run, but the children have not been placed
    // again yet.
    if (changed) {
        if (pivot_follows_centre) pivot = s * 0.5f;
        resized.emit();
    }
}

void Control::layout_in(glm::vec2 ps) {
    glm::vec2 a(anchor[0] * ps.x + offset[0], anchor[1] * ps.y + offset[1]);
    glm::vec2 b(anchor[2] * ps.x + offset[2], anchor[3] * ps.y + offset[3]);
    pos_ = a;
    // Anchors 0 and 1 with offsets 10 and -10 in a parent 200 wide give a width of 180; a minimum
    // of 190 wins and grows the control to the right, since the left edge is fixed.
    set_size_(glm::max(b - a, min_));
    layout_children();
}

void Control::fit(const Rect& r) {
    pos_ = r.pos;
    set_size_(glm::max(r.size, min_));
    layout_children();
}

void Control::layout_children() {
    for (auto& c : children_) c->layout_in(size_);
}

Xform Control::local_xform() const {
    // parent <- translate(pos + pivot) * rotate * scale * translate(-pivot)
    float cs = std::cos(rotation), sn = std::sin(rotation);
    Xform t;
    t.x = glm::vec2(cs, sn) * scale.x;
    t.y = glm::vec2(-sn, cs) * scale.y;
    // Chosen so that the pivot lands on pos_ + pivot whatever the scale or rotation.
    t.o = pos_ + pivot - (t.x * pivot.x + t.y * pivot.y);
    return t;
}

Xform Control::global_xform() const {
    Xform t = local_xform();
    for (const Control* p = parent_; p; p = p->parent_) t = p->local_xform() * t;
    return t;
}

bool Control::is_visible_in_tree() const {
    for (const Control* c = this; c; c = c->parent_)
        if (!c->visible) return false;
    return true;
}

void Control::draw_tree(DrawList& dl, const Color& parent_mod) {
    if (!visible) return;
    Color m = parent_mod * modulate;
    // Zero alpha skips the whole subtree, before anything is pushed that would need a pop.
    if (m.a <= 0) return;
    dl.push_transform(local_xform());
    draw(dl, m * self_modulate);
    if (clip_contents) dl.push_clip({{0, 0}, size_});
    for (auto& c : children_) c->draw_tree(dl, m);
    if (clip_contents) dl.pop_clip();
    dl.pop_transform();
}

}  // namespace zb::ui
