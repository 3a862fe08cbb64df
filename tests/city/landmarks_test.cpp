// The landmarks of Tehran, Isfahan and Tabriz: their solids, draws, props and signs, the arch one
// drives through and the tower whose only solid is its base; and the Tabriz snow with its tries,
// caps, gaps and the kinds it covers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/city/blocks.h"
#include "game/city/city.h"
#include "city/theme_guard.h"

using zb::Blocks;
using zb::ChunkKey;
using zb::GroundRect;
using city_test::ThemeGuard;

namespace {
struct Built {
    Blocks b;
    int64_t draws = 0;   // made by the landmark itself
    size_t props = 0;    // added by the landmark itself
};

Built landmark(const std::string& kind, const std::string& theme, ChunkKey k = ChunkKey{-23, 41}, bool night = false) {
    ThemeGuard g(theme);
    Built out;
    Blocks& b = out.b;
    b._begin(k, 5, night);
    b.kind = kind;
    b._roads();
    b._block_base(false);
    const size_t p0 = b.props.size();
    const int64_t d0 = b.draws;
    b._parcel();
    out.draws = b.draws - d0;
    out.props = b.props.size() - p0;
    return out;
}

GroundRect local_rect(const Blocks& b, double x0, double z0, double x1, double z1) {
    return GroundRect{b.origin + glm::dvec2(x0, z0), glm::dvec2(x1 - x0, z1 - z0)};
}

bool segment_blocked(const Blocks& b, glm::dvec2 a, glm::dvec2 c) {
    for (const GroundRect& r : b.rects)
        if (zb::City::segment_meets(b.origin + a, b.origin + c, r.pos.x, r.pos.y, r.pos.x + r.size.x,
                                    r.pos.y + r.size.y))
            return true;
    return false;
}

// The snow patches of a block, read back from the mesh: each is one box of the snow colour whose
// top face gives its rectangle (block-local) and height.
struct Patch {
    double x0, z0, x1, z1, top;
};
std::vector<Patch> snow_of(const Blocks& b) {
    static const zb::Color SNOW = zb::hex("#f1f5fa");
    std::vector<Patch> out;
    for (size_t q = 0; q + 3 < b.m.v.size(); q += 4) {
        if (b.m.c[q] != SNOW || b.m.n[q].y < 0.5f) continue;
        Patch p{1e9, 1e9, -1e9, -1e9, b.m.v[q].y};
        for (size_t k = 0; k < 4; ++k) {
            p.x0 = std::min(p.x0, double(b.m.v[q + k].x)), p.x1 = std::max(p.x1, double(b.m.v[q + k].x));
            p.z0 = std::min(p.z0, double(b.m.v[q + k].z)), p.z1 = std::max(p.z1, double(b.m.v[q + k].z));
        }
        out.push_back(p);
    }
    return out;
}

// Gap between two rectangles: the larger of the gaps along x and along z (negative when they
// overlap on both axes).
double gap(double ax0, double az0, double ax1, double az1, double bx0, double bz0, double bx1, double bz1) {
    const double gx = std::max(bx0 - ax1, ax0 - bx1);
    const double gz = std::max(bz0 - az1, az0 - bz1);
    return std::max(gx, gz);
}
}  // namespace

TEST(Landmarks, SolidsDrawsPropsAndSigns) {
    struct Case {
        const char* kind;
        const char* theme;
        size_t solids;
        int64_t draws;
        size_t props;
        const char* sign;
    };
    const Case cases[] = {
        {"azadi", "tehran", 4, 8, 8, "میدان آزادی"},
        {"milad", "tehran", 2, 10, 16, "برج میلاد"},
        {"menar", "isfahan", 7, 4, 6, "منار جنبان"},
        {"naqsh", "isfahan", 8, 4, 10, "میدان نقش جهان"},
        {"saat", "tabriz", 4, 4, 8, "ساعت شهرداری"},
        {"elgoli", "tabriz", 1, 8, 12, "پارک ائل\u200cگلی"},
        {"arg", "tabriz", 1, 4, 8, "ارگ علیشاه"},
        {"kabud", "tabriz", 5, 12, 12, "مسجد کبود"},
    };
    for (const Case& c : cases)
        for (bool night : {false, true}) {
            SCOPED_TRACE(std::string(c.kind) + (night ? " night" : ""));
            Built l = landmark(c.kind, c.theme, ChunkKey{-23, 41}, night);
            EXPECT_EQ(l.b.rects.size(), c.solids);
            EXPECT_EQ(l.draws, c.draws);
            EXPECT_EQ(l.props, c.props);
            ASSERT_EQ(l.b.labels.size(), 1u);
            EXPECT_EQ(l.b.labels[0].text, c.sign);
            EXPECT_TRUE(l.b.waters.empty());
            EXPECT_TRUE(l.b.zones.empty());
            EXPECT_TRUE(l.b.spots.empty());
        }
}

TEST(Landmarks, TheFixedKeysBuildTheirCitysLandmarks) {
    const std::pair<const char*, std::pair<const char*, const char*>> themes[] = {
        {"tehran", {"azadi", "milad"}}, {"isfahan", {"naqsh", "menar"}}, {"tabriz", {"elgoli", "saat"}}};
    for (const auto& [theme, kinds] : themes) {
        ThemeGuard g(theme);
        Blocks east, west;
        east.build(ChunkKey{1, -1}, 9);
        west.build(ChunkKey{-1, -1}, 9);
        EXPECT_EQ(east.kind, kinds.first);
        EXPECT_EQ(west.kind, kinds.second);
        Built le = landmark(kinds.first, theme, ChunkKey{1, -1});
        EXPECT_EQ(east.labels.size(), 1u);
        EXPECT_EQ(east.labels[0].text, le.b.labels[0].text);
    }
}

TEST(Landmarks, TheArchIsPassableAndTheTowerStandsOnItsBase) {
    Built az = landmark("azadi", "tehran");
    // The legs and the two basins, nothing between the legs.
    EXPECT_EQ(az.b.rects[0], local_rect(az.b, 12.4, 15, 16.8, 25));
    EXPECT_EQ(az.b.rects[1], local_rect(az.b, 23.2, 15, 27.6, 25));
    for (double x = 16.9; x < 23.2; x += 0.5) EXPECT_FALSE(segment_blocked(az.b, {x, 6}, {x, 34})) << x;
    EXPECT_TRUE(segment_blocked(az.b, {14, 6}, {14, 34}));
    // The second row of trees yields a single cypress, in the front corner.
    int front = 0;
    for (const zb::PropInst& p : az.b.props) front += std::abs(p.pos.y - az.b.origin.y - 31.1) < 1e-9;
    EXPECT_EQ(front, 1);

    Built mi = landmark("milad", "tehran");
    ASSERT_EQ(mi.b.rects.size(), 2u);
    EXPECT_EQ(mi.b.rects[0], local_rect(mi.b, 14.4, 20 - 3.08, 25.6, 20 + 3.08));
    EXPECT_EQ(mi.b.rects[1], local_rect(mi.b, 20 - 3.08, 14.4, 20 + 3.08, 25.6));
    // The beacon is lit by day too and tops out at 47.85.
    float top = 0;
    for (const glm::vec3& v : mi.b.glow.v) top = std::max(top, v.y);
    EXPECT_NEAR(top, 47.85f, 1e-4f);
    // Its four lamps stand on the ring, heads turned away from the tower.
    int lamps = 0;
    for (const zb::PropInst& p : mi.b.props) {
        if (p.type != "lamp" || std::abs(glm::length(p.pos - mi.b.origin - glm::dvec2(20, 20)) - 9.2) > 1e-9) continue;
        ++lamps;
        const glm::dvec2 out = glm::normalize(p.pos - mi.b.origin - glm::dvec2(20, 20));
        EXPECT_NEAR(std::cos(p.rot), out.x, 1e-9);
        EXPECT_NEAR(-std::sin(p.rot), out.y, 1e-9);
    }
    EXPECT_EQ(lamps, 4);
}

TEST(Landmarks, WallsAndLakesKeepTheirOpenings) {
    // The minarets' courtyard: in only through the gate in the front wall or from behind.
    Built me = landmark("menar", "isfahan");
    EXPECT_FALSE(segment_blocked(me.b, {20, 34}, {20, 28}));
    EXPECT_TRUE(segment_blocked(me.b, {12, 34}, {12, 28}));
    EXPECT_FALSE(segment_blocked(me.b, {10, 6}, {10, 15}));
    EXPECT_TRUE(segment_blocked(me.b, {20, 21}, {20, 24}));  // the pool is solid
    // The lake park: one solid over lake, pavilion and causeway; the sign board stands free.
    Built el = landmark("elgoli", "tabriz");
    EXPECT_EQ(el.b.rects[0], local_rect(el.b, 11.2, 11.2, 28.8, 28.8));
    EXPECT_FALSE(segment_blocked(el.b, {8, 30.7}, {32, 30.7}));
    // The square's veranda beyond the palace is open; the clock tower's flagpoles are not solid.
    Built nq = landmark("naqsh", "isfahan");
    EXPECT_FALSE(segment_blocked(nq.b, {13.7, 19.5}, {15.2, 19.5}));
    Built sa = landmark("saat", "tabriz");
    EXPECT_FALSE(segment_blocked(sa.b, {8, 21.06}, {15, 21.06}));
}

TEST(Snow, CoversOnlyTheOrdinaryTabrizKinds) {
    static const zb::Color SNOW = zb::hex("#f1f5fa");
    auto has_snow = [&](const Blocks& b) {
        return std::find(b.m.c.begin(), b.m.c.end(), SNOW) != b.m.c.end();
    };
    std::map<std::string, int> with;
    for (const char* theme : {"tabriz", "tehran"}) {
        ThemeGuard g(theme);
        for (int32_t j = -12; j <= 12; ++j)
            for (int32_t i = -12; i <= 12; ++i) {
                Blocks b;
                b.build(ChunkKey{i, j}, 17);
                const bool covered = std::string(theme) == "tabriz" &&
                                     (b.kind == "city" || b.kind == "tower" || b.kind == "park" || b.kind == "bazaar");
                if (has_snow(b)) ++with[b.kind];
                if (!covered) {
                    EXPECT_FALSE(has_snow(b)) << theme << " " << b.kind;
                }
            }
    }
    // Most covered blocks have room for some snow.
    EXPECT_GT(with["city"], 10);
    EXPECT_GT(with["park"], 0);
}

TEST(Snow, TriesCapsAndGaps) {
    ThemeGuard g("tabriz");
    int full = 0, capped = 0;
    for (int32_t n = 0; n < 80; ++n) {
        for (const char* kind : {"city", "tower", "park", "bazaar"}) {
            // Far from the origin, so a block-local comparison with world solids would show.
            Blocks b;
            b._begin(ChunkKey{300 + n, -170 + 7 * n}, 23, n % 2 == 1);
            b.kind = kind;
            b._roads();
            b._block_base(false);
            b._parcel();
            const int64_t d0 = b.draws;
            const std::vector<GroundRect> solids = b.rects;
            b._snow();
            const int64_t used = b.draws - d0;
            const std::vector<Patch> ps = snow_of(b);
            SCOPED_TRACE(std::string(kind) + " " + std::to_string(n));
            ASSERT_LE(ps.size(), size_t(Blocks::SNOW_MAX));
            EXPECT_EQ(used % 4, 0);  // four draws a try
            EXPECT_LE(used, 4 * Blocks::SNOW_TRIES);
            if (ps.size() < size_t(Blocks::SNOW_MAX)) {
                EXPECT_EQ(used, 4 * Blocks::SNOW_TRIES);
            }
            full += ps.size() == size_t(Blocks::SNOW_MAX);
            capped += ps.size() == size_t(Blocks::SNOW_MAX) && used < 4 * Blocks::SNOW_TRIES;
            EXPECT_EQ(b.rects.size(), solids.size());  // snow adds no solid
            for (size_t a = 0; a < ps.size(); ++a) {
                const Patch& p = ps[a];
                EXPECT_NEAR(p.top, 0.17 + 0.016 * double(a), 1e-5);
                EXPECT_GE(p.x0, 8.4 - 1e-4);
                EXPECT_LE(p.x1, 31.6 + 1e-4);
                EXPECT_GE(p.z0, 8.4 - 1e-4);
                EXPECT_LE(p.z1, 31.6 + 1e-4);
                for (size_t c = 0; c < a; ++c)
                    EXPECT_GE(gap(p.x0, p.z0, p.x1, p.z1, ps[c].x0, ps[c].z0, ps[c].x1, ps[c].z1), 1.2 - 1e-4);
                for (const GroundRect& s : solids) {
                    const glm::dvec2 lo = s.pos - b.origin, hi = lo + s.size;
                    EXPECT_GE(gap(p.x0, p.z0, p.x1, p.z1, lo.x, lo.y, hi.x, hi.y), 0.7 - 1e-4);
                }
            }
        }
    }
    EXPECT_GT(full, 20);
    EXPECT_GT(capped, 0);
}

TEST(Snow, AFullyBuiltParcelGetsNoneAfterAllItsTries) {
    Blocks b;
    b._begin(ChunkKey{-211, 97}, 3, false);
    b.kind = "tower";
    b.solid(6, 6, 34, 34);
    b._snow();
    EXPECT_EQ(b.draws, 4 * Blocks::SNOW_TRIES);
    EXPECT_TRUE(b.m.is_empty());
    // One solid in the middle: every patch keeps 0.7 clear of it, in block coordinates.
    Blocks c;
    c._begin(ChunkKey{-211, 97}, 3, false);
    c.kind = "city";
    c.solid(14, 14, 26, 26);
    c._snow();
    const std::vector<Patch> ps = snow_of(c);
    EXPECT_FALSE(ps.empty());
    for (const Patch& p : ps) EXPECT_GE(gap(p.x0, p.z0, p.x1, p.z1, 14, 14, 26, 26), 0.7 - 1e-4);
}
