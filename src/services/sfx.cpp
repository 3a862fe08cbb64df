/*
 * Synthesises the sounds once, puts the loops on fixed mixer players and lets one-shots take turns
 * on the first twelve. The sound and music switches are read at each call, so a change is heard
 * only when the next play, set or update call comes. Music takes its own path: a worker renders it
 * and raises an atomic flag, then the main thread joins the worker and installs the stream.
 */
#include "services/sfx.h"

#include <algorithm>
#include <cmath>

#include "platform/app/runtime.h"
#include "platform/audio/device.h"

namespace zb {

const std::array<std::string_view, 11> Sfx::WORLD_SOUNDS = {
    "boom", "crash", "hit", "melon", "near", "splash", "door", "horn", "nitro", "star", "busted"};
const std::array<std::string_view, 4> Sfx::SIREN_KINDS = {"", "tow", "fast", "van"};

namespace {
Sfx* g_current = nullptr;
double lerp(double a, double b, double w) { return a + (b - a) * w; }
}  // namespace

Sfx* Sfx::current() { return g_current; }

Sfx::Sfx(const Options& opts) : mixer_(PLAYERS, RATE) {
    // A second player made while one exists doesn't take over current().
    if (!g_current) g_current = this;
    runtime_ = opts.runtime ? opts.runtime : &Runtime::main();

    // The voices start at 0 dB; the music at -12 dB; the engine and the sirens silent until set.
    mixer_.set_volume_db(MUSIC, -12.0);
    mixer_.set_volume_db(ENGINE, -80.0);
    for (int k = 0; k < 4; ++k) mixer_.set_volume_db(SIREN_FIRST + k, -80.0);

    streams = _build_sfx(Rng::global());
    mixer_.set_stream(ENGINE, streams["engine"]);
    mixer_.set_stream(SIREN_FIRST + 0, streams["siren"]);
    mixer_.set_stream(SIREN_FIRST + 1, streams["siren_tow"]);
    mixer_.set_stream(SIREN_FIRST + 2, streams["siren_fast"]);
    mixer_.set_stream(SIREN_FIRST + 3, streams["siren_van"]);

    if (opts.open_device) {
        device_ = std::make_unique<audio::Device>();
        // No device: the game simply runs in silence.
        if (!device_->open(mixer_)) device_.reset();
    }

    if (opts.start_music) {
        worker_ = std::thread([this] { _gen_music(); });
        // The hand-back is polled every frame in real time, so a pause does not hold it up.
        runtime_->sequence(life_.handle())
            ->wait_until([this] { return music_done_.load(std::memory_order_acquire); }, 0, TimeMode::Real)
            .then([this] { runtime_->at_end_of_frame([this] { _music_ready(); }, life_.handle()); })
            .start();
    }
}

Sfx::~Sfx() {
    // Quitting while the music is being made waits for the worker.
    if (worker_.joinable()) worker_.join();
    device_.reset();  // the callback stops before the mixer goes
    if (g_current == this) g_current = nullptr;
}

bool Sfx::device_open() const { return device_ && device_->is_open(); }

void Sfx::bind_settings(std::function<bool()> sound, std::function<bool()> music) {
    sound_on_ = std::move(sound);
    music_on_ = std::move(music);
}

void Sfx::play(std::string_view name, double pitch, double vol_db) {
    if (!sound_on()) return;
    auto it = streams.find(name);
    if (it == streams.end()) return;
    if (menu_quiet && std::find(WORLD_SOUNDS.begin(), WORLD_SOUNDS.end(), name) != WORLD_SOUNDS.end()) return;
    if (!std::isfinite(pitch)) pitch = 1.0;
    if (std::isnan(vol_db)) vol_db = 0.0;

    int voice = -1;
    for (int k = 0; k < VOICES; ++k) {
        // The search begins at the rotating index: with _next at 5 and voices 5 and 6 busy, voice
        // 7 is taken, yet _next moves on to 6.
        int v = (_next + k) % VOICES;
        if (!mixer_.playing(v)) {
            voice = v;
            break;
        }
    }
    if (voice < 0) voice = _next % VOICES;  // all busy: cut off the one at the rotating index
    // Wrapping at a multiple of VOICES keeps the rotation even: 11,999,999 gives voice 11, and the
    // 0 after it gives voice 0.
    _next = (_next + 1) % (VOICES * 1000000);

    mixer_.set_stream(voice, it->second);
    mixer_.set_pitch(voice, pitch);
    mixer_.set_volume_db(voice, vol_db);
    mixer_.play(voice);
}

void Sfx::update_music() {
    if (music_on() && music_ready()) {
        if (!mixer_.playing(MUSIC)) mixer_.play(MUSIC);
    } else if (mixer_.playing(MUSIC)) {
        mixer_.stop(MUSIC);
    }
}

void Sfx::set_engine(bool on, double speed01, bool nitro) {
    bool want = on && sound_on();
    if (!want) {
        if (mixer_.playing(ENGINE)) mixer_.stop(ENGINE);
        return;
    }
    if (!std::isfinite(speed01)) speed01 = 0.0;
    // Pitch goes on rising past full speed while loudness stops at 1.0. At speed01 0.5 the pitch
    // is 1.3 (1.495 with nitro) at -16 dB; at 1.2 it reaches 2.14.
    double pitch = lerp(0.7, 1.9, std::clamp(speed01, 0.0, 1.2)) * (nitro ? 1.15 : 1.0);
    double db = lerp(-20.0, -12.0, std::clamp(speed01, 0.0, 1.0));
    mixer_.set_pitch(ENGINE, pitch);
    mixer_.set_volume_db(ENGINE, db);
    if (!mixer_.playing(ENGINE)) mixer_.play(ENGINE);
}

int Sfx::siren_index(std::string_view kind) {
    for (int k = 0; k < 4; ++k)
        if (SIREN_KINDS[size_t(k)] == kind) return k;
    return -1;
}

double Sfx::siren_level(std::string_view kind) const {
    int k = siren_index(kind);
    return k < 0 ? 0.0 : _siren_levels[size_t(k)];
}

void Sfx::set_siren(double level, std::string_view kind) {
    int k = siren_index(kind);
    if (k < 0) return;
    int p = SIREN_FIRST + k;
    // Switching sound off only sets the target to 0, so a siren fades over further calls instead
    // of cutting out.
    double target = sound_on() && std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 0.0;
    double& eased = _siren_levels[size_t(k)];
    // The easing counts calls, not time: from 0 toward 1 the level goes 0.06, then 0.1164; from 1
    // toward 0 it takes 64 calls to drop below the cutoff.
    eased = eased + (target - eased) * 0.06;
    // The cutoff ends the endless tail of the easing and keeps zero out of the logarithm.
    if (eased > 0.02) {
        // Level 1 gives -15 dB for the standard siren and -17 dB for the others; level 0.25 gives
        // about -33 dB for the standard one.
        double db = 20.0 * std::log10(std::pow(eased, 1.5)) - (k == 0 ? 15.0 : 17.0);
        mixer_.set_volume_db(p, db);
        if (!mixer_.playing(p)) mixer_.play(p);
    } else if (mixer_.playing(p)) {
        mixer_.stop(p);
    }
}

void Sfx::stop_loops() {
    mixer_.stop(ENGINE);
    for (int k = 0; k < 4; ++k) {
        mixer_.stop(SIREN_FIRST + k);
        // With the level back at 0, the next set_siren fades in from silence rather than resuming
        // at the old loudness.
        _siren_levels[size_t(k)] = 0.0;
    }
}

void Sfx::set_muted(bool muted) { mixer_.set_muted(muted); }

// ---------------------------------------------------------------- music hand-back

void Sfx::_gen_music() {
    Pcm data = _bytes(_music_samples());
    music_data_ = std::move(data);
    // The release store pairs with the acquire loads on the main thread: whoever sees true also
    // sees the finished music_data_.
    music_done_.store(true, std::memory_order_release);  // the last act of the worker
}

void Sfx::_music_ready() {
    if (worker_.joinable()) worker_.join();
    // After wait_music the queued hand-back may still run; this return stops it from replacing the
    // stream with the emptied buffer. It also covers a player made without music, whose flag stays
    // false.
    if (music_ready() || !music_done_.load(std::memory_order_acquire)) return;
    mixer_.set_stream(MUSIC, _wav_bytes(std::move(music_data_), true));
    music_data_ = Pcm();
    update_music();
}

void Sfx::wait_music() {
    if (worker_.joinable()) worker_.join();
    _music_ready();
}

}  // namespace zb
