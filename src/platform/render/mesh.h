#pragma once
// CPU-side meshes and materials. Simulation and tests build and inspect these with no GPU; the
// renderer uploads a mesh lazily the first time it is drawn, and meshes keep their CPU arrays
// (model makers read committed meshes back).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/image.h"

namespace zb {

// A material instance: which shader program, how it blends, and its own uniform values (the
// see-through cut belongs to a material, so two materials of one program differ in it).
struct Material {
    enum class Kind {
        Voxel,     // lit, shadowed, receives the see-through cut
        Glow,      // unshaded, vertex colour as sRGB albedo, opaque
        Light,     // unshaded, linear vertex colour, additive, no depth writes
        Water,     // the water program
        Particle, Skid, Marker, JumpShadow, Burnt, Flat,
        Text,      // textured by a glyph atlas (uv per vertex), alpha blended
    };
    using Param = std::variant<int, float, glm::vec2, glm::vec3, glm::vec4>;
    // Parameters are read by handle: a name is turned into a small number once (param_id), and
    // the values live in a flat table indexed by it, so the renderer reads them with no string
    // lookup. Writing by name (set) looks the handle up.
    using ParamId = uint16_t;
    static ParamId param_id(std::string_view name);

    Kind kind = Kind::Voxel;
    std::string name;
    bool additive = false;
    bool depth_write = true;
    bool transparent = false;
    bool cull_back = true;
    bool depth_test = true;         // off: drawn over everything (floating texts)
    bool unshaded = false;          // Flat only: no lighting (the other kinds fix it themselves)
    bool use_vertex_color = true;   // off: the albedo alone (simple preview materials)
    bool srgb_vertex_colors = false;
    glm::vec4 albedo{1, 1, 1, 1};
    std::shared_ptr<const Image> texture;  // sampled with the surface's uv where set
    std::vector<std::optional<Param>> params;  // by ParamId
    // Takes the see-through cut from another material instead of its own parameters: a sign on
    // a wall is cut away with the wall.
    std::shared_ptr<const Material> cut_from;
    uint32_t version = 0;  // bumped on every parameter write, so the renderer re-sends only changes

    void set(ParamId id, Param p) {
        if (params.size() <= id) params.resize(size_t(id) + 1);
        params[id] = p;
        ++version;
    }
    void set(std::string_view key, Param p) { set(param_id(key), p); }
    template <class T>
    T get(ParamId id, T fallback) const {
        if (id >= params.size() || !params[id]) return fallback;
        if (auto p = std::get_if<T>(&*params[id])) return *p;
        return fallback;
    }
    template <class T>
    T get(std::string_view key, T fallback) const {
        return get<T>(param_id(key), fallback);
    }
};
using MaterialPtr = std::shared_ptr<Material>;

// One drawable surface: triangles are three indices each; a surface without indices is a plain
// triangle list (every three vertices in order). Missing normals or colours default to up and white.
struct Surface {
    std::vector<glm::vec3> v;
    std::vector<glm::vec3> n;
    std::vector<glm::vec4> c;
    std::vector<uint32_t> idx;
    std::vector<glm::vec2> uv;  // optional: empty, or one per vertex
    MaterialPtr material;
    size_t triangle_count() const { return idx.empty() ? v.size() / 3 : idx.size() / 3; }
};

struct GpuMesh;  // the renderer's upload, created lazily

struct Mesh {
    std::vector<Surface> surfaces;
    // Set by the renderer; freed with the mesh.
    std::shared_ptr<GpuMesh> gpu;
    uint32_t version = 0;  // bump after editing arrays so the renderer uploads again
    uint32_t gpu_version = 0;  // the version `gpu` was made from (set by the renderer)
    bool empty() const { return surfaces.empty(); }
};
using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace zb
