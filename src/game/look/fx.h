#pragma once
// The chase world's effects: cube particles (debris, smoke, fire, sparks) from one fixed pool
// drawn as one instanced mesh, tyre skid marks from a fixed ring drawn as another, and floating
// texts that pop up, rise and fade. The world adds node() to its scene once and calls update()
// every displayed frame with the scaled frame time (so effects slow down and pause with the game).
//
// Floating texts are made through a seam: a maker gets the text's style and returns the node that
// shows it (a billboard drawn without depth test); by default the text renderer's 3D text mesh.
// Fx moves, scales and fades that node (position, scale, modulate alpha), so the logic runs the
// same whatever draws the text (tests may install a maker that returns plain nodes). Texts that
// would overlap on the screen are set apart: the older one is lifted above the newer.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/color.h"
#include "platform/render/scene.h"

namespace zb {

class Fx {
public:
    static constexpr int MAX_P = 700;
    static constexpr int MAX_SKID = 900;
    enum K { DEBRIS = 0, SMOKE = 1, FIRE = 2, SPARK = 3 };

    // What the text renderer needs to draw one floating text.
    struct TextStyle {
        std::string msg;
        std::string font = "Vazirmatn-Black";
        int font_size = 72;
        float pixel_size = 0.014f;  // world units per font pixel (0.014 x the text's size)
        int outline_size = 18;
        Color color{1, 1, 1, 1};
        Color outline_color{0.05f, 0.07f, 0.15f, 1.0f};
        bool billboard = true;  // always faces the camera
        bool no_depth = true;   // drawn over everything, the text after its outline
        int render_priority = 10;
    };
    using TextMaker = std::function<NodePtr(const TextStyle&)>;
    // Replaces the default maker (make_floating_text); nullptr restores it.
    static void set_text_maker(TextMaker maker);
    // The default: the shaped text as a 3D text mesh in the Vazirmatn Black typeface.
    static NodePtr make_floating_text(const TextStyle& st);
    // Rasterises the glyphs a floating text of the default style needs (at load, so that the
    // texts of a run find their glyphs ready).
    static void warm_text(const std::string& msg);

    struct FloatText {
        NodePtr node;
        double t = 0.0;
        double life = 1.2;
        std::weak_ptr<Node> follow;
        bool follows = false;
        glm::dvec3 off{0.0};  // start minus the followed object's position, or the start point
        double rise = 1.5;
        glm::dvec3 start{0.0};
        glm::dvec3 last{0.0};
        bool has_last = false;
        // Its extent at full size around its anchor, along the screen's right and up (world
        // units), and how far it has been lifted to keep clear of the texts that came after it.
        glm::dvec2 lo{0.0}, hi{0.0};
        double lift = 0.0;
    };

    Fx();
    // The effects' scene node: add it to the world's scene once (it stays at the origin).
    const NodePtr& node() const { return root_; }

    // One particle; false (and nothing added) when the pool is full.
    bool spawn(K kind, const glm::vec3& p, const glm::vec3& v, const Color& col, float size, float life);
    void burst(const glm::vec3& p, const std::vector<Color>& colors, int n, double power = 5.0, double size = 0.25);
    void sparks(const glm::vec3& p, int n = 8);
    void smoke(const glm::vec3& p, const Color& col = Color(0.35f, 0.35f, 0.37f, 1.0f), double size = 0.5,
               double rise = 1.6);
    void fire(const glm::vec3& p);
    void explosion(const glm::vec3& p);
    // One skid mark at the ground point (p.x, p.z) into the next ring slot.
    void skid(const glm::vec3& p, bool on_road, bool hard, double ang);
    void text(const std::string& msg, const glm::vec3& p, const Color& col = Color(1, 1, 1, 1), double size = 1.0,
              double life = 1.2, const NodePtr& follow = nullptr, double rise = 1.5);
    void clear();
    void update(double dt);

    // Inspection (tests, tools).
    int count() const { return count_; }
    const glm::vec3& position(int i) const { return pos_[size_t(i)]; }
    const glm::vec3& velocity(int i) const { return vel_[size_t(i)]; }
    float life(int i) const { return life_[size_t(i)]; }
    K kind(int i) const { return kind_[size_t(i)]; }
    const Color& color(int i) const { return col_[size_t(i)]; }
    float spin(int i) const { return spin_[size_t(i)]; }
    int next_skid() const { return skid_next_; }
    const InstancesPtr& particle_instances() const { return parts_; }
    const InstancesPtr& skid_instances() const { return skids_; }
    const std::vector<FloatText>& texts() const { return texts_; }
    // Where a text shows on the screen, in world units along the screen's right and up (the
    // chase camera's fixed directions), at full size.
    static glm::dvec2 screen_of(const glm::dvec3& p);
    static bool texts_overlap(const FloatText& a, const FloatText& b);

private:
    void hide_skids();
    void set_texts_apart();
    void remove(int i);
    NodePtr root_;
    InstancesPtr parts_, skids_;
    int count_ = 0;
    std::array<glm::vec3, MAX_P> pos_{}, vel_{};
    std::array<float, MAX_P> life_{}, life0_{}, size_{}, spin_{};
    std::array<K, MAX_P> kind_{};
    std::array<Color, MAX_P> col_{};
    int skid_next_ = 0;
    std::vector<FloatText> texts_;
};

}  // namespace zb
