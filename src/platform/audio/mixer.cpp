/*
 * Mixes a fixed set of players into mono blocks, with control calls on one side and render() on
 * the other, joined without locks. A control call changes its player's Mirror, and publish()
 * copies all of them into a spare snapshot slot and swaps it into the middle. render() swaps the
 * newest snapshot out, updates its voices from it and mixes. Replaced streams wait in retired_
 * until the reader reports, through seen_seq_, a snapshot that no longer points to them.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace zb::audio {

namespace {
// Set in middle_ beside the slot index, which takes the low two bits, to mark a snapshot the
// reader has not taken.
constexpr int DIRTY = 4;
constexpr int RAMP = 64;  // samples over which a volume change of a sounding player is eased
}  // namespace

double db_to_gain(double db) { return std::pow(10.0, db / 20.0); }

Mixer::Mixer(int players, int out_rate, int max_block)
    : out_rate_(out_rate > 0 ? out_rate : 22050),
      max_block_(std::max(16, max_block)),
      mirror_(size_t(std::max(0, players))),
      ended_gen_(size_t(std::max(0, players))),
      voices_(size_t(std::max(0, players))),
      scratch_(size_t(std::max(16, max_block))) {
    for (auto& s : slots_) s.params.assign(mirror_.size(), Params{});
    for (auto& e : ended_gen_) e.store(0, std::memory_order_relaxed);
    retired_.reserve(64);  // a play then allocates nothing while a few streams wait for release
    // Gives the reader a filled snapshot before any control call is made.
    publish();
}

Mixer::Params Mixer::params_of(const Mirror& m) const {
    Params p;
    if (m.stream && !m.stream->samples.empty()) {
        p.data = m.stream->samples.data();
        p.len = uint32_t(std::min<size_t>(m.stream->samples.size(), 0xffffffffu));
        p.rate = m.stream->rate > 0 ? m.stream->rate : out_rate_;
        p.loop = m.stream->loop;
    }
    // An empty or absent stream leaves data null and the player off, so mix() never reads through
    // a null pointer.
    p.on = m.on && p.data != nullptr;
    p.gen = m.gen;
    // Source samples per output sample: pitch 2 with a stream at 11025 and output at 22050 gives
    // 1.0.
    p.step = m.pitch * double(p.rate) / double(out_rate_);
    p.gain = float(db_to_gain(m.db));
    return p;
}

void Mixer::publish() {
    Snapshot& s = slots_[size_t(back_)];
    // The slot may hold a snapshot several changes old, so every player is written, not just the
    // changed one.
    for (size_t i = 0; i < mirror_.size(); ++i) s.params[i] = params_of(mirror_[i]);
    s.muted = muted_;
    s.seq = ++seq_;
    // With back_ 0 and slot 1 in the middle, this stores 4 and gets back 1, which becomes the next
    // slot to fill. An untaken snapshot is simply replaced by the newer one.
    int prev = middle_.exchange(back_ | DIRTY, std::memory_order_acq_rel);
    back_ = prev & 3;
    collect();
}

void Mixer::collect() {
    if (retired_.empty()) return;
    if (!attached_) {
        retired_.clear();
        return;
    }
    uint64_t seen = seen_seq_.load(std::memory_order_acquire);
    retired_.erase(std::remove_if(retired_.begin(), retired_.end(),
                                  [seen](const Retired& r) { return r.seq <= seen; }),
                   retired_.end());
}

void Mixer::set_stream(int p, StreamRef s) {
    if (!valid(p)) return;
    Mirror& m = mirror_[size_t(p)];
    if (m.stream && m.stream != s) {
        // Snapshots up to the one published below may still point into it.
        uint64_t first_free = seq_ + 1;
        auto it = std::find_if(retired_.begin(), retired_.end(),
                               [&](const Retired& r) { return r.stream == m.stream; });
        if (it != retired_.end()) it->seq = first_free;
        else retired_.push_back(Retired{m.stream, first_free});
    }
    m.stream = std::move(s);
    m.on = false;
    // A new gen makes the reader replace its voice's data pointer, which the release of the old
    // stream depends on.
    ++m.gen;
    publish();
}

void Mixer::play(int p) {
    if (!valid(p)) return;
    Mirror& m = mirror_[size_t(p)];
    m.on = m.stream != nullptr && !m.stream->samples.empty();
    // The new gen restarts the sound from its first sample even if it is already playing.
    ++m.gen;
    publish();
}

void Mixer::stop(int p) {
    if (!valid(p)) return;
    Mirror& m = mirror_[size_t(p)];
    if (!m.on) return;
    // gen stays as it is; the cleared flag alone silences the voice.
    m.on = false;
    publish();
}

void Mixer::set_pitch(int p, double pitch) {
    if (!valid(p) || !std::isfinite(pitch)) return;
    pitch = std::clamp(pitch, 1.0 / 64.0, 64.0);
    Mirror& m = mirror_[size_t(p)];
    if (m.pitch == pitch) return;
    m.pitch = pitch;
    publish();
}

void Mixer::set_volume_db(int p, double db) {
    if (!valid(p) || std::isnan(db)) return;
    db = std::clamp(db, -120.0, 24.0);
    Mirror& m = mirror_[size_t(p)];
    if (m.db == db) return;
    m.db = db;
    publish();
}

void Mixer::set_muted(bool mute) {
    if (muted_ == mute) return;
    muted_ = mute;
    publish();
}

bool Mixer::playing(int p) const {
    if (!valid(p)) return false;
    const Mirror& m = mirror_[size_t(p)];
    if (!m.on) return false;
    if (m.stream->loop) return true;
    // The reader stores the gen that ran out, so the end of play 5 does not make play 6 look
    // finished.
    return ended_gen_[size_t(p)].load(std::memory_order_acquire) != m.gen;
}

double Mixer::pitch(int p) const { return valid(p) ? mirror_[size_t(p)].pitch : 0.0; }
double Mixer::volume_db(int p) const { return valid(p) ? mirror_[size_t(p)].db : -120.0; }

const StreamRef& Mixer::stream(int p) const {
    static const StreamRef none;
    return valid(p) ? mirror_[size_t(p)].stream : none;
}

void Mixer::set_consumer_attached(bool attached) {
    attached_ = attached;
    collect();
}

// ---------------------------------------------------------------- consumer

void Mixer::take_snapshot() {
    // Without the mark the middle slot holds nothing newer, and swapping would bring back an older
    // snapshot.
    if (middle_.load(std::memory_order_acquire) & DIRTY) {
        int prev = middle_.exchange(front_, std::memory_order_acq_rel);
        front_ = prev & 3;
    }
    const Snapshot& s = slots_[size_t(front_)];
    for (size_t i = 0; i < voices_.size(); ++i) {
        const Params& p = s.params[i];
        Voice& v = voices_[i];
        if (v.gen != p.gen) {
            v.gen = p.gen;
            v.data = p.data;
            v.pos = 0.0;
            v.active = p.on;
            // A fresh start takes its gain at once; only a voice already sounding is eased.
            v.gain = p.gain;
        } else if (!p.on) {
            v.active = false;
        }
    }
    // Stored after the voices are updated, so no voice still plays from a stream retired by this
    // snapshot.
    seen_seq_.store(s.seq, std::memory_order_release);
}

void Mixer::mix(float* out, int frames) {
    std::fill(out, out + frames, 0.0f);
    const Snapshot& s = slots_[size_t(front_)];
    for (size_t vi = 0; vi < voices_.size(); ++vi) {
        Voice& v = voices_[vi];
        if (!v.active) continue;
        const Params& p = s.params[vi];
        const int16_t* d = v.data;
        const uint32_t n = p.len;
        const double len = double(n);
        const double step = p.step;
        const float target = p.gain;
        float g = v.gain;
        // From gain 1 to 0.5 over 64 samples, dg is -0.0078125. A block shorter than RAMP fits the
        // whole change into its own length.
        int ramp = g == target ? 0 : std::min(frames, RAMP);
        const float dg = ramp > 0 ? (target - g) / float(ramp) : 0.0f;
        double pos = v.pos;
        for (int i = 0; i < frames; ++i) {
            if (i < ramp) g += dg;
            else g = target;
            // Linear interpolation: at pos 2.25 between samples 100 and 200 the value is 125. pos
            // is below len here, so i0 is a valid index.
            uint32_t i0 = uint32_t(pos);
            float fr = float(pos - double(i0));
            float s0 = float(d[i0]);
            // The sample after the last is the first one for a loop, silence for a one-shot.
            float s1 = i0 + 1 < n ? float(d[i0 + 1]) : (p.loop ? float(d[0]) : 0.0f);
            out[i] += (s0 + (s1 - s0) * fr) * g;
            pos += step;
            if (pos >= len) {
                if (p.loop) {
                    pos -= len;
                    // Needed when one step is longer than the loop: with len 3, pos 12 becomes 9
                    // and then 0.
                    if (pos >= len) pos = std::fmod(pos, len);
                } else {
                    v.active = false;
                    ended_gen_[vi].store(v.gen, std::memory_order_release);
                    break;
                }
            }
        }
        v.pos = pos;
        v.gain = target;
    }
    // Muting comes after the mixing, so positions move on and one-shots still end while silent.
    if (s.muted) std::fill(out, out + frames, 0.0f);
}

void Mixer::render(float* out, int frames) {
    if (!out || frames <= 0) return;
    // Taken once per call, so all blocks of the call use the same settings.
    take_snapshot();
    while (frames > 0) {
        int n = std::min(frames, max_block_);
        mix(out, n);
        out += n;
        frames -= n;
    }
}

void Mixer::render(int16_t* out, int frames) {
    if (!out || frames <= 0) return;
    take_snapshot();
    float* buf = scratch_.data();
    while (frames > 0) {
        // The scratch buffer holds max_block_ samples; with 512, a request for 1000 is mixed as
        // 512 and 488.
        int n = std::min(frames, max_block_);
        mix(buf, n);
        for (int i = 0; i < n; ++i) {
            float x = buf[i];
            // Voices add up at 16-bit scale and can pass its limits, so the sum is clamped before
            // the conversion.
            x = x < -32768.0f ? -32768.0f : (x > 32767.0f ? 32767.0f : x);
            out[i] = int16_t(std::lrint(x));
        }
        out += n;
        frames -= n;
    }
}

}  // namespace zb::audio
