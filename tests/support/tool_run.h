// Runs the inspection tool as a program, the way it is used, for the tests of its subcommands.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// The tool is built next to the test runners.
inline std::string tool_path() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    return (self.parent_path() / "zarbad-tool").string();
}

struct ToolRun {
    int rc;
    std::string out;
};

// Arguments are quoted for the shell; the test texts hold no single quotes.
inline ToolRun run_tool(const std::vector<std::string>& args) {
    std::string cmd = "'" + tool_path() + "'";
    for (const auto& a : args) cmd += " '" + a + "'";
    cmd += " 2>/dev/null";
    ToolRun r{-1, ""};
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int st = ::pclose(p);
    r.rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace testsupport
