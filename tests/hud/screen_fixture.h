/*
 * Gives screen tests a complete interface without a real shell or advertising SDK. SetUp prepares
 * a fresh profile directory, installs the fake clock, starts the save and the ads, and then builds
 * a host whose Screens object is wired to them. A test opens a screen, runs frames until it has
 * settled, finds widgets by their text and taps them through the host; what the screen asks for
 * ends up in the recorded calls. The clock, the name rules, the tweens and the portrait flag are
 * shared by the whole process, so TearDown must undo what would otherwise reach the next test.
 */
#pragma once
// A screen host in a view of its own, with a profile on a fake clock, a video service over a fake
// advertising SDK, an analytics log, and a shell that records what the screens ask of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/name_rules.h"
#include "data/save.h"
#include "platform/core/clock.h"
#include "platform/core/files.h"
#include "platform/core/rng.h"
#include "platform/ui/host.h"
#include "platform/ui/tween.h"
#include "services/ads.h"
#include "services/analytics.h"
#include "ui/notify.h"
#include "ui/screens/host.h"
#include "ui/uik.h"

namespace zbt {

// An advertising SDK whose every report the test gives by hand.
struct FakeAdSdk : zb::AdSdk {
    // Switches for the test: whether the SDK exists, whether a video is waiting, and whether show
    // may succeed.
    bool present = true, loaded = false, accept = true;
    int loads = 0, shows = 0;
    bool available() const override { return present; }
    // Reports success from inside the call, so the report callback can run before init returns.
    void init(const std::string&) override { say(zb::AdReport::Initialised, ""); }
    // Only counts the request. No video arrives until the test sets loaded and sends the Loaded
    // report, as video_ready does.
    void load(const std::string&) override { ++loads; }
    bool ready(const std::string&) const override { return loaded; }
    // Counts refused attempts too. A successful show uses up the video, so a second one needs
    // another video_ready; how the showing ended is for the test to report through say.
    bool show(const std::string&) override {
        ++shows;
        if (!accept || !loaded) return false;
        loaded = false;
        return true;
    }
    // The default zone matches the "z" given to ads.start in SetUp. Without a listener the report
    // is dropped.
    void say(zb::AdReport::Kind k, const std::string& zone = "z") {
        if (report) report({k, zone, ""});
    }
};

// The shell's side, recorded.
struct ShellCalls : zb::ScreenShell {
    std::vector<std::string> calls;
    // Kept apart from calls, so a toast does not disturb a comparison of the exact call order.
    std::vector<std::pair<std::string, zb::Color>> toasts;
    zb::Notify* notify_q = nullptr;
    void apply_settings() override { calls.push_back("apply_settings"); }
    void double_cash_with_ad() override { calls.push_back("double_cash_with_ad"); }
    void free_cash_with_ad() override { calls.push_back("free_cash_with_ad"); }
    // The argument becomes part of the recorded text, so "go_home" and "go_home(city)" count as
    // different calls.
    void go_home(bool city) override { calls.push_back(city ? "go_home(city)" : "go_home"); }
    void leave_match(bool reopen) override { calls.push_back(reopen ? "leave_match(reopen)" : "leave_match"); }
    zb::Notify* notify() override { return notify_q; }
    void quit_run() override { calls.push_back("quit_run"); }
    void reload_after_restore() override { calls.push_back("reload_after_restore"); }
    void resume() override { calls.push_back("resume"); }
    void retry() override { calls.push_back("retry"); }
    void revive() override { calls.push_back("revive"); }
    void revive_with_ad() override { calls.push_back("revive_with_ad"); }
    void set_orientation(const std::string& m) override { calls.push_back("set_orientation(" + m + ")"); }
    void toast(const std::string& t, zb::Color c) override { toasts.push_back({t, c}); }
    void wheel_spin_with_ad() override { calls.push_back("wheel_spin_with_ad"); }
    // Counts exact matches only: "leave_match" does not include "leave_match(reopen)".
    int count(const std::string& c) const {
        int n = 0;
        for (const auto& x : calls) n += x == c;
        return n;
    }
};

struct ScreenFixture : ::testing::Test {
    std::string dir;
    zb::FakeClock clock;
    // A fixed seed keeps whatever the profile draws at random the same from run to run.
    zb::Rng rng{7};
    std::unique_ptr<zb::Save> save;
    FakeAdSdk sdk;
    zb::Ads ads;
    zb::Analytics analytics;
    ShellCalls shell;
    std::unique_ptr<zb::ui::Host> host;
    // Both this and notify point into the tree owned by host. They change with each build and must
    // not be used after the host is reset.
    zb::Screens* s = nullptr;
    zb::Notify* notify = nullptr;
    std::vector<std::string> sounds;
    int closes = 0;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep tests that run in parallel out of each other's
        // files.
        dir = (std::filesystem::temp_directory_path() /
               ("zb_scr_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name()))
                  .string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        zb::files::set_user_dir(dir);
        clock.date = {2024, 3, 10};
        clock.unix = 1'710'000'000;
        // The installed clock is a member of this fixture, so TearDown has to uninstall it before
        // the fixture is destroyed.
        zb::Clock::install(&clock);
        // Clears extra word lists that an earlier test may have left behind, since they would
        // change which names are accepted.
        zb::NameRules::set_extra({}, {}, false);
        zb::SaveOptions o;
        o.path = dir + "/save.cfg";
        // Names a file that does not exist in the fresh directory, so there is no older profile to
        // pick up.
        o.legacy_path = dir + "/none.cfg";
        o.clock = &clock;
        o.rng = &rng;
        save = std::make_unique<zb::Save>(o);
        save->start({});
        ads.clock = &clock;
        ads.start(&sdk, false, {"key", "z"});
        ads.step(0.01);  // the SDK says it is initialised: a video is asked for
        build(false);
    }
    void TearDown() override {
        // The widgets go first, while the save, ads and shell they point to are still alive.
        host.reset();
        zb::UIK::set_portrait(false);
        zb::ui::Tweens::main().clear();
        zb::Clock::install(nullptr);
        std::filesystem::remove_all(dir);
    }
    // A new view and host (an interface rebuild), in portrait or landscape.
    void build(bool portrait) {
        // The old Screens object dies with the old host, so the pointer is cleared before the host
        // is replaced.
        s = nullptr;
        host = std::make_unique<zb::ui::Host>();
        // Set before any widget is made, so the screens are built for the same orientation as the
        // view size below.
        zb::UIK::set_portrait(portrait);
        host->set_view_size(portrait ? glm::vec2(720, 1280) : glm::vec2(1920, 1080));
        s = host->root().make<zb::Screens>();
        s->set_full_rect();
        notify = host->root().make<zb::Notify>();
        notify->set_full_rect();
        shell.notify_q = notify;
        s->main = &shell;
        s->save = save.get();
        s->ads = &ads;
        s->analytics = &analytics;
        s->play_sound = [this](const std::string& n, float, float) { sounds.push_back(n); };
        s->closed.connect([this] { ++closes; });
        host->layout();
    }
    // The profile as a new start would read it from the file.
    std::unique_ptr<zb::Save> reread() {
        // Reads the same file into a second object, so it sees only what was really written; a
        // change made in memory alone shows up as a difference.
        zb::SaveOptions o;
        o.path = dir + "/save.cfg";
        o.legacy_path = dir + "/none.cfg";
        o.clock = &clock;
        o.rng = &rng;
        auto r = std::make_unique<zb::Save>(o);
        r->load_data();
        return r;
    }
    // A video is loaded and the screens are told.
    void video_ready() {
        sdk.loaded = true;
        sdk.say(zb::AdReport::Loaded);
        // The step lets the ads service act on the report, as it does in the running game.
        ads.step(0.01);
    }
    void frame(float dt = 1.f / 60.f) {
        // Layout runs before the steps so they see current sizes, and again after them so a
        // following tap meets the final positions.
        host->layout();
        s->step(dt);
        notify->step(dt);
        zb::ui::Tweens::main().step(dt);
        ads.step(dt);
        host->layout();
    }
    void frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    // 40 frames of 1/60 second are about 0.67 seconds.
    void settle() { frames(40); }  // the fit and the pop-in are done

    // ---- finding and pressing ----
    static void walk(zb::ui::Control* c, const std::function<void(zb::ui::Control*)>& fn) {
        // Visits a widget before its children, in tree order. An absent root is simply skipped, so
        // searching with no screen open finds nothing.
        if (!c) return;
        fn(c);
        for (const auto& ch : c->children()) walk(ch.get(), fn);
    }
    // The text must match exactly and the button must be visible. If several match, the last in
    // tree order is returned; with no match the result is null.
    zb::ui::Button* button(const std::string& text) const {
        zb::ui::Button* out = nullptr;
        walk(s->_dlg.root, [&](zb::ui::Control* c) {
            if (auto* b = dynamic_cast<zb::ui::Button*>(c))
                if (b->text == text && b->is_visible_in_tree()) out = b;
        });
        return out;
    }
    // The order is that of the tree, which lets a test pick a button without text by its index.
    std::vector<zb::ui::Button*> buttons() const {
        std::vector<zb::ui::Button*> out;
        walk(s->_dlg.root, [&](zb::ui::Control* c) {
            if (auto* b = dynamic_cast<zb::ui::Button*>(c))
                if (b->is_visible_in_tree()) out.push_back(b);
        });
        return out;
    }
    bool has_text(const std::string& text) const {
        bool found = false;
        walk(s->_dlg.root, [&](zb::ui::Control* c) {
            if (auto* l = dynamic_cast<zb::ui::Label*>(c))
                if (l->text == text && l->is_visible_in_tree()) found = true;
        });
        return found;
    }
    // Matches a part of the text, for messages whose full wording does not matter; the last
    // visible match is returned.
    zb::ui::Label* label_with(const std::string& part) const {
        zb::ui::Label* out = nullptr;
        walk(s->_dlg.root, [&](zb::ui::Control* c) {
            if (auto* l = dynamic_cast<zb::ui::Label*>(c))
                if (l->text.find(part) != std::string::npos && l->is_visible_in_tree()) out = l;
        });
        return out;
    }
    // A finger's press and release on the middle of a widget, through the host's routing.
    void tap(zb::ui::Control* c) {
        // A failed ASSERT leaves only this helper. The test itself goes on after recording the
        // failure.
        ASSERT_NE(c, nullptr);
        host->layout();
        // The centre goes through the global transform, so the tap lands correctly even when the
        // screen has been scaled to fit the view.
        const glm::vec2 p = c->global_xform().apply(c->size() * 0.5f);
        host->pointer({zb::ui::PointerEvent::Down, p, 1, true});
        host->pointer({zb::ui::PointerEvent::Up, p, 1, true});
    }
    // The button is looked up at the moment of the call, so a screen that was rebuilt in between
    // is no problem.
    void tap(const std::string& text) { tap(button(text)); }
};

}  // namespace zbt
