#pragma once
#include <optional>
#include <string>
#include <string_view>

// File access. Paths are plain UTF-8 strings. Every call reports failure as a value.
namespace zb::files {

// The per-user data folder (created at every start by init); "--data-dir DIR" overrides it.
void set_user_dir(const std::string& dir);
const std::string& user_dir();
// Creates the user folder with its parents; false when that fails.
bool init_user_dir();
// The system's user-data folder, the parent of every application's own ($XDG_DATA_HOME or
// ~/.local/share on desktop).
std::string system_user_data_dir();
// Folder of the files packed with the build (shaders, fonts, version texts).
std::string asset_dir();
void set_asset_dir(const std::string& dir);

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

// Atomic whole-file write: a temporary file beside the target, flushed to disk, then renamed over
// it, so a reader sees the old file or the new one, never a cut-off one.
bool write_atomic(const std::string& path, std::string_view data);

}  // namespace zb::files
