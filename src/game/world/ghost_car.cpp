/*
 * Builds a see-through replay of a rival's run and poses it from the recorded track. setup comes
 * first: it takes over the track, hangs body, figure and label under the root node and ends with a
 * pose at time 0. From then on show_at samples the track, keeps the sample in shown, moves the
 * root and switches between car and figure. set_view_extent touches nothing but the label's scale.
 */
#include "game/world/ghost_car.h"

#include <cmath>
#include <numbers>

#include "game/world/car.h"
#include "platform/render/primitives.h"
#include "platform/render/text3d.h"

namespace zb {

namespace {
// A standing capsule: a cylinder of the radius with a half sphere at either end, the whole
// `height` tall, its foot at y = 0.
MeshPtr capsule_mesh(float radius, float height, const MaterialPtr& mat) {
    constexpr int SEG = 12, RINGS = 4;
    Surface s;
    s.material = mat;
    // A height below twice the radius leaves no straight part, and the shape becomes a sphere of
    // that radius.
    const float mid = std::max(0.0f, height - 2 * radius);
    // Profile from the bottom pole to the top pole: (radius at this ring, height).
    std::vector<std::pair<float, float>> prof;
    for (int i = 0; i <= RINGS; ++i) {
        const float a = -float(std::numbers::pi) / 2 + float(std::numbers::pi) / 2 * float(i) / RINGS;
        prof.push_back({radius * std::cos(a), radius + radius * std::sin(a)});
    }
    // Starts at the equator again, this time mid higher, so the join between the two equator rings
    // forms the cylinder wall.
    for (int i = 0; i <= RINGS; ++i) {
        const float a = float(std::numbers::pi) / 2 * float(i) / RINGS;
        prof.push_back({radius * std::cos(a), radius + mid + radius * std::sin(a)});
    }
    // The first vertex of a ring is repeated at its end to close the seam, so 10 rings of 13 make
    // 130 vertices.
    const uint32_t ring_n = SEG + 1;
    for (const auto& [r, y] : prof)
        for (int k = 0; k <= SEG; ++k) {
            const float t = 2 * float(std::numbers::pi) * float(k) / SEG;
            // The horizontal part has length 1 even at the poles, so normalize never meets a zero
            // vector.
            const glm::vec3 n(std::cos(t), (y - (radius + mid / 2)) / std::max(height, 1e-3f), std::sin(t));
            s.v.emplace_back(r * std::cos(t), y, r * std::sin(t));
            s.n.push_back(glm::normalize(n));
            s.c.emplace_back(1, 1, 1, 1);
        }
    for (uint32_t i = 0; i + 1 < prof.size(); ++i)
        for (uint32_t k = 0; k < SEG; ++k) {
            const uint32_t a = i * ring_n + k, b = a + 1, c = a + ring_n, d = c + 1;
            // Wound so the outside faces the viewer (clockwise seen from outside).
            s.idx.insert(s.idx.end(), {a, c, b, b, c, d});
        }
    auto m = std::make_shared<Mesh>();
    m->surfaces.push_back(std::move(s));
    return m;
}
}  // namespace

void GhostCar::setup(GhostTrack t, const std::string& model, const Color& colour, const std::string& rival_name,
                     bool build_scene) {
    track = std::move(t);
    name = rival_name;
    body = Node::make("GhostBody");
    figure = Node::make("GhostFigure");
    label = Node::make("GhostName");
    // A second setup would hang three more children beside the old ones.
    for (const NodePtr& n : {body, figure, label}) {
        n->cast_shadow = false;
        node->add_child(n);
    }
    if (build_scene) {
        SimpleMaterialOptions o;
        o.albedo = glm::vec4(colour.r, colour.g, colour.b, ALPHA);
        o.unshaded = true;
        o.transparent = true;
        o.vertex_color = true;
        MaterialPtr mat = simple_material(o, "ghost");
        body->mesh = CarModelSource::current().mesh(model, colour);
        // Replaces the car's own materials, so body and figure share one transparent look.
        body->material_override = mat;
        figure->mesh = capsule_mesh(0.22f, 0.9f, mat);
        text::Text3D lo;
        lo.font_px = LABEL_FONT;
        lo.pixel_size = LABEL_PIXEL;
        lo.outline_px = LABEL_OUTLINE;
        lo.color = Color(1, 1, 1, 0.9f);
        lo.outline_color = Color(0, 0, 0, 0.9f);
        lo.billboard = true;
        lo.on_top = true;
        label->mesh = text::make_text3d("fonts/Vazirmatn-Black.ttf", rival_name, lo);
        label->render_priority = 20;
    }
    label->position = glm::vec3(0, LABEL_HEIGHT, 0);
    // Gives the ghost a valid position and visibility before the first tick.
    show_at(0);
}

void GhostCar::show_at(double t) {
    shown = track.sample(t);
    // A finished track of 60 s stays in view up to t = 62 and is hidden after that. An empty track
    // is never shown.
    const bool gone = shown.done && t > track.duration() + LINGER;
    node->visible = !gone && !track.empty();
    // A hidden ghost keeps its last pose, though shown already holds the new sample.
    if (!node->visible) return;
    // The track is flat: its y becomes world z, and height is either 0 or a fixed 0.9 in the air.
    node->position = glm::vec3(float(shown.pos.x), shown.airborne ? 0.9f : 0.0f, float(shown.pos.y));
    // Turned as vehicles are; the label above stays upright (billboard) whatever the turn.
    body->set_rotation_y(-float(shown.heading));
    figure->set_rotation_y(-float(shown.heading));
    body->visible = !shown.on_foot;
    figure->visible = shown.on_foot;
}

void GhostCar::set_view_extent(float extent) {
    // Before setup there is no label, and a zero or non-finite extent keeps the last scale. At
    // extent 20 one font pixel measures 0.0016 * 20 = 0.032 units.
    if (label && std::isfinite(extent) && extent > 0) label->scale = glm::vec3(extent);
}

}  // namespace zb
