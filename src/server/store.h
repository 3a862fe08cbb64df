#pragma once
// The server's storage, behind one narrow interface: players and their session tokens, the
// leaderboard entries (one best entry per board, period and player) and the players' saves. The
// routes know nothing of SQL; a store for another database implements these operations with the
// same promises.
//
// Every write is one atomic unit: it happens whole or not at all, and it is on stable storage
// before the call returns success. Secrets and tokens arrive here only as SHA-256 hashes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zb::server {

enum class Outcome {
    Ok,
    NotFound,  // no such row, or not the caller's
    Refused,   // a secret that does not match
    Limit,     // the player holds as many saves as allowed
    Failed,    // the store could not do it (disk, corruption); nothing was written
};

struct IdentifyResult {
    Outcome outcome = Outcome::Failed;
    int64_t player = 0;
    bool created = false;  // the device was new: it keeps the secret given as new_secret_hash
};

struct TokenResult {
    Outcome outcome = Outcome::Failed;  // NotFound for an unknown or expired token
    int64_t player = 0;
    bool created = false;  // a registration that made the player (and keeps its new secret)
};

struct EntryRow {
    int64_t position = 0;  // 0-based rank on its board and period
    int64_t player = 0;
    int64_t score = 0;
    std::string props;  // JSON object text
};

struct PutResult {
    Outcome outcome = Outcome::Failed;
    int64_t best = 0;  // the player's best on that board and period after the write
};

struct TopResult {
    Outcome outcome = Outcome::Failed;
    std::vector<EntryRow> rows;
};

struct OwnResult {
    Outcome outcome = Outcome::Failed;  // NotFound when the player has no entry there
    EntryRow row;
};

struct SaveRow {
    int64_t id = 0;
    std::string name;
    std::string content;  // JSON object text
};

struct SavesResult {
    Outcome outcome = Outcome::Failed;
    std::vector<SaveRow> saves;
};

struct SaveResult {
    Outcome outcome = Outcome::Failed;
    int64_t id = 0;
};

class Store {
public:
    virtual ~Store() = default;

    // Finds the player of a device, or creates one. A new device's player keeps new_secret_hash
    // (the hash of the secret it presented, or of one issued now); a known device must present
    // the hash of its secret (compared in constant time), else Refused. On success the token hash is kept for the player until `expires`; the player's
    // tokens beyond the newest `keep_tokens` are dropped.
    virtual IdentifyResult identify(const std::string& device_hash, const std::string& presented_secret_hash,
                                    const std::string& new_secret_hash, const std::string& token_hash,
                                    int64_t now, int64_t expires, int keep_tokens) = 0;
    virtual TokenResult token_player(const std::string& token_hash, int64_t now) = 0;

    // Keeps the score when it beats the player's best on that board and period (ties keep the
    // older entry, so its earlier time ranks first).
    virtual PutResult put_entry(const std::string& board, const std::string& period, int64_t player, int64_t score,
                                const std::string& props, int64_t now_ms) = 0;
    // Highest scores first; equal scores by who got there first.
    virtual TopResult top_entries(const std::string& board, const std::string& period, int limit) = 0;
    virtual OwnResult player_entry(const std::string& board, const std::string& period, int64_t player) = 0;

    virtual SavesResult list_saves(int64_t player) = 0;
    virtual SaveResult create_save(int64_t player, const std::string& name, const std::string& content, int64_t now,
                                   int max_saves) = 0;
    virtual SaveResult update_save(int64_t player, int64_t id, const std::string& name, const std::string& content,
                                   int64_t now) = 0;
};

}  // namespace zb::server
