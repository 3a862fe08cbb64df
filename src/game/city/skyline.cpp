/*
 * Turns a block's mesh into a grid of heights and answers height questions from it. build must run
 * first: it sizes the grid to the geometry, then lets each face raise the cells it meets. at and
 * highest_near only read the result and give 0 while the grid is empty. Mesh positions are
 * relative to a ground point, while the grid and the questions use world coordinates.
 */
#include "game/city/skyline.h"

#include <algorithm>
#include <cmath>

namespace zb {

namespace {
// Uses floor rather than a plain cast: a point 0.2 before the origin gives cell -1, which at()
// rejects, where truncation would give 0.
int cell_of(double v, double o) { return int(std::floor((v - o) / Skyline::CELL)); }
}  // namespace

void Skyline::build(const Vox& mesh, const glm::dvec2& at) {
    top.clear();
    nx = nz = 0;
    highest = 0.0;
    // The grid covers what stands above the ground.
    glm::dvec2 lo(1e30), hi(-1e30);
    for (const glm::vec3& v : mesh.v) {
        if (v.y < GROUND) continue;
        lo = glm::min(lo, glm::dvec2(v.x, v.z));
        hi = glm::max(hi, glm::dvec2(v.x, v.z));
    }
    // With no corner at GROUND or above, lo keeps its huge start value and the grid stays empty.
    if (lo.x > hi.x) return;
    origin = at + glm::dvec2(std::floor(lo.x / CELL) * CELL, std::floor(lo.y / CELL) * CELL);
    nx = cell_of(at.x + hi.x, origin.x) + 1;
    nz = cell_of(at.y + hi.y, origin.y) + 1;
    top.assign(size_t(nx) * size_t(nz), 0);
    // Each face (the builder adds every face and quad as four corners) raises every cell its
    // ground box meets to its highest corner: a wall marks the cells along its foot, a roof the
    // cells under it.
    for (size_t f = 0; f + 3 < mesh.v.size(); f += 4) {
        const glm::vec3* q = &mesh.v[f];
        const double y = std::max({q[0].y, q[1].y, q[2].y, q[3].y});
        if (y < GROUND) continue;
        const double lx = std::min({q[0].x, q[1].x, q[2].x, q[3].x}), hx = std::max({q[0].x, q[1].x, q[2].x, q[3].x});
        const double lz = std::min({q[0].z, q[1].z, q[2].z, q[3].z}), hz = std::max({q[0].z, q[1].z, q[2].z, q[3].z});
        // A face may have corners below GROUND that the bounds left out, so its cells are clamped
        // to the grid.
        const int x0 = std::clamp(cell_of(at.x + lx, origin.x), 0, nx - 1);
        const int x1 = std::clamp(cell_of(at.x + hx, origin.x), 0, nx - 1);
        const int z0 = std::clamp(cell_of(at.y + lz, origin.y), 0, nz - 1);
        const int z1 = std::clamp(cell_of(at.y + hz, origin.y), 0, nz - 1);
        // Whole decimetres, rounded up: 3.21 is stored as 33 and read back as 3.3.
        const uint16_t d = uint16_t(std::min(65535.0, std::ceil(y * 10.0)));
        for (int z = z0; z <= z1; ++z) {
            uint16_t* row = &top[size_t(z) * size_t(nx)];
            for (int x = x0; x <= x1; ++x) row[x] = std::max(row[x], d);
        }
        highest = std::max(highest, double(d) / 10.0);
    }
}

double Skyline::at(const glm::dvec2& p) const {
    if (top.empty() || !std::isfinite(p.x) || !std::isfinite(p.y)) return 0.0;
    const int x = cell_of(p.x, origin.x), z = cell_of(p.y, origin.y);
    if (x < 0 || z < 0 || x >= nx || z >= nz) return 0.0;
    return double(top[size_t(z) * size_t(nx) + size_t(x)]) / 10.0;
}

double Skyline::highest_near(const glm::dvec2& p, double r) const {
    // Written as !(r >= 0.0) so that a NaN radius is turned away too.
    if (top.empty() || !std::isfinite(p.x) || !std::isfinite(p.y) || !(r >= 0.0) || r > 1e6) return 0.0;
    // A square wholly outside the grid gives an empty range, so m stays 0.
    const int x0 = std::max(0, cell_of(p.x - r, origin.x)), x1 = std::min(nx - 1, cell_of(p.x + r, origin.x));
    const int z0 = std::max(0, cell_of(p.y - r, origin.y)), z1 = std::min(nz - 1, cell_of(p.y + r, origin.y));
    uint16_t m = 0;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) m = std::max(m, top[size_t(z) * size_t(nx) + size_t(x)]);
    return double(m) / 10.0;
}

}  // namespace zb
