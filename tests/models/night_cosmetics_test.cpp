// The night split and the headlight decal; the cosmetic overlays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "data/cat.h"
#include "model_checks.h"

namespace {

using zb::CarModels;
using zb::Color;
using zb::parts::H;

const Color WHITE = H(0xf4f1ea);

// Every triangle of the whole mesh, in order, goes to exactly one part, where the parts keep
// the order; so walking the whole mesh and both parts together consumes all three exactly.
void expect_split_exact(const std::string& id, const Color& paint) {
    const auto whole = CarModels::mesh(id, paint);
    const auto pair = CarModels::night_meshes(id, paint);
    const auto& w = whole->surfaces[0];
    const zb::Surface* parts[2] = {pair.body->empty() ? nullptr : &pair.body->surfaces[0],
                                   pair.lamps->empty() ? nullptr : &pair.lamps->surfaces[0]};
    size_t at[2] = {0, 0};
    for (size_t t = 0; t < w.idx.size(); t += 3) {
        const int which = CarModels::is_lamp_color(w.c[w.idx[t]]) ? 1 : 0;
        ASSERT_NE(parts[which], nullptr) << id;
        const zb::Surface& p = *parts[which];
        ASSERT_LT(at[which] + 2, p.idx.size()) << id;
        for (int k = 0; k < 3; ++k) {
            const uint32_t i = w.idx[t + size_t(k)], j = p.idx[at[which] + size_t(k)];
            ASSERT_EQ(w.v[i], p.v[j]) << id;
            ASSERT_EQ(w.n[i], p.n[j]) << id;
            ASSERT_EQ(w.c[i], p.c[j]) << id;
        }
        at[which] += 3;
    }
    for (int k = 0; k < 2; ++k) {
        if (!parts[k]) continue;
        EXPECT_EQ(at[k], parts[k]->idx.size()) << id;
        EXPECT_EQ(parts[k]->v.size(), parts[k]->idx.size()) << id;  // no corner shared
        EXPECT_EQ(parts[k]->material, zb::Vox::material());
    }
}

TEST(NightSplit, EveryModelSplitsEachTriangleExactlyOnce) {
    for (const auto& id : CarModels::model_ids()) {
        expect_split_exact(id, WHITE);
        auto pair = CarModels::night_meshes(id, WHITE);
        EXPECT_EQ(mt::tris(pair.body) + mt::tris(pair.lamps), mt::tris(CarModels::mesh(id, WHITE))) << id;
        EXPECT_LE(pair.body->surfaces.size(), 1u);
        EXPECT_LE(pair.lamps->surfaces.size(), 1u);
    }
    // The same pair comes back from the cache.
    EXPECT_EQ(CarModels::night_meshes("pride", WHITE).lamps, CarModels::night_meshes("pride", WHITE).lamps);
}

TEST(NightSplit, WhichLampsLightUp) {
    // Lamp faces per model: headlamps, tail lamps and front-face lamps that use the lamp colours.
    const std::pair<const char*, size_t> lamp_faces[] = {
        {"paykan", 20},   {"bike", 5},    {"police_bike", 5}, {"dena", 5},   {"rakhsh", 5},
        {"tufan", 5},     {"simorgh", 5}, {"arash", 5},       {"audi_r8", 5}, {"belair", 12},
        {"sierra", 22},   {"crane", 20},  {"khavar", 20},     {"gtr", 30},   {"bentley", 34},
        {"mustang", 42},  {"superbike", 10}, {"jiyan", 22},   {"challenger", 44},
    };
    for (auto [id, faces] : lamp_faces) EXPECT_EQ(mt::tris(CarModels::night_meshes(id, WHITE).lamps), faces * 2) << id;
    // Colours that must stay with the body: the Dena and supercar headlamp strips, the Bel Air
    // fins, the crane's beacon, the Sierra's badge.
    for (uint32_t c : {0xf4fbffu, 0xd8263au, 0xff9f1au, 0xc8242eu, 0x2e3f55u})
        EXPECT_FALSE(CarModels::is_lamp_color(H(c))) << std::hex << c;
    // Up to 3/255 off a lamp colour still counts; the supercar tail strip is 2/255 off.
    EXPECT_TRUE(CarModels::is_lamp_color(H(0xff1e2e)));
    EXPECT_TRUE(CarModels::is_lamp_color(H(0xe3272b)));
    EXPECT_FALSE(CarModels::is_lamp_color(H(0xe4242e)));
}

TEST(Beams, DecalReachAndCache) {
    const auto m = CarModels::beam_mesh(1.28, 0.62);
    ASSERT_EQ(m->surfaces.size(), 1u);
    EXPECT_EQ(m->surfaces[0].material, zb::Vox::light_material());
    EXPECT_EQ(mt::tris(m), 6u);  // two fans and the rear glow
    const mt::Box b = mt::bounds(m);
    EXPECT_NEAR(b.hi.x, 1.28 + 6.6, 1e-5);
    EXPECT_NEAR(b.lo.x, -1.28 - 0.9, 1e-5);
    EXPECT_NEAR(b.lo.y, CarModels::LIGHT_Y, 1e-6);
    EXPECT_NEAR(b.hi.y, CarModels::LIGHT_Y, 1e-6);
    // Every quad faces up, wound like the top face of a box.
    const auto& s = m->surfaces[0];
    for (size_t t = 0; t < s.idx.size(); t += 3) {
        const glm::vec3 cr = glm::cross(s.v[s.idx[t + 1]] - s.v[s.idx[t]], s.v[s.idx[t + 2]] - s.v[s.idx[t]]);
        EXPECT_LT(cr.y, 0.0f);
    }
    // Sizes that agree to two decimals share the first decal; a colour makes its own.
    EXPECT_EQ(CarModels::beam_mesh(1.281, 0.6249), m);
    EXPECT_NE(CarModels::beam_mesh(1.29, 0.62), m);
    EXPECT_NE(CarModels::beam_mesh(1.28, 0.62, Color(0.3f, 0.1f, 0.1f, 1)), m);
}

// ---- cosmetics ----

TEST(Cosmetics, EmptyAndForeignMapsAddNothing) {
    const auto body = CarModels::mesh("cerato", WHITE);
    auto none = CarModels::cosmetic_meshes("cerato", body, {});
    EXPECT_FALSE(none.neon || none.stripes || none.spoiler);
    auto others = CarModels::cosmetic_meshes("cerato", body, {{"smoke", WHITE}, {"flame", WHITE}, {"lights", WHITE}});
    EXPECT_FALSE(others.neon || others.stripes || others.spoiler);
}

TEST(Cosmetics, BarredModelsAndTheNeonEverywhere) {
    const CarModels::CosColors all = {{"neon", H(0x00ffcc)}, {"stripes", H(0xffffff)}, {"spoiler", H(0xff0000)}};
    struct Case {
        const char* id;
        bool stripes, spoiler;
    };
    const Case cases[] = {{"cerato", true, true}, {"bike", false, false}, {"truck", false, false},
                          {"vanet", false, true}, {"gtr", true, false},   {"maxima", true, false},
                          {"pars", true, true},   {"police_van", true, true}};
    for (const auto& c : cases) {
        auto o = CarModels::cosmetic_meshes(c.id, CarModels::mesh(c.id, WHITE), all);
        EXPECT_TRUE(o.neon) << c.id;
        EXPECT_EQ(bool(o.stripes), c.stripes) << c.id;
        EXPECT_EQ(bool(o.spoiler), c.spoiler) << c.id;
    }
    EXPECT_EQ(CarModels::takes_stripes("vanet"), false);
    EXPECT_EQ(CarModels::takes_spoiler("vanet"), true);
}

TEST(Cosmetics, NeonLiesAtLightHeightAroundTheFootprint) {
    auto o = CarModels::cosmetic_meshes("bus", CarModels::mesh("bus", WHITE), {{"neon", H(0xff00ff)}});
    ASSERT_TRUE(o.neon);
    EXPECT_EQ(o.neon->surfaces[0].material, zb::Vox::light_material());
    EXPECT_EQ(mt::tris(o.neon), (8u + 1u) * 2u);
    const mt::Box b = mt::bounds(o.neon);
    EXPECT_NEAR(b.hi.x, 3.1 + 0.7, 1e-5);
    EXPECT_NEAR(b.lo.x, -3.1 - 0.7, 1e-5);
    EXPECT_NEAR(b.hi.z, 0.78 + 0.65, 1e-5);
    EXPECT_NEAR(b.lo.y, 0.2, 1e-6);
    EXPECT_NEAR(b.hi.y, 0.2, 1e-6);
    const auto& s = o.neon->surfaces[0];
    for (size_t t = 0; t < s.idx.size(); t += 3) {
        const glm::vec3 cr = glm::cross(s.v[s.idx[t + 1]] - s.v[s.idx[t]], s.v[s.idx[t + 2]] - s.v[s.idx[t]]);
        EXPECT_LT(cr.y, 0.0f) << "neon quad " << t / 6 << " faces down";
    }
    // Inner ring at 0.55, outer at 0.2, fill at 0.07 of the colour.
    std::map<int, int> shades;
    for (size_t t = 0; t < s.idx.size(); t += 6) ++shades[int(std::lround(s.c[s.idx[t]].r * 100))];
    EXPECT_EQ(shades, (std::map<int, int>{{55, 4}, {20, 4}, {7, 1}}));
}

// The garage's underglow ends inside its floor disc: every corner within the reach, as far out as
// the reach lets it; without a reach it is the chase's.
TEST(Cosmetics, NeonWithAReachStaysInsideIt) {
    for (const char* id : {"paykan", "p405", "pride", "cerato", "gtr"}) {
        const mt::Box whole = mt::bounds(CarModels::neon_mesh(id, H(0xff3fb0)));
        const mt::Box chase = mt::bounds(CarModels::cosmetic_meshes(id, CarModels::mesh(id, WHITE), {{"neon", H(0xff3fb0)}}).neon);
        EXPECT_EQ(whole.hi, chase.hi) << id;
        const double reach = 2.02;
        zb::MeshPtr m = CarModels::neon_mesh(id, H(0xff3fb0), reach);
        ASSERT_TRUE(m && !m->surfaces.empty()) << id;
        double far = 0;
        for (const glm::vec3& v : m->surfaces[0].v) far = std::max(far, std::hypot(double(v.x), double(v.z)));
        EXPECT_LE(far, reach + 1e-4) << id;
        const double unlimited = std::hypot(double(whole.hi.x), double(whole.hi.z));
        EXPECT_NEAR(far, std::min(unlimited, reach), 1e-3) << id;
    }
}

// Stripe tiles lie on the car's top; none on glass, none below 0.3.
TEST(Cosmetics, StripesSkipGlass) {
    const auto body = CarModels::mesh("cerato", WHITE);
    const auto& prof = CarModels::_top_profile("cerato", body, 0.15);
    ASSERT_GT(prof.size(), 40u);
    size_t glass = 0, body_top = 0;
    for (const auto& p : prof) {
        if (p.glass) ++glass;
        if (p.top >= 0 && !p.glass) ++body_top;
        if (p.top >= 0) {
            EXPECT_GE(p.top, 0.3);
        }
    }
    EXPECT_GT(glass, 0u);  // the windscreen and the rear window
    EXPECT_GT(body_top, 30u);
    auto o = CarModels::cosmetic_meshes("cerato", body, {{"stripes", H(0xffffff)}});
    ASSERT_TRUE(o.stripes);
    // No tile over a glass sample: every tile (a box 0.05 long) is centred on a body sample.
    const auto& s = o.stripes->surfaces[0];
    size_t tiles = 0;
    for (size_t box = 0; box + 20 <= s.v.size(); box += 20) {
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (size_t i = box; i < box + 20; ++i) {
            lo = glm::min(lo, s.v[i]);
            hi = glm::max(hi, s.v[i]);
        }
        EXPECT_NEAR(hi.z - lo.z, 0.13, 1e-5);
        if (std::fabs((hi.x - lo.x) - 0.05f) > 1e-4f) continue;  // a riser
        ++tiles;
        const double cx = (lo.x + hi.x) / 2;
        bool on_body = false;
        for (const auto& p : prof)
            if (std::fabs(p.x - cx) < 1e-4 && !p.glass && p.top >= 0) on_body = true;
        EXPECT_TRUE(on_body) << cx;  // the car is symmetric, so both offsets sample alike
    }
    EXPECT_EQ(tiles, 2 * body_top);  // the -0.15 profile of this symmetric car matches
}

// The fault this guards: with the old test every dark bluish colour counted as glass, so a
// model whose first profile was sampled from a navy body (or the 405 in its factory blue) kept
// a profile without a single body sample, and lost its stripes for the rest of the process.
TEST(Cosmetics, DarkBluePaintsKeepTheirStripes) {
    for (uint32_t paint : {0x1f2f4fu, 0x2d4f8cu}) EXPECT_FALSE(CarModels::is_glass_color(H(paint)));
    EXPECT_TRUE(CarModels::is_glass_color(H(0x2e3f55)));
    // First fitting in navy (no other test samples the 405), later fitting in white: both get
    // a full set of tiles.
    const CarModels::CosColors stripes = {{"stripes", H(0xffffff)}};
    auto navy = CarModels::cosmetic_meshes("p405", CarModels::mesh("p405", H(0x1f2f4f)), stripes);
    auto white = CarModels::cosmetic_meshes("p405", CarModels::mesh("p405", WHITE), stripes);
    ASSERT_TRUE(navy.stripes);
    ASSERT_TRUE(white.stripes);
    EXPECT_EQ(navy.stripes->surfaces[0].v, white.stripes->surfaces[0].v);
    // Bonnet and boot are covered: tiles near both ends.
    const mt::Box b = mt::bounds(navy.stripes);
    EXPECT_GT(b.hi.x, 1.2f);
    EXPECT_LT(b.lo.x, -1.2f);
}

// The other fault: the player's car body is drawn in the never-cut material, so its stripes and
// spoiler must be too, or the see-through cut would eat them while the body stays whole.
TEST(Cosmetics, OverlaysFollowTheBodyMaterial) {
    const CarModels::CosColors all = {{"neon", H(0x00ffcc)}, {"stripes", H(0xffffff)}, {"spoiler", H(0xff0000)}};
    const auto body = CarModels::mesh("cerato", WHITE);
    auto body_node = zb::Node::make("body"), ground = zb::Node::make("ground");
    auto player = CarModels::add_cosmetics("cerato", body, all, body_node, ground, zb::Vox::solid_material());
    ASSERT_TRUE(player.stripes_node && player.spoiler_node && player.neon_node);
    EXPECT_EQ(player.stripes_node->parent(), body_node.get());
    EXPECT_EQ(player.spoiler_node->parent(), body_node.get());
    EXPECT_EQ(player.neon_node->parent(), ground.get());
    EXPECT_FALSE(player.neon_node->cast_shadow);
    EXPECT_EQ(player.stripes_node->material_override, zb::Vox::solid_material());
    EXPECT_EQ(player.spoiler_node->material_override, zb::Vox::solid_material());
    EXPECT_EQ(player.neon_node->material_override, nullptr);
    EXPECT_EQ(player.neon->surfaces[0].material, zb::Vox::light_material());
    // The player gets out: the overlays go back to the cut material with the body.
    CarModels::set_overlay_material(player, nullptr);
    EXPECT_EQ(player.stripes_node->material_override, nullptr);
    EXPECT_EQ(player.spoiler_node->material_override, nullptr);
    EXPECT_EQ(player.stripes->surfaces[0].material, zb::Vox::material());
    // A car without an override (traffic, the garage) keeps the shared material.
    auto other = CarModels::add_cosmetics("cerato", body, all, body_node, ground);
    EXPECT_EQ(other.stripes_node->material_override, nullptr);
    EXPECT_EQ(body_node->children().size(), 4u);
    // Only the fitted parts get nodes.
    auto neon_only = CarModels::add_cosmetics("bike", CarModels::mesh("bike", WHITE), all, body_node, ground);
    EXPECT_TRUE(neon_only.neon_node);
    EXPECT_FALSE(neon_only.stripes_node || neon_only.spoiler_node);
}

TEST(Cosmetics, SpoilerSitsAtTheRearAtFourFifthsOfTheTop) {
    // With roof rails the bounding box includes them, so the wing sits at 0.8 of the rails' top.
    for (const char* id : {"cerato", "tucson", "police_van"}) {
        const auto body = CarModels::mesh(id, WHITE);
        const mt::Box bb = mt::bounds(body);
        auto o = CarModels::cosmetic_meshes(id, body, {{"spoiler", H(0xff0000)}});
        ASSERT_TRUE(o.spoiler) << id;
        const mt::Box sb = mt::bounds(o.spoiler);
        const double wy = 0.8 * bb.hi.y;
        EXPECT_NEAR(sb.hi.y, wy + 0.17, 1e-5) << id;  // the end plates
        EXPECT_NEAR(sb.lo.y, wy - 0.3, 1e-5) << id;   // the struts
        EXPECT_NEAR(sb.lo.x, bb.lo.x + 0.1 - 0.12, 1e-5) << id;
        const double hw = std::max(0.86 * CarModels::size(id).hw, 0.3);
        EXPECT_NEAR(sb.hi.z, hw + 0.025, 1e-5) << id;
        EXPECT_EQ(mt::tris(o.spoiler), 5u * 5u * 2u) << id;
    }
}

TEST(Cosmetics, RisersJoinStepsOnTheLowerSide) {
    // A hand-made profile: a step up between samples 0 and 1, flat, then a glass sample.
    CarModels::TopProfile prof = {{0.0, 0.5, false}, {0.05, 0.7, false}, {0.1, 0.7, false}, {0.15, 0.9, true}};
    zb::Vox b;
    CarModels::_stripe(b, prof, 0.15, WHITE);
    EXPECT_EQ(b.v.size(), (3u + 1u) * 20u);  // three tiles and one riser, none to the glass
    // The riser is the second box: x from 0.025 - 0.014 to 0.025, up to 0.7 + 0.014.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (size_t i = 20; i < 40; ++i) {
        lo = glm::min(lo, b.v[i]);
        hi = glm::max(hi, b.v[i]);
    }
    EXPECT_NEAR(lo.x, 0.011, 1e-6);
    EXPECT_NEAR(hi.x, 0.025, 1e-6);
    EXPECT_NEAR(lo.y, 0.5, 1e-6);
    EXPECT_NEAR(hi.y, 0.714, 1e-6);
}

}  // namespace

namespace {

// No paint that can reach a body (catalogue colours, standard and prize paints, traffic and
// police colours) lies within the tolerance of a lamp colour or of the glass colour, so a body
// never lights up at night and never loses its stripes as "glass".
TEST(NightSplit, NoPaintIsALampOrGlass) {
    std::vector<std::string_view> paints;
    for (const auto& c : zb::Cat::CARS) paints.push_back(c.color);
    for (const auto& p : zb::Cat::PAINTS) paints.push_back(p.color);
    for (const auto& p : zb::Cat::SPECIAL_PAINTS) paints.push_back(p.color);
    for (auto c : zb::Cat::TRAFFIC_COLORS) paints.push_back(c);
    for (const char* c : {"#f4f4f0", "#ff8a1f", "#262b33", "#46505c", "#ffc62b", "#3a9a4a", "#d22f2f", "#efe0b4",
                          "#e07b24", "#2f7fd0", "#c0392b", "#eeeeea", "#b9c0c8", "#2b2f36"})
        paints.push_back(c);
    EXPECT_GT(paints.size(), 120u);
    for (auto p : paints) {
        zb::Color c;
        ASSERT_TRUE(zb::parse_hex(p, &c)) << p;
        EXPECT_FALSE(CarModels::is_lamp_color(c)) << p;
        EXPECT_FALSE(CarModels::is_glass_color(c)) << p;
    }
}

TEST(NightSplit, ThePoliceSuperbikeHidesItsHeadlamp) {
    // The fairing encloses the superbike's headlamp, so its lamp part never shows in front.
    zb::Vox b;
    CarModels::_sbike(b, H(0x262b33));
    const auto m = b.commit();
    const mt::Box all = mt::bounds(m);
    glm::vec3 lo(1e9f), hi(-1e9f);
    const auto& s = m->surfaces[0];
    for (size_t i = 0; i < s.v.size(); ++i)
        if (mt::same_rgb(s.c[i], H(0xfff6c8))) {
            lo = glm::min(lo, s.v[i]);
            hi = glm::max(hi, s.v[i]);
        }
    // fairing x 0.45..0.9, y 0.62..0.9, z +-0.19
    EXPECT_GT(lo.x, 0.45f);
    EXPECT_LT(hi.x, 0.9f);
    EXPECT_GT(lo.y, 0.62f);
    EXPECT_LT(hi.y, 0.9f);
    EXPECT_LT(hi.z, 0.19f);
    EXPECT_GT(all.hi.x, hi.x);
}

}  // namespace

namespace {

TEST(Cosmetics, AnEmptyMeshDoesNotSpoilTheProfile) {
    // Sampling nothing must not be remembered as the model's profile (no other test samples the
    // Tiba, so its first profile is taken here).
    EXPECT_TRUE(CarModels::_top_profile("tiba", std::make_shared<zb::Mesh>(), 0.15).empty());
    EXPECT_TRUE(CarModels::_top_profile("tiba", nullptr, 0.15).empty());
    EXPECT_GT(CarModels::_top_profile("tiba", CarModels::mesh("tiba", WHITE), 0.15).size(), 40u);
    auto o = CarModels::cosmetic_meshes("tiba", std::make_shared<zb::Mesh>(),
                                        {{"stripes", WHITE}, {"spoiler", WHITE}, {"neon", WHITE}});
    EXPECT_FALSE(o.stripes || o.spoiler);
    EXPECT_TRUE(o.neon);
}

}  // namespace
