#pragma once
// zarbad-tool: the inspection command line. Each subcommand registers itself from its own file:
//   static zbtool::Command cmd("name", "usage line", [](const zbtool::Args& a) { ...; return 0; });
#include <functional>
#include <string>
#include <vector>

namespace zbtool {

using Args = std::vector<std::string>;  // the words after the subcommand's name
using Fn = std::function<int(const Args&)>;

struct Command {
    Command(std::string name, std::string usage, Fn fn);
};

// Helpers for subcommands: "--flag VALUE" lookups over Args.
bool has_flag(const Args& a, const std::string& flag);
// Value after flag, or fallback.
std::string flag_value(const Args& a, const std::string& flag, const std::string& fallback = "");
// The n values after flag (empty when missing).
std::vector<std::string> flag_values(const Args& a, const std::string& flag, size_t n);
// Parses a whole number; false on junk.
bool to_int(const std::string& s, long long* out);
bool to_double(const std::string& s, double* out);

}  // namespace zbtool
