/*
 * Turns bytes, or three integers laid out as bytes, into a 32-bit number: whole four-byte blocks
 * are folded into a running state, then the left-over bytes and the length, and a last scramble
 * spreads the bits.
 */
#include "platform/core/hash.h"

namespace zb {
namespace {
// r must stay within 1 to 31: r = 0 would shift right by 32, which is undefined.
constexpr uint32_t rotl(uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }
constexpr uint32_t fmix(uint32_t h) {
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}
constexpr uint32_t C1 = 0xcc9e2d51u, C2 = 0x1b873593u;
uint32_t mix_block(uint32_t h, uint32_t k) {
    k *= C1;
    k = rotl(k, 15);
    k *= C2;
    h ^= k;
    h = rotl(h, 13);
    return h * 5u + 0xe6546b64u;
}
}  // namespace

uint32_t murmur3_32(const uint8_t* data, uint32_t len, uint32_t seed) {
    uint32_t h = seed;
    const uint32_t nblocks = len / 4;
    for (uint32_t i = 0; i < nblocks; ++i) {
        const uint8_t* p = data + i * 4;
        // Built byte by byte, so neither the processor's byte order nor the alignment of data
        // matters.
        uint32_t k = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
        h = mix_block(h, k);
    }
    const uint8_t* tail = data + nblocks * 4;
    uint32_t k = 0;
    // A len of 7 leaves tail bytes 4 to 6; a multiple of 4 skips this.
    switch (len & 3u) {
        case 3: k ^= uint32_t(tail[2]) << 16; [[fallthrough]];
        case 2: k ^= uint32_t(tail[1]) << 8; [[fallthrough]];
        case 1:
            k ^= tail[0];
            k *= C1;
            k = rotl(k, 15);
            k *= C2;
            h ^= k;
    }
    h ^= len;
    return fmix(h);
}

int32_t hash3(int32_t a, int32_t b, int32_t c) {
    uint8_t bytes[12];
    const uint32_t v[3] = {uint32_t(a), uint32_t(b), uint32_t(c)};
    for (int i = 0; i < 3; ++i)
        for (int s = 0; s < 4; ++s) bytes[i * 4 + s] = uint8_t(v[i] >> (8 * s));
    return static_cast<int32_t>(murmur3_32(bytes, 12, 0));
}

}  // namespace zb
