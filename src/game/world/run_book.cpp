#include "game/world/run_book.h"

#include <algorithm>
#include <cmath>

namespace zb {

void RunBook::start_run() {
    revived_ = committed_ = doubled_ = ended_ = held_ = false;
    five_star = false;
    best_taken_ = false;
    cash_total_ = 0;
    pending_.clear();
    over_ = RunSummary{};
}

RunSummary RunBook::end_run(const RunTally& t, std::optional<std::string> reason, int& world_run_cash,
                            RunProfile& p, RunReporter& r, bool in_match) {
    if (!best_taken_) {
        // A revived run's second end still compares with the best from before this run.
        best_before_ = p.best();
        best_taken_ = true;
    }
    RunSummary s;
    s.score = t.score;
    s.time = t.time;
    s.stars = t.max_stars;
    s.near = t.near;
    s.cops = t.cops;
    s.jacks = t.jacks;
    s.new_best = t.score > best_before_;
    s.reason = std::move(reason);
    r.chase_end(s, revived_);
    if (!in_match) r.submit(s.score, s);
    // Credit: a cash of 0 sends nothing and credits nothing. The run's record is kept pending in
    // the same write, so however the game ends from here the run is counted once.
    const int cash = std::max(world_run_cash, 0);
    if (cash > 0) {
        r.money("Source", cash, "run", "chase");
        s.cash = cash;
        cash_total_ += cash;
    }
    p.hold_run(record(t), cash, held_);
    held_ = true;
    world_run_cash = 0;
    ended_ = true;
    over_ = s;
    return s;
}

PendingRun RunBook::record(const RunTally& t) const {
    chase::RunCounts c;
    c.near = t.near;
    c.cops = t.cops;
    c.survive = static_cast<int>(std::floor(t.time));
    c.stars = t.max_stars;
    // The whole run's credited cash, across a revive, before any double.
    c.cash = cash_total_;
    c.jacks = t.jacks;
    c.shop = t.shop;
    c.melon = t.melons;
    c.smash = t.smashed;
    c.lamp = t.lamps;
    c.deliver = t.deliveries;
    c.barricade = t.barricades;
    PendingRun r;
    r.score = t.score;
    r.time = t.time;
    r.stars = t.max_stars;
    r.cops = t.cops;
    r.jacks = t.jacks;
    for (const chase::MissionFeed& f : chase::commit_feeds(c)) r.feeds.push_back({f.kind, f.value, f.adds});
    return r;
}

void RunBook::after_beat() {
    over_.can_revive = !revived_;
    over_.doubled = doubled_;
}

bool RunBook::revive(bool by_video, bool in_over, RunProfile& p, RunReporter& r) {
    if (revived_ || !in_over) return false;
    if (!by_video) {
        if (!p.spend(chase::REVIVE_COST)) return false;
        r.money("Sink", chase::REVIVE_COST, "revive", "chase");
    }
    revived_ = true;
    return true;
}

bool RunBook::can_double(bool in_over) const {
    return in_over && !doubled_ && !over_.doubled.value_or(false) && over_.cash > 0;
}

int RunBook::double_cash(bool in_over, RunProfile& p) {
    if (!can_double(in_over)) return 0;
    const int bonus = over_.cash;
    p.add_cash(bonus);
    over_.cash_run = bonus;
    over_.cash = 2 * bonus;
    over_.doubled = true;
    doubled_ = true;
    return bonus;
}

std::vector<std::string> RunBook::commit(const RunTally& t, RunProfile& p, bool* did) {
    if (did) *did = false;
    if (committed_ || !ended_) return {};
    committed_ = true;
    if (did) *did = true;
    std::vector<std::string> done = std::move(pending_);
    pending_.clear();
    // The world still holds the ended run: its counts now are the run's.
    std::vector<std::string> m = p.count_run(record(t));
    done.insert(done.end(), m.begin(), m.end());
    return done;
}

}  // namespace zb
