#pragma once
#include <cstdint>

namespace zb {

// The portable hash of an integer triple that the city layout rests on. Its values are part of
// the game's definition: the same triple must give the same value on every device, forever.
// MurmurHash3 (x86, 32-bit) of the three components as 12 little-endian bytes, seed 0, read back
// as a signed 32-bit integer.
int32_t hash3(int32_t a, int32_t b, int32_t c);

// The same function over raw bytes, unsigned (exposed so golden values can be checked against
// the published reference vectors of MurmurHash3).
uint32_t murmur3_32(const uint8_t* data, uint32_t len, uint32_t seed);

}  // namespace zb
