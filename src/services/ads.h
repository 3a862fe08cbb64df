#pragma once
// Ads: rewarded videos, one process-wide service over an advertising SDK. It runs one video at a
// time, tells its caller exactly once whether the reward was earned, mutes the sound while its
// video shows, keeps one rewarded video loaded (a failed load is tried again every 30 s), and
// tells the screens when a video is ready. It keeps running while the game is paused: the shell
// steps it with the real frame time, and its waits ignore the pause and the time scale.
//
// The SDK's reports are queued as they arrive and handled at the end of the frame (`step`).
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "data/signal.h"

namespace zb {

class Clock;

// A report of the advertising SDK. Every report but the initialisation names its zone.
struct AdReport {
    enum Kind { Initialised, Loaded, LoadFailed, Opened, Rewarded, Closed, ShowFailed };
    Kind kind = Initialised;
    std::string zone;
    std::string message;  // load and show failures
};

// What the game asks of an advertising SDK, by role. Reports go to `report`.
class AdSdk {
public:
    virtual ~AdSdk() = default;
    virtual bool available() const = 0;                  // the SDK exists on this device
    virtual void init(const std::string& app_key) = 0;   // then reports Initialised
    virtual void load(const std::string& zone) = 0;      // then Loaded or LoadFailed
    virtual bool ready(const std::string& zone) const = 0;
    // Whether the show could start; then Opened, Rewarded, Closed or ShowFailed.
    virtual bool show(const std::string& zone) = 0;
    // One displayed frame of real time (an SDK that plays on the game's own frames).
    virtual void step(double dt) { (void)dt; }
    std::function<void(const AdReport&)> report;
};

class Ads {
public:
    static constexpr int FREE_CASH = 200;               // dollars of one free-cash video
    static constexpr int64_t FREE_CASH_COOLDOWN = 180;  // seconds from one free-cash reward to the next
    static constexpr double REWARD_GRACE = 0.6;         // a close without reward waits this long
    static constexpr double FOCUS_FALLBACK = 2.0;       // after focus returns with a video running
    static constexpr double LOAD_RETRY = 30.0;          // after a failed load
    static constexpr int64_t JUST_CLOSED_MS = 1200;     // the back button rests this long after a close

    struct Settings {
        std::string app_key;  // given to the SDK at start
        std::string zone;     // the zone of every rewarded request and show
    };

    // Process start: subscribes to the SDK's reports and initialises it. Without an SDK (or
    // with one that is not available) no video is ever ready; a development run still counts as
    // one where videos are possible, so their buttons show.
    void start(AdSdk* sdk, bool dev_run, Settings settings);

    bool enabled() const;
    bool busy() const { return busy_; }
    bool can_show_rewarded() const;
    // False at once (and `done` is never called) when no video can be shown now. Otherwise the
    // sequence starts and `done` comes exactly once, with whether the reward arrived; a show the
    // SDK refuses finishes before this returns.
    bool watch_rewarded(std::function<void(bool)> done);
    // Busy, or less than 1200 ms since the last close or finish.
    bool just_closed() const;
    // Whole seconds until the next free-cash video: max(0, free_cash_t + 180 - now).
    int64_t free_cash_wait(int64_t free_cash_t) const;
    static int64_t free_cash_wait(int64_t free_cash_t, int64_t now_unix);
    // The application has its focus back: a running sequence is finished 2.0 s later (for SDKs
    // that come back without a close report).
    void focus_regained();
    // One displayed frame: the SDK's frame, the waits that are due, then the frame's reports.
    void step(double real_dt);

    Signal<> reward_earned;   // the SDK granted a reward (the analytics service hears it too)
    Signal<> rewarded_ready;  // a rewarded video has loaded
    // Mutes the whole sound output while a video shows (true) and lifts it again (false).
    std::function<void(bool)> on_mute;
    Clock* clock = nullptr;   // for the free-cash wait; nullptr: the process clock

    // ---- inspection
    double now() const { return t_; }       // seconds of this service's own clock
    bool muted() const { return muted_; }
    const std::string& zone() const { return settings_.zone; }
    AdSdk* sdk() const { return sdk_; }

private:
    struct Wait {
        double due;
        enum Kind { Finish, Reload } kind;
        std::string zone;
    };
    void handle(const AdReport& r);
    void finish(const std::string& zone);
    void request(const std::string& zone);
    void set_muted(bool on);
    int64_t now_ms() const { return static_cast<int64_t>(t_ * 1000.0); }

    AdSdk* sdk_ = nullptr;
    bool dev_run_ = false;
    Settings settings_;
    bool busy_ = false;
    std::string busy_zone_;
    bool got_reward_ = false;
    std::function<void(bool)> on_done_;
    int64_t closed_ms_ = -100000;
    bool muted_ = false;
    double t_ = 0;
    std::vector<Wait> waits_;
    std::deque<AdReport> inbox_;
};

}  // namespace zb
