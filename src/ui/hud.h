#pragma once
// Hud: the in-run display over the chase view. The layout is a plain table of placements per
// orientation; the per-frame rules (cash easing, stars, health and breath, pills, bust meter,
// combo, banner, edge arrows) are small functions on a plain snapshot of the world that the shell
// fills every frame, so both can be checked without a window or a world.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/ui/containers.h"
#include "platform/ui/control.h"
#include "platform/ui/widgets.h"
#include "ui/ui_icon.h"

namespace zb {

// Safe-area insets in view units.
struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// An anchor point of the view and a rectangle measured from it (what `place` of UIK takes).
struct Placement {
    glm::vec2 anchor{0, 0};
    ui::Rect rect;
    ui::Rect in_view(glm::vec2 view) const { return {anchor * view + rect.pos, rect.size}; }
};

// One car as the display sees it.
struct HudCar {
    std::string car_name;
    int upgrade_levels = 0;
    float hp = 1, max_hp = 1;
    float nitro_t = 0, flat_t = 0;
    bool cop = false;  // role COP
    bool alive = true;
    glm::vec2 pos{0, 0};  // ground x, z
};

// What the display reads of the world, the profile and the city, filled by the shell.
struct HudState {
    int64_t profile_cash = 0;
    double run_cash = 0;
    int64_t total_score = 0;
    double time = 0;  // run time, seconds
    int stars = 0;
    double heat = 0;
    bool runner = false;  // the player is on foot
    bool swimming = false;
    double swim_t = 0;
    bool has_player = false;
    HudCar player;
    bool chasing = false;
    bool game_ended = false;
    double shield_t = 0;
    double bust = 0;
    int combo = 0;
    double last_near = -1e9;  // run time of the last near miss
    std::vector<HudCar> cars;
    glm::vec2 chase_pos{0, 0};
    int cargo_stage = 0;
    glm::vec2 cargo_pos{0, 0};
    bool barricade_active = false;
    glm::vec2 barricade_pos{0, 0};
    double shop_cool = 0;
    // Centres of the "repair" zones of the loaded chunks, chunks in load order, zones in chunk order.
    std::vector<glm::vec2> repair_zones;
    // The world camera's projection of a 3D point onto the view, in view units. Without it no
    // edge arrow shows.
    std::function<glm::vec2(glm::vec3)> project;
    // Milliseconds of the frame loop's real time since the process started (the police arrows'
    // blink): it runs on while the game is paused, one frame a frame in a --fixed-dt run.
    uint64_t process_ms = 0;
};

struct HudLayout {
    bool portrait = false;
    Placement counters, pause, timer, stars, health, pills, banner, combo, bust;
    Placement arrow_l, arrow_r;  // landscape: free-standing arrows
    Placement pad_l, pad_r;      // portrait: the pads (the arrows are their icons)
    Placement exit, exit_lbl;
    float star_size = 92, star_gap = 6;
    float counter_gap = 12, counter_width = 330;
    float health_margin = 10, health_gap = 12, name_min = 150, badge = 30;
    float pill_gap = 12;
    float target_holder = 110, target_icon = 64, cop_arrow = 64;
    float pause_side = 116, exit_side = 150;  // design pixels
    Insets arrow_inset;
};

HudLayout hud_layout(bool portrait, Insets m, glm::vec2 view);

// Police arrow: a dart pointing right with a notched back over a white halo.
class EdgeArrow : public ui::Control {
public:
    EdgeArrow();
    Color col;
    void draw(ui::DrawList& dl, const Color& m) override;
    int redraws() const { return redraws_; }
    // The dart's four points (local coordinates) for the current size.
    std::array<glm::vec2, 4> dart() const;

private:
    ui::DrawList cache_;
    Color cached_col_{-1, 0, 0, 0};
    glm::vec2 cached_size_{-1, -1};
    int redraws_ = 0;
};

namespace hud {
inline const Color COP_RED = hex("#ff2a3a");
inline const Color COP_BLUE = hex("#2a6bff");

// The shown money after one frame: at least 400 dollars a second, or 6 times the gap.
double cash_step(double shown, double total, double dt);
// Where the ray from o (clamped into r) along d leaves r.
glm::vec2 edge_point(glm::vec2 o, glm::vec2 d, const ui::Rect& r);
// Angle of a view direction: 0 to the right, clockwise (y down).
float angle_of(glm::vec2 d);

struct ArrowView {
    bool shown = false;
    glm::vec2 pos{0, 0};
    float angle = 0;
    float scale = 1;
    float alpha = 1;
    Color col;
};
// Whether a square of half side `half` centred on c overlaps any of the rectangles.
bool square_hits(glm::vec2 c, float half, const std::vector<ui::Rect>& rects);
// An edge arrow kept off the buttons: p lies on the border of `border`; where `blocked` holds
// there, the nearest point along that border, either way round, where it does not (p itself when
// it is clear, or when no point of the border is).
glm::vec2 slide_clear(glm::vec2 p, const ui::Rect& border, const std::function<bool(glm::vec2)>& blocked);
// The six police arrows for a view of the given size, each kept clear of `keep_clear` with its
// halo (`half`: half the arrow's side before its scale).
std::array<ArrowView, 6> cop_arrows(const HudState& w, glm::vec2 view, const ui::Rect& edge,
                                    const std::vector<ui::Rect>& keep_clear = {}, float half = 0);

struct TargetView {
    bool shown = false;
    glm::vec2 pos{0, 0}, icon_pos{0, 0};
    float angle = 0;
};
// A repair or cargo arrow toward a screen point: hidden while the point is inside edge. The
// arrow's holder (half side `holder`) and its icon (half side `icon`) keep clear of `keep_clear`.
TargetView target_arrow(glm::vec2 screen, glm::vec2 view, const ui::Rect& edge, float inward,
                        const std::vector<ui::Rect>& keep_clear = {}, float holder = 0, float icon = 0);
// The nearest repair zone centre; false with none loaded.
bool nearest_repair(const HudState& w, glm::vec2* out);

// Health or breath bar: shown, value and colour; the car-name text.
struct HealthView {
    bool bar_shown = true;
    float value = 1;
    Color col;
    std::string name;
    bool badge = false;
    bool exit_shown = false;
    std::string exit_text;
};
HealthView health_view(const HudState& w);

// The combo text and its opacity ("" when none).
std::pair<std::string, float> combo_view(const HudState& w);
}  // namespace hud

class Hud : public ui::Control {
public:
    static constexpr int COP_ARROWS = 6;
    Hud();

    // world: the snapshot the shell fills before every refresh (kept, not owned).
    void build(const HudState* world, Insets margin, bool portrait = false);
    void refresh(float dt);
    void set_steer(float v);
    void show_banner(const std::string& text, Color col = Color(1, 1, 1, 1));
    void reset_view();
    std::vector<ui::Rect> blocked_rects() const;
    ui::Rect _arrow_rect() const;
    // What the edge arrows keep clear of: the pause button and, while it shows, the get-out
    // button with its label, each with a gap around it.
    std::vector<ui::Rect> _arrow_keep_clear() const;

    ui::Signal<> pause_pressed, exit_pressed;

    const HudState* world = nullptr;
    bool portrait = false;
    HudLayout layout;
    ui::Label *cash_lbl = nullptr, *crown_lbl = nullptr, *timer_lbl = nullptr;
    ui::HBox* star_row = nullptr;
    std::array<UIIcon*, 5> star_icons{};
    ui::PanelBox* hp_panel = nullptr;
    ui::ProgressBar* hp_bar = nullptr;
    ui::Label* car_lbl = nullptr;
    ui::Control* up_badge = nullptr;
    ui::HBox* pills = nullptr;
    ui::Control *pill_nitro = nullptr, *pill_shield = nullptr, *pill_flat = nullptr;
    ui::PanelBox* banner = nullptr;
    ui::Label* banner_lbl = nullptr;
    ui::Label* combo_lbl = nullptr;
    ui::PanelBox* bust_panel = nullptr;
    ui::ProgressBar* bust_bar = nullptr;
    UIIcon *arrow_l = nullptr, *arrow_r = nullptr;
    ui::PanelBox *pad_l = nullptr, *pad_r = nullptr;
    ui::Button *pause_btn = nullptr, *exit_btn = nullptr;
    ui::Label* exit_lbl = nullptr;
    ui::Control* shop_arrow = nullptr;
    UIIcon* shop_arrow_icon = nullptr;
    ui::Control* cargo_arrow = nullptr;
    UIIcon* cargo_arrow_bg = nullptr;
    UIIcon* cargo_arrow_icon = nullptr;
    std::array<EdgeArrow*, COP_ARROWS> cop_arrows{};
    Insets _arrow_inset;
    static constexpr float _m = 36;

    double _shown_cash = 0;
    int _last_stars = 1;
    float _banner_t = 0;

private:
    ui::Control* _pill(const std::string& kind, Color col, const std::string& text);
    std::unique_ptr<ui::Control> _upgrade_badge(float size);
    ui::PanelBox* _pad(const std::string& kind, const Placement& p);
    void _make_target_arrow(float holder, float icon, const std::string& icon_kind, Color col, ui::Control** arrow,
                            UIIcon** bg, UIIcon** icon_out);
    void _build_common(Insets m);
    void _update_stars();
    void _update_cop_arrows(const std::vector<ui::Rect>& keep_clear);
    void _place_target(ui::Control* arrow, UIIcon* icon, const hud::TargetView& tv);
    void _update_shop_arrow(const std::vector<ui::Rect>& keep_clear);
    void _update_cargo_arrow(const std::vector<ui::Rect>& keep_clear);
};

}  // namespace zb
