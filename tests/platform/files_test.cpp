/*
 * Exercises the file helpers on a real file system: whole-file replacement, private temporary
 * files, removal of stale ones, and the checks on the data folder. Each fixture test works in its
 * own directory under the system's temporary folder, cleared before and after it. Failures are
 * provoked with a file-size limit, special devices, planted links and folder permissions. The size
 * limit and the environment variables belong to the whole process, so the tests that change them
 * put them back.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "platform/core/files.h"

namespace {

// Writes beyond `bytes` fail with EFBIG while it lives, as a full disk fails them.
struct FileSizeLimit {
    struct rlimit old {};
    void (*old_handler)(int) = nullptr;
    explicit FileSizeLimit(rlim_t bytes) {
        // The default action of SIGXFSZ ends the process. It has to be ignored before the limit
        // drops, so that an oversized write returns an error to the code under test.
        old_handler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old);
        struct rlimit lim = old;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without privileges.
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old);
        // The handler comes back after the limit, so there is no moment when the low limit is in
        // force and the signal can kill.
        std::signal(SIGXFSZ, old_handler);
    }
};

// Counts direct children only: a folder or a link is one entry, whatever it holds or points to.
// The folder must exist, or the iterator throws.
int entries_in(const std::filesystem::path& d) {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(d)) {
        (void)e;
        ++n;
    }
    return n;
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run in parallel apart. The folder is only
        // named here, not made, so a test that needs it beforehand creates it itself.
        dir = std::filesystem::temp_directory_path() / ("zb_files_" + std::to_string(::getpid()) + "_" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(FilesTest, AtomicWriteReplacesWholeAndLeavesNoTemporary) {
    std::string path = (dir / "sub" / "save.cfg").string();
    ASSERT_TRUE(zb::files::write_atomic(path, "first"));  // creates missing parents
    ASSERT_TRUE(zb::files::write_atomic(path, std::string(100000, 'x')));
    auto back = zb::files::read_text(path);
    ASSERT_TRUE(back);
    // The second text is far longer than the first, so an exact size shows that it replaced the
    // five old bytes and was not appended to them.
    EXPECT_EQ(back->size(), 100000u);
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir / "sub")) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "temporary file left behind";
}

// A file-size limit stands in for a full disk: the write fails part-way, the old file stays.
TEST_F(FilesTest, FailedWriteKeepsTheOldFileAndSaysWhy) {
    std::filesystem::create_directories(dir);
    std::string path = (dir / "save.cfg").string();
    ASSERT_TRUE(zb::files::write_atomic(path, "good"));
    {
        // The limit holds for each file the process writes: 4096 bytes cross it after 64, while
        // the 4 bytes of "good" were written before it. The block ends it before the checks that
        // follow.
        FileSizeLimit full(64);
        std::string why;
        EXPECT_FALSE(zb::files::write_atomic(path, std::string(4096, 'x'), &why));
        EXPECT_FALSE(why.empty());
        EXPECT_FALSE(zb::files::write_whole((dir / "shot.png").string(), std::string(4096, 'x'), &why));
        // This is part of the system's text for EFBIG, "File too large", so the reason must come
        // from the failed write itself.
        EXPECT_NE(why.find("large"), std::string::npos) << why;
    }
    EXPECT_EQ(zb::files::read_text(path).value_or(""), "good");
    // The two are save.cfg and the cut-short shot.png: write_whole writes straight to its target,
    // so a failure there leaves a partial file, unlike write_atomic.
    EXPECT_EQ(entries_in(dir), 2) << "no temporary file left behind";
    std::string why;
    EXPECT_FALSE(zb::files::write_whole((dir / "no" / "shot.png").string(), "x", &why));
    EXPECT_NE(why.find("No such file"), std::string::npos) << why;
    // On Linux /dev/full accepts an open but fails writes with ENOSPC, so this reaches the write
    // error and not the open error of the case above.
    EXPECT_FALSE(zb::files::write_whole("/dev/full", "x", &why));
    EXPECT_NE(why.find("No space"), std::string::npos) << why;
}

// The names a build before used for its temporary files, planted as links to a file that is not
// the game's: the write goes through a name no one can guess, made exclusively, and never
// through a link, so the other file is untouched and the profile stays a file of its own.
TEST_F(FilesTest, PlantedLinksAreNeverFollowed) {
    std::filesystem::create_directories(dir / "data");
    const std::string victim = (dir / "victim.txt").string();
    ASSERT_TRUE(zb::files::write_whole(victim, "precious"));
    const std::string path = (dir / "data" / "save.cfg").string();
    for (const std::string& name : {path + ".tmp" + std::to_string(::getpid()), path + ".tmp", path + ".bak.tmp"})
        std::filesystem::create_symlink(victim, name);
    ASSERT_TRUE(zb::files::write_atomic(path, "profile"));
    // The first write finds no profile and the second replaces one, so both paths run with the
    // planted links in place.
    ASSERT_TRUE(zb::files::write_atomic(path, "profile again"));
    EXPECT_EQ(zb::files::read_text(victim).value_or(""), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(zb::files::read_text(path).value_or(""), "profile again");
    struct stat sb;
    // lstat reports on the name itself, where stat would follow a link and show the mode of its
    // target.
    ASSERT_EQ(::lstat(path.c_str(), &sb), 0);
    EXPECT_EQ(sb.st_mode & 0777, 0600u) << "the profile is the player's alone";
    // A link planted at the profile's own name is replaced, not written through.
    std::filesystem::remove(path);
    std::filesystem::create_symlink(victim, path);
    ASSERT_TRUE(zb::files::write_atomic(path, "profile"));
    EXPECT_EQ(zb::files::read_text(victim).value_or(""), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(path));
}

TEST_F(FilesTest, LinkOverLeavesNoSecondName) {
    std::filesystem::create_directories(dir);
    const std::string a = (dir / "save.cfg").string(), b = (dir / "save.cfg.bak").string();
    ASSERT_TRUE(zb::files::write_atomic(a, "one"));
    ASSERT_TRUE(zb::files::link_over(a, b));
    ASSERT_TRUE(zb::files::link_over(a, b));  // already the same file: the rename does nothing
    EXPECT_EQ(zb::files::read_text(b).value_or(""), "one");
    // POSIX rename does nothing when both names already are the same file, and the source name
    // stays. link_over therefore has to remove its temporary name itself; a third entry here would
    // be that name.
    EXPECT_EQ(entries_in(dir), 2);
}

TEST_F(FilesTest, TemporaryNamesAreFreshPrivateAndExclusive) {
    std::filesystem::create_directories(dir);
    const std::string target = (dir / "save.cfg").string();
    std::string a, b;
    // The caller owns the returned descriptor and has to close it. The file stays on disk after
    // that, which is why both can still be inspected below.
    const int fa = zb::files::create_temp_beside(target, &a);
    const int fb = zb::files::create_temp_beside(target, &b);
    ASSERT_GE(fa, 0);
    ASSERT_GE(fb, 0);
    ::close(fa);
    ::close(fb);
    EXPECT_NE(a, b);
    const std::string prefix = target + ".tmp-" + std::to_string(::getpid()) + "-";
    for (const std::string& t : {a, b}) {
        ASSERT_EQ(t.rfind(prefix, 0), 0u) << t;
        // After the prefix with the process id come 16 more characters. Both names share target
        // and process, so these are what tells them apart.
        EXPECT_EQ(t.size(), prefix.size() + 16);
        struct stat sb;
        ASSERT_EQ(::lstat(t.c_str(), &sb), 0);
        EXPECT_TRUE(S_ISREG(sb.st_mode));
        EXPECT_EQ(sb.st_mode & 0777, 0600u);
    }
}

TEST_F(FilesTest, StaleTemporaryFilesOfOursAreRemovedAtStart) {
    std::filesystem::create_directories(dir);
    const std::string dead = "999999999";  // beyond any process id
    // The parent process is alive while this test runs and is not this process, so its id stands
    // for another running instance.
    const std::string live = std::to_string(::getppid());
    const std::string keep_target = (dir / "keep.txt").string();
    ASSERT_TRUE(zb::files::write_whole(keep_target, "mine"));
    struct Case {
        std::string name;
        bool link;
        bool removed;
    };
    // A name must fit in full to be removed: the last .tmp- row has a dead process id but only 4
    // characters after it instead of 16, so it stays.
    const Case cases[] = {
        {"save.cfg.tmp-" + dead + "-0123456789abcdef", false, true},   // killed between create and rename
        {"save.cfg.tmp" + dead, false, true},                          // the name a build before used
        {"save.cfg.bak.tmp", false, true},                             // its backup link
        {"last_ctx.cfg.tmp-" + dead + "-fedcba9876543210", true, true}, // a link: removed as itself
        {"save.cfg.tmp-" + live + "-0123456789abcdef", false, false},  // another instance is writing it
        {"notes.tmp", false, false},                                   // not a name of ours
        {"save.cfg.tmp-" + dead + "-0123", false, false},
        {"save.cfg", false, false},
    };
    for (const Case& c : cases) {
        const std::string p = (dir / c.name).string();
        if (c.link) std::filesystem::create_symlink(keep_target, p);
        else ASSERT_TRUE(zb::files::write_whole(p, "x"));
    }
    const zb::files::FolderState st = zb::files::prepare_dir(dir.string(), true);
    EXPECT_TRUE(st.writable) << st.problem;
    // symlink_status looks at the link and not at its target. With exists on the plain path, the
    // answer for the link row would depend on keep.txt.
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(dir / c.name)), !c.removed) << c.name;
    EXPECT_EQ(zb::files::read_text(keep_target).value_or(""), "mine");
}

TEST_F(FilesTest, DataFolderStates) {
    std::filesystem::create_directories(dir);
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        // Called just before its row is checked, in table order. Rows can depend on earlier ones:
        // "a folder under a file" needs the file made by the row before it.
        std::function<std::string()> make;  // the folder to check
        bool own;
        bool readable, writable;
        std::string problem;  // a part of the reason
    };
    const std::string base = dir.string();
    const Case cases[] = {
        {"missing: made, private", [&] { return base + "/a/b/zarbad"; }, true, true, true, ""},
        {"a file", [&] { zb::files::write_whole(base + "/file", "x"); return base + "/file"; }, true, false, false, "not a folder"},
        {"a folder under a file", [&] { return base + "/file/zarbad"; }, true, false, false, "cannot make"},
        {"/dev/null", [] { return std::string("/dev/null"); }, false, false, false, "not a folder"},
        {"none at all", [] { return std::string(); }, true, false, false, "no data folder"},
        {"another user's", [&] {
             std::filesystem::create_directories(base + "/theirs");
             // If the change of owner fails, the empty path leads to the "no data folder" reason,
             // so the row fails on its text and doesn't pass by accident.
             if (::chown((base + "/theirs").c_str(), 65534, 65534) != 0) return std::string();
             return base + "/theirs";
         }, true, false, false, "belongs to another user"},
        {"read only", [&] {
             std::filesystem::create_directories(base + "/ro");
             ::chmod((base + "/ro").c_str(), 0500);
             return base + "/ro";
         }, false, true, false, "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows are skipped by their text, so renaming one in the table means changing the literal
        // here too.
        if (std::string(c.name) == "another user's" && !root) continue;  // only root can give a folder away
        if (std::string(c.name) == "read only" && root) continue;         // root writes anyway
        const std::string d = c.make();
        const zb::files::FolderState st = zb::files::prepare_dir(d, c.own);
        EXPECT_EQ(st.readable, c.readable) << st.problem;
        EXPECT_EQ(st.writable, c.writable) << st.problem;
        // An empty expected text is found at position 0 of any string, so for the first row this
        // line demands nothing.
        EXPECT_NE(st.problem.find(c.problem), std::string::npos) << st.problem;
        if (c.writable) {
            struct stat sb;
            ASSERT_EQ(::stat(d.c_str(), &sb), 0);
            EXPECT_EQ(sb.st_mode & 0777, 0700u);
            EXPECT_EQ(entries_in(d), 0) << "the write probe leaves nothing";
        }
    }
    // An existing folder of ours: made private when it is the game's own, left as it is when a
    // developer named it.
    std::filesystem::create_directories(base + "/open");
    ::chmod((base + "/open").c_str(), 0755);
    struct stat sb;
    // The call with false has to come first: the one with true changes the mode to 0700, and the
    // unchanged 0755 could no longer be seen.
    EXPECT_TRUE(zb::files::prepare_dir(base + "/open", false).writable);
    ::stat((base + "/open").c_str(), &sb);
    EXPECT_EQ(sb.st_mode & 0777, 0755u);
    EXPECT_TRUE(zb::files::prepare_dir(base + "/open", true).writable);
    ::stat((base + "/open").c_str(), &sb);
    EXPECT_EQ(sb.st_mode & 0777, 0700u);
    ::chmod((base + "/ro").c_str(), 0700);
}

// Without HOME and XDG_DATA_HOME the folder comes from the user database, never from a shared
// folder that another user could make first.
TEST_F(FilesTest, NoHomeNeverMeansASharedFolder) {
    // A null pointer means the variable is unset, "" that it is set but empty. Both have to lead
    // to the same folder.
    struct Env {
        const char* home;
        const char* xdg;
    };
    // The values are copied because setenv and unsetenv may invalidate the pointers from getenv.
    // The had_ flags keep apart unset and empty, which the copies alone would merge.
    std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    std::string old_xdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    const bool had_home = std::getenv("HOME"), had_xdg = std::getenv("XDG_DATA_HOME");
    struct passwd* pw = ::getpwuid(::getuid());
    // getpwuid returns static storage that a later call may overwrite, so the path is copied at
    // once. Without an entry the expected folder is empty, not a fallback.
    const std::string db_home = pw && pw->pw_dir ? pw->pw_dir : "";
    const struct {
        Env env;
        std::string want;
    } cases[] = {
        {{nullptr, nullptr}, db_home.empty() ? std::string() : db_home + "/.local/share"},
        {{"", ""}, db_home.empty() ? std::string() : db_home + "/.local/share"},
        {{"/home/x", nullptr}, "/home/x/.local/share"},
        {{"/home/x", "relative/path"}, "/home/x/.local/share"},  // a relative XDG_DATA_HOME is ignored
        {{"/home/x", "/data/xdg"}, "/data/xdg"},
    };
    for (const auto& c : cases) {
        if (c.env.home) ::setenv("HOME", c.env.home, 1);
        else ::unsetenv("HOME");
        if (c.env.xdg) ::setenv("XDG_DATA_HOME", c.env.xdg, 1);
        else ::unsetenv("XDG_DATA_HOME");
        // Called anew for each row, so the result has to follow the environment of the moment and
        // not a value kept from the first call.
        const std::string got = zb::files::system_user_data_dir();
        EXPECT_EQ(got, c.want);
        EXPECT_NE(got.rfind("/tmp", 0), 0u) << got;
    }
    if (had_home) ::setenv("HOME", old_home.c_str(), 1);
    else ::unsetenv("HOME");
    if (had_xdg) ::setenv("XDG_DATA_HOME", old_xdg.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
}

TEST_F(FilesTest, CopyDeleteFoldersAndMissingFiles) {
    std::string a = (dir / "a.txt").string(), b = (dir / "x" / "y" / "b.txt").string();
    EXPECT_FALSE(zb::files::read_text(a).has_value());
    EXPECT_FALSE(zb::files::copy(a, b));
    ASSERT_TRUE(zb::files::write_atomic(a, "hello\n"));
    // The folders x and y don't exist yet, so copy has to make the parents of its target.
    EXPECT_TRUE(zb::files::copy(a, b));
    EXPECT_EQ(zb::files::read_text(b).value_or(""), "hello\n");
    EXPECT_TRUE(zb::files::remove(b));
    EXPECT_FALSE(zb::files::exists(b));
    EXPECT_TRUE(zb::files::make_dirs((dir / "p" / "q").string()));
    EXPECT_TRUE(zb::files::is_dir((dir / "p" / "q").string()));
    // The file holds 6 bytes, above the limit of 3: the read gives no value at all rather than the
    // first 3 bytes.
    EXPECT_FALSE(zb::files::read_text(a, 3).has_value()) << "size limit";
}

}  // namespace
