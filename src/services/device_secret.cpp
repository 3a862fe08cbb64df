#include "services/device_secret.h"

#include <algorithm>

#include "data/save.h"
#include "platform/core/crypto.h"

namespace zb {

namespace {

bool secret_form(const std::string& s) {
    return s.size() == 64 &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Puts the secret under the key, keeping at most DEVICE_SECRETS_MAX (the others go first, in key
// order), and writes the profile. When the write fails the secrets are as they were.
bool put(Save& save, const std::string& key, const std::string& secret) {
    const auto before = save.device_secrets;
    save.device_secrets[key] = secret;
    while (save.device_secrets.size() > Save::DEVICE_SECRETS_MAX) {
        auto drop = save.device_secrets.begin();
        if (drop->first == key) ++drop;
        save.device_secrets.erase(drop);
    }
    if (save.save()) return true;
    save.device_secrets = before;
    return false;
}

}  // namespace

std::string device_secret(Save& save, const std::string& key) {
    auto it = save.device_secrets.find(key);
    if (it != save.device_secrets.end()) return it->second;
    const std::string fresh = crypto::random_hex(32);
    if (!secret_form(fresh)) return "";
    // Not on the disk, a later start could not present it: it is not sent either.
    return put(save, key, fresh) ? fresh : std::string();
}

void keep_issued_secret(Save& save, const std::string& key, const std::string& secret) {
    if (!secret_form(secret)) return;
    auto it = save.device_secrets.find(key);
    if (it != save.device_secrets.end() && it->second == secret) return;
    put(save, key, secret);
}

}  // namespace zb
