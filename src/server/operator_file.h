#pragma once
// A JSON file the operator edits while the server runs (the update answer, the live
// configuration). It is read again when its modification time or size changes, looked at no more
// than once a second. A file that is missing, too large or not a JSON object reads as none; the
// last good reading is not kept, so what is served is always what the file says now.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace zb::server {

class OperatorFile {
public:
    static constexpr size_t MAX_BYTES = 256 * 1024;
    explicit OperatorFile(std::string path = "") : path_(std::move(path)) {}
    const std::string& path() const { return path_; }
    // The file's object, or nullptr. `now` is in seconds.
    std::shared_ptr<const nlohmann::json> get(double now);

private:
    std::string path_;
    std::mutex mu_;
    double checked_ = -1e9;
    int64_t mtime_ns_ = -1;
    int64_t size_ = -1;
    std::shared_ptr<const nlohmann::json> value_;
};

}  // namespace zb::server
