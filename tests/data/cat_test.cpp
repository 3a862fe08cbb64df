/*
 * Pins the contents of the static tables in Cat and the results of the lookups that read them,
 * from cars and colours to missions, garage items and build information. The tables refer to one
 * another by string id, so many checks follow an id from one table into another, where the
 * compiler would not notice a misspelling. Row positions count as well, since several tests read a
 * car or a mission by its number. Each test reads the tables or builds its own input, so the tests
 * can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <map>
#include <set>
#include <string>

#include "data/cat.h"
#include "data/utf8.h"
#include "platform/core/rng.h"

using namespace zb;

TEST(CatCars, TableShapeAndColumnRanges) {
    ASSERT_EQ(Cat::CARS.size(), 87u);
    std::set<std::string_view> ids, models;
    for (const auto& c : Cat::CARS) {
        SCOPED_TRACE(std::string(c.id));
        EXPECT_TRUE(ids.insert(c.id).second) << "repeated id";
        EXPECT_TRUE(models.insert(c.model).second) << "repeated model";
        EXPECT_EQ(c.model, c.id);
        for (char ch : c.id) EXPECT_TRUE((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_');
        // Lengths are taken with utf8::length because a Persian letter takes two bytes in UTF-8,
        // so the byte size would run to about twice the limit meant here.
        EXPECT_LE(utf8::length(c.name), 15u);
        EXPECT_GE(utf8::length(c.desc), 20u);
        EXPECT_LE(utf8::length(c.desc), 63u);
        EXPECT_GE(c.price, 0); EXPECT_LE(c.price, 35000);
        EXPECT_GE(c.speed, 12.5); EXPECT_LE(c.speed, 26.0);
        EXPECT_GE(c.accel, 6.0); EXPECT_LE(c.accel, 25.0);
        EXPECT_GE(c.turn, 1.7); EXPECT_LE(c.turn, 3.6);
        EXPECT_GE(c.grip, 4.0); EXPECT_LE(c.grip, 8.5);
        EXPECT_GE(c.hp, 38); EXPECT_LE(c.hp, 450);
        // hp is stored as a double but must be a whole number: the cast to int drops a fraction,
        // so 65.5 would come back as 65 and fail.
        EXPECT_EQ(c.hp, double(int(c.hp)));
        EXPECT_GE(c.mass, 0.45); EXPECT_LE(c.mass, 4.0);
        // The colour is parsed and written out again, and must come back as the same text. A value
        // that parses but is spelled in another way, such as with capital letters, fails on the
        // second check.
        Color col;
        EXPECT_TRUE(parse_hex(c.color, &col));
        EXPECT_EQ(to_hex(col), std::string(c.color)) << "colours are lower-case #rrggbb";
        // paykan is the one car that may cost nothing; a zero price on another row would pass the
        // range check above and is caught here.
        if (c.id != "paykan") {
            EXPECT_GT(c.price, 0);
        }
    }
}

TEST(CatCars, IdsInIndexOrder) {
    const char* expect[] = {"paykan", "pride", "jiyan", "renault5", "taxi", "tiba", "quik", "saina", "p405",
        "p206", "pars", "p207", "xantia", "p206sd", "rana", "samand", "dena", "tara", "javanan", "brilliance",
        "arrizo5", "tiggo7", "jac_s5", "haval", "dignity", "cerato", "sonata", "optima", "tucson", "sportage",
        "genesis", "mazda3", "camry", "maxima", "patrol", "prado", "subaru", "gt86", "lexus_es", "landcruiser",
        "lexus_lx", "hummer", "golf", "bmw3", "benz_e", "audi_a6", "bmw528", "bmwx5", "cayenne", "audi_q7",
        "bmwx6", "bmwm4", "benz_s", "panamera", "benz_g", "p911", "aston", "bentley", "rolls", "fiat",
        "maserati", "wagoneer", "sierra", "belair", "camaro", "challenger", "mustang", "rakhsh", "gtr", "tufan",
        "audi_r8", "simorgh", "arash", "van", "minibus", "vanet", "bus", "khavar", "truck", "crane", "trailer",
        "moped", "scooter", "atv", "bike", "harley", "superbike"};
    // The index is the failure message, so the first one printed shows where a row was inserted,
    // removed or moved. Such a change shifts the later rows and breaks the tests that use fixed
    // numbers, for example car(13) for p206sd.
    for (int i = 0; i < 87; ++i) EXPECT_EQ(Cat::CARS[size_t(i)].id, expect[i]) << i;
}

TEST(CatCars, FullRowsAsGiven) {
    struct Row { int i; const char* id; const char* name; int price; const char* color;
                 double speed, accel, turn, grip, hp, mass; };
    const Row rows[] = {
        {0, "paykan", "پیکان", 0, "#f1ead2", 15.5, 11.0, 2.55, 5.5, 100, 1.0},
        {1, "pride", "پراید", 600, "#c9d3dc", 16.5, 13.0, 2.9, 6.0, 65, 0.8},
        {4, "taxi", "تاکسی زرد", 1200, "#ffc62b", 16.5, 12.0, 2.75, 6.0, 110, 1.05},
        {8, "p405", "پژو ۴۰۵", 2200, "#2d4f8c", 17.5, 13.0, 2.8, 6.5, 110, 1.05},
        {9, "p206", "پژو ۲۰۶", 2800, "#d9344a", 18.0, 15.0, 3.05, 7.0, 95, 0.95},
        {15, "samand", "سمند", 3500, "#b3262f", 18.0, 14.0, 2.9, 6.5, 125, 1.1},
        {18, "javanan", "پیکان جوانان", 12000, "#ff5a1f", 20.5, 16.0, 3.1, 6.5, 130, 1.1},
        {32, "camry", "تویوتا کمری", 6200, "#c8bfa8", 18.6, 14.5, 2.85, 6.8, 125, 1.15},
        {34, "patrol", "پاترول", 8500, "#2c3136", 18.5, 13.0, 2.6, 6.0, 190, 1.6},
        {37, "gt86", "تویوتا جی‌تی ۸۶", 10500, "#f4f1ea", 20.4, 17.5, 3.3, 7.8, 105, 1.0},
        {72, "arash", "بوگاتی شیرون", 35000, "#26282d", 26.0, 25.0, 3.3, 8.2, 130, 1.1},
        {75, "vanet", "وانت نیسان", 5000, "#2f7fd0", 16.0, 10.0, 2.45, 5.0, 210, 1.7},
        {76, "bus", "اتوبوس", 7000, "#d22f2f", 14.0, 7.5, 1.95, 4.0, 340, 3.2},
        {79, "crane", "جرثقیل", 12500, "#f2b705", 12.5, 6.0, 1.8, 4.2, 420, 3.6},
        {80, "trailer", "تریلی", 15000, "#c0392b", 14.5, 6.5, 1.7, 4.0, 450, 4.0},
        {81, "moped", "موتور گازی", 2800, "#e8742a", 14.5, 13.0, 3.6, 7.0, 38, 0.45},
        {84, "bike", "موتور هوندا", 6500, "#d42b2b", 20.0, 18.0, 3.5, 8.0, 45, 0.5},
        {86, "superbike", "موتور سنگین", 9500, "#2fbf4a", 22.0, 20.0, 3.6, 8.5, 55, 0.6},
    };
    for (const Row& r : rows) {
        const CarDef& c = Cat::CARS[size_t(r.i)];
        SCOPED_TRACE(r.id);
        EXPECT_EQ(c.id, r.id); EXPECT_EQ(c.name, r.name); EXPECT_EQ(c.price, r.price);
        // The doubles are compared exactly, without a tolerance, because the table and these rows
        // hold the same literals in the same type. Stored as float, a value such as 18.6 would no
        // longer match.
        EXPECT_EQ(c.color, r.color); EXPECT_EQ(c.speed, r.speed); EXPECT_EQ(c.accel, r.accel);
        EXPECT_EQ(c.turn, r.turn); EXPECT_EQ(c.grip, r.grip); EXPECT_EQ(c.hp, r.hp); EXPECT_EQ(c.mass, r.mass);
    }
}

// The stated extremes stay true: which rows hold each column's top and bottom value.
TEST(CatCars, Extremes) {
    // Works in two passes: the first finds the best value, the second gathers the ids of the rows
    // that equal it. Ties are therefore kept, and a new car that draws level with the holder fails
    // the test just as one that beats it does.
    auto holders = [](auto get, bool top) {
        // The start value lies far outside the columns, whose largest number is the price 35000,
        // so the first row replaces it.
        double best = top ? -1e9 : 1e9;
        for (const auto& c : Cat::CARS) best = top ? std::max(best, get(c)) : std::min(best, get(c));
        std::set<std::string_view> out;
        for (const auto& c : Cat::CARS)
            if (get(c) == best) out.insert(c.id);
        return out;
    };
    using S = std::set<std::string_view>;
    // The cast is needed because std::max and std::min take two arguments of one type, and best is
    // a double. The other columns are doubles already.
    EXPECT_EQ(holders([](const CarDef& c) { return double(c.price); }, true), S{"arash"});
    EXPECT_EQ(holders([](const CarDef& c) { return c.speed; }, true), S{"arash"});
    EXPECT_EQ(holders([](const CarDef& c) { return c.accel; }, true), S{"arash"});
    EXPECT_EQ(holders([](const CarDef& c) { return c.speed; }, false), S{"crane"});
    EXPECT_EQ(holders([](const CarDef& c) { return c.accel; }, false), S{"crane"});
    EXPECT_EQ(holders([](const CarDef& c) { return c.hp; }, true), S{"trailer"});
    EXPECT_EQ(holders([](const CarDef& c) { return c.mass; }, true), S{"trailer"});
    EXPECT_EQ(holders([](const CarDef& c) { return c.turn; }, false), S{"trailer"});
    EXPECT_EQ(holders([](const CarDef& c) { return c.hp; }, false), S{"moped"});
    EXPECT_EQ(holders([](const CarDef& c) { return c.mass; }, false), S{"moped"});
    // Two cars share the top turn of 3.6. The extra parentheses keep the macro from reading the
    // comma inside the braces as the start of another argument.
    EXPECT_EQ(holders([](const CarDef& c) { return c.turn; }, true), (S{"moped", "superbike"}));
    EXPECT_EQ(holders([](const CarDef& c) { return c.grip; }, true), S{"superbike"});
    EXPECT_EQ(holders([](const CarDef& c) { return c.grip; }, false), (S{"bus", "trailer"}));
    // pride is the cheapest car to buy
    for (const auto& c : Cat::CARS)
        if (c.id != "paykan" && c.id != "pride") {
            // pride costs 600, so the bound is strict: a second car at 600 would make it only
            // joint cheapest. paykan is left out because it is free.
            EXPECT_GT(c.price, 600) << c.id;
        }
}

TEST(CatCars, ExactlyElevenFactoryColoursHaveNoName) {
    std::set<std::string_view> unnamed;
    for (const auto& c : Cat::CARS)
        if (Cat::color_name(c.color).empty()) unnamed.insert(c.id);
    // An unnamed colour gives an empty string rather than an error. The set fixes which cars are
    // affected, so giving one of these colours a name, or repainting a car in an unlisted shade,
    // means changing this list too.
    EXPECT_EQ(unnamed, (std::set<std::string_view>{"p206sd", "rana", "dignity", "subaru", "fiat", "wagoneer",
                                                    "belair", "camaro", "challenger", "scooter", "atv"}));
    EXPECT_EQ(Cat::car(13).color, "#3a5ca8");
}

TEST(CatCars, Lookups) {
    // car clamps its index to the table instead of failing: -1 gives the first row and 87, one
    // past the last index 86, gives the last row. The smallest 64-bit value must end at the first
    // row as well.
    EXPECT_EQ(Cat::car(-1).id, "paykan");
    EXPECT_EQ(Cat::car(87).id, "superbike");
    EXPECT_EQ(Cat::car(INT64_MIN).id, "paykan");
    EXPECT_EQ(Cat::car(40).id, "lexus_lx");
    // car_index matches the whole id exactly and answers -1 for a miss, which covers the empty id
    // and a capital letter. Passed on to car, that -1 would be clamped to paykan, so a caller has
    // to test it first to tell a miss from a real paykan.
    EXPECT_EQ(Cat::car_index("taxi_green"), -1);
    EXPECT_EQ(Cat::car_index("javanan"), 18);
    EXPECT_EQ(Cat::car_index(""), -1);
    EXPECT_EQ(Cat::car_index("Paykan"), -1);
    // This order is separate from the row order of CARS: vanet, row 75, stands before patrol, row
    // 34. The whole list is compared, so a changed position fails as well as a changed id.
    std::vector<std::string_view> legacy(Cat::LEGACY_ORDER.begin(), Cat::LEGACY_ORDER.end());
    EXPECT_EQ(legacy, (std::vector<std::string_view>{"paykan", "pride", "taxi", "p405", "samand", "vanet", "bike",
                                                      "patrol", "javanan"}));
}

TEST(CatColors, NamesTable) {
    EXPECT_EQ(Cat::COLOR_NAMES.size(), 82u);
    std::set<std::string_view> keys, names;
    for (const auto& [k, n] : Cat::COLOR_NAMES) {
        EXPECT_TRUE(keys.insert(k).second) << k;
        // The result of this insert is ignored on purpose, as names may repeat while keys may not:
        // 82 keys share 27 names.
        names.insert(n);
    }
    EXPECT_EQ(names.size(), 27u);
    EXPECT_EQ(Cat::color_name(hex("#f4f1ea")), "سفید");
    EXPECT_EQ(Cat::color_name(hex("#3a5ca8")), "");
    // Rounded to the nearest step of 1/255: a colour near #f4f1ea is still white.
    Color near(244.4f / 255.f, 240.6f / 255.f, 234.3f / 255.f, 0.3f);
    // The channels come to 244.4, 240.6 and 234.3, which round to 244, 241 and 234, or f4, f1 and
    // ea. Cutting off the fraction would turn 240.6 into 240 and miss the key. The alpha of 0.3
    // plays no part.
    EXPECT_EQ(Cat::color_name(near), "سفید");
    EXPECT_EQ(Cat::color_name(hex("#c9d3dc")), "نقره‌ای");
    // every traffic colour and every standard and prize paint has a name
    for (auto c : Cat::TRAFFIC_COLORS) EXPECT_NE(Cat::color_name(c), "") << c;
    for (const auto& p : Cat::PAINTS) EXPECT_NE(Cat::color_name(p.color), "") << p.id;
    for (const auto& p : Cat::SPECIAL_PAINTS) EXPECT_NE(Cat::color_name(p.color), "") << p.id;
}

TEST(CatTraffic, Tables) {
    EXPECT_EQ(Cat::TRAFFIC_MODELS.size(), 53u);
    std::map<std::string_view, int> count;
    for (auto m : Cat::TRAFFIC_MODELS) ++count[m];
    // The size is checked before count is read with square brackets, because that operator adds a
    // zero entry for a key it does not find. With 53 entries and 46 distinct models there are 7
    // repeats, which the seven models below account for, so the others appear once.
    EXPECT_EQ(count.size(), 46u);
    for (auto m : {"pride", "p405", "tiba", "van", "p207", "tiggo7", "quik"}) EXPECT_EQ(count[m], 2) << m;
    // taxi_green is exempt because it has no row in CARS. Another model without a row would get -1
    // from car_index and fail.
    for (auto [m, n] : count)
        if (m != "taxi_green") {
            EXPECT_GE(Cat::car_index(m), 0) << m;
        }

    EXPECT_EQ(Cat::TRAFFIC_NAMES.size(), 80u);
    std::set<std::string_view> keys;
    for (const auto& [k, v] : Cat::TRAFFIC_NAMES) {
        EXPECT_TRUE(keys.insert(k).second) << k;
        EXPECT_FALSE(v.empty());
    }
    // The sizes fit together: 87 cars less these 8 leaves 79 keys, and taxi_green, which is not a
    // car, makes the 80th.
    std::set<std::string_view> missing;
    for (const auto& c : Cat::CARS)
        if (!keys.count(c.id)) missing.insert(c.id);
    EXPECT_EQ(missing, (std::set<std::string_view>{"genesis", "subaru", "gt86", "lexus_es", "lexus_lx",
                                                    "wagoneer", "belair", "mustang"}));
    // A traffic name can be coarser than the name in the car table: p206 and p206sd share one, and
    // so do the five bmw rows. benz_g is the contrast, with a name apart from benz_e and benz_s.
    struct { const char* m; const char* n; } shared[] = {
        {"taxi", "تاکسی"}, {"taxi_green", "تاکسی"}, {"paykan", "پیکان"}, {"javanan", "پیکان"},
        {"bike", "موتور"}, {"superbike", "موتور"}, {"p206", "پژو ۲۰۶"}, {"p206sd", "پژو ۲۰۶"}, {"p405", "پژو"},
        {"bmw3", "بی‌ام‌و"}, {"bmw528", "بی‌ام‌و"}, {"bmwx5", "بی‌ام‌و"}, {"bmwx6", "بی‌ام‌و"}, {"bmwm4", "بی‌ام‌و"},
        {"benz_e", "بنز"}, {"benz_s", "بنز"}, {"benz_g", "جی‌کلاس"}, {"p911", "پورشه"}, {"cayenne", "پورشه"},
        {"panamera", "پورشه"}, {"audi_a6", "آئودی"}, {"audi_q7", "آئودی"}, {"audi_r8", "آئودی"}};
    for (auto s : shared) EXPECT_EQ(Cat::traffic_name(s.m), s.n) << s.m;
    EXPECT_EQ(Cat::traffic_name("gt86"), "");
    EXPECT_FALSE(Cat::has_traffic_name("mustang"));
}

TEST(CatTraffic, DrawsFollowEntries) {
    Rng rng(12345);
    std::map<std::string_view, int> hits;
    // With 53 entries, 53000 draws give about 1000 hits per entry. pride is listed twice and so
    // expects about 2000 against 1000 for paykan; the tolerance of 0.3 leaves room for chance, and
    // the fixed seed makes the run repeatable.
    for (int i = 0; i < 53000; ++i) ++hits[Cat::TRAFFIC_MODELS[rng.below(53)]];
    double ratio = double(hits["pride"]) / double(hits["paykan"]);
    EXPECT_NEAR(ratio, 2.0, 0.3);
}

// A boundary value belongs to the higher star: 27.9 gives 1 and 28.0 gives 2, 189.9 gives 4 and
// 190.0 gives 5. Negative heat stays at 1 and very large heat stays at 5.
TEST(CatRules, StarForHeat) {
    struct { double heat; int star; } cases[] = {
        {-5.0, 1}, {0.0, 1}, {27.9, 1}, {28.0, 2}, {67.99, 2}, {68.0, 3}, {120.0, 4}, {189.9, 4}, {190.0, 5},
        {10000.0, 5}};
    for (auto c : cases) EXPECT_EQ(Cat::star_for_heat(c.heat), c.star) << c.heat;
    // NaN compares false with every number, so the result hangs on which way the comparisons are
    // written. It has to come out as the lowest star.
    EXPECT_EQ(Cat::star_for_heat(std::nan("")), 1);
}

// Bounty and minimum stars do not rise together: police_tow has 45 and 3, police_sbike 35 and 4.
// Neither table can be worked out from the other.
TEST(CatRules, PoliceTables) {
    EXPECT_EQ(Cat::cop_bounty("police_van"), 70);
    EXPECT_EQ(Cat::cop_bounty("police_tow"), 45);
    EXPECT_EQ(Cat::cop_bounty("police_sbike"), 35);
    EXPECT_EQ(Cat::cop_bounty("police"), 25);
    EXPECT_EQ(Cat::cop_min_stars("police_tow"), 3);
    EXPECT_EQ(Cat::cop_min_stars("police_sbike"), 4);
    EXPECT_EQ(Cat::cop_min_stars("police_van"), 5);
    EXPECT_EQ(Cat::COPS_PER_STAR[4], 8);
}

TEST(CatMissions, Templates) {
    // A wrong count ends the test here, because rows up to index 36 are read directly further
    // down.
    ASSERT_EQ(Cat::MISSIONS.size(), 37u);
    const std::set<std::string_view> kinds = {"near", "cops", "survive", "stars", "cash", "jack", "smash_run",
        "deliver", "barricade", "shop", "melon", "smash", "lamp", "g_paint", "g_cos", "g_tune"};
    for (size_t i = 0; i < Cat::MISSIONS.size(); ++i) {
        const MissionDef& m = Cat::MISSIONS[i];
        SCOPED_TRACE(i);
        EXPECT_TRUE(kinds.count(m.type));
        EXPECT_GE(m.goal, 1);
        EXPECT_GT(m.reward, 0);
        // An empty car or paint means the template is not tied to one. When it is set, the id must
        // exist in its own table and the text must hold the matching placeholder, or the player
        // would not be told which one is wanted.
        if (!m.car.empty()) {
            EXPECT_GE(Cat::car_index(m.car), 0);
            EXPECT_NE(m.text.find("{car}"), std::string_view::npos);
        }
        if (!m.paint.empty()) {
            EXPECT_NE(Cat::paint(m.paint), nullptr);
            EXPECT_NE(m.text.find("{paint}"), std::string_view::npos);
        }
        bool has_goal = m.text.find("%s") != std::string_view::npos;
        // Templates 32 to 35 are the ones whose text shows no goal number. The range goes by
        // position, so inserting a template before them means moving it.
        EXPECT_EQ(has_goal, !(i >= 32 && i <= 35));
    }
    EXPECT_EQ(Cat::MISSIONS[7].type, "stars"); EXPECT_EQ(Cat::MISSIONS[7].goal, 5);
    EXPECT_EQ(Cat::MISSIONS[3].type, "cops"); EXPECT_EQ(Cat::MISSIONS[3].goal, 6);
    EXPECT_EQ(Cat::MISSIONS[27].car, "gt86"); EXPECT_EQ(Cat::MISSIONS[27].reward, 700);
    EXPECT_EQ(Cat::MISSIONS[33].paint, "green");
    EXPECT_EQ(Cat::MISSIONS[36].goal, 3); EXPECT_EQ(Cat::MISSIONS[36].reward, 900);
    // only templates 3 and 7 unlock prize paints
    int unlocking = 0;
    // Counts the templates that meet either condition: number 3 asks for 6 cops and number 7 for 5
    // stars. Another cops template with a goal of 6 or more would raise the count to 3 and fail.
    for (const auto& m : Cat::MISSIONS)
        if ((m.type == "stars" && m.goal >= 5) || (m.type == "cops" && m.goal >= 6)) ++unlocking;
    EXPECT_EQ(unlocking, 2);
}

// The lookups report a miss in different ways, and callers must know which: paint gives a null
// pointer, city falls back to Tehran, and cosmetic gives an entry whose empty() is true.
TEST(CatGarage, PaintsCitiesUpgradesCosmetics) {
    EXPECT_EQ(Cat::PAINTS.size(), 14u);
    EXPECT_EQ(Cat::paint("red")->color, "#d8263a");
    EXPECT_EQ(Cat::paint("gold"), nullptr);
    EXPECT_EQ(Cat::special_paint("gold")->color, "#e0b41f");
    EXPECT_EQ(Cat::CITIES.size(), 10u);
    // city does not filter on ready: kish is found under its own id although it is not ready. It
    // costs the same 4000 as the ready cities other than Tehran, so the price does not tell them
    // apart.
    EXPECT_FALSE(Cat::city("kish").ready);
    EXPECT_EQ(Cat::city("kish").id, "kish");
    EXPECT_EQ(Cat::city("atlantis").id, "tehran");
    EXPECT_EQ(Cat::city("").id, "tehran");
    int ready = 0;
    for (const auto& c : Cat::CITIES) {
        ready += c.ready;
        EXPECT_EQ(c.price, c.id == "tehran" ? 0 : 4000);
    }
    EXPECT_EQ(ready, 8);
    EXPECT_EQ(Cat::cosmetic("lights").price, 600);
    EXPECT_TRUE(Cat::cosmetic("wings").empty());
    for (const auto& c : Cat::COSMETICS) {
        // The set is made afresh for each cosmetic, so an option id must be unique within its
        // cosmetic but may be used again in another.
        std::set<std::string_view> opt;
        for (const auto& o : c.opts) EXPECT_TRUE(opt.insert(o.id).second) << c.id << o.id;
    }
}

// The order counts as well as the content. paykan gets all six, vanet loses the stripes, rakhsh
// loses the spoiler and bike loses both, while the rest keep their relative order.
TEST(CatGarage, CosmeticsFor) {
    auto ids = [](const char* car) {
        std::vector<std::string_view> out;
        for (const CosmeticDef* c : Cat::cosmetics_for(Cat::car_index(car))) out.push_back(c->id);
        return out;
    };
    using V = std::vector<std::string_view>;
    EXPECT_EQ(ids("bike"), (V{"neon", "smoke", "flame", "lights"}));
    EXPECT_EQ(ids("vanet"), (V{"neon", "spoiler", "smoke", "flame", "lights"}));
    EXPECT_EQ(ids("rakhsh"), (V{"neon", "stripes", "smoke", "flame", "lights"}));
    EXPECT_EQ(ids("paykan"), (V{"neon", "spoiler", "stripes", "smoke", "flame", "lights"}));
    // An id in these lists that names no car would exclude nothing and raise no error, so each one
    // is looked up in CARS.
    for (auto m : Cat::NO_STRIPES) EXPECT_GE(Cat::car_index(m), 0) << m;
    for (auto m : Cat::NO_SPOILER) EXPECT_GE(Cat::car_index(m), 0) << m;
}

// The prices follow the price of the car: arash at 35000 gives 4200, 8750 and 15750, which is 12,
// 25 and 45 percent, and javanan at 12000 gives 3000 at level 2. Cheap cars meet a lower limit: 12
// percent of pride's 600 would be 72, yet level 1 costs 300, the same as for the free paykan.
// Levels outside 1 to 3 are clamped, so dena pays 550 at -7 and 2050 at 5.
TEST(CatGarage, UpgradePrice) {
    struct { const char* car; int level; int price; } cases[] = {
        {"paykan", 1, 300}, {"paykan", 2, 600}, {"paykan", 3, 1100},
        {"arash", 1, 4200}, {"arash", 2, 8750}, {"arash", 3, 15750},
        {"dena", 1, 550}, {"dena", 2, 1150}, {"dena", 3, 2050},
        {"dena", 0, 550}, {"dena", -7, 550}, {"dena", 5, 2050},
        {"pride", 1, 300}, {"javanan", 2, 3000}};
    for (auto c : cases) EXPECT_EQ(Cat::upgrade_price(Cat::car_index(c.car), c.level), c.price) << c.car << c.level;
    EXPECT_EQ(Cat::upgrade("tires")->stats[1], "grip");
    EXPECT_EQ(Cat::upgrade("nitro"), nullptr);
}

TEST(CatBuild, VersionAndPackageSources) {
    const std::string presets =
        "[preset.0]\n\nname=\"Desktop\"\nplatform=\"Linux/X11\"\nrunnable=true\n\n"
        "[preset.0.options]\n\nversion/name=\"9.9\"\n\n"
        "[preset.1]\n\nplatform=\"Android\"\nrunnable=false\n\n"
        "[preset.1.options]\n\nversion/name=\"1.0\"\npackage/unique_name=\"ir.first\"\n\n"
        "[preset.2]\n\nplatform=\"Android\"\nrunnable=true\n\n"
        "[preset.2.options]\n\nversion/name=\"  \"\npackage/unique_name=\"ir.run\"\n";
    EXPECT_EQ(Cat::export_option(presets, "version/name"), "1.0");  // the runnable one's is empty
    // The runnable Android preset wins although another Android preset with a package name comes
    // before it. The Linux preset is runnable too, but its version 9.9 is passed over above.
    EXPECT_EQ(Cat::export_option(presets, "package/unique_name"), "ir.run");
    EXPECT_EQ(Cat::export_option("not [ valid", "version/name"), "");

    struct Case { Cat::BuildSources src; std::string version; bool known; std::string package; };
    // The arguments go by position: version file present and its text, package file present and
    // its text, development run, export presets, project version.
    auto S = [](bool hv, std::string v, bool hp, std::string p, bool dev, std::string pre, std::string proj) {
        Cat::BuildSources s; s.has_version_file = hv; s.version_file = v; s.has_package_file = hp;
        s.package_file = p; s.dev_run = dev; s.export_presets = pre; s.project_version = proj; return s; };
    // The third and fourth cases differ only in the development flag. Without it the presets are
    // ignored, and the project version 0.1 is used but counts as unknown; with it the presets
    // supply 1.0 and ir.run, and the version counts as known.
    Case cases[] = {
        {S(true, " 1.4.2\n", true, "ir.pkg\n", false, "", "0.1"), "1.4.2", true, "ir.pkg"},
        // a version file of blanks falls through but still counts as known
        {S(true, "  \n", false, "", false, "", "0.1"), "0.1", true, ""},
        {S(false, "", false, "", false, presets, "0.1"), "0.1", false, ""},
        {S(false, "", false, "", true, presets, "0.1"), "1.0", true, "ir.run"},
        {S(false, "", true, " ", true, "", ""), "", false, ""},
        // an empty version is unknown even with the packed file present
        {S(true, "", false, "", false, "", ""), "", false, ""},
    };
    for (const auto& c : cases) {
        Cat::BuildInfo b = Cat::resolve_build_info(c.src);
        EXPECT_EQ(b.version, c.version);
        EXPECT_EQ(b.version_known, c.known);
        EXPECT_EQ(b.package, c.package);
    }
}
