#pragma once
// Settings fixed when the game is built (CMake cache variables of the same names). Addresses and
// keys are empty by default, which leaves the backend and the update check off; they are given at
// configure time and never live in the repository. A development run may point the game at a
// local server instead (--backend URL, with the key in the environment variable
// ZARBAD_BACKEND_KEY): see the shell's flags.
#include <string>

namespace zb {

enum class TargetStore { None, Bazaar, Myket };

struct BuildSettings {
    std::string backend_url;  // base address of the game backend
    std::string backend_key;  // its access key
    std::string update_url;   // the update check's one address
    std::string device_salt;  // part of every player's identity on devices with an identifier
    TargetStore store = TargetStore::None;
};

const BuildSettings& build_settings();

}  // namespace zb
