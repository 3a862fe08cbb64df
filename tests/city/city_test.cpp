// The streamer: lattice helpers, load and unload rules, chunk scene content, and every spatial
// query of the chase.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "game/city/city.h"

using zb::ChunkKey;
using zb::City;
using glm::dvec2;

namespace {
// A loaded chunk made by hand, for queries that the common parcels never exercise (zones, water).
void put_chunk(City& c, ChunkKey k, std::vector<zb::GroundRect> rects, std::vector<zb::GroundRect> waters,
               std::vector<zb::Zone> zones) {
    auto ch = std::make_unique<zb::Chunk>();
    ch->key = k;
    ch->kind = "city";
    ch->node = zb::Node::make("hand");
    ch->rects = std::move(rects);
    ch->waters = std::move(waters);
    ch->zones = std::move(zones);
    c.chunks[k] = std::move(ch);
    c.load_order.push_back(k);
}

zb::GroundRect rect(double x0, double z0, double x1, double z1) { return {dvec2(x0, z0), dvec2(x1 - x0, z1 - z0)}; }
}  // namespace

TEST(CityLattice, KeysRoadsAndNodes) {
    struct K {
        dvec2 p;
        ChunkKey k;
    };
    for (K c : {K{{-6, -6}, {0, 0}}, K{{-6.001, 0}, {-1, 0}}, K{{34, 34}, {1, 1}}, K{{33.999, -46.5}, {0, -2}}})
        EXPECT_EQ(City::key_of(c.p), c.k) << c.p.x << "," << c.p.y;
    EXPECT_TRUE(City::is_road({6, 20}));
    for (int k = -3; k <= 3; ++k) EXPECT_TRUE(City::is_road({-6.0 + 40 * k, 20}));
    EXPECT_FALSE(City::is_road({6.01, 20}));
    EXPECT_FALSE(City::is_road({-20, -20}));
    EXPECT_TRUE(City::is_road({-20, -43}));
    EXPECT_EQ(City::nearest_node({20, 0}), glm::ivec2(1, 0));
    EXPECT_EQ(City::nearest_node({-20, 0}), glm::ivec2(-1, 0));
    EXPECT_EQ(City::nearest_node({19.9, -60.1}), glm::ivec2(0, -2));
    EXPECT_EQ(City::node_pos({-2, 3}), dvec2(-80, 120));
    // Points beyond the key range or not numbers saturate instead of overflowing.
    EXPECT_EQ(City::key_of({1e300, -1e300}), (ChunkKey{INT32_MAX, INT32_MIN}));
    EXPECT_EQ(City::key_of({std::nan(""), 0}), (ChunkKey{0, 0}));
    EXPECT_EQ(City::nearest_node({-1e300, 1e300}), glm::ivec2(INT32_MIN, INT32_MAX));
}

TEST(CityStream, ResetLoadsEverythingInReachAndNothingBeyond) {
    City c;
    c.setup(42);
    const dvec2 start(28, 20);
    const int built = c.update_stream(start, 999);
    EXPECT_EQ(built, int(c.chunks.size()));
    EXPECT_EQ(c.load_order.size(), c.chunks.size());
    for (int32_t i = -5; i <= 6; ++i)
        for (int32_t j = -5; j <= 6; ++j) {
            const double d = glm::length(City::chunk_centre({i, j}) - start);
            EXPECT_EQ(c.chunks.count({i, j}) == 1, d < City::LOAD_R) << i << "," << j;
        }
    const zb::Chunk& bank = *c.chunks.at({0, 0});
    EXPECT_EQ(bank.kind, "bank");
    EXPECT_EQ(bank.node->name, "Chunk_0_0");
    EXPECT_EQ(c.chunks.at({-1, 1})->node->name, "Chunk_-1_1");
    EXPECT_EQ(c.chunks.at({-1, 1})->node->position, glm::vec3(-40, 0, 40));
    EXPECT_EQ(c.chunks.at({-1, 1})->node->parent(), c.node.get());
    // A second set-up frees everything.
    c.setup(43);
    EXPECT_TRUE(c.chunks.empty());
    EXPECT_TRUE(c.load_order.empty());
}

// Chunks built ahead for the next city are the chunks its stream would build, and the stream takes
// them; built for another city or time of day, they are let go and the stream builds its own.
TEST(CityStream, PreparedChunksAreTakenOnlyByTheCityTheyWereBuiltFor) {
    const dvec2 focus(14, 14);
    const int64_t seed = 4321;
    City fresh;
    fresh.setup(seed);
    fresh.update_stream(focus, 999);

    struct Case {
        const char* what;
        bool night_ahead;
        int64_t seed_ahead;
        bool taken;
    } cases[] = {{"same city", false, seed, true}, {"built by night", true, seed, false}, {"another seed", false, seed + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        City city;
        city.setup(7);  // the run before, another city
        city.update_stream(focus, 999);
        while (city.prepare(focus, c.seed_ahead, c.night_ahead, 1) > 0) {
        }
        EXPECT_EQ(city.prepared_count(), fresh.chunks.size());
        const std::vector<zb::MeshPtr> ahead = city.take_prepared_meshes(1000);
        EXPECT_TRUE(city.take_prepared_meshes(1000).empty()) << "meshes are handed out once";
        city.setup(seed);
        city.update_stream(focus, 999);
        EXPECT_EQ(city.prepared_count(), 0u);
        ASSERT_EQ(city.chunks.size(), fresh.chunks.size());
        for (const auto& [k, ch] : fresh.chunks) {
            ASSERT_TRUE(city.chunks.count(k));
            const zb::Chunk& got = *city.chunks.at(k);
            EXPECT_EQ(got.kind, ch->kind);
            EXPECT_TRUE(got.rects == ch->rects);
            EXPECT_EQ(got.props.size(), ch->props.size());
            ASSERT_TRUE(got.node->mesh && ch->node->mesh);
            ASSERT_EQ(got.node->mesh->surfaces.size(), ch->node->mesh->surfaces.size());
            for (size_t s = 0; s < ch->node->mesh->surfaces.size(); ++s)
                EXPECT_EQ(got.node->mesh->surfaces[s].v, ch->node->mesh->surfaces[s].v);
            const bool was_ahead = std::find(ahead.begin(), ahead.end(), got.node->mesh) != ahead.end();
            EXPECT_EQ(was_ahead, c.taken);
        }
    }
}

TEST(CityStream, LoadAndUnloadThresholdsAreStrict) {
    City c;
    c.setup(1);
    // Chunk (0, 0) has its centre at (14, 14).
    c.update_stream({84, 14}, 999);  // exactly 70 away: not built
    EXPECT_FALSE(c.chunks.count({0, 0}));
    c.update_stream({14, 14}, 999);
    ASSERT_TRUE(c.chunks.count({0, 0}));
    c.update_stream({109, 14}, 0);  // exactly 95 away: stays
    EXPECT_TRUE(c.chunks.count({0, 0}));
    c.update_stream({109.01, 14}, 0);
    EXPECT_FALSE(c.chunks.count({0, 0}));
    for (const ChunkKey& k : c.load_order) EXPECT_TRUE(c.chunks.count(k));
}

TEST(CityStream, OneChunkPerTickNearestFirst) {
    City c;
    c.setup(5);
    const dvec2 f(14, 14);
    EXPECT_EQ(c.update_stream(f, 1), 1);
    EXPECT_TRUE(c.chunks.count({0, 0}));
    int ticks = 1;
    while (c.update_stream(f, 1) == 1) ++ticks;
    EXPECT_EQ(size_t(ticks), c.chunks.size());
    // Load order follows view distance.
    double last = 0;
    for (const ChunkKey& k : c.load_order) {
        const double d = glm::length(City::chunk_centre(k) - f);
        EXPECT_GE(d + 1e-9, last);
        last = d;
    }
}

TEST(CityStream, PortraitStretchesAlongTheScreen) {
    City land, port;
    port.aniso = {0.75, 1.35};
    land.setup(2);
    port.setup(2);
    const dvec2 f(14, 14);
    land.update_stream(f, 999);
    port.update_stream(f, 999);
    // Across the screen the portrait view reaches 52.5, so the chunks 56.6 away that way stay out.
    for (ChunkKey k : {ChunkKey{1, -1}, ChunkKey{-1, 1}}) {
        EXPECT_TRUE(land.chunks.count(k));
        EXPECT_FALSE(port.chunks.count(k));
    }
    // Along the screen it reaches 94.5.
    EXPECT_LT(port.view_distance(f, f + City::SCREEN_UP * 94.0), City::LOAD_R);
    EXPECT_GT(port.view_distance(f, f + City::SCREEN_RIGHT * 53.0), City::LOAD_R);
    EXPECT_GT(port.view_distance(f, f + City::SCREEN_UP * 128.3), City::UNLOAD_R);
    EXPECT_LT(port.view_distance(f, f + City::SCREEN_UP * 128.2), City::UNLOAD_R);
    EXPECT_GT(port.chunks.size(), 0u);
}

TEST(CityStream, SceneContentAndShadowSwitch) {
    City c;
    c.night = true;
    c.setup(9);
    c.update_stream({28, 20}, 999);
    const zb::Chunk& bank = *c.chunks.at({0, 0});
    EXPECT_EQ(bank.water, nullptr);
    EXPECT_EQ(bank.glow, nullptr);  // the bank's windows never light
    ASSERT_NE(bank.light, nullptr);
    EXPECT_EQ(bank.light->parent(), bank.node.get());
    EXPECT_EQ(bank.signs.size(), 5u);
    // Instanced props: one node per type, in first-appearance order, indices per type.
    std::vector<std::string> order;
    for (const zb::NodePtr& n : bank.node->children())
        if (n->instances) order.push_back(n->name);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order[0], "props_lamp");
    EXPECT_EQ(order.size(), bank.mms.size());
    for (const zb::PropInst& p : bank.props) {
        const zb::Instances& inst = *bank.mms.at(p.type)->instances;
        ASSERT_GE(p.idx, 0);
        const glm::mat4 want = City::prop_matrix(glm::dvec3(p.pos.x, 0.12, p.pos.y), p.rot, 1.0);
        EXPECT_EQ(inst.xf[size_t(p.idx)], want);
    }
    // Outline colour by the text's luminance.
    for (const zb::SignText& t : bank.signs) {
        const double lum = 0.2126 * t.color.r + 0.7152 * t.color.g + 0.0722 * t.color.b;
        EXPECT_EQ(t.outline.r, lum > 0.5 ? 0.0f : 1.0f);
        EXPECT_EQ(t.font_size, 64);
        EXPECT_EQ(t.outline_size, 14);
    }
    for (bool on : {false, true, false}) {
        c.set_shadows(on);
        for (const auto& [k, ch] : c.chunks) {
            EXPECT_EQ(ch->node->cast_shadow, on);
            for (const auto& [type, n] : ch->mms) EXPECT_EQ(n->cast_shadow, on);
            for (const zb::NodePtr& n : {ch->water, ch->glow, ch->light})
                if (n) { EXPECT_FALSE(n->cast_shadow); }
        }
    }
    c.update_stream({28, 20}, 0);
    // New chunks follow the current switch.
    c.update_stream({68, 20}, 999);
    for (const auto& [k, ch] : c.chunks) EXPECT_FALSE(ch->node->cast_shadow);
}

TEST(CityQueries, BreakingPropsOnceAndRebuildingWhole) {
    City c;
    c.setup(3);
    c.update_stream({28, 20}, 999);
    int events = 0;
    zb::PropInst last;
    c.on_prop_broken([&](const zb::PropInst& p, const dvec2&) {
        ++events;
        last = p;
    });
    // A base lamp of the bank block, on the low-x sidewalk.
    auto near = c.props_near({6.5, 12.0}, 0.1);
    ASSERT_EQ(near.size(), 1u);
    ASSERT_EQ(near[0].type, "lamp");
    EXPECT_TRUE(c.break_prop(near[0], {5, 0}));
    EXPECT_FALSE(c.break_prop(near[0], {5, 0}));
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(last.alive);
    EXPECT_TRUE(c.props_near({6.5, 12.0}, 0.1).empty());
    const zb::Chunk& bank = *c.chunks.at({0, 0});
    const glm::mat4 hidden = bank.mms.at("lamp")->instances->xf[size_t(near[0].idx)];
    EXPECT_EQ(hidden, City::prop_matrix(glm::dvec3(0, -10, 0), 0.0, 0.001));
    const zb::Node* bank_node = bank.node.get();

    // Leave, free the chunk: the stale copy breaks nothing and raises nothing.
    c.update_stream({2000, 20}, 0);
    EXPECT_FALSE(c.chunks.count({0, 0}));
    // Its node leaves the scene at the end of the frame.
    c.node->sweep_freed();
    for (const zb::NodePtr& n : c.node->children()) EXPECT_NE(n.get(), bank_node);
    EXPECT_FALSE(c.break_prop(near[0], {1, 0}));
    EXPECT_EQ(events, 1);
    // Back again: the block is rebuilt whole.
    c.update_stream({28, 20}, 999);
    EXPECT_EQ(c.props_near({6.5, 12.0}, 0.1).size(), 1u);
}

TEST(CityQueries, PropsAreFoundByTheirReachOnBothAxes) {
    City c;
    c.setup(3);
    c.update_stream({28, 20}, 999);
    // Lamp at (6.5, 12), radius 0.25: reach r + 0.25, strict.
    EXPECT_EQ(c.props_near({7.5, 12.0}, 0.76).size(), 1u);
    EXPECT_TRUE(c.props_near({7.5, 12.0}, 0.75).empty());
    EXPECT_TRUE(c.props_near({7.0, 13.0}, 0.74).empty());
}

TEST(CityQueries, SolidsSpotsAndSegments) {
    City c;
    c.setup(3);
    c.update_stream({28, 20}, 999);
    // The bank's plinth is 8.4..22.6 by 8.4..31.6.
    auto s = c.solids_near({15, 20}, 1);
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s[0], rect(8.4, 8.4, 22.6, 31.6));
    // Touching is not overlapping.
    EXPECT_TRUE(c.solids_near({24.6, 20}, 2.0).empty());
    EXPECT_EQ(c.spots_near({29, 20}, 10).size(), 6u);
    EXPECT_TRUE(c.spots_near({29, 20}, 0.5).empty() || c.spots_near({29, 20}, 0.5).size() <= 1);
    // Line of sight across the plinth is blocked, along the road it is clear.
    EXPECT_FALSE(c.segment_clear({5, 20}, {25, 20}));
    EXPECT_TRUE(c.segment_clear({0, -30}, {0, 30}));
    // A point: inside a solid grown by pad is blocked, outside is clear.
    EXPECT_FALSE(c.segment_clear({15, 20}, {15, 20}));
    EXPECT_FALSE(c.segment_clear({8.0, 20}, {8.0, 20}, 0.6));
    EXPECT_TRUE(c.segment_clear({7.5, 20}, {7.5, 20}, 0.6));
    // Touching a grown rectangle counts as meeting it.
    EXPECT_TRUE(City::segment_meets({0, 0}, {1, 0}, 1, -1, 2, 1));
    EXPECT_FALSE(City::segment_meets({0, 0}, {0.999, 0}, 1, -1, 2, 1));
    EXPECT_FALSE(City::segment_meets({0, 2}, {5, 2}, 1, -1, 2, 1));
}

TEST(CityQueries, HugeSquaresVisitOnlyTheLoadedChunksInKeyOrder) {
    // A radius far beyond the loaded set must not walk billions of empty keys; the answer is every
    // chunk's rectangles, chunks by key (x outer, z inner), each chunk's in its order.
    City c;
    c.setup(3);
    c.update_stream({28, 20}, 999);
    std::vector<zb::GroundRect> all;
    for (const auto& [k, ch] : c.chunks) all.insert(all.end(), ch->rects.begin(), ch->rects.end());
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(c.solids_near({28, 20}, 1e12), all);
    EXPECT_EQ(c.solids_near({28, 20}, 1e300), all);
    EXPECT_FALSE(c.segment_clear({-3e9, 20}, {3e9, 20}));
    EXPECT_EQ(c.props_near({28, 20}, 1e12).size(), [&] {
        size_t n = 0;
        for (const auto& [k, ch] : c.chunks) n += ch->props.size();
        return n;
    }());
    // The small square still finds the same rectangles as before.
    EXPECT_EQ(c.solids_near({15, 20}, 1)[0], rect(8.4, 8.4, 22.6, 31.6));
}

TEST(CityQueries, WaterAndZonesLookOnlyAtTheChunkUnderThePoint) {
    City c;
    zb::Zone gas{rect(10, 10, 20, 20), "gas"};
    zb::Zone wash{rect(20, 10, 30, 20), "carwash"};
    put_chunk(c, {0, 0}, {}, {rect(0, 25, 30, 33.9)}, {gas, wash});
    EXPECT_EQ(c.zone_at({20, 15})->type, "carwash");  // shared edge: the zone whose low edge it is
    EXPECT_EQ(c.zone_at({19.999, 15})->type, "gas");
    EXPECT_FALSE(c.zone_at({5, 5}).has_value());
    EXPECT_FALSE(c.zone_at({60, 15}).has_value());  // unloaded
    EXPECT_TRUE(c.water_at({1, 26}));
    EXPECT_FALSE(c.water_at({1, 24.9}));
    EXPECT_FALSE(c.water_at({1, 34}));  // the high edge is outside
    EXPECT_EQ(c.waters_near({1, 26}, 1).size(), 1u);
    EXPECT_FALSE(c.segment_clear({1, 20}, {1, 30}));  // water blocks a line too
}

TEST(CityQueries, SegmentsTouchingAGrownSolidOrInsideOneWithoutPadAreBlocked) {
    City c;
    put_chunk(c, {0, 0}, {rect(10.6, 10, 12, 14)}, {}, {});
    // A point 0.6 from the solid's edge touches it grown by 0.6.
    EXPECT_FALSE(c.segment_clear({10, 12}, {10, 12}, 0.6));
    EXPECT_TRUE(c.segment_clear({9.99, 12}, {9.99, 12}, 0.6));
    // A line ending exactly on the grown edge.
    EXPECT_FALSE(c.segment_clear({5, 12}, {10, 12}, 0.6));
    // With no pad, a point inside the solid is not clear; one beside it is.
    EXPECT_FALSE(c.segment_clear({11, 12}, {11, 12}, 0.0));
    EXPECT_TRUE(c.segment_clear({10.5, 12}, {10.5, 12}, 0.0));
}

TEST(CityQueries, HardGround) {
    City c;
    c.setup(3);
    EXPECT_TRUE(c.hard_ground({0, 20}));    // a road, loaded or not
    EXPECT_FALSE(c.hard_ground({20, 20}));  // unloaded parcel
    c.update_stream({28, 20}, 999);
    EXPECT_TRUE(c.hard_ground({20, 20}));  // the bank's car park
    const ChunkKey city_key{0, 1};
    ASSERT_TRUE(c.chunks.count(city_key));
    const bool hard_kind = c.chunks.at(city_key)->kind == "parking" || c.chunks.at(city_key)->kind == "gas" ||
                           c.chunks.at(city_key)->kind == "repair";
    EXPECT_EQ(c.hard_ground({20, 60}), hard_kind);
}

TEST(CityQueries, LanePointsAndTheirDraws) {
    City c;
    zb::Rng rng(77);
    int found = 0;
    for (int n = 0; n < 300; ++n) {
        const dvec2 centre(13.0 * n - 900, 7.0 * n - 500);
        const dvec2 ahead = n % 2 ? dvec2(1, 0) : dvec2(0, 0);
        auto lp = c.random_lane_point(centre, 20, 60, rng, ahead);
        if (!lp) continue;
        ++found;
        EXPECT_NEAR(lp->ang, std::atan2(double(lp->dir.y), double(lp->dir.x)), 1e-12);
        EXPECT_TRUE(lp->lane == 1.5 || lp->lane == 4.5);
        const dvec2 right(-lp->dir.y, lp->dir.x);
        const dvec2 on_axis = lp->pos - right * lp->lane;
        const dvec2 node = City::node_pos(City::nearest_node(on_axis));
        EXPECT_GE(glm::length(on_axis - node), 8.0);
        // On the axis of its road.
        const double across = lp->dir.x != 0 ? on_axis.y : on_axis.x;
        EXPECT_DOUBLE_EQ(std::fmod(std::abs(across), 40.0), 0.0);
        EXPECT_GE(glm::length(lp->pos - centre), 0.8 * 20 - 1e-9);
    }
    EXPECT_GT(found, 250);

    // Every try failing at the crossing: three draws a try, four with `ahead`, twelve tries.
    for (bool with_ahead : {false, true}) {
        zb::Rng a(5), b(5);
        auto none = c.random_lane_point({0, 0}, 0, 0, a, with_ahead ? dvec2(0, 1) : dvec2(0, 0));
        EXPECT_FALSE(none.has_value());
        for (int k = 0; k < 12 * (with_ahead ? 4 : 3); ++k) b.next_u32();
        EXPECT_EQ(a.state(), b.state());
    }
}

namespace {
// A city of one chunk holding a 10-high tower on the ground square [16, 24] x [16, 24].
City one_tower() {
    City c;
    auto ch = std::make_unique<zb::Chunk>();
    ch->key = ChunkKey{0, 0};
    zb::Vox v;
    v.flat(-6, -6, 34, 34, 0.15, zb::hex("#808080"));  // ground layers count as nothing
    v.box(glm::dvec3(20, 5, 20), glm::dvec3(8, 10, 8), zb::hex("#c0c0c0"));
    v.box(glm::dvec3(4, 0.2, 4), glm::dvec3(1, 0.4, 1), zb::hex("#c0c0c0"));  // a kerb stone
    ch->sky.build(v, glm::dvec2(0, 0));
    c.chunks[ch->key] = std::move(ch);
    return c;
}
}  // namespace

// The heights of a block's mesh, as a flying machine and the see-through cut ask for them.
TEST(CitySkyline, RoofHeightsAndLinesOfSightToTheCamera) {
    const City c = one_tower();
    struct Roof { glm::dvec2 p; double r, top; };
    const Roof roofs[] = {
        {{20, 20}, 0.5, 10.0},   // over the roof
        {{27, 20}, 3.5, 10.0},   // reaching to the wall
        {{29, 20}, 3.5, 0.0},    // a little short of it
        {{4, 4}, 2.0, 0.0},      // low stone: ground
        {{200, 200}, 5.0, 0.0},  // nothing loaded there
    };
    for (const Roof& k : roofs) EXPECT_DOUBLE_EQ(c.roof_near(k.p, k.r), k.top) << k.p.x << " " << k.r;
    EXPECT_DOUBLE_EQ(c.roof_near({20, 20}, std::nan("")), 0.0);

    // The camera looks from +x, +z and above.
    const glm::dvec3 up = glm::normalize(glm::dvec3(0.5417, 0.6428, 0.5417));
    struct Sight { glm::dvec3 from; bool blocked; };
    const Sight sights[] = {
        {{14, 0.5, 14}, true},      // behind the tower
        {{14, 7.0, 14}, true},      // behind it, high, still below its roof on the way
        {{10, 0.5, 10}, true},      // farther behind: the line climbs into its wall
        {{14, 12.0, 14}, false},    // above the roof
        {{26, 0.5, 26}, false},     // in front of it
        {{24.6, 0.5, 20}, false},   // against its camera side
        {{15.6, 0.5, 20}, true},    // against its far side
        {{25.7, 0.5, 14.3}, false}, // beside it on screen
    };
    for (const Sight& k : sights)
        EXPECT_EQ(c.sight_blocked(k.from, up), k.blocked) << k.from.x << " " << k.from.y << " " << k.from.z;
    EXPECT_FALSE(c.sight_blocked({14, 0.5, 14}, glm::dvec3(0, -1, 0)));  // not toward a camera above
}
