// The profile file: first start, migrations, damaged files, backups, cloud text and reset.

#include "data/fa.h"
#include "data/utf8.h"
#include "save_fixture.h"

using namespace zb;

// Start on an empty folder must leave a file that a later start reads back to the same text, so
// both the defaults and the exact layout of the written text are checked here.
TEST_F(SaveTest, FirstStartWritesTheWriterFormAndASecondStartReadsItBack) {
    auto s = started();
    ASSERT_TRUE(files::exists(profile_path())) << "the data folder is made at start";
    std::string text = read(profile_path());
    EXPECT_EQ(text, s->file_text());
    EXPECT_EQ(s->cash, 0);
    EXPECT_EQ(s->owned, std::vector<int>{0});
    EXPECT_EQ(s->city, "tehran");
    EXPECT_EQ(s->missions.size(), 3u);
    // 9 is the value a fresh profile gets. A file that exists but lacks a usable whats_new loads 0
    // instead, as the migration and damage tests expect.
    EXPECT_EQ(s->whats_new, 9);
    // rfind with position 0 can match only at the very beginning, so a result of 0 means "starts
    // with". The same idiom checks the file's head further down.
    ASSERT_EQ(s->player_name.rfind("راننده\u200cی ", 0), 0u) << s->player_name;
    // The prefix is cut by its byte length, then the rest is decoded, because each Persian digit
    // takes two bytes in UTF-8 and the count of 3 is meant in code points.
    std::vector<uint32_t> digits = utf8::decode(s->player_name.substr(std::string("راننده\u200cی ").size()));
    ASSERT_EQ(digits.size(), 3u);
    // U+06F0 to U+06F9 are the Persian digits 0 to 9. The first must be at least U+06F1, so the
    // number has no leading zero.
    EXPECT_GE(digits[0], 0x06F1u);
    for (uint32_t d : digits) EXPECT_TRUE(d >= 0x06F0 && d <= 0x06F9);
    // One literal covers several keys, so their order, the blank line after the section header and
    // the absence of spaces around "=" are part of the expected form.
    EXPECT_EQ(text.rfind("[p]\n\ncash=0\nbest=0\nowned_ids=[\"paykan\"]\ncar_id=\"paykan\"\ncity=\"tehran\"\n", 0), 0u)
        << text;
    EXPECT_NE(text.find("\n\n[s]\n\nsound=true\nmusic=true\nvibration=true\nshadows=true\npedestrians=true\n"
                        "quality_checked=false\nsession_open=false\ncrash_count=0\nsafe_gfx=false\n"
                        "orientation=\"portrait\"\n"),
              std::string::npos);
    // An empty map is still written out as a key with {}, not left out.
    EXPECT_NE(text.find("\nboard_sent={}\n"), std::string::npos);

    auto again = started();
    EXPECT_EQ(again->file_text(), text);
    EXPECT_EQ(read(profile_path()), text) << "a second start has nothing to write";
    // Start fills in a name and draws missions when there are none, so equality here shows that
    // the second start took them from the file instead of drawing new ones.
    EXPECT_EQ(again->player_name, s->player_name);
    EXPECT_EQ(again->missions, s->missions);
}

TEST_F(SaveTest, FormerBuildProfileIsCopiedAndMigrated) {
    // The former layout stores cars as numbers. Numbers 3 and 12 belong to that layout's own order
    // and must come out as p405 and javanan, so the expected indexes are looked up by id instead
    // of being repeated.
    write(opts().legacy_path, "[p]\n\ncash=120\nowned=[0, 3, 12]\ncar=3\nwhats_new=5\nplayer_name=\"Ali\"\n");
    auto s = started();
    EXPECT_EQ(s->cash, 120);
    std::vector<int> expect = {0, Cat::car_index("p405"), Cat::car_index("javanan")};
    EXPECT_EQ(s->owned, expect);
    EXPECT_EQ(s->car, Cat::car_index("p405"));
    EXPECT_EQ(s->whats_new, 5) << "a copied profile keeps its notice number";
    EXPECT_EQ(s->player_name, "Ali");
    s->save();
    // After a save the file must hold the ids under owned_ids and car_id, and the numeric owned
    // key must be gone, or a later load would find two versions of the same list.
    std::string text = read(profile_path());
    EXPECT_NE(text.find("owned_ids=[\"paykan\", \"p405\", \"javanan\"]\ncar_id=\"p405\"\n"), std::string::npos);
    EXPECT_EQ(text.find("\nowned="), std::string::npos);
    EXPECT_TRUE(files::exists(opts().legacy_path)) << "the former profile is copied, not moved";
}

TEST_F(SaveTest, TestToolLaunchUsesAFreshTestProfile) {
    std::string test_path = files::join(files::user_dir(), "test_save.cfg");
    // A leftover test profile with cash 999 is planted so that the later cash of 0 proves the test
    // tool starts fresh instead of loading the previous run.
    write(test_path, "[p]\n\ncash=999\n");
    write(profile_path(), "[p]\n\ncash=5\nplayer_name=\"Sara\"\n");
    auto s = started({"--test-tool"});
    EXPECT_EQ(s->path(), test_path);
    EXPECT_EQ(s->cash, 0);
    EXPECT_EQ(read(profile_path()), "[p]\n\ncash=5\nplayer_name=\"Sara\"\n") << "the real profile is untouched";
}

// Each case is the body of a progress section, loaded by the fixture and then checked by its own
// lambda. A failed ASSERT leaves only that lambda, so the remaining cases still run.
TEST_F(SaveTest, Migrations) {
    struct Case {
        const char* name;
        std::string p;
        std::function<void(const Save&)> check;
    };
    const int p405 = Cat::car_index("p405");
    // Owned ids keep the file's order; unknown, repeated and non-text entries go, and car 0 is
    // appended if absent: ["p405", "nope", "p405", 7] gives {p405, 0}. Cities work alike, with
    // tehran appended to ["isfahan"].
    Case cases[] = {
        {"unknown owned id dropped, unowned car gives paykan", "owned_ids=[\"p405\", \"nope\", \"p405\", 7]\ncar_id=\"samand\"\n",
         [&](const Save& s) { EXPECT_EQ(s.owned, (std::vector<int>{p405, 0})); EXPECT_EQ(s.car, 0); }},
        {"missing car id", "owned_ids=[]\ncar_id=\"bogus\"\n",
         [](const Save& s) { EXPECT_EQ(s.owned, std::vector<int>{0}); EXPECT_EQ(s.car, 0); }},
        {"old layout defaults", "cash=3\n", [](const Save& s) { EXPECT_EQ(s.owned, std::vector<int>{0}); }},
        {"old layout clamps", "owned=[-4, 2.0, 99, \"x\"]\ncar=2\n",
         [](const Save& s) {
             // Old numbers are clamped before they are mapped: -4 becomes 0, the whole real 2.0
             // counts as 2 and gives taxi, 99 becomes the last old number and gives javanan, and
             // the text "x" adds nothing.
             EXPECT_EQ(s.owned, (std::vector<int>{0, Cat::car_index("taxi"), Cat::car_index("javanan")}));
             EXPECT_EQ(s.car, Cat::car_index("taxi"));
         }},
        {"city not ready", "cities=[\"tehran\", \"kish\"]\ncity=\"kish\"\n",
         [](const Save& s) { EXPECT_EQ(s.city, "tehran"); }},
        {"city not owned", "cities=[\"isfahan\"]\ncity=\"tabriz\"\n",
         [](const Save& s) { EXPECT_EQ(s.city, "tehran"); EXPECT_EQ(s.cities, (std::vector<std::string>{"isfahan", "tehran"})); }},
        {"owned city kept", "cities=[\"tehran\", \"shiraz\"]\ncity=\"shiraz\"\n",
         [](const Save& s) { EXPECT_EQ(s.city, "shiraz"); }},
        {"flat pending entry dropped", "board_pending={\n\"score\": 500,\n\"car\": \"pride\"\n}\nboard_sent=3\n",
         [](const Save& s) { EXPECT_TRUE(s.board_pending.empty()); EXPECT_TRUE(s.board_sent.empty()); }},
        {"pending per board kept",
         "board_pending={\n\"score\": {\n\"score\": 500,\n\"car\": \"pride\",\n\"city\": \"tehran\",\n\"time\": 61,\n\"stars\": 3\n}\n}\n",
         [](const Save& s) {
             // The count is asserted first because at() throws on a missing key.
             ASSERT_EQ(s.board_pending.count("score"), 1u);
             EXPECT_EQ(s.board_pending.at("score"), (BoardEntry{500, "pride", "tehran", 61, 3}));
         }},
        {"car names checked and cut",
         "car_names={\n\"pride\": \"  abcdefghijklmnop\",\n\"p405\": \" bad\",\n\"samand\": \"fuck\",\n\"ghost\": \"Fine name\",\n\"taxi\": 5\n}\n",
         [](const Save& s) {
             // All five entries must go: two begin with a blank, one holds a refused word, "ghost"
             // is no car id and 5 isn't text. The first shows that blanks aren't trimmed before
             // the check.
             EXPECT_EQ(s.car_names.size(), 0u) << "leading blank fails the check too";
         }},
        {"car name of 16 cut to 13", "car_names={\n\"pride\": \"abcdefghijklmnop\",\n\"taxi\": \"زردِ قشنگ \"\n}\n",
         [](const Save& s) {
             // The 16 letters pass the check and are then cut to the first 13. The taxi name is
             // short enough and loses only its trailing blank.
             EXPECT_EQ(s.car_names.at("pride"), "abcdefghijklm");
             EXPECT_EQ(s.car_names.at("taxi"), "زردِ قشنگ");
         }},
        {"wrong types take defaults",
         "cash=\"lots\"\nbest=12.7\nruns=-3\ntutorial_seen=1\nplayer_name=5\nwhats_new=\"9\"\ndaily_last=\"yesterday\"\n",
         [](const Save& s) {
             // A real is truncated, not rounded, so 12.7 gives 12. The number 1 isn't accepted as
             // a bool, and the text "9" isn't read as a number.
             EXPECT_EQ(s.cash, 0); EXPECT_EQ(s.best, 12); EXPECT_EQ(s.runs, 0); EXPECT_FALSE(s.tutorial_seen);
             EXPECT_EQ(s.player_name, ""); EXPECT_EQ(s.whats_new, 0); EXPECT_EQ(s.daily_last, "");
         }},
        {"out of range clamped",
         "cash=-50\nwheel_ads=9\nwheel_ad_day=\"2024-03-10\"\nupgrades={\n\"pride\": {\n\"engine\": 7,\n\"armor\": -1,\n\"tires\": \"x\"\n}\n}\n",
         [](const Save& s) {
             EXPECT_EQ(s.cash, 0); EXPECT_EQ(s.wheel_ads, 3); EXPECT_EQ(s.wheel_ads_left(), 0);
             // Index 1 is the same car as the id "pride". Engine level 7 is clamped to 3, while -1
             // and the text "x" leave no entry at all instead of a stored 0.
             EXPECT_EQ(s.upgrade_level(1, "engine"), 3);
             EXPECT_EQ(s.upgrades.at("pride").count("armor"), 0u);
             EXPECT_EQ(s.upgrades.at("pride").count("tires"), 0u);
         }},
        {"malformed colours dropped", "paint={\n\"pride\": \"#zzzzzz\",\n\"taxi\": \"#FF0000\",\n\"p405\": 12,\n\"bus\": \"00ff00\"\n}\n",
         [](const Save& s) {
             // Only taxi survives, and its colour is lowered to "#ff0000". The others have non-hex
             // digits, a number for a value, or no leading "#".
             EXPECT_EQ(s.paint.size(), 1u); EXPECT_EQ(s.paint.at("taxi"), "#ff0000");
             // With its entry dropped, the car falls back to its default colour.
             EXPECT_EQ(s.car_color_hex(1), "#c9d3dc");
         }},
        {"top runs sorted and cut",
         "top_runs=[{\n\"score\": 5,\n\"time\": 1.5,\n\"stars\": 1,\n\"date\": \"2024-01-01\"\n}, 7, {\n\"score\": 9,\n\"time\": 3,\n\"stars\": 9,\n\"date\": \"2024-01-02\"\n}, "
         "{\n\"score\": 1\n}, {\n\"score\": 2\n}, {\n\"score\": 3\n}, {\n\"score\": 4\n}]\n",
         [](const Save& s) {
             // The stray 7 is skipped, leaving scores 5, 9, 1, 2, 3, 4. Sorted from high to low
             // and cut to five they are 9, 5, 4, 3, 2, so the 1 falls off; stars of 9 are clamped
             // to 5.
             ASSERT_EQ(s.top_runs.size(), 5u);
             EXPECT_EQ(s.top_runs[0].score, 9); EXPECT_EQ(s.top_runs[0].stars, 5); EXPECT_EQ(s.top_runs[0].time, 3.0);
             EXPECT_EQ(s.top_runs[4].score, 2);
         }},
        {"settings", "cash=1\n", [](const Save& s) { EXPECT_TRUE(s.sound); EXPECT_EQ(s.orientation, "portrait"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = loaded(c.p);
        c.check(*s);
    }
    // The second argument is the body of the settings section. An unknown orientation falls back
    // to portrait and a negative crash count to 0, while the valid values beside them are kept.
    auto s = loaded("cash=1\n", "sound=false\norientation=\"sideways\"\ncrash_count=-2\nsafe_gfx=true\n");
    EXPECT_FALSE(s->sound);
    EXPECT_EQ(s->orientation, "portrait");
    EXPECT_EQ(s->crash_count, 0);
    EXPECT_TRUE(s->safe_gfx);
}

TEST_F(SaveTest, MissionListsBecomeThreeValidSlots) {
    // kept lists the template expected in each slot; -1, or a position past its end, means the
    // slot was drawn anew and only has to be valid. {-1, 6, -1} therefore also demands that a good
    // slot stays in its place between two bad ones.
    struct Case { const char* name; std::string missions; std::vector<int> kept; };
    Case cases[] = {
        {"one slot", "[{\n\"idx\": 4,\n\"progress\": 10,\n\"done\": false\n}]", {4}},
        {"five slots", "[{\n\"idx\": 1\n}, {\n\"idx\": 2\n}, {\n\"idx\": 5\n}, {\n\"idx\": 6\n}, {\n\"idx\": 7\n}]", {1, 2, 5}},
        {"not maps", "[3, \"x\", [1]]", {}},
        {"index of a longer table", "[{\n\"idx\": 40\n}, {\n\"idx\": 6,\n\"progress\": 99\n}, {\n\"idx\": -1\n}]", {-1, 6, -1}},
        {"whole real index", "[{\n\"idx\": 2.0\n}]", {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = loaded("missions=" + c.missions + "\n");
        ASSERT_EQ(s->missions.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            const MissionSlot& m = s->missions[i];
            // These bounds hold for every slot, drawn or loaded, since idx is used directly to
            // index the template table.
            EXPECT_GE(m.idx, 0);
            EXPECT_LT(m.idx, Cat::MISSION_COUNT);
            EXPECT_LE(m.progress, Cat::MISSIONS[size_t(m.idx)].goal);
            if (i < c.kept.size() && c.kept[i] >= 0) {
                EXPECT_EQ(m.idx, c.kept[i]);
            }
        }
    }
    auto s = loaded("missions=[{\n\"idx\": 6,\n\"progress\": 99\n}]\n");
    // Template 6 has a goal of 3, so the stored 99 comes back as 3.
    EXPECT_EQ(s->missions[0].progress, 3) << "progress is clamped to the goal";
    // A fractional index names no template: the slot is drawn anew (progress 0), not cut to 6.
    auto f = loaded("missions=[{\n\"idx\": 6.5,\n\"progress\": 2\n}]\n");
    EXPECT_EQ(f->missions[0].progress, 0);
    EXPECT_FALSE(f->missions[0].done);
    EXPECT_TRUE(loaded("missions=[]\n")->missions.empty()) << "start draws three into an empty list";
}

TEST_F(SaveTest, DamagedFileIsMovedAsideAndTheBackupTried) {
    auto s = started();
    // Each add_cash saves, and a save first keeps the file on disk as the backup. After 700 and
    // then 50, the profile holds 750 and the backup 700, so the restore below gives 700 and loses
    // the last step.
    s->add_cash(700);
    s->add_cash(50);  // the file on disk had cash 700 before this: that is now the backup
    ASSERT_TRUE(files::exists(s->backup_path()));
    EXPECT_NE(read(s->backup_path()).find("\ncash=700\n"), std::string::npos);
    std::string name = s->player_name;

    // A cut-off write from another program, a bad byte: the file doesn't parse.
    std::string damaged = read(profile_path()).substr(0, 60) + "\x01\x02{[";
    write(profile_path(), damaged);
    // Save is built by hand here because the test needs the LoadResult that start() returns.
    auto t = std::make_unique<Save>(opts());
    LoadResult r = t->start();
    EXPECT_TRUE(r.existed);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(r.source, LoadResult::Source::Backup);
    EXPECT_EQ(t->cash, 700);
    EXPECT_EQ(t->player_name, name);
    ASSERT_FALSE(r.moved_to.empty());
    EXPECT_EQ(read(r.moved_to), damaged) << "the damaged file is kept as it was";
    EXPECT_EQ(read(profile_path()), t->file_text()) << "the restored profile is written at once";

    // Neither file parses: defaults, and still nothing is written over.
    write(profile_path(), "[p\n");
    write(t->backup_path(), "cash=\n");
    auto u = std::make_unique<Save>(opts());
    LoadResult r2 = u->start();
    EXPECT_EQ(r2.source, LoadResult::Source::None);
    EXPECT_EQ(u->cash, 0);
    EXPECT_EQ(u->whats_new, 0) << "the file existed, so the notice shows";
    EXPECT_EQ(read(r2.moved_to), "[p\n");
    EXPECT_EQ(read(profile_path()), u->file_text());
}

TEST_F(SaveTest, FileWithoutProgressSectionCountsAsDamaged) {
    // An emptied file parses but holds no profile: the backup still has the player's progress and
    // must not be written over by fresh defaults. A file of settings alone keeps its settings.
    struct Case {
        const char* text;
        bool settings;  // the file's settings are kept, and the file isn't moved aside
    };
    for (const Case& c : {Case{"", false}, Case{"\n\n", false}, Case{"[s]\n\nsound=false\n", true}}) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        // Each pass needs an empty folder; otherwise the backup and the files moved aside by the
        // pass before would still be there.
        std::filesystem::remove_all(dir);
        auto s = started();
        s->add_cash(900);
        s->add_cash(1);  // the backup now holds cash 900
        std::string name = s->player_name;
        write(profile_path(), c.text);
        auto t = std::make_unique<Save>(opts());
        LoadResult r = t->start();
        EXPECT_EQ(r.source, LoadResult::Source::Backup);
        EXPECT_EQ(r.error, "no progress section");
        EXPECT_EQ(t->cash, 900);
        EXPECT_EQ(t->player_name, name);
        EXPECT_EQ(r.settings_kept, c.settings);
        // Only the third text holds sound=false. In the other passes sound is true, so this tells
        // whether the settings came from the damaged file.
        EXPECT_EQ(t->sound, !c.settings);
        if (c.settings) {
            EXPECT_TRUE(r.moved_to.empty());
        } else {
            ASSERT_FALSE(r.moved_to.empty());
            EXPECT_EQ(read(r.moved_to), c.text);
        }
        // The profile is rewritten during start, and that write must not turn the file without
        // progress into the new backup. The backup has to keep cash 900 until a whole profile has
        // been on disk.
        EXPECT_NE(read(t->backup_path()).find("\ncash=900\n"), std::string::npos);
        EXPECT_EQ(read(profile_path()), t->file_text()) << "written whole again at once";
    }
}

TEST_F(SaveTest, FailedWriteIsReportedAndTheNextSaveWritesAgain) {
    auto s = started();
    int changed = 0;
    s->changed.connect([&] { ++changed; });
    std::string good = s->path();
    // The parent of this path is made a plain file on the next line, so the folder can't be
    // created and the write has to fail.
    s->set_path(dir + "/a_file/save.cfg");
    write(dir + "/a_file", "x");  // a file where the folder should be
    s->cash = 33;
    EXPECT_FALSE(s->save());
    EXPECT_EQ(changed, 1) << "changed is raised whatever the outcome";
    EXPECT_EQ(s->cash, 33);
    s->set_path(good);
    // Nothing has changed in memory since the failed save. If that attempt were counted as done,
    // this save could skip the write and cash 33 would never reach the disk.
    EXPECT_TRUE(s->save());
    EXPECT_NE(read(good).find("\ncash=33\n"), std::string::npos);
}

TEST_F(SaveTest, CloudTextAndRestore) {
    auto a = started();
    a->add_cash(900);
    a->claimed = {1, 2, 3};
    a->sound = false;
    a->save();
    std::string cloud = a->cloud_text();
    EXPECT_EQ(cloud.rfind("[p]\n\n", 0), 0u);
    // Cloud text carries the progress section alone. The absence of settings keys is checked as
    // well as the header, so none can slip in under [p].
    EXPECT_EQ(cloud.find("[s]"), std::string::npos);
    EXPECT_EQ(cloud.find("sound="), std::string::npos);
    EXPECT_EQ(cloud.find("orientation"), std::string::npos);

    // another device, with its own settings and claims
    files::set_user_dir(dir + "/other");
    auto b = started();
    b->orientation = "landscape";  // held in memory only, not yet written
    b->claimed = {3, 4};
    int changed = 0;
    b->changed.connect([&] { ++changed; });
    ASSERT_TRUE(b->apply_cloud_text(cloud));
    // The whole restore raises changed once, not once per field or per inner step.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(b->cash, 900);
    EXPECT_EQ(b->player_name, a->player_name);
    EXPECT_TRUE(b->sound) << "this device's settings stay";
    EXPECT_EQ(b->orientation, "landscape") << "the settings in memory, not the file's";
    // Claims are merged, not replaced: {1, 2, 3} from the cloud and {3, 4} from here give {1, 2,
    // 3, 4}, with 3 kept once. Other progress, such as cash, is taken from the cloud.
    EXPECT_EQ(b->claimed, (std::vector<int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(read(b->path()), b->file_text());

    // refused texts change nothing
    std::string before = read(b->path());
    // The 20 brackets are balanced, so it is the depth of nesting that gets this text refused, not
    // broken syntax.
    std::string deep = "[p]\n\ncash=" + std::string(20, '[') + std::string(20, ']') + "\n";
    // The uid value alone is CLOUD_MAX_BYTES long, so with the header and key around it the text
    // is over the limit.
    std::string huge = "[p]\n\nuid=\"" + std::string(Save::CLOUD_MAX_BYTES, 'x') + "\"\n";
    for (const std::string& bad : {std::string("garbage ]["), std::string("[s]\n\nsound=false\n"), deep, huge}) {
        EXPECT_FALSE(b->apply_cloud_text(bad));
        // Both the file and the memory are compared, because a refused text must not be half
        // applied before the refusal.
        EXPECT_EQ(read(b->path()), before);
        EXPECT_EQ(b->cash, 900);
    }
    // a name the check refuses is replaced; no missions left are refilled
    ASSERT_TRUE(b->apply_cloud_text("[p]\n\ncash=5\nplayer_name=\" bitch\"\nmissions=[]\n"));
    // The cloud's cash replaces the local 900 even though it is lower; no maximum is taken.
    EXPECT_EQ(b->cash, 5);
    // NameRules::check returns an empty result for an accepted name.
    EXPECT_TRUE(NameRules::check(b->player_name).empty());
    EXPECT_EQ(b->missions.size(), 3u);
}

TEST_F(SaveTest, ResetKeepsDeviceIdentityClaimsAndRating) {
    // The fields below fall into two groups: uid, claims, rating and the settings must survive the
    // reset, while cash, cars, special colours and the tutorial flag must return to their
    // defaults.
    auto s = started();
    s->add_cash(5000);
    s->uid = "u-1";
    s->claimed = {7};
    s->rated = true;
    s->rate_last = 123;
    s->tutorial_seen = true;
    s->music = false;
    s->orientation = "landscape";
    s->crash_count = 2;
    s->owned.push_back(5);
    s->special_colors = {"gold"};
    s->whats_new = 4;
    std::string old_name = s->player_name;
    s->reset_progress();
    EXPECT_EQ(s->cash, 0);
    EXPECT_EQ(s->owned, std::vector<int>{0});
    EXPECT_TRUE(s->special_colors.empty());
    EXPECT_FALSE(s->tutorial_seen);
    EXPECT_EQ(s->uid, "u-1");
    EXPECT_EQ(s->claimed, std::vector<int64_t>{7});
    EXPECT_TRUE(s->rated);
    EXPECT_EQ(s->rate_last, 123);
    EXPECT_FALSE(s->music);
    EXPECT_EQ(s->orientation, "landscape");
    EXPECT_EQ(s->crash_count, 2);
    // The 4 set above becomes 9, the value of a first start, so a reset doesn't count as an old
    // profile.
    EXPECT_EQ(s->whats_new, 9);
    EXPECT_EQ(s->missions.size(), 3u);
    EXPECT_NE(s->player_name, "");
    // reset_progress writes the file itself; no save is called here.
    EXPECT_EQ(read(s->path()), s->file_text());
}

TEST_F(SaveTest, TextsRoundTripThroughTheFile) {
    auto s = started();
    // The name mixes a zero-width non-joiner, quotes, a backslash and a Persian digit. The writer
    // has to escape the quotes and the backslash, or the text would end early when read back.
    s->player_name = "تند\u200cرو \"ی\" \\ ۱";
    s->car_names["pride"] = "سفید\u200cبرفی";
    // The runs are given from high to low because loading sorts them; in another order the
    // comparison below would fail without any loss in the file.
    s->top_runs = {{1200, 61.25, 3, "2024-03-09"}, {800, 40.0, 2, "2024-03-08"}};
    s->board_pending["weekly"] = BoardEntry{1200, "pride", "tehran", 61, 3};
    s->cos_owned["pride"] = {"neon"};
    s->cosmetics["pride"]["neon"] = "pink";
    s->save();
    auto t = started();
    EXPECT_EQ(t->player_name, s->player_name);
    EXPECT_EQ(t->car_names, s->car_names);
    EXPECT_EQ(t->top_runs, s->top_runs);
    EXPECT_EQ(t->board_pending, s->board_pending);
    EXPECT_EQ(t->cos_colors(1).size(), 1u);
    // Comparing the whole text also covers the fields that have no check of their own here.
    EXPECT_EQ(t->file_text(), s->file_text());
    EXPECT_NE(read(t->path()).find("\"time\": 40.0"), std::string::npos) << "a whole real keeps .0";
}
