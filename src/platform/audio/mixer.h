#pragma once
// Our own mixer: a fixed set of players, each playing one in-memory stream at a fractional
// position with a pitch (playback-rate factor), a volume in dB and looping, mixed to 16-bit mono.
//
// Threads: every setter and query runs on one owner thread (the main thread). render() runs on
// one consumer thread (the audio device's callback, or the owner itself for offline renders).
// The owner publishes a whole snapshot of the players through a lock-free triple buffer; the
// consumer takes the newest one at the start of each render. render() neither allocates nor
// locks. The consumer reports one-shots that reached their end through one atomic per player.
//
// Stream lifetime: the mixer keeps a reference to every stream it was given until the consumer
// has moved past every snapshot that could point at it, so a caller may drop a stream at once.
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/audio/stream.h"

namespace zb::audio {

class Mixer {
public:
    // players: how many players (fixed for the mixer's life). out_rate: the output rate in
    // samples a second. max_block: the render is done in pieces of at most this many samples.
    explicit Mixer(int players, int out_rate = 22050, int max_block = 2048);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int players() const { return int(mirror_.size()); }
    int out_rate() const { return out_rate_; }

    // ---- owner thread. Out-of-range players and non-finite numbers are ignored. ----
    // Gives the player a stream (none with nullptr) and stops it.
    void set_stream(int p, StreamRef s);
    // Starts the player's stream from its beginning (restarts it when it plays).
    void play(int p);
    void stop(int p);
    // Playback-rate factor: 2.0 is an octave up and twice as fast. Kept within [1/64, 64].
    void set_pitch(int p, double pitch);
    // Volume in dB, kept within [-120, +24].
    void set_volume_db(int p, double db);
    // Master mute: the players run on in silence.
    void set_muted(bool m);

    bool muted() const { return muted_; }
    bool playing(int p) const;
    double pitch(int p) const;
    double volume_db(int p) const;
    const StreamRef& stream(int p) const;

    // Called by an audio device while its callback may run (true) and after it stopped (false).
    // With no consumer attached, streams are released at once.
    void set_consumer_attached(bool attached);

    // ---- consumer thread ----
    // Mixes the next frames samples. The float form gives sums in 16-bit units (unclamped);
    // the 16-bit form rounds and clamps them.
    void render(int16_t* out, int frames);
    void render(float* out, int frames);

private:
    struct Params {  // one player as the consumer sees it
        const int16_t* data = nullptr;
        uint32_t len = 0;
        int rate = 0;
        bool loop = false;
        bool on = false;
        uint32_t gen = 0;  // grows at every start and at every change of stream
        double step = 1.0;  // pitch x stream rate / output rate
        float gain = 1.0f;
    };
    struct Mirror {  // one player as the owner sees it
        StreamRef stream;
        bool on = false;
        uint32_t gen = 0;
        double pitch = 1.0;
        double db = 0.0;
    };
    struct Voice {  // the consumer's own playing state
        const int16_t* data = nullptr;
        uint32_t gen = 0;
        bool active = false;
        bool fresh = true;
        double pos = 0.0;
        float gain = 0.0f;
    };
    struct Snapshot {
        std::vector<Params> params;
        bool muted = false;
        uint64_t seq = 0;
    };
    struct Retired {
        StreamRef stream;
        uint64_t seq;  // first snapshot that no longer refers to it
    };

    bool valid(int p) const { return p >= 0 && p < players(); }
    Params params_of(const Mirror& m) const;
    void publish();
    void collect();
    void take_snapshot();
    void mix(float* out, int frames);

    int out_rate_;
    int max_block_;
    // owner side
    std::vector<Mirror> mirror_;
    std::vector<Retired> retired_;
    bool muted_ = false;
    uint64_t seq_ = 0;
    int back_ = 0;
    bool attached_ = false;
    // shared
    std::array<Snapshot, 3> slots_;
    std::atomic<int> middle_{1};  // slot index, | DIRTY when newer than the consumer's
    std::atomic<uint64_t> seen_seq_{0};
    std::vector<std::atomic<uint32_t>> ended_gen_;
    // consumer side
    int front_ = 2;
    std::vector<Voice> voices_;
    std::vector<float> scratch_;
};

}  // namespace zb::audio
