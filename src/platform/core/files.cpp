/*
 * Finds the user and asset folders and does the file work on them, with failures reported as
 * return values and optional error texts. Replacing a file goes through a randomly named temporary
 * beside it and a rename, so readers see the old file or the new one. The process id in that name
 * lets a later run recognise and remove leftovers when prepare_dir sweeps the folder. The chosen
 * folders are kept in unlocked statics, so set them before other threads use them.
 */
#include "platform/core/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace zb::files {

namespace {

// set with an empty dir is a valid state: no home folder was found, and the search is not
// repeated.
struct UserDir {
    std::string dir;
    bool set = false;       // known (computed or given)
    bool given = false;     // named by --data-dir
};
UserDir& user_dir_ref() {
    static UserDir d;
    return d;
}
std::string& asset_dir_ref() {
    static std::string d;
    return d;
}

std::string errno_text(int e) { return std::strerror(e); }

void set_error(std::string* error, const std::string& what) {
    if (error) *error = what;
}

// Eight bytes from the system's cryptographic source, as 16 hexadecimal digits; "" when none.
std::string random_hex16() {
    unsigned char b[8];
    size_t got = 0;
    while (got < sizeof b) {
        const ssize_t n = ::getrandom(b + got, sizeof b - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        got += size_t(n);
    }
    // Reached when getrandom fails for a reason other than an interrupting signal. Filling starts
    // again at zero, so all eight bytes come from the one device.
    if (got < sizeof b) {
        const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
        if (fd < 0) return "";
        got = 0;
        while (got < sizeof b) {
            const ssize_t n = ::read(fd, b + got, sizeof b - got);
            if (n <= 0) {
                if (n < 0 && errno == EINTR) continue;
                break;
            }
            got += size_t(n);
        }
        ::close(fd);
        if (got < sizeof b) return "";
    }
    static const char HEX[] = "0123456789abcdef";
    std::string s;
    for (unsigned char c : b) {
        s += HEX[c >> 4];
        s += HEX[c & 15];
    }
    return s;
}

std::string parent_of(const std::string& path) {
    fs::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}
// Accepts lower case only, as random_hex16 writes it. An empty string passes, so the caller checks
// the length as well.
bool all_hex(std::string_view s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool ends_with(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// A temporary file name of ours: NAME.tmp-PID-HEX16 now; NAME.tmpPID and NAME.tmp from builds
// before, for the files those wrote (a .cfg, .bak or .json). The process id, when there is one,
// or -1.
bool temp_name(std::string_view name, long* pid) {
    *pid = -1;
    // The last ".tmp" counts, and something must stand before it. "a.cfg.tmp-123-0123456789abcdef"
    // gives pid 123, "a.json.tmp42" gives 42, "a.bak.tmp" matches with pid -1, and "notes.txt.tmp"
    // is not ours.
    const size_t at = name.rfind(".tmp");
    if (at == std::string_view::npos || at == 0) return false;
    std::string_view tail = name.substr(at + 4);
    const std::string_view base = name.substr(0, at);
    // The older forms are loose enough to fit other programs' files, so they count only for these
    // three endings.
    const bool old_target = ends_with(base, ".cfg") || ends_with(base, ".bak") || ends_with(base, ".json");
    if (tail.empty()) return old_target;
    if (all_digits(tail)) {
        if (!old_target) return false;
        *pid = std::strtol(std::string(tail).c_str(), nullptr, 10);
        return true;
    }
    if (tail[0] != '-') return false;
    tail.remove_prefix(1);
    const size_t dash = tail.find('-');
    if (dash == std::string_view::npos) return false;
    std::string_view p = tail.substr(0, dash), h = tail.substr(dash + 1);
    // Must accept exactly the names that create_temp_beside and link_over make, or their leftovers
    // would never be swept.
    if (!all_digits(p) || h.size() != 16 || !all_hex(h)) return false;
    *pid = std::strtol(std::string(p).c_str(), nullptr, 10);
    return true;
}

bool process_gone(long pid) {
    // A name without a process id arrives as -1 and counts as abandoned. Our own id counts as gone
    // too, because an earlier process may have had the same number; so the sweep belongs before
    // this process starts writing in the folder. Returning here also keeps kill() from getting 0
    // or a negative number, which address groups of processes.
    if (pid <= 0 || pid == long(::getpid())) return true;
    // Signal 0 sends nothing and only tests for the process. EPERM means that it exists under
    // another user, so only ESRCH counts as gone.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// mkdir -p with mode 0700 for every folder it makes.
bool make_private_dirs(const std::string& path, std::string* error) {
    if (path.empty()) {
        set_error(error, "no folder");
        return false;
    }
    std::string cur;
    size_t i = 0;
    if (path[0] == '/') {
        cur = "/";
        i = 1;
    }
    // Each turn adds one path component and makes that folder. Empty components are skipped:
    // "/a//b" makes "/a" and then "/a/b".
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        if (j > i) {
            if (!cur.empty() && cur.back() != '/') cur += '/';
            cur += path.substr(i, j - i);
            // EEXIST is accepted whatever is there, even a plain file; prepare_dir checks the type
            // of the final path afterwards.
            if (::mkdir(cur.c_str(), 0700) != 0 && errno != EEXIST) {
                set_error(error, "cannot make " + cur + ": " + errno_text(errno));
                return false;
            }
        }
        i = j + 1;
    }
    return true;
}

}  // namespace

std::string system_user_data_dir() {
    // Relative paths in XDG_DATA_HOME are invalid and ignored, as the base-directory rules say.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && x[0] == '/') return x;
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) home = h;
    if (home.empty()) {
        // Without HOME, the home folder the user database gives; never a shared folder.
        std::vector<char> buf(16384);
        // The strings in pw lie in buf, so pw_dir is copied into home before this block ends.
        struct passwd pw;
        struct passwd* res = nullptr;
        if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &res) == 0 && res && res->pw_dir && res->pw_dir[0] == '/')
            home = res->pw_dir;
    }
    if (home.empty()) return "";
    return join(home, ".local/share");
}

void set_user_dir(const std::string& dir) {
    UserDir& d = user_dir_ref();
    d.dir = dir;
    d.set = true;
    d.given = true;
}
const std::string& user_dir() {
    UserDir& d = user_dir_ref();
    // Worked out once and then kept, so later changes to the environment have no effect. With
    // HOME=/home/u and no XDG_DATA_HOME the result is /home/u/.local/share/zarbad.
    if (!d.set) {
        const std::string sys = system_user_data_dir();
        d.dir = sys.empty() ? std::string() : join(sys, "zarbad");
        d.set = true;
    }
    return d.dir;
}
std::string in_user_dir(std::string_view name) {
    const std::string& d = user_dir();
    return d.empty() ? std::string() : join(d, name);
}

// Makes the folder if needed, then checks its type, its owner and whether a file can be created in
// it. Each early return leaves the reason in problem and the flags reached so far, so a read-only
// folder comes back readable but not writable. own says that the folder is ours to tighten.
FolderState prepare_dir(const std::string& dir, bool own) {
    FolderState st;
    if (dir.empty()) {
        st.problem = "no data folder (neither XDG_DATA_HOME nor HOME is set, and the user has no home folder)";
        return st;
    }
    std::string err;
    struct stat sb;
    if (::stat(dir.c_str(), &sb) != 0) {
        // The second stat fills sb for the checks below, which need the new folder's type and
        // owner.
        if (!make_private_dirs(dir, &err) || ::stat(dir.c_str(), &sb) != 0) {
            st.problem = err.empty() ? "cannot make " + dir + ": " + errno_text(errno) : err;
            return st;
        }
    }
    if (!S_ISDIR(sb.st_mode)) {
        st.problem = dir + " is not a folder";
        return st;
    }
    if (sb.st_uid != ::geteuid()) {
        st.problem = dir + " belongs to another user";
        return st;
    }
    st.readable = true;
    // Takes away access for group and others: 0755 & 077 is 055, so the mode becomes 0700. The
    // result is not checked, and the folder stays usable if the change fails.
    if (own && (sb.st_mode & 077) != 0) ::chmod(dir.c_str(), 0700);
    // Whether files can be made here: a read-only folder or file system says so only now.
    std::string probe;
    // The probe has an ordinary temporary name, so if the process dies before the unlink, a later
    // sweep removes it.
    const int fd = create_temp_beside(join(dir, ".probe"), &probe, &err);
    if (fd < 0) {
        st.problem = "cannot write in " + dir + ": " + err;
        return st;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    st.writable = true;
    remove_stale_temps(dir);
    return st;
}

FolderState prepare_user_dir() {
    const std::string& d = user_dir();
    // A folder named by the user keeps its permissions; only the default one is tightened.
    // user_dir() does not change given, so the flag can be read after it.
    return prepare_dir(d, !user_dir_ref().given);
}
bool init_user_dir() { return prepare_user_dir().writable; }

void set_asset_dir(const std::string& dir) { asset_dir_ref() = dir; }
std::string asset_dir() {
    std::string& d = asset_dir_ref();
    // An empty value means not chosen yet: the environment variable wins over the built-in path,
    // and the result is kept. Setting an empty folder makes the next call look again.
    if (d.empty()) {
        if (const char* e = std::getenv("ZARBAD_ASSETS"); e && *e) d = e;
        else d = ZARBAD_ASSET_DIR;
    }
    return d;
}

std::string join(std::string_view a, std::string_view b) {
    // An empty a adds no slash, so b stays relative. "/x" and "/x/" both give "/x/y" for "y"; a
    // leading slash in b is not treated specially.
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
    // Asks for the result instead of reading ec, so a folder that already exists counts as
    // success.
    return fs::is_directory(path, ec);
}
bool remove(const std::string& path) {
    std::error_code ec;
    // fs::remove returns false when nothing was there, so a missing file gives false as well.
    return fs::remove(path, ec) && !ec;
}
bool copy(const std::string& from, const std::string& to) {
    // The whole content passes through memory, so a file above read_text's default limit is not
    // copied. The copy gets write_atomic's 0600 mode, not the mode of the source.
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
        // Checked after each block, so memory use passes the limit by one block at most. A file of
        // exactly max_bytes is accepted.
        if (out.size() > max_bytes) {
            std::fclose(f);
            return std::nullopt;
        }
    }
    // fread returns 0 both at the end and on an error; without this test a failed read would pass
    // for a shorter file.
    bool bad = std::ferror(f);
    std::fclose(f);
    if (bad) return std::nullopt;
    return out;
}

std::optional<std::string> read_packed(const std::string& relative) { return read_text(join(asset_dir(), relative)); }

int create_temp_beside(const std::string& target, std::string* tmp_path, std::string* error) {
    // The temporary lies in the target's own folder, because rename() cannot cross file systems.
    // Only a name that is already taken leads to another attempt; other errors would just repeat.
    // On success the caller owns the descriptor and must rename or unlink the file.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string rnd = random_hex16();
        if (rnd.empty()) {
            set_error(error, "no source of random names");
            return -1;
        }
        std::string tmp = target + ".tmp-" + std::to_string(::getpid()) + "-" + rnd;
        // O_EXCL makes the call fail if the name exists, even as a link, so no existing file is
        // opened or cut short. Mode 0600 keeps the content private from the start.
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            *tmp_path = std::move(tmp);
            return fd;
        }
        if (errno != EEXIST) {
            set_error(error, errno_text(errno));
            return -1;
        }
    }
    set_error(error, "no free temporary name");
    return -1;
}

// Deletes an entry only if its name has our form, it belongs to this user, it is a regular file or
// a link, and its writer is gone. A folder that cannot be opened counts as nothing removed.
int remove_stale_temps(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    int removed = 0;
    const uid_t me = ::geteuid();
    while (const struct dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        long pid = -1;
        if (name == "." || name == ".." || !temp_name(name, &pid)) continue;
        const std::string path = join(dir, name);
        struct stat sb;
        // lstat: a link is looked at (and removed) as itself, never followed.
        if (::lstat(path.c_str(), &sb) != 0 || sb.st_uid != me) continue;
        if (!S_ISREG(sb.st_mode) && !S_ISLNK(sb.st_mode)) continue;
        if (!process_gone(pid)) continue;  // another instance may be writing it right now
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(d);
    return removed;
}

static bool write_all(int fd, std::string_view data, std::string* error) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        // write() may take only part of the data, so the loop moves on by what was accepted. A
        // signal before any byte was written gives EINTR and a plain retry.
        const ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            set_error(error, errno_text(errno));
            return false;
        }
        p += w;
        left -= size_t(w);
    }
    return true;
}

// The order matters: write, fsync, close, rename, then fsync the folder. Until the rename the old
// file is untouched, and each failure before or at it removes the temporary. The new file has mode
// 0600 whatever the old one had, and a symbolic link at path is replaced, not followed.
bool write_atomic(const std::string& path, std::string_view data, std::string* error) {
    if (path.empty()) {
        set_error(error, "no file name");
        return false;
    }
    const std::string dir = parent_of(path);
    if (!is_dir(dir)) make_dirs(dir);
    std::string tmp;
    const int fd = create_temp_beside(path, &tmp, error);
    if (fd < 0) return false;
    if (!write_all(fd, data, error)) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    // The data must be on the disk before the rename; otherwise a power cut could leave the final
    // name on an empty or partial file.
    if (::fsync(fd) != 0) {
        set_error(error, errno_text(errno));
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        set_error(error, errno_text(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        set_error(error, errno_text(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new content is already in place under its name, so a failure to open or sync the folder
    // does not turn the result into false.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

// Writes in place, without a temporary: O_TRUNC empties the old content at the open, so a failure
// later leaves a partial file. Links are followed, and a new file gets 0644 less the umask.
bool write_whole(const std::string& path, std::string_view data, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        set_error(error, errno_text(errno));
        return false;
    }
    if (!write_all(fd, data, error)) {
        ::close(fd);
        return false;
    }
    // A full disk may show only when the data reaches it.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        // EINVAL is let through above because pipes and some devices do not support fsync, and the
        // write itself has succeeded.
        set_error(error, errno_text(errno));
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        set_error(error, errno_text(errno));
        return false;
    }
    return true;
}

bool link_over(const std::string& from, const std::string& to) {
    // link() never follows or replaces what is at its new name; a name no one can guess keeps
    // it from meeting anything planted there.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string rnd = random_hex16();
        // Makes to a second name for from's file, with no data copied, so a later write in place
        // shows through both names. Hard links need both paths on one file system; otherwise
        // link() fails and the result is false.
        if (rnd.empty()) return false;
        const std::string tmp = to + ".tmp-" + std::to_string(::getpid()) + "-" + rnd;
        if (::link(from.c_str(), tmp.c_str()) != 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        // The result is taken before the unlink. After an ordinary rename the temporary name no
        // longer exists, and the unlink does nothing; after a failed one it clears the leftover.
        const bool ok = std::rename(tmp.c_str(), to.c_str()) == 0;
        // A rename between two names of one file does nothing: the new name must not stay.
        ::unlink(tmp.c_str());
        return ok;
    }
    return false;
}

}  // namespace zb::files
