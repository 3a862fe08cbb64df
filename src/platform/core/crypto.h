#pragma once
// Digests, secrets and comparisons over OpenSSL's libcrypto: what identities, tokens and the cloud
// save's change check need. Every call reports failure as a value.
#include <string>
#include <string_view>

namespace zb::crypto {

// Lower-case hexadecimal SHA-256 of the bytes (64 characters).
std::string sha256_hex(std::string_view data);

// n bytes from the operating system's CSPRNG as 2n lower-case hexadecimal characters; "" when the
// generator could not deliver (never a weaker fallback).
std::string random_hex(size_t n);

// Equal texts, in a time that depends only on the lengths: secrets and keys are compared with it
// so that the answer time tells nothing about how much of a guess was right.
bool equal_ct(std::string_view a, std::string_view b);

}  // namespace zb::crypto
