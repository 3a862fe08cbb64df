// The shell's start-up notices and system dialogs: the release notes at the end of start-up, the
// update notice waiting for the idle menu (the forced one held against both keys), the rating
// prompt after a screen closes, the exit question's clean quit, and the travel fade.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "data/save.h"
#include "shell/shell.h"
#include "platform/app/app.h"
#include "platform/core/files.h"
#include "ui/screens/host.h"
#include "support/find_button.h"

using namespace zb;

namespace {

struct Notices : ::testing::Test {
    bool phone = false;
    std::function<void(Save&)> before_shell;
    std::filesystem::path dir;
    std::unique_ptr<App> app;
    std::unique_ptr<Save> save;
    std::unique_ptr<Main> shell;

    void start() {
        dir = std::filesystem::temp_directory_path() / ("zb_notices_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        files::set_user_dir(dir.string());
        DevFlags f;
        f.headless = true;
        f.pretend_phone = phone;
        app = std::make_unique<App>();
        ASSERT_TRUE(app->init(f, AppOptions{"test", 450, 800})) << app->error();
        SaveOptions so;
        so.path = (dir / "save.cfg").string();
        so.legacy_path = (dir / "none.cfg").string();
        so.dev_run = true;  // the rating prompt can be due
        save = std::make_unique<Save>(so);
        save->start({});
        save->whats_new = Cat::WHATS_NEW;
        if (before_shell) before_shell(*save);
        Main::Options mo;
        mo.headless = true;
        shell = std::make_unique<Main>(*app, *save, nullptr, mo);
    }
    void TearDown() override {
        shell.reset();
        save.reset();
        app.reset();
        std::filesystem::remove_all(dir);
    }
    // Displayed frames as the application's loop runs them, timers included.
    void frames(int n, double dt = 1.0 / 60.0) {
        Runtime& rt = Runtime::main();
        for (int i = 0; i < n; ++i) {
            rt.begin_frame();
            rt.advance(dt, 1, shell->paused());
            shell->tick(dt);
            shell->frame(dt);
            rt.end_frame();
        }
    }
    void key(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        shell->event(e);
    }
    ui::Button* button(const std::string& text) { return find_button(shell->screens()->_dlg.root, text); }
    Save reread() {
        SaveOptions so;
        so.path = (dir / "save.cfg").string();
        so.legacy_path = (dir / "none.cfg").string();
        Save s(so);
        s.load_data();
        return s;
    }
};

}  // namespace

TEST_F(Notices, ReleaseNotesAtTheEndOfStartUpWhenDue) {
    before_shell = [](Save& s) { s.whats_new = 3; };
    start();
    frames(1);
    EXPECT_EQ(shell->open_screen_id(), "whatsnew");
    EXPECT_EQ(reread().whats_new, Cat::WHATS_NEW);
    // Once seen, the next start shows nothing.
    shell.reset();
    Main::Options mo;
    mo.headless = true;
    shell = std::make_unique<Main>(*app, *save, nullptr, mo);
    frames(1);
    EXPECT_EQ(shell->open_screen_id(), "");
}

TEST_F(Notices, UpdateNoticeWaitsForTheIdleMenu) {
    start();
    frames(1);
    ASSERT_NE(shell->update_checker(), nullptr);
    shell->open_screen("settings");
    UpdateInfo info;
    info.version = "9.0";
    info.title = "نسخه‌ی جدید";
    shell->update_checker()->update_available.emit(info);
    EXPECT_EQ(shell->open_screen_id(), "settings");
    shell->screens()->close();
    EXPECT_EQ(shell->open_screen_id(), "update");
    shell->screens()->close();
    frames(2);
    EXPECT_EQ(shell->open_screen_id(), "");  // shown once, then forgotten

    // Forced: neither the back button nor the pause key closes it, and no exit question opens.
    info.force = true;
    shell->update_checker()->update_available.emit(info);
    ASSERT_EQ(shell->open_screen_id(), "update_force");
    key(SDLK_AC_BACK);
    key(SDLK_ESCAPE);
    frames(2);
    EXPECT_EQ(shell->open_screen_id(), "update_force");
}

TEST_F(Notices, RatingPromptAfterAScreenClosesWhenDue) {
    before_shell = [](Save& s) { s.runs = 5; };
    start();
    frames(1);
    shell->rate_pending = true;
    shell->open_screen("help");
    shell->screens()->close();
    frames(30);  // 0.5 s: not yet
    EXPECT_EQ(shell->open_screen_id(), "");
    frames(30);
    EXPECT_EQ(shell->open_screen_id(), "rate");
    EXPECT_FALSE(shell->rate_pending);
    button("بعداً")->pressed.emit();
    // Put off by three days: the next request is dropped at once.
    shell->rate_pending = true;
    shell->open_screen("help");
    shell->screens()->close();
    EXPECT_FALSE(shell->rate_pending);
    frames(60);
    EXPECT_EQ(shell->open_screen_id(), "");
}

TEST_F(Notices, ExitQuestionEndsTheSessionCleanly) {
    phone = true;
    start();
    frames(1);
    ASSERT_TRUE(save->session_open);
    key(SDLK_AC_BACK);
    ASSERT_EQ(shell->open_screen_id(), "exit");
    ASSERT_NE(button("خروج"), nullptr);
    button("خروج")->pressed.emit();
    EXPECT_FALSE(save->session_open);
    EXPECT_FALSE(reread().session_open);  // saved: the next start counts no crash
}

TEST_F(Notices, CityChangeSwitchesBehindTheBlackThenLiftsIt) {
    start();
    save->cash = 5000;
    ASSERT_TRUE(shell->change_city("isfahan"));
    EXPECT_TRUE(shell->travelling);
    EXPECT_EQ(save->cash, 1000);   // bought at once
    EXPECT_EQ(save->city, "tehran");  // still behind the fade
    EXPECT_FALSE(shell->change_city("tabriz"));  // one travel at a time
    frames(36);                                  // 0.6 s
    EXPECT_EQ(save->city, "isfahan");
    EXPECT_EQ(reread().city, "isfahan");
    EXPECT_TRUE(shell->travelling);
    frames(120);
    EXPECT_FALSE(shell->travelling);
    EXPECT_EQ(shell->state, Main::St::MENU);
    // Too little cash for the next city: refused, nothing changes.
    EXPECT_FALSE(shell->change_city("tabriz"));
    EXPECT_FALSE(shell->travelling);
    EXPECT_EQ(save->city, "isfahan");
}
