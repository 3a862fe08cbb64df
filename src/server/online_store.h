#pragma once
// The online service's storage, behind one narrow interface like the backend's: its players and
// their tokens, the claims it owes them, duels and the weekly league. Every write is one atomic
// unit on stable storage before it reports success; tokens and device keys arrive as SHA-256
// hashes only. Money moves only as claims, each written in the same unit as what earned it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store.h"

namespace zb::server {

struct OnlineClaim {
    int64_t id = 0;
    int64_t amount = 0;
    std::string reason;
};
struct OnlineClaimsResult {
    Outcome outcome = Outcome::Failed;
    std::vector<OnlineClaim> claims;
};

// A duel as one of its two players sees it.
struct DuelView {
    int64_t id = 0;
    int64_t stake = 0;
    std::string car, city;
    uint32_t seed = 0;
    std::string role;    // "a" or "b": the viewer's side
    std::string result;  // "win", "lose", "draw", "open", "playing_b", "expired"
    std::string rival;   // the other side's name, "" when none yet
    std::optional<int64_t> score, rival_score;
    std::string rival_ghost;  // the opener's run, for an answerer starting the race
};
struct DuelStartResult {
    Outcome outcome = Outcome::Failed;  // Limit: too many duels of the player still waiting
    DuelView duel;
};
struct DuelFinishResult {
    // NotFound: not the player's duel; Refused: the player's side is not racing (finished,
    // or closed by the clock).
    Outcome outcome = Outcome::Failed;
    bool opened = false;  // the opener's finish: the duel now waits for a rival
    std::string result;   // the answerer's finish: "win", "lose" or "draw"
    int64_t prize = 0;
    std::string rival;
    int64_t rival_score = 0;
};
struct DuelListResult {
    Outcome outcome = Outcome::Failed;
    std::vector<DuelView> duels;  // newest first
};

struct LeagueMemberRow {
    int64_t player = 0;
    std::string name;
    int64_t best = 0;
    std::string ghost;  // the run of the best score, "" before the first race
};
struct LeagueView {
    Outcome outcome = Outcome::Failed;
    bool joined = false;
    std::vector<LeagueMemberRow> group;  // in the order of their places
    int open_members = 0;                // not joined: members of the group a join would put the player in
};
struct LeagueFinishResult {
    Outcome outcome = Outcome::Failed;  // NotFound: the player has not joined that week
    int64_t best = 0;
    int rank = 0;
    bool better = false;
};

// What a new duel is raced with, chosen by the service.
struct DuelRace {
    std::string city;
    uint32_t seed = 0;
};

class OnlineStore {
public:
    virtual ~OnlineStore() = default;

    // Finds or makes the player of a device (by its key's hash), takes the name and keeps the
    // token hash until `expires`; only the newest keep_tokens tokens stay. A new player keeps
    // new_secret_hash (the presented one's, or one issued now); a known one is Refused unless
    // presented_secret_hash is its secret's.
    virtual TokenResult online_register(const std::string& device_hash, const std::string& presented_secret_hash,
                                        const std::string& new_secret_hash, const std::string& name,
                                        const std::string& token_hash, int64_t now, int64_t expires,
                                        int keep_tokens) = 0;
    virtual TokenResult online_token(const std::string& token_hash, int64_t now) = 0;

    // What the clock decides: duels nobody answered or raced in time, and the prizes of league
    // weeks that have ended. Each is settled once, whatever the number of callers.
    virtual bool online_settle(int64_t now) = 0;

    virtual OnlineClaimsResult open_claims(int64_t player, int limit) = 0;
    virtual Outcome claims_done(int64_t player, const std::vector<int64_t>& ids) = 0;

    // Answers the oldest duel opened by another player at that stake, else opens one with the
    // opener's car and the race given.
    virtual DuelStartResult duel_start(int64_t player, int64_t stake, const std::string& car, const DuelRace& race,
                                       int64_t now) = 0;
    virtual DuelFinishResult duel_finish(int64_t player, int64_t duel, int64_t score, double time,
                                         const std::string& ghost, int64_t now) = 0;
    virtual DuelListResult duel_list(int64_t player, int limit) = 0;

    // Ok, or Refused when the player has joined that week already.
    virtual Outcome league_join(int64_t player, const std::string& week, int64_t now) = 0;
    virtual LeagueView league_view(int64_t player, const std::string& week) = 0;
    virtual LeagueFinishResult league_finish(int64_t player, const std::string& week, int64_t score,
                                             const std::string& ghost, int64_t now) = 0;
};

}  // namespace zb::server
