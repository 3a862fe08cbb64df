#pragma once
// The builder every piece of geometry goes through: boxes, flat quads and stepped domes in the
// builder's frame, committed into one vertex-coloured triangle mesh with one material. Also the
// four materials the whole game shares.
#include <cstdint>

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "platform/core/color.h"
#include "platform/render/mesh.h"

namespace zb {

// Rotation plus translation, in double so that block geometry stays exact.
struct Xform {
    glm::dmat3 basis{1.0};
    glm::dvec3 origin{0.0};
    glm::dvec3 apply(const glm::dvec3& p) const { return basis * p + origin; }
    static Xform rotation_y(double angle, const glm::dvec3& origin = glm::dvec3(0));
    static Xform translation(const glm::dvec3& t);
    Xform operator*(const Xform& o) const { return Xform{basis * o.basis, basis * o.origin + origin}; }
};

class Vox {
public:
    // Face mask bits: +x, -x, top, bottom, +z, -z.
    static constexpr int PX = 1, NX = 2, TOP = 4, BOTTOM = 8, PZ = 16, NZ = 32;
    static constexpr int NO_BOTTOM = 55;
    static constexpr int ALL = 63;

    std::vector<glm::vec3> v;
    std::vector<glm::vec3> n;
    std::vector<glm::vec4> c;
    std::vector<uint32_t> idx;
    Xform xf;

    void box(const glm::dvec3& center, const glm::dvec3& size, const Color& col, int faces = NO_BOTTOM);
    void cube(const glm::dvec3& a, const glm::dvec3& b, const Color& col, int faces = NO_BOTTOM);
    void flat(double x0, double z0, double x1, double z1, double y, const Color& col);
    void quad(const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& c, const glm::dvec3& d, const Color& col);
    void dome(const glm::dvec3& center, double radius, double height, const Color& col, int steps = 5,
              const Color& top_col = Color(0, 0, 0, 0));
    bool is_empty() const { return v.empty(); }
    // Room for that many more faces or quads (4 vertices, 6 indices each), so a builder whose
    // size is known roughly up front grows without reallocating.
    void reserve_faces(size_t faces);
    // A new mesh holding a copy of the arrays (the builder keeps its contents); no surface when
    // empty. mat defaults to the shared voxel material.
    MeshPtr commit(MaterialPtr mat = nullptr) const;
    void clear();

    // Class-wide shared materials, created at first request and never replaced.
    static MaterialPtr material();        // lit, shadowed, carries the see-through cut
    static MaterialPtr solid_material();  // same program, never cut
    static MaterialPtr glow_material();   // unshaded, sRGB vertex colours, opaque
    static MaterialPtr light_material();  // unshaded, linear, additive, no depth writes

private:
    void add_quad(const glm::dvec3 corners[4], const glm::dvec3& normal, const Color& col);
};

}  // namespace zb
