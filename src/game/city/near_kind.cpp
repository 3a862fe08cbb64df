#include "game/city/near_kind.h"

#include <algorithm>
#include <cstdlib>

namespace zb {

bool is_block_kind(const std::string& kind) {
    const std::vector<std::string>& all = Blocks::all_kinds();
    return std::find(all.begin(), all.end(), kind) != all.end();
}

std::optional<ChunkKey> find_near_kind(const std::string& kind, int64_t seed, const std::string& theme, int reach) {
    Blocks::apply_theme(theme);
    // A kind the theme never lays is not worth 160,000 questions.
    const std::vector<std::string> kinds = Blocks::theme_kinds(theme);
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) return std::nullopt;
    for (int r = 0; r <= reach; ++r)
        for (int j = -r; j <= r; ++j)
            for (int i = -r; i <= r; ++i) {
                if (std::max(std::abs(i), std::abs(j)) != r) continue;
                if (Blocks::kind_at(i, j, seed) == kind) return ChunkKey{i, j};
            }
    return std::nullopt;
}

StartPose near_start(const std::string& kind, ChunkKey key) {
    const glm::vec2 o(static_cast<float>(Blocks::CELL * key.i), static_cast<float>(Blocks::CELL * key.j));
    // Block-local points: x -3 lies on the road along the low-x edge, 12 short of the parcel.
    glm::vec2 local(4.0f, 1.5f);
    if (kind == "carwash") local = {-3.0f, 20.0f};      // the lane between the walls
    else if (kind == "stunt") local = {-3.0f, 14.0f};   // ramp A's centre line
    else if (kind == "repair") local = {-3.0f, 25.75f}; // the middle of the pad
    else if (kind == "gas") local = {-3.0f, 13.0f};     // under the canopy, clear of the pumps
    return {o + local, 0.0f};
}

}  // namespace zb
