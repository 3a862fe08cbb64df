#pragma once
// The road lattice as the drivers see it: crossings at whole multiples of CELL on both axes, roads
// H to each side of the lattice lines. Pure maths, the same numbers as the city streamer's.
#include <cmath>

#include <glm/vec2.hpp>

namespace zb {

struct RoadLattice {
    static constexpr float CELL = 40.0f;
    static constexpr float H = 6.0f;

    // Within H of a lattice line on either axis.
    static bool is_road(glm::vec2 p) { return std::fabs(line_offset(p.x)) <= H || std::fabs(line_offset(p.y)) <= H; }
    // ((v + H) mod CELL) - H with the modulo taken into [0, CELL).
    static float line_offset(float v) {
        float m = std::fmod(v + H, CELL);
        if (m < 0) m += CELL;
        return m - H;
    }
    // The crossing nearest to p: each coordinate over CELL rounded to the nearest whole
    // number, halves away from zero.
    static glm::ivec2 nearest_node(glm::vec2 p) {
        return {static_cast<int>(std::round(p.x / CELL)), static_cast<int>(std::round(p.y / CELL))};
    }
    static glm::vec2 node_pos(glm::ivec2 n) { return glm::vec2(n) * CELL; }
};

}  // namespace zb
