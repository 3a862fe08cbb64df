/*
 * Links nodes into a tree, derives world matrices and visibility from the parent chain, and turns
 * a camera's fields into matrices and pixels. Children are owned through shared pointers while
 * parent_ is a plain back pointer, so linking and unlinking must change both sides. Matrices are
 * not cached: a changed field shows in the next call. queue_free only sets a flag, which
 * sweep_freed acts on later.
 */
#include "platform/render/scene.h"

#include <algorithm>
#include <deque>

#include <glm/gtc/matrix_transform.hpp>

namespace zb {

NodePtr Node::make(std::string name) {
    auto n = std::make_shared<Node>();
    n->name = std::move(name);
    return n;
}

bool Node::add_child(const NodePtr& child) {
    if (!child || child.get() == this) return false;
    // Finding the child among the ancestors means the link would close a loop, and the walks up
    // the parents would then never end.
    for (Node* p = parent_; p; p = p->parent_)
        if (p == child.get()) return false;
    NodePtr keep = child;  // the old parent may hold the last reference
    if (child->parent_) child->parent_->remove_child(child.get());
    child->parent_ = this;
    children_.push_back(keep);
    return true;
}

void Node::remove_child(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const NodePtr& c) { return c.get() == child; });
    if (it == children_.end()) return;
    (*it)->parent_ = nullptr;
    children_.erase(it);
}

void Node::detach() {
    if (parent_) parent_->remove_child(this);
}

NodePtr Node::find(const std::string& wanted, bool recursive) const {
    std::deque<const Node*> open{this};
    while (!open.empty()) {
        const Node* n = open.front();
        open.pop_front();
        for (const auto& c : n->children_) {
            if (c->name == wanted) return c;
            if (recursive) open.push_back(c.get());
        }
    }
    return nullptr;
}

void Node::queue_free() { free_queued_ = true; }

void Node::mark_freed() {
    freed_ = true;
    for (auto& c : children_) c->mark_freed();
}

void Node::sweep_freed() {
    for (size_t i = 0; i < children_.size();) {
        Node* c = children_[i].get();
        if (c->free_queued_) {
            c->mark_freed();
            // The parent link is cleared first because the erase may destroy c. The index stays
            // put, since the next sibling slides into slot i.
            c->parent_ = nullptr;
            children_.erase(children_.begin() + long(i));
            continue;
        }
        c->sweep_freed();
        ++i;
    }
}

void Node::set_rotation_y(float angle) { rotation = glm::angleAxis(angle, glm::vec3(0, 1, 0)); }

glm::mat4 Node::local_matrix() const {
    glm::mat4 m = glm::mat4_cast(rotation);
    // Scaling the rotation's columns equals rotation times scale, so the scale acts along the
    // node's own axes before the turn.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = glm::vec4(position, 1.0f);
    return m;
}

glm::mat4 Node::global_matrix() const {
    glm::mat4 m = local_matrix();
    for (const Node* p = parent_; p; p = p->parent_) m = p->local_matrix() * m;
    return m;
}

bool Node::visible_in_tree() const {
    for (const Node* p = this; p; p = p->parent_)
        if (!p->visible) return false;
    return true;
}

void Camera::look_at(const glm::vec3& e, const glm::vec3& t, const glm::vec3& u) {
    eye = e;
    center = t;
    up = u;
}

glm::mat4 Camera::view_matrix() const { return glm::lookAt(eye, center, up); }

glm::vec2 Camera::extent() const {
    // With size 20 and a 1280x720 viewport, Height gives about 35.6 by 20 and Width gives 20 by
    // 11.25. The minimum of 1 prevents a division by zero for an empty viewport.
    const float aspect = float(std::max(1, viewport.x)) / float(std::max(1, viewport.y));
    if (keep == Keep::Height) return {size * aspect, size};
    return {size, size / aspect};
}

glm::mat4 Camera::projection() const {
    const glm::vec2 e = extent() * 0.5f;
    return glm::ortho(offset.x - e.x, offset.x + e.x, offset.y - e.y, offset.y + e.y, near_plane, far_plane);
}

glm::vec3 Camera::forward() const {
    glm::vec3 f = center - eye;
    float len = glm::length(f);
    return len > 0 ? f / len : glm::vec3(0, 0, -1);
}

glm::vec2 Camera::project(const glm::vec3& world) const {
    glm::vec4 clip = projection() * view_matrix() * glm::vec4(world, 1.0f);
    glm::vec2 ndc = glm::vec2(clip) / (clip.w != 0 ? clip.w : 1.0f);
    // NDC y points up while pixel rows count down, hence the flipped sign: at 1280x720, NDC (0, 0)
    // is pixel (640, 360) and (-1, 1) is (0, 0).
    return {(ndc.x * 0.5f + 0.5f) * float(viewport.x), (0.5f - ndc.y * 0.5f) * float(viewport.y)};
}

float Camera::depth_of(const glm::vec3& world) const { return glm::dot(world - eye, forward()); }

}  // namespace zb
