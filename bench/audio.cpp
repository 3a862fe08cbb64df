// Sound costs: composing the music loop, synthesising every effect, and mixing one second of
// output with all 18 players busy.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audio/mixer.h"
#include "services/sfx.h"

namespace {

void BM_GenMusic(benchmark::State& state) {
    for (auto _ : state) {
        auto pcm = zb::Sfx::_bytes(zb::Sfx::_music_samples());
        benchmark::DoNotOptimize(pcm.data());
    }
}
BENCHMARK(BM_GenMusic)->Unit(benchmark::kMillisecond);

void BM_BuildSfx(benchmark::State& state) {
    zb::Rng arp(3);
    for (auto _ : state) {
        auto s = zb::Sfx::_build_sfx(arp);
        benchmark::DoNotOptimize(s.size());
    }
}
BENCHMARK(BM_BuildSfx)->Unit(benchmark::kMillisecond);

// The game's 18 players (12 voices, music, engine, four sirens) all sounding, at uneven pitches
// and volumes, mixed in device-sized blocks of 512 samples.
void BM_MixOneSecondAllPlayersBusy(benchmark::State& state) {
    zb::Rng arp(3);
    auto streams = zb::Sfx::_build_sfx(arp);
    auto music = zb::Sfx::_wav(zb::Sfx::_music_samples(), true);
    // One-shots made into loops so that none ends during the measurement.
    std::vector<zb::audio::StreamRef> shots;
    for (const char* n : {"boom", "crash", "nitro", "splash", "repair", "reward", "busted", "near", "horn", "star",
                          "melon", "coin"}) {
        auto s = std::make_shared<zb::audio::Stream>(*streams.at(n));
        s->loop = true;
        shots.push_back(s);
    }
    zb::audio::Mixer m(zb::Sfx::PLAYERS, zb::Sfx::RATE);
    for (int v = 0; v < 12; ++v) {
        m.set_stream(v, shots[size_t(v)]);
        m.set_pitch(v, 0.8 + 0.05 * v);
        m.set_volume_db(v, -2.0 * v);
    }
    m.set_stream(zb::Sfx::MUSIC, music);
    m.set_volume_db(zb::Sfx::MUSIC, -12);
    m.set_stream(zb::Sfx::ENGINE, streams.at("engine"));
    m.set_pitch(zb::Sfx::ENGINE, 1.73);
    m.set_volume_db(zb::Sfx::ENGINE, -14);
    const char* sirens[] = {"siren", "siren_tow", "siren_fast", "siren_van"};
    for (int k = 0; k < 4; ++k) {
        m.set_stream(zb::Sfx::SIREN_FIRST + k, streams.at(sirens[k]));
        m.set_volume_db(zb::Sfx::SIREN_FIRST + k, -17);
    }
    for (int p = 0; p < zb::Sfx::PLAYERS; ++p) m.play(p);
    std::vector<int16_t> out(512);
    int tick = 0;
    for (auto _ : state) {
        for (int done = 0; done < zb::Sfx::RATE; done += 512) {
            // The world changes the engine and siren levels between blocks.
            m.set_pitch(zb::Sfx::ENGINE, 1.2 + 0.001 * (tick % 500));
            m.set_volume_db(zb::Sfx::SIREN_FIRST, -20.0 + 0.01 * (tick % 300));
            ++tick;
            m.render(out.data(), std::min(512, zb::Sfx::RATE - done));
        }
        benchmark::DoNotOptimize(out.data());
    }
    for (int p = 0; p < zb::Sfx::PLAYERS; ++p)
        if (!m.playing(p)) state.SkipWithError("a player stopped during the measurement");
}
BENCHMARK(BM_MixOneSecondAllPlayersBusy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
