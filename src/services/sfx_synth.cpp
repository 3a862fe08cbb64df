// The synthesised one-shots and loops, and the conversion of synthesised values to streams.
// Every value is computed in double, sample by sample, in a fixed order of noise draws, so every
// start (and every device) makes the same sounds.
#include <algorithm>
#include <cmath>

#include "services/sfx.h"

namespace zb {

namespace {
constexpr double PI = 3.14159265358979323846;
constexpr double TAU = 2.0 * PI;
constexpr double R = Sfx::RATE;

double lerp(double a, double b, double w) { return a + (b - a) * w; }
// Flooring keeps the result in 0 to 1 for negative x as well: -0.25 gives 0.75.
double frac(double x) { return x - std::floor(x); }
// A sine of exactly zero counts as low, so the wave starts at -1 when t is 0.
double sq(double f, double t) { return std::sin(TAU * f * t) > 0.0 ? 1.0 : -1.0; }
// The clamp holds the result at 0 before a and at 1 after b; the two edges must differ, since
// their distance is the divisor.
double smoothstep(double a, double b, double x) {
    double s = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return 3.0 * s * s - 2.0 * s * s * s;
}

// One-pole low-passed white noise: n first moves toward a fresh draw, then is used.
struct Smooth {
    double n = 0.0;
    // With k between 0 and 1 the value stays within -1 to 1: k near 1 is almost raw noise, a small
    // k is darker and quieter. Each call costs one draw, so the number of calls decides what noise
    // the later sounds get from the same generator.
    double next(Rng& rng, double k) {
        double u = rng.range(-1.0, 1.0);
        n += (u - n) * k;
        return n;
    }
};

// A phase that follows a gliding frequency: it grows first, then is used.
struct Glide {
    double phi = 0.0;
    // Summing the steps keeps the wave continuous while f changes; computing sin(TAU * f * t) with
    // a moving f would make the phase jump.
    double next(double f) {
        phi += TAU * f / R;
        return phi;
    }
};

// The notes are added into one buffer and each rings on to its end under the later ones, because
// the length 0 passed to _pluck sets no limit. Each pluck fills its ring from rng, so the number
// of draws depends on the frequencies and their order matters.
Sfx::Samples arp(std::initializer_list<double> freqs, double gap, double length, Rng& rng) {
    Sfx::Samples b = Sfx::_buf(length);
    int k = 0;
    for (double f : freqs) {
        // For gap 0.07 the four notes start at 0, 0.07, 0.14 and 0.21 s; a start beyond the buffer
        // would add nothing.
        int64_t start = int64_t(double(k) * gap * R);
        Sfx::_pluck(b, start, f, 0.28, 0.996, 0, rng);
        ++k;
    }
    return b;
}

// Rises from 620 to 1400 Hz in 0.75 s and falls back to 620 Hz at 2 s. The divisors stretch each
// exponential so that it lands on its end value exactly; they contain the segment lengths 0.75 and
// 1.25, so changing a time means changing its divisor too.
double siren_f(double t) {
    if (t < 0.75) return 620.0 + 780.0 * (1.0 - std::exp(-t / 0.2)) / (1.0 - std::exp(-0.75 / 0.2));
    return 1400.0 - 780.0 * (1.0 - std::exp(-(t - 0.75) / 0.45)) / (1.0 - std::exp(-1.25 / 0.45));
}
// One raised cosine: 300 Hz at 0, 680 Hz at 1.6 s and 300 Hz again at 3.2 s, which is the length
// its loop is built with.
double tow_f(double t) { return 300.0 + 380.0 * (0.5 - 0.5 * std::cos(TAU * t / 3.2)); }
// Climbs from 850 towards 1650 Hz, then drops at once, every 0.3 s; a loop of 1.2 s holds four
// full sweeps.
double fast_f(double t) { return 850.0 + 800.0 * std::fmod(t, 0.3) / 0.3; }
// Steps from 560 to 760 Hz around 1 s and is back at 560 Hz by 2.0 s, so the end of a 2 s loop
// matches its start.
double van_f(double t) { return 560.0 + 200.0 * (smoothstep(0.97, 1.03, t) - smoothstep(1.97, 2.0, t)); }
}  // namespace

// ---------------------------------------------------------------- conversion

Sfx::Samples Sfx::_buf(double dur) {
    // Cut toward zero; nothing for a negative or absurd length.
    if (!(dur > 0.0) || dur > 3600.0) return {};
    return Samples(size_t(dur * R), 0.0);
}

Sfx::Pcm Sfx::_bytes(const Samples& samples) {
    Pcm out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        double x = samples[i];
        // This has to come before the clamp, which lets NaN through, and converting NaN to an
        // integer is undefined.
        if (std::isnan(x)) x = 0.0;
        // Mixes may exceed 1 (boom scales its noise by 2.2), and a value outside the int16_t range
        // must not reach the cast. Peaks are flattened, not scaled down.
        x = std::clamp(x, -1.0, 1.0);
        out[i] = int16_t(x * 32000.0);  // full scale 32000, cut toward zero
    }
    return out;
}

audio::StreamRef Sfx::_wav_bytes(Pcm data, bool loop) { return audio::make_stream(std::move(data), RATE, loop); }

audio::StreamRef Sfx::_wav(const Samples& samples, bool loop) { return _wav_bytes(_bytes(samples), loop); }

// ---------------------------------------------------------------- loops

Sfx::Samples Sfx::_siren_loop(double length, double (*f)(double t), std::initializer_list<double> weights,
                              double gain, long* whole_cycles) {
    Samples b = _buf(length);
    const size_t n = b.size();
    // First pass: the frequency curve, held in the buffer itself, and the cycles it makes.
    double cycles = 0.0;
    // Each sample adds f / R cycles, so the sum is the number of turns the unscaled curve makes in
    // the loop.
    for (size_t i = 0; i < n; ++i) {
        b[i] = f(double(i) / R);
        cycles += b[i] / R;
    }
    // Scale the curve so the loop holds a whole number of cycles and its phase meets the start.
    double whole = std::round(cycles);
    // A curve of 1250.4 cycles gets s = 1250 / 1250.4, about 0.9997, a change of pitch too small
    // to notice. An empty buffer or a curve summing to zero keeps s at 1, which avoids dividing by
    // zero; a sum below half a cycle rounds to 0 and gives silence.
    double s = cycles > 0.0 ? whole / cycles : 1.0;
    // Optional output: the count is written only when the caller passes a pointer.
    if (whole_cycles) *whole_cycles = long(whole);
    double p = 0.0;
    // The second pass reads the frequency from b[i] before overwriting it with the sound, so both
    // steps must stay in this order. p counts cycles and ends on a whole number; every harmonic h
    // then ends on h times that, also whole, and joins the start.
    for (size_t i = 0; i < n; ++i) {
        p += b[i] * s / R;
        double x = TAU * p;
        double v = 0.0;
        int h = 1;
        for (double w : weights) {
            if (w != 0.0) v += w * std::sin(double(h) * x);
            // h advances for zero weights too, since the position in the list is the harmonic
            // number: {1.0, 0.0, 0.3} sounds the first and the third.
            ++h;
        }
        b[i] = gain * v;
    }
    return b;
}

// ---------------------------------------------------------------- every sound, in build order

std::map<std::string, audio::StreamRef, std::less<>> Sfx::_build_sfx(Rng& arp_source) {
    std::map<std::string, audio::StreamRef, std::less<>> out;
    // The blocks below share this generator, so adding, removing or reordering one that draws
    // noise changes the noise of those after it. Blocks without draws, such as coin, horn and
    // click, can move freely.
    Rng gen(4321);  // the sounds' own generator

    {  // engine: a rumble of three harmonics, a sawtooth and dark noise, throbbing at 30 rad/s
        // In half a second the tones make 30, 60, 90 and 120 whole cycles and the throb 15, so
        // their phases meet when the loop repeats. A new length or frequency should keep these
        // products whole.
        Samples b = _buf(0.5);
        Smooth noise;
        for (size_t i = 0; i < b.size(); ++i) {
            double t = double(i) / R;
            double v = 0.5 * std::sin(TAU * 60.0 * t) + 0.35 * std::sin(TAU * 120.0 * t) + 0.2 * std::sin(TAU * 180.0 * t);
            v += 0.12 * (2.0 * frac(240.0 * t) - 1.0);
            double n = noise.next(gen, 0.15);
            v += 0.25 * n;
            // The gain swings between 0.5 and 1, never down to silence.
            v *= 0.75 + 0.25 * std::sin(TAU * 30.0 * t);
            b[i] = 0.55 * v;
        }
        out["engine"] = _wav(b, true);
    }
    // The length given to each siren has to match the period of its curve, or the frequency would
    // jump where the loop closes.
    out["siren"] = _wav(_siren_loop(2.0, siren_f, {1.0, 0.08, 0.33, 0.0, 0.14}, 0.33), true);
    out["siren_tow"] = _wav(_siren_loop(3.2, tow_f, {1.0, 0.55, 0.25, 0.1}), true);
    out["siren_fast"] = _wav(_siren_loop(1.2, fast_f, {1.0, 0.0, 0.3, 0.0, 0.12}), true);
    out["siren_van"] = _wav(_siren_loop(2.0, van_f, {1.0, 0.0, 0.35, 0.0, 0.15}), true);

    {  // crash
        Samples b = _buf(0.5);
        Glide g;
        Smooth noise;
        for (size_t i = 0; i < b.size(); ++i) {
            double t = double(i) / R;
            double phi = g.next(lerp(110.0, 40.0, std::min(t / 0.15, 1.0)));
            // The smoothing factor falls from 0.9 to 0.12, so the noise begins bright and grows
            // dull as it fades.
            double n = noise.next(gen, lerp(0.9, 0.12, t / 0.5));
            // The three partials are not multiples of one another, which makes the ring sound like
            // metal rather than a note.
            double metal = (std::sin(TAU * 1230.0 * t) + 0.7 * std::sin(TAU * 1777.0 * t) + 0.5 * std::sin(TAU * 2511.0 * t)) *
                           std::exp(-14.0 * t) * 0.18;
            b[i] = 0.8 * std::sin(phi) * std::exp(-11.0 * t) + 0.9 * n * std::exp(-7.0 * t) + metal;
        }
        out["crash"] = _wav(b);
    }
    {  // hit
        Samples b = _buf(0.18);
        Glide g;
        for (size_t i = 0; i < b.size(); ++i) {
            double t = double(i) / R;
            // t stays below 0.18 in this buffer, so the weight needs no limit; a longer buffer
            // would carry the glide on below 70 Hz.
            double phi = g.next(lerp(160.0, 70.0, t / 0.18));
            double u = gen.range(-1.0, 1.0);
            // The outer decay covers both parts, so the noise dies at 90 + 22 = 112 per second and
            // leaves only a short tick on the thump.
            b[i] = (0.8 * std::sin(phi) + 0.4 * u * std::exp(-90.0 * t)) * std::exp(-22.0 * t) * 0.7;
        }
        out["hit"] = _wav(b);
    }
    {  // coin: two notes on one running phase
        Samples b = _buf(0.3);
        for (size_t i = 0; i < b.size(); ++i) {
            double t = double(i) / R;
            bool first = t < 0.06;
            double f = first ? 1318.5 : 1975.5;
            // The envelope has fallen to exp(-0.6), about 0.55, when the second note restarts it
            // at 1.
            double env = first ? std::exp(-10.0 * t) : std::exp(-10.0 * (t - 0.06));
            b[i] = (std::sin(TAU * f * t) + 0.25 * std::sin(TAU * 3.0 * f * t)) * env * 0.38;
        }
        out["coin"] = _wav(b);
    }
    {  // nitro
        Samples b = _buf(0.9);
        Smooth noise;
        Glide g;
        for (size_t i = 0; i < b.size(); ++i) {
            double t = double(i) / R;
            double n = noise.next(gen, lerp(0.08, 0.5, std::min(t / 0.5, 1.0)));
            double phi = g.next(lerp(90.0, 260.0, t / 0.9));
            // The first 0.05 s fade in from zero, so the noise does not begin with a click.
            b[i] = (0.9 * n + 0.3 * std::sin(phi)) * std::min(t / 0.05, 1.0) * std::exp(-2.2 * t) * 0.9;
        }
        out["nitro"] = _wav(b);
    }
    {  // near: a whoosh that swells and fades
        Samples b = _buf(0.32);
        Smooth noise;
        for (size_t i = 0; i < b.size(); ++i) {
            double t = double(i) / R;
            double n = noise.next(gen, lerp(0.6, 0.1, t / 0.32));
            // The half sine is zero at both ends and peaks at 0.16 s, so no separate fade is
            // needed.
            b[i] = n * std::sin(PI * t / 0.32) * 0.85;
        }
        out["near"] = _wav(b);
    }
    {  // star: 880, 1175, 880 Hz
        Samples b = _buf(0.5);
        for (size_t i = 0; i < b.size(); ++i) {
            double t = double(i) / R;
            // Three notes of 0.16 s end here; the last 0.02 s keep the zeros from _buf instead of
            // starting a fourth note.
            if (t >= 0.48) break;
            int note = int(t / 0.16);
            double f = note % 2 == 0 ? 880.0 : 1175.0;
            double l = std::fmod(t, 0.16);
            b[i] = sq(f, t) * std::exp(-14.0 * l) * 0.18;
        }
        out["star"] = _wav(b);
    }
    {  // boom: doubly smoothed noise over a 45 Hz thump
        Samples b = _buf(1.1);
        Smooth noise;
        double m = 0.0;
        for (size_t i = 0; i < b.size(); ++i) {
            double t = double(i) / R;
            double n = noise.next(gen, lerp(0.5, 0.04, std::min(t / 0.6, 1.0)));
            // A second low-pass over the already smoothed noise; it also lowers the level, which
            // the factor 2.2 below makes up for.
            m += (n - m) * 0.3;
            b[i] = (2.2 * m + 0.6 * std::sin(TAU * 45.0 * t) * std::exp(-6.0 * t)) * std::min(t / 0.004, 1.0) *
                   std::exp(-3.0 * t);
        }
        out["boom"] = _wav(b);
    }
    {  // busted: three falling triangle notes with vibrato
        Samples b = _buf(1.0);
        Glide g;
        static constexpr double notes[3] = {392.0, 330.0, 247.0};
        for (size_t i = 0; i < b.size(); ++i) {
            double t = double(i) / R;
            // The last 0.01 s would give index 3, one past the table, so it stays on the last
            // note.
            int idx = std::min(int(t / 0.33), 2);
            double phi = g.next(notes[idx] + 6.0 * std::sin(30.0 * t));
            // asin(sin) folds the phase into a triangle between -PI/2 and PI/2; 0.63 brings that
            // to about -0.99 to 0.99.
            double tri = std::asin(std::sin(phi)) * 0.63;
            double l = std::fmod(t, 0.33);
            b[i] = tri * std::min(l / 0.02, 1.0) * std::exp(-3.0 * l) * 0.5;
        }
        out["busted"] = _wav(b);
    }
    {  // horn: two short blasts of a two-tone horn
        Samples b = _buf(0.5);
        for (size_t i = 0; i < b.size(); ++i) {
            double t = double(i) / R;
            double on = (t < 0.18 || (0.25 < t && t < 0.46)) ? 1.0 : 0.0;
            // The two squares add up to -2, 0 or 2, so the output is at most 0.24 in size.
            b[i] = (sq(415.0, t) + sq(523.0, t)) * on * 0.12;
        }
        out["horn"] = _wav(b);
    }
    {  // melon
        Samples b = _buf(0.35);
        Smooth noise;
        for (size_t i = 0; i < b.size(); ++i) {
            double t = double(i) / R;
            double n = noise.next(gen, lerp(0.7, 0.05, t / 0.35));
            // The wobbling frequency is multiplied by t and not summed up, so the real swing of
            // the pitch widens as time passes.
            double bub = std::sin(TAU * (300.0 + 250.0 * std::sin(50.0 * t)) * t) * 0.25 * std::exp(-10.0 * t);
            b[i] = (1.3 * n + bub) * std::min(t / 0.004, 1.0) * std::exp(-9.0 * t);
        }
        out["melon"] = _wav(b);
    }
    {  // repair: a ratchet, then a chime
        Samples b = _buf(0.8);
        for (size_t i = 0; i < b.size(); ++i) {
            double t = double(i) / R;
            // Clicks start every 0.07 s from 0 to 0.35 s, six in all. Only this branch draws from
            // gen, so moving the boundary at 0.4 s also shifts the noise of splash and door.
            if (t < 0.4) {
                double l = std::fmod(t, 0.07);
                double u = gen.range(-1.0, 1.0);
                b[i] = u * std::exp(-160.0 * l) * 0.5;
            } else {
                // The chime has its own clock, so its sines start at zero and its envelope at full
                // level.
                double tau = t - 0.4;
                b[i] = (std::sin(TAU * 1046.5 * tau) + 0.6 * std::sin(TAU * 1568.0 * tau)) * std::exp(-6.0 * tau) * 0.3;
            }
        }
        out["repair"] = _wav(b);
    }
    {  // splash
        Samples b = _buf(0.8);
        Smooth noise;
        for (size_t i = 0; i < b.size(); ++i) {
            double t = double(i) / R;
            double n = noise.next(gen, lerp(0.55, 0.05, t / 0.8));
            double bub = std::sin(TAU * (420.0 + 300.0 * std::sin(38.0 * t)) * t) * 0.18 * std::exp(-5.0 * t);
            b[i] = (1.5 * n + bub) * std::min(t / 0.008, 1.0) * std::exp(-4.2 * t);
        }
        out["splash"] = _wav(b);
    }
    {  // door
        Samples b = _buf(0.25);
        Glide g;
        for (size_t i = 0; i < b.size(); ++i) {
            double t = double(i) / R;
            double phi = g.next(lerp(220.0, 90.0, t / 0.25));
            double u = gen.range(-1.0, 1.0);
            b[i] = (0.7 * std::sin(phi) + 0.6 * u * std::exp(-120.0 * t)) * std::exp(-18.0 * t);
        }
        out["door"] = _wav(b);
    }
    {  // click
        Samples b = _buf(0.05);
        for (size_t i = 0; i < b.size(); ++i) {
            double t = double(i) / R;
            b[i] = std::sin(TAU * 1100.0 * t) * std::exp(-90.0 * t) * 0.5;
        }
        out["click"] = _wav(b);
    }
    // Both draw from the caller's generator, so their exact sound depends on its state on entry,
    // and swapping these two lines would change both.
    out["buy"] = _wav(arp({1046.5, 1318.5, 1568.0, 2093.0}, 0.07, 0.5, arp_source));
    out["reward"] = _wav(arp({523.25, 659.25, 783.99, 1046.5, 1318.5}, 0.09, 0.9, arp_source));
    return out;
}

}  // namespace zb
