#pragma once
// The game-backend client: identification by device key, leaderboard entries, the player's save
// store and the live configuration, on zarbad-server's /backend/ routes (the README has the
// contract). Every call is asynchronous and answers once, on the main thread, from the polls of
// the HTTP client; a transport failure, a refusal or an answer of the wrong shape is a failed
// call, never a crash. The access key and the session token go in headers and nowhere else.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app/lifetime.h"
#include "platform/net/http.h"

namespace zb {

struct BackendEntry {
    int64_t position = 0;  // 0-based
    double score = 0;
    int64_t alias = 0;     // the player alias's id
    std::map<std::string, std::string> props;
};

class Backend {
public:
    static constexpr double TIMEOUT = 15.0;
    static constexpr size_t MAX_ANSWER = 2u << 20;

    std::string base_url;    // "" : nothing can be reached
    std::string access_key;  // blank: the backend is off
    net::Http* http = &net::Http::main();

    // The access key is set (not blank after trimming).
    bool has_key() const;

    // ---- identity
    bool identified() const { return alias_.has_value(); }
    std::optional<int64_t> alias_id() const { return alias_; }
    struct Identity {
        int64_t alias = 0;
        std::string new_secret;  // issued at this device's first identification, else ""
    };
    // Identifies with the service name, the device key and the install's secret ("" before the
    // first identification). nullopt on any failure (a wrong secret among them).
    void identify(const std::string& service, const std::string& device, const std::string& secret,
                  std::function<void(std::optional<Identity>)> done);
    // Forgets the identity (the next call must identify again).
    void forget_identity();
    // A fresh identifier from the system's CSPRNG: 32 lower-case hexadecimal characters, "" when
    // the generator failed.
    static std::string generate_id();

    // ---- leaderboards
    // done(true) only for an answer whose success flag is true.
    void add_entry(const std::string& board, double score, const std::map<std::string, std::string>& props,
                   std::function<void(bool)> done);
    // The board's first page, or only the given alias's entries; nullopt when nothing usable came.
    void read_entries(const std::string& board, std::optional<int64_t> alias,
                      std::function<void(std::optional<std::vector<BackendEntry>>)> done);

    // ---- the player's saves: path relative to the save store ("/" or "/" + id)
    // done(status, body): status 0 when nothing came; body an empty object unless the answer was
    // a JSON object.
    void save_request(const std::string& method, const std::string& path, const nlohmann::json& body,
                      std::function<void(int, const nlohmann::json&)> done);

    // ---- live configuration: its key-value texts, or nullopt
    void live_config(std::function<void(std::optional<std::vector<std::pair<std::string, std::string>>>)> done);

    // Answers a JSON text as the client reads them: an object, or nullopt (tests feed it shapes);
    // one too large or nested too deep is refused unparsed (json_in), and *refused says so.
    static std::optional<nlohmann::json> parse_object(const std::string& text, bool* refused = nullptr);
    static std::optional<std::vector<BackendEntry>> parse_entries(const nlohmann::json& body);

private:
    // One request with the access key (and the token when identified). A 401 drops the identity.
    bool request(const std::string& method, const std::string& path, const std::string& body,
                 std::function<void(const net::Response&)> done);
    std::optional<int64_t> alias_;
    std::string token_;
    Lifetime life_;
};

}  // namespace zb
