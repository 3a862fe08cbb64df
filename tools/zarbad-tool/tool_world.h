#pragma once
// The tool's chases: a seed fixes a run the way a match seed does (in Tehran), and a picture's
// world starts its chase under a camera of the picture's size.
#include <cstdint>

#include "game/world/world.h"
#include "platform/core/rng.h"

namespace zbtool {

inline void fix_run_seed(long long seed) {
    // The process-wide source too (traffic, effects), so one seed gives one picture.
    zb::Rng::global().reseed(static_cast<uint64_t>(seed));
    zb::World::match_cfg.active = true;
    zb::World::match_cfg.seed = static_cast<uint32_t>(seed);
    zb::World::match_cfg.city = "tehran";
    // The actors' moment-to-moment choices (chatter, effects, some spawns) draw on the
    // process-wide source, which the game seeds from the clock: fixed too, so the same seed
    // gives the same chase at every run.
    zb::Rng::global().reseed(static_cast<uint64_t>(seed));
}

inline void start_pictured_chase(zb::World& w, int width, int height, bool portrait) {
    w.cam.set_view_size(width, height);
    w.set_portrait(portrait);
    w.reset(0);
    w.start_chase();
}

}  // namespace zbtool
