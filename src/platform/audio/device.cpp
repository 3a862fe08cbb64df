/*
 * Connects a Mixer to an SDL audio device, whose callback pulls samples on SDL's audio thread. The
 * mixer is passed as a raw pointer and must stay alive until close().
 */
#include "platform/audio/device.h"

#include <SDL.h>

#include "platform/audio/mixer.h"

namespace zb::audio {

namespace {
void SDLCALL feed(void* user, Uint8* bytes, int len) {
    auto* mixer = static_cast<Mixer*>(user);
    // SDL counts bytes: 1024 of them are 512 mono samples.
    mixer->render(reinterpret_cast<int16_t*>(bytes), len / int(sizeof(int16_t)));
}
}  // namespace

bool Device::open(Mixer& mixer, int buffer) {
    close();
    error_.clear();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = std::string("SDL audio: ") + SDL_GetError();
        return false;
    }
    subsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = mixer.out_rate();
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = Uint16(buffer > 0 && buffer <= 8192 ? buffer : 512);
    want.callback = feed;
    want.userdata = &mixer;
    // No changes allowed: SDL converts our 16-bit mono to the hardware's format and rate.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        error_ = std::string("SDL audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return false;
    }
    dev_ = id;
    mixer_ = &mixer;
    const char* drv = SDL_GetCurrentAudioDriver();
    driver_ = drv ? drv : "";
    // The device opens paused, so the mixer is marked as read from before the first callback can
    // run.
    mixer.set_consumer_attached(true);
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void Device::close() {
    if (dev_ != 0) {
        // Returns once the callback has finished; after SDL_Quit the id is simply unknown.
        SDL_CloseAudioDevice(dev_);
        dev_ = 0;
    }
    // Only after the device is closed, since detaching lets the mixer release streams a running
    // callback could still read.
    if (mixer_) {
        mixer_->set_consumer_attached(false);
        mixer_ = nullptr;
    }
    if (subsystem_) {
        // After SDL_Quit the subsystem is already down, and there is nothing left to give back.
        if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
    driver_.clear();
}

}  // namespace zb::audio
