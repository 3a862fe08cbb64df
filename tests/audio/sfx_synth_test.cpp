#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "services/sfx.h"

namespace {

using zb::Sfx;
constexpr double TAU = 6.283185307179586;

const auto& built() {
    static const auto streams = [] {
        zb::Rng arp(99);
        return Sfx::_build_sfx(arp);
    }();
    return streams;
}

TEST(SfxConvert, BufferLengthsAndSampleConversion) {
    EXPECT_EQ(Sfx::_buf(0.05).size(), 1102u);
    EXPECT_EQ(Sfx::_buf(0.18).size(), 3969u);
    EXPECT_EQ(Sfx::_buf(0.35).size(), 7717u);
    EXPECT_TRUE(Sfx::_buf(-1.0).empty());
    EXPECT_TRUE(Sfx::_buf(std::nan("")).empty());

    const std::vector<double> in = {0.0, 0.5, -0.5, 1.0, 1.5, -2.0, 0.99999, -0.99999, 1e-5, -1e-5, std::nan("")};
    const std::vector<int16_t> want = {0, 16000, -16000, 32000, 32000, -32000, 31999, -31999, 0, 0, 0};
    EXPECT_EQ(Sfx::_bytes(in), want);

    auto st = Sfx::_wav({0.25, -0.25}, true);
    EXPECT_EQ(st->rate, 22050);
    EXPECT_TRUE(st->loop);
    EXPECT_EQ(st->loop_end(), 2u);
    EXPECT_EQ(st->samples, (std::vector<int16_t>{8000, -8000}));
    EXPECT_FALSE(Sfx::_wav_bytes({1, 2})->loop);
}

TEST(SfxSynth, EveryStreamHasItsLengthLoopFlagAndStaysInRange) {
    struct Row {
        const char* name;
        size_t samples;
        bool loop;
    };
    const Row rows[] = {
        {"boom", 24255, false},  {"busted", 22050, false}, {"buy", 11025, false},   {"click", 1102, false},
        {"coin", 6615, false},   {"crash", 11025, false},  {"door", 5512, false},   {"hit", 3969, false},
        {"horn", 11025, false},  {"melon", 7717, false},   {"near", 7056, false},   {"nitro", 19845, false},
        {"repair", 17640, false}, {"reward", 19845, false}, {"splash", 17640, false}, {"star", 11025, false},
        {"engine", 11025, true}, {"siren", 44100, true},   {"siren_tow", 70560, true}, {"siren_fast", 26460, true},
        {"siren_van", 44100, true},
    };
    const auto& s = built();
    EXPECT_EQ(s.size(), std::size(rows));
    for (const auto& r : rows) {
        auto it = s.find(r.name);
        ASSERT_NE(it, s.end()) << r.name;
        EXPECT_EQ(it->second->samples.size(), r.samples) << r.name;
        EXPECT_EQ(it->second->loop, r.loop) << r.name;
        int peak = 0;
        for (int16_t v : it->second->samples) peak = std::max(peak, std::abs(int(v)));
        EXPECT_LE(peak, 32000) << r.name;
        EXPECT_GT(peak, 3000) << r.name << " is nearly silent";
    }
}

TEST(SfxSynth, SirensHoldWholeCyclesAndMeetThemselvesAtTheSeam) {
    struct Row {
        const char* name;
        long cycles;
    };
    // The standard one is built with its own weights; the cycle count comes from its curve.
    auto f = [](double t) {
        if (t < 0.75) return 620.0 + 780.0 * (1.0 - std::exp(-t / 0.2)) / (1.0 - std::exp(-0.75 / 0.2));
        return 1400.0 - 780.0 * (1.0 - std::exp(-(t - 0.75) / 0.45)) / (1.0 - std::exp(-1.25 / 0.45));
    };
    long c = 0;
    Sfx::_siren_loop(2.0, f, {1.0}, 0.33, &c);
    EXPECT_EQ(c, 1969);
    Sfx::_siren_loop(3.2, [](double t) { return 300.0 + 380.0 * (0.5 - 0.5 * std::cos(TAU * t / 3.2)); }, {1.0}, 0.3, &c);
    EXPECT_EQ(c, 1568);
    Sfx::_siren_loop(1.2, [](double t) { return 850.0 + 800.0 * std::fmod(t, 0.3) / 0.3; }, {1.0}, 0.3, &c);
    EXPECT_EQ(c, 1500);
    Sfx::_siren_loop(2.0, [](double t) {
        auto smooth = [](double a, double b, double x) {
            double s = std::clamp((x - a) / (b - a), 0.0, 1.0);
            return 3 * s * s - 2 * s * s * s;
        };
        return 560.0 + 200.0 * (smooth(0.97, 1.03, t) - smooth(1.97, 2.0, t));
    }, {1.0}, 0.3, &c);
    EXPECT_EQ(c, 1317);

    const Row rows[] = {{"siren", 1969}, {"siren_tow", 1568}, {"siren_fast", 1500}, {"siren_van", 1317}};
    for (const auto& r : rows) {
        const auto& d = built().at(r.name)->samples;
        const size_t n = d.size();
        // Every sample of a whole-cycle loop, phase 2*pi*k at the end, ends on (nearly) zero, and
        // the step over the seam is no larger than the steps beside it.
        EXPECT_LE(std::abs(int(d[n - 1])), 2) << r.name;
        int seam = std::abs(int(d[0]) - int(d[n - 1]));
        int before = std::abs(int(d[n - 1]) - int(d[n - 2]));
        int after = std::abs(int(d[1]) - int(d[0]));
        EXPECT_LE(seam, std::max(before, after) + 2) << r.name;
    }
    // A steady tone that does not fit the length is bent to the nearest whole count.
    long whole = 0;
    auto bent = Sfx::_siren_loop(0.5003, [](double) { return 620.0; }, {1.0}, 0.3, &whole);
    EXPECT_EQ(whole, 310);
    EXPECT_NEAR(bent.back(), 0.0, 1e-9);
}

// The sound generator's draws run in sample order and in the build order of the sounds, so the
// first noisy sample of each sound is fixed by how many draws came before it.
TEST(SfxSynth, NoiseDrawsFollowTheBuildOrder) {
    zb::Rng g(4321);
    auto skip = [&](long n) {
        for (long i = 0; i < n; ++i) g.range(-1.0, 1.0);
    };
    // engine 11025, crash 11025, then "hit": its first sample uses draw 22051.
    skip(11025 + 11025);
    double u = g.range(-1.0, 1.0);
    double phi = TAU * 160.0 / 22050.0;
    double hit0 = (0.8 * std::sin(phi) + 0.4 * u) * 0.7;
    EXPECT_EQ(built().at("hit")->samples[0], int16_t(hit0 * 32000.0));
    // hit's remaining 3968, nitro 19845, near 7056, boom 24255, melon 7717, repair 8820 (its
    // ratchet half only), splash 17640, then "door".
    skip(3968 + 19845 + 7056 + 24255 + 7717 + 8820 + 17640);
    u = g.range(-1.0, 1.0);
    phi = TAU * 220.0 / 22050.0;
    double door0 = 0.7 * std::sin(phi) + 0.6 * u;
    EXPECT_EQ(built().at("door")->samples[0], int16_t(std::clamp(door0, -1.0, 1.0) * 32000.0));

    // Two starts make the same sounds; only the arpeggios take the process-wide source.
    zb::Rng other(7);
    auto again = Sfx::_build_sfx(other);
    for (const auto& [name, st] : built()) {
        bool arp = name == "buy" || name == "reward";
        EXPECT_EQ(st->samples == again.at(name)->samples, !arp) << name;
    }
}

TEST(SfxSynth, TonalRecipesHitTheirNotesAndGaps) {
    const auto& s = built();
    const auto& click = s.at("click")->samples;
    for (int i : {1, 10, 100, 1000}) {
        double t = i / 22050.0;
        EXPECT_EQ(click[size_t(i)], int16_t(std::sin(TAU * 1100.0 * t) * std::exp(-90.0 * t) * 0.5 * 32000.0)) << i;
    }
    // star: silent from 0.48 s; horn: off between its two blasts and after the second.
    const auto& star = s.at("star")->samples;
    for (size_t i = size_t(0.48 * 22050) + 1; i < star.size(); ++i) ASSERT_EQ(star[i], 0) << i;
    const auto& horn = s.at("horn")->samples;
    for (size_t i = size_t(0.181 * 22050); i < size_t(0.249 * 22050); ++i) ASSERT_EQ(horn[i], 0) << i;
    for (size_t i = size_t(0.461 * 22050); i < horn.size(); ++i) ASSERT_EQ(horn[i], 0) << i;
    auto loudest = [&](double from, double to) {
        int m = 0;
        for (size_t i = size_t(from * 22050); i < size_t(to * 22050); ++i) m = std::max(m, std::abs(int(horn[i])));
        return m;
    };
    EXPECT_EQ(loudest(0.0, 0.18), 7680);  // both squares high: 0.24 of full scale
    EXPECT_EQ(loudest(0.251, 0.46), 7680);
    // coin: the second note's envelope starts again at 0.06 s, so it is loud there.
    const auto& coin = s.at("coin")->samples;
    int early = 0, late = 0;
    for (size_t i = size_t(0.05 * 22050); i < size_t(0.06 * 22050); ++i) early = std::max(early, std::abs(int(coin[i])));
    for (size_t i = size_t(0.061 * 22050); i < size_t(0.07 * 22050); ++i) late = std::max(late, std::abs(int(coin[i])));
    EXPECT_GT(late, early);
    // The arpeggio notes start at 0, 1543, 3087, 4630: nothing of a note sounds before its start,
    // so "buy" is the first pluck alone up to sample 1542.
    zb::Rng a(5), b(5);
    auto one = Sfx::_build_sfx(a).at("buy")->samples;
    Sfx::Samples alone = Sfx::_buf(0.5);
    Sfx::_pluck(alone, 0, 1046.5, 0.28, 0.996, 0, b);
    auto alone16 = Sfx::_bytes(alone);
    for (size_t i = 0; i < 1543; ++i) ASSERT_EQ(one[i], alone16[i]) << i;
    EXPECT_NE(one[1543], alone16[1543]);
}

}  // namespace
