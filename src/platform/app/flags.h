#pragma once
#include <string>
#include <vector>

namespace zb {

// Developer flags of the game executable. Everything else on the command line (online=...,
// device=..., --test-tool) is kept in user_args for the game to read.
struct DevFlags {
    bool headless = false;        // --headless: offscreen video and dummy audio, no X server
    int frames = -1;              // --frames N: quit after N frames
    bool fixed_dt = false;        // --fixed-dt: every frame is exactly 1/60 s
    std::string shot;             // --shot FILE.png: write the last frame
    std::string data_dir;         // --data-dir DIR: the per-user data folder
    bool pretend_phone = false;   // --phone: behave as on a phone (crash context, safe area, ...)
    std::vector<std::string> user_args;
    std::vector<std::string> errors;  // flags given without their value, bad numbers
};

DevFlags parse_dev_flags(int argc, char** argv);
DevFlags parse_dev_flags(const std::vector<std::string>& args);

}  // namespace zb
