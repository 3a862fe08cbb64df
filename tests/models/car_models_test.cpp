// Every vehicle model against its footprint, its ground line, the winding of its faces and the
// sharing of the mesh cache; then the numbers the builders fix.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "data/cat.h"
#include "model_checks.h"

namespace {

using zb::CarModels;
using zb::Color;
using zb::parts::H;

const Color WHITE = H(0xf4f1ea);

TEST(CarModelsTable, FootprintTableHasEveryModelOnce) {
    const auto& ids = CarModels::model_ids();
    EXPECT_EQ(ids.size(), 94u);
    std::set<std::string> uniq(ids.begin(), ids.end());
    EXPECT_EQ(uniq.size(), 94u);
    // The 52 generated bodies all have a footprint; unknown ids take the paykan's row.
    EXPECT_EQ(CarModels::specs().size(), 52u);
    for (const auto& s : CarModels::specs()) EXPECT_TRUE(CarModels::has_size(s.id)) << s.id;
    const auto unknown = CarModels::size("no_such_car"), paykan = CarModels::size("paykan");
    EXPECT_DOUBLE_EQ(unknown.hl, 1.28);
    EXPECT_DOUBLE_EQ(unknown.hw, 0.62);
    EXPECT_DOUBLE_EQ(paykan.hl, 1.28);
    EXPECT_DOUBLE_EQ(paykan.hw, 0.62);
    EXPECT_DOUBLE_EQ(CarModels::size("trailer").hl, 4.3);
    EXPECT_DOUBLE_EQ(CarModels::size("police_sbike").hw, 0.36);
}

TEST(CarModelsTable, SpecKindsAndGrillesAreAllInUse) {
    std::map<std::string, int> kinds, grilles;
    for (const auto& s : CarModels::specs()) {
        ++kinds[s.kind];
        ++grilles[s.grille];
    }
    const std::map<std::string, int> want_kinds = {{"sedan", 19}, {"suv", 9},  {"fastback", 6},  {"coupe", 6},
                                                   {"boxy", 5},   {"hatch", 5}, {"coupe911", 1}, {"suvcoupe", 1}};
    EXPECT_EQ(kinds, want_kinds);
    EXPECT_EQ(grilles.size(), 26u);
    EXPECT_EQ(grilles["chrome"], 8);
    for (const char* g : {"tiger", "cascade", "single", "peugeot"}) EXPECT_EQ(grilles[g], 4) << g;
    for (const char* g : {"chrome_big", "kidney"}) EXPECT_EQ(grilles[g], 3) << g;
    for (const char* g : {"kidney_big", "star", "porsche"}) EXPECT_EQ(grilles[g], 2) << g;
}

// Where a model reaches beyond its footprint by more than bumpers, lamps and hubs do, the exact
// reach is part of its description (the thumbnails and the garage frame the bounding box).
struct Reach {
    const char* id;
    double xmax, xmin, zmax;  // NaN: the generic tolerance applies
};
constexpr double ANY = std::numeric_limits<double>::quiet_NaN();
const Reach REACHES[] = {
    {"belair", 1.66, ANY, ANY},   {"rakhsh", 1.42, -1.42, ANY}, {"tufan", 1.42, -1.42, ANY},
    {"simorgh", 1.42, -1.42, ANY}, {"arash", 1.42, -1.42, ANY}, {"audi_r8", 1.42, -1.42, ANY},
    {"crane", 3.44, ANY, ANY},    {"trailer", 4.36, -4.36, ANY}, {"bike", 0.9, -0.9, 0.4},
    {"police_bike", 0.9, -0.9, 0.4}, {"superbike", 0.98, ANY, ANY}, {"harley", 1.13, ANY, 0.49},
};

TEST(CarModelsEvery, BoundsStayWithTheFootprint) {
    for (const auto& id : CarModels::model_ids()) {
        const auto fp = CarModels::size(id);
        const mt::Box b = mt::bounds(CarModels::mesh(id, WHITE));
        const Reach* r = nullptr;
        for (const auto& x : REACHES)
            if (id == x.id) r = &x;
        const double xmax = b.hi.x, xmin = b.lo.x, zmax = std::max(b.hi.z, -b.lo.z);
        if (r && !std::isnan(r->xmax)) EXPECT_NEAR(xmax, r->xmax, 1e-4) << id;
        else {
            EXPECT_GE(xmax, fp.hl - 0.05) << id;
            EXPECT_LE(xmax, fp.hl + 0.2 + 1e-4) << id;
        }
        if (r && !std::isnan(r->xmin)) EXPECT_NEAR(xmin, r->xmin, 1e-4) << id;
        else {
            EXPECT_LE(xmin, -fp.hl + 0.05) << id;
            EXPECT_GE(xmin, -fp.hl - 0.2 - 1e-4) << id;
        }
        if (r && !std::isnan(r->zmax)) EXPECT_NEAR(zmax, r->zmax, 1e-4) << id;
        else {
            EXPECT_GE(zmax, fp.hw - 0.1) << id;
            EXPECT_LE(zmax, fp.hw + 0.12 + 1e-4) << id;
        }
    }
}

TEST(CarModelsEvery, StandsOnTheGround) {
    const std::map<std::string, double> lowest = {
        {"bike", 0.02}, {"police_bike", 0.02}, {"superbike", -0.01}, {"police_sbike", -0.01}};
    for (const auto& id : CarModels::model_ids()) {
        const mt::Box b = mt::bounds(CarModels::mesh(id, WHITE));
        auto it = lowest.find(id);
        EXPECT_NEAR(b.lo.y, it == lowest.end() ? 0.0 : it->second, 1e-5) << id;
    }
}

TEST(CarModelsEvery, FacesAreAxisAlignedAndWoundToShowOutside) {
    for (const auto& id : CarModels::model_ids()) {
        auto m = CarModels::mesh(id, WHITE);
        ASSERT_EQ(m->surfaces.size(), 1u) << id;
        const auto& s = m->surfaces[0];
        EXPECT_EQ(s.material, zb::Vox::material()) << id;
        ASSERT_EQ(s.idx.size() % 6, 0u) << id;
        ASSERT_EQ(s.v.size(), s.n.size());
        ASSERT_EQ(s.v.size(), s.c.size());
        size_t bad = 0;
        for (size_t t = 0; t < s.idx.size(); t += 3) {
            const glm::vec3 a = s.v[s.idx[t]], b = s.v[s.idx[t + 1]], c = s.v[s.idx[t + 2]];
            const glm::vec3 n = s.n[s.idx[t]];
            // Builders never turn what they add: each normal is one of the six axis directions.
            const float ax = std::max({std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)});
            if (std::fabs(ax - 1.0f) > 1e-6f) ++bad;
            // Clockwise seen from the normal's side, as the renderer takes front faces.
            const glm::vec3 cr = glm::cross(b - a, c - a);
            if (!(glm::dot(cr, n) < 0.0f)) ++bad;
        }
        EXPECT_EQ(bad, 0u) << id;
    }
}

TEST(CarModelsCache, SameModelAndPaintGiveTheSameMeshObject) {
    const auto a = CarModels::mesh("p405", H(0x2d4f8c));
    EXPECT_EQ(CarModels::mesh("p405", H(0x2d4f8c)), a);
    // Alpha and sub-step differences do not change the six hex digits.
    Color faint = H(0x2d4f8c);
    faint.a = 0.4f;
    EXPECT_EQ(CarModels::mesh("p405", faint), a);
    Color near = H(0x2d4f8c);
    near.r += 0.3f / 255.0f;
    EXPECT_EQ(CarModels::mesh("p405", near), a);
    EXPECT_EQ(CarModels::mesh("p405", "#2D4F8C"), a);
    EXPECT_EQ(CarModels::key("paykan", H(0xf4f1ea)), "paykanf4f1ea");
    // Another paint or model is another mesh.
    EXPECT_NE(CarModels::mesh("p405", H(0x2d4f8d)), a);
    EXPECT_NE(CarModels::mesh("police", H(0x2d4f8c)), a);
}

TEST(CarModelsCache, UnknownIdsGetThePaykanBody) {
    const auto p = CarModels::mesh("paykan", WHITE), u = CarModels::mesh("hovercraft", WHITE);
    EXPECT_NE(p, u);  // their own keys
    ASSERT_EQ(mt::tris(p), mt::tris(u));
    EXPECT_EQ(p->surfaces[0].v, u->surfaces[0].v);
    EXPECT_EQ(p->surfaces[0].c, u->surfaces[0].c);
}

TEST(CarModelsCache, TwoPaintsDifferOnlyInPaintedParts) {
    // Same geometry; a colour differs only where the paint (or a shade of it) was used.
    for (const char* id : {"samand", "cerato", "crane", "tufan", "harley", "police_tow"}) {
        auto a = CarModels::mesh(id, H(0xf4f1ea)), b = CarModels::mesh(id, H(0x2b2f36));
        ASSERT_EQ(a->surfaces[0].v, b->surfaces[0].v) << id;
        const auto& ca = a->surfaces[0].c;
        const auto& cb = b->surfaces[0].c;
        size_t differ = 0, same = 0;
        for (size_t i = 0; i < ca.size(); ++i) (mt::same_rgb(ca[i], cb[i]) ? same : differ)++;
        EXPECT_GT(differ, 0u) << id;
        EXPECT_GT(same, 0u) << id;
    }
}

// Hubs of the common wheel set, in "#b9bdc4", five faces each, two per axle.
size_t axles(const char* id) { return mt::faces_in(CarModels::mesh(id, WHITE), H(0xb9bdc4)) / 5 / 2; }

TEST(CarModelsBuilders, AxleCounts) {
    const std::pair<const char*, size_t> cases[] = {
        {"paykan", 2}, {"p405", 2},   {"cerato", 2}, {"vanet", 2},   {"bus", 2},
        {"khavar", 3}, {"truck", 3},  {"police_tow", 3}, {"crane", 4}, {"trailer", 5},
        {"atv", 2},    {"minibus", 2}, {"sierra", 2},
        // their own wheel sets: no common hubs
        {"belair", 0}, {"wagoneer", 0}, {"rakhsh", 0}, {"bike", 0},
    };
    for (auto [id, n] : cases) EXPECT_EQ(axles(id), n) << id;
}

TEST(CarModelsBuilders, WheelTouchesTheGroundAndItsHubStandsOut) {
    zb::Vox b;
    CarModels::_wheels(b, {0.5}, 0.62, 0.3);
    auto m = b.commit();
    const mt::Box bx = mt::bounds(m);
    EXPECT_NEAR(bx.lo.y, 0.0, 1e-6);
    EXPECT_NEAR(bx.hi.y, 0.6, 1e-6);
    EXPECT_NEAR(bx.hi.z, 0.62 + 0.08, 1e-6);  // the hub disc stands 0.08 beyond the half width
    EXPECT_NEAR(bx.lo.x, 0.2, 1e-6);
    EXPECT_EQ(mt::faces_in(m, H(0x1b1c1f)), 12u);  // two closed tyres
    EXPECT_EQ(mt::faces_in(m, H(0xb9bdc4)), 10u);  // two hubs without bottom
}

TEST(CarModelsBuilders, GeneratorDerivedValues) {
    // A row without its own wheel radius takes 0.26 and rides at 0.221; golf says 0.26 itself.
    auto cer = mt::bounds(CarModels::mesh("cerato", WHITE));
    EXPECT_NEAR(cer.hi.y, 1.08, 1e-5);  // the roof
    zb::Vox b;
    CarModels::_gen(b, WHITE, "cerato");
    // The lower body is the first box: its lowest vertex is the ride height.
    float ride = 1e9f;
    for (int i = 0; i < 20; ++i) ride = std::min(ride, b.v[size_t(i)].y);
    EXPECT_NEAR(ride, 0.85 * 0.26, 1e-5);
    // Tall kinds: the rear window lies on the tail face.
    zb::Vox t;
    CarModels::_gen(t, WHITE, "tucson");
    size_t glass_behind = 0;
    for (size_t i = 0; i < t.v.size(); ++i)
        if (mt::same_rgb(t.c[i], H(0x2e3f55)) && t.v[i].x < -1.32f + 1e-4f) ++glass_behind;
    EXPECT_GT(glass_behind, 0u);
    // A boxy cabin has no pillar; other kinds have one on each side in the cab colour.
    auto pillars = [](const char* id) {
        zb::Vox v;
        CarModels::_gen(v, WHITE, id);
        const Color cab = zb::lighten(WHITE, 0.04f);
        return mt::faces_in(v.commit(), cab);
    };
    EXPECT_EQ(pillars("prado"), 0u);
    EXPECT_EQ(pillars("cerato"), 5u + 2u * 5u);  // the cabin and two pillars
}

TEST(CarModelsBuilders, TailLampsOfTheGenerator) {
    // quad_tail: two 0.14-wide lamps a side, 0.14 and 0.34 in; otherwise one 0.26-wide, 0.16 in.
    EXPECT_EQ(mt::faces_in(CarModels::mesh("gtr", WHITE), H(0xff2030)), 4u * 5u);
    EXPECT_EQ(mt::faces_in(CarModels::mesh("gtr", WHITE), H(0xe0242e)), 0u);
    EXPECT_EQ(mt::faces_in(CarModels::mesh("cerato", WHITE), H(0xe0242e)), 2u * 5u);
}

TEST(CarModelsBuilders, FrontStylesOwnHeadlamps) {
    // Default headlamps are two open boxes; styles with their own lamps draw them instead.
    auto heads = [](const char* style) {
        zb::Vox b;
        CarModels::_front(b, style, 1.3, 0.64, 0.4, 0.66);
        return mt::faces_in(b.commit(), H(0xfff6c8));
    };
    EXPECT_EQ(heads("no_such_style"), 10u);
    EXPECT_EQ(heads("kidney"), 10u);
    EXPECT_EQ(heads("star_g"), 12u);
    EXPECT_EQ(heads("hummer"), 12u);
    EXPECT_EQ(heads("matrix"), 24u);
    EXPECT_EQ(heads("challenger"), 24u);
    EXPECT_EQ(heads("frog"), 10u);
    zb::Vox other;
    CarModels::_front(other, "no_such_style", 1.3, 0.64, 0.4, 0.66);
    EXPECT_EQ(other.idx.size(), 2u * 5u * 6u);  // nothing but the default pair
    // "frog" lamps stand on the bonnet 0.2 behind the nose, from y1 - 0.01 to y1 + 0.09.
    zb::Vox f;
    CarModels::_front(f, "frog", 1.3, 0.64, 0.4, 0.66);
    const mt::Box fb = mt::bounds(f.commit());
    EXPECT_NEAR(fb.hi.y, 0.66 + 0.09, 1e-5);
}

TEST(CarModelsBuilders, VariantsAddExactlyTheirParts) {
    // Each variant inserts its boxes before the wheels and leaves everything else as it is.
    struct Case {
        const char* base;
        const char* variant;
        size_t extra_boxes;
        size_t wheel_vertices;  // the common tail of both lists
    };
    const size_t W2 = 2 * 2 * (24 + 20);  // two axles of _wheels
    const Case cases[] = {
        {"p405", "police", 4, W2}, {"p405", "taxi", 3, W2}, {"paykan", "javanan", 5, W2},
        {"paykan", "taxi_green", 1, W2}, {"patrol", "police_suv", 3, W2},
    };
    for (const auto& c : cases) {
        const Color paint = H(0xf4f4f0);
        const auto& a = CarModels::mesh(c.base, paint)->surfaces[0].v;
        const auto& b = CarModels::mesh(c.variant, paint)->surfaces[0].v;
        ASSERT_EQ(b.size(), a.size() + c.extra_boxes * 20) << c.variant;
        const size_t head = a.size() - c.wheel_vertices;
        EXPECT_TRUE(std::equal(a.begin(), a.begin() + long(head), b.begin())) << c.variant;
        EXPECT_TRUE(std::equal(a.end() - long(c.wheel_vertices), a.end(), b.end() - long(c.wheel_vertices))) << c.variant;
    }
    // The police bike differs from the bike only in the rider's shirt and helmet.
    const auto& bk = CarModels::mesh("bike", WHITE)->surfaces[0];
    const auto& pb = CarModels::mesh("police_bike", WHITE)->surfaces[0];
    ASSERT_EQ(bk.v, pb.v);
    size_t recoloured = 0;
    for (size_t i = 0; i < bk.c.size(); ++i)
        if (!mt::same_rgb(bk.c[i], pb.c[i])) ++recoloured;
    EXPECT_EQ(recoloured, 2u * 20u);
    // The police superbike is the superbike with eight more boxes.
    const auto& sb = CarModels::mesh("superbike", WHITE)->surfaces[0].v;
    const auto& ps = CarModels::mesh("police_sbike", WHITE)->surfaces[0].v;
    ASSERT_EQ(ps.size(), sb.size() + 8 * 20);
    EXPECT_TRUE(std::equal(sb.begin(), sb.end(), ps.begin()));
    // The bubble supercar ignores its accent; only "wing_big" puts the accent on its discs.
    zb::Vox b1, b2;
    CarModels::_supercar(b1, WHITE, H(0x1b1b1b), "bubble");
    CarModels::_supercar(b2, WHITE, H(0xff7a1a), "bubble");
    EXPECT_EQ(b1.c, b2.c);
    EXPECT_EQ(mt::faces_in(CarModels::mesh("arash", WHITE), H(0xe6e9ee)), 0u);
    EXPECT_EQ(mt::faces_in(CarModels::mesh("rakhsh", WHITE), H(0xe6e9ee)), 4u * 5u);
}

TEST(CarModelsBuilders, BoomsOfTheTowTruckAndTheCrane) {
    auto has_vertex = [](const zb::MeshPtr& m, glm::vec3 p) {
        for (const auto& v : m->surfaces[0].v)
            if (glm::length(v - p) < 1e-4f) return true;
        return false;
    };
    // Six pairs of boom plates climb backward; the last ends at x -1.7, height 2.18.
    const auto tow = CarModels::mesh("police_tow", H(0xff8a1f));
    size_t plates = 0;
    {
        const auto& s = tow->surfaces[0];
        for (size_t t = 0; t < s.idx.size(); t += 6) {
            const glm::vec3 a = s.v[s.idx[t]];
            if (mt::same_rgb(s.c[s.idx[t]], H(0x2c2f34)) && s.n[s.idx[t]].y > 0.5f && std::fabs(a.z) >= 0.3f - 1e-4f &&
                std::fabs(a.z) <= 0.42f + 1e-4f && a.y > 0.9f)
                ++plates;
        }
    }
    EXPECT_EQ(plates, 12u);  // the top face of each plate
    EXPECT_TRUE(has_vertex(tow, {-1.7f, 2.18f, 0.42f}));
    // Eleven boom segments run from (-2.2, 1.75) to the tip at (3.3, 2.52); top of the last 2.88;
    // the ram stops 0.3 below the final height; the hook block reaches x 3.44.
    const Color P = H(0xf2b705);
    const auto crane = CarModels::mesh("crane", P);
    EXPECT_TRUE(has_vertex(crane, {-2.2f, 1.75f, 0.22f}));
    EXPECT_TRUE(has_vertex(crane, {3.32f, 2.88f, 0.22f}));
    EXPECT_TRUE(has_vertex(crane, {-1.35f, 2.22f, 0.08f}));
    EXPECT_TRUE(has_vertex(crane, {3.44f, 2.52f - 0.9f, 0.1f}));
    EXPECT_EQ(mt::faces_in(crane, P), 5u * 6u + 5u * 2u);  // six even segments, cab, superstructure
    EXPECT_EQ(mt::faces_in(crane, zb::darken(P, 0.12f)), 5u * 5u);
}

TEST(CarModelsBuilders, OneSidedPartsStayOnTheRight) {
    // The Harley's hub discs and exhausts and the crane's operator cab stand on +z only.
    const auto h = CarModels::mesh("harley", WHITE);
    const auto& s = h->surfaces[0];
    for (size_t i = 0; i < s.v.size(); ++i)
        if (mt::same_rgb(s.c[i], H(0xd4d8dd)) && s.v[i].y < 0.5f && s.v[i].x < -0.2f) {
            EXPECT_GT(s.v[i].z, 0.0f);
        }
    const auto c = CarModels::mesh("crane", WHITE);
    const Color opcab = zb::lighten(WHITE, 0.08f);
    for (size_t i = 0; i < c->surfaces[0].v.size(); ++i)
        if (mt::same_rgb(c->surfaces[0].c[i], opcab)) {
            EXPECT_GE(c->surfaces[0].v[i].z, 0.3f - 1e-5f);
        }
}

}  // namespace

namespace {

TEST(CarModelsTable, EveryCatalogueCarHasItsOwnModelRow) {
    std::set<std::string> models;
    for (const auto& car : zb::Cat::CARS) {
        EXPECT_TRUE(CarModels::has_size(car.model)) << car.id;
        models.insert(std::string(car.model));
    }
    EXPECT_EQ(models.size(), zb::Cat::CARS.size());
    // The seven ids without a catalogue row.
    size_t extra = 0;
    for (const auto& id : CarModels::model_ids())
        if (!models.count(id)) ++extra;
    EXPECT_EQ(extra, 7u);
}

TEST(CarModelsTable, StatsFor) {
    const auto& tg = CarModels::stats_for("taxi_green");
    EXPECT_EQ(tg.name, "تاکسی سبز");
    EXPECT_DOUBLE_EQ(tg.speed, 15.5);
    EXPECT_DOUBLE_EQ(tg.accel, 11.0);
    EXPECT_DOUBLE_EQ(tg.turn, 2.6);
    EXPECT_DOUBLE_EQ(tg.grip, 5.5);
    EXPECT_DOUBLE_EQ(tg.hp, 100);
    EXPECT_DOUBLE_EQ(tg.mass, 1.0);
    EXPECT_EQ(&CarModels::stats_for("taxi_green"), &tg);  // the stored row itself
    EXPECT_EQ(&CarModels::stats_for("samand"), &zb::Cat::CARS[size_t(zb::Cat::car_index("samand"))]);
    EXPECT_EQ(&CarModels::stats_for("police"), &zb::Cat::CARS[0]);
    EXPECT_EQ(&CarModels::stats_for("no_such_car"), &zb::Cat::CARS[0]);
}

TEST(CarModelsEvery, FactoryPaintsBuildSoundMeshes) {
    // Every catalogue car in its factory colour; the paint shows somewhere on the body.
    for (const auto& car : zb::Cat::CARS) {
        const Color paint = zb::hex(car.color);
        auto m = CarModels::mesh(car.model, paint);
        ASSERT_EQ(m->surfaces.size(), 1u) << car.id;
        EXPECT_GT(mt::faces_in(m, paint), 0u) << car.id;
        EXPECT_EQ(CarModels::mesh(car.model, paint), m) << car.id;
    }
}

}  // namespace

namespace {

TEST(CarModelsCache, BuildsAreRepeatable) {
    // A fresh build gives the very arrays the cache holds, so a mesh never depends on when it
    // was first asked for.
    for (const auto& id : CarModels::model_ids()) {
        auto cached = CarModels::mesh(id, zb::parts::H(0x8e1f26));
        auto fresh = CarModels::build_mesh(id, zb::parts::H(0x8e1f26));
        ASSERT_NE(cached, fresh);
        EXPECT_EQ(cached->surfaces[0].v, fresh->surfaces[0].v) << id;
        EXPECT_EQ(cached->surfaces[0].c, fresh->surfaces[0].c) << id;
        EXPECT_EQ(cached->surfaces[0].idx, fresh->surfaces[0].idx) << id;
    }
}

}  // namespace
