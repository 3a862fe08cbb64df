/*
 * Builds profiles for the tests in two ways: through the full start path with files on disk, or
 * straight from section text without start. Both take their options from one helper and so share
 * the fixture's clock, generator and a legacy path inside the test's folder. SetUp points the
 * process-wide user folder and clock at this test, and TearDown takes the clock away again before
 * the fixture dies.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/name_rules.h"
#include "data/save.h"
#include "platform/core/clock.h"
#include "platform/core/files.h"
#include "platform/core/rng.h"

// A fresh per-user data folder, a fake clock and a seeded generator for each test.
struct SaveTest : ::testing::Test {
    std::string dir;
    zb::FakeClock clock;
    zb::Rng rng{42};

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = (std::filesystem::temp_directory_path() /
               ("zb_save_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name()))
                  .string();
        std::filesystem::remove_all(dir);
        zb::files::set_user_dir(dir + "/user/data");  // not made yet: start must make it
        clock.date = {2024, 3, 10};
        // The date and the seconds are separate fields and do not follow each other: these seconds
        // are 16:00 UTC on 9 March.
        clock.unix = 1'710'000'000;
        zb::Clock::install(&clock);
        zb::NameRules::set_extra({}, {}, false);
    }
    void TearDown() override {
        zb::Clock::install(nullptr);
        std::filesystem::remove_all(dir);
    }
    zb::SaveOptions opts() {
        zb::SaveOptions o;
        o.clock = &clock;
        o.rng = &rng;
        o.legacy_path = dir + "/system/Ostrelvane/save.cfg";
        return o;
    }
    std::unique_ptr<zb::Save> started(const std::vector<std::string>& args = {}) {
        auto s = std::make_unique<zb::Save>(opts());
        s->start(args);
        return s;
    }
    std::string profile_path() const { return zb::files::join(zb::files::user_dir(), "save.cfg"); }
    // The marker tells a missing file from an empty one.
    std::string read(const std::string& path) const { return zb::files::read_text(path).value_or("<missing>"); }
    void write(const std::string& path, const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // ASSERT leaves only this helper; the test itself runs on with the failure recorded.
        ASSERT_TRUE(zb::files::write_atomic(path, text));
    }
    // A profile built from a section p body, read through every migration.
    std::unique_ptr<zb::Save> loaded(const std::string& p_body, const std::string& s_body = "") {
        auto s = std::make_unique<zb::Save>(opts());
        auto res = zb::ini::parse("[p]\n\n" + p_body + (s_body.empty() ? "" : "\n[s]\n\n" + s_body));
        EXPECT_TRUE(res.ok) << res.error;
        s->apply_document(res.doc);
        return s;
    }
};
