// Profile operations: money, runs, missions, daily reward, wheel spins, garage state, cities.
#include <set>

#include "save_fixture.h"

using namespace zb;

namespace {
int idx_of(const char* id) { return Cat::car_index(id); }
// A template index by type and goal (and car / paint), so tests read like the table.
int tmpl(std::string_view type, int goal, std::string_view car = "", std::string_view paint = "") {
    // Car and paint must match even when empty, so asking for "cops" with goal 4 alone does not
    // find the template bound to gt86. The first match wins.
    for (int i = 0; i < Cat::MISSION_COUNT; ++i) {
        const MissionDef& m = Cat::MISSIONS[size_t(i)];
        if (m.type == type && m.goal == goal && m.car == car && m.paint == paint) return i;
    }
    // ADD_FAILURE does not stop the test; returning 0 keeps the index usable for the table lookups
    // that follow.
    ADD_FAILURE() << "no template " << type << " " << goal;
    return 0;
}
}  // namespace

TEST_F(SaveTest, Money) {
    auto s = started();
    std::vector<int64_t> events;
    int saves = 0;
    s->cash_changed.connect([&](int64_t c) { events.push_back(c); });
    s->changed.connect([&] { ++saves; });
    // Writing the field directly raises no signal, so 200 is missing from the expected events.
    s->cash = 200;
    // 200 - 500 is held at 0 rather than going negative, and the event carries the held value.
    s->add_cash(-500);
    EXPECT_EQ(s->cash, 0);
    s->add_cash(149);
    EXPECT_FALSE(s->spend(150));
    EXPECT_EQ(s->cash, 149);
    EXPECT_TRUE(s->spend(0));
    EXPECT_FALSE(s->spend(-100)) << "a negative price would pay out";
    EXPECT_TRUE(s->spend(149));
    // 149 stands twice because spend(0) succeeds and still announces the balance. The two refused
    // spends announce nothing.
    EXPECT_EQ(events, (std::vector<int64_t>{0, 149, 149, 0}));
    // One save signal for each of the four calls that succeeded; a refused spend must not cause a
    // write.
    EXPECT_EQ(saves, 4);
    s->cash = INT64_MAX - 5;
    s->add_cash(100);
    EXPECT_EQ(s->cash, INT64_MAX) << "saturates instead of wrapping negative";
    // The file is read with no explicit save before it: add_cash has already stored the amount, in
    // full and as a plain integer.
    EXPECT_NE(read(s->path()).find("\ncash=9223372036854775807\n"), std::string::npos);
}

TEST_F(SaveTest, RecordRun) {
    auto s = started();
    // The second 500 ties with the best so far and is not a new best: only a strictly higher score
    // counts.
    struct { int64_t score; bool new_best; } runs[] = {{500, true}, {300, false}, {500, false}, {900, true},
                                                        {700, false}, {100, false}, {50, false}};
    for (auto r : runs) EXPECT_EQ(s->record_run(r.score, 30.5, 2), r.new_best) << r.score;
    EXPECT_EQ(s->runs, 7);
    EXPECT_EQ(s->best, 900);
    std::vector<int64_t> kept;
    for (const auto& t : s->top_runs) kept.push_back(t.score);
    // Seven runs go in and the five highest stay, in falling order. Equal scores keep separate
    // entries, and 100 and 50 drop out.
    EXPECT_EQ(kept, (std::vector<int64_t>{900, 700, 500, 500, 300}));
    EXPECT_EQ(s->top_runs[0].date, "2024-03-10");
    EXPECT_EQ(s->top_runs[0].time, 30.5);
}

TEST_F(SaveTest, MissionReports) {
    auto s = started();
    // With cumulative set, the value is added to the progress: 6 + 5 = 11, held at the goal of 10.
    // Without it the larger of the two stays: 45 against 50 gives 50, 45 against 20 gives 45.
    // Either way progress stops at the goal, and reaching it marks the slot done.
    struct Case {
        const char* name;
        int idx;
        int64_t progress;
        std::string kind;
        int64_t value;
        bool cumulative;
        int64_t progress_after;
        bool done;
    };
    const Case cases[] = {
        {"best single run keeps the larger", tmpl("survive", 60), 45, "survive", 50, false, 50, false},
        {"a lower run changes nothing", tmpl("survive", 60), 45, "survive", 20, false, 45, false},
        {"sum over runs", tmpl("melon", 10), 6, "melon", 5, true, 10, true},
        {"capped at the goal", tmpl("near", 8), 0, "near", 30, false, 8, true},
        {"other kind", tmpl("near", 8), 3, "cops", 30, false, 3, false},
        {"car-bound, other car", tmpl("cops", 4, "gt86"), 0, "cops", 9, false, 0, false},
        {"paint-bound, factory red is not the red paint", tmpl("cops", 3, "", "red"), 0, "cops", 9, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The factory colour is itself a red, 37 steps short of #d8263a in the red channel, which
        // makes the paint-bound case a real test of the colour limit.
        s->car = idx_of("samand");  // factory #b3262f
        s->owned = {0, s->car};
        // The two other slots hold kinds that no case reports, so the size of the returned list
        // speaks for slot 0 alone.
        s->missions = {{c.idx, c.progress, false}, {tmpl("lamp", 6), 0, false}, {tmpl("g_cos", 1), 0, false}};
        auto done = s->mission_report(c.kind, c.value, c.cumulative);
        EXPECT_EQ(s->missions[0].progress, c.progress_after);
        EXPECT_EQ(s->missions[0].done, c.done);
        EXPECT_EQ(done.size(), c.done ? 1u : 0u);
        if (c.done) {
            // The report returns pointers into the template table, so this compares addresses, not
            // contents.
            EXPECT_EQ(done[0], &Cat::MISSIONS[size_t(c.idx)]);
        }
    }
    // the red paint #d8263a does satisfy the paint-bound template
    s->set_paint(s->car, hex("#d8263a"), false);
    // A single report goes to every open slot of its kind: the red-bound one and one of the two
    // plain templates finish together.
    s->missions = {{tmpl("cops", 3, "", "red"), 0, false}, {0, 0, false}, {2, 0, false}};
    EXPECT_EQ(s->mission_report("cops", 3).size(), 2u) << "the plain cops template finishes as well";
    EXPECT_TRUE(s->missions[0].done);
    // a done slot is not reported again
    EXPECT_TRUE(s->mission_report("cops", 10).empty());
    // Only open slots count here. Both cops slots are done by now, so "cops" is no longer found
    // although it still sits in the list.
    EXPECT_TRUE(s->has_mission_of({"near"}));
    EXPECT_FALSE(s->has_mission_of({"cops"}));
}

TEST_F(SaveTest, DrawingAvoidsKindsInUseAndCarsNotOwned) {
    auto s = started();
    s->owned = {0, idx_of("pride")};
    // These two slots stay open through each draw and block their kinds; the third is the one
    // claimed and refilled.
    std::vector<MissionSlot> present = {{tmpl("near", 8), 0, false}, {tmpl("g_tune", 1), 0, false}};
    std::set<int> seen;
    // The slots are reset each round, so the 150 draws start from the same state and differ only
    // through the generator, whose fixed seed keeps the run repeatable.
    for (int k = 0; k < 150; ++k) {
        s->missions = present;
        s->missions.push_back({tmpl("cops", 2), 0, true});
        EXPECT_GT(s->claim_mission(2), 0);
        const MissionDef& m = Cat::MISSIONS[size_t(s->missions[2].idx)];
        EXPECT_NE(m.type, "near");
        // An open g_tune keeps out the whole group of kinds starting with "g_", not just its own.
        EXPECT_NE(m.type.substr(0, 2), "g_");
        if (!m.car.empty()) {
            EXPECT_TRUE(m.car == "paykan" || m.car == "pride") << m.car;
        }
        seen.insert(s->missions[2].idx);
    }
    // The slot being claimed does not count as in use, otherwise its kind could never follow
    // itself.
    EXPECT_TRUE(seen.count(tmpl("cops", 2))) << "the claimed kind may come again";
    // Guards against a draw that keeps to a few templates while still passing the exclusion checks
    // above.
    EXPECT_GT(seen.size(), 15u);
}

TEST_F(SaveTest, ClaimMission) {
    auto s = started();
    int stars5 = tmpl("stars", 5), cops6 = tmpl("cops", 6);
    s->missions = {{0, 0, false}, {stars5, 5, true}, {cops6, 6, true}};
    EXPECT_EQ(s->claim_mission(0), 0) << "not done";
    // Slots run from 0 to 2, so 3 is one past the end; like -1 it pays nothing.
    EXPECT_EQ(s->claim_mission(3), 0);
    EXPECT_EQ(s->claim_mission(-1), 0);
    EXPECT_EQ(s->claim_mission(1), 600);
    EXPECT_TRUE(s->has_color("turquoise"));
    // new_unlock names the paint just won until someone clears it.
    EXPECT_EQ(s->new_unlock, "turquoise");
    EXPECT_EQ(s->cash, 600);
    // The claimed slot is refilled in place: the list keeps its length, and slot 0 keeps its
    // mission.
    EXPECT_EQ(s->missions.size(), 3u);
    EXPECT_EQ(s->missions[0].idx, 0);
    EXPECT_FALSE(s->missions[1].done);
    EXPECT_EQ(s->claim_mission(2), 450);
    EXPECT_TRUE(s->has_color("ruby"));
    s->new_unlock.clear();
    // The same finished mission is put back to claim it a second time: the money is paid again,
    // the paint is not.
    s->missions[1] = {stars5, 5, true};
    EXPECT_EQ(s->claim_mission(1), 600);
    EXPECT_EQ(s->new_unlock, "") << "unlocked once";
    EXPECT_FALSE(s->unlock_color("turquoise"));
    // Unknown names are refused as well and never reach the list of won paints.
    EXPECT_FALSE(s->unlock_color("plaid"));
    EXPECT_EQ(s->special_colors, (std::vector<std::string>{"turquoise", "ruby"}));
}

TEST_F(SaveTest, MissionTextsAndGoals) {
    auto s = started();
    // Numbers come out in Persian digits. A car-bound mission names its car and a paint-bound one
    // its colour, so each form has a row.
    struct { int idx; const char* text; } cases[] = {
        {tmpl("stars", 5), "به ۵ ستاره برس"},
        {tmpl("cops", 6), "۶ ماشین پلیس را از کار بینداز"},
        {tmpl("cops", 4, "gt86"), "با تویوتا جی‌تی ۸۶ شروع کن و ۴ ماشین پلیس را از کار بینداز"},
        {tmpl("near", 12, "", "yellow"), "با یک ماشین زرد ۱۲ بار لایی بکش"},
        {tmpl("g_paint", 1, "", "green"), "یکی از ماشین‌هایت را سبز رنگ کن"},
        {tmpl("survive", 150), "۱۵۰ ثانیه دوام بیار"},
    };
    for (auto c : cases) EXPECT_EQ(s->mission_text({c.idx, 0, false}), c.text);
    s->missions = {{tmpl("deliver", 3), 3, true}, {tmpl("deliver", 1), 0, false}, {tmpl("barricade", 8), 0, false}};
    // The finished delivery with goal 3 comes first in the list but is passed over for the open
    // one.
    EXPECT_EQ(s->active_delivery_goal(), 1);
    EXPECT_EQ(s->active_barricade_goal(), 8);
    s->missions[2].done = true;
    // Zero means that no open mission of this kind is left.
    EXPECT_EQ(s->active_barricade_goal(), 0);
}

TEST_F(SaveTest, DailyStreak) {
    auto s = started();
    // The reward climbs for seven days and then starts over. Fifteen days cover two full weeks and
    // the first day of a third.
    const int64_t expect[] = {100, 150, 200, 300, 400, 500, 1000, 100, 150, 200, 300, 400, 500, 1000, 100};
    for (int day = 0; day < 15; ++day) {
        SCOPED_TRACE(day + 1);
        EXPECT_TRUE(s->daily_available());
        EXPECT_EQ(s->claim_daily(), expect[day]);
        EXPECT_FALSE(s->daily_available());
        // A second claim on the same date pays nothing and must not move the streak.
        EXPECT_EQ(s->claim_daily(), 0);
        // Days count from 0 here: gold comes with the 7th claim in a row and emerald with the
        // 14th.
        EXPECT_EQ(s->has_color("gold"), day >= 6);
        EXPECT_EQ(s->has_color("emerald"), day >= 13);
        clock.advance_days(1);
    }
    // a skipped day restarts the week
    clock.advance_days(1);
    // The loop has already moved one day past the last claim, so the extra day leaves a gap of two
    // dates.
    EXPECT_EQ(s->claim_daily(), 100);
    EXPECT_EQ(s->daily_streak, 1);
    // 23:50 and 00:10 of the next local day: twenty minutes, two calendar days
    clock.unix += 20 * 60;
    // The seconds move by only twenty minutes while the date moves by a day, so the claim below
    // succeeds only if the date decides.
    clock.date = LocalDate::from_day_number(clock.date.day_number() + 1);
    EXPECT_EQ(s->claim_daily(), 150);
    // across a month end and a 23-hour day alike: only the calendar counts
    s->daily_last = "2024-02-29";
    clock.date = {2024, 3, 1};
    EXPECT_EQ(s->claim_daily(), 200);
}

TEST_F(SaveTest, WheelSpins) {
    auto s = started();
    EXPECT_TRUE(s->wheel_free_available());
    // False uses the day's free spin, true one of the three that are paid for with a video.
    s->use_wheel_spin(false);
    EXPECT_FALSE(s->wheel_free_available());
    for (int left = 3; left > 0; --left) {
        EXPECT_EQ(s->wheel_ads_left(), left);
        s->use_wheel_spin(true);
    }
    EXPECT_EQ(s->wheel_ads_left(), 0);
    // A spin beyond the limit leaves the counter at 3 instead of running past it.
    s->use_wheel_spin(true);
    EXPECT_EQ(s->wheel_ads, 3);
    std::string before = read(s->path());
    clock.advance_days(1);
    EXPECT_EQ(s->wheel_ads_left(), 3);
    EXPECT_TRUE(s->wheel_free_available());
    // The stored counters belong to a date and are compared with today when read, so the new day
    // shows without any reset being saved.
    EXPECT_EQ(read(s->path()), before) << "a new day needs no write";
}

TEST_F(SaveTest, GarageUpgradesAndStats) {
    auto s = started();
    CarDef base = s->tuned_stats(0);
    EXPECT_EQ(base.hp, 100);
    // The levels are written straight into the profile, without a purchase. Armor 3 takes hp from
    // 100 to 154, and tires 2 multiply both turn and grip by 1.12.
    s->upgrades["paykan"] = {{"armor", 3}, {"tires", 2}};
    CarDef t = s->tuned_stats(0);
    EXPECT_DOUBLE_EQ(t.hp, 154.0);
    EXPECT_DOUBLE_EQ(t.turn, 2.55 * 1.12);
    EXPECT_DOUBLE_EQ(t.grip, 5.5 * 1.12);
    EXPECT_EQ(t.speed, 15.5);
    EXPECT_EQ(s->upgrade_level_sum(0), 5);

    s->cash = 5000;
    // The rows share one balance, so their order matters: 5000 - 300 - 600 - 1100 = 3000. The
    // fourth engine purchase fails because 3 is the top level, and a refused purchase leaves the
    // cash alone.
    struct { const char* part; bool ok; int64_t cash_after; } buys[] = {
        {"armor", false, 5000},   // already at 3: no charge
        {"engine", true, 4700},   // 300
        {"engine", true, 4100},   // 600
        {"engine", true, 3000},   // 1100
        {"engine", false, 3000},
        {"nitro", false, 3000},   // no such part
        {"", false, 3000},
    };
    for (auto b : buys) {
        EXPECT_EQ(s->buy_upgrade(0, b.part), b.ok) << b.part;
        EXPECT_EQ(s->cash, b.cash_after) << b.part;
    }
    EXPECT_FALSE(s->buy_upgrade(-1, "tires"));
    EXPECT_FALSE(s->buy_upgrade(87, "tires"));
    s->cash = 100;
    EXPECT_FALSE(s->buy_upgrade(0, "gearbox")) << "cash short";
    // A refused purchase must not raise the level.
    EXPECT_EQ(s->upgrade_level(0, "gearbox"), 0);
    // upgrades feed the g_tune missions
    s->cash = 10000;
    // One purchase counts for both g_tune slots: the first goes from 1 to 2 of 3, the second
    // reaches its goal of 1.
    s->missions = {{tmpl("g_tune", 3), 1, false}, {tmpl("g_tune", 1), 0, false}, {0, 0, false}};
    EXPECT_TRUE(s->buy_upgrade(0, "gearbox"));
    EXPECT_EQ(s->missions[0].progress, 2);
    EXPECT_TRUE(s->missions[1].done);
}

TEST_F(SaveTest, GarageCosmeticsPaintAndNames) {
    auto s = started();
    int bike = idx_of("bike");
    s->cash = 10000;
    struct { int car; const char* part; bool ok; } buys[] = {
        {bike, "spoiler", false}, {bike, "stripes", false}, {bike, "neon", true}, {bike, "neon", false},
        {0, "stripes", true}, {0, "wings", false}, {-3, "neon", false}};
    for (auto b : buys) EXPECT_EQ(s->buy_cos(b.car, b.part), b.ok) << b.car << b.part;
    // Of the seven attempts only the bike's neon and the stripes on car 0 go through; buying neon
    // again is refused rather than charged twice.
    EXPECT_EQ(s->cash, 10000 - 1200 - 800);
    // parts that reached a two-wheeler by other means never show on it
    s->cos_owned["bike"].push_back("spoiler");
    s->set_cos(bike, "spoiler", "red");
    s->set_cos(bike, "neon", "purple");
    s->set_cos(0, "stripes", "nosuch");
    CosColors c = s->cos_colors(bike);
    EXPECT_EQ(c.size(), 1u);
    ASSERT_TRUE(c.has("neon"));
    EXPECT_EQ(to_hex(*c.find("neon")), "#9a5cff");
    EXPECT_TRUE(s->cos_colors(0).empty()) << "unknown option";
    EXPECT_EQ(s->cos_option(0, "neon"), "") << "not owned";
    s->set_cos(bike, "neon", "");
    EXPECT_TRUE(s->cos_colors(bike).empty()) << "switched off";

    // paint
    int samand = idx_of("samand");
    EXPECT_EQ(to_hex(s->car_color(samand)), "#b3262f");
    s->missions = {{tmpl("g_paint", 1, "", "green"), 0, false}, {tmpl("g_paint", 1), 0, false}, {0, 0, false}};
    s->set_paint(samand, hex("#d8263a"), false);
    EXPECT_EQ(s->paint.at("samand"), "#d8263a");
    EXPECT_FALSE(s->missions[0].done) << "green wanted";
    EXPECT_TRUE(s->missions[1].done);
    s->set_paint(samand, hex("#2f9a3b"), false);
    EXPECT_TRUE(s->missions[0].done) << "the same colour within the limit";
    // With the last argument true the car returns to its catalogue colour and the colour passed in
    // does not matter.
    s->set_paint(samand, Color(), true);
    EXPECT_EQ(s->car_color_hex(samand), "#b3262f");

    // names
    s->set_car_name(1, "  abcdefghijklmnop  ");
    EXPECT_EQ(s->custom_car_name(1), "abcdefghijklm");
    // The blank is the 13th character, so the cut leaves it at the end and a second trim brings
    // the name down to 12.
    s->set_car_name(1, "abcdefghijkl mnop");
    EXPECT_EQ(s->custom_car_name(1), "abcdefghijkl") << "trimmed again after the cut";
    EXPECT_EQ(s->car_label(2), Cat::car(2).name);
    // A name of blanks alone counts as no name, and the label falls back on the catalogue.
    s->set_car_name(1, "   ");
    EXPECT_EQ(s->car_label(1), "پراید");
}

TEST_F(SaveTest, CitiesAndDeviceHelpers) {
    auto s = started();
    s->cash = 5000;
    // The rows share one balance. Isfahan costs 4000 once; asking again succeeds without a charge,
    // because the city is already open.
    struct { const char* id; bool ok; int64_t cash_after; } cases[] = {
        {"tehran", true, 5000}, {"kish", false, 5000}, {"atlantis", false, 5000}, {"isfahan", true, 1000},
        {"isfahan", true, 1000}, {"tabriz", false, 1000}};
    for (auto c : cases) {
        EXPECT_EQ(s->unlock_city(c.id), c.ok) << c.id;
        EXPECT_EQ(s->cash, c.cash_after) << c.id;
    }
    EXPECT_EQ(s->cities, (std::vector<std::string>{"tehran", "isfahan"}));

    EXPECT_EQ(s->view_msaa(), 4);
    s->safe_gfx = true;
    EXPECT_EQ(s->view_msaa(), 0);

    // Due needs a profile not yet rated, at least 3 runs, a store build and three full days since
    // the last request. The first row meets each limit exactly; every other row breaks just one,
    // the second by a single second.
    struct { bool rated; int64_t runs; bool store; int64_t since; bool due; } rate[] = {
        {false, 3, true, 3 * 86400, true}, {false, 3, true, 3 * 86400 - 1, false}, {true, 9, true, 9000000, false},
        {false, 2, true, 9000000, false}, {false, 3, false, 9000000, false}};
    for (auto r : rate) {
        SaveOptions o = opts();
        o.store_build = r.store;
        Save t(o);
        t.rated = r.rated;
        t.runs = r.runs;
        t.rate_last = clock.unix - r.since;
        EXPECT_EQ(t.rate_due(), r.due) << r.runs << " " << r.since;
    }
    SaveOptions o = opts();
    o.phone = true;
    std::vector<int> buzz;
    o.vibrate = [&](int ms) { buzz.push_back(ms); };
    Save phone(o);
    phone.vibrate(40);
    phone.vibration = false;
    phone.vibrate(80);
    // Only the first call gets through, since the second comes after the player's setting is off.
    EXPECT_EQ(buzz, std::vector<int>{40});
    EXPECT_EQ(phone.view_msaa(), 0);
    EXPECT_TRUE(s->set_setting("music", false));
    EXPECT_FALSE(s->setting("music"));
    // An unknown setting name is refused.
    EXPECT_FALSE(s->set_setting("volume", true));
}
