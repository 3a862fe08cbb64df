#pragma once
// What the road vehicles read of the chase world, and nothing more. The chase world derives from
// this, so these members are its own fields (`chase_pos`, `blind_t`, ...); tests fill a small fake.
#include <cstddef>
#include <optional>

#include <glm/vec2.hpp>

namespace zb {

class Car;

class CarWorld {
public:
    virtual ~CarWorld() = default;

    // Night run: cars get lamps, beams and police light pools at set-up.
    bool night = false;

    // The chase target: the player's car, or the player on foot.
    glm::vec2 chase_pos{0.0f};
    glm::vec2 chase_vel{0.0f};
    // Seconds the police stay blind after a car wash; they head for `last_seen` meanwhile.
    float blind_t = 0.0f;
    glm::vec2 last_seen{0.0f};
    bool chasing = false;
    bool game_ended = false;
    // Start grace: police farther than 40 from the target wait while it runs.
    float grace_t = 0.0f;

    // The player on foot, when there is one.
    virtual std::optional<glm::vec2> runner_pos() const { return std::nullopt; }

    // Every car of the run, in list order.
    virtual std::size_t car_count() const { return 0; }
    virtual Car* car_at(std::size_t) const { return nullptr; }

    // The city's line test: false when the segment crosses a solid or water rectangle grown by pad.
    virtual bool segment_clear(glm::vec2, glm::vec2, float /*pad*/) const { return true; }

    // A traffic car asks for its horn at the player's car.
    virtual void honk(Car&) {}
};

}  // namespace zb
