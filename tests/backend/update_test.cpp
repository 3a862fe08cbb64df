// UpdateChecker: version comparison, text cleaning, the store links it rewrites and the links the
// game may open, answers of the wrong shape, and one check against the real server's answer.
#include <gtest/gtest.h>

#include "platform/net/http.h"
#include "services/update_checker.h"
#include "support/server_run.h"

using namespace zb;

TEST(UpdateChecker, VersionComparison) {
    struct Case {
        const char* a;
        const char* b;
        bool newer;
    };
    // Parts compare as numbers from the left, so 1.10 beats 1.9, and missing parts count as 0, so
    // 1.2 and 1.2.0 tie. A tie is not newer. In the last two cases the huge parts saturate to the
    // same value: the first pair then ties, and the second is decided by 1 against 2.
    const Case cases[] = {
        {"1.10", "1.9", true},
        {"1.2", "1.2.0", false},
        {"1.2.0", "1.2", false},
        {"2", "1.9.9", true},
        {"1.9.9", "2", false},
        {"1.5.5", "1.5.5", false},
        {"1.6.0", "1.5.5", true},
        {"1.x.1", "1.0.0", true},  // a part without digits is 0
        {"v2", "1", true},
        {"", "0", false},
        // Digit runs too long for 64 bits saturate instead of wrapping around to small numbers.
        {"1.99999999999999999999999", "1.5", true},
        {"1.5", "1.99999999999999999999999", false},
        {"1.18446744073709551616", "1.18446744073709551615", false},
        {"99999999999999999999999.1", "99999999999999999999998.2", false},
    };
    for (const Case& c : cases) EXPECT_EQ(UpdateChecker::is_newer(c.a, c.b), c.newer) << c.a << " vs " << c.b;
}

TEST(UpdateChecker, CleansPictographsKeepsPersian) {
    EXPECT_EQ(UpdateChecker::clean("🎉🚗✨"), "");
    EXPECT_EQ(UpdateChecker::clean("  نسخه‌ی جدید 🎉 "), "نسخه‌ی جدید");  // the ZWNJ stays
    // The joiner U+200D goes although its neighbour U+200C, the ZWNJ above, stays. The spaces left
    // at both ends once the symbols are gone are trimmed as well.
    EXPECT_EQ(UpdateChecker::clean("❤️ a\u200Db ☀"), "ab");
    UpdateChecker::Options o;
    o.own_version = "1.5.5";
    o.version_known = true;
    // The title is nothing but pictographs and cleans to an empty text, so the default title takes
    // its place. The absent message and force_update become an empty text and false; absence is
    // fine where a wrong type is not.
    auto info = UpdateChecker::handle(R"({"latest_version":"1.6.0","title":"🎉🎉"})", o);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->title, "نسخه‌ی جدید");
    EXPECT_EQ(info->message, "");
    EXPECT_FALSE(info->force);
}

TEST(UpdateChecker, StoreLinks) {
    struct Case {
        const char* url;
        TargetStore store;
        const char* package;
        const char* want;
    };
    const Case cases[] = {
        {"market://details?id=x&ref=y", TargetStore::Myket, "p", "myket://details?id=p&ref=y"},
        {"market://details?id=x&ref=y", TargetStore::Bazaar, "p", "bazaar://details?id=p&ref=y"},
        {"market://details?id=x&ref=y", TargetStore::Myket, "", "myket://details?id=x&ref=y"},
        {"market://details?id=x", TargetStore::None, "p", "market://details?id=p"},
        // Only the parameter named exactly "id".
        {"market://details?appid=a&id=x", TargetStore::Bazaar, "p", "bazaar://details?appid=a&id=p"},
        {"market://details?kid=a", TargetStore::Bazaar, "p", "bazaar://details?kid=a"},
        {"https://example.com/app?id=x", TargetStore::Myket, "p", "https://example.com/app?id=x"},
    };
    for (const Case& c : cases) EXPECT_EQ(UpdateChecker::store_url(c.url, c.store, c.package), c.want) << c.url;
}

TEST(UpdateChecker, LinksTheGameMayOpen) {
    struct Case {
        const char* url;
        bool ok;
    };
    // A list of permitted schemes, matched whatever their case, so an unknown one is refused by
    // default. The "://" is part of the match: "market" and "https:relative" both fail.
    const Case cases[] = {
        {"https://example.com/zarbad", true}, {"HTTPS://example.com", true}, {"market://details?id=p", true},
        {"bazaar://details?id=p", true},      {"myket://comment?id=p", true}, {"http://example.com", false},
        {"file:///etc/passwd", false},        {"javascript:alert(1)", false}, {"intent://x#Intent;end", false},
        {"", false},                          {"market", false},              {"https:relative", false},
    };
    for (const Case& c : cases) EXPECT_EQ(link_allowed(c.url), c.ok) << c.url;
    // Bazaar gets the details page and Myket its comment page; without a store the link is empty.
    EXPECT_EQ(rating_url(TargetStore::Bazaar, "ir.zarbad"), "bazaar://details?id=ir.zarbad");
    EXPECT_EQ(rating_url(TargetStore::Myket, "ir.zarbad"), "myket://comment?id=ir.zarbad");
    EXPECT_EQ(rating_url(TargetStore::None, "ir.zarbad"), "");
    EXPECT_EQ(store_display_name(TargetStore::None), "فروشگاه");
    EXPECT_EQ(store_display_name(TargetStore::Bazaar), "کافه‌بازار");
}

TEST(UpdateChecker, AnswersThatGiveNoNotice) {
    UpdateChecker::Options o;
    o.own_version = "1.5.5";
    o.version_known = true;
    // A field of the wrong type discards the whole answer, even where 1.6.0 would be newer than
    // 1.5.5. The others are no JSON object, lack a usable version, or name the version already
    // installed.
    const char* none[] = {
        "not json",
        "[\"1.6.0\"]",
        R"({"latest_version": 160})",
        R"({"latest_version": "1.6.0", "force_update": "yes"})",
        R"({"latest_version": "1.6.0", "title": 5})",
        R"({"latest_version": "1.6.0", "update_url": {}})",
        R"({"latest_version": "  "})",
        R"({"latest_version": "1.5.5"})",
        R"({})",
    };
    for (const char* b : none) EXPECT_FALSE(UpdateChecker::handle(b, o)) << b;
    // A build that does not know its own version never announces one.
    UpdateChecker::Options unknown = o;
    unknown.version_known = false;
    EXPECT_FALSE(UpdateChecker::handle(R"({"latest_version": "9.0"})", unknown));
    // The options are filled by position, so their order must follow the fields of Options. The
    // spaces around the version are there to be trimmed.
    auto forced = UpdateChecker::handle(R"({"latest_version": " 1.6.0 ", "force_update": true,
        "message": "به‌روزرسانی لازم است", "update_url": "market://details?id=old"})",
                                        UpdateChecker::Options{"", "1.5.5", true, "ir.zarbad", TargetStore::Myket, nullptr});
    ASSERT_TRUE(forced);
    EXPECT_EQ(forced->version, "1.6.0");
    EXPECT_TRUE(forced->force);
    // Both rewrites at once: market becomes myket for the store, and id=old becomes the game's own
    // package.
    EXPECT_EQ(forced->url, "myket://details?id=ir.zarbad");
}

TEST(UpdateChecker, AsksTheServerOnce) {
    testsupport::ServerRun srv("update");
    srv.write_file(srv.update_file(), R"({"latest_version":"1.6.0","title":"نسخه‌ی تازه 🎉","message":"","update_url":"market://details?id=x"})");
    ASSERT_TRUE(srv.start());
    UpdateChecker::Options o;
    o.url = srv.url() + "/update";
    o.own_version = "1.5.5";
    o.version_known = true;
    UpdateChecker checker(o);
    int got = 0;
    UpdateInfo info;
    // Connected before check(), so the signal can't fire unheard.
    checker.update_available.connect([&](UpdateInfo i) {
        ++got;
        info = i;
    });
    checker.check();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The wait ends as soon as nothing is in flight, so it relies on check() having its request
    // under way when it returns; otherwise the loop would be skipped and got would stay 0.
    while (net::Http::main().in_flight() > 0 && std::chrono::steady_clock::now() < until) {
        net::Http::main().poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(got, 1);
    // The served title ends in a pictograph, so this shows that answers from the network are
    // cleaned too.
    EXPECT_EQ(info.title, "نسخه‌ی تازه");
    EXPECT_EQ(info.version, "1.6.0");
    // The same endpoint over plain http to a host that is not loopback is refused outright.
    EXPECT_FALSE(net::url_allowed("http://example.com/update"));
    // Loopback may use plain http, by IPv4, IPv6 or name, and with a port or without.
    EXPECT_TRUE(net::url_allowed("http://127.0.0.1:1/update"));
    EXPECT_TRUE(net::url_allowed("http://[::1]:8080/x"));
    EXPECT_TRUE(net::url_allowed("http://localhost/x"));
    // The host is judged as a whole: this one merely begins like a loopback address and is an
    // ordinary name.
    EXPECT_FALSE(net::url_allowed("http://127.0.0.1.example.com/x"));
    EXPECT_FALSE(net::url_allowed("http://128.0.0.1/x"));
    // Loopback excuses http alone, not other schemes.
    EXPECT_FALSE(net::url_allowed("ftp://127.0.0.1/x"));
    EXPECT_TRUE(net::url_allowed("https://example.com/update"));
    // Drops the kept connections while the server is still up, as srv goes away at the end of the
    // test.
    net::Http::main().close_idle();
}
