// The city choice with its travel confirmation, and the dialogs the shell opens by itself (rating
// prompt, restore offer, release notes, update notices, exit question): what they show and what
// their buttons do, on a stand-in for the shell.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

#include "data/cat.h"
#include "data/save.h"
#include "platform/core/clock.h"
#include "platform/ui/host.h"
#include "platform/ui/tween.h"
#include "services/board.h"
#include "services/update_checker.h"
#include "ui/screens/host.h"
#include "ui/uik.h"

using namespace zb;
using namespace zb::ui;

namespace {

// Drives each dialog through its real buttons and checks the result in three places: the dialog's
// state, the save, and the calls recorded by a stub shell. The fixture builds a save in a
// temporary folder, a fake clock and a screen tree, then hands the stub to the screens. A test
// opens a screen, finds labels and buttons by their text in the live tree, emits `pressed`, and
// reads what changed. The stub only records, so a dialog stays open after a press unless the
// screen code itself closes or replaces it.
struct StubShell : ScreenShell {
    // Borrowed from the fixture, which owns the save and sets this in SetUp.
    Save* save = nullptr;
    std::vector<std::string> cities, links;
    int quits = 0, reloads = 0;
    Save* profile() override { return save; }
    void change_city(const std::string& id) override { cities.push_back(id); }
    void quit_game() override { ++quits; }
    void reload_after_restore() override { ++reloads; }
    void open_link(const std::string& url) override { links.push_back(url); }
};

// Walks the tree depth first, parent before children, and includes `c` itself. The cast also
// accepts classes derived from T. Results are appended, so `out` must start empty if only this
// subtree is wanted.
template <class T>
void collect(Control* c, std::vector<T*>& out) {
    if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    for (auto& ch : c->children()) collect(ch.get(), out);
}

// Members are destroyed in reverse order, so the save, declared after `clock`, goes before the
// clock whose address it was given.
struct SystemScreens : ::testing::Test {
    std::filesystem::path dir;
    FakeClock clock;
    std::unique_ptr<Save> save;
    Host host;
    Screens* s = nullptr;
    StubShell shell;
    int closes = 0;

    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("zb_sys_screens_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        Clock::install(&clock);
        SaveOptions o;
        o.path = (dir / "save.cfg").string();
        // Nothing here creates none.cfg, so the legacy path names a file that is not there.
        o.legacy_path = (dir / "none.cfg").string();
        o.clock = &clock;
        save = std::make_unique<Save>(o);
        save->start({});
        shell.save = save.get();
        UIK::set_portrait(true);
        host.set_view_size({720, 1280});
        s = host.root().make<Screens>();
        s->main = &shell;
        s->closed.connect([this] { ++closes; });
    }
    void TearDown() override {
        // The tween list, the portrait flag and the installed clock are shared by the whole
        // process. Without this reset they would carry over into the next test, the clock as a
        // pointer to a destroyed fixture.
        Tweens::main().clear();
        UIK::set_portrait(false);
        Clock::install(nullptr);
        std::filesystem::remove_all(dir);
    }
    // Four frames are about 0.067 s of screen and tween time.
    void frames(int n = 4) {
        for (int i = 0; i < n; ++i) {
            host.layout();
            s->step(1.f / 60.f);
            Tweens::main().step(1.f / 60.f);
        }
        // Lays out once more, because the last step may have changed something after that frame's
        // layout.
        host.layout();
    }
    // Searches from the dialog's root, while buttons() searches only its body. Both return an
    // empty list when that part does not exist.
    std::vector<Label*> labels() {
        std::vector<Label*> out;
        if (s->_dlg.root) collect(s->_dlg.root, out);
        return out;
    }
    // The open screen's label whose text holds `part`, or nullptr.
    Label* label_with(const std::string& part) {
        for (Label* l : labels())
            if (l->text.find(part) != std::string::npos) return l;
        return nullptr;
    }
    std::vector<Button*> buttons() {
        std::vector<Button*> out;
        if (s->_dlg.body) collect(s->_dlg.body, out);
        return out;
    }
    // Matches part of the text and returns the first hit in tree order, so "بله، برو!" also finds
    // the button that carries the price. Tests that emit on the result directly rely on it not
    // being null.
    Button* button(const std::string& text) {
        for (Button* b : buttons())
            if (b->text.find(text) != std::string::npos) return b;
        return nullptr;
    }
    // The city card holding a label of that name.
    Button* card(const std::string& name) {
        // A card has no text of its own, so its name is looked for among the labels nested in it.
        // The comparison is exact, unlike in button().
        for (Button* b : buttons()) {
            std::vector<Label*> ls;
            collect(b, ls);
            for (Label* l : ls)
                if (l->text == name) return b;
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(SystemScreens, CityCardsAndWhatEachDoes) {
    // Only ownership is set. The current city is the one a fresh save starts with, which the
    // Tehran tag below depends on.
    save->cities = {"tehran", "isfahan"};
    s->open("city");
    frames();
    ASSERT_EQ(s->current, "city");
    // Ten cards, the first at the right; their tags.
    int cards = 0;
    // Adds 1 for each button with empty text, which leaves captioned buttons out of the count.
    for (Button* b : buttons()) cards += b->text.empty();
    EXPECT_EQ(cards, 10);
    struct Tag {
        const char* city;
        const char* tag;
    };
    for (const Tag& t : {Tag{"تهران", "شهر فعلی"}, Tag{"اصفهان", "انتخاب"}, Tag{"تبریز", "سفر"}, Tag{"کیش", ""}}) {
        Button* c = card(t.city);
        ASSERT_NE(c, nullptr) << t.city;
        std::vector<Label*> ls;
        collect(c, ls);
        bool tagged = false;
        // Looks for any of the three tags, so a city that is not ready fails if it carries even a
        // wrong one.
        for (Label* l : ls) tagged = tagged || l->text == "شهر فعلی" || l->text == "انتخاب" || l->text == "سفر";
        if (*t.tag == 0) {
            EXPECT_FALSE(tagged) << t.city;
        } else {
            bool found = false;
            for (Label* l : ls) found = found || l->text == t.tag;
            EXPECT_TRUE(found) << t.city;
        }
    }

    // Not ready: the notice and nothing else.
    card("کیش")->pressed.emit();
    ASSERT_NE(s->city_notice, nullptr);
    EXPECT_EQ(s->city_notice->text, "کیش به‌زودی باز می‌شود!");
    EXPECT_EQ(s->current, "city");
    EXPECT_TRUE(shell.cities.empty());
    // A drag that ends on a card does not press it.
    s->_ds_moved = true;
    card("اصفهان")->pressed.emit();
    EXPECT_TRUE(shell.cities.empty());
    s->_ds_moved = false;
    // Owned: travel at once.
    card("اصفهان")->pressed.emit();
    // Comparing the whole list also proves that the two earlier presses sent nothing to the shell.
    EXPECT_EQ(shell.cities, std::vector<std::string>{"isfahan"});
    // Not owned: the confirmation.
    card("تبریز")->pressed.emit();
    EXPECT_EQ(s->current, "city_confirm");
    EXPECT_EQ(s->_dlg.title->text, "سفر به تبریز");
    // Moving from the card list to the confirmation replaces the screen without emitting `closed`.
    EXPECT_EQ(closes, 0);
    // The current city: closes without a travel.
    s->open("city");
    card("تهران")->pressed.emit();
    EXPECT_FALSE(s->is_open());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(shell.cities.size(), 1u);
}

TEST_F(SystemScreens, TravelConfirmationByCash) {
    struct Case {
        int64_t cash;
        bool can_go;
    };
    // The two sides of the 4,000 price: 3999 is one short, and exactly 4000 is enough.
    for (const Case& c : {Case{3999, false}, Case{4000, true}}) {
        save->cash = c.cash;
        s->open_city_confirm("shiraz");
        Label* balance = label_with("موجودی تو: ");
        ASSERT_NE(balance, nullptr);
        // The shortage note must be present exactly when travel is impossible, hence the negation.
        EXPECT_EQ(balance->text.find(" (کمه!)") != std::string::npos, !c.can_go) << c.cash;
        EXPECT_EQ(balance->color, c.can_go ? UIK::CASH : UIK::RED);
        ASSERT_NE(label_with("می‌خوای به شیراز سفر کنی؟ هزینه‌ی سفر ۴٬۰۰۰ دلاره."), nullptr);
        Button* yes = button("بله، برو!  ۴٬۰۰۰");
        ASSERT_NE(yes, nullptr);
        EXPECT_EQ(yes->disabled, !c.can_go);
    }
    // Uses the dialog left by the last case, with 4000 in cash. The stub does not travel, so the
    // same dialog is still there for the "no" button afterwards.
    button("بله، برو!")->pressed.emit();
    EXPECT_EQ(shell.cities, std::vector<std::string>{"shiraz"});
    button("نه")->pressed.emit();
    EXPECT_EQ(s->current, "city");
}

TEST_F(SystemScreens, RatingPromptStampsWhenShown) {
    // Set before opening, since the stamp is taken when the prompt appears and not when it is
    // answered.
    clock.unix = 1800000000;
    s->open("rate");
    EXPECT_EQ(save->rate_last, 1800000000);
    EXPECT_EQ(s->back_action(), Screens::BackAction::Close);
    ASSERT_NE(label_with("با یه امتیاز توی فروشگاه بهمون کمک کن."), nullptr);  // a build for no store
    button("امتیاز می‌دم")->pressed.emit();
    EXPECT_TRUE(save->rated);
    EXPECT_FALSE(s->is_open());
    EXPECT_TRUE(shell.links.empty());  // no store: no rating page to open
    // Opening by name still shows the prompt although `rated` is now true, so open() is not where
    // that flag is checked.
    s->open("rate");
    button("بعداً")->pressed.emit();
    EXPECT_FALSE(s->is_open());
}

TEST_F(SystemScreens, RestoreOfferShowsTheCloudCopy) {
    s->open_restore(RestoreOffer{12, 34567, 0});
    EXPECT_EQ(s->back_action(), Screens::BackAction::Nothing);
    // With no close button and an inert back action, the offer has to be answered through its own
    // buttons.
    EXPECT_EQ(s->_dlg.close, nullptr);
    ASSERT_NE(label_with("۱۲"), nullptr);
    ASSERT_NE(label_with("۳۴٬۵۶۷"), nullptr);
    // The search matches parts of a text, but neither ۱۲ nor ۳۴٬۵۶۷ contains a ۰, so those two
    // numbers cannot satisfy it.
    EXPECT_NE(label_with("۰"), nullptr);  // no cash shows as ۰
    // The arguments keep plain digits; only the label gets Persian digits and separators.
    EXPECT_EQ(s->current_args.at("best"), "34567");
    // Without an offer to take (no backend), taking it only closes.
    button("بازیابی کن")->pressed.emit();
    EXPECT_FALSE(s->is_open());
    EXPECT_EQ(shell.reloads, 0);
}

TEST_F(SystemScreens, ReleaseNotesStampAndClose) {
    save->whats_new = 3;
    s->open("whatsnew");
    EXPECT_EQ(save->whats_new, Cat::WHATS_NEW);
    SaveOptions o;
    o.path = save->path();
    o.legacy_path = (dir / "none.cfg").string();
    o.clock = &clock;
    // A second save reads the same file while the first is still alive, so the value cannot have
    // been written by the first one's destructor.
    Save again(o);
    again.start({});
    EXPECT_EQ(again.whats_new, Cat::WHATS_NEW);  // written when shown
    EXPECT_EQ(s->_dlg.title->text, "آپدیت زرباد، نسخه ۱.۵.۵!");
    button("باشه")->pressed.emit();
    EXPECT_FALSE(s->is_open());
}

TEST_F(SystemScreens, UpdateNoticesOptionalAndForced) {
    // `message` is left unset for the first notice, which makes the dialog fall back to its own
    // sentence.
    UpdateInfo info;
    info.version = "1.6.0";
    info.title = "نسخه‌ی جدید";
    info.url = "myket://details?id=ir.zarbad";
    s->open_update(info);
    EXPECT_EQ(s->current, "update");
    ASSERT_NE(label_with("نسخه‌ی جدید بازی منتشر شده. لطفاً بازی را به‌روزرسانی کن."), nullptr);
    Label* versions = label_with("نسخه‌ی شما ");
    ASSERT_NE(versions, nullptr);
    EXPECT_NE(versions->text.find("  ←  نسخه‌ی جدید ۱.۶.۰"), std::string::npos);
    EXPECT_EQ(buttons().size(), 2u);
    button("بعداً")->pressed.emit();
    EXPECT_FALSE(s->is_open());

    // The flag alone selects the other screen name, "update_force", and a given message replaces
    // the default sentence.
    info.force = true;
    info.message = "حتماً به‌روز کن";
    s->open_update(info);
    EXPECT_EQ(s->current, "update_force");
    EXPECT_EQ(s->back_action(), Screens::BackAction::Nothing);
    ASSERT_NE(label_with("حتماً به‌روز کن"), nullptr);
    // Must be an assertion that stops the test, because the next line indexes the list.
    ASSERT_EQ(buttons().size(), 1u);  // no "later"
    buttons()[0]->pressed.emit();
    EXPECT_EQ(shell.links, std::vector<std::string>{info.url});
    EXPECT_EQ(s->current, "update_force");  // pressing it leaves the notice open
    // A rebuild's reopening keeps it forced with its text.
    const ScreenArgs args = s->current_args;
    s->close();
    s->open("update_force", args);
    EXPECT_EQ(s->_dlg.title->text, "نسخه‌ی جدید");
    EXPECT_EQ(buttons().size(), 1u);
}

TEST_F(SystemScreens, ExitQuestion) {
    s->open("exit");
    ASSERT_NE(s->_dlg.close, nullptr);
    ASSERT_NE(label_with("مطمئنی می‌خواهی از بازی خارج شوی؟"), nullptr);
    button("ماندن")->pressed.emit();
    EXPECT_FALSE(s->is_open());
    EXPECT_EQ(shell.quits, 0);
    // The first answer closed the dialog, so it is opened again to try the other button.
    s->open("exit");
    button("خروج")->pressed.emit();
    EXPECT_EQ(shell.quits, 1);
}
