// The screens in the running shell: every switch stored and applied, the erase back to a first
// start, the tutorial between the start and the chase, every screen opened and closed by touch and
// by the back key in both orientations and kept over a rebuild, the pause and the game over, the
// rewarded actions, and the analytics events of runs, a purchase and a crash report.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

#include "data/fa.h"
#include "data/name_rules.h"
#include "data/save.h"
#include "shell/shell.h"
#include "platform/app/app.h"
#include "platform/core/files.h"
#include "platform/render/png.h"
#include "platform/ui/containers.h"
#include "platform/ui/widgets.h"
#include "services/sfx.h"
#include "ui/menu.h"
#include "ui/notify.h"
#include "ui/screens/garage.h"
#include "ui/screens/host.h"
#include "ui/screens/settings.h"
#include "ui/screens/shop.h"
#include "ui/uik.h"

using namespace zb;

namespace {

struct ScreensShell : ::testing::Test {
    bool phone = false;
    virtual void before_shell() {}
    std::filesystem::path dir;
    std::unique_ptr<App> app;
    std::unique_ptr<Save> save;
    std::unique_ptr<Main> shell;
    std::function<void(bool)> video;  // the outcome of the video being shown, when one is

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("zb_shscr_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        files::set_user_dir(dir.string());
        DevFlags f;
        f.headless = true;
        f.pretend_phone = phone;
        app = std::make_unique<App>();
        ASSERT_TRUE(app->init(f, AppOptions{"test", 450, 800})) << app->error();
        save = std::make_unique<Save>(options());
        save->start({});
        save->cash = 1000;
        save->tutorial_seen = true;
        save->save();
        before_shell();
        make_shell();
    }
    SaveOptions options() const {
        SaveOptions so;
        so.path = (dir / "save.cfg").string();
        so.legacy_path = (dir / "none.cfg").string();
        return so;
    }
    void make_shell() {
        shell.reset();
        Main::Options mo;
        mo.headless = true;
        shell = std::make_unique<Main>(*app, *save, nullptr, mo);
        shell->watch_rewarded = [this](std::function<void(bool)> cb) {
            video = std::move(cb);
            return true;
        };
    }
    void TearDown() override {
        shell.reset();
        save.reset();
        app.reset();
        UIK::set_portrait(false);
        std::filesystem::remove_all(dir);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            shell->tick(1.0 / 60.0);
            shell->frame(1.0 / 60.0);
        }
    }
    void ui_frames(int n) {
        for (int i = 0; i < n; ++i) shell->frame(1.0 / 60.0);
    }
    // A start from the menu walks the driver to the car first; the tutorial (when due) or the
    // chase follows.
    void walk_intro() {
        for (int i = 0; i < 60 * 6 && shell->state == Main::St::PLAY && !shell->world.chasing &&
                        shell->open_screen_id() != "tutorial";
             ++i)
            frames(1);
    }
    Screens& screens() { return *shell->screens(); }
    static void walk(ui::Control* c, const std::function<void(ui::Control*)>& fn) {
        if (!c) return;
        fn(c);
        for (const auto& ch : c->children()) walk(ch.get(), fn);
    }
    ui::Button* button(const std::string& text) {
        ui::Button* out = nullptr;
        walk(screens()._dlg.root, [&](ui::Control* c) {
            if (auto* b = dynamic_cast<ui::Button*>(c))
                if (b->text == text && b->is_visible_in_tree()) out = b;
        });
        return out;
    }
    std::vector<ui::Button*> switch_buttons() {
        std::vector<ui::Button*> out;
        walk(screens()._dlg.root, [&](ui::Control* c) {
            if (auto* b = dynamic_cast<ui::Button*>(c))
                if (b->text == "روشن" || b->text == "خاموش") out.push_back(b);
        });
        return out;
    }
    // A press and release of the mouse on the middle of a widget, as the window gives them.
    void tap(ui::Control* c) {
        ASSERT_NE(c, nullptr);
        shell->draw(app->drawable_width(), app->drawable_height());  // lays the view out
        const glm::vec2 p = c->global_xform().apply(c->size() * 0.5f);
        const glm::vec2 view = UIK::view_size();
        const int x = static_cast<int>(p.x / view.x * static_cast<float>(app->drawable_width()));
        const int y = static_cast<int>(p.y / view.y * static_cast<float>(app->drawable_height()));
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        shell->event(e);
        e.type = SDL_MOUSEBUTTONUP;
        shell->event(e);
    }
    void tap(const std::string& text) { tap(button(text)); }
    void key(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        shell->event(e);
    }
    void rotate() {
        shell->set_orientation(save->orientation == "portrait" ? "landscape" : "portrait");
        ui_frames(3);
    }
    std::vector<std::string> event_ids(size_t from = 0) const {
        std::vector<std::string> out;
        const auto& ev = shell->analytics.events();
        for (size_t i = from; i < ev.size(); ++i) out.push_back(ev[i].id);
        return out;
    }
};

}  // namespace

TEST_F(ScreensShell, EverySwitchIsStoredAndAppliedAtOnce) {
    shell->start_game(false);
    frames(30);
    shell->pause();
    shell->resume();
    // Settings are opened from the menu; the effects are read off the world as it stands.
    shell->go_home();
    shell->open_screen("settings");
    ui_frames(40);
    const char* fields[] = {"sound", "music", "vibration", "shadows", "pedestrians"};
    for (int i = 0; i < 5; ++i) {
        std::vector<ui::Button*> sw = switch_buttons();
        ASSERT_EQ(sw.size(), 5u);
        tap(sw[size_t(i)]);
        ui_frames(40);
        EXPECT_FALSE(save->setting(fields[i])) << fields[i];
        Save disk(options());
        disk.load_data();
        EXPECT_FALSE(disk.setting(fields[i])) << fields[i];
        EXPECT_EQ(shell->open_screen_id(), "settings");
    }
    // Shadows: off in the world, its light and the scene's sun from the next frame on.
    EXPECT_FALSE(shell->world.shadows_on());
    EXPECT_FALSE(shell->world.lighting.sun_shadows);
    ui_frames(1);
    EXPECT_FALSE(shell->scene.scene.sun.shadows);
    EXPECT_FALSE(shell->world.pedestrians_on());
    for (int i = 0; i < 5; ++i) tap(switch_buttons()[size_t(i)]), ui_frames(40);
    EXPECT_TRUE(shell->world.shadows_on());
    ui_frames(1);
    EXPECT_TRUE(shell->scene.scene.sun.shadows);
    EXPECT_TRUE(shell->world.pedestrians_on());
    // In safe graphics the pedestrians stay off whatever the switch says.
    save->safe_gfx = true;
    shell->apply_settings();
    EXPECT_TRUE(save->pedestrians);
    EXPECT_FALSE(shell->world.pedestrians_on());
}

TEST_F(ScreensShell, SoundOffStopsTheLoopsThroughApplySettings) {
    Sfx::Options so;
    so.open_device = false;
    so.start_music = false;
    Sfx sfx(so);
    sfx.bind_settings([this] { return save->sound; }, [this] { return save->music; });
    shell.reset();
    Main::Options mo;
    mo.headless = true;
    shell = std::make_unique<Main>(*app, *save, &sfx, mo);
    sfx.set_engine(true, 0.5);
    sfx.set_siren(1.0);
    ASSERT_TRUE(sfx.mixer().playing(Sfx::ENGINE));
    save->sound = false;
    shell->apply_settings();
    EXPECT_FALSE(sfx.mixer().playing(Sfx::ENGINE));
    EXPECT_EQ(sfx.siren_level(""), 0.0);
    shell.reset();
}

TEST_F(ScreensShell, EraseReturnsToAFirstStartWithoutARestart) {
    save->cash = 7777;
    save->runs = 12;
    save->record_run(5000, 90, 4);
    save->save();
    shell->open_screen("settings");
    ui_frames(40);
    tap("پاک کردن اطلاعات بازی");
    ui_frames(40);
    ASSERT_EQ(shell->open_screen_id(), "reset");
    tap("آره، پاک کن");
    EXPECT_TRUE(shell->reload_requested());
    // The owner builds the shell anew on the profile as it now stands.
    make_shell();
    ui_frames(5);
    EXPECT_EQ(shell->state, Main::St::MENU);
    EXPECT_EQ(shell->open_screen_id(), "");
    EXPECT_EQ(save->cash, 0);
    EXPECT_EQ(save->runs, 0);
    EXPECT_TRUE(save->top_runs.empty());
    EXPECT_FALSE(save->tutorial_seen);
    // A first start's run begins with the steering tutorial, after the walk to the car.
    shell->start_game(true);
    walk_intro();
    EXPECT_EQ(shell->open_screen_id(), "tutorial");
}

TEST_F(ScreensShell, TheTutorialStandsBetweenTheStartAndTheChase) {
    save->tutorial_seen = false;
    shell->start_game(true);
    ASSERT_EQ(shell->state, Main::St::PLAY);
    walk_intro();
    EXPECT_EQ(shell->open_screen_id(), "tutorial");
    EXPECT_FALSE(shell->world.chasing);
    EXPECT_FALSE(shell->hud()->visible);
    // No pause, no back key; a rebuild brings it back with its action.
    shell->pause();
    EXPECT_FALSE(shell->paused());
    key(SDLK_AC_BACK);
    key(SDLK_ESCAPE);
    EXPECT_EQ(shell->open_screen_id(), "tutorial");
    EXPECT_FALSE(shell->paused());
    rotate();
    ASSERT_EQ(shell->open_screen_id(), "tutorial");
    frames(60 * 3);
    tap("فهمیدم");  // not yet
    EXPECT_EQ(shell->open_screen_id(), "tutorial");
    frames(60 * 3);
    tap("فهمیدم");
    EXPECT_EQ(shell->open_screen_id(), "");
    EXPECT_TRUE(shell->world.chasing);
    EXPECT_TRUE(shell->hud()->visible);
    EXPECT_TRUE(save->tutorial_seen);
    int starts = 0;
    for (const std::string& id : event_ids()) starts += id == "Start:Chase";
    EXPECT_EQ(starts, 1);
    // Confirmed once: the next run starts at once.
    shell->world._end("busted");
    frames(60);
    shell->retry();
    frames(5);  // the old run goes, the new one is built and sent to the GPU, then it starts
    EXPECT_TRUE(shell->world.chasing);
    EXPECT_FALSE(shell->world.game_ended);
}

TEST_F(ScreensShell, EveryScreenOpensClosesByTouchAndBackInBothOrientationsAndSurvivesARebuild) {
    struct Case {
        const char* id;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"settings", [this] { shell->open_screen("settings"); }},
        {"help", [this] { shell->open_screen("help"); }},
        {"shop", [this] { shell->open_screen("shop"); }},
        {"missions", [this] { shell->open_screen("missions"); }},
        {"daily", [this] { shell->open_screen("daily"); }},
        {"records", [this] { shell->open_screen("records"); }},
        {"reset", [this] { open_reset_confirm(screens()); }},
        {"wheel", [this] { open_wheel(screens(), "shop", "garage"); }},
        {"claims", [this] { shell->claims_paid(300, {{claim_text("duel_win"), 300}}), ui_frames(2); }},
    };
    for (int orientation = 0; orientation < 2; ++orientation) {
        for (const Case& c : cases) {
            c.open();
            ui_frames(40);
            ASSERT_EQ(shell->open_screen_id(), c.id);
            // A rebuild (a rotation and back) keeps it open, in the new layout.
            rotate();
            EXPECT_EQ(shell->open_screen_id(), c.id) << c.id;
            rotate();
            ASSERT_EQ(shell->open_screen_id(), c.id) << c.id;
            ui_frames(40);
            // By touch on its close control.
            tap(screens()._dlg.close);
            if (std::string(c.id) == "wheel") {
                EXPECT_EQ(shell->open_screen_id(), "shop");  // its return target survived
                tap(screens()._dlg.close);
                EXPECT_EQ(shell->open_screen_id(), "garage");
                screens().close();
            }
            EXPECT_EQ(shell->open_screen_id(), "") << c.id;
            // By the back key.
            c.open();
            ui_frames(40);
            ASSERT_EQ(shell->open_screen_id(), c.id);
            key(SDLK_AC_BACK);
            EXPECT_EQ(shell->open_screen_id(), "") << c.id;
            EXPECT_EQ(shell->state, Main::St::MENU);
        }
        rotate();  // the other orientation
    }
}

TEST_F(ScreensShell, PauseByTouchAndByTheBackKey) {
    shell->start_game(false);
    frames(30);
    shell->pause();
    ui_frames(40);
    ASSERT_EQ(shell->open_screen_id(), "pause");
    EXPECT_TRUE(shell->paused());
    tap("ادامه");
    EXPECT_FALSE(shell->paused());
    EXPECT_EQ(shell->open_screen_id(), "");
    key(SDLK_AC_BACK);
    EXPECT_TRUE(shell->paused());
    ui_frames(40);
    // Its music switch: stored, applied, the pause rebuilt in place and still paused.
    ui::Control* row_last = nullptr;
    walk(screens()._dlg.root, [&](ui::Control* c) {
        if (auto* b = dynamic_cast<ui::Button*>(c))
            if (b->text.empty()) row_last = b;
    });
    tap(row_last);
    EXPECT_FALSE(save->music);
    EXPECT_TRUE(shell->paused());
    EXPECT_EQ(shell->open_screen_id(), "pause");
    rotate();
    EXPECT_EQ(shell->open_screen_id(), "pause");
    EXPECT_TRUE(shell->paused());
    key(SDLK_AC_BACK);
    EXPECT_FALSE(shell->paused());
    shell->pause();
    ui_frames(40);
    shell->world.run_cash = 25;
    tap("خانه");
    EXPECT_EQ(shell->state, Main::St::MENU);
    EXPECT_EQ(save->cash, 1025);
    EXPECT_EQ(save->runs, 1);
}

TEST_F(ScreensShell, GameOverOffersAndItsWaysOn) {
    shell->start_game(false);
    frames(30);
    shell->world.run_cash = 60;
    shell->world._end("drowned");
    frames(60);
    ASSERT_EQ(shell->open_screen_id(), "over");
    EXPECT_EQ(screens()._dlg.title->text, "غرق شدی!");
    key(SDLK_AC_BACK);
    EXPECT_EQ(shell->open_screen_id(), "over");
    ui_frames(40);
    ASSERT_NE(button("ادامه  ۱۵۰ دلار"), nullptr);
    ASSERT_NE(button("ادامه با تبلیغ"), nullptr);
    ASSERT_NE(button("۲ برابر پول  +۶۰"), nullptr);
    // The double: once the video rewards, the screen comes back without its row.
    tap("۲ برابر پول  +۶۰");
    ASSERT_TRUE(video);
    video(true);
    ui_frames(40);
    EXPECT_EQ(save->cash, 1120);
    EXPECT_EQ(button("۲ برابر پول  +۶۰"), nullptr);
    EXPECT_EQ(button("۲ برابر پول  +۱۲۰"), nullptr);
    // A rotation keeps the screen and what it shows: the doubled cash, no second double.
    rotate();
    ASSERT_EQ(shell->open_screen_id(), "over");
    ui_frames(40);
    EXPECT_EQ(button("۲ برابر پول  +۶۰"), nullptr);
    ASSERT_NE(button("ادامه  ۱۵۰ دلار"), nullptr);
    // Revive for cash; the second end has no continue row.
    tap("ادامه  ۱۵۰ دلار");
    EXPECT_EQ(shell->state, Main::St::PLAY);
    EXPECT_EQ(save->cash, 970);
    frames(30);
    shell->world._end("busted");
    frames(60);
    ui_frames(40);
    EXPECT_EQ(button("ادامه  ۱۵۰ دلار"), nullptr);
    EXPECT_EQ(button("ادامه با تبلیغ"), nullptr);
    EXPECT_EQ(screens()._dlg.title->text, "دستگیر شدی!");
    tap("رفتن به شهری دیگر");
    EXPECT_EQ(shell->state, Main::St::MENU);
    EXPECT_EQ(shell->open_screen_id(), "city");
    EXPECT_EQ(save->runs, 1);
}

TEST_F(ScreensShell, FreeCashAndWheelVideosPayWhenTheyReward) {
    shell->open_screen("shop");
    ui_frames(40);
    const int64_t cash = save->cash;
    shell->free_cash_with_ad();
    ASSERT_TRUE(video);
    video(false);
    EXPECT_EQ(save->cash, cash);
    shell->free_cash_with_ad();
    video(true);
    EXPECT_EQ(save->cash, cash + Ads::FREE_CASH);
    EXPECT_EQ(shell->notify()->shown().title, "۲۰۰ دلار به حسابت اضافه شد");
    ui_frames(2);
    EXPECT_NE(button("۳:۰۰"), nullptr);
    video = nullptr;
    shell->free_cash_with_ad();  // the cool-down runs
    EXPECT_FALSE(video);
    // A wheel video won away from the wheel: drawn and paid at once.
    shell->wheel_spin_with_ad();
    ASSERT_TRUE(video);
    const int64_t before = save->cash;
    video(true);
    EXPECT_GT(save->cash, before);
    EXPECT_EQ(save->wheel_ads_left(), 2);
    // With the wheel open it spins the wheel.
    open_wheel(screens());
    ui_frames(40);
    shell->wheel_spin_with_ad();
    video(true);
    EXPECT_EQ(save->wheel_ads_left(), 1);
    EXPECT_EQ(shell->analytics.events().back().id, "wheel:spin:ad");
    save->wheel_ad_day = save->today_here();
    save->wheel_ads = Save::WHEEL_ADS_PER_DAY;
    video = nullptr;
    shell->wheel_spin_with_ad();
    EXPECT_FALSE(video);
}

// Every counter on the view shows the balance before the prize while the wheel turns: the wheel's
// own and the menu's beside it; both show the prize once it stops, or once the wheel is gone.
TEST_F(ScreensShell, EveryCashCounterWaitsForTheWheelToStop) {
    auto header = [this] {
        ui::Label* out = nullptr;
        walk(screens()._dlg.root, [&](ui::Control* c) {
            if (auto* l = dynamic_cast<ui::Label*>(c); l && !out && l->text.find("٬") != std::string::npos) out = l;
        });
        return out ? out->text : std::string();
    };
    for (bool close_mid_spin : {false, true}) {
        save->wheel_free_day.clear();
        save->save();
        const int64_t before = save->cash;
        open_wheel(screens());
        ui_frames(40);
        wheel_spin_free(screens());
        ASSERT_GT(save->cash, before);
        ui_frames(2);
        EXPECT_EQ(shell->menu()->cash_lbl->text, Fa::num(before));
        EXPECT_EQ(header(), Fa::num(before));
        // A refresh of the menu (a claim, a car change) holds the prize back too.
        ASSERT_NE(screens().main->menu(), nullptr);
        screens().main->menu()->refresh();
        EXPECT_EQ(shell->menu()->cash_lbl->text, Fa::num(before));
        ui_frames(60);
        EXPECT_EQ(shell->menu()->cash_lbl->text, Fa::num(before));
        if (close_mid_spin) {
            open_shop(screens());  // the wheel replaced while it turns: the prize stays paid
            ui_frames(1);
        } else {
            ui_frames(60 * 4);
            EXPECT_EQ(header(), Fa::num(save->cash));
        }
        EXPECT_EQ(shell->menu()->cash_lbl->text, Fa::num(save->cash));
        screens().close();
        ui_frames(1);
    }
}

// The toast of a claim stands on a backing of its own beside the day cells it speaks of and the
// dialog's head, in both orientations, however the screen was rebuilt for the claim.
TEST_F(ScreensShell, AClaimsToastLeavesTheDaysAndTheHeadInView) {
    auto rect_of = [](const ui::Control* c) {
        const ui::Xform x = c->global_xform();
        return ui::Rect(x.apply({0, 0}), x.apply(c->size()) - x.apply({0, 0}));
    };
    auto meet = [](const ui::Rect& a, const ui::Rect& b) {
        return a.pos.x < b.end().x && b.pos.x < a.end().x && a.pos.y < b.end().y && b.pos.y < a.end().y;
    };
    for (int round = 0; round < 2; ++round) {
        if (round == 1) rotate();
        save->daily_last.clear();  // today's reward waits
        save->save();
        shell->open_screen("daily");
        ui_frames(40);
        tap("بگیر!");
        ui_frames(30);
        ui::Control* t = shell->toast_view();
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(t->visible);
        const ui::Rect toast = rect_of(t);
        ui::Control* grid = nullptr;
        walk(screens()._dlg.root, [&](ui::Control* c) {
            if (!grid && dynamic_cast<ui::Grid*>(c)) grid = c;
        });
        ASSERT_NE(grid, nullptr);
        EXPECT_FALSE(meet(toast, rect_of(grid))) << save->orientation;
        EXPECT_FALSE(meet(toast, rect_of(screens()._dlg.title->parent()))) << save->orientation;
        const glm::vec2 view = UIK::view_size();
        EXPECT_GE(toast.pos.y, 0.0f);
        EXPECT_LE(toast.end().y, view.y);
        screens().close();
        ui_frames(100);
    }
}

TEST_F(ScreensShell, TheDevelopmentVideoPlaysAsACardMutedThenRewards) {
    Sfx::Options so;
    so.open_device = false;
    so.start_music = false;
    Sfx sfx(so);
    shell.reset();
    Main::Options mo;
    mo.headless = true;
    shell = std::make_unique<Main>(*app, *save, &sfx, mo);  // its own development video
    ui_frames(60);
    ASSERT_TRUE(shell->ads.can_show_rewarded());
    shell->start_game(false);
    frames(30);
    shell->world.run_cash = 50;
    shell->world._end("busted");
    frames(60);
    const int64_t cash = save->cash;
    shell->double_cash_with_ad();
    ui_frames(10);
    EXPECT_TRUE(shell->video_card()->visible);
    EXPECT_TRUE(shell->ads.muted());
    EXPECT_TRUE(shell->ads.just_closed());
    key(SDLK_AC_BACK);  // ignored while the video shows
    EXPECT_EQ(shell->open_screen_id(), "over");
    ui_frames(150);
    EXPECT_FALSE(shell->video_card()->visible);
    EXPECT_FALSE(shell->ads.muted());
    EXPECT_EQ(save->cash, cash + 50);
    EXPECT_EQ(shell->open_screen_id(), "over");
    shell.reset();
}

// ---------------------------------------------------------------- developer scripting

// What a scripted headless run asks for it reaches: the pause of a profile that never confirmed
// the tutorial, presses that wait while a video plays, and the naming dialog laid over the garage.
TEST_F(ScreensShell, ScriptedRunsReachWhatTheyName) {
    auto shell_with = [this](Main::Options mo, Sfx* sfx = nullptr) {
        shell.reset();
        mo.headless = true;
        shell = std::make_unique<Main>(*app, *save, sfx, mo);
    };
    // --screen pause, tutorial never confirmed: the run starts without it and pauses.
    save->tutorial_seen = false;
    save->save();
    Main::Options pause;
    pause.open_screen = "pause";
    shell_with(pause);
    bool tutorial = false;
    for (int i = 0; i < 600 && shell->open_screen_id() != "pause"; ++i) {
        frames(1);
        tutorial = tutorial || shell->open_screen_id() == "tutorial";
    }
    EXPECT_EQ(shell->open_screen_id(), "pause");
    EXPECT_TRUE(shell->paused());
    EXPECT_FALSE(tutorial);
    EXPECT_FALSE(save->tutorial_seen);  // nothing confirmed on the player's behalf

    // --press waits while the development video plays: the revive video first, and "خانه" only
    // once the video is over (by then the revived run has no game-over screen to press it on).
    Sfx::Options so;
    so.open_device = false;
    so.start_music = false;
    Sfx sfx(so);
    save->tutorial_seen = true;
    save->save();
    Main::Options presses;
    presses.press = {"ادامه با تبلیغ", "خانه"};
    shell_with(presses, &sfx);
    ui_frames(60);
    ASSERT_TRUE(shell->ads.can_show_rewarded());
    shell->start_game(false);
    frames(30);
    shell->world._end("busted");
    bool video_seen = false;
    for (int i = 0; i < 60 * 5; ++i) {
        frames(1);
        if (shell->ads.busy()) {
            video_seen = true;
            EXPECT_EQ(shell->open_screen_id(), "over");
        }
        if (video_seen && !shell->ads.busy()) break;
    }
    EXPECT_TRUE(video_seen);
    frames(10);
    EXPECT_EQ(shell->state, Main::St::PLAY);  // revived, not sent home
    EXPECT_TRUE(shell->world.chasing);
    shell.reset();

    // --press reaches the naming dialog: a name of blanks that show nothing is refused there, a
    // real one stored.
    struct Name {
        const char* typed;
        std::string stored, hint;
    };
    const Name names[] = {{"\u2800\u2800\u2800", "", std::string(NameRules::MSG_TOO_SHORT)}, {"Zoom", "Zoom", ""}};
    for (const Name& n : names) {
        Main::Options named;
        named.open_screen = std::string("garage:name:paykan:") + n.typed;
        named.press = {"تأیید"};
        shell_with(named);
        ui_frames(60);
        auto* garage = dynamic_cast<Garage*>(screens().state.get());
        ASSERT_NE(garage, nullptr);
        EXPECT_EQ(garage->save.custom_car_name(0), n.stored) << n.typed;
        garage->save.set_car_name(0, "");
        bool hint = n.hint.empty();
        walk(screens().children().back().get(), [&](ui::Control* c) {
            if (auto* l = dynamic_cast<ui::Label*>(c); l && l->text == n.hint) hint = true;
        });
        EXPECT_TRUE(hint) << n.typed;
    }
}

// Without a display the drawing surface follows the window: after a rotation the whole landscape
// frame is drawn, not the portrait window's part of it.
TEST_F(ScreensShell, ARotationIsDrawnWholeWithoutADisplay) {
    ui_frames(5);
    shell->set_orientation("landscape");
    ui_frames(30);
    const int w = app->drawable_width(), h = app->drawable_height();
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    shell->draw(w, h);
    const Image img = read_framebuffer(w, h);
    ASSERT_EQ(img.width, 1280);
    // The right part, beyond the portrait window's 450 columns, holds the city and the menu.
    size_t lit = 0, seen = 0;
    for (int y = 0; y < h; y += 8)
        for (int x = 900; x < w; x += 8) {
            const uint8_t* p = &img.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            lit += (p[0] | p[1] | p[2]) != 0;
            ++seen;
        }
    EXPECT_GT(lit, seen * 9 / 10);
}

// ---------------------------------------------------------------- analytics

TEST_F(ScreensShell, AnalyticsOfARunARevivedRunAndAPurchase) {
    EXPECT_FALSE(shell->analytics.active());  // a desktop run sends nothing
    size_t from = shell->analytics.events().size();
    shell->start_game(false);
    frames(30);
    shell->world.run_cash = 40;
    shell->world._end("busted");
    frames(60);
    shell->go_home();
    EXPECT_EQ(event_ids(from), (std::vector<std::string>{"Start:Chase", "Fail:Chase", "run:stars", "run:seconds",
                                                         "Source:dollars:run:chase"}));
    from = shell->analytics.events().size();
    shell->start_game(false);
    frames(30);
    shell->world.run_cash = 10;
    shell->world._end("busted");
    frames(60);
    ASSERT_TRUE(shell->revive(false));
    frames(30);
    shell->world._end("busted");  // no cash this time
    frames(60);
    shell->retry();
    frames(5);  // the old run goes, the new one is built and sent to the GPU, then it starts
    EXPECT_EQ(event_ids(from), (std::vector<std::string>{"Start:Chase", "Fail:Chase", "run:stars", "run:seconds",
                                                         "Source:dollars:run:chase", "Sink:dollars:revive:chase",
                                                         "Fail:Chase", "run:stars", "run:seconds", "run:revive",
                                                         "Start:Chase"}));
    shell->quit_run();
    from = shell->analytics.events().size();
    save->cash = 5000;
    ASSERT_TRUE(shell->change_city("isfahan"));
    ui_frames(90);  // the city changes behind the travel fade
    EXPECT_EQ(event_ids(from), (std::vector<std::string>{"Sink:dollars:city:isfahan", "city:isfahan"}));
    EXPECT_EQ(shell->analytics.events()[from].value, double(Cat::CITY_PRICE));
}

namespace {
struct CrashedPhone : ScreensShell {
    CrashedPhone() { phone = true; }
    void before_shell() override {
        save->session_open = true;
        save->save();
        std::FILE* f = std::fopen((dir / "last_ctx.cfg").c_str(), "w");
        std::fputs("[c]\nwhere=\"results\"\nstars=5\ntime=141\ncity=\"shiraz\"\nnight=true\ncar=\"p206\"\nheli=true\n"
                   "screen=\"over\"\ncops=3\nfps=38\n",
                   f);
        std::fclose(f);
    }
};
}  // namespace

TEST_F(CrashedPhone, TheCrashReportInItsOrder) {
    std::vector<std::string> ids = event_ids();
    if (!ids.empty() && ids.back() == "crash:value:ram_gb") ids.pop_back();  // when the device tells
    EXPECT_EQ(ids, (std::vector<std::string>{"session:unclean_exit", "crash:where:results", "crash:stars:5",
                                             "crash:city:shiraz", "crash:night:1", "crash:car:p206", "crash:heli",
                                             "crash:screen:over", "crash:value:time", "crash:value:cars",
                                             "crash:value:cops", "crash:value:officers", "crash:value:mem",
                                             "crash:value:vram", "crash:value:fps", "crash:value:runs",
                                             "crash:value:runs5"}));
    EXPECT_EQ(shell->analytics.events()[8].value, 141.0);
    EXPECT_EQ(shell->analytics.events()[10].value, 3.0);
    EXPECT_EQ(shell->analytics.events()[11].value, 0.0);
}
