#pragma once
// The chase world's engine and siren loops follow the levels its tick leaves: the shell hands
// them to the sound service once per tick, after the world stepped. The service eases and mutes.
namespace zb {

class Sfx;
class World;

void feed_world_sound(const World& w, Sfx& sfx);

}  // namespace zb
