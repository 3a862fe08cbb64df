// The league and duel screens over an online client whose answers the test gives: the duel list's
// columns in both orientations, and the league table's prizes.
#include <gtest/gtest.h>

#include <deque>

#include "hud/screen_fixture.h"
#include "services/online.h"
#include "ui/screens/pieces.h"

using namespace zb;
using namespace zbt;
using nlohmann::json;

namespace {

// Keeps every request until the test answers the oldest.
struct QueueTransport : OnlineTransport {
    std::deque<std::function<void(const OnlineReply&)>> waiting;
    bool send(const OnlineRequest&, std::function<void(const OnlineReply&)> done) override {
        waiting.push_back(std::move(done));
        return true;
    }
    void answer(const json& body) {
        ASSERT_FALSE(waiting.empty());
        auto done = std::move(waiting.front());
        waiting.pop_front();
        OnlineReply r;
        r.transport_ok = true;
        r.status = 200;
        r.body = body.dump();
        done(r);
    }
};

struct ShellWithOnline : ShellCalls {
    Online* service = nullptr;
    Online* online() override { return service; }
};

struct OnlineScreens : ScreenFixture {
    QueueTransport net;
    std::unique_ptr<Online> online;
    ShellWithOnline with;

    void SetUp() override {
        ScreenFixture::SetUp();
        Online::Deps d;
        d.save = save.get();
        d.transport = &net;
        d.device_key = [] { return std::string("dev_screens"); };
        d.defer = [](std::function<void()> fn) { fn(); };
        online = std::make_unique<Online>(std::move(d));
        online->url = "http://127.0.0.1:9";
        with.service = online.get();
        s->main = &with;
    }
    void TearDown() override {
        s->main = &shell;
        ScreenFixture::TearDown();
    }
    void show_duels(const json& duels) {
        save->cash = 1000;
        s->open_duel();
        if (!online->has_token()) net.answer({{"token", "t"}});
        net.answer({{"stakes", {100, 500}}, {"cut", 0.1}, {"duels", duels}});
        settle();
    }
};

// The rows of the recent-duels list: each a row box inside its panel.
std::vector<ui::HBox*> duel_rows(ui::Control* root) {
    std::vector<ui::HBox*> rows;
    ScreenFixture::walk(root, [&](ui::Control* c) {
        if (auto* p = dynamic_cast<ui::PanelBox*>(c))
            for (const auto& ch : p->children())
                if (auto* row = dynamic_cast<ui::HBox*>(ch.get()); row && row->children().size() == 4) rows.push_back(row);
    });
    return rows;
}

}  // namespace

TEST_F(OnlineScreens, EveryDuelResultFitsItsCellAndTheColumnsStayInLine) {
    const json duels = json::array({
        {{"result", "playing_b"}, {"rival", "سارا"}, {"score", 215}, {"rival_score", nullptr}, {"stake", 100}},
        {{"result", "win"}, {"rival", "Bob"}, {"score", 900}, {"rival_score", 700}, {"stake", 500}},
        {{"result", "open"}, {"rival", ""}, {"score", 300}, {"rival_score", nullptr}, {"stake", 100}},
        {{"result", "expired"}, {"rival", ""}, {"score", 12}, {"rival_score", nullptr}, {"stake", 100}},
    });
    for (bool portrait : {true, false}) {
        build(portrait);
        s->main = &with;
        show_duels(duels);
        const std::vector<ui::HBox*> rows = duel_rows(s->_dlg.root);
        ASSERT_EQ(rows.size(), 4u) << portrait;
        for (ui::HBox* row : rows) {
            // The result word is drawn within its cell, on one line.
            auto* word = dynamic_cast<ui::Label*>(row->children()[0].get());
            ASSERT_NE(word, nullptr);
            auto lay = word->text_layout();
            ASSERT_TRUE(lay);
            EXPECT_LE(lay->width, word->size().x + 0.5f) << word->text << " " << portrait;
            EXPECT_EQ(lay->lines.size(), 1u) << word->text;
            // Every column starts where the first row's does.
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_FLOAT_EQ(row->children()[i]->position().x, rows[0]->children()[i]->position().x)
                    << "column " << i << " " << portrait;
                EXPECT_FLOAT_EQ(row->children()[i]->size().x, rows[0]->children()[i]->size().x);
            }
        }
        // The long word is set smaller than the others; the short ones keep the list's size.
        auto* racing = dynamic_cast<pieces::FitLabel*>(rows[0]->children()[0].get());
        auto* won = dynamic_cast<pieces::FitLabel*>(rows[1]->children()[0].get());
        ASSERT_TRUE(racing && won);
        EXPECT_EQ(racing->text, "حریف داره مسابقه می‌ده");
        EXPECT_LT(racing->font_size, racing->full_size) << portrait;
        EXPECT_GE(racing->font_size, racing->least_size);
        EXPECT_EQ(won->font_size, won->full_size);
    }
}

TEST_F(OnlineScreens, TheLeagueTableShowsThePrizesThatWillBePaid) {
    s->open_league();
    net.answer({{"token", "t"}});
    net.answer({{"week", "2900"}, {"city", "shiraz"}, {"car", "pride"}, {"seed", 1}, {"ends", 1000 + 86400},
                {"now", 1000}, {"prizes", {270, 162, 108}}, {"joined", true}, {"fee", 200}, {"size", 8},
                {"group", {{{"name", "Bob"}, {"best", 900}, {"me", false}},
                           {{"name", "سارا"}, {"best", 400}, {"me", true}},
                           {{"name", "Kian"}, {"best", 0}, {"me", false}}}}});
    settle();
    EXPECT_TRUE(has_text("+۲۷۰"));
    EXPECT_TRUE(has_text("+۱۶۲"));
    // The third has not raced: the week's end pays it nothing, so nothing is promised.
    EXPECT_FALSE(has_text("+۱۰۸"));
    EXPECT_TRUE(has_text("-"));
}
