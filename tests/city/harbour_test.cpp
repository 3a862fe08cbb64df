// The harbour: the four blocks of a group told apart by the parity of their key, with their
// water, quays, bollards, fenders, containers, crane, office and boats, and their draw order.
#include <gtest/gtest.h>

#include <numbers>

#include "game/city/city.h"
#include "parcel_support.h"

using namespace parcels;

namespace {
const std::vector<zb::Color> HULLS = {zb::hex("#b07a45"), zb::hex("#9a6a3a"), zb::hex("#c08a50")};
const std::vector<zb::Color> TRIMS = {zb::hex("#2b8cff"), zb::hex("#e23a3a"), zb::hex("#2f9a3a"), zb::hex("#ffd23f")};

int boxes_of(const zb::Vox& v, const zb::Color& col) {
    int n = 0;
    for (size_t q = 0; q + 3 < v.v.size(); q += 4) n += v.c[q] == col;
    return n / 5;  // five faces a box
}

// The draws of one boat: the placement reals, then a hull pick and a trim pick.
struct Boat {
    std::vector<double> u;
    uint32_t hull = 0, trim = 0;
};
Boat boat_draws(Blocks& t, int reals) {
    Boat b;
    for (int k = 0; k < reals; ++k) b.u.push_back(t.rf());
    b.hull = t.ru();
    b.trim = t.ru();
    return b;
}
}  // namespace

TEST(Harbour, ParityTable) {
    struct Case {
        ChunkKey key;
        bool qx, qz;
        LRect water;
        int bollards, fenders, containers;
        std::vector<LRect> solids;  // besides the containers
        std::vector<std::string> labels;
    };
    const zb::Color office = zb::hex("#b8c9d6");
    const std::vector<Case> cases = {
        {{2, 2}, true, true, {11.5, 11.5, 32.4, 32.4}, 14, 5 + 5, 3,
         {{15.15, 7.9, 15.85, 8.6}, {19.15, 7.9, 19.85, 8.6}, {23.5, 7.9, 31.9, 10.7}}, {"اسکله"}},
        {{2, 3}, true, false, {11.5, 7.6, 32.4, 32.4}, 22, 6, 3, {}, {}},
        {{3, 2}, false, true, {7.6, 11.5, 32.4, 32.4}, 22, 6, 2, {{11.25, 7.9, 11.95, 8.6}, {15.25, 7.9, 15.95, 8.6}}, {}},
        {{3, 3}, false, false, {7.6, 7.6, 32.4, 32.4}, 32, 0, 0, {}, {}},
        // Negative keys take the same parities (non-negative remainders).
        {{-2, -1}, true, false, {11.5, 7.6, 32.4, 32.4}, 22, 6, 3, {}, {}},
    };
    for (const Case& c : cases)
        for (bool night : {false, true}) {
            Built p;
            build_parcel(p, "harbor", c.key, 11, night);
            const std::string what = std::to_string(c.key.i) + "," + std::to_string(c.key.j) + (night ? " night" : "");
            // One water rectangle, stored in world coordinates, and one surface quad at the water line.
            ASSERT_EQ(p.b.waters.size(), 1u) << what;
            const LRect w = local(p.b, p.b.waters[0]);
            EXPECT_NEAR(w.x0, c.water.x0, 1e-9) << what;
            EXPECT_NEAR(w.z0, c.water.z0, 1e-9) << what;
            EXPECT_NEAR(w.x1, c.water.x1, 1e-9) << what;
            EXPECT_NEAR(w.z1, c.water.z1, 1e-9) << what;
            ASSERT_EQ(p.b.wat.v.size(), 4u) << what;
            for (const glm::vec3& v : p.b.wat.v) EXPECT_FLOAT_EQ(v.y, float(Blocks::WATER_Y));
            // Bollards are the only props the harbour adds.
            int bollards = 0;
            for (size_t k = p.base_props; k < p.b.props.size(); ++k) {
                EXPECT_EQ(p.b.props[k].type, "bollard") << what;
                ++bollards;
            }
            EXPECT_EQ(bollards, c.bollards) << what;
            EXPECT_EQ(boxes_of(p.b.m, zb::hex("#1b1c1f")) - (c.qz ? 1 : 0), c.fenders) << what;  // the crane's cable
            // The containers first (x-quay), then the crane's legs and the office, or the z-quay row.
            std::vector<LRect> want;
            if (c.qx) {
                double z = c.water.z0 + 1.0;
                for (int k = 0; k < c.containers; ++k, z += 6.6) want.push_back({8.0, z, 10.7, z + 5.8});
                want.insert(want.end(), c.solids.begin(), c.solids.end());
            } else {
                want = c.solids;
                double x = c.water.x0 + 9.5;
                for (int k = 0; k < c.containers; ++k, x += 6.6) want.push_back({x, 8.0, x + 5.8, 10.7});
            }
            expect_solids(p.b, want, what);
            // The office is the only labelled thing.
            std::vector<std::string> labels = label_texts(p.b);
            EXPECT_EQ(labels, c.labels) << what;
            EXPECT_TRUE(p.b.zones.empty());
            EXPECT_TRUE(p.b.spots.empty());

            // Draws: the x-quay boat, the z-quay boat, the loose boat, the x-quay containers, then the
            // office or the z-quay containers.
            Boat bx, bz, loose;
            bool has_loose = false;
            expect_draws(p, [&](Blocks& t) {
                if (c.qx) bx = boat_draws(t, 1);
                if (c.qz) bz = boat_draws(t, 1);
                const double roll = t.rf();
                if (roll < 0.7) {
                    has_loose = true;
                    loose = boat_draws(t, 3);
                }
                if (c.qx) t.ru();
                if (c.qx && c.qz) t.apartment(23.5, 7.9, 31.9, 10.7, 1, office, false);
                if (c.qz && !c.qx) t.ru();
            }, what);
            // Each boat's stem shows its hull colour darkened; count the masts.
            const int boats = int(c.qx) + int(c.qz) + int(has_loose);
            EXPECT_EQ(boxes_of(p.b.m, zb::hex("#5a3a1e")), 2 * boats) << what;  // mast and yard
        }
}

TEST(Harbour, BoatsFollowTheirDrawsAndTurns) {
    // The qx-and-qz block: the x-quay boat lies along the quay, bow toward -z.
    Built p;
    build_parcel(p, "harbor", ChunkKey{2, 2}, 11);
    Blocks t;
    base_of(t, "harbor", ChunkKey{2, 2}, 11, false);
    const Boat bx = boat_draws(t, 1);
    // The first mast box drawn is the x-quay boat's: its centre is 0.66 along the bow from (12.9, z).
    const zb::Color spar = zb::hex("#5a3a1e");
    size_t q = 0;
    while (q < p.b.m.v.size() && p.b.m.c[q] != spar) q += 4;
    ASSERT_LT(q, p.b.m.v.size());
    glm::dvec3 mid(0);
    for (size_t k = q; k < q + 20; ++k) mid += glm::dvec3(p.b.m.v[k]) / 20.0;
    EXPECT_NEAR(mid.x, 12.9, 1e-4);
    EXPECT_NEAR(mid.z, 11.5 + 5.0 + 8.0 * bx.u[0] - 0.66, 1e-4);
    // Four side faces at the mast's middle height and its top face: the mean sits a tenth of its
    // height above the middle.
    EXPECT_NEAR(mid.y, Blocks::WATER_Y + (0.55 + 3.6) / 2 + (3.6 - 0.55) / 10, 1e-4);
    // Its hull is the picked colour.
    bool hull = false;
    for (size_t k = 0; k < p.b.m.v.size(); ++k) hull |= p.b.m.c[k] == HULLS[bx.hull % 3];
    EXPECT_TRUE(hull);
    // The transform is given back: nothing after the boats is turned.
    EXPECT_EQ(p.b.m.xf.basis, glm::dmat3(1.0));
    EXPECT_EQ(p.b.m.xf.origin, glm::dvec3(0.0));
}

TEST(Harbour, ContainerRowsStackDifferently) {
    // x-quay: a second container on even colour indices, two colours on; z-quay: on odd, three on.
    const zb::Color cols[5] = {zb::hex("#c0392b"), zb::hex("#2b6cb0"), zb::hex("#e2b93b"), zb::hex("#2f9a3a"),
                               zb::hex("#e8e8e4")};
    for (const ChunkKey key : {ChunkKey{2, 3}, ChunkKey{3, 2}}) {
        const bool qx = key.i % 2 == 0;
        Built p;
        build_parcel(p, "harbor", key, 11);
        Blocks t;
        base_of(t, "harbor", key, 11, false);
        boat_draws(t, 1);  // the one quay boat
        if (t.rf() < 0.7) boat_draws(t, 3);
        const uint32_t first = t.ru();
        const int count = qx ? 3 : 2;
        int stacked = 0;
        for (int k = 0; k < count; ++k) {
            const uint32_t idx = (first % 5) + uint32_t(k);
            const bool second = qx ? idx % 2 == 0 : idx % 2 == 1;
            stacked += second;
            const zb::Color top = cols[(idx + (qx ? 2 : 3)) % 5];
            // The second container's top at 2.78.
            bool found = false;
            for (size_t q = 0; q + 3 < p.b.m.v.size(); q += 4)
                found |= p.b.m.c[q] == top && p.b.m.n[q].y > 0.5f && std::abs(p.b.m.v[q].y - 2.78f) < 1e-4f;
            if (second) {
                EXPECT_TRUE(found) << key.i << "," << key.j << " container " << k;
            }
        }
        int tops = 0;
        for (size_t q = 0; q + 3 < p.b.m.v.size(); q += 4)
            tops += p.b.m.n[q].y > 0.5f && std::abs(p.b.m.v[q].y - 2.78f) < 1e-4f;
        EXPECT_EQ(tops, stacked);
        // Ribs only on the x-quay row: six per container on its water face.
        int ribs = 0;
        for (size_t q = 0; q + 3 < p.b.m.v.size(); q += 4)
            ribs += p.b.m.n[q].x > 0.5f && std::abs(p.b.m.v[q].x - 10.74f) < 1e-4f;
        EXPECT_EQ(ribs, qx ? 18 : 0);
    }
}

TEST(Harbour, CarsSinkInTheBasinEvenUnderABoat) {
    const int64_t seed = 11;
    ChunkKey k{0, 0};
    bool found = false;
    for (int32_t j = -40; j <= 40 && !found; ++j)
        for (int32_t i = -40; i <= 40 && !found; ++i)
            if (Blocks::kind_at(i, j, seed) == "harbor" && i % 2 == 0 && j % 2 == 0) k = ChunkKey{i, j}, found = true;
    ASSERT_TRUE(found);
    zb::City c;
    c.setup(seed);
    c.chunks[k] = zb::City::make_chunk(k, seed, false, false);
    const glm::dvec2 o(40.0 * k.i, 40.0 * k.j);
    EXPECT_TRUE(c.water_at(o + glm::dvec2(12.9, 20)));  // the x-quay boat's line
    EXPECT_TRUE(c.water_at(o + glm::dvec2(30, 30)));
    EXPECT_FALSE(c.water_at(o + glm::dvec2(10, 20)));  // on the quay
    EXPECT_FALSE(c.water_at(o + glm::dvec2(33, 20)));  // on the sidewalk
    EXPECT_FALSE(c.segment_clear(o + glm::dvec2(20, 3), o + glm::dvec2(20, 25)));
    EXPECT_FALSE(c.hard_ground(o + glm::dvec2(20, 20)));
}
