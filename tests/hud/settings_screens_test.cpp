// The settings screen's switches, orientation and name row; the erase confirmation; the help and
// pause screens.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/name_rules.h"
#include "hud/screen_fixture.h"
#include "services/online.h"
#include "ui/screens/settings.h"

using namespace zb;
using namespace zbt;

using SettingsScreens = ScreenFixture;

TEST_F(SettingsScreens, EverySwitchIsStoredAtOnceAppliedAndRebuiltWithoutClosing) {
    open_settings(*s);
    settle();
    // The order matters: the index into this list is also the index of the switch on the screen.
    const char* fields[] = {"sound", "music", "vibration", "shadows", "pedestrians"};
    std::vector<SwitchRow> rows = settings_switches(*save);
    ASSERT_EQ(rows.size(), 5u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].field, fields[i]);
        EXPECT_TRUE(rows[i].on);
        EXPECT_EQ(rows[i].text, "روشن");
    }
    EXPECT_EQ(rows[3].label, "سایه‌ها (کیفیت بالا)");
    // The first pass turns each switch off and the second turns it on again, so both directions
    // are covered for all five.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < 5; ++i) {
            const bool was = save->setting(fields[i]);
            const int applied = shell.count("apply_settings");
            // The i-th switch button of the screen, by touch.
            std::vector<ui::Button*> switches;
            // Collected afresh each time because a tap rebuilds the screen and replaces its
            // buttons. Either wording is accepted, since the earlier switches have already changed
            // theirs.
            for (ui::Button* b : buttons())
                if (b->text == "روشن" || b->text == "خاموش") switches.push_back(b);
            ASSERT_EQ(switches.size(), 5u);
            tap(switches[i]);
            EXPECT_EQ(save->setting(fields[i]), !was) << fields[i];
            // Read back from the file with no save call in the test, so the tap itself must have
            // written it.
            EXPECT_EQ(reread()->setting(fields[i]), !was) << fields[i];
            EXPECT_EQ(shell.count("apply_settings"), applied + 1);
            EXPECT_EQ(s->current, "settings");
            // The rebuild replaces the screen rather than closing it, so the closed signal must
            // stay silent.
            EXPECT_EQ(closes, 0);
            const SwitchRow r = settings_switches(*save)[i];
            EXPECT_EQ(r.text, was ? "خاموش" : "روشن");
            EXPECT_EQ(r.col, was ? UIK::GRAY : UIK::GREEN);
            // The rebuilt screen pops in again; the next tap needs its buttons in their final
            // places.
            settle();
        }
    }
    // Only the other orientation's button asks the shell.
    EXPECT_EQ(orientation_row(*save).icon, "portrait");
    tap("عمودی");
    EXPECT_EQ(shell.count("set_orientation(portrait)"), 0);
    tap("افقی");
    EXPECT_EQ(shell.count("set_orientation(landscape)"), 1);
    // A name that is not one of the switches is refused.
    EXPECT_FALSE(flip_setting(*save, "volume"));
}

// A transport that only counts what is asked of it; nothing ever answers.
struct CountingTransport : OnlineTransport {
    std::vector<std::string> urls;
    // Accepts the request and drops the callback, so a screen that waited for the reply would
    // never be finished.
    bool send(const OnlineRequest& req, std::function<void(const OnlineReply&)>) override {
        urls.push_back(req.url);
        return true;
    }
};
// ShellCalls does not override online(), so tests that need the service use this shell instead.
struct ShellWithOnline : ShellCalls {
    Online* service = nullptr;
    Online* online() override { return service; }
};

TEST_F(SettingsScreens, EveryBuildRefreshesTheWordListsInTheBackground) {
    CountingTransport net;
    Online::Deps d;
    d.save = save.get();
    d.transport = &net;
    // Throws deferred work away, so only what the service does directly reaches the transport.
    d.defer = [](std::function<void()>) {};
    Online online(std::move(d));
    // No connection is made: the address only becomes the start of the recorded text that the
    // counter below compares.
    online.url = "http://127.0.0.1:9";
    ShellWithOnline with;
    with.service = &online;
    // Replaced before the screen opens, because the screen reaches the online service through its
    // shell.
    s->main = &with;
    auto lists_asked = [&] { return std::count(net.urls.begin(), net.urls.end(), "http://127.0.0.1:9/v1/badwords"); };
    open_settings(*s);
    settle();
    EXPECT_EQ(lists_asked(), 1);
    EXPECT_EQ(s->current, "settings");
    // The rebuild after a switch, and every later opening, ask again; nothing waits for it.
    tap("روشن");
    EXPECT_EQ(lists_asked(), 2);
    EXPECT_EQ(with.count("apply_settings"), 1);
    open_settings(*s);
    // Checked without running a frame: the request goes out while the screen is being built.
    EXPECT_EQ(lists_asked(), 3);
    EXPECT_EQ(net.urls.size(), 3u);  // the lists alone: no registration for them
    // The local shell and service end with this test body, before TearDown frees the host, so the
    // screens must not keep pointing at them.
    s->main = &shell;
}

TEST_F(SettingsScreens, NameRowChecksAsTypedAndStoresTrimmed) {
    save->player_name = "ممد";
    save->save();
    // The button is enabled only for a real change, and the comparison ignores outer spaces: "
    // ممد " still counts as the stored name.
    EXPECT_FALSE(name_confirm_enabled("ممد", "ممد"));
    EXPECT_FALSE(name_confirm_enabled("  ممد ", "ممد"));
    EXPECT_TRUE(name_confirm_enabled("ممد رضا", "ممد"));
    // A leading space is an error rather than something to trim, and the stored name stays as it
    // was.
    const NameOutcome lead = confirm_name(*save, " سارا");
    EXPECT_FALSE(lead.stored);
    EXPECT_EQ(lead.message, std::string(NameRules::MSG_LEADING_SPACE));
    EXPECT_EQ(save->player_name, "ممد");
    // Two spaces at the end are refused as a double space, while the single one in the next call
    // is trimmed and the name stored.
    EXPECT_EQ(confirm_name(*save, "سارا  ").message, std::string(NameRules::MSG_DOUBLE_SPACE));
    const NameOutcome ok = confirm_name(*save, "سارا ");
    EXPECT_TRUE(ok.stored);
    EXPECT_EQ(save->player_name, "سارا");
    EXPECT_EQ(reread()->player_name, "سارا");
    EXPECT_EQ(ok.message, "اسم ذخیره شد.");

    open_settings(*s);
    settle();
    ui::TextField* field = nullptr;
    walk(s->_dlg.root, [&](ui::Control* c) {
        if (auto* f = dynamic_cast<ui::TextField*>(c)) field = f;
    });
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "سارا");
    ui::Button* confirm = button("تأیید");
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->disabled);
    // Typing adds to the name already in the field, which makes it differ from the stored one and
    // enables the button.
    field->insert_text("جون");
    EXPECT_FALSE(confirm->disabled);
    field->set_text("");
    // The text is longer than the limit, so the field itself must cut it to MAX_LEN.
    field->insert_text("aaaaaaaaaaaaaaaaaaaaaaaa");
    EXPECT_EQ(field->length(), size_t(NameRules::MAX_LEN));
    field->set_text("");
    field->insert_text("ن");  // too short
    // The button can be pressed although the name is too short; the rule is checked on confirming,
    // and the message appears then.
    tap(confirm);
    EXPECT_TRUE(has_text(std::string(NameRules::MSG_TOO_SHORT)));
    EXPECT_EQ(save->player_name, "سارا");
    // Completes the single letter above to "نیلوفر " with one space at the end, which is trimmed
    // on storing.
    field->insert_text("یلوفر ");
    EXPECT_FALSE(has_text(std::string(NameRules::MSG_TOO_SHORT)));  // hidden at every edit
    field->submit();                                                 // the field's enter key
    EXPECT_EQ(save->player_name, "نیلوفر");
    EXPECT_EQ(field->text(), "نیلوفر");
    // After storing, the field equals the profile's name again, so there is nothing left to
    // confirm.
    EXPECT_TRUE(confirm->disabled);
    EXPECT_TRUE(has_text("اسم ذخیره شد."));
}

TEST_F(SettingsScreens, EraseWipesProgressKeepsTheDeviceAndAsksForANewShell) {
    // Everything set here differs from a new profile's value, so the checks at the end can tell
    // wiped fields from kept ones.
    save->cash = 9000;
    save->best = 4000;
    save->tutorial_seen = true;
    save->owned = {0, 3};
    save->runs = 40;
    save->uid = "u-1";
    save->claimed = {7, 8};
    save->rated = true;
    save->shadows = false;
    save->orientation = "landscape";
    const std::string old_name = save->player_name;
    // Written out first, so the later reading from disk would show old progress if the erase
    // changed only the memory.
    save->save();
    open_settings(*s);
    settle();
    tap("پاک کردن اطلاعات بازی");
    EXPECT_EQ(s->current, "reset");
    settle();
    // Of the three ways out, declining returns to the settings, the close control leaves no screen
    // open, and only the confirmation erases.
    tap("نه، پشیمون شدم");
    EXPECT_EQ(s->current, "settings");
    EXPECT_EQ(save->cash, 9000);
    tap("پاک کردن اطلاعات بازی");
    settle();
    tap(s->_dlg.close);  // its close control leaves no screen open
    EXPECT_EQ(s->current, "");
    EXPECT_EQ(save->cash, 9000);
    open_reset_confirm(*s);
    settle();
    tap("آره، پاک کن");
    EXPECT_EQ(s->current, "");
    // The shell is asked last, after the screen has closed, so the interface can start over from
    // the wiped profile.
    EXPECT_EQ(shell.calls.back(), "reload_after_restore");
    const auto disk = reread();
    // The same checks run on the live profile and on a fresh reading of its file.
    for (const Save* p : {save.get(), disk.get()}) {
        EXPECT_EQ(p->cash, 0);
        EXPECT_EQ(p->best, 0);
        EXPECT_EQ(p->runs, 0);
        // Back to the first car only: index 0 stays owned and index 3 is gone.
        EXPECT_EQ(p->owned, std::vector<int>{0});
        EXPECT_FALSE(p->tutorial_seen);
        // The missions are not left empty; a new set of three is in place.
        EXPECT_EQ(p->missions.size(), 3u);
        // The uid, claimed ids and rating survive together with the device's settings, so the
        // erased profile keeps its identity and its record of claims already received.
        EXPECT_EQ(p->uid, "u-1");
        EXPECT_EQ(p->claimed, (std::vector<int64_t>{7, 8}));
        EXPECT_TRUE(p->rated);
        EXPECT_FALSE(p->shadows);
        EXPECT_EQ(p->orientation, "landscape");
        // The news counts as seen up to the current number, unlike the progress fields, which
        // return to zero.
        EXPECT_EQ(p->whats_new, Cat::WHATS_NEW);
        // An rfind that may only match at position 0 tests for a prefix: the name is a default one
        // again, whatever follows the prefix.
        EXPECT_EQ(p->player_name.rfind(std::string(Save::DEFAULT_NAME_PREFIX), 0), 0u);
    }
}

TEST_F(SettingsScreens, PauseButtonsResumeLeaveAndToggleSoundAndMusic) {
    open_pause(*s);
    // Pause offers no close control; it is left through its resume or home button.
    EXPECT_EQ(s->_dlg.close, nullptr);
    settle();
    std::vector<PauseToggle> t = pause_toggles(*save);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].field, "sound");
    EXPECT_EQ(t[1].field, "music");
    EXPECT_EQ(t[0].bg, UIK::NAVY_L);
    // The two icon buttons stand after the resume and home buttons, sound first (at the right).
    std::vector<ui::Button*> all = buttons();
    ASSERT_EQ(all.size(), 4u);
    // The icon buttons have no text to search for, so this one is picked by its place in tree
    // order.
    tap(all[3]);  // music
    EXPECT_FALSE(save->music);
    EXPECT_TRUE(save->sound);
    EXPECT_EQ(shell.count("apply_settings"), 1);
    EXPECT_EQ(s->current, "pause");
    // Asked again because the toggles are values computed from the profile, not live views of it.
    // Off shows as a gray background and an icon faded to 0.35.
    t = pause_toggles(*save);
    EXPECT_EQ(t[1].bg, UIK::GRAY_D);
    EXPECT_FLOAT_EQ(t[1].icon_col.a, 0.35f);
    settle();
    tap("ادامه");
    // The recording shell leaves the pause screen open after resume, so the home button can still
    // be tapped.
    tap("خانه");
    EXPECT_EQ(shell.count("resume"), 1);
    EXPECT_EQ(shell.count("quit_run"), 1);
}

TEST_F(SettingsScreens, HelpHasEightLinesAndSteersByOrientation) {
    EXPECT_EQ(help_lines(true).size(), 8u);
    // The first line explains steering, which differs between the two orientations.
    EXPECT_NE(help_lines(true)[0].text, help_lines(false)[0].text);
    EXPECT_EQ(help_lines(true)[7].icon, "trophy");
    open_help(*s);
    settle();
    EXPECT_EQ(buttons().size(), 1u);  // its close control only
    // The view built by the fixture is landscape, so the screen must show the first line that
    // help_lines gives for false.
    EXPECT_TRUE(has_text(help_lines(false)[0].text));
    // The digits are turned into Persian ones while the dots between them stay.
    EXPECT_EQ(version_footer("1.5.5"), "زرباد: تعقیب و گریز — نسخه‌ی ۱.۵.۵");
}
