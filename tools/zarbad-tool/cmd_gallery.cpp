// zarbad-tool gallery DIR: builds every gallery view in both orientations, draws it offscreen
// with the interface's GL backend and writes the pictures.
#include <cstdio>

#include "gallery.h"
#include "platform/app/app.h"
#include "platform/core/files.h"
#include "platform/render/gl.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "platform/render/png.h"
#include "platform/ui/gl_backend.h"
#include "platform/ui/host.h"
#include "platform/ui/tween.h"
#include "tool.h"
#include "ui/uik.h"

namespace zbtool {

// Draws each registered interface view in a landscape and a portrait size and writes one PNG for
// each. GalleryView constructors fill two lists, the builders and the optional settle steps, which
// are matched by view name. For each size run_gallery sets up an app, an interface backend and a
// renderer, then takes each view through build, layout, settle, animation, drawing and read-back.
std::vector<std::pair<std::string, GalleryView::Build>>& GalleryView::all() {
    static std::vector<std::pair<std::string, Build>> v;
    return v;
}
// Built on first use, like the list above, so a GalleryView with static storage can register
// during start-up whatever order the source files are initialised in.
std::vector<std::pair<std::string, GalleryView::Settle>>& GalleryView::settlers() {
    static std::vector<std::pair<std::string, Settle>> v;
    return v;
}
GalleryView::GalleryView(std::string name, Build build, Settle settle) {
    // The name is copied here and moved from on the next line; with the two lines swapped, the
    // settle step would be stored under a moved-from name and might match no view.
    if (settle) settlers().emplace_back(name, std::move(settle));
    all().emplace_back(std::move(name), std::move(build));
}

namespace {

int run_gallery(const Args& a) {
    if (a.empty()) {
        std::fprintf(stderr, "usage: zarbad-tool gallery DIR [--only NAME]\n");
        return 2;
    }
    const std::string dir = a[0];
    const std::string only = flag_value(a, "--only");
    if (!zb::files::make_dirs(dir)) {
        std::fprintf(stderr, "zarbad-tool: cannot create %s\n", dir.c_str());
        return 1;
    }
    if (!zb::UIK::FONT() || !zb::UIK::FONT_BLACK()) {
        std::fprintf(stderr, "zarbad-tool: fonts missing under %s/fonts (run scripts/setup)\n",
                     zb::files::asset_dir().c_str());
        return 1;
    }
    struct Size {
        bool portrait;
        int w, h;
        float vw, vh;
    };
    // w and h are picture pixels, vw and vh the layout size. Each pair has one shape, so nothing
    // is stretched: landscape scales by 1280 / 1920 = 2/3 and portrait by 450 / 720 = 800 / 1280 =
    // 0.625.
    const Size sizes[2] = {{false, 1280, 720, 1920, 1080}, {true, 450, 800, 720, 1280}};
    int written = 0;
    for (const Size& sz : sizes) {
        zb::DevFlags flags;
        flags.headless = true;
        // Declared before the backend and the renderer, so it is destroyed after them at the end
        // of each size.
        zb::App app;
        if (!app.init(flags, zb::AppOptions{"zarbad gallery", sz.w, sz.h})) {
            std::fprintf(stderr, "zarbad-tool: %s\n", app.error().c_str());
            return 1;
        }
        zb::ui::GlBackend gl;
        if (!gl.init()) {
            std::fprintf(stderr, "zarbad-tool: interface shader: %s\n", gl.error().c_str());
            return 1;
        }
        // The interface's own 3D views (garage previews, car thumbnails) draw with this one.
        zb::Renderer renderer;
        if (!renderer.init()) {
            std::fprintf(stderr, "zarbad-tool: renderer: %s\n", renderer.error().c_str());
            return 1;
        }
        for (auto& [name, build] : GalleryView::all()) {
            if (!only.empty() && only != name) continue;
            // This is shared state, not part of the host, so it is set before the view is built
            // and put back to landscape after the loops.
            zb::UIK::set_portrait(sz.portrait);
            zb::ui::Host host;
            host.set_view_size({sz.vw, sz.vh});
            build(host.root());
            host.layout();
            host.layout();  // wrapped texts settle their height after the first pass
            for (auto& [sname, settle] : GalleryView::settlers())
                if (sname == name) settle(host, renderer);
            // Let the views' own start-up animations finish (held buttons squash).
            for (int i = 0; i < 30; ++i) zb::ui::Tweens::main().step(1.f / 60.f);
            // The settle step and the animations may have changed the tree since the last layout.
            host.layout();
            zb::ui::DrawList dl;
            host.draw(dl, {sz.w, sz.h});
            // Offscreen views are rendered after a first draw pass; layout and draw then run
            // again, so the list given to the backend is completed after those pictures exist.
            zb::OffscreenView::render_live(renderer);
            host.layout();
            host.draw(dl, {sz.w, sz.h});
            // Drawing above may have left another target or viewport set, and the picture must
            // land in the framebuffer that is read back.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, sz.w, sz.h);
            glClearColor(0.16f, 0.2f, 0.27f, 1.f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            gl.draw(dl, {sz.w, sz.h});
            glFinish();
            zb::Image img = zb::read_framebuffer(sz.w, sz.h);
            // A view named "shop" gives shop_1280x720.png and shop_450x800.png.
            std::string path = zb::files::join(dir, name + "_" + std::to_string(sz.w) + "x" + std::to_string(sz.h) + ".png");
            if (!zb::write_png(path, img)) {
                std::fprintf(stderr, "zarbad-tool: cannot write %s\n", path.c_str());
                return 1;
            }
            std::printf("%s  %zu draw calls, %zu triangles\n", path.c_str(), dl.draw_calls(), dl.indices().size() / 3);
            ++written;
            // The tween list is shared by all views. Tweens left in it would be stepped along with
            // the next view, after this host is gone.
            zb::ui::Tweens::main().clear();
        }
    }
    zb::UIK::set_portrait(false);
    // Counts both sizes, so zero means that --only matched no name or that no view is registered.
    if (written == 0) {
        std::fprintf(stderr, "zarbad-tool: no gallery view named %s; views:", only.c_str());
        for (const auto& v : GalleryView::all()) std::fprintf(stderr, " %s", v.first.c_str());
        std::fprintf(stderr, "\n");
        return 1;
    }
    return 0;
}

Command cmd("gallery", "gallery DIR [--only NAME]  write PNGs of the interface views at 1280x720 and 450x800",
            run_gallery);

}  // namespace
}  // namespace zbtool
