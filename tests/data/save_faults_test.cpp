// The profile under faults: damaged and hostile files, unusable data folders, failed writes, and
// a finished run that must be counted once whatever ends the process.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "data/utf8.h"
#include "save_fixture.h"

using namespace zb;

namespace {

// Writes beyond `bytes` fail with EFBIG while it lives, as a full disk fails them.
struct FileSizeLimit {
    struct rlimit old {};
    void (*old_handler)(int) = nullptr;
    explicit FileSizeLimit(rlim_t bytes) {
        old_handler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old);
        struct rlimit lim = old;
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, old_handler);
    }
};

std::vector<std::string> files_starting(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().string());
    return out;
}

PendingRun a_run(int64_t score) {
    PendingRun r;
    r.score = score;
    r.time = 61.5;
    r.stars = 4;
    r.cops = 3;
    r.jacks = 1;
    r.feeds = {{"near", 7, false}, {"survive", 61, false}, {"smash", 4, true}};
    return r;
}

}  // namespace

// Every damage shape we can name. The damaged bytes are kept aside exactly; the last good backup
// is never written over by them; what can be kept is kept.
TEST_F(SaveTest, EveryDamageShapeKeepsTheBytesAndTheBackup) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string& good)> damage;
        bool partly;  // the file still reads, but for the damaged value
        std::function<void(const Save&)> check;
    };
    auto cut_at = [](const std::string& good, const std::string& marker) {
        return good.substr(0, good.find(marker) + marker.size());
    };
    const Case cases[] = {
        {"cut in a list", [&](const std::string& g) { return cut_at(g, "cities=[\"tehran\""); }, false, nullptr},
        {"cut in a text", [&](const std::string& g) { return cut_at(g, "player_name=\"" ); }, false, nullptr},
        {"cut in a map", [&](const std::string& g) { return cut_at(g, "upgrades={\n"); }, false, nullptr},
        {"binary garbage",
         [](const std::string&) {
             static const char junk[] = "\x00\xff\x13\x80garbage\x00[p";
             return std::string(junk, sizeof junk - 1);
         },
         false, nullptr},
        {"empty", [](const std::string&) { return std::string(); }, false, nullptr},
        {"too large", [](const std::string& g) { return g + "x=\"" + std::string(Save::FILE_MAX_BYTES, 'x') + "\"\n"; }, false, nullptr},
        {"out-of-range cash",
         [](const std::string& g) {
             std::string t = g;
             t.replace(t.find("cash=750"), 8, "cash=99999999999999999999");
             return t;
         },
         true, [](const Save& s) { EXPECT_EQ(s.cash, 0); EXPECT_EQ(s.best, 321); EXPECT_EQ(s.claimed, std::vector<int64_t>{}); }},
        {"out-of-range claim in a list",
         [](const std::string& g) {
             std::string t = g;
             t.replace(t.find("claimed=[]"), 10, "claimed=[99999999999999999999, 12]");
             return t;
         },
         true, [](const Save& s) { EXPECT_EQ(s.cash, 750); EXPECT_EQ(s.claimed, std::vector<int64_t>{12}); }},
        {"out-of-range real",
         [](const std::string& g) {
             std::string t = g;
             t.replace(t.find("\"time\": 61.5"), 12, "\"time\": 1e999");
             return t;
         },
         true, [](const Save& s) { ASSERT_EQ(s.top_runs.size(), 1u); EXPECT_EQ(s.top_runs[0].time, 0.0); EXPECT_EQ(s.cash, 750); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir);
        auto s = started();
        s->record_run(321, 61.5, 2);
        s->upgrades["pride"]["engine"] = 2;
        s->add_cash(700);
        s->add_cash(50);  // the file has cash 750; the backup, the file before (cash 700)
        const std::string good = read(profile_path());
        const std::string backup = read(s->backup_path());
        ASSERT_NE(backup.find("\ncash=700\n"), std::string::npos);
        const std::string damaged = c.damage(good);
        write(profile_path(), damaged);

        auto t = std::make_unique<Save>(opts());
        LoadResult r = t->start();
        EXPECT_TRUE(r.existed);
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(read(t->backup_path()), backup) << "the last good backup is untouched";
        const std::string kept = c.partly ? r.copied_to : r.moved_to;
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(read(kept), damaged) << "the damaged file is kept byte for byte";
        EXPECT_EQ(read(profile_path()), t->file_text()) << "the profile is whole again at once";
        if (c.partly) {
            EXPECT_EQ(r.source, LoadResult::Source::File);
            EXPECT_EQ(t->player_name, s->player_name) << "everything else is kept";
            EXPECT_EQ(t->upgrade_level(Cat::car_index("pride"), "engine"), 2);
            c.check(*t);
        } else {
            EXPECT_EQ(r.source, LoadResult::Source::Backup);
            EXPECT_EQ(t->cash, 700);
            EXPECT_EQ(t->player_name, s->player_name);
        }
        // Later saves move the backup on to good files only.
        t->add_cash(1);
        t->add_cash(1);
        EXPECT_NE(read(t->backup_path()), damaged);
        EXPECT_TRUE(ini::parse(read(t->backup_path())).ok);
        EXPECT_EQ(ini::parse(read(t->backup_path())).bad_values, 0);
    }
}

// A damaged progress header: the file still parses, but its progress no longer sits under [p].
// It is no file of settings alone: its progress is read where the damage left it, and its bytes
// are kept aside before the start-up rewrites it. The backup (older) is not taken over it.
TEST_F(SaveTest, ADamagedProgressHeaderLosesNoProgress) {
    struct Case {
        const char* name;
        std::string first_line;  // what the header line became (none when deleted)
        bool deleted;
    };
    const Case cases[] = {
        {"deleted", "", true},
        {"renamed", "[q]", false},
        {"NUL in the name", std::string("[p\0]", 4), false},
        {"bad UTF-8 name", "[\xff]", false},
        {"turned into the settings header", "[s]", false},
        {"cut bracket", "[p", false},
        {"garbled bytes", "\x01\x02garbage", false},
        {"bad UTF-8 and a value after it", "[\xff\xfe] x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir);
        auto s = started();
        s->record_run(321, 61.5, 2);
        s->upgrades["pride"]["engine"] = 2;
        s->sound = false;
        s->add_cash(700);
        s->add_cash(50);  // the file has cash 750; the backup, the file before (cash 700)
        const std::string good = read(profile_path());
        const std::string backup = read(s->backup_path());
        ASSERT_EQ(good.rfind("[p]\n", 0), 0u);
        const std::string damaged = (c.deleted ? "" : c.first_line + "\n") + good.substr(4);
        write(profile_path(), damaged);

        auto t = std::make_unique<Save>(opts());
        LoadResult r = t->start();
        EXPECT_EQ(r.source, LoadResult::Source::File);
        EXPECT_EQ(r.error, "progress header damaged");
        EXPECT_FALSE(r.settings_kept) << "not taken for a file of settings alone";
        ASSERT_FALSE(r.copied_to.empty());
        EXPECT_EQ(read(r.copied_to), damaged) << "kept aside byte for byte";
        EXPECT_EQ(t->cash, 750) << "the file's progress, not the older backup's";
        EXPECT_EQ(t->best, 321);
        EXPECT_EQ(t->player_name, s->player_name);
        EXPECT_EQ(t->missions, s->missions);
        EXPECT_EQ(t->upgrade_level(Cat::car_index("pride"), "engine"), 2);
        EXPECT_FALSE(t->sound) << "the settings are read too";
        EXPECT_EQ(read(profile_path()), t->file_text()) << "whole again at once, under its header";
        EXPECT_EQ(read(t->backup_path()), backup) << "the damaged file never becomes the backup";
        // The game and the inspection tool read the same text alike.
        const ProfileText pt = Save::read_profile_text(damaged);
        EXPECT_TRUE(pt.progress && pt.header_damaged);
        t->add_cash(1);
        t->add_cash(1);
        EXPECT_NE(read(t->backup_path()), damaged);
    }
}

// A file without progress holding more than one settings section (a second section, a key the
// settings don't know) keeps its settings and is kept aside before it is rewritten; settings
// alone are rewritten without a copy.
TEST_F(SaveTest, MoreThanSettingsWithoutProgressIsKeptAside) {
    struct Case {
        std::string text;
        bool kept_aside;
    };
    const Case cases[] = {
        {"[s]\n\nsound=false\n", false},
        {"[s]\n\nsound=false\n\n[x]\n\nnote=\"mine\"\n", true},
        {"note=\"mine\"\n\n[s]\n\nsound=false\n", true},
        {"[s]\n\nsound=false\nnote=\"mine\"\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::filesystem::remove_all(dir);
        write(profile_path(), c.text);
        auto t = std::make_unique<Save>(opts());
        LoadResult r = t->start();
        EXPECT_TRUE(r.settings_kept);
        EXPECT_FALSE(t->sound);
        EXPECT_TRUE(r.moved_to.empty());
        EXPECT_EQ(r.copied_to.empty(), !c.kept_aside);
        if (c.kept_aside) {
            EXPECT_EQ(read(r.copied_to), c.text);
        }
        EXPECT_EQ(files_starting(files::user_dir(), "save.cfg.bad-").size(), c.kept_aside ? 1u : 0u);
        EXPECT_EQ(read(profile_path()), t->file_text());
    }
}

TEST_F(SaveTest, SettingsAloneKeepTheirSettingsAndStartProgressFresh) {
    write(profile_path(), "[s]\n\nsound=false\norientation=\"landscape\"\n");
    auto s = started();
    EXPECT_FALSE(s->sound);
    EXPECT_EQ(s->orientation, "landscape");
    EXPECT_EQ(s->cash, 0);
    EXPECT_EQ(s->missions.size(), 3u);
    EXPECT_FALSE(s->player_name.empty());
    const std::string text = read(profile_path());
    EXPECT_NE(text.find("\nsound=false\n"), std::string::npos);
    EXPECT_NE(text.find("\norientation=\"landscape\"\n"), std::string::npos);
    EXPECT_EQ(text.rfind("[p]\n\n", 0), 0u);
    EXPECT_TRUE(files_starting(files::user_dir(), "save.cfg.bad-").empty()) << "nothing was damaged";
}

TEST_F(SaveTest, PlayerNameIsHeldToTheNameRulesOnLoad) {
    struct Case {
        std::string stored;
        std::string want;  // "" for a new default name
    };
    const Case cases[] = {
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnop"},     // cut to MAX_LEN
        {"Sara", "Sara"},
        {"راننده\u200cی تند و تیز و خیلی سریع", "راننده\u200cی تند و ت"},  // 16 characters, ZWNJ counted
        {"abcdefghijklmno pqr", "abcdefghijklmno"},                 // cut, then trimmed
        {" Sara", ""},                                           // refused: a new name
        {"a", ""},
        {"ab\ncd", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        std::filesystem::remove_all(dir);
        write(profile_path(), "[p]\n\nplayer_name=" + ini::write_value(ini::Value(c.stored)) + "\n");
        auto s = started();
        if (c.want.empty()) {
            EXPECT_EQ(s->player_name.rfind("راننده\u200cی ", 0), 0u) << s->player_name;
        } else {
            EXPECT_EQ(s->player_name, c.want);
        }
        EXPECT_LE(utf8::decode(s->player_name).size(), size_t(NameRules::MAX_LEN));
    }
}

// Start-up reads a hostile file in time proportional to its size: before, each key scanned every
// key before it (20 s for 100,000 keys). The watchdog ends the runner if that comes back; this
// takes a fraction of a second.
TEST_F(SaveTest, HostileProfilesReadQuickly) {
    ::alarm(30);
    std::string keys = "[p]\n\ncash=5\nplayer_name=\"Ali\"\n";
    for (int i = 0; i < 100000; ++i) keys += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    keys += "\n[s]\n\nsound=false\n";
    write(profile_path(), keys);
    auto s = started();
    EXPECT_EQ(s->cash, 5);
    EXPECT_EQ(s->player_name, "Ali");
    EXPECT_FALSE(s->sound);

    std::string list = "[p]\n\ncash=6\ncities=[";
    for (int i = 0; i < 100000; ++i) list += (i ? ", \"c" : "\"c") + std::to_string(i) + "\"";
    list += "]\n";
    write(profile_path(), list);
    auto t = started();
    EXPECT_EQ(t->cash, 6);
    EXPECT_EQ(t->cities.size(), 100001u);

    // Beyond the value limit: refused at once as damaged, kept aside, the backup used.
    std::string many = "[p]\n\ncash=7\nclaimed=[";
    for (size_t i = 0; i <= Save::FILE_MAX_VALUES; ++i) many += "1,";
    many += "]\n";
    write(profile_path(), many);
    LoadResult r;
    auto u = std::make_unique<Save>(opts());
    r = u->start();
    EXPECT_EQ(r.error.find("too many values") != std::string::npos, true) << r.error;
    EXPECT_EQ(read(r.moved_to), many);
    EXPECT_EQ(u->cash, 6) << "from the backup";
    ::alarm(0);
}

// ---------------------------------------------------------------- the data folder

TEST_F(SaveTest, UnusableDataFolderPlaysOnAndSaysSoOnce) {
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        std::function<std::string()> folder;
        bool planted_profile_read;  // a profile already in the folder is read
    };
    const Case cases[] = {
        {"a file", [&] { write(dir + "/file", "x"); return dir + "/file"; }, false},
        {"/dev/null", [] { return std::string("/dev/null"); }, false},
        {"under a file", [&] { write(dir + "/file2", "x"); return dir + "/file2/zarbad"; }, false},
        {"another user's",
         [&] {
             write(dir + "/theirs/save.cfg", "[p]\n\ncash=99999\nplayer_name=\"Mallory\"\n");
             ::chown((dir + "/theirs/save.cfg").c_str(), 65534, 65534);
             return ::chown((dir + "/theirs").c_str(), 65534, 65534) == 0 ? dir + "/theirs" : std::string();
         },
         false},
        {"read only",
         [&] {
             write(dir + "/ro/save.cfg", "[p]\n\ncash=42\nplayer_name=\"Sara\"\n");
             ::chmod((dir + "/ro").c_str(), 0500);
             return dir + "/ro";
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "another user's" && !root) continue;
        if (std::string(c.name) == "read only" && root) continue;
        const std::string folder = c.folder();
        files::set_user_dir(folder);
        Save s(opts());
        int lost = 0;
        s.storage_lost.connect([&] { ++lost; });
        LoadResult r = s.start();
        EXPECT_FALSE(r.storage_problem.empty());
        EXPECT_EQ(s.cash, c.planted_profile_read ? 42 : 0) << "a folder not ours is never read";
        EXPECT_FALSE(s.player_name.empty());
        EXPECT_EQ(s.missions.size(), 3u) << "the game plays on with a profile in memory";
        s.add_cash(10);
        EXPECT_FALSE(s.save());
        std::string why;
        EXPECT_TRUE(s.take_storage_notice(&why));
        EXPECT_EQ(why, r.storage_problem);
        EXPECT_FALSE(s.take_storage_notice(&why)) << "said once";
        EXPECT_EQ(lost, 0) << "the problem was known before the first save";
        if (std::string(c.name) == "another user's") {
            EXPECT_EQ(read(folder + "/save.cfg"), "[p]\n\ncash=99999\nplayer_name=\"Mallory\"\n") << "nothing written there";
        }
        ::chmod((dir + "/ro").c_str(), 0700);
    }
}

TEST_F(SaveTest, AWriteThatFailsLaterIsSaidOnceAndRetried) {
    auto s = started();
    EXPECT_TRUE(s->storage_problem().empty());
    std::string why;
    EXPECT_FALSE(s->take_storage_notice(&why));
    int lost = 0;
    s->storage_lost.connect([&] { ++lost; });
    {
        FileSizeLimit full(64);
        s->add_cash(5);
        s->add_cash(5);
    }
    EXPECT_EQ(lost, 1);
    EXPECT_NE(s->storage_problem().find("cannot write"), std::string::npos) << s->storage_problem();
    EXPECT_TRUE(s->take_storage_notice(&why));
    EXPECT_FALSE(s->take_storage_notice(&why));
    EXPECT_TRUE(s->save()) << "room again: the next save writes everything";
    EXPECT_NE(read(profile_path()).find("\ncash=10\n"), std::string::npos);
    EXPECT_TRUE(files_starting(files::user_dir(), "save.cfg.tmp").empty());
}

// A run's end and its count are written behind the frames: whole, in the order asked, the last
// good file kept as the backup as a save in place keeps it, and a failure said once as a failed
// save says it.
TEST_F(SaveTest, WritesBehindLandWholeInOrderAndAFailureIsSaidOnce) {
    auto s = started();
    const std::string before = read(profile_path());
    s->hold_run(a_run(900), 25, false, true);
    s->count_run(nullptr, true);
    s->finish_writes();
    EXPECT_EQ(read(profile_path()), s->file_text());
    EXPECT_NE(read(s->backup_path()).find("\nrun_pending={\n"), std::string::npos) << "the held run's file";
    EXPECT_EQ(s->runs, 1);
    // A save in place after one behind waits for it: the later text is the one on the disk.
    s->hold_run(a_run(400), 5, false, true);
    s->add_cash(3);
    EXPECT_EQ(read(profile_path()), s->file_text());
    EXPECT_NE(read(profile_path()), before);

    int lost = 0;
    s->storage_lost.connect([&] { ++lost; });
    {
        FileSizeLimit full(64);
        s->count_run(nullptr, true);
        s->save_behind();
        s->finish_writes();
    }
    EXPECT_EQ(lost, 1);
    EXPECT_NE(s->storage_problem().find("cannot write"), std::string::npos) << s->storage_problem();
    EXPECT_TRUE(files_starting(files::user_dir(), "save.cfg.tmp").empty());
    EXPECT_TRUE(s->save()) << "room again: the next save writes everything";
    EXPECT_EQ(read(profile_path()), s->file_text());
}

TEST_F(SaveTest, StartMakesThePrivateFolderAndClearsStaleTemporaryFiles) {
    started();
    write(files::user_dir() + "/save.cfg.tmp-999999999-0123456789abcdef", "[p]\n\ncash=1\n");
    auto s = started();
    struct stat sb;
    ASSERT_EQ(::stat(files::user_dir().c_str(), &sb), 0);
    EXPECT_EQ(sb.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(profile_path().c_str(), &sb), 0);
    EXPECT_EQ(sb.st_mode & 0777, 0600u);
    EXPECT_TRUE(files_starting(files::user_dir(), "save.cfg.tmp").empty());
}

// ---------------------------------------------------------------- a run counted once

TEST_F(SaveTest, AHeldRunIsCountedOnceWhateverEndsTheProcess) {
    auto s = started();
    const int64_t cash0 = s->cash;
    int cash_events = 0;
    s->cash_changed.connect([&](int64_t) { ++cash_events; });
    s->hold_run(a_run(900), 25, false);
    EXPECT_EQ(cash_events, 1);
    // One write holds both the credit and the run's record.
    const std::string held_text = read(profile_path());
    EXPECT_NE(held_text.find("\ncash=" + std::to_string(cash0 + 25) + "\n"), std::string::npos);
    EXPECT_NE(held_text.find("\nrun_pending={\n\"score\": 900,"), std::string::npos) << held_text;
    EXPECT_EQ(s->runs, 0);

    // Killed on the result: the next start counts the run, and only that start.
    s.reset();
    auto t = started();
    EXPECT_EQ(t->runs, 1);
    EXPECT_EQ(t->best, 900);
    ASSERT_EQ(t->top_runs.size(), 1u);
    EXPECT_EQ(t->top_runs[0], (TopRun{900, 61.5, 4, "2024-03-10"}));
    EXPECT_EQ(t->total_cops, 3);
    EXPECT_EQ(t->total_jacks, 1);
    EXPECT_EQ(t->cash, cash0 + 25);
    EXPECT_FALSE(t->run_pending.has_value());
    EXPECT_EQ(read(profile_path()).find("run_pending"), std::string::npos);
    t.reset();
    auto u = started();
    EXPECT_EQ(u->runs, 1) << "counted once";
    EXPECT_EQ(u->total_cops, 3);
}

TEST_F(SaveTest, HeldRunPathsCountOnce) {
    struct Case {
        const char* name;
        std::function<void(Save&)> after_end;  // what happens once the run has ended
        int64_t runs, best, cops;
    };
    const Case cases[] = {
        {"left through the result (retry, home, quit)", [](Save& s) { s.count_run(); }, 1, 900, 3},
        {"counted with the latest counts", [](Save& s) { PendingRun l = a_run(950); s.count_run(&l); }, 1, 950, 3},
        {"revived and ended again, then left",
         [](Save& s) {
             PendingRun second = a_run(1500);
             second.cops = 5;
             s.hold_run(second, 10, true);
             s.count_run();
         },
         1, 1500, 5},
        {"revived and ended again, then killed", [](Save& s) { s.hold_run(a_run(1500), 10, true); }, 1, 1500, 3},
        {"revived, then killed mid-run", [](Save&) {}, 1, 900, 3},
        {"another run ended while one was still held",
         [](Save& s) {
             s.hold_run(a_run(100), 0, false);
             s.count_run();
         },
         2, 900, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir);
        auto s = started();
        s->hold_run(a_run(900), 20, false);
        c.after_end(*s);
        s.reset();  // the process ends here, however it ends
        auto t = started();
        EXPECT_EQ(t->runs, c.runs);
        EXPECT_EQ(t->best, c.best);
        EXPECT_EQ(t->total_cops, c.cops);
        EXPECT_FALSE(t->run_pending.has_value());
        t.reset();
        EXPECT_EQ(started()->runs, c.runs) << "and never again";
    }
}

TEST_F(SaveTest, HeldRunFeedsTheMissionsOnce) {
    auto s = started();
    // A cumulative kind is what a second count would show: smash adds up.
    int smash = -1;
    for (int i = 0; i < Cat::MISSION_COUNT; ++i)
        if (Cat::MISSIONS[size_t(i)].type == "smash" && Cat::MISSIONS[size_t(i)].car.empty() &&
            Cat::MISSIONS[size_t(i)].paint.empty())
            smash = i;
    ASSERT_GE(smash, 0);
    s->missions[0] = MissionSlot{smash, 0, false};
    s->save();
    s->hold_run(a_run(900), 0, false);
    s.reset();
    auto t = started();
    EXPECT_EQ(t->missions[0].progress, std::min<int64_t>(4, Cat::MISSIONS[size_t(smash)].goal));
    t.reset();
    EXPECT_EQ(started()->missions[0].progress, std::min<int64_t>(4, Cat::MISSIONS[size_t(smash)].goal));
}

TEST_F(SaveTest, AHeldRunSurvivesTheCloudAndAHostileRecord) {
    auto s = started();
    s->hold_run(a_run(900), 0, false);
    const std::string cloud = s->cloud_text();
    EXPECT_NE(cloud.find("run_pending"), std::string::npos);
    files::set_user_dir(dir + "/other");
    auto b = started();
    ASSERT_TRUE(b->apply_cloud_text(cloud));
    EXPECT_EQ(b->runs, 1) << "the other device's run counts where its progress goes";
    EXPECT_FALSE(b->run_pending.has_value());

    // Junk in a stored record never crashes nor feeds missions with nonsense.
    auto c = loaded("run_pending={\n\"score\": -5,\n\"stars\": 99,\n\"time\": \"x\",\n\"missions\": [[\"near\", -3, false], 4, "
                    "[\"x\"], [\"\", 1, true], [\"cops\", 2.5, true]]\n}\n");
    ASSERT_TRUE(c->run_pending.has_value());
    EXPECT_EQ(c->run_pending->score, 0);
    EXPECT_EQ(c->run_pending->stars, 5);
    EXPECT_EQ(c->run_pending->time, 0.0);
    EXPECT_EQ(c->run_pending->feeds, (std::vector<PendingRun::Feed>{{"near", 0, false}, {"cops", 2, true}}));
    EXPECT_FALSE(loaded("run_pending=7\n")->run_pending.has_value());
}
