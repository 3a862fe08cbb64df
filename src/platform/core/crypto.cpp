/*
 * Wraps OpenSSL's digest, random and comparison calls, with an empty string as the sign of failure
 * for the two that return text.
 */
#include "platform/core/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <vector>

namespace zb::crypto {

namespace {
std::string to_hex(const unsigned char* p, size_t n) {
    static const char* const digits = "0123456789abcdef";
    std::string out(n * 2, '0');
    for (size_t i = 0; i < n; ++i) {
        out[2 * i] = digits[p[i] >> 4];
        out[2 * i + 1] = digits[p[i] & 15];
    }
    return out;
}
}  // namespace

std::string sha256_hex(std::string_view data) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(data.data(), data.size(), md, &len, EVP_sha256(), nullptr) != 1) return "";
    return to_hex(md, len);
}

std::string random_hex(size_t n) {
    // Zero or more than 1024 bytes gives the same empty string as a failed generator. The upper
    // bound also keeps the cast to int in range.
    if (n == 0 || n > 1024) return "";
    std::vector<unsigned char> buf(n);
    if (RAND_bytes(buf.data(), static_cast<int>(n)) != 1) return "";
    return to_hex(buf.data(), n);
}

bool equal_ct(std::string_view a, std::string_view b) {
    // Different lengths return at once; only the contents are compared in constant time.
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace zb::crypto
