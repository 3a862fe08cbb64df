// The chase's pure rules, with the numbers the game is balanced on.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <deque>

#include "game/world/chase_rules.h"

using namespace zb::chase;

namespace {
// A scripted draw source that records how many draws were taken.
struct Script {
    std::deque<double> values;
    int taken = 0;
    Draw fn() {
        return [this] {
            ++taken;
            if (values.empty()) return 0.5;
            double v = values.front();
            values.pop_front();
            return v;
        };
    }
};
}  // namespace

// The rules read the stars table (and the run numbers and the police rows) from the catalogue:
// there is one table, so a change to the catalogue reaches the chase.
TEST(HeatStars, TheStarsTableIsTheCatalogues) {
    EXPECT_EQ(&STAR_HEAT, &zb::Cat::STAR_HEAT);
    EXPECT_EQ(&COP_SPEED, &zb::Cat::COP_SPEED);
    EXPECT_EQ(&COPS_PER_STAR, &zb::Cat::COPS_PER_STAR);
    for (double h = -5; h < 260; h += 0.5) EXPECT_EQ(star_for_heat(h), zb::Cat::star_for_heat(h)) << h;
    for (int st = 0; st <= 6; ++st) EXPECT_EQ(cop_speed_at(st), zb::Cat::COP_SPEED[size_t(std::clamp(st, 1, 5) - 1)]);
    for (const char* m : {"police", "police_tow", "police_sbike", "police_van", "police_bike", "nope"}) {
        EXPECT_EQ(cop_bounty(m), zb::Cat::cop_bounty(m)) << m;
        EXPECT_EQ(cop_min_stars(m), zb::Cat::cop_min_stars(m)) << m;
    }
    EXPECT_EQ(REVIVE_COST, zb::Cat::REVIVE_COST);
}

TEST(HeatStars, ThresholdsAndTimes) {
    struct Case { double heat; int stars; };
    for (Case c : {Case{0, 1}, {27.9, 1}, {28.0, 2}, {67.99, 2}, {68, 3}, {120, 4}, {189.9, 4}, {190, 5}, {1e6, 5}, {-3, 1}})
        EXPECT_EQ(star_for_heat(c.heat), c.stars) << c.heat;

    // Heat alone: 2 stars at 35 s, 3 at 85 s; with the helicopter 4 at 137 s and 5 at 207 s.
    HeatState s;
    const double dt = 1.0 / 60.0;
    double t = 0;
    std::vector<std::pair<int, double>> ups;
    for (int i = 0; i < 60 * 220; ++i) {
        t += dt;
        StarChange ch = update_heat(s, dt, s.stars >= 3);
        if (ch.changed) {
            EXPECT_TRUE(ch.up);
            ups.push_back({ch.stars, t});
        }
    }
    ASSERT_EQ(ups.size(), 4u);
    EXPECT_NEAR(ups[0].second, 35.0, 0.02);
    EXPECT_NEAR(ups[1].second, 85.0, 0.02);
    EXPECT_NEAR(ups[2].second, 137.0, 0.02);
    EXPECT_NEAR(ups[3].second, 207.0, 0.02);
    EXPECT_EQ(s.max_stars, 5);
}

TEST(HeatStars, ScoreUsesStarsBeforeTheTick) {
    HeatState s;
    s.heat = 27.99;
    StarChange ch = update_heat(s, 0.1, false);
    EXPECT_TRUE(ch.changed);
    EXPECT_NEAR(s.score, (2 + 2 * 1) * 0.1, 1e-9);  // paid at 1 star, then rose
    update_heat(s, 0.1, false);
    EXPECT_NEAR(s.score, 0.4 + 0.6, 1e-9);
}

TEST(TimeOfDay, DrawBoundaries) {
    struct Case { double u; TimeOfDay t; };
    for (Case c : {Case{0, TimeOfDay::NIGHT}, {0.2499, TimeOfDay::NIGHT}, {0.25, TimeOfDay::SUNSET},
                   {0.4199, TimeOfDay::SUNSET}, {0.42, TimeOfDay::DAY}, {0.9999, TimeOfDay::DAY}})
        EXPECT_EQ(time_of_day(c.u), c.t) << c.u;
}

TEST(Lighting, ShadowsHalveEnergyAndTabrizHasItsOwnDay) {
    for (TimeOfDay t : {TimeOfDay::DAY, TimeOfDay::SUNSET, TimeOfDay::NIGHT}) {
        Lighting on = lighting_for(t, false, true), off = lighting_for(t, false, false);
        EXPECT_FLOAT_EQ(on.sun_energy * 2, off.sun_energy);
        EXPECT_FLOAT_EQ(on.ambient_energy * 2, off.ambient_energy);
        EXPECT_TRUE(on.sun_shadows);
        EXPECT_FALSE(off.sun_shadows);
    }
    EXPECT_EQ(zb::to_hex(lighting_for(TimeOfDay::DAY, true, false).background), "#8fae7a");
    EXPECT_EQ(zb::to_hex(lighting_for(TimeOfDay::DAY, false, false).background), "#5bc24e");
    EXPECT_EQ(zb::to_hex(lighting_for(TimeOfDay::NIGHT, true, false).background), "#1b2a3a");
    EXPECT_EQ(zb::to_hex(lighting_for(TimeOfDay::SUNSET, true, false).background), "#6a8a4a");
    EXPECT_FLOAT_EQ(lighting_for(TimeOfDay::NIGHT, false, false).sun_energy, 0.3f);
}

TEST(NearMiss, ComboCashAndScore) {
    // Near misses 3.4 s apart build the combo; the fifth pays 25, the eighth and later 40.
    int combo = 0;
    double last = -10;
    const int want_cash[] = {5, 10, 15, 20, 25, 30, 35, 40, 40, 40};
    for (int i = 0; i < 10; ++i) {
        double t = 1.0 + 3.4 * i;
        NearAward a = near_award(combo, last, t);
        combo = a.combo;
        last = t;
        EXPECT_EQ(a.combo, i + 1);
        EXPECT_EQ(a.cash, want_cash[i]);
        EXPECT_EQ(a.score, 10 * (i + 1));
    }
    // 3.5 s apart restarts the combo.
    NearAward a = near_award(combo, 10.0, 13.5);
    EXPECT_EQ(a.combo, 1);
    EXPECT_EQ(a.cash, 5);
    EXPECT_FLOAT_EQ(near_award(6, 0, 1).text_size, 0.9f + 0.08f * 5);
    EXPECT_FLOAT_EQ(near_award(9, 0, 1).pitch, 1.0f + 0.05f * 6);
}

TEST(NearMiss, PassConditions) {
    struct Case { double gap, rel, time, touch; bool begins; };
    for (Case c : {Case{0.9, 10, 5, -10, true}, {1.0, 10, 5, -10, false}, {0.5, 7.0, 5, -10, false},
                   {0.5, 7.1, 5, 4.6, false}, {0.5, 7.1, 5, 4.4, true}})
        EXPECT_EQ(near_pass_begins(c.gap, c.rel, c.time, c.touch), c.begins) << c.gap << " " << c.rel;
    std::vector<Circle> a{{{0, 0}, 0.6f}, {{1, 0}, 0.6f}}, b{{{3, 0}, 0.5f}};
    EXPECT_NEAR(circle_gap(a, b), 2.0 - 1.1, 1e-6);
}

TEST(BustMeter, CarFillsAndDrains) {
    const double dt = 1.0 / 60.0;
    double b = 0;
    int ticks = 0;
    while (b < 1.0 && ticks < 1000) {
        b = bust_in_car(b, true, 1.0, dt);
        ++ticks;
    }
    EXPECT_NEAR(ticks * dt, 2.2, dt + 1e-9);
    // From 0.5, empties in 0.625 s once the car speeds up.
    b = 0.5;
    int n = 0;
    while (b > 0 && n < 1000) {
        b = bust_in_car(b, true, 3.0, dt);
        ++n;
    }
    EXPECT_NEAR(n * dt, 0.625, dt + 1e-9);
    EXPECT_EQ(bust_in_car(0, false, 0, dt), 0);
}

TEST(BustMeter, OnFootIsAGaugeCappedBelowOne) {
    double b = 0;
    for (int i = 0; i < 600; ++i) b = bust_on_foot(b, 0.0, false, 1.0 / 60);
    EXPECT_DOUBLE_EQ(b, 0.9);
    EXPECT_NEAR(bust_on_foot(0.9, 0, true, 0.1), 0.75, 1e-9);  // protected: falls at 1.5 per s
    EXPECT_NEAR(bust_on_foot(0, 3.5, false, 1.0), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(bust_on_foot(0.2, 99, false, 1.0), 0.0);
}

TEST(CopModel, LadderWithScriptedDraws) {
    struct Case {
        int stars;
        LiveCops live;
        std::vector<double> draws;
        const char* model;
        int taken;
    };
    const Case cases[] = {
        {1, {}, {0.0}, "police", 1},
        {1, {}, {0.99}, "police", 1},
        {2, {}, {0.76}, "police_bike", 1},
        {2, {}, {0.75}, "police", 1},
        {3, {}, {0.1}, "police_tow", 1},
        {3, {0, 0, 1}, {0.8}, "police_bike", 1},  // tow alive: its roll is skipped
        {3, {}, {0.5, 0.2}, "police", 2},
        {4, {}, {0.1}, "police_sbike", 1},
        {4, {0, 2, 0}, {0.5, 0.29}, "police_suv", 2},  // two sport bikes: no roll, tow rolls
        {4, {}, {0.3, 0.3, 0.3}, "police", 3},
        {5, {}, {0.21}, "police_van", 1},
        {5, {1, 0, 0}, {0.9, 0.9, 0.44}, "police_suv", 3},
        {5, {1, 2, 1}, {0.46}, "police", 1},
        {5, {1, 2, 1}, {0.9}, "police_bike", 1},
    };
    for (const Case& c : cases) {
        Script s;
        s.values.assign(c.draws.begin(), c.draws.end());
        EXPECT_EQ(pick_cop_model(c.stars, c.live, s.fn()), c.model) << c.stars;
        EXPECT_EQ(s.taken, c.taken) << c.stars << " " << c.model;
    }
}

TEST(CopModel, StatsByModel) {
    struct Case { const char* model; double speed, hp, mass; const char* paint; };
    const double S = cop_speed_at(2);
    EXPECT_DOUBLE_EQ(S, 15.2);
    for (Case c : {Case{"police", S, 70, 1.1, "#f4f4f0"}, {"police_bike", S + 1.5, 30, 0.6, "#f4f4f0"},
                   {"police_suv", S - 0.4, 150, 1.9, "#f4f4f0"}, {"police_tow", S - 3.0, 230, 3.4, "#ff8a1f"},
                   {"police_sbike", S + 4.5, 22, 0.45, "#262b33"}, {"police_van", S - 1.8, 360, 3.8, "#46505c"},
                   {"anything", S, 70, 1.1, "#f4f4f0"}}) {
        CopStats st = cop_stats(c.model, S);
        EXPECT_DOUBLE_EQ(st.speed, c.speed) << c.model;
        EXPECT_DOUBLE_EQ(st.hp, c.hp) << c.model;
        EXPECT_DOUBLE_EQ(st.mass, c.mass) << c.model;
        EXPECT_STREQ(st.paint, c.paint) << c.model;
    }
    EXPECT_EQ(cop_bounty("police_van"), 70);
    EXPECT_EQ(cop_bounty("police_suv"), 25);
}

TEST(Spawning, HintAndMirror) {
    struct Case { double speed; bool van; double r; int hint; };
    for (Case c : {Case{5, false, 0.59, -1}, {5, false, 0.6, 1}, {5, false, 0.849, 1}, {5, false, 0.85, 0},
                   {5, true, 0.1, 1}, {2.0, false, 0.1, 0}, {2.0, true, 0.1, 0}}) {
        Script s;
        s.values = {c.r};
        EXPECT_EQ(spawn_hint(c.speed, c.van, s.fn()), c.hint) << c.speed << " " << c.r;
        EXPECT_EQ(s.taken, 1);
    }
    // A lane heading +x, 1.5 right of its axis (right of +x is +z); the target lies behind.
    LanePose p{{10, 1.5f}, 0.0f, 1.5f};
    LanePose m = face_target(p, {0, 0});
    EXPECT_NEAR(m.pos.x, 10, 1e-5);
    EXPECT_NEAR(m.pos.y, -1.5, 1e-5);
    EXPECT_NEAR(std::cos(m.heading), -1, 1e-5);
    LanePose same = face_target(p, {20, 0});
    EXPECT_EQ(same.pos, p.pos);
}

TEST(Spawning, TrafficPaintAndCruise) {
    struct Case { const char* model; std::vector<double> draws; const char* paint; };
    for (Case c : {Case{"taxi", {}, "#ffc62b"}, {"bus", {}, "#d22f2f"}, {"khavar", {0.0}, "#e07b24"},
                   {"truck", {0.99}, "#c0392b"}, {"van", {0.5}, "#b9c0c8"}, {"minibus", {}, "#efe0b4"}}) {
        Script s;
        s.values.assign(c.draws.begin(), c.draws.end());
        std::string out;
        ASSERT_TRUE(traffic_paint_override(c.model, s.fn(), &out));
        EXPECT_EQ(out, c.paint);
        EXPECT_EQ(s.taken, static_cast<int>(c.draws.size()));
    }
    Script s;
    std::string out;
    EXPECT_FALSE(traffic_paint_override("pride", s.fn(), &out));
    EXPECT_EQ(s.taken, 0);
    EXPECT_EQ(traffic_cruise("bus", s.fn()), 7.0);
    EXPECT_EQ(s.taken, 0);
    s.values = {0.5};
    EXPECT_DOUBLE_EQ(traffic_cruise("pride", s.fn()), 9.0);
    EXPECT_TRUE(is_wide_model("minibus"));
    EXPECT_FALSE(is_wide_model("taxi"));
}

TEST(Collision, CircleAgainstRectangle) {
    Rect r{0, 0, 10, 4};
    Contact c = circle_vs_rect({-0.5f, 2}, 1.0f, r);
    ASSERT_TRUE(c.hit);
    EXPECT_EQ(c.normal, Vec2(-1, 0));
    EXPECT_FLOAT_EQ(c.depth, 0.5f);
    EXPECT_FALSE(circle_vs_rect({-1.0f, 2}, 1.0f, r).hit);
    // Centre inside: nearest side, ties -x, +x, -z, +z.
    struct Case { Vec2 p; Vec2 n; float depth; };
    Rect sq{0, 0, 4, 4};
    for (Case k : {Case{{2, 2}, {-1, 0}, 2.5f}, {{3, 2}, {1, 0}, 1.5f}, {{2, 0.5f}, {0, -1}, 1.0f},
                   {{2, 3.9f}, {0, 1}, 0.6f}, {{3.5f, 3.5f}, {1, 0}, 1.0f}}) {
        Contact h = circle_vs_rect(k.p, 0.5f, sq);
        ASSERT_TRUE(h.hit);
        EXPECT_EQ(h.normal, k.n) << k.p.x << "," << k.p.y;
        EXPECT_NEAR(h.depth, k.depth, 1e-5);
    }
}

TEST(Collision, WallAndCarPairResponses) {
    Vec2 v(-10, 0);
    EXPECT_FLOAT_EQ(wall_bounce(v, {1, 0}), 10.0f);
    EXPECT_NEAR(v.x, 3.0 * 0.94, 1e-5);  // leaves at 3 before the 0.94 damping
    Vec2 away(5, 0);
    EXPECT_FLOAT_EQ(wall_bounce(away, {1, 0}), 0.0f);
    EXPECT_EQ(away, Vec2(5, 0));

    // Head-on at 10 each: they part at 3.5 each.
    PairOut p = car_pair({0, 0}, 1, {1.5f, 0}, 1, {10, 0}, {-10, 0}, 1, 1);
    EXPECT_FLOAT_EQ(p.impact, 20.0f);
    EXPECT_NEAR(10 + p.dvel_a.x, -3.5, 1e-5);
    EXPECT_NEAR(-10 + p.dvel_b.x, 3.5, 1e-5);
    // A roadblock car (inverse mass x 0.2) takes one sixth of push and impulse.
    PairOut q = car_pair({0, 0}, 1, {1.4f, 0}, 1, {0, 0}, {-6, 0}, 0.2f, 1);
    EXPECT_NEAR(std::abs(q.move_a.x) / (std::abs(q.move_a.x) + std::abs(q.move_b.x)), 1.0 / 6, 1e-5);
    EXPECT_NEAR(std::abs(q.dvel_a.x) / (std::abs(q.dvel_a.x) + std::abs(q.dvel_b.x)), 1.0 / 6, 1e-5);
}

TEST(Collision, DamageByRole) {
    struct Case {
        HitSide c;
        Other other;
        float om, s;
        bool chasing, ended, shield;
        float damage;
        double heat;
        bool counted;
    };
    const HitSide player{Role::PLAYER, "pride", 1.0f, true, 0};
    const HitSide cop{Role::COP, "police", 1.1f, true, 0};
    const HitSide van{Role::COP, "police_van", 3.8f, true, 0};
    const HitSide traffic{Role::TRAFFIC, "pride", 1.0f, true, 0};
    const HitSide parked{Role::PARKED, "vanet", 1.0f, true, 0};
    const HitSide cooling{Role::COP, "police", 1.1f, true, 0.05f};
    const Case cases[] = {
        {player, Other::BUILDING, 0, 10, true, false, false, 5.5f * 1.35f * 1.5f, 0, true},
        {player, Other::COP, 1.1f, 5, true, false, false, 2 * 1.35f * 1.1f, 0, true},
        {player, Other::CAR, 1.0f, 5, true, false, false, 2 * 1.35f * 0.6f, 0, true},
        {player, Other::CAR, 1.0f, 9, true, false, true, 0, 0, true},
        {player, Other::CAR, 1.0f, 9, false, false, false, 0, 0, false},  // behind the menu
        {player, Other::CAR, 1.0f, 9, true, true, false, 0, 0, false},    // after the end
        {cop, Other::PLAYER, 1.0f, 2, true, false, false, 0, HEAT_HIT_COP, true},
        {cop, Other::PLAYER, 1.0f, 9, true, false, true, 5 * 2.4f * (1.0f / 1.1f) * 2, HEAT_HIT_COP, true},
        {cop, Other::BUILDING, 0, 9, true, false, false, 5 * 2.6f * (1.5f / 1.1f), 0, true},
        {van, Other::PLAYER, 1.0f, 9, false, false, false, 5 * 2.4f * 0.4f * 0.5f, 0, true},
        {cooling, Other::PLAYER, 1.0f, 9, true, false, false, 0, 0, false},
        {traffic, Other::PLAYER, 1.0f, 6, true, false, false, 2 * 1.2f, HEAT_HIT_TRAFFIC, true},
        {parked, Other::PLAYER, 1.0f, 9, true, false, false, 0, 0, false},
    };
    for (const Case& k : cases) {
        HitOut h = damage_from_hit(k.c, k.other, k.om, k.s, k.chasing, k.ended, k.shield);
        EXPECT_NEAR(h.damage, k.damage, 1e-4) << k.c.model << " s=" << k.s;
        EXPECT_DOUBLE_EQ(h.heat, k.heat) << k.c.model << " s=" << k.s;
        EXPECT_EQ(h.counted, k.counted) << k.c.model << " s=" << k.s;
    }
    EXPECT_TRUE(damage_from_hit(traffic, Other::CAR, 1, 4.1f, true, false, false).daze);
    EXPECT_FALSE(damage_from_hit(traffic, Other::CAR, 1, 4.0f, true, false, false).daze);
}

TEST(Unstick, PinnedReversesThenCoolsDown) {
    const double dt = 1.0 / 60.0;
    Unstick u;
    double clock = 0;
    int ticks = 0;
    bool began = false;
    while (!began && ticks < 200) {
        clock += dt;
        began = update_unstick(u, true, dt, clock, clock, 0.5, {0, 0});
        ++ticks;
    }
    EXPECT_TRUE(began);
    EXPECT_EQ(ticks, 27);  // 0.45 s of pinning
    EXPECT_DOUBLE_EQ(u.unstick_t, UNSTICK_MAX_T);
    // Reverse ends at 4 units from where it began.
    update_unstick(u, true, dt, clock, clock, 0.5, {-2, 0});
    EXPECT_GT(u.unstick_t, 0);
    update_unstick(u, true, dt, clock, clock, 0.5, {-4, 0});
    EXPECT_EQ(u.unstick_t, 0);
    EXPECT_DOUBLE_EQ(u.cd, 0.5);
    // Touching but moving forward at 1.5 never counts.
    Unstick w;
    for (int i = 0; i < 200; ++i) EXPECT_FALSE(update_unstick(w, true, dt, i * dt, i * dt, 1.5, {0, 0}));
    // Outside the chase everything is cleared.
    u.stuck_t = 0.3;
    update_unstick(u, false, dt, 0, 0, 0, {0, 0});
    EXPECT_EQ(u.stuck_t, 0);
}

TEST(Camera, ExtraViewSize) {
    EXPECT_DOUBLE_EQ(extra_view_size(false, 10, 1), 1.2);
    EXPECT_DOUBLE_EQ(extra_view_size(false, 40, 5), 2.5 + 4 * 0.35);
    EXPECT_DOUBLE_EQ(extra_view_size(true, 6, 1), 0.0);
    EXPECT_DOUBLE_EQ(extra_view_size(true, 20, 3), 3.2 + 1.2);
}

TEST(Commit, FeedOrderAndProgressKinds) {
    RunCounts c;
    c.near = 4;
    c.smash = 9;
    c.cash = 120;
    auto f = commit_feeds(c);
    ASSERT_EQ(f.size(), 13u);
    const char* order[] = {"near", "cops", "survive", "stars", "cash", "jack", "shop",
                           "melon", "smash", "smash_run", "lamp", "deliver", "barricade"};
    for (size_t i = 0; i < f.size(); ++i) EXPECT_STREQ(f[i].kind, order[i]);
    EXPECT_EQ(f[0].value, 4);
    EXPECT_EQ(f[4].value, 120);
    EXPECT_EQ(f[8].value, 9);
    EXPECT_EQ(f[9].value, 9);
    EXPECT_TRUE(f[6].adds && f[7].adds && f[8].adds && f[10].adds);
    EXPECT_FALSE(f[9].adds || f[0].adds || f[12].adds);
}
