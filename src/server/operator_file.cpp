/*
 * Compares the file's stamp and parses it afresh under one lock, handing out shared read-only
 * objects, so a caller keeps its reading even after a later call replaces it.
 */
#include "server/operator_file.h"

#include <sys/stat.h>

#include "platform/core/files.h"

namespace zb::server {

std::shared_ptr<const nlohmann::json> OperatorFile::get(double now) {
    std::lock_guard<std::mutex> lk(mu_);
    if (path_.empty()) return nullptr;
    if (now - checked_ < 1.0) return value_;
    checked_ = now;
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        mtime_ns_ = -1;
        size_ = -1;
        value_.reset();
        return value_;
    }
    const int64_t mt = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    if (mt == mtime_ns_ && st.st_size == size_) return value_;
    // The stamp is kept before the read, so a file that fails to parse is not tried again until
    // its time or size changes.
    mtime_ns_ = mt;
    size_ = st.st_size;
    value_.reset();
    auto text = files::read_text(path_, MAX_BYTES);
    if (!text) return value_;
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_discarded() && j.is_object()) value_ = std::make_shared<const nlohmann::json>(std::move(j));
    return value_;
}

}  // namespace zb::server
