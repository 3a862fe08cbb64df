/*
 * Checks the mixer by rendering small blocks on the calling thread and comparing samples, so most
 * tests need no audio device. Streams are set on numbered players, started with play, and advanced
 * by render, which also notices when a one-shot has ended. Most streams are ramps whose sample
 * values reveal the play position. The last two tests cover the WAV writer and parser, and opening
 * a device on a driver chosen through the environment.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/audio/device.h"
#include "platform/audio/mixer.h"
#include "platform/audio/wav.h"

namespace {

using zb::audio::Mixer;
using zb::audio::StreamRef;

// Sample i holds 100 * (i + 1), so an output value tells where the player stands: 3100 means index
// 30. Keep n at 327 or less, since 100 * 328 no longer fits in 16 bits.
StreamRef ramp_stream(int n, bool loop, int rate = 22050) {
    std::vector<int16_t> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) s[size_t(i)] = int16_t(100 * (i + 1));
    return zb::audio::make_stream(std::move(s), rate, loop);
}

// Each call goes on from where the previous one stopped. The floats are in 16-bit sample units,
// not scaled to the range -1 to 1.
std::vector<float> render(Mixer& m, int n) {
    std::vector<float> out(static_cast<size_t>(n));
    m.render(out.data(), n);
    return out;
}

// The position moves by pitch * stream rate / 22050 per output sample, and values between two
// samples are interpolated. Pitch 0.25 therefore reads positions 0, 0.25, 0.5 and 0.75, giving
// 100, 125, 150 and 175.
TEST(Mixer, PitchResamplesWithFractionalPositions) {
    struct Case {
        double pitch;
        int stream_rate;
        std::vector<float> want;  // first samples of the ramp 100, 200, 300, ...
    };
    const Case cases[] = {
        {1.0, 22050, {100, 200, 300, 400}},
        {2.0, 22050, {100, 300, 500, 700}},
        {0.5, 22050, {100, 150, 200, 250}},
        {1.0, 11025, {100, 150, 200, 250}},  // a stream at half the output rate plays at its own speed
        {0.25, 22050, {100, 125, 150, 175}},
    };
    for (const auto& c : cases) {
        Mixer m(2);
        m.set_stream(1, ramp_stream(64, false, c.stream_rate));
        m.set_pitch(1, c.pitch);
        m.play(1);
        auto out = render(m, 4);
        for (size_t i = 0; i < c.want.size(); ++i) EXPECT_FLOAT_EQ(out[i], c.want[i]) << "pitch " << c.pitch << " i " << i;
    }
}

TEST(Mixer, LoopWrapsAndInterpolatesAcrossTheSeam) {
    Mixer m(1);
    m.set_stream(0, ramp_stream(8, true));  // 100 .. 800
    m.set_pitch(0, 0.5);
    m.play(0);
    auto out = render(m, 40);
    // Position 7.5 lies between the last sample and the first: (800 + 100) / 2.
    EXPECT_FLOAT_EQ(out[14], 800.0f);
    // At half pitch output 15 stands at position 7.5, and output 16 is back at position 0, so one
    // turn of the 8 samples takes 16 outputs.
    EXPECT_FLOAT_EQ(out[15], 450.0f);
    EXPECT_FLOAT_EQ(out[16], 100.0f);
    for (int i = 16; i < 40; ++i) EXPECT_FLOAT_EQ(out[size_t(i)], out[size_t(i - 16)]) << i;
    EXPECT_TRUE(m.playing(0));

    // A pitch that steps over several turns of a short loop in one sample stays inside it.
    m.set_pitch(0, 64.0);
    // A step of 64 is eight turns of this loop. Taking the length off just once would leave the
    // position past the end, and the read would leave the stream.
    auto fast = render(m, 50);
    for (float v : fast) {
        EXPECT_GE(v, 100.0f);
        EXPECT_LE(v, 800.0f);
    }
}

TEST(Mixer, OneShotEndsFreesThePlayerAndRestartsFromTheBeginning) {
    Mixer m(1);
    m.set_stream(0, ramp_stream(10, false));
    m.play(0);
    EXPECT_TRUE(m.playing(0));
    // Asks for six samples more than the stream holds: the last real one is 1000, the rest must be
    // silence. The render call itself clears the playing state, so a caller sees the end only
    // after rendering.
    auto out = render(m, 16);
    EXPECT_FLOAT_EQ(out[9], 1000.0f);
    for (int i = 10; i < 16; ++i) EXPECT_FLOAT_EQ(out[size_t(i)], 0.0f);
    EXPECT_FALSE(m.playing(0)) << "the consumer reported the end";

    m.play(0);
    EXPECT_TRUE(m.playing(0));
    out = render(m, 3);
    EXPECT_FLOAT_EQ(out[0], 100.0f);
    // Starting again while it plays restarts it.
    m.play(0);
    // Without the restart this would go on at index 3 and give 400.
    out = render(m, 2);
    EXPECT_FLOAT_EQ(out[0], 100.0f);
    m.stop(0);
    EXPECT_FALSE(m.playing(0));
    out = render(m, 2);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
}

// Decibels become amplitude factors, and the players are added: 10000 * 0.5 + 10000 * 0.1 = 6000.
// The looped constant stream makes every change in the output a change of gain.
TEST(Mixer, GainInDecibelsSumsAndEasesChangesOfASoundingPlayer) {
    Mixer m(3);
    auto s = zb::audio::make_stream(std::vector<int16_t>(4000, 10000), 22050, true);
    m.set_stream(0, s);
    m.set_stream(1, s);
    m.set_volume_db(0, -20.0 * std::log10(2.0));  // half
    m.set_volume_db(1, -20.0);                    // a tenth
    m.play(0);
    m.play(1);
    auto out = render(m, 100);
    EXPECT_NEAR(out[0], 5000.0f + 1000.0f, 0.05f) << "a start takes its volume at once";
    EXPECT_NEAR(out[99], 6000.0f, 0.05f);

    m.set_volume_db(1, 0.0);
    // The target is 5000 + 10000 = 15000. A jump there would be heard as a click, so the output
    // must climb without falling back and be settled by sample 70.
    out = render(m, 100);
    EXPECT_GT(out[0], 6000.0f);
    EXPECT_LT(out[0], 6500.0f) << "a change while sounding is eased, not a step";
    for (int i = 1; i < 64; ++i) EXPECT_GE(out[size_t(i)], out[size_t(i - 1)]);
    EXPECT_NEAR(out[70], 15000.0f, 0.05f);

    EXPECT_DOUBLE_EQ(m.volume_db(1), 0.0);
    m.set_volume_db(2, -500.0);
    // Volumes have a floor at -120 dB, so -500 is stored as -120.
    EXPECT_DOUBLE_EQ(m.volume_db(2), -120.0);
}

TEST(Mixer, MuteSilencesTheOutputWhileThePlayersRunOn) {
    Mixer m(1);
    m.set_stream(0, ramp_stream(100, true));
    m.play(0);
    render(m, 10);
    m.set_muted(true);
    auto out = render(m, 20);
    for (float v : out) EXPECT_EQ(v, 0.0f);
    m.set_muted(false);
    out = render(m, 1);
    // 10 samples before the mute and 20 during it put the player at index 30, which holds 3100.
    // The full value in the first sample also shows that unmuting is not eased.
    EXPECT_FLOAT_EQ(out[0], 3100.0f) << "position went on through the mute";
}

// The players are summed before the clamp: 30000 + 30000 stops at 32767 instead of wrapping to a
// negative value. Later 30000 and -30000 cancel to 0. Twelve samples are rendered from streams of
// 64, so none of them ends on its own.
TEST(Mixer, SixteenBitOutputRoundsAndClamps) {
    Mixer m(3);
    auto loud = zb::audio::make_stream(std::vector<int16_t>(64, 30000), 22050, false);
    auto low = zb::audio::make_stream(std::vector<int16_t>(64, -30000), 22050, false);
    m.set_stream(0, loud);
    m.set_stream(1, loud);
    m.set_stream(2, low);
    m.play(0);
    m.play(1);
    std::vector<int16_t> out(4);
    m.render(out.data(), 4);
    EXPECT_EQ(out[0], 32767);
    m.play(2);
    m.stop(1);
    m.render(out.data(), 4);
    EXPECT_EQ(out[0], 0);
    m.stop(0);
    m.render(out.data(), 4);
    EXPECT_EQ(out[0], -30000);
}

TEST(Mixer, BadInputIsIgnoredAndDroppedStreamsAreHeldUntilTheConsumerMovesOn) {
    Mixer m(2);
    auto s = ramp_stream(16, false);
    m.set_stream(0, s);
    // A value that is not a number leaves the old setting in place, and player numbers outside 0
    // and 1 do nothing or read as empty.
    m.set_pitch(0, std::nan(""));
    m.set_volume_db(0, std::nan(""));
    m.set_pitch(7, 2.0);
    m.play(-1);
    m.set_stream(5, s);
    EXPECT_DOUBLE_EQ(m.pitch(0), 1.0);
    EXPECT_DOUBLE_EQ(m.volume_db(0), 0.0);
    EXPECT_FALSE(m.playing(9));
    EXPECT_EQ(m.stream(9), nullptr);
    // Zero is raised to a small positive pitch; at a true zero the position would never move and a
    // one-shot would never end.
    m.set_pitch(0, 0.0);
    EXPECT_GT(m.pitch(0), 0.0);
    m.set_pitch(0, 1.0);
    m.set_stream(1, nullptr);
    m.play(1);  // nothing to play
    EXPECT_FALSE(m.playing(1));

    // With a consumer attached, a replaced stream stays alive until it has taken a newer snapshot.
    m.set_consumer_attached(true);
    m.play(0);
    render(m, 2);
    std::weak_ptr<const zb::audio::Stream> weak = s;
    // Drops the test's own reference, so from here on only the mixer can keep the old stream
    // alive.
    s.reset();
    m.set_stream(0, ramp_stream(16, false));
    EXPECT_FALSE(weak.expired());
    // This render moves the consumer to the new snapshot. The old stream is then released from an
    // owner call, which keeps the freeing of memory out of the audio callback.
    render(m, 2);
    m.set_pitch(0, 1.5);  // the next owner call lets it go
    EXPECT_TRUE(weak.expired());
    m.set_consumer_attached(false);
}

TEST(Wav, RoundTripAndRejectsBrokenFiles) {
    std::vector<int16_t> s = {0, 1, -1, 32000, -32000, 12345};
    std::string bytes = zb::audio::wav_file(s, 22050);
    // A 44-byte header and six samples of two bytes each.
    ASSERT_EQ(bytes.size(), 44u + 12u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    auto w = zb::audio::parse_wav(bytes);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->rate, 22050);
    EXPECT_EQ(w->channels, 1);
    EXPECT_EQ(w->samples, s);
    // 50 bytes keep the header but only 6 of the 12 data bytes, so the parser must compare the
    // stated size with what is there.
    EXPECT_FALSE(zb::audio::parse_wav(bytes.substr(0, 50)));
    EXPECT_FALSE(zb::audio::parse_wav("RIFF"));
    std::string bad = bytes;
    // Byte 34 is the low byte of the bits-per-sample field.
    bad[34] = 8;  // 8-bit
    EXPECT_FALSE(zb::audio::parse_wav(bad));
}

TEST(Device, OpensOnTheDummyDriverAndFailsAsAValue) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied because a later setenv may invalidate the pointer from getenv; after that, old serves
    // only to tell whether the variable was set.
    std::string keep = old ? old : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Declared outside the block so that it outlives the device that renders from it.
    Mixer m(2);
    {
        zb::audio::Device d;
        ASSERT_TRUE(d.open(m)) << d.error();
        EXPECT_EQ(d.driver(), "dummy");
        EXPECT_TRUE(d.is_open());
        m.set_stream(0, ramp_stream(100, true));
        m.play(0);
        d.close();
        EXPECT_FALSE(d.is_open());
        // Closing a second time must do no harm.
        d.close();
    }
    // An unknown driver makes open return false and leave a message in error(), with no exception
    // and nothing left open.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    zb::audio::Device d;
    EXPECT_FALSE(d.open(m));
    EXPECT_FALSE(d.error().empty());
    EXPECT_FALSE(d.is_open());
    // The environment belongs to the whole process, so the earlier value is put back for whatever
    // runs next.
    if (old) setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
    // The mixer still works without any consumer.
    m.play(0);
    EXPECT_TRUE(m.playing(0));
}

}  // namespace
