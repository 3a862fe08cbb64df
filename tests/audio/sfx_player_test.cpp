/*
 * Drives the sound player without an audio device: a test calls the player, then reads back which
 * mixer voices play, with which stream, pitch and volume. Time moves only when a test asks for it,
 * through rendered samples for one-shot sounds, repeated set_siren calls for the easing, and
 * runtime frames for the music that a worker composes. The sound and music settings are plain
 * flags that the player reads through callbacks, so flipping a flag shows up at the player's next
 * call. In each test the fixture is declared before the player, because the player keeps using its
 * runtime and flags until it is destroyed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/app/runtime.h"
#include "services/sfx.h"

namespace {

using zb::Sfx;

struct Quiet {
    zb::Runtime rt;
    bool sound = true, music = true;
    Sfx::Options opts(bool start_music = false) {
        Sfx::Options o;
        o.runtime = &rt;
        o.open_device = false;
        o.start_music = start_music;
        return o;
    }
    // The lambdas capture this, so the Quiet must stay where it is for as long as the player may
    // ask for a setting.
    void bind(Sfx& s) {
        s.bind_settings([this] { return sound; }, [this] { return music; });
    }
    // One 60 Hz frame. A finished piece of music is handed to the player inside such a frame, on
    // the thread that runs it.
    void frame(Sfx&) {
        rt.begin_frame();
        rt.advance(1.0 / 60.0, 1.0, false);
        rt.end_frame();
    }
};

void render(Sfx& s, int n) {
    std::vector<float> out(static_cast<size_t>(n));
    s.mixer().render(out.data(), n);
}

// Counts the one-shot pool only; the engine, siren and music loops are checked through their own
// indexes.
int voices_playing(const Sfx& s) {
    int n = 0;
    for (int v = 0; v < Sfx::VOICES; ++v) n += s.mixer().playing(v);
    return n;
}

TEST(SfxPlayer, VoicePoolTakesTheNextFreeVoiceAndCutsAtTheRotatingIndex) {
    Quiet q;
    Sfx s(q.opts());
    for (int i = 0; i < 12; ++i) s.play("click");
    EXPECT_EQ(voices_playing(s), 12);
    // The index counts plays and is not wrapped: 12 here, 16 after four more. The voice is the
    // index mod 12.
    EXPECT_EQ(s.next_index(), 12);
    s.play("boom");  // the 13th while all 12 play: voice 12 mod 12 = 0 is cut off
    EXPECT_EQ(s.mixer().stream(0), s.streams.at("boom"));
    s.play("coin", 1.4, -6.0);
    EXPECT_EQ(s.mixer().stream(1), s.streams.at("coin"));
    EXPECT_DOUBLE_EQ(s.mixer().pitch(1), 1.4);
    EXPECT_DOUBLE_EQ(s.mixer().volume_db(1), -6.0);
    for (int v = 2; v < 12; ++v) EXPECT_EQ(s.mixer().stream(v), s.streams.at("click")) << v;

    // Let every click end (0.05 s), the boom and coin still ring: the search starts at the
    // rotating index (14 mod 12 = 2) and takes the first free voice from there.
    render(s, 2000);
    EXPECT_TRUE(s.mixer().playing(0));
    EXPECT_TRUE(s.mixer().playing(1));
    EXPECT_EQ(voices_playing(s), 2);
    s.play("hit");
    EXPECT_EQ(s.mixer().stream(2), s.streams.at("hit"));
    s.play("hit");
    EXPECT_EQ(s.mixer().stream(3), s.streams.at("hit"));
    EXPECT_EQ(s.next_index(), 16);
    // All free again: the search still starts at the rotating index, 16 mod 12 = 4, not at 0.
    render(s, 30000);
    EXPECT_EQ(voices_playing(s), 0);
    s.play("star");
    EXPECT_EQ(s.mixer().stream(4), s.streams.at("star"));
    EXPECT_TRUE(s.mixer().playing(4));
}

TEST(SfxPlayer, GatingBySoundSettingMenuQuietAndUnknownNames) {
    Quiet q;
    Sfx s(q.opts());
    q.bind(s);
    struct Case {
        bool sound, menu_quiet;
        const char* name;
        bool heard;
    };
    // With menu_quiet on, click, reward and buy still sound, while crash, busted and star are held
    // back. A sound that is held back or unknown must not move the rotating index either.
    const Case cases[] = {
        {true, false, "crash", true},   {true, true, "crash", false},  {true, true, "click", true},
        {true, true, "reward", true},   {true, true, "busted", false}, {true, true, "star", false},
        {true, true, "buy", true},      {false, false, "click", false}, {true, false, "no-such", false},
    };
    for (const auto& c : cases) {
        // A fresh player for each case, so both the voice count and the index are exactly 0 or 1.
        Sfx t(q.opts());
        q.sound = c.sound;
        q.bind(t);
        t.menu_quiet = c.menu_quiet;
        t.play(c.name);
        EXPECT_EQ(voices_playing(t), c.heard ? 1 : 0) << c.name << " sound " << c.sound << " quiet " << c.menu_quiet;
        EXPECT_EQ(t.next_index(), c.heard ? 1 : 0) << c.name;
    }
    for (auto name : Sfx::WORLD_SOUNDS) EXPECT_TRUE(s.streams.count(std::string(name))) << name;
}

TEST(SfxPlayer, EnginePitchAndVolume) {
    Quiet q;
    Sfx s(q.opts());
    q.bind(s);
    struct Case {
        double speed01;
        bool nitro;
        double pitch, db;
    };
    // Pitch is 0.7 + 1.2 * speed with speed held to 0..1.2, and nitro multiplies it by 1.15: 2.14
    // * 1.15 = 2.461. Volume is -20 + 8 * speed, but stops rising at speed 1. A NaN speed counts
    // as 0.
    const Case cases[] = {
        {0.0, false, 0.7, -20.0}, {0.5, false, 1.3, -16.0},  {1.0, false, 1.9, -12.0},
        {1.2, false, 2.14, -12.0}, {1.2, true, 2.461, -12.0}, {3.0, false, 2.14, -12.0},
        {-1.0, false, 0.7, -20.0}, {std::nan(""), false, 0.7, -20.0},
    };
    for (const auto& c : cases) {
        s.set_engine(true, c.speed01, c.nitro);
        EXPECT_TRUE(s.mixer().playing(Sfx::ENGINE));
        EXPECT_NEAR(s.mixer().pitch(Sfx::ENGINE), c.pitch, 1e-9) << c.speed01;
        EXPECT_NEAR(s.mixer().volume_db(Sfx::ENGINE), c.db, 1e-9) << c.speed01;
    }
    s.set_engine(false);
    EXPECT_FALSE(s.mixer().playing(Sfx::ENGINE));
    // Started again first, so that the stop below can only come from the setting.
    s.set_engine(true, 0.5);
    q.sound = false;
    s.set_engine(true, 0.5);
    EXPECT_FALSE(s.mixer().playing(Sfx::ENGINE)) << "on counts only while sound is on";
}

TEST(SfxPlayer, SirenEasesInAndOutPerKind) {
    Quiet q;
    Sfx s(q.opts());
    q.bind(s);
    const int std_p = Sfx::SIREN_FIRST, tow_p = Sfx::SIREN_FIRST + 1;
    // Each call moves the level 6% of the way to its target, so the first step from 0 gives 0.06.
    // Volume is 30 * log10(level) - 15, which is about -51.65 dB there.
    s.set_siren(1.0);
    EXPECT_NEAR(s.siren_level(""), 0.06, 1e-12);
    EXPECT_TRUE(s.mixer().playing(std_p));
    EXPECT_NEAR(s.mixer().volume_db(std_p), 30.0 * std::log10(0.06) - 15.0, 1e-9);
    EXPECT_NEAR(s.mixer().volume_db(std_p), -51.65, 0.01);
    // After 400 steps the level is 1 - 0.94^400, practically 1, leaving just the base volume: -15
    // dB for the standard kind, -17 for tow. The standard siren keeps its level during the tow
    // calls, since a call eases only the kind it names.
    for (int i = 0; i < 400; ++i) s.set_siren(1.0, "");
    for (int i = 0; i < 400; ++i) s.set_siren(1.0, "tow");
    EXPECT_NEAR(s.mixer().volume_db(std_p), -15.0, 0.01);
    EXPECT_NEAR(s.mixer().volume_db(tow_p), -17.0, 0.01);
    EXPECT_FALSE(s.mixer().playing(Sfx::SIREN_FIRST + 2)) << "fast never set";

    // From an eased level of 1 back to rest: still above 0.02 after 63 ticks, stopped at the 64th.
    s.stop_loops();
    for (int i = 0; i < 2000; ++i) s.set_siren(1.0, "van");
    const int van_p = Sfx::SIREN_FIRST + 3;
    int ticks = 0;
    // 0.94^63 is about 0.0203 and 0.94^64 about 0.0191, hence 64. The limit of 1000 ends the test
    // if the loop fails to stop.
    while (s.mixer().playing(van_p) && ticks < 1000) {
        s.set_siren(0.0, "van");
        ++ticks;
    }
    EXPECT_EQ(ticks, 64);

    // stop_loops then level 1 restarts from the first step.
    for (int i = 0; i < 50; ++i) s.set_siren(1.0);
    s.stop_loops();
    EXPECT_FALSE(s.mixer().playing(std_p));
    EXPECT_EQ(s.siren_level(""), 0.0);
    s.set_siren(1.0);
    EXPECT_NEAR(s.siren_level(""), 0.06, 1e-12);

    // Sound off: the target is 0, the level eases down and the loop stops on its own.
    q.sound = false;
    // The calls still ask for 1.0; the setting overrides it. From 0.06 the level falls below 0.02
    // after 18 steps, so 200 is ample.
    for (int i = 0; i < 200; ++i) s.set_siren(1.0);
    EXPECT_FALSE(s.mixer().playing(std_p));
    EXPECT_LT(s.siren_level(""), 0.02);

    // Levels beyond 0..1 are clamped; kinds nobody has are ignored.
    q.sound = true;
    s.stop_loops();
    // Without the clamp the first step would be 0.06 * 7 = 0.42.
    s.set_siren(7.0, "fast");
    EXPECT_NEAR(s.siren_level("fast"), 0.06, 1e-12);
    s.set_siren(1.0, "ufo");
    EXPECT_EQ(s.siren_level("ufo"), 0.0);
}

TEST(SfxPlayer, MusicArrivesOnTheMainThreadAndFollowsTheSetting) {
    Quiet q;
    q.music = false;
    Sfx s(q.opts(true));
    q.bind(s);
    s.update_music();  // before it is ready: nothing, no report
    EXPECT_FALSE(s.music_ready());
    EXPECT_FALSE(s.mixer().playing(Sfx::MUSIC));
    int frames = 0;
    // The sleep gives the worker real time to compose, and the frame limit keeps a lost hand-back
    // from hanging the test.
    while (!s.music_ready() && frames < 100000) {
        q.frame(s);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++frames;
    }
    // An assertion that ends the test, because the stream is dereferenced next.
    ASSERT_TRUE(s.music_ready());
    const auto& st = s.mixer().stream(Sfx::MUSIC);
    EXPECT_EQ(st->samples.size(), size_t(Sfx::MUSIC_LOOP));
    EXPECT_TRUE(st->loop);
    EXPECT_DOUBLE_EQ(s.mixer().volume_db(Sfx::MUSIC), -12.0);
    EXPECT_FALSE(s.mixer().playing(Sfx::MUSIC)) << "music is off";
    q.music = true;
    s.update_music();
    EXPECT_TRUE(s.mixer().playing(Sfx::MUSIC));
    q.music = false;
    s.update_music();
    EXPECT_FALSE(s.mixer().playing(Sfx::MUSIC));
}

TEST(SfxPlayer, MusicStartsWhenItArrivesWithMusicOnAndQuittingEarlyWaitsForTheWorker) {
    Quiet q;
    {
        Sfx s(q.opts(true));
        q.bind(s);
        s.update_music();
        // Blocks until the piece is done and installs it on this thread, so it plays before any
        // frame has run.
        s.wait_music();
        EXPECT_TRUE(s.mixer().playing(Sfx::MUSIC));
        // The frame loop's hand-back finds nothing more to do.
        for (int i = 0; i < 3; ++i) q.frame(s);
        EXPECT_TRUE(s.mixer().playing(Sfx::MUSIC));
    }
    for (int i = 0; i < 3; ++i) {
        Sfx early(q.opts(true));  // taken down while the worker is still composing
    }
    // Frames after the player went away drop its hand-back.
    for (int i = 0; i < 3; ++i) {
        q.rt.begin_frame();
        q.rt.end_frame();
    }
    // Getting here without a hang or crash is the result being tested.
    SUCCEED();
}

TEST(SfxPlayer, MuteAndCurrent) {
    Quiet q;
    EXPECT_EQ(Sfx::current(), nullptr);
    {
        Sfx s(q.opts());
        EXPECT_EQ(Sfx::current(), &s);
        s.set_muted(true);
        EXPECT_TRUE(s.mixer().muted());
        s.set_muted(false);
        EXPECT_FALSE(s.mixer().muted());
    }
    EXPECT_EQ(Sfx::current(), nullptr);
}

}  // namespace
