#pragma once
// MenuScreen: the main menu over the live city between runs. It only shows and raises events;
// the shell acts on them. What it reads of the profile is a plain struct the shell keeps current.
#include <cstdint>
#include <string>

#include "platform/ui/containers.h"
#include "platform/ui/control.h"
#include "platform/ui/widgets.h"
#include "ui/hud.h"

namespace zb {

// What the menu reads of the profile.
struct MenuState {
    int64_t cash = 0;
    int64_t best = 0;
    std::string player_name;
    bool daily_available = false;  // today's reward not yet claimed (local date)
    bool mission_done = false;     // at least one active mission done and unclaimed
};

struct MenuLayout {
    bool portrait = false;
    Placement settings, help, counters, plus, title, subtitle, play, city, plate;
    // Landscape: garage, missions, daily, records. Portrait: the four of the bottom row, from the
    // right: daily, records, missions, garage.
    Placement garage, missions, daily, records;
    float counter_gap = 12, counter_width = 330;
    float title_size = 150, title_shadow = 10;
    float play_font = 84, city_font = 44;
    float plate_gap = 20, driver = 84;
    float side_button = 116, big_button = 150;  // design pixels
};

MenuLayout menu_layout(bool portrait, Insets m);
// Font size of the city row's buttons: the whole size alone, 0.8 of it (cut) beside "آنلاین".
int city_font(float size, bool online);
// Start button and title scale at animation time t.
float play_pulse(float t);
float title_pulse(float t);

class MenuScreen : public ui::Control {
public:
    MenuScreen();
    // profile: the snapshot the shell keeps current (kept, not owned). online: the online service
    // is on (decided once, at build).
    void build(const MenuState* profile, Insets margin, bool portrait = false, bool online = false);
    void refresh();
    // The profile's cash changed: shown at once, whether the menu is shown or not.
    void on_cash_changed(int64_t total);
    // One displayed frame; nothing while hidden.
    void step(float dt);

    ui::Signal<> start_pressed;
    ui::Signal<const std::string&> open;

    const MenuState* profile = nullptr;
    MenuLayout layout;
    ui::Label *cash_lbl = nullptr, *best_lbl = nullptr, *title = nullptr, *name_lbl = nullptr;
    ui::Button* play_btn = nullptr;
    ui::Control *gift_badge = nullptr, *mission_badge = nullptr;
    ui::HBox* city_row = nullptr;
    float _t = 0;

private:
    ui::Button* _play_button(const Placement& p, float font);
    void _city_button(const Placement& p, float font, bool online);
    ui::Button* _shop_plus(const Placement& p);
    void _caption(ui::Button* b, const std::string& text);
    ui::Control* _badge(ui::Button* b);
    ui::Button* _icon(const std::string& kind, float side, Color bg, const Placement& p, const char* id);
};

}  // namespace zb
