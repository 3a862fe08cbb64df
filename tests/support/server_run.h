// Runs zarbad-server as a program on a free loopback port with a database of its own, the way
// the game meets it, for the tests of the server and of its clients.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

// The program beside the running one; ZARBAD_SERVER names another (the bench measures an older
// build that way).
inline std::string server_path() {
    if (const char* other = std::getenv("ZARBAD_SERVER"); other && *other) return other;
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    return (self.parent_path() / "zarbad-server").string();
}

class ServerRun {
public:
    static constexpr const char* KEY = "test-access-key-7f3a";

    // A folder of its own under the system's temporary folder (the database, the operator's
    // files, the log); kept across restart() so the database lives on.
    explicit ServerRun(const std::string& tag) {
        dir_ = std::filesystem::temp_directory_path() /
               ("zb_srv_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~ServerRun() {
        stop();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ServerRun(const ServerRun&) = delete;
    ServerRun& operator=(const ServerRun&) = delete;

    std::filesystem::path dir() const { return dir_; }
    std::string db() const { return (dir_ / "db.sqlite").string(); }
    std::string update_file() const { return (dir_ / "update.json").string(); }
    std::string config_file() const { return (dir_ / "config.json").string(); }
    std::string log_file() const { return (dir_ / "server.log").string(); }
    void write_file(const std::string& path, const std::string& text) const {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return;
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }

    // Starts the server with --port 0 and reads the port it took. False when it did not come up.
    bool start(const std::string& key = KEY, const std::vector<std::string>& extra = {}) {
        stop();
        int out[2];
        if (::pipe(out) != 0) return false;
        const std::string exe = server_path();
        const std::string dbp = db(), upd = update_file(), cfg = config_file(), logp = log_file();
        // The child's environment is made here: after fork() only exec-safe calls follow.
        std::vector<std::string> env_text;
        for (char** e = environ; e && *e; ++e)
            if (std::string(*e).rfind("ZARBAD_BACKEND_KEY=", 0) != 0) env_text.emplace_back(*e);
        if (!key.empty()) env_text.push_back("ZARBAD_BACKEND_KEY=" + key);
        std::vector<char*> env;
        for (auto& e : env_text) env.push_back(e.data());
        env.push_back(nullptr);
        std::vector<std::string> arg_text = {exe, "--port", "0", "--db", dbp, "--update", upd, "--config", cfg};
        arg_text.insert(arg_text.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : arg_text) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            const int lf = ::open(logp.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (lf >= 0) ::dup2(lf, 2);
            ::execve(exe.c_str(), argv.data(), env.data());
            ::_exit(127);
        }
        ::close(out[1]);
        std::string line;
        char c;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        ::fcntl(out[0], F_SETFL, O_NONBLOCK);
        while (std::chrono::steady_clock::now() < until) {
            const ssize_t n = ::read(out[0], &c, 1);
            if (n == 1) {
                if (c == '\n') break;
                line += c;
            } else if (n == 0) {
                break;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        ::close(out[0]);
        const size_t colon = line.rfind(':');
        if (line.find("listening on") == std::string::npos || colon == std::string::npos) {
            stop();
            return false;
        }
        port_ = std::atoi(line.c_str() + colon + 1);
        return port_ > 0;
    }

    // SIGTERM and wait: the clean stop. Returns the exit status (-1 when none was running).
    int stop() {
        if (pid_ <= 0) return -1;
        ::kill(pid_, SIGTERM);
        int st = 0;
        ::waitpid(pid_, &st, 0);
        pid_ = -1;
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    // SIGKILL: the process dies mid-write, as in a crash.
    void kill9() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int st = 0;
        ::waitpid(pid_, &st, 0);
        pid_ = -1;
    }

    bool running() const { return pid_ > 0; }
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path dir_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
