/*
 * Turns boxes, flat quads and stepped domes into parallel arrays of positions, normals and colours
 * plus a list of triangle indices. Each shape ends in add_quad, which puts four corners through
 * the builder's current xf, so the transform must be set before the shape is added. commit copies
 * the arrays into a mesh with one surface, and clear empties the builder for the next use. The
 * material getters build their object on the first call and share it afterwards.
 */
#include "game/look/vox.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace zb {

Xform Xform::rotation_y(double a, const glm::dvec3& origin) {
    // Turning by a takes the model's +x axis to the ground direction (cos a, -sin a).
    const double ca = std::cos(a), sa = std::sin(a);
    Xform x;
    x.basis = glm::dmat3(glm::dvec3(ca, 0, -sa), glm::dvec3(0, 1, 0), glm::dvec3(sa, 0, ca));
    x.origin = origin;
    return x;
}

Xform Xform::translation(const glm::dvec3& t) {
    Xform x;
    x.origin = t;
    return x;
}

namespace {
struct Face {
    glm::dvec3 normal;
    glm::dvec3 corner[4];
};
// The order matches the face mask bits, so FACES[2] is TOP, bit value 4. Corners run
// counter-clockwise seen from outside, the order add_quad expects.
const Face FACES[6] = {
    {{1, 0, 0}, {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}}},
    {{-1, 0, 0}, {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}},
    {{0, 1, 0}, {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}}},
    {{0, -1, 0}, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}},
    {{0, 0, 1}, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}},
    {{0, 0, -1}, {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}},
};
}  // namespace

void Vox::add_quad(const glm::dvec3 corners[4], const glm::dvec3& normal, const Color& col) {
    // Appends in place: one resize per array instead of a push per element (this is the hot path
    // of every chunk and model build).
    const size_t base = v.size();
    // A normal is a direction, so it takes the basis without the origin; a zero-length one is left
    // as it is instead of being divided by zero.
    glm::dvec3 nn = xf.basis * normal;
    const double len = glm::length(nn);
    if (len > 0) nn /= len;
    v.resize(base + 4);
    n.resize(base + 4);
    c.resize(base + 4);
    const glm::vec3 nf(nn);
    for (size_t k = 0; k < 4; ++k) {
        v[base + k] = glm::vec3(xf.apply(corners[k]));
        n[base + k] = nf;
        c[base + k] = col;
    }
    const size_t ib = idx.size();
    idx.resize(ib + 6);
    const uint32_t b = uint32_t(base);
    uint32_t* out = &idx[ib];
    // With base 8 this writes 8, 10, 9, 8, 11, 10: two triangles sharing the 0-2 diagonal, wound
    // clockwise for corners given counter-clockwise.
    out[0] = b, out[1] = b + 2, out[2] = b + 1, out[3] = b, out[4] = b + 3, out[5] = b + 2;
}

void Vox::reserve_faces(size_t faces) {
    v.reserve(v.size() + faces * 4);
    n.reserve(n.size() + faces * 4);
    c.reserve(c.size() + faces * 4);
    idx.reserve(idx.size() + faces * 6);
}

void Vox::box(const glm::dvec3& center, const glm::dvec3& size, const Color& col, int faces) {
    const glm::dvec3 half = size * 0.5;
    for (int f = 0; f < 6; ++f) {
        if (!(faces & (1 << f))) continue;
        glm::dvec3 corners[4];
        for (int k = 0; k < 4; ++k) corners[k] = center + FACES[f].corner[k] * half;
        add_quad(corners, FACES[f].normal, col);
    }
}

void Vox::cube(const glm::dvec3& a, const glm::dvec3& b, const Color& col, int faces) {
    // abs keeps the size from going negative whichever way round a and b come; one negative extent
    // would mirror the corners and reverse the winding.
    box((a + b) * 0.5, glm::abs(b - a), col, faces);
}

void Vox::flat(double x0, double z0, double x1, double z1, double y, const Color& col) {
    const glm::dvec3 corners[4] = {{x0, y, z1}, {x1, y, z1}, {x1, y, z0}, {x0, y, z0}};
    add_quad(corners, glm::dvec3(0, 1, 0), col);
}

void Vox::quad(const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& cc, const glm::dvec3& d, const Color& col) {
    const glm::dvec3 corners[4] = {a, b, cc, d};
    add_quad(corners, glm::dvec3(0, 1, 0), col);
}

void Vox::dome(const glm::dvec3& center, double radius, double height, const Color& col, int steps, const Color& top_col) {
    for (int i = 0; i < steps; ++i) {
        const double t = double(i) / double(steps);
        const double y0 = center.y + height * t;
        const double y1 = center.y + height * double(i + 1) / double(steps);
        // The radius follows a circle at the step's lower edge: with 5 steps the last has t = 0.8
        // and r = 0.6 of radius, so it does not shrink to nothing.
        const double r = radius * std::sqrt(std::max(0.0, 1.0 - t * t));
        const Color sc = lighten(col, float(t * 0.12));
        const double h = y1 - y0;
        const glm::dvec3 mid(center.x, (y0 + y1) * 0.5, center.z);
        // Three overlapping boxes, one square and two oblong across each other, give a rounder
        // outline than one box.
        box(mid, glm::dvec3(2 * r, h, 2 * r), sc, NO_BOTTOM);
        box(mid, glm::dvec3(2.3 * r, h, 1.5 * r), sc, NO_BOTTOM);
        box(mid, glm::dvec3(1.5 * r, h, 2.3 * r), sc, NO_BOTTOM);
    }
    if (top_col.a > 0) box(center + glm::dvec3(0, height + 0.35, 0), glm::dvec3(0.18, 0.7, 0.18), top_col, NO_BOTTOM);
}

MeshPtr Vox::commit(MaterialPtr mat) const {
    auto mesh = std::make_shared<Mesh>();
    if (v.empty()) return mesh;
    Surface s;
    s.v = v;
    s.n = n;
    s.c = c;
    s.idx = idx;
    s.material = mat ? std::move(mat) : material();
    mesh->surfaces.push_back(std::move(s));
    return mesh;
}

void Vox::clear() {
    v.clear();
    n.clear();
    c.clear();
    idx.clear();
    // xf goes back to identity too, so a reused builder needs its transform set again.
    xf = Xform{};
}

static MaterialPtr make_voxel(const char* name) {
    auto m = std::make_shared<Material>();
    m->kind = Material::Kind::Voxel;
    m->name = name;
    m->set("xray_pos", glm::vec2(0, 0));
    m->set("xray_depth", 0.0f);
    m->set("xray_mode", 1);
    m->set("xray_radius", 0.0f);  // 0: no cut until the camera says otherwise
    m->set("cam_proj", 1.0f);
    return m;
}

MaterialPtr Vox::material() {
    static MaterialPtr m = make_voxel("voxel");
    return m;
}
MaterialPtr Vox::solid_material() {
    // A separate object from material(), so a cut radius set there leaves this one at 0.
    static MaterialPtr m = make_voxel("voxel_solid");
    return m;
}
MaterialPtr Vox::glow_material() {
    static MaterialPtr m = [] {
        auto g = std::make_shared<Material>();
        g->kind = Material::Kind::Glow;
        g->name = "glow";
        g->srgb_vertex_colors = true;
        return g;
    }();
    return m;
}
MaterialPtr Vox::light_material() {
    static MaterialPtr m = [] {
        auto g = std::make_shared<Material>();
        g->kind = Material::Kind::Light;
        g->name = "light";
        g->additive = true;
        g->transparent = true;
        g->depth_write = false;
        return g;
    }();
    return m;
}

}  // namespace zb
