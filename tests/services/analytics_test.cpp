// Analytics sends to its SDK only on a phone, outside a development run, with the SDK there; a
// development run keeps what it would have sent in its log, one event a line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "platform/core/files.h"
#include "services/ads.h"
#include "services/analytics.h"

using namespace zb;

namespace {
// The recording SDK here turns each call it receives into one line of text, and play raises a
// fixed run of events, so both tests compare whole sequences and order counts as much as content.
// The first test puts play through four start conditions and checks two records, the calls that
// reached the SDK and the events the service kept. The second starts without an SDK and reads the
// log file back.
struct Sdk : AnalyticsSdk {
    std::vector<std::string> calls;
    void set_info_log(bool on) override { calls.push_back(on ? "log on" : "log off"); }
    void set_build(const std::string& v) override { calls.push_back("build " + v); }
    void set_currencies(const std::vector<std::string>& l) override { calls.push_back("currencies " + l.at(0)); }
    void set_item_types(const std::vector<std::string>& l) override {
        calls.push_back("item types " + std::to_string(l.size()));
    }
    void init(const std::string& g, const std::string& s) override { calls.push_back("init " + g + " " + s); }
    // The value is cut to a whole number for the record: 61.5 seconds reads "design run:seconds
    // 61" here, while the log file keeps 61.5. Without a value the id stands alone, with no
    // trailing space.
    void design(const std::string& id, std::optional<double> v) override {
        calls.push_back("design " + id + (v ? " " + std::to_string(int(*v)) : ""));
    }
    void progression(const std::string& st, const std::string& part, std::optional<int64_t> score) override {
        calls.push_back("progression " + st + " " + part + (score ? " " + std::to_string(*score) : ""));
    }
    void resource(const std::string& flow, const std::string& cur, double amount, const std::string& type,
                  const std::string& id) override {
        calls.push_back("resource " + flow + " " + cur + " " + std::to_string(int(amount)) + " " + type + " " + id);
    }
};

// Both tests' expected lists follow this order. The one chase_end call accounts for four entries:
// the Fail progression with 1234, the stars, the seconds and the revive.
void play(Analytics& a) {
    a.chase_start();
    a.money("Source", 0, "run", "chase");  // nothing earned: nothing sent
    a.chase_end(1234, 4, 61.5, true);
    a.money("Sink", 150, "revive", "chase");
    a.design("wheel:spin:free");
}
}  // namespace

TEST(Analytics, ActiveOnlyOnAPhoneOutsideDevelopmentRunsWithTheSdk) {
    struct Case {
        bool phone, dev, sdk, active;
    };
    // The first case meets all three conditions; each of the others breaks exactly one, so a
    // condition that is no longer checked fails its own row.
    for (const Case& c : {Case{true, false, true, true}, Case{false, false, true, false}, Case{true, true, true, false},
                          Case{true, false, false, false}}) {
        Sdk sdk;
        Ads ads;
        Analytics a;
        a.start(c.phone, c.dev, c.sdk ? &sdk : nullptr, &ads, "1.5.5", {"g", "s"});
        EXPECT_EQ(a.active(), c.active);
        play(a);
        // Emitted by hand on an Ads that was never started: the event arrives through the pointer
        // given to start, and comes last in both lists.
        ads.reward_earned.emit();
        if (!c.active) {
            EXPECT_TRUE(sdk.calls.empty());
        } else {
            EXPECT_EQ(sdk.calls, (std::vector<std::string>{
                                     "log off", "build 1.5.5", "currencies dollars", "item types 8", "init g s",
                                     "progression Start Chase", "progression Fail Chase 1234", "design run:stars 4",
                                     "design run:seconds 61", "design run:revive",
                                     "resource Sink dollars 150 revive chase", "design wheel:spin:free",
                                     "design ad:rewarded"}));
        }
        // Either way the game's record of what it raised is the same.
        std::vector<std::string> ids;
        // Only kind and id are compared, so the Fail entry has no 1234 here.
        for (const AnalyticsEvent& e : a.events()) ids.push_back(e.kind + " " + e.id);
        EXPECT_EQ(ids, (std::vector<std::string>{"progression Start:Chase", "progression Fail:Chase", "design run:stars",
                                                 "design run:seconds", "design run:revive",
                                                 "resource Sink:dollars:revive:chase", "design wheel:spin:free",
                                                 "design ad:rewarded"}));
    }
}

TEST(Analytics, DevelopmentLogOneEventALine) {
    // The process id in the name keeps test processes running side by side out of each other's
    // log.
    const auto dir = std::filesystem::temp_directory_path() / ("zb_alog_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Analytics a;
    a.start(false, true, nullptr, nullptr, "", {});
    a.log_path = (dir / "analytics.log").string();
    play(a);
    // When nothing can be read the text is empty, and the comparison below fails instead of the
    // read.
    const std::string log = files::read_text(a.log_path).value_or("");
    EXPECT_EQ(log,
              "progression Start:Chase\nprogression Fail:Chase 1234\ndesign run:stars 4\ndesign run:seconds 61.5\n"
              "design run:revive\nresource Sink:dollars:revive:chase 150\ndesign wheel:spin:free\n");
    // Reached even when the comparison fails, since EXPECT_EQ does not leave the test.
    std::filesystem::remove_all(dir);
}
