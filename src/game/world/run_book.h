#pragma once
// The shell's book of one run: the summary made at each end, the cash credit, the one revive,
// the one double and the one commit. It talks to the profile and the reporting services through
// two small interfaces so that the whole run-end sequence can be checked without a window.
#include <optional>
#include <string>
#include <vector>

#include "data/save.h"
#include "game/world/chase_rules.h"

namespace zb {

struct RunSummary {
    int score = 0;
    double time = 0;
    int stars = 1;
    int cash = 0;
    int near = 0;
    int cops = 0;
    int jacks = 0;
    bool new_best = false;
    std::vector<std::string> missions;  // always empty: completed missions are toasted later
    bool can_revive = false;
    std::optional<std::string> reason;  // absent after a quit
    std::optional<bool> doubled;        // absent after a quit
    std::optional<int> cash_run;        // present only after a double
};

// What the world holds when a run ends (it still holds it at the commit).
struct RunTally {
    int score = 0;
    double time = 0;
    int max_stars = 1;
    int near = 0, cops = 0, jacks = 0;
    int shop = 0, melons = 0, smashed = 0, lamps = 0, deliveries = 0, barricades = 0;
};

// The profile operations a run end needs.
class RunProfile {
public:
    virtual ~RunProfile() = default;
    virtual int best() const = 0;
    virtual void add_cash(int n) = 0;
    virtual bool spend(int n) = 0;
    // Missions finished by this report (their texts or ids).
    virtual std::vector<std::string> mission_report(const std::string& kind, int value, bool cumulative) = 0;
    // At each end of a run: the run's record kept pending and its cash credited, in one write
    // (`same_run`: a revived run's later end, replacing its earlier record).
    virtual void hold_run(const PendingRun& run, int cash, bool same_run) = 0;
    // At the commit: the pending record, brought up to `latest`, counted (missions, totals,
    // record list) and cleared, in one write. The missions it completed.
    virtual std::vector<std::string> count_run(const PendingRun& latest) = 0;
};

// Analytics and leaderboards; both optional at run time.
class RunReporter {
public:
    virtual ~RunReporter() = default;
    virtual void chase_end(const RunSummary&, bool revived) { (void)revived; }
    virtual void submit(int score, const RunSummary&) { (void)score; }
    virtual void money(const std::string& flow, int amount, const std::string& item_type, const std::string& id) {
        (void)flow, (void)amount, (void)item_type, (void)id;
    }
};

class RunBook {
public:
    // At every run start.
    void start_run();

    // An end of the run (game over, or a quit with no reason). Takes the world's run cash (and
    // zeroes it), credits it, reports and submits. `in_match` skips the leaderboard submit: the
    // match result goes out instead.
    RunSummary end_run(const RunTally& t, std::optional<std::string> reason, int& world_run_cash,
                       RunProfile& p, RunReporter& r, bool in_match = false);

    // After the end beat: what the result screen shows.
    void after_beat();

    // Refused (false) after a first revive, outside OVER, or when the cash is short.
    bool revive(bool by_video, bool in_over, RunProfile& p, RunReporter& r);
    bool can_revive_now(bool in_over) const { return in_over && !revived_; }

    bool can_double(bool in_over) const;
    // Pays the bonus; returns it (0 when refused).
    int double_cash(bool in_over, RunProfile& p);

    // Once per ended run. Returns the missions it completed (pending ones first); `did` false when
    // the commit did nothing.
    std::vector<std::string> commit(const RunTally& t, RunProfile& p, bool* did = nullptr);

    // The run's record as the profile keeps it: the counts of the tally, the whole run's credited
    // cash before any double, and the mission reports of the commit in their order.
    PendingRun record(const RunTally& t) const;

    // Missions completed while the run went on (stars, jack).
    void add_pending(const std::vector<std::string>& m) { pending_.insert(pending_.end(), m.begin(), m.end()); }

    const RunSummary& over_info() const { return over_; }
    bool revived() const { return revived_; }
    bool committed() const { return committed_; }
    bool ended() const { return ended_; }
    bool doubled() const { return doubled_; }
    // Cash credited over the whole run, before any double.
    int run_cash_total() const { return cash_total_; }
    bool five_star = false;

private:
    RunSummary over_;
    std::vector<std::string> pending_;
    bool revived_ = false, committed_ = false, doubled_ = false, ended_ = false, held_ = false;
    int best_before_ = 0;
    bool best_taken_ = false;
    int cash_total_ = 0;
};

}  // namespace zb
