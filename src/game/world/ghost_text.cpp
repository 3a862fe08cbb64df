// The ghost text of a track: gzip through zlib (so this file is built above the headless core).
#include "game/world/ghost_track.h"

#include <zlib.h>

#include "platform/core/base64.h"

namespace zb {

namespace {
constexpr int GZIP_WINDOW = 15 + 16;  // deflate window of 32 KiB, gzip wrapper only
// The largest stream a valid text can carry: the samples stored, not compressed, with every
// block header and the gzip wrapper; anything longer is refused before it is inflated.
constexpr size_t MAX_STREAM = GhostTrack::MAX_RAW + GhostTrack::MAX_RAW / 1000 * 5 + 64;
constexpr size_t MAX_TEXT = (4 + MAX_STREAM + 2) / 3 * 4;

bool gzip(const std::string& in, std::string* out) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, GZIP_WINDOW, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    std::string buf(deflateBound(&z, static_cast<uLong>(in.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(buf.data());
    z.avail_out = static_cast<uInt>(buf.size());
    const int rc = deflate(&z, Z_FINISH);
    const size_t n = z.total_out;
    deflateEnd(&z);
    if (rc != Z_STREAM_END) return false;
    buf.resize(n);
    *out = std::move(buf);
    return true;
}

// Exactly `expect` bytes from exactly one gzip member filling the whole input: a zlib or raw
// deflate stream, a truncated one, one that gives more or fewer bytes, a bad checksum and bytes
// after the member are all refused.
bool gunzip(const unsigned char* in, size_t in_len, size_t expect, std::string* out) {
    z_stream z{};
    if (inflateInit2(&z, GZIP_WINDOW) != Z_OK) return false;
    std::string buf(expect + 1, '\0');  // one byte more, to catch a stream that gives more
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(in_len);
    z.next_out = reinterpret_cast<Bytef*>(buf.data());
    z.avail_out = static_cast<uInt>(buf.size());
    const int rc = inflate(&z, Z_FINISH);
    const bool whole = rc == Z_STREAM_END && z.total_out == expect && z.avail_in == 0;
    inflateEnd(&z);
    if (!whole) return false;
    buf.resize(expect);
    *out = std::move(buf);
    return true;
}
}  // namespace

std::string GhostTrack::encode() const {
    if (data_.empty()) return "";
    std::string z;
    if (!gzip(data_, &z)) return "";
    const uint32_t n = static_cast<uint32_t>(data_.size());
    std::string bytes;
    bytes.reserve(4 + z.size());
    bytes += char(n & 0xFF);
    bytes += char((n >> 8) & 0xFF);
    bytes += char((n >> 16) & 0xFF);
    bytes += char((n >> 24) & 0xFF);
    bytes += z;
    return base64::encode(bytes);
}

GhostTrack GhostTrack::decode(std::string_view text) {
    if (text.empty() || text.size() > MAX_TEXT) return {};
    std::string bytes;
    if (!base64::decode(text, &bytes) || bytes.size() < 5) return {};
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const uint64_t count = uint64_t(b[0]) | (uint64_t(b[1]) << 8) | (uint64_t(b[2]) << 16) | (uint64_t(b[3]) << 24);
    if (count == 0 || count > MAX_RAW || count % BYTES != 0) return {};
    std::string raw;
    if (!gunzip(b + 4, bytes.size() - 4, static_cast<size_t>(count), &raw)) return {};
    return from_bytes(std::move(raw));
}

}  // namespace zb
