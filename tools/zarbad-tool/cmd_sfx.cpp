// Sound inspection: dump every synthesised stream to WAV with its figures, play one through the
// audio device, and render a mixed scene offline.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "platform/audio/mixer.h"
#include "platform/audio/wav.h"
#include "platform/core/files.h"
#include "platform/core/rng.h"
#include "services/sfx.h"
#include "tool.h"

using namespace zbtool;

namespace {

// Synthesises the game's sounds through zb::Sfx and either writes them as WAV files, plays one on
// the device or mixes a scripted chase into a file. Both file-writing commands pass their samples
// to figures(), so a sound can be judged by numbers as well as by ear. The playing and mixing
// commands drive the sound object at 60 ticks to the second; one waits in real time, the other
// pulls the samples out of the mixer itself.
struct Figures {
    double peak = 0, rms_db = -200, dc = 0;
    long clipped = 0;
    double seam = 0, max_step = 0;  // loops: the jump from the last sample to the first
};

// One pass over the samples gathers the sums, the peak and the largest step; an empty stream
// returns the defaults. dc and rms are relative to 32000, not 32767: a constant 16000 gives a dc
// of 0.5 and an rms of about -6.0 dB.
Figures figures(const std::vector<int16_t>& s) {
    Figures f;
    if (s.empty()) return f;
    double sum = 0, sum2 = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double v = s[i];
        sum += v;
        sum2 += v * v;
        f.peak = std::max(f.peak, std::abs(v));
        if (std::abs(v) >= 32000) ++f.clipped;
        if (i > 0) f.max_step = std::max(f.max_step, std::abs(v - double(s[i - 1])));
    }
    double n = double(s.size());
    f.dc = sum / n / 32000.0;
    double rms = std::sqrt(sum2 / n) / 32000.0;
    // Silence has no finite logarithm, so -200 serves as the floor.
    f.rms_db = rms > 0 ? 20 * std::log10(rms) : -200;
    // A loop plays its first sample right after its last, so this is one more step of the wave; a
    // seam far above max_step tends to be heard as a click.
    f.seam = std::abs(double(s.front()) - double(s.back()));
    return f;
}

bool write_wav(const std::string& dir, const std::string& name, const zb::audio::Stream& st) {
    std::string path = zb::files::join(dir, name + ".wav");
    if (!zb::files::write_atomic(path, zb::audio::wav_file(st.samples, st.rate))) {
        std::fprintf(stderr, "zarbad-tool: cannot write %s\n", path.c_str());
        return false;
    }
    Figures f = figures(st.samples);
    std::printf("%-11s %7zu %6.3f s  peak %5.0f (%6.1f dBFS)  rms %6.1f dBFS  dc %+.5f  full-scale %ld",
                name.c_str(), st.samples.size(), st.seconds(), f.peak,
                f.peak > 0 ? 20 * std::log10(f.peak / 32000.0) : -200.0, f.rms_db, f.dc, f.clipped);
    if (st.loop) std::printf("  loop seam %.0f (largest step %.0f)", f.seam, f.max_step);
    std::printf("\n");
    return true;
}

Command sfx_cmd("sfx", "sfx DIR               write every sound, loop and the music as WAV files", [](const Args& a) {
    if (a.size() != 1) {
        std::fprintf(stderr, "usage: zarbad-tool sfx DIR\n");
        return 2;
    }
    const std::string& dir = a[0];
    if (!zb::files::make_dirs(dir)) {
        std::fprintf(stderr, "zarbad-tool: cannot make %s\n", dir.c_str());
        return 1;
    }
    zb::Rng arp(1);  // the arpeggios' noise; the game takes it from the process-wide source
    auto streams = zb::Sfx::_build_sfx(arp);
    bool ok = true;
    // write_wav() stands before the && so that it runs even after a failure: one bad file changes
    // the exit code but does not stop the rest.
    for (const auto& [name, st] : streams) ok = write_wav(dir, name, *st) && ok;
    auto music = zb::Sfx::_wav(zb::Sfx::_music_samples(), true);
    ok = write_wav(dir, "music", *music) && ok;
    return ok ? 0 : 1;
});

Command play_cmd("sfx-play", "sfx-play NAME [--seconds S] [--pitch P] [--db D]  play a sound (or music) on the audio device",
                 [](const Args& a) {
    if (a.empty()) {
        std::fprintf(stderr, "usage: zarbad-tool sfx-play NAME|music|engine|siren[_KIND] [--seconds S] [--pitch P] [--db D]\n");
        return 2;
    }
    double seconds = 2.0, pitch = 1.0, db = 0.0;
    if (has_flag(a, "--seconds") && !to_double(flag_value(a, "--seconds"), &seconds)) return 2;
    if (has_flag(a, "--pitch") && !to_double(flag_value(a, "--pitch"), &pitch)) return 2;
    if (has_flag(a, "--db") && !to_double(flag_value(a, "--db"), &db)) return 2;
    zb::Sfx::Options opts;
    opts.start_music = a[0] == "music";
    zb::Sfx sfx(opts);
    if (!sfx.device_open()) {
        std::fprintf(stderr, "zarbad-tool: no audio device; nothing to hear\n");
        return 1;
    }
    const std::string& name = a[0];
    int ticks = int(seconds * 60);
    if (name == "music") {
        sfx.wait_music();
        sfx.update_music();
    } else if (name != "engine" && name.rfind("siren", 0) != 0) {
        // Engine and siren names skip this lookup, as they are driven tick by tick in the loop
        // below.
        if (!sfx.streams.count(name)) {
            std::fprintf(stderr, "zarbad-tool: no sound %s\n", name.c_str());
            return 1;
        }
        sfx.play(name, pitch, db);
    }
    // Drops the six characters of "siren_": "siren_tow" gives "tow", while plain "siren" gives the
    // empty kind.
    std::string kind = name == "siren" ? "" : (name.size() > 6 ? name.substr(6) : "");
    for (int i = 0; i < ticks; ++i) {
        if (name == "engine") sfx.set_engine(true, double(i) / std::max(1, ticks) * 1.2, false);
        if (name.rfind("siren", 0) == 0) sfx.set_siren(1.0, kind);
        // Keeps the sound object alive while the device plays; for a one-shot or the music the
        // loop does nothing but wait.
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
    return 0;
});

Command mix_cmd("sfx-mix", "sfx-mix OUT.wav [--seconds S]  render a busy chase scene through the mixer offline",
                [](const Args& a) {
    if (a.empty()) {
        std::fprintf(stderr, "usage: zarbad-tool sfx-mix OUT.wav [--seconds S]\n");
        return 2;
    }
    double seconds = 6.0;
    if (has_flag(a, "--seconds") && (!to_double(flag_value(a, "--seconds"), &seconds) || seconds <= 0 || seconds > 120))
        return 2;
    zb::Sfx::Options opts;
    opts.open_device = false;
    zb::Sfx sfx(opts);
    sfx.wait_music();
    sfx.update_music();
    const char* shots[] = {"horn", "crash", "near", "coin", "hit", "star", "boom", "nitro", "door", "splash", "reward"};
    std::vector<int16_t> out;
    // Room for the largest tick: 22050 / 60 is 367 in whole numbers, plus one.
    std::vector<int16_t> block(size_t(zb::Sfx::RATE / 60 + 1));
    int ticks = int(seconds * 60);
    size_t made = 0;
    for (int i = 0; i < ticks; ++i) {
        double s01 = std::min(1.0, double(i) / 240.0);
        sfx.set_engine(true, s01, i > ticks / 2);
        // With the default 360 ticks the plain siren sounds up to tick 269 and the tow siren from
        // tick 121, so the two overlap in the middle.
        sfx.set_siren(i < ticks * 3 / 4 ? 0.9 : 0.0, "");
        sfx.set_siren(i > ticks / 3 ? 0.7 : 0.0, "tow");
        sfx.set_siren(0.0, "fast");
        sfx.set_siren(0.0, "van");
        // One shot each half second, from tick 15 on. The eleventh falls on tick 315, so the
        // default six seconds play the whole list and begin it again at 345.
        if (i % 30 == 15) sfx.play(shots[(i / 30) % 11], 1.0, -4.0);
        // A tick's worth of output (22050 / 60 = 367.5 samples).
        size_t due = size_t(double(i + 1) * zb::Sfx::RATE / 60.0);
        // The difference of running totals carries the half sample along: ticks get 367, 368, 367
        // and so on, and 60 of them make exactly 22050.
        int n = int(due - made);
        sfx.mixer().render(block.data(), n);
        out.insert(out.end(), block.begin(), block.begin() + n);
        made = due;
    }
    if (!zb::files::write_atomic(a[0], zb::audio::wav_file(out, zb::Sfx::RATE))) {
        std::fprintf(stderr, "zarbad-tool: cannot write %s\n", a[0].c_str());
        return 1;
    }
    zb::audio::Stream st;
    st.samples = out;
    Figures f = figures(out);
    long hard = 0;
    // Counts only the two extreme values, whereas figures() counts from 32000 up.
    for (int16_t v : out) hard += (v == 32767 || v == -32768);
    std::printf("%s: %zu samples, peak %.0f, rms %.1f dBFS, dc %+.5f, samples at the 16-bit limit %ld\n", a[0].c_str(),
                out.size(), f.peak, f.rms_db, f.dc, hard);
    return 0;
});

}  // namespace
