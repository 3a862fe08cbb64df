// models-info: one line per vehicle model with its footprint, bounding box and triangle counts.
#include <cstdio>

#include "game/cast/car_models.h"
#include "tool.h"

using namespace zbtool;

// Walks the model ids, builds the day and night meshes of each in one paint and prints a table row
// for it. The box comes from visiting the vertices of the day mesh's first surface, the footprint
// from size(), and nothing is kept from one model to the next.
static Command info_cmd("models-info", "models-info [PAINT]    footprint, bounds and triangles of every vehicle model",
                        [](const Args& a) {
    const std::string paint = a.empty() ? "#f4f1ea" : a[0];
    zb::Color p;
    if (!zb::parse_hex(paint, &p)) {
        std::fprintf(stderr, "usage: zarbad-tool models-info [#rrggbb]\n");
        return 2;
    }
    std::printf("%-13s %5s %5s | %7s %7s %7s %7s %7s %7s | %5s %5s\n", "model", "hl", "hw", "xmin", "xmax", "ymin",
                "ymax", "zmin", "zmax", "tris", "lamps");
    for (const auto& id : zb::CarModels::model_ids()) {
        auto m = zb::CarModels::mesh(id, p);
        auto night = zb::CarModels::night_meshes(id, p);
        auto fp = zb::CarModels::size(id);
        // The box starts inside out so that the first vertex sets both corners; a model with no
        // surface keeps these values and zero triangles.
        glm::vec3 lo(1e9f), hi(-1e9f);
        size_t tris = 0, lamps = 0;
        if (!m->surfaces.empty()) {
            for (auto& v : m->surfaces[0].v) {
                lo = glm::min(lo, v);
                hi = glm::max(hi, v);
            }
            tris = m->surfaces[0].triangle_count();
        }
        if (!night.lamps->surfaces.empty()) lamps = night.lamps->surfaces[0].triangle_count();
        std::printf("%-13s %5.2f %5.2f | %7.3f %7.3f %7.3f %7.3f %7.3f %7.3f | %5zu %5zu\n", id.c_str(), fp.hl, fp.hw,
                    lo.x, hi.x, lo.y, hi.y, lo.z, hi.z, tris, lamps);
    }
    return 0;
});
