#pragma once
// Online: the one client of the game's own online service, JSON over HTTPS with a bearer token.
// Through it the player registers with the device key, the game fetches extra word lists for the
// name check, collects the reward claims the service has credited, lists, starts and finishes
// duels for a stake, and reads, joins and finishes the weekly league; it also turns a duel or
// league answer into the match configuration the chase world plays.
//
// Every call answers once through its callback, never before the call returns, with an
// OnlineResult: failures are values ("net", "request", "off", "no_token", "cash", or the
// service's own error word). Everything runs on the main thread; the requests go through a small
// transport interface (the game's HTTP client, or a fake in tests).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/signal.h"
#include "game/world/world.h"
#include "platform/app/lifetime.h"
#include "services/online_types.h"

namespace zb {

class Save;
struct RunSummary;


// ---- the transport
struct OnlineRequest {
    std::string method;  // "GET" or "POST"
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::string body;
    double timeout = 15.0;
};
struct OnlineReply {
    bool transport_ok = false;  // an HTTP answer came back, whatever its status
    int status = 0;
    std::string body;
};
class OnlineTransport {
public:
    virtual ~OnlineTransport() = default;
    // False when the request cannot be started; otherwise `done` runs once, later.
    virtual bool send(const OnlineRequest& req, std::function<void(const OnlineReply&)> done) = 0;
};

// ---- what the answers hold, read without trusting them
struct LeagueMember {
    std::string name;
    int64_t best = 0;  // 0: no race yet
    bool me = false;
};
struct LeagueStatus {
    std::string week, city, car;
    uint32_t seed = 0;
    int64_t ends = 0, now = 0;
    std::vector<int64_t> prizes;
    bool joined = false;
    int64_t fee = 0;
    std::vector<LeagueMember> group;
    int64_t size = 8;
    nlohmann::json ghosts = nlohmann::json::array();  // [{name, ghost}]
};
struct DuelRival {
    std::string name;
    int64_t score = 0;
    std::string ghost;
};
struct DuelEntry {
    int64_t duel = 0;
    std::string role;  // "a" or "b"
    std::string car, city;
    uint32_t seed = 0;
    std::optional<DuelRival> rival;  // role "b"
};
struct DuelRow {
    std::string result;  // "win", "lose", "draw", "open", "playing_b", "expired", or as sent
    std::string rival;
    std::optional<int64_t> score, rival_score;
    int64_t stake = 0;
};
struct DuelList {
    std::vector<int64_t> stakes;  // positive stakes only, in the order sent
    std::optional<double> cut;    // in [0, 1)
    std::vector<DuelRow> duels;
};

class Online {
public:
    static constexpr double TIMEOUT = 15.0;
    static constexpr double START_WAIT = 3.0;
    static constexpr size_t CLAIMED_KEEP = 300;       // paid claim ids kept in the profile
    static constexpr int64_t CLAIM_MAX = 100000;      // the most one claim may pay
    static constexpr size_t CLAIMS_PER_ANSWER = 200;  // claims looked at in one answer
    static constexpr size_t WORDS_MAX = 2000;         // entries of each extra word list
    static constexpr size_t WORD_LEN_MAX = 40;        // characters of one entry
    static constexpr size_t NAME_CHARS = 32;            // characters of a rival's name as shown
    static constexpr size_t ANSWER_MAX = 1u << 20;    // bytes of an answer body
    static constexpr const char* REGISTER = "/v1/register";
    // The profile's device secrets hold this service's under this prefix and the device key.
    static constexpr const char* SECRET_PREFIX = "online|";

    struct Deps {
        Save* save = nullptr;
        OnlineTransport* transport = nullptr;
        // The device key (the leaderboard service derives it).
        std::function<std::string()> device_key;
        // Sets the fixed device key of the command line's "device=".
        std::function<void(const std::string&)> set_test_device;
        // Whether the game backend is on, and its live configuration (key-value texts, or none).
        std::function<bool()> backend_on;
        std::function<void(std::function<void(std::optional<std::vector<std::pair<std::string, std::string>>>)>)>
            live_config;
        // Money to analytics: (flow, amount, item type, item id).
        std::function<void(const std::string&, int64_t, const std::string&, const std::string&)> money;
        // Runs a call on a later frame (default: the main runtime's next frame).
        std::function<void(std::function<void()>)> defer;
        // Runs a call after that many seconds of real time (default: the main runtime).
        std::function<void(double, std::function<void()>)> after;
    };

    explicit Online(Deps deps);
    ~Online();
    Online(const Online&) = delete;
    Online& operator=(const Online&) = delete;

    std::string url;  // base address; "" turns the service off

    bool enabled() const { return !url.empty(); }
    // Process start: the stored word lists, the command line's online= and device=, and, when this
    // service or the backend is on, the word lists and the claims 3.0 s later.
    void start(const std::vector<std::string>& args);

    using Done = std::function<void(OnlineResult)>;
    void _http(const std::string& method, const std::string& path, const nlohmann::json& body, Done done);
    void _call(const std::string& method, const std::string& path, const nlohmann::json& body, Done done);
    void _ensure_token(std::function<void(bool)> done);

    // True (to done) when any source answered. The stored lists are replaced only when every
    // source that is on answered.
    void fetch_bad_words(std::function<void(bool)> done = {});
    // Pays new claims; done (optional) runs when the collection is over.
    void collect_claims(std::function<void()> done = {});
    void duel_list(Done done);
    // "cash" at once when the cash is below the stake; on ok the stake is paid and the accepted
    // duel kept in the profile (one write) until its race starts.
    void duel_start(int64_t stake, Done done);
    void duel_finish(int64_t duel, const RunSummary& run, const std::string& ghost, Done done);
    void league_status(Done done);
    void league_join(int64_t fee, Done done);
    void league_finish(const std::string& week, const RunSummary& run, const std::string& ghost, Done done);

    // The configuration of a race from a league status or a duel entry (seed, city and car) and a
    // list of {name, ghost}: rivals whose track has fewer than two samples are left out.
    static MatchConfig match_config(const nlohmann::json& record, const nlohmann::json& ghosts);

    // After new claims were paid: the total and one line per claim.
    Signal<int64_t, std::vector<ClaimLine>> claims_paid;

    // ---- reading answers (never throwing, whatever the JSON holds)
    static LeagueStatus read_league(const nlohmann::json& data);
    static DuelEntry read_duel_entry(const nlohmann::json& data);
    static DuelList read_duel_list(const nlohmann::json& data);
    // A name from another player as it may be shown: without bidi controls and control
    // characters, trimmed, at most NAME_CHARS characters.
    static std::string clean_name(std::string_view raw);
    // Whole dollars won for a stake: stake x 2 x (1 - cut), cut toward zero, in integers; the cut
    // is clamped into [0, 1) and counted in hundredths of a percent.
    static int64_t winnings(int64_t stake, double cut);

    bool has_token() const { return !token_.empty(); }
    bool registering() const { return registering_; }
    int registrations() const { return registrations_; }

private:
    void _send(const std::string& method, const std::string& path, const std::string& body, Done done);
    void _defer(std::function<void()> fn);
    void _answer_later(Done done, OnlineResult r);
    Deps deps_;
    std::string token_;
    bool registering_ = false;
    int registrations_ = 0;
    std::vector<std::function<void(bool)>> token_waiters_;
    Lifetime life_;
};

// Reading JSON members without exceptions.
namespace json_read {
// A whole number: an integer, or a finite float with no fraction, within int64.
std::optional<int64_t> whole(const nlohmann::json& v);
int64_t whole_or(const nlohmann::json& obj, const char* key, int64_t fallback);
std::string text_or(const nlohmann::json& obj, const char* key, const std::string& fallback = "");
bool bool_or(const nlohmann::json& obj, const char* key, bool fallback);
const nlohmann::json* member(const nlohmann::json& obj, const char* key);
// A seed as the 32 bits the run's generator takes: integers wrap, floats are cut, others are 0.
uint32_t seed32(const nlohmann::json& v);
// JSON text that never throws (invalid UTF-8 replaced).
std::string dump(const nlohmann::json& j);
// An object parsed without exceptions, or nullopt; an answer too large or nested too deep is
// refused unparsed (json_in), and *refused says so.
std::optional<nlohmann::json> parse_object(std::string_view text, bool* refused = nullptr);
}  // namespace json_read

}  // namespace zb
