#pragma once
// The chase world's rules for the player on foot: leaving the car, the runner's contacts with
// cars, taking a car, and the officers sent out of police cars (dispatch, return, tackle). They
// work on the world's cars through CarWorld and on the runner and officers the world holds; the
// world calls them from its tick and applies what they report (sounds, texts, the run's end).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "game/world/car.h"
#include "game/world/car_world.h"
#include "game/cast/officer.h"
#include "game/cast/runner.h"

namespace zb {

class Cop;

namespace foot {

using Vec2 = glm::vec2;

// What the rules tell the player: sounds (name, pitch, dB), banners (text, "#rrggbb") and
// floating texts (text, ground point, height, colour, size, life). Each may be empty.
struct Events {
    std::function<void(const std::string&, float, float)> sound;
    std::function<void(const std::string&, const char*)> banner;
    std::function<void(const std::string&, Vec2, float, const char*, float, float)> text;
    void play(const std::string& s, float pitch = 1, float db = 0) const {
        if (sound) sound(s, pitch, db);
    }
};

// ---- leaving the car ----
struct ExitCheck {
    bool on_foot = false, has_car = true, game_ended = false, chasing = true, airborne = false;
};
// False in the five refused cases: already on foot, no car, run ended, chase not started, airborne.
bool exit_allowed(const ExitCheck& c);

// The car's right side at half_w + beyond, or its left when the way out to the right is not
// clear (pad 0.3), without a further test.
Vec2 side_point(const Car& car, float beyond, const CarWorld& w);
// The runner's start: beside the car (0.8 out), or on the car's own spot when it fell into
// water; heading the car's (+0.5 when wrecked), 0.3 of its velocity, 2.2 s of protection; posed
// by one step of 0 s. The car is left parked and rolls to a stop.
void bail_out(Runner& r, Car& car, bool wrecked, bool into_water, const CarWorld& w);

// ---- the runner against cars ----
// Least over the car's circles of (distance to the centre - circle radius).
float best_gap(const Car& c, Vec2 p);
// Pushes p out of the car's circle nearest to it (the first on ties; the car's right when they
// coincide) to circle radius + radius.
Vec2 push_from(const Car& c, Vec2 p, float radius);
struct ContactRules {
    uint64_t exit_car = 0;  // the car last left on foot
    double exit_grace = 0;  // while above 0 that car cannot be taken
    bool game_ended = false;
};
// One tick's contacts, cars in list order: police cars push, a takeable car is returned at once
// (the contacts end), others push. Returns the car to take, or null.
Car* runner_contacts(Runner& r, const CarWorld& w, const ContactRules& rules);

// ---- taking a car ----
bool is_motorbike(const std::string& model);  // bike, harley, superbike, moped, scooter, atv
struct JackResult {
    bool stolen = false;
    int score = 0;          // added while chasing
    bool counts = false;    // a stolen car while chasing: jacks + 1 and the text
    std::string text;       // "موتور دزدیدی!" or "ماشین دزدیدی!"
};
// The car becomes the player's; a stolen one takes its model's stats (full hit points) and its
// traffic name, a car taken back keeps its own. The caller removes the runner, clears the exit
// car and the bust meter, plays "door" at 0.9 and raises on_foot_changed(false).
JackResult jack(Car& car, bool taken_back, bool chasing, const std::function<CarStats(const std::string&)>& stats_for);

// ---- officers ----
inline constexpr int OFFICERS_MAX = 4;
inline constexpr float OFFICER_GIVE_UP = 40.0f;
int active_officers(const std::vector<std::unique_ptr<Officer>>& officers);
// The nearest police car closer than 26 to the runner and slower than 10, alive, not sinking,
// not a roadblock, with no officer out; null when none.
Cop* dispatch_source(const CarWorld& w, Vec2 runner);
// At most one officer a tick, while fewer than OFFICERS_MAX (+1 from 4 stars) are active.
Officer* dispatch(std::vector<std::unique_ptr<Officer>>& officers, const CarWorld& w, Vec2 runner, int stars,
                  const FootGround* ground, const Events& ev, bool build_figure = false);
// The car an officer came from, when it is still one of the world's cars and alive and afloat.
Cop* officer_car(const Officer& o, const CarWorld& w);

struct OfficerTick {
    Officer* tackler = nullptr;  // the run ends busted (after `tackle`)
    int got_in = 0;              // officers back in their cars this tick
    int freed = 0;               // officers whose car was lost
};
// One tick: officers whose car is lost are removed; after the run's end nothing more; while
// chasing on foot one dispatch try; then each officer returns or chases, and a tackle ends it.
// `removed` hears every officer before it is freed (the scene drops his figure).
OfficerTick officers_update(std::vector<std::unique_ptr<Officer>>& officers, Runner* runner, float dt,
                            const CarWorld& w, int stars, const FootGround* ground, const Events& ev,
                            const std::function<void(Officer&)>& removed = nullptr);
// The unit direction officer -> runner (the officer's heading when they stand on one point).
Vec2 tackle_dir(const Officer& o, const Runner& r);
// Faces and knocks the runner, plays the hit and shows "گرفتنت!". The caller then shakes the
// camera (0.5), vibrates (120 ms) and ends the run "busted".
void tackle(Runner& r, const Officer& o, const Events& ev);
// Frees the officer of a car that is being removed.
void drop_officer_of(std::vector<std::unique_ptr<Officer>>& officers, const Car* car,
                     const std::function<void(Officer&)>& removed = nullptr);

}  // namespace foot
}  // namespace zb
