#pragma once
// The chase world's actors beyond its cars: the player on foot, the officers, the helicopter,
// the roadblocks' spike strips, the pickups and the player marker, with the rules that drive
// them. The world owns one and calls it at fixed places of its tick; everything it shows hangs
// under `node`, which the world's scene adds once.
#include <array>
#include <memory>
#include <vector>

#include "game/cast/foot_ground.h"
#include "game/cast/officer.h"
#include "game/cast/runner.h"
#include "game/world/on_foot.h"
#include "game/world/pacing.h"
#include "game/look/player_marker.h"
#include "game/world/vehicle_fx.h"

namespace zb {

class World;

class WorldActors {
public:
    explicit WorldActors(World& w);
    ~WorldActors();

    NodePtr node = Node::make("Actors");
    bool build_scene = true;  // figures and models are built (off for lean headless runs)

    std::unique_ptr<Runner> runner;
    std::vector<std::unique_ptr<Officer>> officers;
    pace::HeliControl heli;
    std::vector<pace::SpikeStrip> spikes;
    std::vector<pace::PickupRec> pickups;
    PlayerMarker marker;
    vfx::SolidKeeper solid;

    // ---- the world's calls ----
    void reset();
    bool on_foot() const { return runner != nullptr; }
    // Leaves the car; false (nothing changes) in the refused cases.
    bool exit_car();
    void bail_out(bool wrecked, bool into_water);
    // Tick step "on foot": steering and the runner's step.
    void on_foot_step(float dt);
    // End of the collisions: the runner out of buildings, water and breath, contacts with cars
    // and taking a car.
    void runner_contacts(float dt);
    // Tick step "officers".
    void officers_step(float dt);
    // Chase rules: roadblocks, spike strips and pickups (only while the chase is live).
    void roadblocks(double dt);
    void spikes_check();
    void pickups_update(double dt);
    // Police chatter over a police car near the chase position.
    void talk(double dt);
    // After the clean-up: the helicopter; mirrors the world's `heli`, `heli_leaving`, `heli_pos`.
    void heli_step(double dt);
    // Strips far from the focus go.
    void cleanup_strips(Vec2 focus);
    // Tick step "marker": the see-through rule, the marker.
    void marker_step(float dt);
    // A revive: the runner gets up, protected for 2 s.
    void revive();
    // The car-taking hint over the nearest car the runner can take.
    NodePtr jack_hint;
    static MeshPtr jack_hint_mesh();
    // A car leaves the world: its officer goes with it.
    void on_remove_car(const Car* c);
    std::array<float, 4> sirens() const;

private:
    foot::Events events();
    void _jack(Car* c);
    World& w_;
    std::unique_ptr<CityGround> ground_;
};

}  // namespace zb
