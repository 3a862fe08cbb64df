// Run end, credit, revive, double and commit as the shell books them.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "game/world/run_book.h"

using namespace zb;

namespace {
struct FakeProfile : RunProfile {
    int cash = 0, best_score = 0, runs = 0, total_cops = 0, total_jacks = 0;
    std::map<std::string, int> reported;
    std::string finish_kind;  // a report of this kind finishes one mission
    std::vector<std::string> log;
    int best() const override { return best_score; }
    void add_cash(int n) override { cash += n; }
    bool spend(int n) override {
        if (cash < n) return false;
        cash -= n;
        return true;
    }
    std::vector<std::string> mission_report(const std::string& kind, int value, bool) override {
        reported[kind] = value;
        log.push_back(kind);
        if (kind == finish_kind) return {kind};
        return {};
    }
    // The profile's pending record, as the real one keeps it in its file.
    std::optional<PendingRun> held;
    std::vector<bool> same_run_flags;
    int writes = 0;
    void hold_run(const PendingRun& run, int c, bool same_run) override {
        held = run;
        cash += c;
        same_run_flags.push_back(same_run);
        ++writes;
        log.push_back("hold_run");
    }
    std::vector<std::string> count_run(const PendingRun& latest) override {
        held = latest;
        std::vector<std::string> done;
        for (const auto& f : held->feeds) {
            auto m = mission_report(f.kind, int(f.value), f.adds);
            done.insert(done.end(), m.begin(), m.end());
        }
        total_cops += int(held->cops), total_jacks += int(held->jacks);
        ++runs;
        log.push_back("record_run");
        best_score = std::max<int>(best_score, int(held->score));
        held.reset();
        ++writes;
        return done;
    }
};
struct FakeReporter : RunReporter {
    int ends = 0, submits = 0, money_events = 0;
    std::vector<bool> revived_flags;
    void chase_end(const RunSummary&, bool revived) override { ++ends, revived_flags.push_back(revived); }
    void submit(int, const RunSummary&) override { ++submits; }
    void money(const std::string&, int, const std::string&, const std::string&) override { ++money_events; }
};
RunTally tally(int score, double time) {
    RunTally t;
    t.score = score;
    t.time = time;
    t.max_stars = 3;
    t.near = 2;
    t.cops = 1;
    t.jacks = 1;
    return t;
}
}  // namespace

TEST(RunBook, EndReviveEndCommitsOnceWithWholeRunCash) {
    FakeProfile p;
    p.best_score = 500;
    p.cash = 200;
    FakeReporter r;
    RunBook b;
    b.start_run();
    int world_cash = 80;
    RunSummary s1 = b.end_run(tally(400, 50), "busted", world_cash, p, r);
    EXPECT_EQ(world_cash, 0);
    EXPECT_EQ(s1.cash, 80);
    EXPECT_FALSE(s1.new_best);
    b.after_beat();
    EXPECT_TRUE(b.over_info().can_revive);
    ASSERT_TRUE(b.revive(false, true, p, r));
    EXPECT_EQ(p.cash, 200 + 80 - zb::chase::REVIVE_COST);
    EXPECT_FALSE(b.revive(false, true, p, r));  // once a run
    world_cash = 45;
    RunSummary s2 = b.end_run(tally(700, 90), "drowned", world_cash, p, r);
    EXPECT_EQ(s2.cash, 45);
    EXPECT_TRUE(s2.new_best);  // against the best from before the run
    b.after_beat();
    EXPECT_FALSE(b.over_info().can_revive);
    EXPECT_EQ(r.ends, 2);
    EXPECT_EQ(r.submits, 2);
    EXPECT_EQ(r.revived_flags, (std::vector<bool>{false, true}));

    // Each end keeps the run's record pending with its credit (one write each); the second end
    // replaces the first's record.
    EXPECT_EQ(p.same_run_flags, (std::vector<bool>{false, true}));
    ASSERT_TRUE(p.held.has_value());
    EXPECT_EQ(p.held->score, 700);
    EXPECT_EQ(p.runs, 0) << "not counted before the result is left";
    bool did = false;
    b.commit(tally(700, 90.7), p, &did);
    EXPECT_TRUE(did);
    EXPECT_FALSE(p.held.has_value());
    EXPECT_EQ(p.reported["cash"], 125);  // both credits, not just the last
    EXPECT_EQ(p.reported["survive"], 90);
    EXPECT_EQ(p.runs, 1);
    EXPECT_EQ(p.log.back(), "record_run");
    b.commit(tally(700, 90), p, &did);
    EXPECT_FALSE(did);
    EXPECT_EQ(p.runs, 1);
    EXPECT_EQ(p.total_cops, 1);
}

TEST(RunBook, RefusalsChangeNothing) {
    FakeProfile p;
    p.cash = 100;  // short of the revive cost
    FakeReporter r;
    RunBook b;
    b.start_run();
    bool did = true;
    b.commit(tally(1, 1), p, &did);  // nothing ended yet
    EXPECT_FALSE(did);
    int world_cash = 0;
    RunSummary s = b.end_run(tally(10, 5), "busted", world_cash, p, r);
    EXPECT_EQ(s.cash, 0);
    EXPECT_EQ(r.money_events, 0);  // no credit of nothing
    EXPECT_FALSE(b.revive(false, true, p, r));
    EXPECT_EQ(p.cash, 100);
    EXPECT_FALSE(b.revive(true, false, p, r));  // not in OVER
    EXPECT_FALSE(b.can_double(true));           // nothing to double
    EXPECT_EQ(b.double_cash(true, p), 0);
    EXPECT_TRUE(b.revive(true, true, p, r));  // by video: free
    EXPECT_EQ(p.cash, 100);
}

TEST(RunBook, DoubleOnceAndCashMissionUsesCreditBeforeDoubling) {
    FakeProfile p;
    FakeReporter r;
    RunBook b;
    b.start_run();
    int world_cash = 60;
    b.end_run(tally(10, 5), "busted", world_cash, p, r);
    b.after_beat();
    EXPECT_EQ(b.double_cash(true, p), 60);
    EXPECT_EQ(p.cash, 120);
    EXPECT_EQ(b.over_info().cash, 120);
    EXPECT_EQ(b.over_info().cash_run, 60);
    EXPECT_EQ(b.double_cash(true, p), 0);
    // A revive and second end offer no second double.
    ASSERT_TRUE(b.revive(true, true, p, r));
    world_cash = 10;
    b.end_run(tally(20, 9), "busted", world_cash, p, r);
    b.after_beat();
    EXPECT_FALSE(b.can_double(true));
    EXPECT_EQ(b.over_info().doubled, true);
    b.commit(tally(20, 9), p);
    EXPECT_EQ(p.reported["cash"], 70);
}

TEST(RunBook, QuitSummaryHasNoReasonAndPendingMissionsComeFirst) {
    FakeProfile p;
    p.finish_kind = "near";
    FakeReporter r;
    RunBook b;
    b.start_run();
    b.add_pending({"stars"});
    int world_cash = 5;
    RunSummary s = b.end_run(tally(3, 2), std::nullopt, world_cash, p, r);
    EXPECT_FALSE(s.reason.has_value());
    EXPECT_FALSE(s.doubled.has_value());
    auto done = b.commit(tally(3, 2), p);
    EXPECT_EQ(done, (std::vector<std::string>{"stars", "near"}));
    // A new run clears the flags.
    b.start_run();
    EXPECT_FALSE(b.committed());
    EXPECT_FALSE(b.revived());
}
