#pragma once
// Ads: rewarded videos. No advertising network can be reached from this build, so this is the
// game's own stand-in: a "video" runs for a fixed time on the frame clock the shell gives and
// then grants its reward. It can be switched off (then no video can be shown, as when none is
// loaded), or told to close without the reward (a player who skips).
#include <cstdint>
#include <functional>

namespace zb {

class Ads {
public:
    static constexpr int FREE_CASH = 200;          // dollars of one free-cash video
    static constexpr double FREE_CASH_GAP = 180;   // seconds between two free-cash rewards
    static constexpr double LATE_REWARD_WAIT = 0.6;  // a close without reward waits this long for one
    static constexpr double JUST_CLOSED = 1.2;

    bool enabled = true;
    double video_length = 1.5;  // seconds a video "plays"
    bool grant = true;          // false: videos close without the reward
    // Raised with true when a video starts showing and with false when it has closed: the shell
    // mutes the sound meanwhile.
    std::function<void(bool)> on_mute;

    // Shows a rewarded video. False (and no callback, ever) when none can be shown: advertising
    // off or a video already showing. Otherwise `done` comes later, once, with whether the reward
    // arrived.
    bool watch_rewarded(std::function<void(bool)> done);
    bool can_show_rewarded() const { return enabled && !busy(); }
    // A video is showing.
    bool busy() const { return phase_ != Phase::Idle; }
    // A video is showing or closed less than JUST_CLOSED seconds ago.
    bool just_closed() const { return busy() || since_close_ < JUST_CLOSED; }
    // One displayed frame (also while the game is paused).
    void step(double dt);

    // Seconds until the next free cash may pay: max(0, free_cash_t + 180 - now).
    static double free_cash_wait(int64_t free_cash_t, int64_t now_unix);

    int shown() const { return shown_; }

private:
    enum class Phase { Idle, Playing, Late };
    Phase phase_ = Phase::Idle;
    double t_ = 0;
    double since_close_ = 1e9;
    int shown_ = 0;
    std::function<void(bool)> done_;
    void finish(bool rewarded);
};

}  // namespace zb
