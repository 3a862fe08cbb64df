/*
 * Lets a test press buttons and step frames by hand, then read the outcome from the profile, the
 * shell's records and the list of sounds. SetUp replaces process-wide state such as the clock, the
 * sound hook and the thumbnail reader, and TearDown puts it back. The screens are made only on the
 * first open, so a test can change the profile or the orientation before that.
 */
#pragma once
// A garage opened in a screen host with no display: a fresh profile in a temporary data folder,
// a fake clock, a shell that records what the screens ask of it, and the sounds the kit plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "data/name_rules.h"
#include "data/save.h"
#include "game/world/car_model_bridge.h"
#include "platform/core/clock.h"
#include "platform/core/files.h"
#include "platform/core/rng.h"
#include "platform/ui/host.h"
#include "platform/ui/tween.h"
#include "services/ads.h"
#include "services/dev_ads.h"
#include "services/analytics.h"
#include "ui/car_thumbs.h"
#include "ui/screens/garage.h"
#include "ui/screens/host.h"
#include "ui/notify.h"
#include "ui/uik.h"

struct FakeShell : zb::ScreenShell {
    int car_changed = 0, free_cash = 0;
    bool rate = false;
    std::vector<std::string> toasts;
    std::vector<std::string> opened;
    // Declared before the ad service, which is given a pointer to it: members go in reverse order,
    // so the service is destroyed first.
    zb::DevAdSdk sdk_;
    zb::Ads ads_;
    zb::Analytics analytics_;
    // A video service with the development video, loaded and ready as in a development run.
    FakeShell() {
        ads_.start(&sdk_, true, zb::Ads::Settings{"", "rewarded"});
        // At most 60 steps, one second of game time. If no video is ready by then the loop just
        // ends and nothing is reported.
        for (int i = 0; i < 60 && !ads_.can_show_rewarded(); ++i) ads_.step(1.0 / 60.0);
    }
    void on_car_changed() override { ++car_changed; }
    void set_rate_pending(bool on) override { rate = on; }
    void toast(const std::string& t, zb::Color) override { toasts.push_back(t); }
    void free_cash_with_ad() override { ++free_cash; }
    // Null by default and not owned; the test that sets it keeps the queue alive.
    zb::Notify* notify_q = nullptr;  // the cards' queue, when the test gives one
    zb::Notify* notify() override { return notify_q; }
    zb::Ads* ads() override { return &ads_; }
    zb::Analytics* analytics() override { return &analytics_; }
    // The id must match in full, as in "paint:red".
    bool has_event(const std::string& id) const {
        for (const auto& e : analytics_.events())
            if (e.id == id) return true;
        return false;
    }
};

struct GarageTest : ::testing::Test {
    std::string dir;
    zb::FakeClock clock;
    zb::Rng rng{7};
    // Points at the profile that Save::create hands out by reference; the fixture does not delete
    // it.
    zb::Save* save = nullptr;
    zb::ui::Host host;
    zb::Screens* screens = nullptr;
    FakeShell shell;
    std::vector<std::string> sounds;
    // Read once, when the host is made, so it has to be set before the first open.
    bool portrait = false;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = (std::filesystem::temp_directory_path() /
               ("zb_garage_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name()))
                  .string();
        std::filesystem::remove_all(dir);
        zb::files::set_user_dir(dir + "/data");
        clock.date = {2024, 3, 10};
        clock.unix = 1'710'000'000;
        zb::Clock::install(&clock);
        zb::NameRules::set_extra({}, {}, false);
        zb::install_car_models();
        zb::SaveOptions o;
        o.clock = &clock;
        o.rng = &rng;
        o.legacy_path = dir + "/none/save.cfg";
        save = &zb::Save::create(o, {});
        // The hook captures this fixture, which is why TearDown must remove it before the object
        // goes.
        zb::ui::set_sound_hook([this](const std::string& n) { sounds.push_back(n); });
        zb::CarThumbs::reset();
        // A blank 4 x 4 picture stands in for reading back a rendered view, which would need a
        // display.
        zb::CarThumbs::grab() = [](zb::OffscreenView&) { return zb::Image(4, 4); };
    }
    void TearDown() override {
        zb::ui::set_sound_hook(nullptr);
        zb::CarThumbs::reset();
        zb::CarThumbs::grab() = [](zb::OffscreenView& v) { return v.read_image(); };
        // The tween list is shared by the whole process; anything left in it would be stepped
        // during the next test.
        zb::ui::Tweens::main().clear();
        zb::UIK::set_portrait(false);
        zb::Clock::install(nullptr);
        std::filesystem::remove_all(dir);
    }
    void make_host() {
        zb::UIK::set_portrait(portrait);
        host.set_view_size(portrait ? glm::vec2(720, 1280) : glm::vec2(1920, 1080));
        screens = host.root().make<zb::Screens>();
        screens->main = &shell;
    }
    // Opens "garage" or "garage:SUB" and lets it settle.
    zb::Garage* open(const std::string& sub = "") {
        if (!screens) make_host();
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. If opening fails, the caller may get null and has to check.
        EXPECT_TRUE(screens->open(sub.empty() ? "garage" : "garage:" + sub));
        for (int i = 0; i < 4; ++i) frame();
        return garage();
    }
    // Null when no screen is open or the open one is not a garage.
    zb::Garage* garage() { return dynamic_cast<zb::Garage*>(screens->state.get()); }
    // Layout runs first so that the step works with current sizes, and again at the end so that
    // whatever the step or the tweens moved is in place when the test looks.
    void frame() {
        host.layout();
        screens->step(1.f / 60.f);
        zb::ui::Tweens::main().step(1.f / 60.f);
        host.layout();
    }
    void set_cash(int64_t n) {
        // Setting the field alone neither signals nor stores anything, hence the save that
        // follows.
        save->cash = n;
        save->save();
    }
    bool owns(int car) const {
        return std::find(save->owned.begin(), save->owned.end(), car) != save->owned.end();
    }
    // The first button under root whose text begins with `prefix`.
    static zb::ui::Button* find_button(zb::ui::Control* root, const std::string& prefix) {
        // Searches depth first, a parent before its children, and returns null when nothing fits.
        // An empty prefix finds nothing here, whereas count_buttons counts every button for it.
        if (!root) return nullptr;
        if (auto* b = dynamic_cast<zb::ui::Button*>(root))
            if (!prefix.empty() && b->text.rfind(prefix, 0) == 0) return b;
        for (const auto& c : root->children())
            if (auto* r = find_button(c.get(), prefix)) return r;
        return nullptr;
    }
    static int count_buttons(zb::ui::Control* root, const std::string& prefix) {
        if (!root) return 0;
        int n = 0;
        if (auto* b = dynamic_cast<zb::ui::Button*>(root))
            if (b->text.rfind(prefix, 0) == 0) ++n;
        for (const auto& c : root->children()) n += count_buttons(c.get(), prefix);
        return n;
    }
};
