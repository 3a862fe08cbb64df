// The music: a loop of 16 bars composed from fixed tables and rendered from plucked strings and
// two drum strokes, with its own generator seeded 1357, so it is the same at every start.
#include <algorithm>
#include <cmath>

#include "services/sfx.h"

namespace zb {

namespace {
constexpr double PI = 3.14159265358979323846;
constexpr double TAU = 2.0 * PI;
constexpr double R = Sfx::RATE;
constexpr int64_t SLOT = 3483;  // an eighth note: 0.158 s cut toward zero
constexpr int64_t NOTE = 4 * SLOT;
constexpr int REST = -1;

constexpr double ROOT = 293.66;
constexpr int CENTS[10] = {0, 150, 400, 500, 700, 850, 1100, 1200, 1350, 1600};

constexpr int MELODY[64] = {
    0, 2, 3, 4, 4, REST, 3, 2,
    3, 4, 5, 4, 3, 2, 1, 0,
    0, 2, 3, 4, 5, 6, 7, REST,
    7, 6, 5, 4, 5, REST, 4, REST,
    7, REST, 7, 8, 7, 6, 5, 6,
    5, 4, 3, 4, 5, REST, 4, 3,
    2, 3, 4, 3, 2, 1, 2, 1,
    0, REST, 1, 2, 0, REST, REST, REST,
};
constexpr int BASS[8] = {0, 3, 0, 4, 0, 3, 4, 0};

double degree_freq(int d) { return ROOT * std::pow(2.0, double(CENTS[d]) / 1200.0); }
double lerp(double a, double b, double w) { return a + (b - a) * w; }
}  // namespace

void Sfx::_pluck(Samples& buf, int64_t start, double freq, double amp, double decay, int64_t length, Rng& rng) {
    if (!(freq > 0.0) || start < 0) return;
    const double len_d = R / freq;
    const int64_t ring_len = std::max<int64_t>(2, len_d < 1e6 ? int64_t(len_d) : 1000000);
    std::vector<double> ring(static_cast<size_t>(ring_len));
    for (auto& v : ring) v = rng.range(-1.0, 1.0);
    int64_t count = int64_t(buf.size()) - start;
    if (length > 0) count = std::min(count, length);
    int64_t j = 0;
    for (int64_t k = 0; k < count; ++k) {
        int64_t jn = j + 1 == ring_len ? 0 : j + 1;
        double v = ring[size_t(j)];
        ring[size_t(j)] = (v + ring[size_t(jn)]) * 0.5 * decay;
        buf[size_t(start + k)] += v * amp;
        j = jn;
    }
}

void Sfx::_drum(Samples& buf, int64_t start, bool dom, double amp, Rng& rng) {
    if (start < 0) return;
    const int64_t len = dom ? int64_t(0.22 * R) : int64_t(0.07 * R);
    const int64_t count = std::min<int64_t>(len, int64_t(buf.size()) - start);
    double phi = 0.0, n = 0.0;
    for (int64_t i = 0; i < count; ++i) {
        double t = double(i) / R;
        double value;
        if (dom) {
            phi += TAU * lerp(120.0, 58.0, std::min(t / 0.06, 1.0)) / R;
            value = std::sin(phi) * std::exp(-18.0 * t);
        } else {
            double u = rng.range(-1.0, 1.0);
            n += (u - n) * 0.7;
            value = (0.8 * n + 0.4 * std::sin(TAU * 900.0 * t)) * std::exp(-70.0 * t);
        }
        buf[size_t(start + i)] += value * amp;
    }
}

Sfx::Samples Sfx::_music_samples() {
    Rng gen(1357);
    Samples b(size_t(MUSIC_LOOP + int64_t(R)), 0.0);

    // Melody: eighth notes, then the same tune in quarter notes.
    for (int pass = 0; pass < 2; ++pass) {
        int64_t pass_start = int64_t(pass) * 64 * SLOT;
        for (int i = 0; i < 64; ++i) {
            if (MELODY[i] == REST) continue;
            if (pass == 1 && i % 2 == 1) continue;
            Sfx::_pluck(b, pass_start + int64_t(i) * SLOT, degree_freq(MELODY[i]), 0.26, 0.996, NOTE, gen);
        }
    }
    // Bass with its fifth, and the drums, bar by bar.
    for (int bar = 0; bar < 16; ++bar) {
        int64_t s = int64_t(bar) * 8 * SLOT;
        double f = degree_freq(BASS[bar % 8]) * 0.25;
        Sfx::_pluck(b, s, f, 0.22, 0.998, NOTE, gen);
        Sfx::_pluck(b, s + 4 * SLOT, 1.5 * f, 0.14, 0.998, NOTE, gen);
        Sfx::_drum(b, s, true, 0.45, gen);
        Sfx::_drum(b, s + 2 * SLOT, false, 0.18, gen);
        Sfx::_drum(b, s + 4 * SLOT, true, 0.32, gen);
        Sfx::_drum(b, s + 6 * SLOT, false, 0.18, gen);
    }
    // What rings past the end sounds at the start of the next turn.
    for (int64_t k = 0; k < int64_t(R); ++k) b[size_t(k)] += b[size_t(MUSIC_LOOP + k)];
    b.resize(size_t(MUSIC_LOOP));

    double peak = 0.001;
    for (double v : b) peak = std::max(peak, std::abs(v));
    for (double& v : b) v = v / peak * 0.85;
    return b;
}

}  // namespace zb
