#pragma once
// The SDL2 audio output: opens the default device as 16-bit mono at the mixer's rate (SDL converts
// to whatever the hardware wants) and feeds it from a Mixer on SDL's audio thread. When no device
// opens, open() says so and the game runs on in silence.
#include <cstdint>
#include <string>

namespace zb::audio {

class Mixer;

class Device {
public:
    Device() = default;
    ~Device() { close(); }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // False (with error()) when the audio subsystem or the device will not open. buffer: the
    // device's buffer in samples (a power of two; about 23 ms at 22,050 a second).
    bool open(Mixer& mixer, int buffer = 512);
    // Stops the callback (waits for it to return), then lets the mixer go.
    void close();
    bool is_open() const { return dev_ != 0; }
    const std::string& error() const { return error_; }
    // The driver SDL chose ("pulseaudio", "dummy", "disk", ...), empty when closed.
    const std::string& driver() const { return driver_; }

private:
    uint32_t dev_ = 0;
    Mixer* mixer_ = nullptr;
    bool subsystem_ = false;
    std::string error_, driver_;
};

}  // namespace zb::audio
