// Damaged and hostile input: mutated profile files and arbitrary bytes as names never crash,
// and whatever loads is written back in a form that loads again to the same fields.
#include "data/name_rules.h"
#include "save_fixture.h"

using namespace zb;

TEST_F(SaveTest, MutatedProfilesLoadToAStableProfile) {
    auto s = started();
    s->add_cash(1234);
    s->record_run(900, 61.5, 3);
    s->upgrades["pride"]["engine"] = 2;
    s->car_names["taxi"] = "زردِ من";
    s->board_pending["weekly"] = BoardEntry{900, "pride", "tehran", 61, 3};
    const std::string base = s->file_text();
    Rng r(7);
    const char pieces[] = "[]{}\",:=\n -.0123456789truefalse\\";
    int loaded = 0;
    for (int k = 0; k < 1500; ++k) {
        std::string t = base;
        uint32_t edits = 1 + r.below(4);
        for (uint32_t e = 0; e < edits; ++e) {
            uint32_t pos = r.below(uint32_t(t.size()));
            uint32_t kind = r.below(3);
            char c = r.below(4) == 0 ? char(r.below(256)) : pieces[r.below(sizeof pieces - 1)];
            if (kind == 0) t[pos] = c;
            else if (kind == 1) t.insert(t.begin() + pos, c);
            else t.erase(pos, 1 + r.below(8));
        }
        ini::ParseResult res = ini::parse(t);
        if (!res.ok) continue;
        ++loaded;
        Save a(opts());
        a.apply_document(res.doc);
        EXPECT_GE(a.cash, 0);
        EXPECT_TRUE(a.missions.empty() || a.missions.size() == 3u);
        EXPECT_FALSE(a.owned.empty());
        // what the writer makes of it reads back to the same text
        ini::ParseResult again = ini::parse(a.file_text());
        ASSERT_TRUE(again.ok) << again.error;
        Save b(opts());
        b.apply_document(again.doc);
        EXPECT_EQ(b.file_text(), a.file_text());
    }
    EXPECT_GT(loaded, 100);
}

TEST(NameRulesRobust, ArbitraryBytes) {
    Rng r(99);
    for (int k = 0; k < 3000; ++k) {
        std::string s;
        uint32_t n = r.below(24);
        for (uint32_t i = 0; i < n; ++i) s += char(r.below(256));
        std::string reason = NameRules::check(s);
        std::string norm = NameRules::normalize(s);
        std::string clean = NameRules::clean(s);
        EXPECT_LE(norm.size(), s.size() * 3);
        (void)reason;
        (void)clean;
    }
}
