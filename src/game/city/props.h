#pragma once
// The catalogue of breakable street props: each type's collision radius, the colours its debris
// picks from, and its box model, built once and shared by every chunk.
#include <string>
#include <vector>

#include "platform/core/color.h"
#include "platform/render/mesh.h"

namespace zb {

struct PropType {
    std::string id;
    std::string what;
    double r = 0.0;
    std::vector<Color> debris;
};

class Props {
public:
    // The twelve types, in their fixed order.
    static const std::vector<PropType>& TYPES();
    // The row of a type, or nullptr for an id that is not a prop type.
    static const PropType* find(const std::string& id);
    // Collision radius; 0 for an unknown id.
    static double radius(const std::string& id);
    // The type's model as one mesh; the first request builds and caches it, later ones return the
    // same object. An unknown id gets an empty mesh, cached like the others.
    static MeshPtr mesh(const std::string& id);
};

}  // namespace zb
