/*
 * Turns the compile-time definitions into one settings object, built on the first call and shared
 * by reference after that; a value the build does not define takes the default given here.
 */
#include "services/build_settings.h"

#ifndef ZARBAD_BACKEND_URL
#define ZARBAD_BACKEND_URL ""
#endif
#ifndef ZARBAD_BACKEND_KEY
#define ZARBAD_BACKEND_KEY ""
#endif
#ifndef ZARBAD_UPDATE_URL
#define ZARBAD_UPDATE_URL ""
#endif
#ifndef ZARBAD_DEVICE_SALT
#define ZARBAD_DEVICE_SALT "torvane|qzhmlk"
#endif
#ifndef ZARBAD_STORE
#define ZARBAD_STORE ""
#endif

namespace zb {

const BuildSettings& build_settings() {
    static const BuildSettings s = [] {
        BuildSettings b;
        b.backend_url = ZARBAD_BACKEND_URL;
        b.backend_key = ZARBAD_BACKEND_KEY;
        b.update_url = ZARBAD_UPDATE_URL;
        b.device_salt = ZARBAD_DEVICE_SALT;
        const std::string store = ZARBAD_STORE;
        // Matched exactly, letter case included; a text that names neither store gives None.
        b.store = store == "bazaar" ? TargetStore::Bazaar : store == "myket" ? TargetStore::Myket : TargetStore::None;
        return b;
    }();
    return s;
}

}  // namespace zb
