#pragma once
// The road lattice as the drivers see it, on the ground vectors of the cars: crossings at whole
// multiples of CELL on both axes, roads H to each side of the lattice lines. The city streamer's
// class-wide lattice is the one definition; this only converts.
#include <glm/vec2.hpp>

#include "game/city/city.h"

namespace zb {

struct RoadLattice {
    static constexpr float CELL = static_cast<float>(City::CELL);
    static constexpr float H = static_cast<float>(City::H);

    static bool is_road(glm::vec2 p) { return City::is_road(glm::dvec2(p)); }
    static glm::ivec2 nearest_node(glm::vec2 p) { return City::nearest_node(glm::dvec2(p)); }
    static glm::vec2 node_pos(glm::ivec2 n) { return glm::vec2(City::node_pos(n)); }
};

}  // namespace zb
