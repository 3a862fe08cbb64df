#pragma once
// The garage screen ("garage" of the screen host): one frame with three tabs. The car store
// ("store": every catalogue car as a card, a 3D preview with the car's details, buying and
// choosing), my cars ("mine": a strip of the owned cars, a turning showroom, driving, the paint
// section and the naming dialog) and the upgrade page ("upgrade": four tuning parts at three
// levels, cosmetic parts tried for free and bought per car). The previews draw the chase's own
// car meshes, with paint, cosmetic overlays and effects, in offscreen views.
//
// What the widgets show comes from the plain functions of garage_logic.h; every purchase is one
// profile operation with one write (Save::buy_car, buy_upgrade, buy_cos, buy_paint).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/save.h"
#include "platform/app/lifetime.h"
#include "platform/render/emitter.h"
#include "platform/render/offscreen.h"
#include "platform/ui/containers.h"
#include "platform/ui/texture_rect.h"
#include "platform/ui/widgets.h"
#include "ui/screens/garage_logic.h"
#include "ui/screens/host.h"
#include "ui/screens/pieces.h"

namespace zb {

class UIIcon;

// The opener the screen host calls for "garage" and "garage:SUB" (see Garage::open_view).
void open_garage(Screens& host, const std::string& sub);

class Garage : public ScreenState {
public:
    static inline const Color SHOWROOM_BG = hex("#1c2340");
    static constexpr float SHOWROOM_FLOOR_R = 2.1f;  // the showroom floor's radius

    Garage(Screens& host, Save& save);
    ~Garage() override;
    Garage(const Garage&) = delete;
    Garage& operator=(const Garage&) = delete;

    // ScreenState: the turntable, the preview's effects and the video button, every frame; the
    // open tab's money-dependent redraw.
    void step(float dt) override;
    void refresh() override;

    // Opens the garage frame on a tab ("store", "mine" or "upgrade").
    void open_garage(const std::string& tab = "store");
    // Developer views for pictures and checks, after "garage:" (the car is an id or an index):
    //   store[:CAR]  mine[:CAR]  upgrade[:CAR]  cos[:CAR[:PART=OPTION,...]]
    //   paint[:CAR[:PAINT]]  name[:CAR[:TEXT]]
    void open_view(const std::string& sub);
    // Whether open_view knows the view: its name, the car (an id or an index), an argument only
    // where the view takes one.
    static bool known_view(const std::string& sub);

    // ---- the frame and the store
    struct CarCard {
        ui::Button* btn = nullptr;
        ui::TextureRect* pic = nullptr;
        pieces::EllipsisLabel* name = nullptr;
        ui::Label* price = nullptr;
        LifeHandle h;
    };
    void _garage_build(const std::string& tab);
    void _garage_store();
    CarCard _car_card(ui::Control* parent, int i, std::function<void()> on_press = nullptr);
    void _style_cards();
    static void _style_card(CarCard& c, const garage::CardLook& look, const garage::TextLook& price);
    void _garage_select(int i);
    // Scrolls the store's list so that the car's card stands in its view.
    void _store_show_card(int car);
    // The free-cash video button under the shown car, by the store's rule now.
    void _store_free_button();
    void _fit_preview();
    void _garage_free_cash();
    void _garage_action();

    // ---- my cars and the showroom
    void _garage_mine();
    ui::PanelBox* _showroom(ui::Control* parent, bool portrait);
    void _mine_show_card(int car);
    void _mine_view(int car);
    void _mine_select();
    void _mine_refresh();
    void _mine_fit();
    void _turntable(float dt);

    // ---- upgrades and cosmetics
    void _garage_upgrade();
    void _up_refresh();
    void _preview_set_cos(const std::string& model, const std::map<std::string, Color>& colors, bool effects = false);
    void _preview_effects(const std::map<std::string, Color>& colors);
    std::unique_ptr<Emitter> _fx_emitter(const Color& c, bool flame) const;
    std::string _sel_model() const;
    void _up_buy(const std::string& part);
    void _up_cos_pick(const std::string& part, const std::string& option);
    void _up_cos_apply(const std::string& part);
    void _up_cos_buy(const std::string& part);

    // ---- paint and names
    struct Swatch {
        ui::Button* btn = nullptr;
        UIIcon* mark = nullptr;
        UIIcon* lock = nullptr;
    };
    Swatch _paint_swatch(ui::Control* parent, const Color& c, float side = 96);
    void _paint_build(ui::VBox* body);
    void _paint_pick(const std::string& id);
    void _paint_refresh();
    void _paint_apply();
    void _cname_open();
    // Toasts a newly won prize paint once (the missions and daily screens call it after a claim).
    static void announce_unlock(Save& save, ScreenShell* main);

    // ---- state shared by the tabs
    Screens& host;
    Save& save;
    int _sel = 0;
    std::string _gtab = "store";
    ui::VBox* _gh = nullptr;
    ui::HBox* _gtabs_row = nullptr;
    ui::Label* _gcash = nullptr;

    // The store tab's widgets; empty (active false) outside it.
    struct StoreRefs {
        bool active = false;
        ui::Label* name = nullptr;
        ui::Label* desc = nullptr;
        std::map<std::string, std::pair<ui::ProgressBar*, double>> stats;
        ui::Button* action = nullptr;
        ui::Button* free = nullptr;
        std::vector<CarCard> cards;  // in catalogue order
        ui::ScrollBox* list = nullptr;
    } _garage_refs;

    // The my-cars tab (or, with up set, the upgrade page); active false in the store.
    struct StatBars {
        ui::ProgressBar* tuned = nullptr;
        ui::ProgressBar* base = nullptr;
        double full = 1;
    };
    struct PaintRefs {
        std::map<std::string, Swatch> swatches;
        std::map<std::string, Color> colors;
        ui::Label* hint = nullptr;
        ui::Button* apply = nullptr;
    };
    struct TabState {
        bool active = false;
        bool up = false;  // the upgrade page
        std::vector<int> owned;
        std::map<int, CarCard> cards;
        float idle = 0;
        std::string pick;
        Color pv;
        std::string sub = "tech";
        std::map<std::string, std::string> cpv;  // part -> option tried
        ui::Label* name = nullptr;
        ui::Button* action = nullptr;
        ui::ScrollBox* scroll = nullptr;  // the strip (my cars) or the part list (upgrade page)
        PaintRefs paint;
        std::map<std::string, StatBars> stats;
        ui::HBox* subs = nullptr;
        ui::VBox* list = nullptr;
        std::vector<std::unique_ptr<Emitter>> emitters;
    } _mine;

    // The open tab's 3D view.
    std::shared_ptr<OffscreenView> _view;
    ui::TextureRect* _svc = nullptr;
    NodePtr _preview_pivot, _preview_mesh, _preview_extras, _blob;
    float _angle = 0;
    float _drag_x = 0;

    // The naming dialog, while open.
    struct NameDialog {
        ui::Control* root = nullptr;
        LifeHandle h;
        ui::TextField* field = nullptr;
        ui::Button* ok = nullptr;
        ui::Button* close = nullptr;
        ui::Label* hint = nullptr;
        int car = -1;
    } _cname;

    // What the tests and tools look at.
    int thumb_requests = 0;

private:
    void _free_later(ui::Control* parent);
    void _sound(const std::string& name) const;
    // A purchase the profile refused: when the profile can't be written, a card says so.
    void _refused();
    Ads* _ads() const;
    Analytics* _analytics() const;
    void _preview_stage(bool showroom);
    void _set_car_mesh(const MeshPtr& m);
    void _place_blob();
    ui::Control* _stat_rows(ui::VBox* col, bool tuned);
    void _header_cash(const DialogView& d);
    std::unique_ptr<ui::Button> _ad_button(const std::string& text, float font_size, glm::vec2 min_size);
    void _style_scrollbar(ui::ScrollBox* sb, bool horizontal) const;
    void _tab_button(const char* id, const char* label);
    void _up_rows();
    void _up_tech_row(const UpgradeDef& u);
    void _up_cos_row(const CosmeticDef& c);
    ui::HBox* _up_row_panel(ui::VBox** texts);
    ui::Label* _up_text(ui::Control* parent, const std::string& text, float size, Color col, bool wrap = true);
    void _cos_style(ui::Button* b, const Color& c, bool picked) const;
    void _cname_hint(ui::Label* l) const;
    void _cname_confirm();

    std::vector<std::unique_ptr<ui::Control>> gone_;  // freed at the next step
    int show_card_car_ = -1, show_card_wait_ = -1;
    bool free_waiting_ = false;  // the video button waits for a video to be ready
    Lifetime life_;
};

}  // namespace zb
