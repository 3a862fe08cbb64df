// Renders the renderer's fixed test scene headless into a PNG.
#include <cstdio>

#include "game/demo_scene.h"
#include "platform/render/png.h"
#include "platform/render/renderer.h"
#include "tool.h"

using namespace zbtool;

static Command scene_cmd(
    "scene", "scene FILE.png [--size W H] [--portrait] [--no-shadows] [--no-cut] [--msaa N]  render the test scene",
    [](const Args& a) {
        if (a.empty() || a[0].rfind("--", 0) == 0) {
            std::fprintf(stderr, "usage: zarbad-tool scene FILE.png [--size W H] [--portrait] [--no-shadows] [--no-cut] [--msaa N]\n");
            return 2;
        }
        const bool portrait = has_flag(a, "--portrait");
        long long w = portrait ? 720 : 1280, h = portrait ? 1280 : 720, msaa = 4;
        auto sz = flag_values(a, "--size", 2);
        if (!sz.empty() && (!to_int(sz[0], &w) || !to_int(sz[1], &h) || w <= 0 || h <= 0 || w > 8192 || h > 8192)) {
            std::fprintf(stderr, "zarbad-tool: bad --size\n");
            return 2;
        }
        std::string ms = flag_value(a, "--msaa", "4");
        if (!to_int(ms, &msaa) || msaa < 0 || msaa > 16) {
            std::fprintf(stderr, "zarbad-tool: bad --msaa\n");
            return 2;
        }
        zb::DemoScene d;
        zb::build_demo_scene(d, int(w), int(h), portrait);
        if (has_flag(a, "--no-shadows")) d.scene.sun.shadows = false;
        if (has_flag(a, "--no-cut")) {
            d.cam.xray = false;
            d.cam.place();
        }
        std::string err;
        zb::Image img = zb::render_image(d.scene, d.cam, int(w), int(h), int(msaa), &err);
        if (img.width == 0) {
            std::fprintf(stderr, "zarbad-tool: %s\n", err.c_str());
            return 1;
        }
        if (!zb::write_png(a[0], img)) {
            std::fprintf(stderr, "zarbad-tool: cannot write %s\n", a[0].c_str());
            return 1;
        }
        const zb::FrameStats& st = zb::shared_renderer()->stats();
        std::printf("%s: %dx%d, %d draw calls (%d shadow), %lld triangles\n", a[0].c_str(), img.width, img.height,
                    st.draw_calls, st.shadow_draw_calls, (long long)st.triangles);
        for (const auto& [name, n] : st.by_material) std::printf("  %-12s %d\n", name.empty() ? "(unnamed)" : name.c_str(), n);
        return 0;
    });
