#pragma once
// What the chase world asks of the city: set-up, streaming and the spatial queries of the chase.
// `GridCity` answers them for a plain road lattice (every 40 units, roads 6 either side of the
// axis, one solid building per block), so the world runs headless and in tests on its own.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "game/world/chase_rules.h"
#include "game/city/city.h"
#include "platform/core/rng.h"

namespace zb {

// A lane point as the world uses it: found or not, in the world's float ground vectors.
struct LaneHit {
    bool found = false;
    chase::Vec2 pos{0, 0};
    float ang = 0;
    glm::ivec2 dir{1, 0};
    float lane = 1.5f;
};

class ChaseCity {
public:
    virtual ~ChaseCity() = default;
    virtual void set_night(bool night) = 0;
    virtual void setup(int32_t seed) = 0;
    // Lets go of what is streamed (a new setup streams again); what was built ahead stays.
    virtual void let_go() {}
    virtual int update_stream(chase::Vec2 focus, int budget) = 0;
    // Builds ahead what a stream at `focus` in a city of `seed` would load at once (City::prepare);
    // returns how many chunks it built. The scene meshes of chunks so built, for the renderer.
    virtual int prepare(chase::Vec2 focus, int32_t seed, bool night, int budget) {
        return (void)focus, (void)seed, (void)night, (void)budget, 0;
    }
    virtual std::vector<MeshPtr> take_prepared_meshes(int max_chunks) { return (void)max_chunks, std::vector<MeshPtr>{}; }
    // Solid rectangles meeting the square p +- r.
    virtual void solids_near(chase::Vec2 p, float r, std::vector<chase::Rect>& out) const = 0;
    virtual bool water_at(chase::Vec2 p) const = 0;
    // The first zone of the chunk under p that holds p; none over unloaded ground.
    virtual std::optional<Zone> zone_at(chase::Vec2 p) const { return (void)p, std::nullopt; }
    // Water rectangles meeting the square p +- r.
    virtual void waters_near(chase::Vec2 p, float r, std::vector<chase::Rect>& out) const {
        (void)p, (void)r, (void)out;
    }
    // False when the segment meets a solid or water rectangle grown by pad.
    bool segment_clear(chase::Vec2 a, chase::Vec2 b, float pad = 0.6f) const;
    // The distance from p to the nearest solid rectangle, at most cap (0 inside one).
    float room_around(chase::Vec2 p, float cap) const;
    virtual void spots_near(chase::Vec2 p, float r, std::vector<ParkSpot>& out) const = 0;
    virtual LaneHit random_lane_point(chase::Vec2 center, float min_d, float max_d, Rng& rng,
                                      chase::Vec2 ahead = {0, 0}) const;
    // Live street props whose square reach covers p; breaking one raises `prop_broken`.
    virtual void props_near(chase::Vec2 p, float r, std::vector<PropInst>& out) const { (void)p, (void)r, (void)out; }
    virtual bool break_prop(const PropInst& prop, chase::Vec2 vel) { return (void)prop, (void)vel, false; }
    std::function<void(const PropInst&, chase::Vec2)> prop_broken;
    virtual void set_aniso(chase::Vec2 a) { (void)a; }
    virtual void set_shadows(bool on) { (void)on; }
    virtual int loaded_chunks() const { return 0; }
    // The ground under a skid mark: road, and hard (paved) ground.
    virtual bool is_road(chase::Vec2 p) const { return (void)p, false; }
    virtual bool hard_ground(chase::Vec2 p) const { return (void)p, false; }
    // The generated city with its chunk scene data, when this is one.
    virtual const City* streamed() const { return nullptr; }
    // Heights, where the city has them (the plain lattice has none): the highest its blocks
    // reach over the square p +- r, and whether the line of sight from a point toward the
    // camera (dir, rising) runs into a block.
    virtual float roof_near(chase::Vec2 p, float r) const { return (void)p, (void)r, 0.0f; }
    virtual bool sight_blocked(glm::vec3 from, glm::vec3 dir) const { return (void)from, (void)dir, false; }
};

// The streamed, generated city behind the same questions.
class StreamedCity : public ChaseCity {
public:
    StreamedCity() {
        city.on_prop_broken([this](const PropInst& p, const glm::dvec2& v) {
            if (prop_broken) prop_broken(p, chase::Vec2(v));
        });
    }
    City city;
    void props_near(chase::Vec2 p, float r, std::vector<PropInst>& out) const override {
        for (const PropInst& k : city.props_near(glm::dvec2(p), r)) out.push_back(k);
    }
    bool break_prop(const PropInst& prop, chase::Vec2 vel) override { return city.break_prop(prop, glm::dvec2(vel)); }
    void set_night(bool night) override { city.night = night; }
    void setup(int32_t seed) override { city.setup(seed); }
    void let_go() override { city.let_go(); }
    int update_stream(chase::Vec2 focus, int budget) override { return city.update_stream(glm::dvec2(focus), budget); }
    int prepare(chase::Vec2 focus, int32_t seed, bool night, int budget) override {
        return city.prepare(glm::dvec2(focus), seed, night, budget);
    }
    std::vector<MeshPtr> take_prepared_meshes(int max_chunks) override { return city.take_prepared_meshes(max_chunks); }
    void solids_near(chase::Vec2 p, float r, std::vector<chase::Rect>& out) const override;
    bool water_at(chase::Vec2 p) const override { return city.water_at(glm::dvec2(p)); }
    std::optional<Zone> zone_at(chase::Vec2 p) const override { return city.zone_at(glm::dvec2(p)); }
    void waters_near(chase::Vec2 p, float r, std::vector<chase::Rect>& out) const override;
    void spots_near(chase::Vec2 p, float r, std::vector<ParkSpot>& out) const override;
    LaneHit random_lane_point(chase::Vec2 center, float min_d, float max_d, Rng& rng,
                              chase::Vec2 ahead = {0, 0}) const override;
    void set_aniso(chase::Vec2 a) override { city.aniso = glm::dvec2(a); }
    void set_shadows(bool on) override { city.set_shadows(on); }
    int loaded_chunks() const override { return static_cast<int>(city.chunks.size()); }
    float roof_near(chase::Vec2 p, float r) const override {
        return static_cast<float>(city.roof_near(glm::dvec2(p), r));
    }
    bool sight_blocked(glm::vec3 from, glm::vec3 dir) const override {
        return city.sight_blocked(glm::dvec3(from), glm::dvec3(dir));
    }
    bool is_road(chase::Vec2 p) const override { return City::is_road(glm::dvec2(p)); }
    bool hard_ground(chase::Vec2 p) const override { return city.hard_ground(glm::dvec2(p)); }
    const City* streamed() const override { return &city; }
};

class GridCity : public ChaseCity {
public:
    static constexpr double CELL = 40.0;
    void set_night(bool night) override { night_ = night; }
    void setup(int32_t seed) override;
    int update_stream(chase::Vec2 focus, int budget) override;
    void solids_near(chase::Vec2 p, float r, std::vector<chase::Rect>& out) const override;
    bool water_at(chase::Vec2 p) const override;
    void waters_near(chase::Vec2 p, float r, std::vector<chase::Rect>& out) const override;
    void spots_near(chase::Vec2 p, float r, std::vector<ParkSpot>& out) const override;
    int loaded_chunks() const override { return loaded_; }
    // The lattice's roads are paved: within 6 of a grid line on either axis.
    bool is_road(chase::Vec2 p) const override;
    bool hard_ground(chase::Vec2 p) const override { return is_road(p); }

    // A block key whose parcel is water (tests of sinking and swimming).
    void add_water_block(glm::ivec2 key) { water_.push_back(key); }
    // A zone laid on the lattice (tests of the service zones and ramps); the first that holds a
    // point answers, as in a chunk.
    void add_zone(Zone z) { zones_.push_back(std::move(z)); }
    std::optional<Zone> zone_at(chase::Vec2 p) const override;
    // A street prop standing on the lattice.
    void add_prop(PropInst p) { props_.push_back(std::move(p)); }
    void props_near(chase::Vec2 p, float r, std::vector<PropInst>& out) const override;
    bool break_prop(const PropInst& prop, chase::Vec2 vel) override;
    int32_t seed() const { return seed_; }

private:
    bool block_open(glm::ivec2 key) const;
    bool block_water(glm::ivec2 key) const;
    int32_t seed_ = 0;
    bool night_ = false;
    int loaded_ = 0;
    std::vector<glm::ivec2> water_;
    std::vector<PropInst> props_;
    std::vector<Zone> zones_;
};

}  // namespace zb
