#pragma once
// Board: the player's identity with the game backend, the two leaderboards and the one cloud
// save of the profile. Scores wait in the profile until the backend confirms them, across
// restarts; a page of a board can be read; the profile is synchronised once after launch (with
// an offer to restore a richer cloud copy), then pushed 30 s after profile changes and whenever
// the application is paused or loses focus. Failures leave the state pending for a later try and
// are never shown, except where a screen asked.
//
// One object for the whole process; everything runs on the main thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/signal.h"
#include "platform/app/lifetime.h"
#include "platform/app/runtime.h"

namespace zb {

class Save;
class Backend;
class Clock;

struct BoardRow {
    int64_t pos = 0;  // 1-based
    int64_t score = 0;
    bool mine = false;
    std::string name;
};

struct BoardPage {
    bool ok = false;
    std::vector<BoardRow> rows;
    // The player's own entry on that board, when there is one.
    std::optional<BoardRow> me;
};

struct RestoreOffer {
    int64_t runs = 0, best = 0, cash = 0;
};

class Board {
public:
    static constexpr int64_t MAX_PLAUSIBLE = 3000000;
    static constexpr const char* CLOUD_NAME = "main";
    static constexpr double PUSH_GAP = 30.0;
    static constexpr double START_WAIT = 2.5;
    static constexpr const char* ALL_TIME = "score";
    static constexpr const char* WEEKLY = "weekly";
    static constexpr const char* SERVICE = "torvane";
    static constexpr const char* NO_NAME = "راننده";

    struct Options {
        bool test_tool = false;  // launched by a test tool
        // The device's unique identifier, when it has one (phones); none on desktop.
        std::function<std::optional<std::string>()> device_id;
        std::string salt;            // seven characters, "|", six lower-case letters
        Runtime* runtime = nullptr;  // nullptr: Runtime::main()
        Clock* clock = nullptr;      // nullptr: Clock::get()
    };

    Board(Save& save, Backend& backend, Options opts);
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    std::string test_device;  // a fixed device key from the command line ("device=")

    bool enabled() const;
    std::string week_id() const;
    std::string device_key();

    // Keeps the score pending for each board that it beats, then uploads.
    void submit(int64_t score, double time, int64_t stars);
    // Uploads the pending entries; `done` runs when the pass is over (at once when none starts).
    void flush(std::function<void()> done = {});
    // A page of the board; `done` always runs, with ok false when it could not be read.
    void fetch(const std::string& board, std::function<void(BoardPage)> done);
    void sync_startup();
    bool accept_restore();
    void decline_restore();
    void after_reset();
    void push();
    // The application paused or lost focus: push, then flush; neither is waited for.
    void on_app_paused();

    Signal<RestoreOffer> restore_offered;
    // The offer waiting for the player's answer, if any.
    std::optional<RestoreOffer> offer() const;

    bool synced() const { return synced_; }
    int64_t cloud_id() const { return cloud_id_; }
    const std::string& last_pushed() const { return last_pushed_; }
    bool push_timer_running() const { return push_timer_ != 0; }
    bool busy() const { return identifying_ || flushing_ || syncing_ || pushing_; }

private:
    void _identify(std::function<void(bool)> done);
    void _new_week_check();
    void _upload(std::vector<std::string> boards, size_t i, std::function<void()> done);
    void _on_changed();
    Runtime& _rt() const;
    int64_t _now() const;

    Save& save_;
    Backend& backend_;
    Options opts_;
    bool identifying_ = false, flushing_ = false, syncing_ = false, pushing_ = false;
    bool synced_ = false;
    bool applying_ = false;  // a restore is being written: its own profile save is no change
    int64_t cloud_id_ = 0;
    std::string last_pushed_;
    std::optional<nlohmann::json> offer_;
    TimerId push_timer_ = 0;
    std::vector<std::function<void(bool)>> id_waiters_;
    int changed_conn_ = 0;
    Lifetime life_;
};

}  // namespace zb
