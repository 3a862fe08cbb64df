#pragma once
// The chunk streamer: keeps the chunks of the endless city that stand around the camera, builds
// missing ones from the block generator, frees those left behind, and answers every spatial
// question of the chase (solids, water, zones, parking places, props, line of sight, the road
// lattice, lane points, hard ground).
//
// Queries hand out copies, never pointers into a chunk: a chunk can be freed at the next tick.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/city/blocks.h"
#include "platform/render/mesh.h"

namespace zb {

// One instance of an instanced prop mesh: chunk-local foot point, turn about the vertical and a
// uniform scale (a broken prop is hidden by a tiny scale far below the ground).
struct PropInstanceXf {
    glm::dvec3 pos{0.0};
    double rot = 0.0;
    double scale = 1.0;
};

// The chunk's instanced mesh of one prop type.
struct PropBatch {
    std::string type;
    MeshPtr mesh;  // shared per type (Props::mesh)
    std::vector<PropInstanceXf> instances;
    bool cast_shadows = true;
    uint32_t version = 0;  // bumped when an instance changes
};

// A one-sided sign text fixed in the scene, in chunk-local coordinates.
struct SignText {
    std::string text;
    glm::dvec3 pos{0.0};
    double rot = 0.0;
    int font_size = 64;
    double pixel_size = 0.012;
    int outline_size = 14;
    Color color{1, 1, 1, 1};
    Color outline{0, 0, 0, 0.55f};
    bool double_sided = false;
    bool cast_shadows = false;
};

// What a chunk puts into the scene: plain data that the renderer draws (and uploads lazily).
struct ChunkNode {
    std::string name;       // "Chunk_<i>_<j>"
    glm::dvec3 pos{0.0};    // block origin
    MeshPtr block;          // opaque, voxel material
    bool block_shadows = true;
    MeshPtr water, glow, light;  // null when the block has none; never cast shadows
    std::vector<PropBatch> props;
    std::vector<SignText> texts;
};

struct Chunk {
    ChunkKey key;
    std::shared_ptr<ChunkNode> node;
    std::vector<GroundRect> rects;
    std::vector<PropInst> props;
    std::vector<Zone> zones;
    std::vector<GroundRect> waters;
    std::vector<ParkSpot> spots;
    std::string kind;
    std::map<std::string, size_t> mms;  // prop type -> index into node->props
};

struct LanePoint {
    glm::dvec2 pos{0.0};
    double ang = 0.0;
    glm::ivec2 dir{0};
    double lane = 0.0;
};

class City {
public:
    static constexpr double CELL = 40.0;
    static constexpr double H = 6.0;
    static constexpr double LOAD_R = 70.0;
    static constexpr double UNLOAD_R = 95.0;
    // The camera's ground directions that point right and up on screen.
    static inline const glm::dvec2 SCREEN_RIGHT{0.70710678, -0.70710678};
    static inline const glm::dvec2 SCREEN_UP{-0.70710678, -0.70710678};

    int64_t world_seed = 1;
    // The loaded chunks by key; `load_order` lists them in the order they were loaded.
    std::map<ChunkKey, std::unique_ptr<Chunk>> chunks;
    std::vector<ChunkKey> load_order;
    bool shadows = true;
    bool night = false;
    glm::dvec2 aniso{1.0, 1.0};

    // prop_broken(copy of the prop as it now is, the breaking vehicle's ground velocity).
    using PropBrokenFn = std::function<void(const PropInst&, const glm::dvec2&)>;
    void on_prop_broken(PropBrokenFn fn) { _prop_broken.push_back(std::move(fn)); }

    // ---- set-up and streaming ----
    void setup(int64_t seed);
    // Builds up to `budget` missing chunks, nearest first, then frees the far ones. Returns how
    // many were built.
    int update_stream(const glm::dvec2& focus, int budget = 1);
    void set_shadows(bool on);
    double view_distance(const glm::dvec2& focus, const glm::dvec2& p) const;
    // Builds one chunk record with its scene content, loaded nowhere.
    static std::unique_ptr<Chunk> make_chunk(ChunkKey k, int64_t seed, bool night, bool shadows);
    // Chunk under a point, or nullptr (valid until the chunk set changes).
    const Chunk* chunk_at(const glm::dvec2& p) const;

    // ---- class-wide lattice helpers ----
    static ChunkKey key_of(const glm::dvec2& p);
    static glm::dvec2 chunk_centre(ChunkKey k) { return {CELL * k.i + 14.0, CELL * k.j + 14.0}; }
    static bool is_road(const glm::dvec2& p);
    static glm::ivec2 nearest_node(const glm::dvec2& p);
    static glm::dvec2 node_pos(const glm::ivec2& n) { return {CELL * n.x, CELL * n.y}; }

    // ---- queries over the loaded chunks ----
    std::vector<GroundRect> solids_near(const glm::dvec2& p, double r) const;
    std::vector<GroundRect> waters_near(const glm::dvec2& p, double r) const;
    std::vector<PropInst> props_near(const glm::dvec2& p, double r) const;
    std::vector<ParkSpot> spots_near(const glm::dvec2& p, double r) const;
    bool water_at(const glm::dvec2& p) const;
    std::optional<Zone> zone_at(const glm::dvec2& p) const;
    bool segment_clear(const glm::dvec2& a, const glm::dvec2& b, double pad = 0.6) const;
    std::optional<LanePoint> random_lane_point(const glm::dvec2& center, double min_d, double max_d, Rng& rng,
                                               const glm::dvec2& ahead = glm::dvec2(0.0)) const;
    bool hard_ground(const glm::dvec2& p) const;
    // Breaks the live prop that `prop` (a copy from props_near) names: its chunk, type and
    // instance index, checked against the chunk's own record. False when it is gone or already
    // broken; then no event is raised.
    bool break_prop(const PropInst& prop, const glm::dvec2& vel);

    // The segment a..b meets the rectangle [x0, x1] x [z0, z1] (touching counts).
    static bool segment_meets(const glm::dvec2& a, const glm::dvec2& b, double x0, double z0, double x1, double z1);

private:
    template <class F>
    void _each_chunk_near(const glm::dvec2& p, double r, F&& f) const;
    void _free(ChunkKey k);
    std::vector<PropBrokenFn> _prop_broken;
};

}  // namespace zb
