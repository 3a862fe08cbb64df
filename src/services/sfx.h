#pragma once
// Sfx: the game's one sound player. Every sound is synthesised once at start and held in memory:
// one-shots play on a pool of 12 voices, the engine loop and four siren loops run at levels the
// chase world sets every tick, and the music loop is composed on a worker thread and handed back
// to the main thread. It keeps running while the game is paused.
//
// All operations run on the main thread; the music worker touches nothing here but the music
// data and the ready flag that it sets as its last act.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/app/lifetime.h"
#include "platform/audio/mixer.h"
#include "platform/audio/stream.h"
#include "platform/core/rng.h"

namespace zb {

class Runtime;
namespace audio { class Device; }

class Sfx {
public:
    static constexpr int RATE = 22050;
    static constexpr int VOICES = 12;
    // Players of the mixer: the 12 voices first, then these.
    static constexpr int MUSIC = 12, ENGINE = 13, SIREN_FIRST = 14, PLAYERS = 18;
    // The sounds of the chase world, silent while menu_quiet holds.
    static const std::array<std::string_view, 11> WORLD_SOUNDS;
    // Siren kinds in player order: "" (standard), "tow", "fast", "van".
    static const std::array<std::string_view, 4> SIREN_KINDS;

    using Samples = std::vector<double>;  // synthesised values, nominally within [-1, 1]
    using Pcm = std::vector<int16_t>;     // the 16-bit data of a stream

    struct Options {
        Runtime* runtime = nullptr;  // where the music is handed back; nullptr: Runtime::main()
        bool open_device = true;     // false: no output at all (tests, tools)
        bool start_music = true;     // false: no worker, no music
    };

    Sfx() : Sfx(Options{}) {}
    explicit Sfx(const Options& opts);
    ~Sfx();
    Sfx(const Sfx&) = delete;
    Sfx& operator=(const Sfx&) = delete;

    // The process's sound player while one exists (the first one made), else nullptr.
    static Sfx* current();

    // Where the profile's sound and music switches are read, at every call. Both on until bound.
    void bind_settings(std::function<bool()> sound, std::function<bool()> music);

    // A one-shot. Silent when sound is off, for a name not in streams, and for a world sound
    // while menu_quiet holds.
    void play(std::string_view name, double pitch = 1.0, double vol_db = 0.0);
    // Plays the music loop while music is on and the music has arrived; stops it otherwise.
    void update_music();
    // The engine loop: pitch 0.7..1.9 over speed01 0..1.2 (x1.15 with nitro), -20..-12 dB over 0..1.
    void set_engine(bool on, double speed01 = 0.0, bool nitro = false);
    // One siren kind, once a tick: its level eases 6 % of the way toward level (0 with sound off).
    void set_siren(double level, std::string_view kind = "");
    // Stops the engine and every siren loop, and zeroes the siren levels.
    void stop_loops();
    // The whole output, muted while a rewarded video shows.
    void set_muted(bool muted);

    bool menu_quiet = false;  // written by the application shell only
    std::map<std::string, audio::StreamRef, std::less<>> streams;

    // ---- inspection ----
    audio::Mixer& mixer() { return mixer_; }
    const audio::Mixer& mixer() const { return mixer_; }
    bool device_open() const;
    bool music_ready() const { return mixer_.stream(MUSIC) != nullptr; }
    double siren_level(std::string_view kind) const;
    int next_index() const { return _next; }
    // Blocks until the worker has finished, then hands the music over at once (tools, tests).
    void wait_music();

    // ---- sample conversion ----
    static Samples _buf(double dur);
    static Pcm _bytes(const Samples& samples);
    static audio::StreamRef _wav_bytes(Pcm data, bool loop = false);
    static audio::StreamRef _wav(const Samples& samples, bool loop = false);

    // ---- synthesis ----
    // Every one-shot and loop by name. The arpeggios draw their noise from arp_source.
    static std::map<std::string, audio::StreamRef, std::less<>> _build_sfx(Rng& arp_source);
    // A loop whose frequency curve is scaled to a whole number of cycles; whole_cycles (when
    // given) receives that number.
    static Samples _siren_loop(double length, double (*f)(double t), std::initializer_list<double> weights,
                               double gain = 0.3, long* whole_cycles = nullptr);
    // A Karplus-Strong string added into buf from start; length 0 rings to the end of buf.
    static void _pluck(Samples& buf, int64_t start, double freq, double amp, double decay, int64_t length, Rng& rng);
    // One drum stroke added into buf: dom the low stroke, else the high one.
    static void _drum(Samples& buf, int64_t start, bool dom, double amp, Rng& rng);
    // The whole music loop, normalised to a peak of 0.85 (the worker's task before conversion).
    static Samples _music_samples();

    static constexpr double MUSIC_SLOT = 0.158;
    static constexpr int64_t MUSIC_LOOP = 16 * 8 * 3483;  // 445,824 samples

private:
    void _gen_music();    // worker thread
    void _music_ready();  // main thread
    bool sound_on() const { return !sound_on_ || sound_on_(); }
    bool music_on() const { return !music_on_ || music_on_(); }
    static int siren_index(std::string_view kind);

    audio::Mixer mixer_;
    std::unique_ptr<audio::Device> device_;
    std::function<bool()> sound_on_, music_on_;
    int _next = 0;
    std::array<double, 4> _siren_levels{};
    Runtime* runtime_ = nullptr;
    std::thread worker_;
    Pcm music_data_;
    std::atomic<bool> music_done_{false};
    Lifetime life_;
};

}  // namespace zb
