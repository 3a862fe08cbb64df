#pragma once
#include <optional>
#include <string>
#include <string_view>

// File access. Paths are plain UTF-8 strings. Every call reports failure as a value.
namespace zb::files {

// The per-user data folder; "--data-dir DIR" overrides it. "" when there is none to be had (no
// XDG_DATA_HOME, no HOME and no home folder in the user database): the game then keeps nothing.
void set_user_dir(const std::string& dir);
const std::string& user_dir();
// A file of the user data folder, or "" when there is no such folder.
std::string in_user_dir(std::string_view name);
// The system's user-data folder, the parent of every application's own: $XDG_DATA_HOME when it
// is an absolute path, else ~/.local/share with ~ from $HOME or else the user database; "" when
// none is known. Never a shared folder such as /tmp, which another user could make first.
std::string system_user_data_dir();
// Folder of the files packed with the build (shaders, fonts, version texts).
std::string asset_dir();
void set_asset_dir(const std::string& dir);

// What a data folder allows.
struct FolderState {
    bool readable = false;  // it is a folder of ours: files in it may be read
    bool writable = false;  // files can be made in it
    std::string problem;    // why not, "" when both hold
};
// Makes the folder with any missing parents (each new one mode 0700) and checks it: a folder
// owned by another user, or anything that is not a folder, is refused; whether files can be made
// in it is tried. `own`: the folder is the game's alone, so access by others is taken away
// (mode 0700). The temporary files that a killed process of ours left in it are removed.
FolderState prepare_dir(const std::string& dir, bool own);
// prepare_dir of the user data folder (own unless --data-dir named it).
FolderState prepare_user_dir();
// prepare_user_dir(), true when the folder is usable.
bool init_user_dir();

std::string join(std::string_view a, std::string_view b);
bool exists(const std::string& path);
bool is_dir(const std::string& path);
bool make_dirs(const std::string& path);
bool remove(const std::string& path);
bool copy(const std::string& from, const std::string& to);
bool rename(const std::string& from, const std::string& to);

// Whole-file read; nullopt when the file is missing or unreadable, or larger than max_bytes.
std::optional<std::string> read_text(const std::string& path, size_t max_bytes = 64u << 20);
// Reads a text packed with the build (relative to the asset folder).
std::optional<std::string> read_packed(const std::string& relative);

// Atomic whole-file write: a temporary file beside the target (created exclusively, never
// through a link, mode 0600, under a name no one can guess), flushed to disk, then renamed over
// it, so a reader sees the old file or the new one, never a cut-off one. `error` says what failed.
bool write_atomic(const std::string& path, std::string_view data, std::string* error = nullptr);
// Plain whole-file write (for outputs a developer names, such as screenshots), every error
// checked, a full disk included.
bool write_whole(const std::string& path, std::string_view data, std::string* error = nullptr);
// Makes `to` a second name of the file `from` (a hard link, swapped in atomically); false where
// the file system has none.
bool link_over(const std::string& from, const std::string& to);

// Opens a new file beside `target` for writing, exclusively and without following links, mode
// 0600, named target + ".tmp-" + process id + "-" + 16 random hexadecimal digits; -1 on failure.
int create_temp_beside(const std::string& target, std::string* tmp_path, std::string* error = nullptr);
// Removes the temporary files of ours in `dir` whose process is gone; returns how many.
int remove_stale_temps(const std::string& dir);

}  // namespace zb::files
