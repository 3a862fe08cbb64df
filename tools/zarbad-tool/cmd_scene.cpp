// Renders the renderer's fixed test scene headless into a PNG.
#include <algorithm>
#include <cstdio>

#include "game/look/demo_scene.h"
#include "platform/core/color.h"
#include "platform/render/png.h"
#include "platform/render/renderer.h"
#include "tool.h"

using namespace zbtool;

// Builds the test scene, adjusts its lights and camera from the flags, renders it once and writes
// the picture. Size and sample count are checked before any work, while the crop waits for the
// finished picture because it is cut to that picture's real size. Exit code 2 means bad arguments
// and 1 a failed render or write; the file is written only after every check has passed.
static Command scene_cmd(
    "scene", "scene FILE.png [--size W H] [--portrait] [--night] [--no-shadows] [--no-cut] [--msaa N] [--crop X Y W H]  render the test scene",
    [](const Args& a) {
        if (a.empty() || a[0].rfind("--", 0) == 0) {
            std::fprintf(stderr, "usage: zarbad-tool scene FILE.png [--size W H] [--portrait] [--night] [--no-shadows] [--no-cut] [--msaa N] "
                                 "[--crop X Y W H]\n");
            return 2;
        }
        const bool portrait = has_flag(a, "--portrait");
        long long w = portrait ? 720 : 1280, h = portrait ? 1280 : 720, msaa = 4;
        auto sz = flag_values(a, "--size", 2);
        // --size replaces both sides chosen by --portrait, whose layout still goes to
        // build_demo_scene(). Each side must be 1 to 8192, which also keeps the later casts to int
        // in range.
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
        if (has_flag(a, "--night")) {  // the chase world's night lighting (shadows on: energies halved)
            d.scene.sun.color = glm::vec3(0.6f, 0.68f, 1.0f);
            d.scene.sun.energy = 0.3f * 0.5f;
            d.scene.env.ambient_color = glm::vec3(0.42f, 0.5f, 0.85f);
            d.scene.env.ambient_energy = 0.42f * 0.5f;
            d.scene.env.background = zb::hex("#1b2a3a");
        }
        // Runs after the night block so that it doubles whichever energies are in place: with both
        // flags the sun goes from 0.15 to 0.3 and the ambient light from 0.21 to 0.42.
        if (has_flag(a, "--no-shadows")) {
            d.scene.sun.shadows = false;
            d.scene.sun.energy *= 2.0f;  // as the world lights a scene without shadows
            d.scene.env.ambient_energy *= 2.0f;
        }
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
        auto crop = flag_values(a, "--crop", 4);
        if (!crop.empty()) {
            long long c[4];
            for (int k = 0; k < 4; ++k)
                if (!to_int(crop[size_t(k)], &c[k]) || c[k] < 0) {
                    std::fprintf(stderr, "zarbad-tool: bad --crop\n");
                    return 2;
                }
            // The corner is clamped to the picture first, then the size to what is left. On 1280
            // by 720, --crop 1200 700 200 100 gives an 80 by 20 part; an x of 1300 becomes 1280,
            // leaves a width of 0 and is refused. The comparison in long long comes before the
            // cast, so a huge value cannot wrap.
            const int x0 = int(std::min<long long>(c[0], img.width)), y0 = int(std::min<long long>(c[1], img.height));
            const int cw = int(std::min<long long>(c[2], img.width - x0)), ch = int(std::min<long long>(c[3], img.height - y0));
            if (cw <= 0 || ch <= 0) {
                std::fprintf(stderr, "zarbad-tool: --crop lies outside the picture\n");
                return 2;
            }
            zb::Image part(cw, ch);
            // Goes row by row because a row of the part can be shorter than one of the picture; a
            // pixel takes four elements.
            for (int y = 0; y < ch; ++y) std::copy(img.at(x0, y0 + y), img.at(x0, y0 + y) + size_t(cw) * 4, part.at(0, y));
            img = std::move(part);
        }
        if (!zb::write_png(a[0], img)) {
            std::fprintf(stderr, "zarbad-tool: cannot write %s\n", a[0].c_str());
            return 1;
        }
        const zb::FrameStats& st = zb::shared_renderer()->stats();
        std::printf("%s: %dx%d, %d draw calls (%d shadow), %lld triangles\n", a[0].c_str(), img.width, img.height,
                    st.draw_calls, st.shadow_draw_calls, (long long)st.triangles);
        for (const auto& [name, n] : st.by_material)
            if (n) std::printf("  %-12s %d\n", name.empty() ? "(unnamed)" : name.c_str(), n);
        return 0;
    });
