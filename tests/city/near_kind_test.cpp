// The nearest block of a kind, for runs started beside one.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/city/near_kind.h"

namespace zb {
namespace {

TEST(NearKind, NearestRingFirstAndNoneOutOfTheTheme) {
    const int64_t seed = 987654;
    EXPECT_TRUE(is_block_kind("carwash"));
    EXPECT_FALSE(is_block_kind("nowhere"));
    const auto bank = find_near_kind("bank", seed, "tehran");
    ASSERT_TRUE(bank);
    EXPECT_EQ(*bank, (ChunkKey{0, 0}));
    for (const char* kind : {"carwash", "stunt", "repair", "gas"}) {
        const auto k = find_near_kind(kind, seed, "tehran");
        ASSERT_TRUE(k) << kind;
        EXPECT_EQ(Blocks::kind_at(k->i, k->j, seed), kind);
        // No block of the kind on a nearer ring.
        const int r = std::max(std::abs(k->i), std::abs(k->j));
        for (int j = -(r - 1); j <= r - 1; ++j)
            for (int i = -(r - 1); i <= r - 1; ++i) EXPECT_NE(Blocks::kind_at(i, j, seed), kind) << i << " " << j;
    }
    // The Mashhad shrine is no Tehran block; a short reach finds nothing far away either.
    EXPECT_FALSE(find_near_kind("haram", seed, "tehran"));
    EXPECT_TRUE(find_near_kind("haram", seed, "mashhad"));
    Blocks::apply_theme("tehran");
}

TEST(NearKind, StartsOnTheStreetFacingTheZone) {
    const StartPose wash = near_start("carwash", {2, -1});
    EXPECT_EQ(wash.pos, glm::vec2(80 - 3, -40 + 20));
    EXPECT_EQ(wash.heading, 0);
    const StartPose plain = near_start("bazaar", {0, 1});
    EXPECT_EQ(plain.pos, glm::vec2(4, 40 + 1.5f));
}

}  // namespace
}  // namespace zb
