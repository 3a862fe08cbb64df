// City views: kind maps and per-block digests. The same input gives the same bytes on every build.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/city/blocks.h"
#include "tool.h"

using namespace zbtool;

namespace {
// Caps each side of the rectangle as well as the whole count: 1000 by 1000 keys pass, 1001 by 1000
// do not.
constexpr long long MAX_KEYS = 1000000;

// Chunk keys are 32-bit, so this check comes before the int32_t casts, which would otherwise turn
// a large number into some other key.
bool in_i32(long long v) { return v >= INT32_MIN && v <= INT32_MAX; }

// The sum over these four lists is the vertices column of citydump; a list left out here would go
// unnoticed in a comparison of two dumps.
size_t vertex_count(const zb::Blocks& b) { return b.m.v.size() + b.glow.v.size() + b.light.v.size() + b.wat.v.size(); }
}  // namespace

static Command citydump_cmd(
    "citydump",
    "citydump --seed S --theme T --rect I0 J0 I1 J1 [--kinds] [--night]\n"
    "                        per key (j outer, i inner): i j kind [solids waters props zones spots labels "
    "vertices draws]",
    [](const Args& a) {
        long long seed = 0, r[4];
        const std::string theme = flag_value(a, "--theme", "");
        const auto rect = flag_values(a, "--rect", 4);
        // The fallback "x" is not a number, so leaving out --seed fails the parse and the seed is
        // required. The values in r are read only once ok has held for all four.
        bool ok = to_int(flag_value(a, "--seed", "x"), &seed) && !theme.empty() && rect.size() == 4;
        for (size_t k = 0; ok && k < 4; ++k) ok = to_int(rect[k], &r[k]) && in_i32(r[k]);
        if (!ok) {
            std::fprintf(stderr, "usage: zarbad-tool citydump --seed S --theme T --rect I0 J0 I1 J1 [--kinds] [--night]\n");
            return 2;
        }
        // Each side is bounded before the product is taken: two full-range sides would overflow it.
        const long long cols = r[2] - r[0] + 1, rows = r[3] - r[1] + 1;
        // Both ends are included, so I0 = -2 and I1 = 2 make 5 columns. The tests run left to
        // right, and the product is reached only when each side is within the cap.
        if (r[0] > r[2] || r[1] > r[3] || cols > MAX_KEYS || rows > MAX_KEYS || cols * rows > MAX_KEYS) {
            std::fprintf(stderr, "zarbad-tool: the rectangle must run low to high and hold at most %lld keys\n", MAX_KEYS);
            return 2;
        }
        const bool kinds = has_flag(a, "--kinds"), night = has_flag(a, "--night");
        // The theme is set on the class and is not an argument of kind_at or build, so it must be
        // applied before either is called.
        zb::Blocks::apply_theme(theme);
        // The counters are wider than the keys: with J1 at the top of the 32-bit range, the last
        // increment still has room and the loop ends.
        for (long long j = r[1]; j <= r[3]; ++j)
            for (long long i = r[0]; i <= r[2]; ++i) {
                // With --kinds the kind is looked up without building the block, so the line stops
                // after three columns.
                if (kinds) {
                    std::printf("%lld %lld %s\n", i, j, zb::Blocks::kind_at(int32_t(i), int32_t(j), seed).c_str());
                    continue;
                }
                // A new object for each key, so no counts carry over from the block before.
                zb::Blocks b;
                b.build(zb::ChunkKey{int32_t(i), int32_t(j)}, seed, night);
                std::printf("%lld %lld %s %zu %zu %zu %zu %zu %zu %zu %lld\n", i, j, b.kind.c_str(), b.rects.size(),
                            b.waters.size(), b.props.size(), b.zones.size(), b.spots.size(), b.labels.size(),
                            vertex_count(b), (long long)b.draws);
            }
        return 0;
    });

// ---- cityshot: the streamed city around a ground point under the chase camera ----
#include "game/city/city.h"
#include "game/look/iso_cam.h"
#include "platform/render/png.h"
#include "platform/render/renderer.h"

namespace {
// The chase world's lighting by time of day, with shadows on (every energy halved).
void light_scene(zb::Scene& s, bool night, const std::string& theme) {
    // By day this gives a sun of 0.39 and an ambient of 0.26; by night 0.15 and 0.21, so there the
    // ambient light is the stronger.
    const float k = 0.5f;
    s.sun.direction = glm::vec3(-0.62f, -0.72f, 0.3f);
    s.sun.shadows = true;
    s.sun.shadow_distance = 110.0f;
    s.sun.shadow_bias = 0.04f;
    s.sun.normal_bias = 1.0f;
    s.sun.shadow_opacity = 0.72f;
    // Night is tested before the theme, so all themes share one night look, and a theme without a
    // branch of its own gets the last one by day.
    if (night) {
        s.sun.color = {0.6f, 0.68f, 1.0f};
        s.sun.energy = 0.3f * k;
        s.env.ambient_color = {0.42f, 0.5f, 0.85f};
        s.env.ambient_energy = 0.42f * k;
        s.env.background = zb::hex("#1b2a3a");
    } else if (theme == "tabriz") {
        s.sun.color = {0.93f, 0.96f, 1.0f};
        s.sun.energy = 0.78f * k;
        s.env.ambient_color = {0.78f, 0.86f, 1.0f};
        s.env.ambient_energy = 0.52f * k;
        s.env.background = zb::hex("#8fae7a");
    } else {
        s.sun.color = {1.0f, 0.97f, 0.9f};
        s.sun.energy = 0.78f * k;
        s.env.ambient_color = {0.86f, 0.9f, 1.0f};
        s.env.ambient_energy = 0.52f * k;
        s.env.background = zb::hex("#5bc24e");
    }
}

// How a city picture is taken: by night, in landscape, without the see-through cut, and with a
// view that holds a whole block and its streets.
struct ShotLook {
    // The defaults mean a portrait picture by day, with the cut allowed and the camera's normal
    // size.
    bool night = false, landscape = false, no_cut = false, wide = false;
};

ShotLook shot_look(const Args& a) {
    ShotLook l;
    l.night = has_flag(a, "--night");
    l.landscape = has_flag(a, "--landscape");
    l.no_cut = has_flag(a, "--no-cut");
    l.wide = has_flag(a, "--wide");
    return l;
}

// Streams the city around a ground point and writes it under the chase camera; prints one line.
int shoot_city(const std::string& theme, long long seed, glm::dvec2 focus, const ShotLook& look,
               const std::string& file) {
    const bool night = look.night, landscape = look.landscape;
    const int w = landscape ? 1280 : 720, h = landscape ? 720 : 1280;
    // The theme, the night flag and the stretch are all in place before setup and update_stream
    // bring in the city.
    zb::Blocks::apply_theme(theme);
    zb::Scene scene;
    light_scene(scene, night, theme);
    zb::City city;
    city.night = night;
    city.aniso = landscape ? glm::dvec2(1.0, 1.0) : glm::dvec2(0.75, 1.35);
    scene.root->add_child(city.node);
    city.setup(seed);
    city.update_stream(focus, 999);
    zb::IsoCam cam;
    cam.set_portrait(!landscape);
    cam.set_view_size(w, h);
    cam.xray = !look.no_cut;
    // The focus stands for a figure there: the cut opens only when the blocks hide it.
    const glm::dvec3 up = zb::IsoCam::toward_camera();
    // Two heights over the focus are tried along the line to the camera; one blocked line is
    // enough to count the figure as hidden.
    cam.target_hidden = city.sight_blocked(glm::dvec3(focus.x, 0.5, focus.y), up) ||
                        city.sight_blocked(glm::dvec3(focus.x, 1.2, focus.y), up);
    // The distance from the focus to the nearest solid, at most 8. It is both the search radius
    // and the answer when nothing is near; the list is fetched once, so shrinking room in the loop
    // does not narrow the search.
    double room = 8.0;
    for (const zb::GroundRect& g : city.solids_near(focus, room)) {
        // The gap to the rectangle along one axis, 0 within its span. For a rectangle from 10 to
        // 14, a focus at 7 gives 3, at 16 gives 2 and at 12 gives 0.
        const double dx = std::max({g.pos.x - focus.x, 0.0, focus.x - g.pos.x - g.size.x});
        const double dz = std::max({g.pos.y - focus.y, 0.0, focus.y - g.pos.y - g.size.y});
        room = std::min(room, std::hypot(dx, dz));
    }
    // A focus inside a solid has room 0; the floor of 1 keeps the cut from being given no room at
    // all.
    cam.target_room = std::max(1.0, room);
    cam.snap(focus);
    // Comes after snap, so the factor widens the size that the camera holds once it is placed on
    // the focus.
    if (look.wide) cam.size *= 1.7f;
    std::string err;
    zb::Image img = zb::render_image(scene, cam, w, h, 4, &err);
    if (img.width == 0) {
        std::fprintf(stderr, "zarbad-tool: %s\n", err.c_str());
        return 1;
    }
    if (!zb::write_png(file, img)) {
        std::fprintf(stderr, "zarbad-tool: cannot write %s\n", file.c_str());
        return 1;
    }
    // Read after render_image, so that the counts include the picture just drawn.
    const zb::FrameStats& st = zb::shared_renderer()->stats();
    std::printf("%s: %dx%d, %zu chunks, %d draw calls (%d shadow), %lld triangles\n", file.c_str(), img.width,
                img.height, city.chunks.size(), st.draw_calls, st.shadow_draw_calls, (long long)st.triangles);
    return 0;
}

// The length test comes first because size() - 4 would wrap round on a shorter name and make
// substr throw. It also refuses a bare ".png", and the match is case-sensitive, so "a.PNG" fails.
bool is_png_name(const std::string& f) { return f.size() > 4 && f.substr(f.size() - 4) == ".png"; }

// The centre of chunk (i, j) on the ground.
glm::dvec2 chunk_centre(long long i, long long j) {
    // Chunk (0, 0) has its centre at (20, 20). The index becomes a double before the product, so
    // keys at the ends of the 32-bit range do not overflow.
    return glm::dvec2(zb::Blocks::CELL * double(i) + 20.0, zb::Blocks::CELL * double(j) + 20.0);
}
}  // namespace

static Command cityshot_cmd(
    "cityshot",
    "cityshot --seed S --theme T (--at X Z | --key I J) [--night] [--landscape] [--no-cut] [--wide] FILE.png\n"
    "                        the streamed city around a ground point or a chunk's centre under the chase camera",
    [](const Args& a) {
        long long seed = 0;
        double x = 0, z = 0;
        long long ki = 0, kj = 0;
        const std::string theme = flag_value(a, "--theme", "");
        const auto at = flag_values(a, "--at", 2);
        const auto key = flag_values(a, "--key", 2);
        // The file name must be the last argument; a flag after it would be taken for the name and
        // fail the .png test.
        const std::string file = a.empty() ? "" : a.back();
        // The != between the two size tests is an exclusive or: giving both --at and --key, or
        // neither, ends in the usage text.
        bool ok = to_int(flag_value(a, "--seed", "x"), &seed) && !theme.empty() && is_png_name(file) &&
                  (at.size() == 2) != (key.size() == 2);
        if (ok && at.size() == 2)
            ok = to_double(at[0], &x) && to_double(at[1], &z) && std::isfinite(x) && std::isfinite(z) &&
                 std::abs(x) < 4.0e10 && std::abs(z) < 4.0e10;
        // A key is turned into a ground point, so both forms go on as x and z; the second
        // component of the centre is the world's z.
        if (ok && key.size() == 2) {
            ok = to_int(key[0], &ki) && to_int(key[1], &kj) && in_i32(ki) && in_i32(kj);
            const glm::dvec2 c = chunk_centre(ki, kj);
            x = c.x;
            z = c.y;
        }
        if (!ok) {
            std::fprintf(stderr,
                         "usage: zarbad-tool cityshot --seed S --theme T (--at X Z | --key I J) [--night] "
                         "[--landscape] [--no-cut] [--wide] FILE.png\n");
            return 2;
        }
        return shoot_city(theme, seed, glm::dvec2(x, z), shot_look(a), file);
    });

// ---- parcels: one picture per block kind of a theme ----
#include <filesystem>
#include <map>

// Works in two passes: first it searches outward for one chunk of each kind, then it draws the
// kinds in the order of the theme's list. The folder is made before the search, so a bad path
// fails early.
static Command parcels_cmd(
    "parcels",
    "parcels DIR [--theme T] [--seed S] [--night] [--landscape] [--no-cut] [--wide] [--only K,K]\n"
    "                        KIND.png for each kind the theme's layout gives, the first found in a spiral from "
    "(0, 0), without the see-through cut",
    [](const Args& a) {
        long long seed = 1;
        const std::string theme = flag_value(a, "--theme", "tehran");
        // The folder must be the first argument; an option in its place counts as no folder and
        // gives the usage text.
        const std::string dir = a.empty() || a[0].rfind("--", 0) == 0 ? "" : a[0];
        if (dir.empty() || !to_int(flag_value(a, "--seed", "1"), &seed)) {
            std::fprintf(stderr,
                         "usage: zarbad-tool parcels DIR [--theme T] [--seed S] [--night] [--landscape] [--no-cut] "
                         "[--wide] [--only K,K]\n");
            return 2;
        }
        std::error_code ec;
        // The error code overload does not throw, and ec is not read: the is_directory test below
        // decides, so a folder that is already there is fine.
        std::filesystem::create_directories(dir, ec);
        if (!std::filesystem::is_directory(dir)) {
            std::fprintf(stderr, "zarbad-tool: cannot make the folder %s\n", dir.c_str());
            return 1;
        }
        zb::Blocks::apply_theme(theme);
        const std::vector<std::string> kinds = zb::Blocks::theme_kinds(theme);
        // Rings of growing distance from the origin; each ring walked in one fixed order.
        std::map<std::string, std::pair<long long, long long>> found;
        constexpr long long REACH = 200;
        // The count is tested between rings, so a ring once begun is walked to its end. The search
        // stops at ring 200 even if kinds are still not found.
        for (long long r = 0; r <= REACH && found.size() < kinds.size(); ++r)
            for (long long j = -r; j <= r; ++j)
                for (long long i = -r; i <= r; ++i) {
                    // Keeps just the border of the square: for r = 1, 8 of the 9 chunks pass,
                    // since (0, 0) was ring 0.
                    if (std::max(i < 0 ? -i : i, j < 0 ? -j : j) != r) continue;
                    const std::string k = zb::Blocks::kind_at(int32_t(i), int32_t(j), seed);
                    // The first chunk of a kind stays. Within a ring that is the lowest j, then
                    // the lowest i, so the same seed and theme pick the same chunks.
                    if (!found.count(k)) found[k] = {i, j};
                }
        // The parcels as they are: a figure at the chunk's centre would stand inside the building
        // and open the cut there, so these pictures are drawn without it (--no-cut is the default).
        ShotLook look = shot_look(a);
        look.no_cut = true;
        int rc = 0;
        // Commas on both ends let whole names match: "--only ab,c" becomes ",ab,c,", which holds
        // ",c," but not ",a,". Without the option the string is ",," and no kind is skipped.
        const std::string only = "," + flag_value(a, "--only", "") + ",";
        for (const std::string& k : kinds) {
            if (only != ",," && only.find("," + k + ",") == std::string::npos) continue;
            const auto it = found.find(k);
            if (it == found.end()) {
                // A kind not found is reported but leaves the exit code as it is.
                std::printf("missing %s\n", k.c_str());
                continue;
            }
            std::printf("%s %lld %lld\n", k.c_str(), it->second.first, it->second.second);
            // Flushed so that the kind's line is out before the drawing starts and before an error
            // message that may come from it.
            std::fflush(stdout);
            const std::string file = (std::filesystem::path(dir) / (k + ".png")).string();
            // One failed picture does not stop the others; it is remembered and the command
            // returns 1 at the end.
            if (shoot_city(theme, seed, chunk_centre(it->second.first, it->second.second), look, file) != 0)
                rc = 1;
        }
        return rc;
    });
