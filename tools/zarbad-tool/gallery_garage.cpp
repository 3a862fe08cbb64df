// Gallery views of the garage on a prepared profile: the store (its grid and the driven car), a
// car's details out of reach, my cars with the showroom turned, the upgrade page, the cosmetics
// tab with a neon, stripes and a spoiler tried on the car, the paint section with a paint tried and
// the prize paints locked, and the naming dialog with a Persian name typed. Each plays its frames
// (pop-in, thumbnails, turntable) before the picture.
#include <filesystem>
#include <string>

#include <unistd.h>

#include "data/save.h"
#include "gallery.h"
#include "game/world/car_model_bridge.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "platform/ui/host.h"
#include "platform/ui/tween.h"
#include "services/ads.h"
#include "services/analytics.h"
#include "ui/car_thumbs.h"
#include "ui/screens/host.h"
#include "ui/uik.h"

namespace {

struct GalleryShell : zb::ScreenShell {
    zb::Ads ads_;
    zb::Analytics analytics_;
    zb::Ads* ads() override { return &ads_; }
    zb::Analytics* analytics() override { return &analytics_; }
};

// The profile the pictures show, in a folder of its own that goes at exit.
struct Profile {
    std::string dir;
    zb::Save* save = nullptr;
    GalleryShell shell;
    zb::Screens* screens = nullptr;
    ~Profile() {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    void prepare() {
        zb::install_car_models();
        if (dir.empty()) {
            dir = (std::filesystem::temp_directory_path() / ("zb_gallery_garage_" + std::to_string(::getpid()))).string();
            std::filesystem::create_directories(dir);
        }
        zb::SaveOptions o;
        o.path = dir + "/save.cfg";
        o.legacy_path = dir + "/none/save.cfg";
        save = &zb::Save::create(o, {});
        save->cash = 1450;
        save->owned = {0, 1, 8, 9, 15, 37, 51};
        save->car = 8;
        save->paint["p206"] = "#1f2f4f";
        save->car_names["samand"] = "سمند سرخ";
        save->special_colors = {"gold"};
        save->upgrades["p405"] = {{"engine", 2}, {"tires", 1}, {"gearbox", 3}};
        save->cos_owned["p405"] = {"neon", "stripes", "spoiler"};
        save->cosmetics["p405"] = {{"neon", "pink"}, {"stripes", "white"}, {"spoiler", "red"}};
        save->save();
    }
};

Profile& profile() {
    static Profile p;
    return p;
}

void build(zb::ui::Control& root, const std::string& id) {
    Profile& p = profile();
    p.prepare();
    p.screens = root.make<zb::Screens>();
    p.screens->main = &p.shell;
    p.screens->open(id);
}

// Frames until the frame has popped in, every car has its picture and the showroom has turned.
void settle(zb::ui::Host& host, zb::Renderer& renderer) {
    const glm::ivec2 px = zb::UIK::portrait ? glm::ivec2(450, 800) : glm::ivec2(1280, 720);
    const float dt = 1.f / 60.f;
    for (int i = 0; i < 600; ++i) {
        host.layout();
        if (profile().screens) profile().screens->step(dt);
        zb::ui::Tweens::main().step(dt);
        host.layout();
        zb::ui::DrawList dl;
        host.draw(dl, px);
        zb::OffscreenView::render_live(renderer);
        if (i >= 150 && !zb::CarThumbs::busy()) break;
    }
}

zbtool::GalleryView store("garage_store", [](zb::ui::Control& r) { build(r, "garage"); }, settle);
zbtool::GalleryView details("garage_details", [](zb::ui::Control& r) { build(r, "garage:store:arash"); }, settle);
zbtool::GalleryView mine("garage_mine", [](zb::ui::Control& r) { build(r, "garage:mine"); }, settle);
zbtool::GalleryView upgrade("garage_upgrade", [](zb::ui::Control& r) { build(r, "garage:upgrade"); }, settle);
zbtool::GalleryView cos("garage_cos",
                        [](zb::ui::Control& r) { build(r, "garage:cos:gt86:neon=cyan,stripes=red,spoiler=gold"); },
                        settle);
zbtool::GalleryView paint("garage_paint", [](zb::ui::Control& r) { build(r, "garage:paint:p206:orange"); }, settle);
zbtool::GalleryView name("garage_name", [](zb::ui::Control& r) { build(r, "garage:name:samand:عقاب طلایی"); }, settle);

}  // namespace
