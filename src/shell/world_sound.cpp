/*
 * Passes one reading of the world's levels to the engine loop and, paired by index, to each siren.
 */
#include "shell/world_sound.h"

#include "game/world/world.h"
#include "services/sfx.h"

namespace zb {

void feed_world_sound(const World& w, Sfx& sfx) {
    const World::SoundLevels l = w.sound_levels();
    sfx.set_engine(l.engine.on, l.engine.frac, l.engine.nitro);
    for (std::size_t i = 0; i < vfx::SIREN_KINDS.size(); ++i) sfx.set_siren(l.sirens[i], vfx::SIREN_KINDS[i]);
}

}  // namespace zb
