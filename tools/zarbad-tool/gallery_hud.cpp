// Gallery views of the in-run display (at 1, 3 and 5 stars and on foot), the main menu with its
// badges, and a notification card at rest. The world behind them is a fixed snapshot with a flat
// stand-in projection (no city is built here).
#include <memory>
#include <vector>

#include "gallery.h"
#include "platform/ui/host.h"
#include "platform/ui/tween.h"
#include "ui/hud.h"
#include "ui/menu.h"
#include "ui/notify.h"
#include "ui/screens/host.h"
#include "ui/uik.h"

using zb::UIK;
namespace ui = zb::ui;

namespace {

// World x to the right, z down the view, 9 view units per world unit around the player.
glm::vec2 flat_project(glm::vec3 p) {
    const glm::vec2 view = ui::main_view_size();
    return view * 0.5f + glm::vec2(p.x, p.z) * 9.0f;
}

zb::HudState base_state() {
    zb::HudState s;
    s.profile_cash = 12500;
    s.run_cash = 340;
    s.total_score = 4820;
    s.time = 83.4;
    s.has_player = true;
    s.player.car_name = "پژو ۴۰۵";
    s.player.upgrade_levels = 2;
    s.player.hp = 260;
    s.player.max_hp = 320;
    s.chasing = true;
    s.project = flat_project;
    s.process_ms = 0;
    return s;
}

void add_cops(zb::HudState& s, int n) {
    const glm::vec2 spots[8] = {{-140, -10}, {130, 40}, {20, -90}, {-30, 100}, {160, -70}, {-120, 80},
                                {90, 120}, {-170, -60}};
    for (int i = 0; i < n && i < 8; ++i) {
        zb::HudCar c;
        c.cop = true;
        c.pos = spots[i] * (zb::UIK::portrait ? 0.5f : 1.0f);
        s.cars.push_back(c);
    }
}

// Builds a display under root from a state that must outlive the drawing.
zb::Hud* make_hud(ui::Control& root, std::shared_ptr<zb::HudState> st, bool banner, const char* banner_text) {
    // The states live to the end of the process (the gallery draws after building).
    static std::vector<std::shared_ptr<zb::HudState>> keep;
    keep.push_back(st);
    auto* hud = root.make<zb::Hud>();
    hud->build(st.get(), zb::Insets{}, UIK::portrait);
    hud->reset_view();
    for (int i = 0; i < 60; ++i) hud->refresh(1.f / 60.f);
    hud->set_steer(-1);
    if (banner) hud->show_banner(banner_text, zb::hex("#ffd23f"));
    hud->refresh(1.f / 60.f);
    return hud;
}

zbtool::GalleryView hud1("hud_1star", [](ui::Control& root) {
    auto s = std::make_shared<zb::HudState>(base_state());
    s->stars = 1;
    s->heat = 25;  // the second star blinks, dim
    s->time = 12.2;
    s->player.nitro_t = 3;
    s->combo = 3;
    s->last_near = s->time - 0.5;
    add_cops(*s, 2);
    make_hud(root, s, false, "");
});

zbtool::GalleryView hud3("hud_3stars", [](ui::Control& root) {
    auto s = std::make_shared<zb::HudState>(base_state());
    s->stars = 3;
    s->heat = 90;
    s->shield_t = 5;
    s->player.nitro_t = 2;
    s->repair_zones = {{150, 60}};
    add_cops(*s, 4);
    make_hud(root, s, true, "۳ ستاره! پلیس‌ها بیشتر شدن");
});

zbtool::GalleryView hud5("hud_5stars", [](ui::Control& root) {
    auto s = std::make_shared<zb::HudState>(base_state());
    s->stars = 5;
    s->heat = 230;
    s->player.hp = 70;  // red
    s->player.flat_t = 4;
    s->bust = 0.55;
    s->combo = 7;
    s->last_near = s->time - 2.9;  // fading
    s->cargo_stage = 2;
    s->cargo_pos = {-40, -150};
    s->process_ms = 200;
    add_cops(*s, 8);
    make_hud(root, s, false, "");
});

zbtool::GalleryView hud_foot("hud_on_foot", [](ui::Control& root) {
    auto s = std::make_shared<zb::HudState>(base_state());
    s->stars = 2;
    s->heat = 40;
    s->runner = true;
    s->swimming = true;
    s->swim_t = 10;  // breath low: red
    s->bust = 0.3;
    add_cops(*s, 3);
    make_hud(root, s, true, "پیاده شدی!");
});

zbtool::GalleryView menu_view("menu", [](ui::Control& root) {
    static zb::MenuState st;
    st.cash = 12500;
    st.best = 98765;
    st.player_name = "راننده ۴۲۱۷";
    st.daily_available = true;
    st.mission_done = true;
    auto* m = root.make<zb::MenuScreen>();
    m->build(&st, zb::Insets{}, UIK::portrait, true);
    m->refresh();
    m->step(0.3f);
});

zbtool::GalleryView menu_plain("menu_offline", [](ui::Control& root) {
    static zb::MenuState st;
    st.cash = 0;
    st.best = 0;
    st.player_name = "راننده ۱۰۰۳";
    auto* m = root.make<zb::MenuScreen>();
    m->build(&st, zb::Insets{40, 30, 40, 30}, UIK::portrait, false);
    m->refresh();
});

zbtool::GalleryView notify_view("notify", [](ui::Control& root) {
    auto* n = root.make<zb::Notify>();
    n->top_margin = 0;
    n->push("۵۰۰ دلار گرفتی!", "جایزه‌ی ویدیو به پولت اضافه شد", "cash");
    n->push("اینترنت وصل نیست", "", "error");
    const glm::vec2 view = ui::main_view_size();
    for (int i = 0; i < 40; ++i) {
        root.update_min_sizes();
        root.layout_in(view);
        root.layout_in(view);
        n->step(1.f / 60.f);
    }
});

// A screen whose contents come later, popped in and fitted over the menu.
zbtool::GalleryView coming("screen_coming", [](ui::Control& root) {
    static zb::MenuState st;
    st.player_name = "راننده ۴۲۱۷";
    auto* m = root.make<zb::MenuScreen>();
    m->build(&st, zb::Insets{}, UIK::portrait, true);
    m->refresh();
    auto* s = root.make<zb::Screens>();
    s->open("garage");
    const glm::vec2 view = ui::main_view_size();
    for (int i = 0; i < 40; ++i) {
        root.update_min_sizes();
        root.layout_in(view);
        s->step(1.f / 60.f);
        ui::Tweens::main().step(1.f / 60.f);
    }
});

}  // namespace
