#include "platform/core/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zb::files {

static std::string& user_dir_ref() {
    static std::string d;
    return d;
}
static std::string& asset_dir_ref() {
    static std::string d;
    return d;
}

std::string system_user_data_dir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return x;
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share";
    return "/tmp";
}

void set_user_dir(const std::string& dir) { user_dir_ref() = dir; }
const std::string& user_dir() {
    std::string& d = user_dir_ref();
    if (d.empty()) d = join(system_user_data_dir(), "zarbad");
    return d;
}
bool init_user_dir() { return make_dirs(user_dir()); }

void set_asset_dir(const std::string& dir) { asset_dir_ref() = dir; }
std::string asset_dir() {
    std::string& d = asset_dir_ref();
    if (d.empty()) {
        if (const char* e = std::getenv("ZARBAD_ASSETS"); e && *e) d = e;
        else d = ZARBAD_ASSET_DIR;
    }
    return d;
}

std::string join(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    std::string r(a);
    if (r.back() != '/') r += '/';
    r += b;
    return r;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}
bool is_dir(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}
bool make_dirs(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}
bool remove(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec) && !ec;
}
bool copy(const std::string& from, const std::string& to) {
    auto data = read_text(from);
    if (!data) return false;
    return write_atomic(to, *data);
}
bool rename(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

std::optional<std::string> read_text(const std::string& path, size_t max_bytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string out;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        out.append(buf, n);
        if (out.size() > max_bytes) {
            std::fclose(f);
            return std::nullopt;
        }
    }
    bool bad = std::ferror(f);
    std::fclose(f);
    if (bad) return std::nullopt;
    return out;
}

std::optional<std::string> read_packed(const std::string& relative) { return read_text(join(asset_dir(), relative)); }

bool write_atomic(const std::string& path, std::string_view data) {
    fs::path target(path);
    if (target.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
    }
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        p += w;
        left -= size_t(w);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace zb::files
