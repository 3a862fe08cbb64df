// The in-run display: layouts in both orientations with insets, and the refresh rules on a fixed
// world snapshot (cash easing, stars, health and breath, pills, bust meter, combo, banner, the
// edge arrows and the rectangles that do not steer).
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/ui/host.h"
#include "platform/ui/tween.h"
#include "ui/hud.h"
#include "ui/uik.h"

using namespace zb;
using namespace zb::ui;

namespace {

struct Orient {
    explicit Orient(bool portrait) { UIK::set_portrait(portrait); }
    ~Orient() {
        UIK::set_portrait(false);
        Tweens::main().clear();
    }
};

// A display built in a host of the orientation's view, over a snapshot the test edits.
struct Fixture {
    explicit Fixture(bool portrait = false, Insets m = {}) : o(portrait) {
        host.set_view_size(portrait ? glm::vec2(720, 1280) : glm::vec2(1920, 1080));
        hud = host.root().make<Hud>();
        w.has_player = true;
        w.player.car_name = "پراید";
        w.player.hp = w.player.max_hp = 100;
        // Flat projection: world (x, z) at 10 view units per unit around the view's centre.
        const glm::vec2 c = host.view_size() * 0.5f;
        w.project = [c](glm::vec3 p) { return c + glm::vec2(p.x, p.z) * 10.f; };
        hud->build(&w, m, portrait);
        host.layout();
    }
    void frame(float dt = 1.f / 60.f) {
        hud->refresh(dt);
        host.layout();
    }
    Rect rect_of(const Control* c) const {
        const Xform x = c->global_xform();
        return Rect(x.apply({0, 0}), c->size());
    }
    HudCar cop(glm::vec2 pos) const {
        HudCar c;
        c.cop = true;
        c.pos = pos;
        return c;
    }
    Orient o;
    Host host;
    HudState w;
    Hud* hud = nullptr;
};

}  // namespace

TEST(HudLayout, LandscapeCornersAndInsets) {
    const glm::vec2 view(1920, 1080);
    HudLayout d = hud_layout(false, {}, view);
    EXPECT_EQ(d.pause.in_view(view).pos, glm::vec2(36, 20));
    EXPECT_EQ(d.arrow_r.in_view(view).end(), glm::vec2(1920 - 36, 1080 - 24));
    EXPECT_EQ(d.counters.in_view(view), Rect(1920 - 376, 20, 340, 210));
    EXPECT_EQ(d.bust.in_view(view), Rect(960 - 330, 1080 - 274, 660, 150));
    // The safe area pushes every element in by its inset.
    HudLayout s = hud_layout(false, {50, 30, 60, 20}, view);
    EXPECT_EQ(s.pause.in_view(view).pos, glm::vec2(86, 50));
    EXPECT_EQ(s.arrow_r.in_view(view).end(), glm::vec2(1920 - 96, 1080 - 44));
    EXPECT_EQ(s.exit.in_view(view), Rect(1920 - 96 - 176, 1080 - 44 - 430, 150, 150));
    EXPECT_FLOAT_EQ(s.arrow_inset.left, 120);
    EXPECT_FLOAT_EQ(s.arrow_inset.top, 220);
    EXPECT_FLOAT_EQ(s.arrow_inset.right, 130);
    EXPECT_FLOAT_EQ(s.arrow_inset.bottom, 90);
}

TEST(HudLayout, PortraitFreeSpanAxis) {
    const glm::vec2 view(720, 1280);
    HudLayout d = hud_layout(true, {}, view);
    auto span = [&](const Placement& p) {
        Rect r = p.in_view(view);
        return glm::vec2(r.pos.x, r.end().x);
    };
    EXPECT_EQ(span(d.stars), glm::vec2(164, 444));
    EXPECT_EQ(span(d.health), glm::vec2(152, 456));
    EXPECT_EQ(span(d.pills), glm::vec2(114, 494));
    // The pads split the bottom strip with 12 units between them.
    EXPECT_EQ(d.pad_l.in_view(view), Rect(16, 1280 - 186, 360 - 6 - 16, 170));
    EXPECT_EQ(d.pad_r.in_view(view), Rect(366, 1280 - 186, 720 - 16 - 366, 170));
    EXPECT_EQ(d.banner.in_view(view), Rect(16, 14 + 180, 720 - 32, 64));
    EXPECT_FLOAT_EQ(d.arrow_inset.bottom, 16 + 170 + 40);
    // Insets move the axis by half of each side's inset.
    HudLayout l = hud_layout(true, {40, 0, 0, 0}, view);
    EXPECT_FLOAT_EQ(l.stars.in_view(view).pos.x, 164 + 20);
    HudLayout r = hud_layout(true, {0, 0, 30, 0}, view);
    EXPECT_FLOAT_EQ(r.health.in_view(view).pos.x, 152 - 15);
}

TEST(HudBuild, WidgetsStandWhereTheTableSays) {
    for (bool portrait : {false, true}) {
        Fixture f(portrait, {24, 10, 24, 12});
        const glm::vec2 view = f.host.view_size();
        const HudLayout& L = f.hud->layout;
        EXPECT_EQ(f.rect_of(f.hud->pause_btn), L.pause.in_view(view)) << portrait;
        EXPECT_EQ(f.rect_of(f.hud->exit_btn), L.exit.in_view(view)) << portrait;
        EXPECT_EQ(f.rect_of(f.hud->star_row), L.stars.in_view(view)) << portrait;
        EXPECT_EQ(f.rect_of(f.hud->hp_panel), L.health.in_view(view)) << portrait;
        // Only portrait has pads; their icons are the steering arrows.
        EXPECT_EQ(f.hud->pad_l != nullptr, portrait);
        if (portrait) {
            EXPECT_EQ(f.hud->arrow_l->parent(), f.hud->pad_l);
        }
        // The first star is the rightmost.
        EXPECT_GT(f.rect_of(f.hud->star_icons[0]).pos.x, f.rect_of(f.hud->star_icons[4]).pos.x);
        // Initial state.
        EXPECT_EQ(f.hud->cash_lbl->text, "۰");
        EXPECT_EQ(f.hud->timer_lbl->text, "۰:۰۰");
        EXPECT_FALSE(f.hud->bust_panel->visible);
        EXPECT_FALSE(f.hud->up_badge->visible);
        for (auto* a : f.hud->cop_arrows) EXPECT_FALSE(a->visible);
        // The police arrows are the last children: they draw over everything.
        EXPECT_EQ(f.hud->children().back().get(), f.hud->cop_arrows.back());
    }
}

// The counter column holds its two counters at their size (96 design pixels high each), so the
// column ends where the table says and the combo label under it keeps clear of the score.
TEST(HudBuild, CountersFitTheirColumnAndClearTheComboLabel) {
    struct Case { bool portrait; float top, counter_h, gap; };
    for (const Case& k : {Case{false, 20, 96, 12}, Case{true, 14, 57.6f, 6}}) {
        Fixture f(k.portrait);
        const Rect cash = f.rect_of(f.hud->cash_lbl->parent()->parent());
        const Rect crown = f.rect_of(f.hud->crown_lbl->parent()->parent());
        EXPECT_NEAR(cash.pos.y, k.top, 1e-3) << k.portrait;
        EXPECT_NEAR(cash.size.y, k.counter_h, 1e-3) << k.portrait;
        EXPECT_NEAR(crown.size.y, k.counter_h, 1e-3) << k.portrait;
        EXPECT_NEAR(crown.pos.y, k.top + k.counter_h + k.gap, 1e-3) << k.portrait;
        const Rect combo = f.rect_of(f.hud->combo_lbl);
        EXPECT_GT(combo.pos.y, crown.end().y + 4) << k.portrait;
        if (!k.portrait) {
            EXPECT_LE(crown.end().y, k.top + 210);
        }
    }
}

TEST(HudBuild, OnlyTheTwoButtonsCatchTouches) {
    Fixture f;
    auto centre = [&](Control* c) { return f.rect_of(c).pos + f.rect_of(c).size * 0.5f; };
    f.w.bust = 0.5;
    f.w.shield_t = 2;
    f.frame();
    for (Control* c : {static_cast<Control*>(f.hud->star_row), static_cast<Control*>(f.hud->hp_panel),
                       static_cast<Control*>(f.hud->bust_panel), static_cast<Control*>(f.hud->arrow_l),
                       static_cast<Control*>(f.hud->pill_shield), static_cast<Control*>(f.hud->cash_lbl)}) {
        PointerEvent e{PointerEvent::Down, centre(c), 1, true};
        EXPECT_FALSE(f.host.pointer(e)) << c->name;
        f.host.pointer({PointerEvent::Up, centre(c), 1, true});
    }
    int pauses = 0;
    f.hud->pause_pressed.connect([&] { ++pauses; });
    EXPECT_TRUE(f.host.pointer({PointerEvent::Down, centre(f.hud->pause_btn), 1, true}));
    f.host.pointer({PointerEvent::Up, centre(f.hud->pause_btn), 1, true});
    EXPECT_EQ(pauses, 1);
}

TEST(HudRefresh, CashEasesBothWays) {
    Fixture f;
    f.w.profile_cash = 1000;
    f.hud->reset_view();
    f.frame();
    EXPECT_EQ(f.hud->cash_lbl->text, "۱٬۰۰۰");
    f.w.run_cash = 40;  // a near miss
    for (int i = 0; i < 6; ++i) f.frame();  // 0.1 s
    EXPECT_EQ(f.hud->cash_lbl->text, "۱٬۰۴۰");
    f.w.profile_cash = 960;  // a fee paid from the profile
    f.frame();
    EXPECT_NE(f.hud->cash_lbl->text, "۱٬۰۰۰");
    for (int i = 0; i < 6; ++i) f.frame();
    EXPECT_EQ(f.hud->cash_lbl->text, "۱٬۰۰۰");
    // Large gaps close exponentially, small ones at 400 a second.
    EXPECT_DOUBLE_EQ(hud::cash_step(0, 100000, 0.1), 60000);
    EXPECT_DOUBLE_EQ(hud::cash_step(0, 50, 0.1), 40);
    EXPECT_NEAR(hud::cash_step(50, 0, 0.1), 10, 1e-9);
    EXPECT_NEAR(hud::cash_step(500, 0, 0.1), 200, 1e-9);
}

TEST(HudRefresh, StarsLightPopAndBlink) {
    Fixture f;
    f.hud->reset_view();
    f.w.stars = 2;
    f.frame();
    // The first refresh after reset_view draws without a pop.
    EXPECT_EQ(Tweens::main().running(), 0u);
    EXPECT_EQ(f.hud->star_icons[1]->kind, "star");
    EXPECT_EQ(f.hud->star_icons[2]->kind, "star_empty");
    f.w.stars = 3;
    f.frame();
    EXPECT_EQ(f.hud->star_icons[2]->kind, "star");
    EXPECT_EQ(Tweens::main().running(), 1u);
    Tweens::main().step(0.08f);
    EXPECT_NEAR(f.hud->star_icons[2]->scale.x, 1.6f, 1e-3);
    Tweens::main().clear();
    f.w.stars = 2;  // lost: no pop
    f.frame();
    EXPECT_EQ(f.hud->star_icons[2]->kind, "star_empty");
    EXPECT_EQ(Tweens::main().running(), 0u);

    // Heat 25 at one star: the second star blinks as a dim gold star (28 - 25 < 4).
    f.w.stars = 1;
    f.w.heat = 25;
    f.w.time = 0.1;
    f.frame();
    UIIcon* next = f.hud->star_icons[1];
    EXPECT_EQ(next->kind, "star");
    EXPECT_EQ(next->color, darken(UIK::GOLD, 0.35f));
    EXPECT_NEAR(next->modulate.a, 0.4f + 0.6f * std::abs(std::sin(0.8f)), 1e-5);
    // Heat falls back with no change of stars: full opacity, and the star is empty again, not
    // left looking earned.
    f.w.heat = 10;
    f.frame();
    EXPECT_FLOAT_EQ(next->modulate.a, 1);
    EXPECT_EQ(next->kind, "star_empty");
    EXPECT_EQ(next->color, UIK::GOLD);
    // Heat climbs again: it blinks again as the dim star.
    f.w.heat = 26;
    f.frame();
    EXPECT_EQ(next->kind, "star");
    EXPECT_EQ(next->color, darken(UIK::GOLD, 0.35f));
    // Five stars: nothing blinks.
    f.w.stars = 5;
    f.w.heat = 500;
    f.frame();
    for (auto* s : f.hud->star_icons) EXPECT_FLOAT_EQ(s->modulate.a, 1);
}

TEST(HudRefresh, HealthAndBreathThresholds) {
    struct Case {
        float hp;
        Color col;
    };
    const Case cases[] = {{51, UIK::GREEN}, {50, UIK::YELLOW}, {26, UIK::YELLOW}, {25, UIK::RED}, {0, UIK::RED}};
    for (const Case& c : cases) {
        HudState w;
        w.has_player = true;
        w.player.hp = c.hp;
        w.player.max_hp = 100;
        EXPECT_EQ(hud::health_view(w).col, c.col) << c.hp;
    }
    const Color blue = hex("#5bb5e0");
    struct Swim {
        double t;
        Color col;
        float breath;
    };
    const Swim swims[] = {{0, blue, 1}, {8.3, blue, float(1 - 8.3 / 14)}, {8.5, UIK::RED, float(1 - 8.5 / 14)},
                          {14, UIK::RED, 0}, {20, UIK::RED, 0}};
    for (const Swim& s : swims) {
        HudState w;
        w.runner = w.swimming = true;
        w.swim_t = s.t;
        const hud::HealthView v = hud::health_view(w);
        EXPECT_EQ(v.col, s.col) << s.t;
        EXPECT_NEAR(v.value, s.breath, 1e-5) << s.t;
        EXPECT_TRUE(v.bar_shown);
    }
    // On foot on land: no bar, no badge, no get-out button; the label stays but empty.
    Fixture f;
    f.w.chasing = true;
    f.w.player.upgrade_levels = 1;
    f.frame();
    EXPECT_TRUE(f.hud->up_badge->visible);
    EXPECT_TRUE(f.hud->exit_btn->visible);
    EXPECT_EQ(f.hud->car_lbl->text, "پراید");
    f.w.runner = true;
    f.frame();
    EXPECT_FALSE(f.hud->hp_bar->visible);
    EXPECT_FALSE(f.hud->up_badge->visible);
    EXPECT_FALSE(f.hud->exit_btn->visible);
    EXPECT_TRUE(f.hud->exit_lbl->visible);
    EXPECT_EQ(f.hud->exit_lbl->text, "");
    EXPECT_EQ(f.hud->car_lbl->text, "پیاده! یه ماشین بدزد");
    EXPECT_FLOAT_EQ(f.hud->car_lbl->custom_min_size.x, 440);
}

TEST(HudRefresh, PillsBustComboAndBanner) {
    Fixture f;
    f.w.player.nitro_t = 1;
    f.w.player.flat_t = 1;
    f.w.shield_t = 1;
    f.w.bust = 0.02;
    f.frame();
    EXPECT_TRUE(f.hud->pill_nitro->visible);
    EXPECT_TRUE(f.hud->pill_flat->visible);
    EXPECT_TRUE(f.hud->pill_shield->visible);
    EXPECT_FALSE(f.hud->bust_panel->visible);  // exactly 0.02 stays hidden
    f.w.runner = true;
    f.w.bust = 0.03;
    f.frame();
    EXPECT_FALSE(f.hud->pill_nitro->visible);
    EXPECT_FALSE(f.hud->pill_flat->visible);
    EXPECT_TRUE(f.hud->pill_shield->visible);  // on foot too
    EXPECT_TRUE(f.hud->bust_panel->visible);
    f.w.game_ended = true;
    f.frame();
    EXPECT_FALSE(f.hud->bust_panel->visible);

    // Combo: nothing at 1; full for 2.5 s, then fading over the last second.
    HudState w;
    w.combo = 1;
    w.time = 10;
    w.last_near = 10;
    EXPECT_EQ(hud::combo_view(w).first, "");
    w.combo = 3;
    EXPECT_EQ(hud::combo_view(w).first, "لایی ×۳");
    w.time = 12.5;
    EXPECT_FLOAT_EQ(hud::combo_view(w).second, 1);
    w.time = 13.0;
    EXPECT_NEAR(hud::combo_view(w).second, 0.5f, 1e-5);
    w.time = 13.5;
    EXPECT_EQ(hud::combo_view(w).first, "");

    // A second banner replaces the first and shows a full 2.8 s.
    f.hud->show_banner("یک");
    for (int i = 0; i < 60; ++i) f.frame();
    f.hud->show_banner("دو", UIK::GOLD);
    EXPECT_EQ(f.hud->banner_lbl->text, "دو");
    for (int i = 0; i < 138; ++i) f.frame();  // 2.3 s
    EXPECT_FLOAT_EQ(f.hud->banner->modulate.a, 1);
    for (int i = 0; i < 15; ++i) f.frame();  // 2.55 s
    EXPECT_NEAR(f.hud->banner->modulate.a, 0.5f, 0.02f);
    for (int i = 0; i < 20; ++i) f.frame();
    EXPECT_FLOAT_EQ(f.hud->banner->modulate.a, 0);
    EXPECT_FLOAT_EQ(f.hud->_banner_t, 0);
}

TEST(HudArrows, EdgePoint) {
    const Rect r(100, 100, 200, 100);
    EXPECT_EQ(hud::edge_point({200, 150}, {1, 0}, r), glm::vec2(300, 150));
    EXPECT_EQ(hud::edge_point({200, 150}, {0, -1}, r), glm::vec2(200, 100));
    const glm::vec2 diag = hud::edge_point({200, 150}, glm::normalize(glm::vec2(1, 1)), r);
    EXPECT_NEAR(diag.x, 250, 1e-3);
    EXPECT_NEAR(diag.y, 200, 1e-3);
    // A zero direction gives the origin clamped into the rectangle.
    EXPECT_EQ(hud::edge_point({0, 500}, {0, 0}, r), glm::vec2(100, 200));
}

TEST(HudArrows, PoliceArrowsNearestSixAlternatingColours) {
    Fixture f;
    f.w.chasing = true;
    // Eight police cars out of view (the view spans +-96 by +-54 world units here), one in view.
    for (int i = 0; i < 8; ++i) f.w.cars.push_back(f.cop({150.f + 10.f * float(i), 0}));
    f.w.cars.push_back(f.cop({5, 5}));
    HudCar wreck = f.cop({110, 0});
    wreck.alive = false;
    f.w.cars.push_back(wreck);
    HudCar traffic = f.cop({105, 0});
    traffic.cop = false;
    f.w.cars.push_back(traffic);
    f.w.process_ms = 0;
    f.frame();
    for (auto* a : f.hud->cop_arrows) EXPECT_TRUE(a->visible);
    {
        // A display refreshed before its first layout pass still gets full-size arrows.
        Host h2;
        h2.set_view_size({1920, 1080});
        auto* fresh = h2.root().make<Hud>();
        fresh->build(&f.w, {}, false);
        fresh->refresh(0.01f);
        fresh->refresh(0.01f);
        h2.layout();
        for (auto* a : fresh->cop_arrows) EXPECT_EQ(a->size(), glm::vec2(64, 64));
    }
    const auto v = hud::cop_arrows(f.w, f.host.view_size(), f.hud->_arrow_rect());
    EXPECT_NEAR(v[0].scale, 0.6f, 1e-5);  // 150 units away
    EXPECT_NEAR(v[0].alpha, 0.45f, 1e-5);
    const Rect edge = f.hud->_arrow_rect();
    EXPECT_NEAR(v[0].pos.x, edge.end().x, 1e-3);
    EXPECT_NEAR(v[0].angle, 0, 1e-5);
    EXPECT_EQ(f.hud->cop_arrows[0]->col, hud::COP_RED);
    EXPECT_EQ(f.hud->cop_arrows[1]->col, hud::COP_BLUE);
    const int redraws = f.hud->cop_arrows[0]->redraws();
    DrawList dl;
    f.host.draw(dl, {192, 108});
    EXPECT_EQ(f.hud->cop_arrows[0]->redraws(), redraws + 1);
    f.host.draw(dl, {192, 108});  // moved or not, the same colour draws from the cache
    EXPECT_EQ(f.hud->cop_arrows[0]->redraws(), redraws + 1);
    f.w.process_ms = 180;  // colours swap every 180 ms
    f.frame();
    EXPECT_EQ(f.hud->cop_arrows[0]->col, hud::COP_BLUE);
    EXPECT_EQ(f.hud->cop_arrows[1]->col, hud::COP_RED);
    f.host.draw(dl, {192, 108});
    EXPECT_EQ(f.hud->cop_arrows[0]->redraws(), redraws + 2);
    // Near cars are bigger and opaque.
    HudState w = f.w;
    w.cars = {f.cop({0, 60})};
    w.chase_pos = {0, 50};
    const auto near = hud::cop_arrows(w, f.host.view_size(), edge);
    EXPECT_FLOAT_EQ(near[0].scale, 1.2f);
    EXPECT_FLOAT_EQ(near[0].alpha, 1.0f);
    // None before the chase or after the end.
    f.w.chasing = false;
    f.frame();
    for (auto* a : f.hud->cop_arrows) EXPECT_FALSE(a->visible);
    f.w.chasing = true;
    f.w.game_ended = true;
    f.frame();
    for (auto* a : f.hud->cop_arrows) EXPECT_FALSE(a->visible);
}

TEST(HudArrows, RepairAndCargoArrows) {
    Fixture f;
    f.w.chasing = true;
    f.w.stars = 2;
    f.w.repair_zones = {{300, 0}, {-200, 0}, {200, 0}};  // the second and third tie; the first met wins
    f.frame();
    ASSERT_TRUE(f.hud->shop_arrow->visible);
    EXPECT_TRUE(f.hud->shop_arrow_icon->visible);
    EXPECT_NEAR(f.hud->shop_arrow->rotation, 3.14159265f, 1e-4);  // to the left
    // The holder sits on a rectangle 150 in from the view's edges; the icon 90 units inward.
    EXPECT_NEAR(f.hud->shop_arrow->offset[LEFT] + 55, 150, 1e-3);
    EXPECT_NEAR(f.hud->shop_arrow_icon->offset[LEFT] + 32, 240, 1e-3);
    EXPECT_FLOAT_EQ(f.hud->shop_arrow_icon->rotation, 0);
    // No arrow at one star, with the cool-down running, on foot, or with the shop in view.
    struct Case {
        const char* what;
        std::function<void(HudState&)> set;
    };
    const Case hidden[] = {
        {"one star", [](HudState& w) { w.stars = 1; }},
        {"cool-down", [](HudState& w) { w.shop_cool = 3; }},
        {"on foot", [](HudState& w) { w.runner = true; }},
        {"in view", [](HudState& w) { w.repair_zones = {{20, 10}}; }},
        {"none loaded", [](HudState& w) { w.repair_zones.clear(); }},
    };
    for (const Case& c : hidden) {
        HudState keep = f.w;
        c.set(f.w);
        f.frame();
        EXPECT_FALSE(f.hud->shop_arrow->visible) << c.what;
        EXPECT_FALSE(f.hud->shop_arrow_icon->visible) << c.what;
        f.w = keep;
    }
    glm::vec2 z;
    ASSERT_TRUE(hud::nearest_repair(f.w, &z));
    EXPECT_EQ(z, glm::vec2(-200, 0));

    // A delivery goes before a barricade.
    f.w.cargo_stage = 1;
    f.w.cargo_pos = {0, -300};
    f.w.barricade_active = true;
    f.w.barricade_pos = {0, 300};
    f.frame();
    ASSERT_TRUE(f.hud->cargo_arrow->visible);
    EXPECT_NEAR(f.hud->cargo_arrow->rotation, -3.14159265f / 2, 1e-4);  // up the view
    EXPECT_EQ(f.hud->cargo_arrow_icon->kind, "gift");
    EXPECT_EQ(f.hud->cargo_arrow_bg->color, hex("#ffd23f"));
    f.w.cargo_stage = 2;
    f.frame();
    EXPECT_EQ(f.hud->cargo_arrow_icon->kind, "check");
    EXPECT_EQ(f.hud->cargo_arrow_bg->color, hex("#3fcf5a"));
    f.w.cargo_stage = 0;
    f.frame();
    EXPECT_EQ(f.hud->cargo_arrow_icon->kind, "close");
    EXPECT_NEAR(f.hud->cargo_arrow->rotation, 3.14159265f / 2, 1e-4);
    f.w.barricade_active = false;
    f.frame();
    EXPECT_FALSE(f.hud->cargo_arrow->visible);
}

TEST(HudArrows, SlideClearMovesAlongTheBorderToTheNearestFreePlace) {
    const Rect border(100, 100, 400, 200);  // corners (100, 100) and (500, 300)
    const std::vector<Rect> keep = {Rect(450, 200, 100, 60)};  // over the right side, y 200..260
    auto blocked = [&](glm::vec2 p) { return hud::square_hits(p, 10, keep); };
    struct Case {
        glm::vec2 p, want;
    };
    const Case cases[] = {
        {{300, 100}, {300, 100}},  // clear: stays
        {{500, 215}, {500, 190}},  // the nearer way out is up the side
        {{500, 250}, {500, 270}},  // and here down it
        {{480, 300}, {480, 300}},  // below the rectangle's reach: clear
    };
    // It moves in steps of 2 units: it stops within a step of the free place.
    for (const Case& c : cases) {
        const glm::vec2 got = hud::slide_clear(c.p, border, blocked);
        EXPECT_NEAR(got.x, c.want.x, 2.0) << c.p.x << "," << c.p.y;
        EXPECT_NEAR(got.y, c.want.y, 2.0) << c.p.x << "," << c.p.y;
        EXPECT_FALSE(blocked(got));
    }
    // Round a corner onto the next side when the keep-out covers the corner.
    const std::vector<Rect> corner = {Rect(420, 220, 200, 200)};
    const glm::vec2 got = hud::slide_clear({500, 290}, border, [&](glm::vec2 p) { return hud::square_hits(p, 10, corner); });
    EXPECT_FALSE(hud::square_hits(got, 10, corner));
    EXPECT_NEAR(got.x, 500, 2.0);  // up the right side is nearer than round the corner
    EXPECT_NEAR(got.y, 210, 2.0);
    // Nowhere free: the point stays.
    EXPECT_EQ(hud::slide_clear({300, 100}, border, [](glm::vec2) { return true; }), glm::vec2(300, 100));
}

TEST(HudArrows, EdgeArrowsKeepClearOfTheButtons) {
    // Targets all round the view, near and far: no police, repair or cargo arrow (with its halo
    // or its icon) reaches over the pause button, the get-out button or the label under it.
    for (bool portrait : {false, true}) {
        Fixture f(portrait);
        f.w.chasing = true;
        f.w.stars = 2;
        f.w.cargo_stage = 1;
        const glm::vec2 c = f.host.view_size() * 0.5f;
        f.w.project = [c](glm::vec3 p) { return c + glm::vec2(p.x, p.z) * 150.f; };
        f.frame();
        ASSERT_TRUE(f.hud->exit_btn->visible);
        const std::vector<Rect> buttons = {f.rect_of(f.hud->pause_btn), f.rect_of(f.hud->exit_btn),
                                           f.rect_of(f.hud->exit_lbl)};
        auto over_a_button = [&](glm::vec2 centre, float half) { return hud::square_hits(centre, half, buttons); };
        int shown = 0;
        for (int deg = 0; deg < 360; deg += 3)
            for (float dist : {8.f, 60.f}) {
                const float a = float(deg) * 3.14159265f / 180.f;
                const glm::vec2 dir(std::cos(a), std::sin(a));
                f.w.cars = {f.cop(dir * dist)};
                f.w.cargo_pos = dir * dist;
                f.w.repair_zones = {-dir * dist};
                f.frame();
                SCOPED_TRACE(testing::Message() << (portrait ? "portrait " : "landscape ") << deg << " deg, " << dist);
                const EdgeArrow* cop = f.hud->cop_arrows[0];
                if (cop->visible) {
                    ++shown;
                    const glm::vec2 ctr(0.5f * (cop->offset[LEFT] + cop->offset[RIGHT]),
                                        0.5f * (cop->offset[TOP] + cop->offset[BOTTOM]));
                    EXPECT_FALSE(over_a_button(ctr, 0.5f * f.hud->layout.cop_arrow * cop->scale.x * 1.25f));
                    EXPECT_NEAR(cop->rotation, std::atan2(dir.y, dir.x), 1e-3);  // still pointing at it
                }
                for (auto [arrow, icon] : {std::pair<const Control*, const Control*>{f.hud->cargo_arrow, f.hud->cargo_arrow_icon},
                                           {f.hud->shop_arrow, f.hud->shop_arrow_icon}}) {
                    ASSERT_TRUE(arrow->visible);
                    ++shown;
                    EXPECT_FALSE(over_a_button({0.5f * (arrow->offset[LEFT] + arrow->offset[RIGHT]),
                                                0.5f * (arrow->offset[TOP] + arrow->offset[BOTTOM])},
                                               0.5f * f.hud->layout.target_holder));
                    EXPECT_FALSE(over_a_button({0.5f * (icon->offset[LEFT] + icon->offset[RIGHT]),
                                                0.5f * (icon->offset[TOP] + icon->offset[BOTTOM])},
                                               0.5f * f.hud->layout.target_icon));
                }
            }
        EXPECT_GT(shown, 600);
    }
}

TEST(HudInput, SteeringLightsAndBlockedRects) {
    for (bool portrait : {false, true}) {
        Fixture f(portrait);
        f.hud->set_steer(-1);
        EXPECT_FLOAT_EQ(f.hud->arrow_l->color.a, portrait ? 1.0f : 0.8f);
        EXPECT_FLOAT_EQ(f.hud->arrow_r->color.a, portrait ? 0.5f : 0.3f);
        if (portrait) {
            EXPECT_EQ(f.hud->pad_l->self_modulate, Color(1.6f, 1.6f, 1.8f, 1));
            EXPECT_EQ(f.hud->pad_r->self_modulate, Color(1, 1, 1, 1));
            EXPECT_EQ(f.hud->arrow_l->self_modulate, Color(1, 1, 1, 1));  // the panel is tinted, not the arrow
        }
        f.hud->set_steer(0);
        EXPECT_FLOAT_EQ(f.hud->arrow_l->color.a, portrait ? 0.5f : 0.3f);
        // In a car during the chase both buttons block steering, grown by 16 units.
        f.w.chasing = true;
        f.frame();
        auto rects = f.hud->blocked_rects();
        ASSERT_EQ(rects.size(), 2u);
        const Rect p = f.rect_of(f.hud->pause_btn);
        EXPECT_EQ(rects[0], Rect(p.pos - glm::vec2(16), p.size + glm::vec2(32)));
        f.w.runner = true;
        f.frame();
        rects = f.hud->blocked_rects();
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_EQ(rects[0], Rect(p.pos - glm::vec2(16), p.size + glm::vec2(32)));
    }
}
