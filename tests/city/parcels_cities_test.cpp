// The landmarks of Shomal, Kermanshah, Ahvaz, Mashhad and Shiraz: each parcel's draws, solids,
// signs and props; the stepped roofs, the cliff and its arches, the grove grid, the rice fields and
// the rose beds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "game/city/blocks.h"
#include "city/theme_guard.h"

using zb::Blocks;
using zb::ChunkKey;
using city_test::ThemeGuard;

namespace {
using Rect = std::array<double, 4>;  // x0, z0, x1, z1, block-local

std::vector<Rect> round_rects(double cx, double cz, double r) {
    return {{cx - r, cz - 0.55 * r, cx + r, cz + 0.55 * r}, {cx - 0.55 * r, cz - r, cx + 0.55 * r, cz + r}};
}

// A parcel built on its own: the base first, then the kind's builder, with what the builder added
// counted apart from the base.
struct Parcel {
    Blocks b;
    int64_t base_draws = 0;
    size_t base_props = 0;
    size_t base_verts = 0;
    int64_t draws() const { return b.draws - base_draws; }
    std::vector<zb::PropInst> props() const { return {b.props.begin() + long(base_props), b.props.end()}; }
    std::vector<Rect> rects() const {
        std::vector<Rect> out;
        for (const zb::GroundRect& r : b.rects) {
            const glm::dvec2 lo = r.pos - b.origin;
            out.push_back({lo.x, lo.y, lo.x + r.size.x, lo.y + r.size.y});
        }
        return out;
    }
};

Parcel build_parcel(const std::string& theme, const std::string& kind, ChunkKey k = {5, 7}, int64_t seed = 3,
                    bool night = false) {
    ThemeGuard g(theme);
    Parcel p;
    p.b._begin(k, seed, night);
    p.b.kind = kind;
    p.b._block_base(false);
    p.base_draws = p.b.draws;
    p.base_props = p.b.props.size();
    p.base_verts = p.b.m.v.size();
    EXPECT_TRUE(p.b.rects.empty());
    p.b._parcel();
    return p;
}

// "type count" pairs in type order; in Ahvaz plane trees may turn into palms, so both count as one.
std::string prop_summary(const std::vector<zb::PropInst>& props, bool ahvaz) {
    std::map<std::string, int> n;
    for (const zb::PropInst& p : props) {
        std::string t = p.type;
        if (ahvaz && (t == "chinar" || t == "palm" || t == "pom")) t = "tree";
        ++n[t];
    }
    std::ostringstream s;
    for (const auto& [t, c] : n) s << t << " " << c << ";";
    return s.str();
}

bool same_rects(std::vector<Rect> a, std::vector<Rect> b) {
    if (a.size() != b.size()) return false;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    for (size_t i = 0; i < a.size(); ++i)
        for (int k = 0; k < 4; ++k)
            if (std::abs(a[i][size_t(k)] - b[i][size_t(k)]) > 1e-9) return false;
    return true;
}

std::string show(const std::vector<Rect>& rs) {
    std::ostringstream s;
    for (const Rect& r : rs) s << "(" << r[0] << "," << r[1] << ")-(" << r[2] << "," << r[3] << ") ";
    return s.str();
}

// Cube boxes of one colour in a builder, as their footprints and tops (each box without a bottom
// is five faces, twenty vertices).
struct BoxInfo {
    double x0, z0, x1, z1, top;
};
std::vector<BoxInfo> boxes_of(const zb::Vox& v, const zb::Color& col, size_t from = 0) {
    std::vector<BoxInfo> out;
    for (size_t q = from; q + 19 < v.v.size();) {
        if (v.c[q] != col) {
            q += 4;
            continue;
        }
        BoxInfo b{1e9, 1e9, -1e9, -1e9, -1e9};
        for (size_t k = q; k < q + 20; ++k) {
            b.x0 = std::min(b.x0, double(v.v[k].x)), b.x1 = std::max(b.x1, double(v.v[k].x));
            b.z0 = std::min(b.z0, double(v.v[k].z)), b.z1 = std::max(b.z1, double(v.v[k].z));
            b.top = std::max(b.top, double(v.v[k].y));
        }
        out.push_back(b);
        q += 20;
    }
    return out;
}

double max_y_of(const zb::Vox& v, const zb::Color& col) {
    double y = -1e9;
    for (size_t q = 0; q < v.v.size(); ++q)
        if (v.c[q] == col) y = std::max(y, double(v.v[q].y));
    return y;
}

const char* ZWNJ = "\u200c";
}  // namespace

TEST(CityParcels, DrawsSolidsSignsAndProps) {
    struct Case {
        const char* theme;
        const char* kind;
        int draws;  // the builder's own draws; -1 where they follow from what was drawn
        std::vector<Rect> solids;
        std::vector<std::string> labels;
        std::string props;
    };
    auto cat = [](std::vector<Rect> a, const std::vector<Rect>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<Rect> naft_walls = {
        {8.2, 8.2, 31.8, 8.7}, {8.2, 8.2, 8.7, 31.8}, {31.3, 8.2, 31.8, 31.8}, {8.2, 31.3, 17, 31.8}, {23, 31.3, 31.8, 31.8}};
    auto jack = [](double x, double z) { return Rect{x - 1.6, z - 0.8, x + 1.6, z + 0.8}; };
    auto karim = [&] {
        std::vector<Rect> r = {{12, 12, 28, 28}};
        for (auto c : {std::pair{12.0, 12.0}, std::pair{28.0, 12.0}, std::pair{12.0, 28.0}, std::pair{28.0, 28.0}})
            r = cat(r, round_rects(c.first, c.second, 2.2));
        return r;
    };
    const std::vector<Case> cases = {
        {"shomal", "shahrdari", 6, cat({{9, 9, 31, 20}, {17.5, 12, 22.5, 17}}, round_rects(20, 26.8, 2.6)),
         {"کاخ شهرداری رشت"}, "bench 2;chinar 6;lamp 2;"},
        {"shomal", "imamzadeh", 0, {{14, 11, 26, 23}}, {"امامزاده یحیی ساری"}, "bench 1;chinar 2;cypress 6;lamp 2;"},
        {"shomal", "masuleh", -1,
         {{8.6, 25.2, 31.6, 30.4}, {8.6, 19.8, 31.6, 25.0}, {8.6, 14.4, 31.6, 19.6}, {8.6, 9.0, 31.6, 14.2}},
         {"ماسوله"}, "bin 1;chinar 1;pom 1;"},
        {"shomal", "kolah", 12, {{12, 10, 28, 24}, {15, 27.2, 25, 30.6}}, {"عمارت کلاه فرنگی"}, ""},
        {"shomal", "borjsaat", 4, {{16.4, 16.4, 23.6, 23.6}}, {"برج ساعت"}, "bench 3;chinar 4;lamp 2;"},
        {"shomal", "sisangan", -1, round_rects(12.6, 15.4, 4.0), {"پارک جنگلی سیسنگان"}, ""},
        {"shomal", "tea", 0, {{10, 8.8, 30, 13.4}}, {"چای لاهیجان"}, "chinar 2;"},
        {"shomal", "paddy", 1, cat({{21.6, 21.8, 27.0, 26.0}}, round_rects(29.4, 29.2, 1.5)), {}, "chinar 1;"},
        {"kermanshah", "taqbostan", 8, {{8.5, 8.5, 31.5, 16.0}, {10.6, 18.0, 29.4, 27.0}}, {"طاق بستان"},
         "bench 2;chinar 2;cypress 8;"},
        {"kermanshah", "tekyeh", 0,
         {{9, 9, 31, 12.5}, {9, 12.5, 12.5, 28.5}, {16, 16.5, 26, 23.5}, {9, 28.5, 31, 30.5}, {16.8, 28.3, 23.2, 30.9}},
         {std::string("تکیه معاون") + ZWNJ + "الملک"}, "pom 2;"},
        {"kermanshah", "bisotun", 8, {{8.5, 8.5, 31.5, 14.5}}, {"بیستون"}, "bench 2;chinar 2;cypress 8;"},
        {"kermanshah", "zagros", 19, {{26, 11, 30, 15}}, {}, "chinar 9;"},
        {"ahvaz", "sefid", 8, {{8.4, 14, 31.6, 26}, {17.4, 10.5, 22.6, 29.5}}, {"پل سفید"}, "bench 2;lamp 2;tree 8;"},
        {"ahvaz", "naft", 0,
         cat(cat(cat(naft_walls, {{10.1, 11.6, 14.9, 16.4}}), cat(round_rects(27, 13, 3.0), round_rects(27, 21, 3.0))),
             {{18.6, 24.6, 19.8, 25.8}, jack(12, 24), jack(12, 29)}),
         {std::string("مناطق نفت") + ZWNJ + "خیز"}, ""},
        {"ahvaz", "oilfield", 0, cat(cat(naft_walls, {jack(14, 14), jack(14, 22), jack(26, 18)}), round_rects(26, 27, 2.6)),
         {"میدان نفتی"}, ""},
        {"ahvaz", "falafel", 2,
         cat(cat(cat({{10, 9, 30, 16}, {10, 21, 13, 22.6}, {15.5, 21, 18.5, 22.6}, {21.5, 21, 24.5, 22.6}, {27, 21, 30, 22.6}},
                     round_rects(13, 28.6, 0.7)),
                 round_rects(20, 28.6, 0.7)),
             round_rects(27, 28.6, 0.7)),
         {"بازار فلافل"}, "bench 2;lamp 2;tree 2;"},
        {"mashhad", "haram", 4,
         {{13.6, 8.6, 26.4, 17}, {16.2, 17, 23.8, 18.3}, {14.15, 16.65, 15.65, 18.15}, {24.35, 16.65, 25.85, 18.15},
          {7.6, 20.2, 13.2, 26.4}, {26.8, 20.2, 32.4, 26.4}, {16.8, 21, 23.2, 27}, {8.1, 31.0, 16, 31.9}, {24, 31.0, 31.9, 31.9}},
         {"حرم مطهر رضوی"}, "bench 2;cypress 4;lamp 2;"},
        {"mashhad", "koohsangi", 10,
         {{10.6, 11.4, 31.0, 26.6}, {9.1, 29.28, 10.9, 30.72}, {30.8, 9.36, 32.4, 10.64}, {8.5, 13.44, 9.9, 14.56},
          {30.7, 28.04, 32.1, 29.16}},
         {"بوستان کوهسنگی"}, "bench 2;lamp 1;pom 6;"},
        {"mashhad", "ferdowsi", 8, {{12.8, 8.8, 27.2, 23.2}, {17.8, 24, 22.2, 31}}, {"آرامگاه فردوسی"}, "bench 2;cypress 8;"},
        {"shiraz", "hafez", 8, {{14.6, 9.6, 25.4, 20.4}, {14.2, 22, 17.4, 30.4}, {22.6, 22, 25.8, 30.4}}, {"آرامگاه حافظ"},
         "bench 1;cypress 8;lamp 2;"},
        {"shiraz", "quran", 8, {{11.4, 17, 15.8, 22}, {24.2, 17, 28.6, 22}, {17, 26, 23, 30}}, {"دروازه قرآن"},
         "bench 2;cypress 8;"},
        {"shiraz", "pink", 0, {{9, 9, 31, 17}, {17, 17, 23, 18}, {17, 22, 23, 27}}, {"مسجد نصیرالملک"},
         "bench 2;cypress 2;pom 2;"},
        {"shiraz", "karim", 2, karim(), {std::string("ارگ کریم") + ZWNJ + "خان"}, "bench 2;cypress 2;"},
        {"shiraz", "persepolis", 0, {{10, 9, 30, 26}, {13.2, 26.4, 16.8, 29.6}, {23.2, 26.4, 26.8, 29.6}}, {"تخت جمشید"},
         "cypress 2;lamp 1;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.theme) + " " + c.kind);
        for (ChunkKey k : {ChunkKey{5, 7}, ChunkKey{-11, 4}}) {
            const Parcel p = build_parcel(c.theme, c.kind, k);
            if (c.draws >= 0) {
                EXPECT_EQ(p.draws(), c.draws);
            }
            EXPECT_TRUE(same_rects(p.rects(), c.solids)) << show(p.rects());
            std::vector<std::string> texts;
            for (const zb::SignLabel& l : p.b.labels) texts.push_back(l.text);
            EXPECT_EQ(texts, c.labels);
            if (!c.props.empty()) {
                EXPECT_EQ(prop_summary(p.props(), std::string(c.theme) == "ahvaz"), c.props);
            }
            // Nothing of these parcels is water, a zone or a parking place, and nothing glows.
            EXPECT_TRUE(p.b.waters.empty());
            EXPECT_TRUE(p.b.zones.empty());
            EXPECT_TRUE(p.b.spots.empty());
            EXPECT_TRUE(p.b.glow.is_empty());
            // The same key gives the same parcel.
            const Parcel again = build_parcel(c.theme, c.kind, k);
            EXPECT_EQ(p.b.m.v, again.b.m.v);
            EXPECT_EQ(p.b.draws, again.b.draws);
            // Built through the frame, the kind has its own builder and no overlay follows.
            EXPECT_TRUE(Blocks::has_builder(c.kind));
        }
    }
}

TEST(CityParcels, DrawCountsThatFollowFromWhatWasDrawn) {
    for (ChunkKey k : {ChunkKey{1, 2}, ChunkKey{-3, 8}, ChunkKey{40, -17}, ChunkKey{6, 6}}) {
        // Masuleh: two draws a house; every row's houses run on from x 8.6 with 0.1 between them,
        // four or five a row, the last ending at 31.6 at most.
        const Parcel v = build_parcel("shomal", "masuleh", k);
        const auto walls = [&] {
            std::vector<BoxInfo> all;
            for (const char* c : {"#d9b98a", "#e8d9b8", "#c9a27a", "#e0c9a0"}) {
                auto b = boxes_of(v.b.m, zb::hex(c), v.base_verts);
                all.insert(all.end(), b.begin(), b.end());
            }
            return all;
        }();
        EXPECT_EQ(v.draws(), 2 * int64_t(walls.size()));
        EXPECT_GE(walls.size(), 16u);
        EXPECT_LE(walls.size(), 20u);
        for (const BoxInfo& w : walls) {
            EXPECT_GE(w.x0, 8.6 - 1e-4);
            EXPECT_LE(w.x1, 31.6 + 1e-4);
            EXPECT_TRUE(w.x1 - w.x0 <= 6.2 + 1e-4);
        }

        // The woodland: the cabin draw, two a grove cell plus three for every tree, four a rock.
        const Parcel f = build_parcel("shomal", "forest", k);
        const auto trees = f.props();
        EXPECT_EQ(f.draws(), 1 + 50 + 3 * int64_t(trees.size()) + 12);
        EXPECT_EQ(f.b.rects.size(), f.b.cabin ? 1u : 0u);
        // Sisangan: the grove's draws only; a bench and two lamps follow the trees.
        const Parcel s = build_parcel("shomal", "sisangan", k);
        const int64_t grove_trees = int64_t(s.props().size()) - 3;
        EXPECT_EQ(s.draws(), 50 + 3 * grove_trees);
    }
}

TEST(CityParcels, GroveCellsCostTwoFiveOrEightDraws) {
    Blocks all_clear;
    all_clear._begin(ChunkKey{2, 3}, 9, false);
    all_clear._grove(0.25, 0.5, [](const Blocks&, double, double) { return true; });
    EXPECT_EQ(all_clear.draws, 50);
    EXPECT_TRUE(all_clear.props.empty());

    // No clearing: every cell holds a first tree, and about half of them a second plane tree
    // 1 to 2 toward +x.
    Blocks full;
    full._begin(ChunkKey{2, 3}, 9, false);
    full._grove(0.25, 0.5, [](const Blocks&, double, double) { return false; });
    int seconds = int(full.props.size()) - 25;
    EXPECT_GE(seconds, 0);
    EXPECT_LE(seconds, 25);
    EXPECT_EQ(full.draws, 25 * 5 + 3 * seconds);
    // Each first tree stands within 1.1 of its cell's centre.
    int firsts = 0;
    for (const zb::PropInst& p : full.props) {
        const glm::dvec2 l = p.pos - full.origin;
        const double gx = std::round((l.x - 9.0) / 5.0), gz = std::round((l.y - 9.0) / 5.0);
        if (std::abs(l.x - (9.0 + 5 * gx)) <= 1.1 + 1e-9 && std::abs(l.y - (9.0 + 5 * gz)) <= 1.1 + 1e-9) ++firsts;
    }
    EXPECT_GE(firsts, 25);

    // The forest's clearings keep its path free of first trees: the sisangan path likewise.
    for (ChunkKey k : {ChunkKey{1, 2}, ChunkKey{-3, 8}, ChunkKey{40, -17}}) {
        Blocks b;
        b._begin(k, 4, false);
        b._grove(0.25, 0.0, [](const Blocks&, double tx, double) { return 17.6 < tx && tx < 22.4; });
        for (const zb::PropInst& p : b.props) {
            const double x = p.pos.x - b.origin.x;
            EXPECT_FALSE(17.6 < x && x < 22.4) << x;
        }
    }
}

TEST(CityParcels, PaddyFieldsShowThreeStagesAndAFarmstead) {
    const zb::Color ground[3] = {zb::hex("#7fb9a6"), zb::hex("#5fae4a"), zb::hex("#d9b84a")};
    std::set<int> firsts;
    for (int32_t i = 0; i < 24 && firsts.size() < 3; ++i) {
        const Parcel p = build_parcel("shomal", "paddy", ChunkKey{i, -i});
        // The ground of quarter q has its low corner at (8.4 + 12.2 (q mod 2), 8.4 + 12.2 (q div 2)).
        int stage_of[4] = {-1, -1, -1, -1};
        for (size_t q = p.base_verts; q + 3 < p.b.m.v.size(); q += 4) {
            for (int s = 0; s < 3; ++s) {
                if (p.b.m.c[q] != ground[s] || std::abs(p.b.m.v[q].y - float(Blocks::GY)) > 1e-5f) continue;
                float lx = 1e9f, lz = 1e9f;
                for (size_t k = q; k < q + 4; ++k) lx = std::min(lx, p.b.m.v[k].x), lz = std::min(lz, p.b.m.v[k].z);
                const int quarter = (lx > 20 ? 1 : 0) + (lz > 20 ? 2 : 0);
                EXPECT_EQ(stage_of[quarter], -1);
                stage_of[quarter] = s;
            }
        }
        ASSERT_NE(stage_of[0], -1);
        for (int q = 0; q < 3; ++q) EXPECT_EQ(stage_of[q], (stage_of[0] + q) % 3) << q;
        EXPECT_EQ(stage_of[3], -1);  // the farmstead quarter has no field
        firsts.insert(stage_of[0]);
        // Each field has its twelve rows.
        const zb::Color rows_ripe = zb::hex("#c9a63a");
        int ripe_rows = 0;
        for (size_t q = p.base_verts; q + 3 < p.b.m.v.size(); q += 4)
            ripe_rows += p.b.m.c[q] == rows_ripe && std::abs(p.b.m.v[q].y - float(Blocks::GY2)) < 1e-5f;
        EXPECT_EQ(ripe_rows, 12);
    }
    EXPECT_EQ(firsts.size(), 3u);
}

TEST(StepRoofs, GableSlabCounts) {
    struct Case {
        double w, d;
        int slabs;
    };
    for (Case c : {Case{5, 4.6, 3}, Case{20, 20, 6}, Case{0, 0, 1}, Case{5, 4.1, 3}, Case{1.0, 30, 1}}) {
        Blocks b;
        b._begin(ChunkKey{1, 1}, 1, false);
        b._gable(10, 10, 10 + c.w, 10 + c.d, 3.0);
        EXPECT_EQ(b.m.v.size(), size_t(c.slabs) * 20) << c.w << " x " << c.d;
        // Slabs 0.5 high from the foot, alternating two reds; no solid, no draw.
        double top = 0;
        for (const glm::vec3& v : b.m.v) top = std::max(top, double(v.y));
        EXPECT_NEAR(top, 3.0 + 0.5 * c.slabs, 1e-5);
        EXPECT_TRUE(b.rects.empty());
        EXPECT_EQ(b.draws, 0);
    }
}

TEST(StepRoofs, ParcelRoofsEndInTheirSpikeAtTheStatedHeight) {
    // The slab counts (4, 5, 6 and 4) put each spike's top at the roof top plus its height; the
    // mansion's roof stops after six slabs where double arithmetic alone would lay a seventh.
    struct Case {
        const char* kind;
        const char* spike;
        double top;
    };
    for (Case c : {Case{"shahrdari", "#d4b13a", 18.4 + 1.6}, Case{"imamzadeh", "#e0b41f", 10.05 + 1.8},
                   Case{"kolah", "#e0b41f", 11.6 + 1.6}, Case{"borjsaat", "#e0b41f", 22.4 + 2.0}}) {
        const Parcel p = build_parcel("shomal", c.kind);
        EXPECT_NEAR(max_y_of(p.b.m, zb::hex(c.spike)), c.top, 1e-4) << c.kind;
    }
    const Parcel k = build_parcel("shomal", "kolah");
    const auto even = boxes_of(k.b.m, zb::hex("#b8452f")), odd = boxes_of(k.b.m, zb::darken(zb::hex("#b8452f"), 0.1f));
    EXPECT_EQ(even.size(), 3u);
    EXPECT_EQ(odd.size(), 3u);
    // The top slab is 3.2 by 1.2.
    ASSERT_FALSE(odd.empty());
    EXPECT_NEAR(odd.back().x1 - odd.back().x0, 3.2, 1e-4);
    EXPECT_NEAR(odd.back().z1 - odd.back().z0, 1.2, 1e-4);
}

TEST(CityParcels, KoohsangiWallsRisingFromTheGroundStandOnItsSolids) {
    // Whatever rises from the lawn as a wall a car would meet (more than 0.5 high and more than a
    // post wide) stands on a solid's footprint: the hill, the rocks. The stepping slabs are thin
    // treads at their terraces' levels, not blocks from the ground up to their treads.
    for (ChunkKey k : {ChunkKey{5, 7}, ChunkKey{-11, 4}}) {
        const Parcel p = build_parcel("mashhad", "koohsangi", k);
        const std::vector<Rect> solids = p.rects();
        int walls = 0;
        for (size_t q = p.base_verts; q + 3 < p.b.m.v.size(); q += 4) {
            double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9, z0 = 1e9, z1 = -1e9;
            for (size_t c = q; c < q + 4; ++c) {
                const glm::vec3 v = p.b.m.v[c];
                x0 = std::min(x0, double(v.x)), x1 = std::max(x1, double(v.x));
                y0 = std::min(y0, double(v.y)), y1 = std::max(y1, double(v.y));
                z0 = std::min(z0, double(v.z)), z1 = std::max(z1, double(v.z));
            }
            // Rising from the parcel top (0.12).
            if (y0 > 0.12 + 0.05 || y1 - y0 <= 0.5 || std::max(x1 - x0, z1 - z0) <= 0.3) continue;
            ++walls;
            bool on_solid = false;
            for (const Rect& r : solids)
                on_solid |= x0 >= r[0] - 1e-4 && x1 <= r[2] + 1e-4 && z0 >= r[1] - 1e-4 && z1 <= r[3] + 1e-4;
            EXPECT_TRUE(on_solid) << "a wall over (" << x0 << ", " << z0 << ")-(" << x1 << ", " << z1 << ") up to " << y1;
        }
        EXPECT_GE(walls, 4 + 4 * 2);  // the hill's four sides, at least two faces of each rock
        // The five treads: thin, each lying at its stated height.
        const std::vector<BoxInfo> slabs = boxes_of(p.b.m, zb::hex("#dccfb0"), p.base_verts);
        ASSERT_EQ(slabs.size(), 5u);
        for (size_t s = 0; s < 5; ++s) {
            const double y = 0.16 + 1.5 * double(s) + (s >= 1 ? 0.06 : 0.0);
            EXPECT_NEAR(slabs[s].top, y, 1e-5) << s;
            EXPECT_NEAR(slabs[s].z0, 28.6 - 1.7 * double(s), 1e-5) << s;
            EXPECT_NEAR(slabs[s].z1 - slabs[s].z0, 1.7, 1e-5) << s;
            EXPECT_NEAR(slabs[s].x1 - slabs[s].x0, 2.0, 1e-5) << s;
        }
    }
}

TEST(Cliffs, LayersDrawsAndSolid) {
    struct Case {
        double h;
        int layers;
    };
    for (Case c : {Case{13.0, 5}, Case{15.0, 5}, Case{7.7, 2}, Case{7.8, 3}, Case{2.0, 2}, Case{26.0, 10}})
        EXPECT_EQ(Blocks::cliff_layers(c.h), c.layers) << c.h;

    Blocks b;
    b._begin(ChunkKey{4, 4}, 2, false);
    b._cliff(8.5, 8.5, 31.5, 16.0, 13.0);
    EXPECT_EQ(b.draws, 8);
    ASSERT_EQ(b.rects.size(), 1u);
    EXPECT_EQ(b.rects[0].pos - b.origin, glm::dvec2(8.5, 8.5));
    EXPECT_NEAR(b.rects[0].size.x, 23.0, 1e-12);
    EXPECT_NEAR(b.rects[0].size.y, 7.5, 1e-12);
    ASSERT_EQ(b.m.v.size(), 5u * 20u);
    // Layer bounds 0.12, 2.696, 5.272, 7.848, 10.424, 13.0; only the upper layers are set in, by
    // at most 0.7 a side, and none reaches past the solid.
    const double bounds[6] = {0.12, 2.696, 5.272, 7.848, 10.424, 13.0};
    for (size_t k = 0; k < 5; ++k) {
        float lo = 1e9f, hi = -1e9f, x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
        for (size_t q = k * 20; q < k * 20 + 20; ++q) {
            const glm::vec3 v = b.m.v[q];
            lo = std::min(lo, v.y), hi = std::max(hi, v.y);
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), z0 = std::min(z0, v.z), z1 = std::max(z1, v.z);
        }
        EXPECT_NEAR(lo, bounds[k], 1e-4);
        EXPECT_NEAR(hi, bounds[k + 1], 1e-4);
        EXPECT_NEAR(z0, 8.5, 1e-4);
        EXPECT_NEAR(z1, 16.0, 1e-4);
        EXPECT_GE(x0, 8.5f - 1e-4f);
        EXPECT_LE(x0, 9.2f + 1e-4f);
        EXPECT_LE(x1, 31.5f + 1e-4f);
        EXPECT_GE(x1, 30.8f - 1e-4f);
        if (k == 0) {
            EXPECT_NEAR(x0, 8.5, 1e-4);
            EXPECT_NEAR(x1, 31.5, 1e-4);
        }
    }
    Blocks low;
    low._begin(ChunkKey{4, 4}, 2, false);
    low._cliff(0, 0, 5, 5, 4.0);
    EXPECT_EQ(low.draws, 2);  // two layers, the upper one set in
}

TEST(Cliffs, ArchHeadSlabsAndRelief) {
    struct Case {
        double span;
        int slabs;
    };
    for (Case c : {Case{7.0, 4}, Case{4.0, 2}, Case{2.0, 0}, Case{2.1, 1}, Case{1.0, 0}, Case{3.6, 1}, Case{3.7, 2}})
        EXPECT_EQ(Blocks::arch_head_slabs(c.span), c.slabs) << c.span;

    const zb::Color relief = zb::hex("#d8c9a8"), dark = zb::hex("#3d3228");
    Blocks big;
    big._begin(ChunkKey{4, 4}, 2, false);
    big._cliff_arch(14.5, 21.5, 7.6, 16.0, true);
    EXPECT_EQ(big.draws, 0);
    EXPECT_TRUE(big.rects.empty());
    EXPECT_NEAR(max_y_of(big.m, dark), 10.8, 1e-4);
    EXPECT_NEAR(max_y_of(big.m, relief), 5.9, 1e-4);
    // Everything stands in front of the face, within the span.
    for (const glm::vec3& v : big.m.v) {
        EXPECT_GE(v.z, 16.0f - 1e-4f);
        EXPECT_GE(v.x, 14.5f - 1e-4f);
        EXPECT_LE(v.x, 21.5f + 1e-4f);
    }
    Blocks small;
    small._begin(ChunkKey{4, 4}, 2, false);
    small._cliff_arch(23.5, 27.5, 5.4, 16.0, false);
    EXPECT_NEAR(max_y_of(small.m, dark), 7.0, 1e-4);
    EXPECT_EQ(max_y_of(small.m, relief), -1e9);
}

namespace {
struct Bed {
    double x0, z0, x1, z1, top;
    zb::Color flower;
};
// The beds that `_roses` laid in a builder, read back from the vertices it added after `from`.
std::vector<Bed> beds_of(const Blocks& b, size_t from) {
    std::vector<Bed> out;
    const zb::Color green = zb::hex("#3f8a3a");
    for (const BoxInfo& s : boxes_of(b.m, green, from)) out.push_back(Bed{s.x0, s.z0, s.x1, s.z1, s.top, {}});
    // The first flower box after each slab carries its colour.
    size_t bed = 0;
    for (size_t q = from; q + 19 < b.m.v.size() && bed < out.size();) {
        if (b.m.c[q] == green) {
            out[bed].flower = b.m.c[q + 20];
            ++bed;
            q += 20;
        } else {
            q += 4;
        }
    }
    return out;
}
}  // namespace

TEST(Roses, BedsKeepTheirDistancesAndCaps) {
    const zb::Color flowers[4] = {zb::hex("#ff6f9c"), zb::hex("#e8323c"), zb::hex("#ffd23f"), zb::hex("#f4f1ea")};
    ThemeGuard g("shiraz");
    int blocks = 0, total_beds = 0;
    for (int32_t j = -12; j <= 12; ++j)
        for (int32_t i = -12; i <= 12; ++i) {
            const std::string kind = Blocks::kind_at(i, j, 17);
            if (kind != "city" && kind != "tower" && kind != "park" && kind != "bazaar") continue;
            Blocks b;
            b._begin(ChunkKey{i, j}, 17, false);
            b.kind = kind;
            b._block_base(false);
            b._parcel();
            const size_t solids = b.rects.size(), from = b.m.v.size();
            const int64_t before = b.draws;
            b._roses();
            const int64_t used = b.draws - before;
            EXPECT_EQ(b.rects.size(), solids);  // beds are not solid
            EXPECT_EQ(used % 4, 0);
            EXPECT_LE(used, 160);
            const std::vector<Bed> beds = beds_of(b, from);
            EXPECT_LE(beds.size(), 4u);
            if (beds.size() < 4) {
                EXPECT_EQ(used, 160);  // gave up only after 40 tries
            }
            for (size_t n = 0; n < beds.size(); ++n) {
                const Bed& d = beds[n];
                EXPECT_GE(d.x1 - d.x0, 2.0 - 1e-4);
                EXPECT_LE(d.x1 - d.x0, 4.0 + 1e-4);
                EXPECT_GE(d.x0, 8.4 - 1e-4);
                EXPECT_LE(d.x1, 31.6 + 1e-4);
                EXPECT_GE(d.z0, 8.4 - 1e-4);
                EXPECT_LE(d.z1, 31.6 + 1e-4);
                EXPECT_NEAR(d.top, 0.2 + 0.014 * double(n), 1e-5);
                EXPECT_EQ(d.flower, flowers[n]);
                // At least 0.7 from every solid of the block (world rectangles, taken to local).
                for (const zb::GroundRect& r : b.rects) {
                    const glm::dvec2 lo = r.pos - b.origin, hi = lo + r.size;
                    const bool apart = d.x1 + 0.7 <= lo.x + 1e-4 || hi.x + 0.7 <= d.x0 + 1e-4 ||
                                       d.z1 + 0.7 <= lo.y + 1e-4 || hi.y + 0.7 <= d.z0 + 1e-4;
                    EXPECT_TRUE(apart);
                }
                for (size_t m = 0; m < n; ++m) {
                    const Bed& e = beds[m];
                    const bool apart = d.x1 + 1.1 <= e.x0 + 1e-4 || e.x1 + 1.1 <= d.x0 + 1e-4 ||
                                       d.z1 + 1.1 <= e.z0 + 1e-4 || e.z1 + 1.1 <= d.z0 + 1e-4;
                    EXPECT_TRUE(apart);
                }
            }
            total_beds += int(beds.size());
            ++blocks;
        }
    EXPECT_GT(blocks, 20);
    EXPECT_GT(total_beds, blocks);  // most blocks find room for some

    // A parcel covered by one solid gets no bed after its forty tries; an empty one gets four.
    Blocks full;
    full._begin(ChunkKey{3, 3}, 1, false);
    full.solid(7.6, 7.6, 32.4, 32.4);
    full._roses();
    EXPECT_EQ(full.draws, 160);
    EXPECT_TRUE(full.m.v.empty());
    Blocks open;
    open._begin(ChunkKey{3, 3}, 1, false);
    open._roses();
    EXPECT_EQ(beds_of(open, 0).size(), 4u);
    EXPECT_LT(open.draws, 160);
}

TEST(Roses, OnlyOnTheOrdinaryShirazKindsAndAfterTheirBuilder) {
    const zb::Color green = zb::hex("#3f8a3a");
    auto has_beds = [&](const Blocks& b) { return !boxes_of(b.m, green).empty(); };
    int checked = 0;
    for (const char* theme : {"shiraz", "tehran", "mashhad"})
        for (int32_t j = -9; j <= 9; ++j)
            for (int32_t i = -9; i <= 9; ++i) {
                ThemeGuard g(theme);
                const std::string kind = Blocks::kind_at(i, j, 5);
                const bool ordinary = kind == "city" || kind == "tower" || kind == "park" || kind == "bazaar";
                const bool own = kind == "hafez" || kind == "quran" || kind == "pink" || kind == "karim" ||
                                 kind == "persepolis" || kind == "haram" || kind == "koohsangi" || kind == "ferdowsi";
                // Other kinds' builders may well use the bed green for hedges of their own.
                if (!own && kind != "city" && kind != "tower") continue;
                Blocks b;
                b.build(ChunkKey{i, j}, 5, false);
                if (!(std::string(theme) == "shiraz" && ordinary)) {
                    EXPECT_FALSE(has_beds(b)) << theme << " " << kind;
                    continue;
                }
                // The same block without the overlay draws exactly four values a try less.
                Blocks bare;
                bare._begin(ChunkKey{i, j}, 5, false);
                bare.kind = kind;
                bare._block_base(false);
                bare._parcel();
                EXPECT_EQ((b.draws - bare.draws) % 4, 0);
                EXPECT_EQ(b.rects, bare.rects);
                ++checked;
            }
    EXPECT_GT(checked, 5);
}
