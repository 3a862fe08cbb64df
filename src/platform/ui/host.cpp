/*
 * Connects one control tree to the window: SDL events become pointer events in view units,
 * hit-testing picks a control, and the control receives them in its own coordinates. A press
 * captures its control under the pointer's id, and later events with that id go there until the
 * release. Captured, hovered and focused controls are kept as a raw pointer plus a life handle,
 * and the handle is checked before the pointer is used, since controls may be destroyed between
 * events. Sizes come from set_view_size(), which also makes this host the main one.
 */
#include "platform/ui/host.h"

namespace zb::ui {

namespace {
glm::vec2 g_view{1920, 1080};
Host* g_main = nullptr;
}
glm::vec2 main_view_size() { return g_view; }
void set_main_view_size(glm::vec2 s) { g_view = s; }

// The root ignores the pointer, so a press that meets no other control falls through the
// interface.
Host::Host() : root_(std::make_unique<Control>()) {
    root_->mouse_filter = MouseFilter::Ignore;
    root_->set_full_rect();
    root_->name = "root";
}

// Another host may have become the main one since, and its registration must survive.
Host::~Host() {
    if (g_main == this) g_main = nullptr;
}

Host* Host::main() { return g_main; }

void Host::set_view_size(glm::vec2 s) {
    view_ = s;
    set_main_view_size(s);
    g_main = this;
}

void Host::layout() {
    root_->update_min_sizes();
    root_->layout_in(view_);
}

// Each axis is scaled separately, while the raster scale follows the height alone. A 1600 by 1200
// target for a 1920 by 1080 view scales x by 0.833 and y by 1.111, and pixel_scale_ is 1.111. The
// view size must not be zero.
void Host::draw(DrawList& dl, glm::ivec2 target_px) {
    dl.clear();
    dl.set_target_size(target_px);
    dl.set_raster_scale(float(target_px.y) / view_.y);
    pixel_scale_ = float(target_px.y) / view_.y;
    Xform s;
    s.x = {float(target_px.x) / view_.x, 0};
    s.y = {0, float(target_px.y) / view_.y};
    dl.push_transform(s);
    root_->draw_tree(dl, Color(1, 1, 1, 1));
    dl.pop_transform();
}

// Depth first, with p_parent in the coordinates of c's parent. Children are tried from last to
// first, so a later sibling wins where two overlap, and a control is considered after all its
// children.
Control* Host::hit_in(Control* c, glm::vec2 p_parent) const {
    if (!c->visible) return nullptr;
    glm::vec2 local = c->local_xform().inverse().apply(p_parent);
    bool inside = c->has_point(local);
    // A clipping control hides its children outside its box, so they cannot be hit there. Without
    // clipping, a child that sticks out of its parent can still be hit.
    if (c->clip_contents && !inside) return nullptr;
    const auto& ch = c->children();
    for (size_t i = ch.size(); i-- > 0;)
        if (Control* r = hit_in(ch[i].get(), local)) return r;
    if (c->mouse_filter != MouseFilter::Ignore && inside) return c;
    return nullptr;
}

Control* Host::hit(glm::vec2 p) const { return hit_in(root_.get(), p); }

bool Host::pointer(PointerEvent e) {
    const glm::vec2 at = e.pos;
    // Computed afresh for each delivery, because an earlier handler may have moved the controls.
    auto local_event = [&](Control* c) {
        PointerEvent le = e;
        le.pos = c->global_xform().inverse().apply(at);
        le.inside = c->is_visible_in_tree() && c->has_point(le.pos);
        return le;
    };
    if (e.type == PointerEvent::Down) {
        Control* c = hit(at);
        TextField* field = dynamic_cast<TextField*>(c);
        // Focus moves before the press is delivered. Pressing anything but a field clears the
        // focus, and pressing the focused field again changes nothing.
        if (field != focused_field() && (field || focused_field())) focus(field);
        while (c) {
            // The handle and the parent are fetched before delivery, since the handler may destroy
            // c.
            LifeHandle h = c->handle();
            Control* parent = c->parent();
            bool took = c->deliver_pointer(local_event(c));
            if (!h.alive()) return true;  // the press closed its own view
            if (took || c->mouse_filter == MouseFilter::Stop) {
                // A Stop control captures the pointer even when it did not take the press, so the
                // press goes no further up.
                capture_[e.id] = {c, h};
                return true;
            }
            c = parent;
            while (c && c->mouse_filter == MouseFilter::Ignore) c = c->parent();
        }
        return false;
    }
    auto it = capture_.find(e.id);
    if (it != capture_.end()) {
        // Copied out because the erase invalidates the iterator. Erasing before delivery means the
        // handler already sees the pointer as released.
        Capture cap = it->second;
        if (e.type == PointerEvent::Up) capture_.erase(it);
        // If the captured control is gone the event is dropped, yet still reported as used, so the
        // rest of a drag does not leak to what lies underneath.
        if (cap.h.alive()) cap.c->deliver_pointer(local_event(cap.c));
        return true;
    }
    if (e.type == PointerEvent::Move) {
        Control* h = hit(at);
        Control* old = hover_.h.alive() ? hover_.c : nullptr;
        if (h != old) {
            if (auto* b = dynamic_cast<Button*>(old)) b->set_hovered(false);
            if (auto* b = dynamic_cast<Button*>(h)) b->set_hovered(true);
            hover_ = h ? Capture{h, h->handle()} : Capture{};
        }
        return h && h->mouse_filter == MouseFilter::Stop;
    }
    return false;
}

// The cast holds because focus() is the one place that sets focus_, and it takes a TextField.
TextField* Host::focused_field() const { return focus_.h.alive() ? static_cast<TextField*>(focus_.c) : nullptr; }

// The old field is told first, so two fields are not focused at once. The SDL calls are skipped
// when video was not started, which lets focus work without a window.
void Host::focus(TextField* f) {
    if (TextField* old = focused_field()) old->set_focused(false);
    focus_ = f ? Capture{f, f->handle()} : Capture{};
    if (f) {
        f->set_focused(true);
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
    } else if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_StopTextInput();
    }
}

bool Host::handle_event(const SDL_Event& e, glm::ivec2 px /* window size */) {
    // In a 960 by 540 window with a 1920 by 1080 view, mouse (480, 270) becomes (960, 540). The
    // max keeps a zero-sized window from dividing by zero.
    auto to_view = [&](float x, float y) {
        return glm::vec2(x * view_.x / float(std::max(1, px.x)), y * view_.y / float(std::max(1, px.y)));
    };
    PointerEvent pe;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) return false;  // the finger event comes too
            pe.type = e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Down : PointerEvent::Up;
            pe.pos = to_view(float(e.button.x), float(e.button.y));
            // Mouse ids are negative (left is -1, right is -3) and finger ids are not, so the two
            // cannot share a capture.
            pe.id = -int(e.button.button);
            return pointer(pe);
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            pe.type = PointerEvent::Move;
            pe.pos = to_view(float(e.motion.x), float(e.motion.y));
            // Motion with the left button held reuses that button's id and so reaches the control
            // it pressed. Other motion gets -100 and goes on to the hover code.
            pe.id = (e.motion.state & SDL_BUTTON_LMASK) ? -int(SDL_BUTTON_LEFT) : -100;
            return pointer(pe);
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            pe.type = e.type == SDL_FINGERDOWN ? PointerEvent::Down
                      : e.type == SDL_FINGERUP ? PointerEvent::Up
                                               : PointerEvent::Move;
            pe.pos = glm::vec2(e.tfinger.x * view_.x, e.tfinger.y * view_.y);
            // The mask keeps the low 30 bits, so the id fits an int and stays non-negative.
            pe.id = int(e.tfinger.fingerId & 0x3FFFFFFF);
            return pointer(pe);
        case SDL_TEXTINPUT:
            if (TextField* f = focused_field()) {
                f->insert_text(e.text.text);
                return true;
            }
            return false;
        case SDL_KEYDOWN:
            if (TextField* f = focused_field()) {
                if (e.key.keysym.sym == SDLK_BACKSPACE) f->backspace();
                else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) f->submit();
                else return false;
                return true;
            }
            return false;
        default: return false;
    }
}

}  // namespace zb::ui
