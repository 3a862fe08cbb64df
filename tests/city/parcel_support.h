// Shared pieces of the parcel tests: building one kind's parcel on any key (the base, then the
// kind's builder, without asking the layout), and comparing what the builder added against a
// table of expected solids, props and labels. Draw orders are checked by replaying the expected
// draws on a twin block and comparing the generators' states.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "game/city/blocks.h"
#include "city/theme_guard.h"

namespace parcels {

using zb::Blocks;
using zb::ChunkKey;
using city_test::ThemeGuard;

constexpr double PI = std::numbers::pi;
constexpr double EPS = 1e-9;
// A prop whose turn is drawn: any angle in [0, 2 pi).
constexpr double DRAWN = -100.0;

struct LRect {
    double x0, z0, x1, z1;  // block-local
};

struct LProp {
    const char* type;
    double x, z, rot;
};

// A block after the base and the kind's builder, with what the base alone had made.
struct Built {
    Blocks b;
    size_t base_props = 0;
    int64_t base_draws = 0;
    int64_t seed = 0;
};

// Steps of a build from the base on, for a kind on a key the layout need not give it.
inline void base_of(Blocks& b, const std::string& kind, ChunkKey k, int64_t seed, bool night) {
    b._begin(k, seed, night);
    b.kind = kind;
    b._roads();
    b._block_base(false);
}

inline void build_parcel(Built& out, const std::string& kind, ChunkKey k, int64_t seed = 7, bool night = false) {
    base_of(out.b, kind, k, seed, night);
    out.seed = seed;
    out.base_props = out.b.props.size();
    out.base_draws = out.b.draws;
    out.b._parcel();
}

// The next 32-bit draw of a block's generator, without taking it.
inline uint32_t peek_u32(const Blocks& b) {
    zb::Rng r = b.rng;
    return r.next_u32();
}

// The first key from (3, 3) on whose next draw after the base satisfies pred: how tests pick a
// variant (fountain or monument, factory or tank farm, a park style).
inline ChunkKey key_where(const std::string& kind, int64_t seed, std::function<bool(uint32_t)> pred) {
    for (int32_t i = 3; i < 400; ++i) {
        Blocks b;
        base_of(b, kind, ChunkKey{i, 3}, seed, false);
        if (pred(peek_u32(b))) return ChunkKey{i, 3};
    }
    ADD_FAILURE() << "no key for a variant of " << kind;
    return ChunkKey{3, 3};
}

inline LRect local(const Blocks& b, const zb::GroundRect& r) {
    return {r.pos.x - b.origin.x, r.pos.y - b.origin.y, r.pos.x + r.size.x - b.origin.x,
            r.pos.y + r.size.y - b.origin.y};
}

inline void expect_solids(const Blocks& b, const std::vector<LRect>& want, const std::string& what) {
    ASSERT_EQ(b.rects.size(), want.size()) << what;
    for (size_t k = 0; k < want.size(); ++k) {
        const LRect got = local(b, b.rects[k]);
        EXPECT_NEAR(got.x0, want[k].x0, 1e-6) << what << " solid " << k;
        EXPECT_NEAR(got.z0, want[k].z0, 1e-6) << what << " solid " << k;
        EXPECT_NEAR(got.x1, want[k].x1, 1e-6) << what << " solid " << k;
        EXPECT_NEAR(got.z1, want[k].z1, 1e-6) << what << " solid " << k;
    }
}

// The props the builder added (after the base's), in order.
inline void expect_props(const Built& p, const std::vector<LProp>& want, const std::string& what) {
    const Blocks& b = p.b;
    ASSERT_EQ(b.props.size() - p.base_props, want.size()) << what;
    for (size_t k = 0; k < want.size(); ++k) {
        const zb::PropInst& got = b.props[p.base_props + k];
        const std::string w = want[k].type;
        // In Ahvaz a plane or pomegranate tree may stand as a palm.
        if (Blocks::theme == "ahvaz" && got.type == "palm" && (w == "chinar" || w == "pom")) {
        } else {
            EXPECT_EQ(got.type, w) << what << " prop " << k;
        }
        EXPECT_NEAR(got.pos.x - b.origin.x, want[k].x, 1e-9) << what << " prop " << k;
        EXPECT_NEAR(got.pos.y - b.origin.y, want[k].z, 1e-9) << what << " prop " << k;
        if (want[k].rot == DRAWN) {
            EXPECT_GE(got.rot, 0.0) << what << " prop " << k;
            EXPECT_LT(got.rot, 2 * PI) << what << " prop " << k;
        } else {
            EXPECT_NEAR(got.rot, want[k].rot, 1e-12) << what << " prop " << k;
        }
        EXPECT_TRUE(got.alive);
        EXPECT_EQ(got.idx, -1);
    }
}

inline std::vector<std::string> label_texts(const Blocks& b) {
    std::vector<std::string> out;
    for (const zb::SignLabel& l : b.labels) out.push_back(l.text);
    return out;
}

// Replays the expected draws on a twin of the block (same kind, key, seed and night, base
// included) and checks that the builder took exactly these, in this order.
inline void expect_draws(const Built& p, const std::function<void(Blocks&)>& replay, const std::string& what) {
    Blocks twin;
    base_of(twin, p.b.kind, p.b.key, p.seed, p.b.night);
    replay(twin);
    EXPECT_EQ(p.b.draws, twin.draws) << what;
    EXPECT_EQ(p.b.rng.state(), twin.rng.state()) << what;
}

}  // namespace parcels
