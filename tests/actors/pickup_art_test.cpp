/*
 * Checks how a pickup's type is drawn and how its scene node is built. The draw test copies the
 * generator, takes one step on the copy and looks the remainder up in a plain table; pick_type on
 * the original must then give the same type and end in the same state. The node test compares
 * pointers, to show that pickups of one type share a mesh.
 */
#include <gtest/gtest.h>

#include "game/cast/pickup_art.h"

namespace zb {
namespace {

// The type a remainder r gives, from the weights' table.
std::string by_table(uint32_t r, bool allow_repair, bool money_only) {
    // The weights are cash 60, bag 10, nitro 14, repair 10 and shield 6. Money alone totals 70.
    // Without repair the total is 90, so remainders 84 to 89 go to shield, which keeps its 6.
    if (money_only) return r < 60 ? "cash" : "bag";
    if (r < 60) return "cash";
    if (r < 70) return "bag";
    if (r < 84) return "nitro";
    if (allow_repair) return r < 94 ? "repair" : "shield";
    return "shield";
}

TEST(PickupArt, DrawFollowsTheWeightsWithOneStep) {
    struct Flags {
        bool repair, money;
        uint32_t total;
    } flags[] = {{true, false, 100}, {false, false, 90}, {true, true, 70}, {false, true, 70}};
    for (const Flags& f : flags) {
        Rng rng(1234 + f.total);
        for (int i = 0; i < 2000; ++i) {
            // Must be copied before the draw, so that both generators start from the same state.
            Rng probe = rng;
            uint32_t r = probe.next_u32() % f.total;
            std::string got = PickupArt::pick_type(rng, f.repair, f.money);
            EXPECT_EQ(got, by_table(r, f.repair, f.money)) << r;
            EXPECT_EQ(rng.state(), probe.state());  // exactly one step
            if (f.money) {
                EXPECT_TRUE(PickupArt::is_money(got)) << got;
            }
            if (!f.repair) {
                EXPECT_NE(got, "repair");
            }
        }
    }
    Rng a(99), b(99);
    EXPECT_EQ(PickupArt::pick_type(a, true), PickupArt::pick_type(b, true));
}

TEST(PickupArt, NodesShareMeshAndRingMaterial) {
    NodePtr a = PickupArt::make("bag"), b = PickupArt::make("bag");
    NodePtr ia = a->find("Item"), ib = b->find("Item");
    ASSERT_TRUE(ia && ib);
    EXPECT_EQ(ia->mesh, ib->mesh);
    EXPECT_EQ(ia->mesh, PickupArt::mesh("bag"));
    EXPECT_FLOAT_EQ(ia->position.y, 0.6f);
    NodePtr ra = a->find("Ring");
    ASSERT_TRUE(ra && ra->mesh);
    EXPECT_FALSE(ra->cast_shadow);
    EXPECT_EQ(ra->mesh->surfaces[0].material, PickupArt::ring_material("bag"));
    EXPECT_FLOAT_EQ(PickupArt::ring_material("bag")->albedo.a, 0.35f);
    EXPECT_NE(PickupArt::mesh("cash"), PickupArt::mesh("bag"));
    // Box counts: 4 cash, 4 bag, 4 nitro, 3 repair, 3 shield; six faces of two triangles each.
    const std::pair<const char*, size_t> boxes[] = {{"cash", 4}, {"bag", 4}, {"nitro", 4}, {"repair", 3}, {"shield", 3}};
    for (auto& [t, n] : boxes) EXPECT_EQ(PickupArt::mesh(t)->surfaces[0].triangle_count(), n * 12) << t;
    EXPECT_EQ(PickupArt::mesh("melon"), nullptr);
    // An unknown type has no mesh, yet make still returns a node, so callers need no null check
    // for it.
    EXPECT_NE(PickupArt::make("melon"), nullptr);
}

}  // namespace
}  // namespace zb
