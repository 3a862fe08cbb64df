/*
 * Runs the subcommand named by the first argument and returns its result as the exit code. Command
 * objects fill a shared registry while static objects are being constructed, so it is complete
 * when main looks a name up. The flag and number helpers serve the subcommands, working on the
 * words main passes on.
 */
#include <charconv>
#include <cstdio>
#include <map>

#include "platform/core/parse_real.h"
#include "tool.h"

namespace zbtool {

struct Entry {
    std::string usage;
    Fn fn;
};
static std::map<std::string, Entry>& registry() {
    // Built on first use, so a Command in another source file can register whatever order the
    // files' statics are initialised in.
    static std::map<std::string, Entry> r;
    return r;
}

// Registering a name twice keeps the later entry.
Command::Command(std::string name, std::string usage, Fn fn) { registry()[std::move(name)] = Entry{std::move(usage), std::move(fn)}; }

bool has_flag(const Args& a, const std::string& flag) {
    for (const auto& s : a)
        if (s == flag) return true;
    return false;
}
std::string flag_value(const Args& a, const std::string& flag, const std::string& fallback) {
    // Stops one short of the end, so a flag that is the last word yields the fallback.
    for (size_t i = 0; i + 1 < a.size(); ++i)
        if (a[i] == flag) return a[i + 1];
    return fallback;
}
std::vector<std::string> flag_values(const Args& a, const std::string& flag, size_t n) {
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] == flag) {
            // With n = 2, "--at 3 4" passes (0 + 2 < 3), while "--at 3" gives an empty list (0 + 2
            // >= 2).
            if (i + n >= a.size()) return {};
            return std::vector<std::string>(a.begin() + long(i) + 1, a.begin() + long(i + n) + 1);
        }
    return {};
}
bool to_int(const std::string& s, long long* out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), *out);
    // The whole string must be consumed: "12x" returns false, though *out already holds 12.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
bool to_double(const std::string& s, double* out) { return zb::parse_real(s, out) == zb::RealParse::Ok; }

}  // namespace zbtool

static void usage() {
    std::fprintf(stderr, "usage: zarbad-tool COMMAND [ARGS]\ncommands:\n");
    for (const auto& [name, e] : zbtool::registry()) std::fprintf(stderr, "  %s\n", e.usage.c_str());
}

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "help") {
        usage();
        // Asking for help succeeds; giving no command is a usage error.
        return argc < 2 ? 2 : 0;
    }
    auto it = zbtool::registry().find(argv[1]);
    if (it == zbtool::registry().end()) {
        std::fprintf(stderr, "zarbad-tool: unknown command '%s'\n", argv[1]);
        usage();
        return 2;
    }
    zbtool::Args args(argv + 2, argv + argc);
    return it->second.fn(args);
}
