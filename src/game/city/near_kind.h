#pragma once
// Where the nearest block of a kind lies, for developer runs that start beside one: the layout
// rule asked ring by ring outward from the start block, and a place on the street beside the
// block from which a car at full throttle drives into what the block offers (its service zone,
// its first ramp) or along its front.
#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "game/city/blocks.h"

namespace zb {

// How many rings around the start block the search looks at.
inline constexpr int NEAR_REACH = 200;

// True for a kind the layout rule can give in some city.
bool is_block_kind(const std::string& kind);

// The key of the nearest block of that kind in the city of that seed and theme: rings of growing
// Chebyshev distance from (0, 0), each walked with j outer and i inner from low to high; none
// when the kind does not occur within `reach` rings (or not in the theme at all). Makes the theme
// the current one.
std::optional<ChunkKey> find_near_kind(const std::string& kind, int64_t seed, const std::string& theme,
                                       int reach = NEAR_REACH);

struct StartPose {
    glm::vec2 pos{0, 0};
    float heading = 0;  // 0 along +x, growing toward +z
};
// On the street beside block `key`: for "carwash", "stunt", "repair" and "gas" on the road along
// the block's low-x edge, facing +x into the lane, the ramp or the zone; for any other kind on
// the inner lane of the road along its low-z edge, facing +x along the block's front.
StartPose near_start(const std::string& kind, ChunkKey key);

}  // namespace zb
