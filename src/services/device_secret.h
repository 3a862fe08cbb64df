#pragma once
// The install's secret for a device key, which the game backend and the online service bind to
// that key at its first identification. The game makes it itself and keeps it in the profile's
// device section before it is first sent, so a first identification whose answer is lost can be
// made again with the same secret; the key's player stays this install's.
#include <string>

namespace zb {

class Save;

// The secret kept for the key, or a fresh one (64 lower-case hexadecimal characters) written to
// the profile first. "" when a fresh one could not be made or written: nothing is sent then, and
// the next call tries again.
std::string device_secret(Save& save, const std::string& key);

// Keeps a secret a service issued for the key (a service that makes its own when the device
// brings none), in place of the one kept before. A text that is no such secret is ignored.
void keep_issued_secret(Save& save, const std::string& key, const std::string& secret);

}  // namespace zb
