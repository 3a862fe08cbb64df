#pragma once
// The game's own stand-in for an advertising SDK, for builds that have none (this desktop
// build): a short local "video" that the shell shows as a full-view card, played on the real
// frame clock. How it ends is a developer's choice (--ads): it grants the reward before closing,
// closes without it, never loads, or closes first and grants the reward a moment later.
#include <string>

#include "services/ads.h"

namespace zb {

class DevAdSdk : public AdSdk {
public:
    enum class Mode { Reward, NoReward, Fail, Late };
    static constexpr double LOAD_TIME = 0.5;    // seconds from a request to the report
    static constexpr double VIDEO_TIME = 2.0;   // seconds a video plays
    static constexpr double LATE_REWARD = 0.3;  // Late: the reward this long after the close

    explicit DevAdSdk(Mode m = Mode::Reward) : mode(m) {}
    // "reward", "noreward", "fail", "late"; false for anything else.
    static bool parse_mode(const std::string& s, Mode* out);

    Mode mode;
    bool present = true;  // false: no SDK on this device

    bool available() const override { return present; }
    void init(const std::string& app_key) override;
    void load(const std::string& zone) override;
    bool ready(const std::string& zone) const override;
    bool show(const std::string& zone) override;
    void step(double dt) override;

    // The video being shown (for the shell's card): whether one plays and the seconds left.
    bool playing() const { return playing_; }
    double left() const { return playing_ ? VIDEO_TIME - play_t_ : 0; }

private:
    void say(AdReport::Kind k, const std::string& zone);
    bool inited_ = false;
    bool loading_ = false, loaded_ = false;
    double load_t_ = 0;
    std::string zone_;
    bool playing_ = false;
    double play_t_ = 0;
    double late_t_ = -1;  // seconds until the late reward; -1 none
    bool said_open_ = false;
};

}  // namespace zb
