// Ghost tracks: the sample layout, recording and playback, the ghost text with every refusal, and
// the ghost car's showing rules.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <zlib.h>

#include "game/world/ghost_car.h"
#include "game/world/ghost_track.h"
#include "platform/core/base64.h"

using namespace zb;

namespace {
constexpr double PI = std::numbers::pi;

// Shifting the bytes out by hand makes the order independent of the host's: le32(60) is 3C 00 00
// 00 everywhere.
std::string le32(uint32_t n) {
    return std::string{char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char((n >> 24) & 0xFF)};
}

// The samples compressed with a given zlib wrapper (31: gzip, 15: zlib, -15: raw deflate).
std::string deflated(const std::string& raw, int window) {
    // The zeroed struct matters: deflateInit2 reads the allocator fields, and null there selects
    // zlib's own allocators.
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, window, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound is asked after the init because the bound depends on the chosen wrapper. A
    // buffer of that size lets a single Z_FINISH call end the stream.
    std::string out(deflateBound(&z, uLong(raw.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    z.avail_in = uInt(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // The bound is an overestimate. Without this cut, zero bytes would trail the stream, and bytes
    // after the stream are themselves one of the damaged cases below.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The count is passed separately from the stream so that a test can make the two disagree, as in a
// count of 66 over a stream of 60 bytes.
std::string text_of(uint32_t header, const std::string& stream) { return base64::encode(le32(header) + stream); }

// The values vary on purpose: the heading passes a whole turn at i = 126 (6.3 rad), both flags are
// set together at every 35th sample, and in long tracks x reaches the clamp from i = 4739 (3277.3,
// above 3276.7).
std::string raw_samples(size_t n) {
    std::string raw;
    for (size_t i = 0; i < n; ++i)
        GhostTrack::pack(raw, {double(i) * 0.7 - 40, 13.0 - double(i) * 0.3}, double(i) * 0.05, i % 7 == 0, i % 5 == 0);
    return raw;
}
}  // namespace

TEST(GhostTrack, SampleLayoutTable) {
    struct Case {
        double x, z, heading;
        bool foot, air;
        int16_t sx, sz;
        uint8_t h, flags;
    };
    // Positions are stored in tenths and headings in 1/256 turns: 12.34 becomes 123, 5.67 becomes
    // 57 and PI / 2 becomes 64. In the flags, 1 is on foot and 2 is airborne, so both give 3.
    const Case cases[] = {
        {0.25, -0.25, 0, false, false, 3, -3, 0, 0},       // halves away from zero
        {1.24, 0.05, PI, true, false, 12, 1, 128, 1},
        {4000, -4000, -0.01, false, true, 32767, -32768, 0, 2},  // clamped; a small negative turn is 0
        {-0.04, 0.04, 2 * PI - 0.01, true, true, 0, 0, 0, 3},    // just below a whole turn rounds to 0
        {12.34, 5.67, PI / 2, false, false, 123, 57, 64, 0},
        {0, 0, 3 * PI, false, false, 0, 0, 128, 0},          // beyond a turn
        {NAN, INFINITY, NAN, false, false, 0, 0, 0, 0},       // nothing finite: zeros
    };
    for (const Case& c : cases) {
        std::string raw;
        GhostTrack::pack(raw, {c.x, c.z}, c.heading, c.foot, c.air);
        ASSERT_EQ(raw.size(), 6u);
        const auto* b = reinterpret_cast<const uint8_t*>(raw.data());
        // The bytes are joined as an unsigned value first and then read as signed: -3 is stored as
        // FD FF, which joins to 65533 and converts back to -3.
        EXPECT_EQ(int16_t(uint16_t(b[0] | (b[1] << 8))), c.sx) << c.x;
        EXPECT_EQ(int16_t(uint16_t(b[2] | (b[3] << 8))), c.sz) << c.z;
        EXPECT_EQ(b[4], c.h) << c.heading;
        EXPECT_EQ(b[5], c.flags);
    }
}

TEST(GhostTrack, TextFormIsPinned) {
    // Three samples whose text is fixed: the little-endian raw count, then one gzip member.
    std::string raw;
    GhostTrack::pack(raw, {0.25, -0.25}, 0, false, false);
    GhostTrack::pack(raw, {1.2, 2.0}, PI / 2, true, false);
    // Both coordinates lie outside the range and clamp to -32768 and 32767; the heading is exactly
    // step 255, the last before the wrap.
    GhostTrack::pack(raw, {-5000, 5000}, 2 * PI * 255 / 256, true, true);
    const GhostTrack t = GhostTrack::from_bytes(raw);
    ASSERT_EQ(t.size(), 3u);
    const std::string text = t.encode();
    // This compares the compressed bytes themselves, so a changed compression setting or gzip
    // header field fails here even if the text would still decode.
    EXPECT_EQ(text, "EgAAAB+LCAAAAAAAAgNjZvj7n4GBh0GEwYGRoeF//X9mAJ132YUSAAAA");
    std::string bytes;
    ASSERT_TRUE(base64::decode(text, &bytes));
    EXPECT_EQ(bytes.substr(0, 4), le32(18));
    EXPECT_EQ(uint8_t(bytes[4]), 0x1f);  // the gzip magic
    EXPECT_EQ(uint8_t(bytes[5]), 0x8b);
    EXPECT_EQ(GhostTrack().encode(), "");
}

TEST(GhostTrack, RoundTripKeepsEverySample) {
    for (size_t n : {size_t(1), size_t(2), size_t(61), GhostTrack::MAX_SAMPLES}) {
        const GhostTrack t = GhostTrack::from_bytes(raw_samples(n));
        ASSERT_EQ(t.size(), n);
        const GhostTrack back = GhostTrack::decode(t.encode());
        EXPECT_EQ(back.size(), n);
        // The packed bytes are compared, not the inputs, because packing has already rounded and
        // clamped those.
        EXPECT_EQ(back.bytes(), t.bytes());
    }
}

TEST(GhostTrack, DamagedTextGivesAnEmptyTrack) {
    const std::string raw = raw_samples(10);  // 60 bytes
    const std::string gz = deflated(raw, 31);
    const std::string good = text_of(60, gz);
    ASSERT_EQ(GhostTrack::decode(good).size(), 10u);  // the base every case below damages

    std::string truncated_b64 = good;
    // Four characters are one whole base64 group, so the rest is still well-formed base64 and the
    // loss shows only in the gzip stream.
    truncated_b64.resize(good.size() - 4);
    std::string bad_crc = gz;
    // A gzip member ends with four checksum bytes and four length bytes. The sixth byte from the
    // end is in the checksum, so the data and the length stay intact.
    bad_crc[bad_crc.size() - 6] ^= 0x40;
    // One sample above the limit: 12001 x 6 = 72006 bytes, still a whole number of samples, so the
    // divisibility rule cannot be what refuses it.
    std::string big = raw_samples(12001);
    struct Case {
        const char* what;
        std::string text;
    };
    // Counts 54 and 66 are multiples of six, so they test the comparison with the real 60 bytes,
    // while 61 tests divisibility. The truncated stream loses its length field and the last
    // checksum byte.
    const Case cases[] = {
        {"empty", ""},
        {"fewer than five bytes", base64::encode(le32(60))},
        {"base64 garbage", "!!!!" + good.substr(4)},
        {"white space inside", good.substr(0, 8) + "\n" + good.substr(8)},
        {"a length that is no multiple of four", good.substr(0, good.size() - 1)},
        {"padding in the middle", good.substr(0, 6) + "==" + good.substr(8)},
        {"non-zero unused bits", "AAAAAB=="},
        {"count not a whole number of samples", text_of(61, gz)},
        {"count of zero", text_of(0, gz)},
        {"count above 72,000", text_of(72006, deflated(big.substr(0, 72006), 31))},
        {"count above what the stream holds", text_of(66, gz)},
        {"count below what the stream holds", text_of(54, gz)},
        {"truncated stream", text_of(60, gz.substr(0, gz.size() - 5))},
        {"truncated text", truncated_b64},
        {"zlib-wrapped stream", text_of(60, deflated(raw, 15))},
        {"raw deflate stream", text_of(60, deflated(raw, -15))},
        {"bytes after the stream", text_of(60, gz + "x")},
        {"two gzip members", text_of(60, gz + gz)},
        {"bad checksum", text_of(60, bad_crc)},
        {"samples not compressed", text_of(60, raw)},
    };
    for (const Case& c : cases) {
        const GhostTrack t = GhostTrack::decode(c.text);
        EXPECT_EQ(t.size(), 0u) << c.what;
        EXPECT_TRUE(t.empty()) << c.what;
    }
}

TEST(GhostTrack, RecordsTenSamplesASecondUpToTheLimit) {
    GhostTrack t;
    // The first call adds a sample at once; its time is not counted.
    t.record(1.0 / 60, {1, 2}, 0.5, false, false);
    EXPECT_EQ(t.size(), 1u);
    // Five ticks make only 0.083 s, short of the tenth that the next sample needs.
    for (int i = 0; i < 5; ++i) t.record(1.0 / 60, {1, 2}, 0.5, false, false);
    EXPECT_EQ(t.size(), 1u);
    t.record(1.0 / 60, {3, 4}, 0.5, true, false);  // six ticks: 0.1 s
    EXPECT_EQ(t.size(), 2u);
    for (int i = 0; i < 60 * 60; ++i) t.record(1.0 / 60, {3, 4}, 0.5, false, false);
    // 3600 ticks are 60 s, or 600 samples. As 1.0 / 60 is inexact in binary, the exact count also
    // shows that rounding in the summed time loses no sample.
    EXPECT_EQ(t.size(), 2u + 600u);
    // Duration counts the gaps between samples: 602 samples have 601 gaps of 0.1 s.
    EXPECT_NEAR(t.duration(), 60.1, 1e-9);
    // Twenty minutes at most; beyond that nothing more is kept.
    for (int i = 0; i < 60 * 60 * 25; ++i) t.record(1.0 / 60, {5, 6}, 0.5, false, false);
    EXPECT_EQ(t.size(), GhostTrack::MAX_SAMPLES);
    EXPECT_EQ(t.bytes().size(), GhostTrack::MAX_RAW);
}

TEST(GhostTrack, PlaybackInterpolates) {
    GhostTrack empty;
    const GhostTrack::Sample e = empty.sample(3);
    EXPECT_TRUE(e.done);
    EXPECT_EQ(e.pos, glm::dvec2(0, 0));

    std::string raw;
    // 350 degrees is stored as step 249 and 10 degrees as step 7. Halfway along the short way
    // round is step 256, which is 0; a plain average would give 128, facing backwards.
    GhostTrack::pack(raw, {0, 0}, 350.0 / 180 * PI, false, false);
    GhostTrack::pack(raw, {1, -2}, 10.0 / 180 * PI, true, true);
    const GhostTrack t = GhostTrack::from_bytes(raw);
    EXPECT_NEAR(t.duration(), 0.1, 1e-12);
    const GhostTrack::Sample mid = t.sample(0.05);
    EXPECT_NEAR(mid.pos.x, 0.5, 1e-9);
    // The y of the 2D position carries the world's z, here halfway from 0 to -2.
    EXPECT_NEAR(mid.pos.y, -1.0, 1e-9);
    // 350 to 10 degrees goes through 0 (the stored headings are whole 1/256 turns).
    const double deg = mid.heading * 180 / PI;
    // Rounding may leave the angle on either side of the wrap, so values near 0 and near 360 both
    // pass.
    EXPECT_TRUE(deg < 1.5 || deg > 358.5) << deg;
    EXPECT_FALSE(mid.on_foot);  // the flags of the earlier sample
    EXPECT_FALSE(mid.done);
    const GhostTrack::Sample end = t.sample(7);
    EXPECT_TRUE(end.done);
    EXPECT_TRUE(end.on_foot);
    EXPECT_TRUE(end.airborne);
    EXPECT_NEAR(end.pos.x, 1, 1e-9);
    EXPECT_EQ(t.sample(-3).pos, glm::dvec2(0, 0));  // before the start: the first sample

    // One sample: duration 0, done at any time.
    const GhostTrack one = GhostTrack::from_bytes(raw.substr(0, 6));
    EXPECT_EQ(one.duration(), 0.0);
    EXPECT_TRUE(one.sample(0).done);
}

TEST(GhostCar, LingersTwoSecondsAndShowsTheFigureOnFoot) {
    std::string raw;
    // Sample i stands at x = i, so a position tells which sample is shown: x = 10 is the last one.
    for (int i = 0; i < 11; ++i) GhostTrack::pack(raw, {double(i), 0}, 0, i >= 5, false);  // 1 s long
    GhostCar g;
    g.setup(GhostTrack::from_bytes(raw), "paykan", Color(1, 0, 0, 1), "رقیب", false);
    EXPECT_TRUE(g.node->visible);
    g.show_at(0.2);
    EXPECT_TRUE(g.body->visible);
    EXPECT_FALSE(g.figure->visible);
    g.show_at(0.7);  // on foot from sample 5
    EXPECT_FALSE(g.body->visible);
    EXPECT_TRUE(g.figure->visible);
    g.show_at(2.9);  // 1.9 s past the end: still there, at its last sample
    EXPECT_TRUE(g.node->visible);
    EXPECT_NEAR(g.node->position.x, 10.0f, 1e-4);
    // 2.1 s past the end; together with the 1.9 s above, this brackets the two-second limit.
    g.show_at(3.1);
    EXPECT_FALSE(g.node->visible);
}
