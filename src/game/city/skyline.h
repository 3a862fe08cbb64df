#pragma once
// The heights of a chunk's geometry: over every half-unit ground cell, how high the tallest part
// of the block's mesh reaches (rounded up, so it never understates). The questions that need
// heights use it: how high a flying machine must stay over the roofs, and whether a line of
// sight from the chase target toward the camera runs into a building.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/look/vox.h"

namespace zb {

struct Skyline {
    static constexpr double CELL = 0.5;
    // Parts lower than this (roads, lawns, kerbs, low fences) count as ground.
    static constexpr double GROUND = 0.5;

    glm::dvec2 origin{0.0};  // world ground point of the low corner of cell (0, 0)
    int nx = 0, nz = 0;
    std::vector<uint16_t> top;  // decimetres; 0 over ground
    double highest = 0.0;      // the tallest cell

    // From a mesh builder whose positions are relative to the world ground point `at` (its
    // faces four corners each, as the builder adds them).
    void build(const Vox& mesh, const glm::dvec2& at);
    bool empty() const { return top.empty(); }
    // Height at a world ground point (0 outside the grid).
    double at(const glm::dvec2& p) const;
    // The tallest cell meeting the square p +- r.
    double highest_near(const glm::dvec2& p, double r) const;
};

}  // namespace zb
