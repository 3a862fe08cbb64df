#pragma once
// The 3D scene: plain transform nodes holding meshes or instanced meshes, an orthographic camera,
// one directional light and the environment. All of it is CPU data that simulation and tests use
// with no GPU; the renderer (renderer.h) uploads what it draws, lazily.
//
//   auto scene = std::make_shared<zb::Scene>();
//   auto n = zb::Node::make("house");
//   n->mesh = vox.commit();
//   scene->root->add_child(n);
//   n->queue_free();        // leaves the tree at scene->end_frame()
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/mesh.h"

namespace zb {

struct GpuInstances;  // the renderer's upload of an instance buffer

// One mesh drawn many times in one call: a transform and a colour per instance, and a visible
// count (the first `visible` instances are drawn; -1 draws them all). The instance colour
// multiplies the vertex colour (white leaves the mesh as built).
struct Instances {
    MeshPtr mesh;
    std::vector<glm::mat4> xf;
    std::vector<glm::vec4> color;
    int visible = -1;
    uint32_t version = 0;  // bumped by every write, so the buffer is uploaded again only after changes
    std::shared_ptr<GpuInstances> gpu;
    // Entries written through set()/set_color() since the last upload, so one changed instance
    // uploads one entry. Code that writes the arrays directly bumps `version` (or calls
    // touch_all()); a change the range does not explain uploads everything.
    size_t dirty_lo = 0, dirty_hi = 0;
    bool all_dirty = true;

    void resize(size_t n) {
        xf.resize(n, glm::mat4(1.0f));
        color.resize(n, glm::vec4(1.0f));
        touch_all();
    }
    size_t size() const { return xf.size(); }
    void set(size_t i, const glm::mat4& m) {
        if (i >= xf.size()) return;
        xf[i] = m;
        touch(i);
    }
    void set_color(size_t i, const glm::vec4& c) {
        if (i >= color.size()) return;
        color[i] = c;
        touch(i);
    }
    void set_visible(int n) {
        if (n != visible) ++version;
        visible = n;
    }
    size_t shown() const { return visible < 0 ? xf.size() : std::min(xf.size(), size_t(visible)); }
    void touch(size_t i) {
        if (dirty_hi <= dirty_lo) dirty_lo = i, dirty_hi = i + 1;
        dirty_lo = std::min(dirty_lo, i);
        dirty_hi = std::max(dirty_hi, i + 1);
        ++version;
    }
    void touch_all() {
        all_dirty = true;
        ++version;
    }
};
using InstancesPtr = std::shared_ptr<Instances>;

class Node;
using NodePtr = std::shared_ptr<Node>;

class Node : public std::enable_shared_from_this<Node> {
public:
    std::string name;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    bool visible = true;
    bool cast_shadow = true;  // may change at any time; read by the shadow pass every frame
    // Neither this node nor anything under it moves (the streamed city): their shadows are drawn
    // into a cached map, again only when what it holds changes or the view leaves its window.
    bool fixed = false;
    bool billboard = false;   // turned to face the camera (floating texts)
    glm::vec4 modulate{1.0f}; // multiplies every colour of this node's own surfaces (opacity in alpha)
    int render_priority = 0;  // among texts, higher draws later

    MeshPtr mesh;                  // drawn with its surfaces' materials ...
    MaterialPtr material_override; // ... or with this one for every surface
    InstancesPtr instances;        // an instanced mesh instead of (or beside) `mesh`

    static NodePtr make(std::string name = "");
    virtual ~Node() = default;

    // Reparents: a node that has a parent is taken from it first. Adding a node to itself or to
    // one of its own descendants is refused (false).
    bool add_child(const NodePtr& child);
    void remove_child(Node* child);
    void detach();
    Node* parent() const { return parent_; }
    const std::vector<NodePtr>& children() const { return children_; }
    // First node of that name below this one (breadth first), or null.
    NodePtr find(const std::string& name, bool recursive = true) const;

    // Leaves the tree at the end of the frame (Scene::end_frame); after that alive() is false.
    void queue_free();
    bool free_queued() const { return free_queued_; }
    bool alive() const { return !freed_; }

    void set_rotation_y(float angle);  // about the vertical axis, +x turning toward -z for a > 0
    glm::mat4 local_matrix() const;
    glm::mat4 global_matrix() const;
    glm::vec3 global_position() const { return glm::vec3(global_matrix()[3]); }
    bool visible_in_tree() const;

    // Removes every descendant whose free was queued; they and their subtrees are marked freed.
    void sweep_freed();

private:
    void mark_freed();
    Node* parent_ = nullptr;
    std::vector<NodePtr> children_;
    bool free_queued_ = false;
    bool freed_ = false;
};

// Orthographic camera. `size` is the view's extent in world units along the held axis: its
// height when keep == Height (landscape), its width when keep == Width (portrait).
class Camera {
public:
    enum class Keep { Height, Width };
    Keep keep = Keep::Height;
    float size = 20.0f;
    float near_plane = 1.0f, far_plane = 160.0f;
    glm::vec3 eye{0.0f, 0.0f, 10.0f};
    glm::vec3 center{0.0f};  // the point looked at
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::ivec2 viewport{1280, 720};  // pixels of the view it renders
    // Shifts the shown area across the view plane (world units along the camera's right and up),
    // so a framing can centre a box without moving the camera.
    glm::vec2 offset{0.0f, 0.0f};

    virtual ~Camera() = default;
    void look_at(const glm::vec3& eye, const glm::vec3& center, const glm::vec3& up = glm::vec3(0, 1, 0));
    glm::mat4 view_matrix() const;
    glm::mat4 projection() const;
    // Width and height of the visible view in world units.
    glm::vec2 extent() const;
    // Pixel of the viewport where a world point shows; origin top-left, y down.
    glm::vec2 project(const glm::vec3& world) const;
    // Distance of a world point in front of the camera along its view axis.
    float depth_of(const glm::vec3& world) const;
    glm::vec3 forward() const;
};

struct DirectionalLight {
    glm::vec3 direction{-0.62f, -0.72f, 0.3f};  // the way the light travels (normalised by the renderer)
    glm::vec3 color{1.0f};
    float energy = 1.0f;
    bool shadows = false;
    float shadow_distance = 110.0f;  // shadows are drawn up to this far from the view's centre
    float shadow_bias = 0.04f;       // world units along the light
    float normal_bias = 1.0f;        // along the receiver's normal, in units of the shadow filter's reach
    float shadow_opacity = 1.0f;     // 1: a shadow removes all sunlight; 0: shadows are invisible
    int shadow_map_size = 2048;
};

struct Environment {
    glm::vec4 background{0.1f, 0.1f, 0.12f, 1.0f};  // as "#rrggbb" gives it (sRGB)
    bool transparent = false;                       // clear to alpha 0 (views over an interface)
    glm::vec3 ambient_color{1.0f};
    float ambient_energy = 0.3f;
};

struct Scene {
    NodePtr root = Node::make("root");
    Environment env;
    DirectionalLight sun;
    float time = 0.0f;  // seconds, for animated shaders (water)
    // Frees the nodes queued during the frame. Call once after drawing.
    void end_frame() { root->sweep_freed(); }
};
using ScenePtr = std::shared_ptr<Scene>;

}  // namespace zb
