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
#include "game/city/skyline.h"
#include "platform/render/mesh.h"
#include "platform/render/scene.h"

namespace zb {

// The style of one sign text: a one-sided text fixed in the scene (not turned toward the camera),
// casting no shadow, at a chunk-local point. The text renderer turns it into a node.
struct SignText {
    std::string text;
    glm::dvec3 pos{0.0};
    double rot = 0.0;
    int font_size = 64;
    double pixel_size = 0.012;  // world units per pixel: one em is 0.768 x the label's size
    int outline_size = 14;
    Color color{1, 1, 1, 1};
    Color outline{0, 0, 0, 0.55f};
};

struct Chunk {
    ChunkKey key;
    // Scene content: the chunk's node carries the block mesh; water, glow and light meshes are
    // child nodes (null when the block has none) and never cast shadows.
    NodePtr node;
    NodePtr water, glow, light;
    std::map<std::string, NodePtr> mms;  // prop type -> its instanced node
    std::vector<SignText> signs;
    std::vector<NodePtr> texts;  // sign nodes (none when the typeface is missing)
    std::vector<GroundRect> rects;
    std::vector<PropInst> props;
    std::vector<Zone> zones;
    std::vector<GroundRect> waters;
    std::vector<ParkSpot> spots;
    Skyline sky;  // heights of the block's mesh
    std::string kind;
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

    // The city's scene node; every chunk node hangs under it.
    NodePtr node = Node::make("City");
    int64_t world_seed = 1;
    // The loaded chunks by key; `load_order` lists them in the order they were loaded.
    std::map<ChunkKey, std::unique_ptr<Chunk>> chunks;
    std::vector<ChunkKey> load_order;
    bool shadows = true;
    bool night = false;
    glm::dvec2 aniso{1.0, 1.0};

    // The node of a sign text: Persian shaped right to left in the Vazirmatn Black typeface, fixed
    // in the scene and one-sided. Null when the typeface is missing or the text is empty.
    static NodePtr make_sign(const SignText& t);
    // Rasterises the glyphs of the current theme's sign names in the sign style, so that chunks
    // streaming in during a run find them ready.
    static void warm_sign_texts();
    // The material of the blocks' glow parts: the shared glow, cut away with the walls.
    static MaterialPtr pane_material();

    // prop_broken(copy of the prop as it now is, the breaking vehicle's ground velocity).
    using PropBrokenFn = std::function<void(const PropInst&, const glm::dvec2&)>;
    void on_prop_broken(PropBrokenFn fn) { _prop_broken.push_back(std::move(fn)); }

    // ---- set-up and streaming ----
    void setup(int64_t seed);
    // Lets go of every streamed chunk (their nodes leave the scene at its next sweep); the
    // chunks built ahead for the next run stay.
    void let_go();
    // Builds up to `budget` missing chunks, nearest first, then frees the far ones. Returns how
    // many were built.
    int update_stream(const glm::dvec2& focus, int budget = 1);
    // Builds ahead, up to `budget` at a call, the chunks a stream at `focus` would load at once
    // in a city of `seed` by day or night in the current theme. A setup to that city and an
    // update_stream after it take them as they are instead of building them then; anything else
    // (another seed, theme, time of day or shadow setting) lets them go. Returns how many were
    // built (0 once all are ready).
    int prepare(const glm::dvec2& focus, int64_t seed, bool night, int budget = 1);
    // The scene meshes of the prepared chunks not handed out before (for the renderer to send
    // ahead, a few at a time).
    std::vector<MeshPtr> take_prepared_meshes(int max_chunks = 1);
    size_t prepared_count() const { return prepared_.chunks.size(); }
    void set_shadows(bool on);
    double view_distance(const glm::dvec2& focus, const glm::dvec2& p) const;
    // Builds one chunk record with its scene content, attached nowhere.
    static std::unique_ptr<Chunk> make_chunk(ChunkKey k, int64_t seed, bool night, bool shadows);
    // The instance transform of a prop: chunk-local foot point, turn about the vertical, scale.
    static glm::mat4 prop_matrix(const glm::dvec3& pos, double rot, double scale);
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
    // The highest the loaded blocks reach over the square p +- r (0 over open ground).
    double roof_near(const glm::dvec2& p, double r) const;
    // Whether the line of sight from a point toward the camera (dir, rising) runs into the
    // loaded blocks.
    bool sight_blocked(const glm::dvec3& from, const glm::dvec3& dir) const;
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

    // Chunks built ahead (prepare) and what they were built for.
    struct Prepared {
        std::map<ChunkKey, std::unique_ptr<Chunk>> chunks;
        std::vector<ChunkKey> handed;  // keys whose meshes went out through take_prepared_meshes
        int64_t seed = 0;
        bool night = false, shadows = true;
        std::string theme;
        bool fits(int64_t s, bool n, bool sh) const;
    } prepared_;
    std::vector<ChunkKey> _wanted(const glm::dvec2& focus, bool skip_loaded) const;
};

}  // namespace zb
