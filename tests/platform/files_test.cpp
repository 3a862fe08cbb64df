#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "platform/core/files.h"

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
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
    EXPECT_EQ(back->size(), 100000u);
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir / "sub")) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "temporary file left behind";
}

TEST_F(FilesTest, FailedWriteKeepsTheOldFile) {
    std::filesystem::create_directories(dir);
    std::string path = (dir / "save.cfg").string();
    ASSERT_TRUE(zb::files::write_atomic(path, "good"));
    // A directory where the temporary file would go makes the write fail before the rename.
    std::filesystem::create_directories(path + ".tmp" + std::to_string(::getpid()));
    EXPECT_FALSE(zb::files::write_atomic(path, "bad"));
    EXPECT_EQ(zb::files::read_text(path).value_or(""), "good");
}

TEST_F(FilesTest, CopyDeleteFoldersAndMissingFiles) {
    std::string a = (dir / "a.txt").string(), b = (dir / "x" / "y" / "b.txt").string();
    EXPECT_FALSE(zb::files::read_text(a).has_value());
    EXPECT_FALSE(zb::files::copy(a, b));
    ASSERT_TRUE(zb::files::write_atomic(a, "hello\n"));
    EXPECT_TRUE(zb::files::copy(a, b));
    EXPECT_EQ(zb::files::read_text(b).value_or(""), "hello\n");
    EXPECT_TRUE(zb::files::remove(b));
    EXPECT_FALSE(zb::files::exists(b));
    EXPECT_TRUE(zb::files::make_dirs((dir / "p" / "q").string()));
    EXPECT_TRUE(zb::files::is_dir((dir / "p" / "q").string()));
    EXPECT_FALSE(zb::files::read_text(a, 3).has_value()) << "size limit";
}

}  // namespace
