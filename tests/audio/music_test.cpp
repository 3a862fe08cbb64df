#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "services/sfx.h"

namespace {

using zb::Sfx;

TEST(Music, LengthPeakAndRepeatability) {
    auto a = Sfx::_music_samples();
    ASSERT_EQ(a.size(), 445824u);
    double peak = 0;
    for (double v : a) peak = std::max(peak, std::abs(v));
    EXPECT_NEAR(peak, 0.85, 1e-12);
    auto pcm = Sfx::_bytes(a);
    int p16 = 0;
    for (int16_t v : pcm) p16 = std::max(p16, std::abs(int(v)));
    EXPECT_EQ(p16, 27200);

    // Another start, with the process-wide source stirred in between, gives the same music.
    zb::Rng::global().next_u32();
    auto b = Sfx::_music_samples();
    EXPECT_TRUE(a == b);

    // Sixteen bars: every bar opens with a low drum stroke and a bass note, so no bar is silent.
    for (int bar = 0; bar < 16; ++bar) {
        double m = 0;
        for (int64_t i = bar * 8 * 3483; i < (bar + 1) * 8 * 3483; ++i) m = std::max(m, std::abs(a[size_t(i)]));
        EXPECT_GT(m, 0.1) << "bar " << bar;
    }
}

TEST(Music, PluckIsAKarplusStrongStringAddedIntoTheBuffer) {
    Sfx::Samples buf(1000, 0.25);
    zb::Rng g(11), ref(11);
    const double f = 22050.0 / 40.5;  // ring of 40 (cut toward zero)
    Sfx::_pluck(buf, 100, f, 0.5, 0.99, 300, g);
    std::vector<double> ring(40);
    for (auto& v : ring) v = ref.range(-1.0, 1.0);
    EXPECT_EQ(g.state(), ref.state()) << "one draw per ring value";
    for (int i = 0; i < 100; ++i) ASSERT_DOUBLE_EQ(buf[size_t(i)], 0.25) << "before its start";
    for (int k = 0; k < 40; ++k) ASSERT_DOUBLE_EQ(buf[size_t(100 + k)], 0.25 + ring[size_t(k)] * 0.5) << k;
    // The 41st value is the average of the first two, times the decay.
    EXPECT_DOUBLE_EQ(buf[140], 0.25 + (ring[0] + ring[1]) * 0.5 * 0.99 * 0.5);
    EXPECT_NE(buf[399], 0.25);
    EXPECT_DOUBLE_EQ(buf[400], 0.25) << "length 300 ends it";

    // Without a length it rings to the end of the buffer; a start past the end or a silly
    // frequency adds nothing and does not write out of bounds.
    Sfx::Samples b2(500, 0.0);
    zb::Rng h(3);
    Sfx::_pluck(b2, 450, 440.0, 1.0, 0.996, 0, h);
    EXPECT_NE(b2[499], 0.0);
    Sfx::_pluck(b2, 600, 440.0, 1.0, 0.996, 0, h);
    Sfx::_pluck(b2, 10, 0.0, 1.0, 0.996, 0, h);
    Sfx::_pluck(b2, 10, 30000.0, 1.0, 0.996, 20, h);  // ring of 2 at least
    EXPECT_NE(b2[10], 0.0);
    EXPECT_EQ(b2[30], 0.0);
}

TEST(Music, DrumStrokesHaveTheirLengthsAndStopAtTheEnd) {
    struct Case {
        bool dom;
        size_t len;
        int draws;
    };
    for (const Case c : {Case{true, 4851, 0}, Case{false, 1543, 1543}}) {
        Sfx::Samples buf(10000, 0.0);
        zb::Rng g(5), ref(5);
        Sfx::_drum(buf, 1000, c.dom, 0.5, g);
        for (int i = 0; i < c.draws; ++i) ref.range(-1.0, 1.0);
        EXPECT_EQ(g.state(), ref.state()) << c.dom;
        EXPECT_EQ(buf[999], 0.0);
        EXPECT_NE(buf[1000 + c.len - 2], 0.0) << c.dom;
        EXPECT_EQ(buf[1000 + c.len], 0.0) << c.dom;
        double peak = 0;
        for (double v : buf) peak = std::max(peak, std::abs(v));
        EXPECT_LE(peak, 0.5 * 1.2) << c.dom;

        Sfx::Samples tail(1200, 0.0);
        Sfx::_drum(tail, 1100, c.dom, 1.0, g);  // runs out of buffer after 100 samples
        EXPECT_NE(tail[1150], 0.0);
    }
}

}  // namespace
