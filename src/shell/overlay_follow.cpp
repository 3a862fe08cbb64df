/*
 * Compares the body's material override with that of its two overlay nodes, found by name among
 * the visual's children.
 */
#include "shell/overlay_follow.h"

#include "game/world/car.h"
#include "game/cast/car_models.h"

namespace zb {

void follow_body_override(Car& c) {
    if (!c.visual || !c.body) return;
    const MaterialPtr& want = c.body->material_override;
    CarModels::Overlays o;
    bool stale = false;
    for (const NodePtr& n : c.visual->children()) {
        if (!n) continue;
        if (n->name == "stripes") o.stripes_node = n;
        else if (n->name == "spoiler") o.spoiler_node = n;
        else continue;
        stale = stale || n->material_override != want;
    }
    // One mismatch sends both nodes; when both already match, nothing is set.
    if (stale) CarModels::set_overlay_material(o, want);
}

}  // namespace zb
