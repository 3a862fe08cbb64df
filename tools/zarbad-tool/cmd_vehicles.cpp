// Road vehicles: a trace of the drive model, and a picture of a row of cars under the chase camera.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/cat.h"
#include "game/world/car.h"
#include "game/cast/car_models.h"
#include "game/cast/cop.h"
#include "game/look/iso_cam.h"
#include "game/look/vox.h"
#include "platform/render/png.h"
#include "platform/render/renderer.h"
#include "tool.h"

using namespace zbtool;

namespace {

// Catalogue car id -> its stats; any other id (police, traffic-only models) -> the factory's row.
zb::CarStats stats_for_id(const std::string& id, bool* found) {
    for (int i = 0; i < 87; ++i) {
        const zb::CarDef& d = zb::Cat::car(i);
        if (d.id == id) {
            *found = true;
            // A catalogue match returns here, so CarModels is asked only about ids the catalogue
            // lacks.
            return zb::CarStats::of(d);
        }
    }
    *found = zb::CarModels::has_size(id);
    // An unknown id still gets a row, with found set to false; the caller decides whether that
    // matters.
    return zb::CarStats::of(zb::CarModels::stats_for(id));
}

// Reads one number flag into out; an absent or empty one takes the fallback, which is not checked
// against the range. On false the message is already printed and out may hold a rejected value, so
// the caller must stop.
bool real_flag(const Args& a, const char* name, double fallback, double lo, double hi, double* out) {
    std::string v = flag_value(a, name, "");
    if (v.empty()) {
        *out = fallback;
        return true;
    }
    // Written as a negated in-range test so that NaN, for which both comparisons are false, is
    // refused too.
    if (!to_double(v, out) || !(*out >= lo && *out <= hi)) {
        std::fprintf(stderr, "zarbad-tool: bad %s\n", name);
        return false;
    }
    return true;
}

const char* DRIVE_USAGE =
    "cardrive [--car ID] [--seconds S] [--throttle T] [--steer X] [--nitro S] [--flat S] [--every S]  trace the "
    "drive model";

// Traces one car on its own, with the controls set once before the first step and not touched
// again by the loop. Each step is a fixed 1/60 s, so traces of two cars with the same flags line
// up row by row.
Command drive_cmd("cardrive", DRIVE_USAGE, [](const Args& a) {
    std::string id = flag_value(a, "--car", "paykan");
    double seconds, throttle, steer, nitro, flat, every;
    // The first bad flag ends the chain, so only one message appears. --every starts at 1/60 s,
    // which is one tick and the finest row spacing there is.
    if (!real_flag(a, "--seconds", 6, 0, 600, &seconds) || !real_flag(a, "--throttle", 1, -1, 1, &throttle) ||
        !real_flag(a, "--steer", 0, -1, 1, &steer) || !real_flag(a, "--nitro", 0, 0, 600, &nitro) ||
        !real_flag(a, "--flat", 0, 0, 600, &flat) || !real_flag(a, "--every", 0.5, 1.0 / 60.0, 600, &every))
        return 2;
    bool found = false;
    zb::CarStats st = stats_for_id(id, &found);
    // Goes to stderr, so a redirected trace holds only the header and the rows.
    if (!found) std::fprintf(stderr, "zarbad-tool: no car or model \"%s\"; using the fallback row\n", id.c_str());
    zb::CarModelSource::install(nullptr);
    zb::Car c;
    c.setup(id, zb::Color(1), st);
    c.place({0, 0}, 0);
    c.throttle = static_cast<float>(throttle);
    c.steer = static_cast<float>(steer);
    c.nitro_t = static_cast<float>(nitro);
    c.flat_t = static_cast<float>(flat);
    std::printf("# %s: speed %.2f accel %.2f turn %.2f grip %.2f mass %.2f hp %.0f footprint %.2f x %.2f, %d circles r %.4f\n",
                id.c_str(), c.max_speed, c.accel, c.turn_rate, c.grip, c.mass, c.max_hp, c.half_len, c.half_w,
                c.circles().size(), c.radius());
    std::printf("%7s %9s %9s %7s %7s %8s %6s\n", "t", "x", "z", "speed", "fspeed", "heading", "drift");
    // Rounded, not cut, so that a product just below a whole number does not lose a tick. The
    // defaults give 360 ticks and a row every 30, thus 13 rows from 0 to 6 s.
    const int ticks = static_cast<int>(std::lround(seconds * 60.0));
    const int step = std::max(1, static_cast<int>(std::lround(every * 60.0)));
    for (int i = 0; i <= ticks; ++i) {
        // A row is printed before the step, so it shows the state after i steps and the first one
        // is the starting state. The end gets a row only when ticks is a multiple of step: 1 s
        // with --every 0.7 prints ticks 0 and 42. pos is a position on the ground, so its y goes
        // into the z column.
        if (i % step == 0)
            std::printf("%7.3f %9.3f %9.3f %7.3f %7.3f %8.4f %6.3f\n", i / 60.0, c.pos.x, c.pos.y, c.speed(), c.fspeed(),
                        c.ang, c.drift);
        c.drive(1.0f / 60.0f);
    }
    return 0;
});

const char* SHOT_USAGE = "carshot FILE.png [--night] [--size W H]  a row of cars (police with light bars, a wreck) under the chase camera";

// Builds a small scene by hand from ground, road and six posed cars, then renders and writes it.
// Scene, world and cars are locals that must all live until render_image() returns.
Command shot_cmd("carshot", SHOT_USAGE, [](const Args& a) {
    if (a.empty() || a[0].rfind("--", 0) == 0) {
        std::fprintf(stderr, "usage: zarbad-tool %s\n", SHOT_USAGE);
        return 2;
    }
    long long w = 1280, h = 720;
    auto sz = flag_values(a, "--size", 2);
    if (!sz.empty() && (!to_int(sz[0], &w) || !to_int(sz[1], &h) || w <= 0 || h <= 0 || w > 8192 || h > 8192)) {
        std::fprintf(stderr, "zarbad-tool: bad --size\n");
        return 2;
    }
    const bool night = has_flag(a, "--night");
    zb::CarModelSource::install(nullptr);

    zb::Scene scene;
    scene.env.background = night ? zb::hex("#0c1020") : zb::hex("#5bc24e");
    scene.env.ambient_color = night ? glm::vec3(0.35f, 0.4f, 0.6f) : glm::vec3(0.86f, 0.9f, 1.0f);
    scene.env.ambient_energy = night ? 0.2f : 0.26f;
    scene.sun.energy = night ? 0.08f : 0.39f;
    scene.sun.shadows = !night;
    zb::Vox g;
    g.flat(-40, -40, 40, 40, 0.0, night ? zb::hex("#1d2a1c") : zb::hex("#5bc24e"));
    // The road lies 0.02 above the grass, since two flat surfaces at one height would flicker
    // through each other.
    g.flat(-40, -6, 40, 6, 0.02, zb::hex("#3a3d44"));
    auto ground = zb::Node::make("ground");
    ground->mesh = g.commit();
    scene.root->add_child(ground);

    // Declared before the cars because each is given a bare pointer to it; locals go in reverse
    // order, so it outlives them.
    struct CarWorldNight : zb::CarWorld {
    } world;
    world.night = night;
    struct Slot {
        const char* model;
        const char* paint;
        float x, z, ang;
        bool wrecked;
        float steer;
    } slots[] = {
        {"paykan", "#e8e2d0", -9, 3, 0.3f, false, 1},   {"police", "#f4f4f0", -4, -2.5f, 0, false, 0},
        {"police_van", "#46505c", 1, 3, -0.4f, false, 0}, {"police_sbike", "#262b33", 5, -3, 0.2f, false, 0},
        {"police_tow", "#ff8a1f", 9, 3, 0.6f, false, 0}, {"pride", "#ffffff", 13, -2.5f, 0, true, 0},
    };
    std::vector<std::unique_ptr<zb::Car>> cars;
    for (const Slot& s : slots) {
        std::unique_ptr<zb::Car> c;
        // The prefix of the model name picks the class: four of the six slots become a Cop, and
        // the calls that follow are the same for both.
        if (std::string(s.model).rfind("police", 0) == 0)
            c = std::make_unique<zb::Cop>();
        else
            c = std::make_unique<zb::Car>();
        c->world = &world;
        scene.root->add_child(c->node);
        c->setup(s.model, zb::hex(s.paint), {});
        c->place({s.x, s.z}, s.ang);
        if (s.wrecked) c->wreck();
        // Set after wreck(), so the wreck too is given a speed of 10 along its heading.
        c->vel = c->fwd() * 10.0f;
        c->steer = s.steer;
        // Twenty steps, a third of a second, give the visuals time to follow the speed and
        // steering; drive() is not called, so the drive model does not carry the cars out of their
        // slots.
        for (int i = 0; i < 20; ++i) c->sync_visual(1.0f / 60.0f);
        cars.push_back(std::move(c));
    }

    zb::IsoCam cam;
    cam.xray = false;
    cam.set_view_size(int(w), int(h));
    // An x of 2 is the middle of the row, whose cars stand from -9 to 13.
    cam.snap({2.0, 0.0});
    std::string err;
    zb::Image img = zb::render_image(scene, cam, int(w), int(h), 4, &err);
    if (img.width == 0) {
        std::fprintf(stderr, "zarbad-tool: %s\n", err.c_str());
        return 1;
    }
    if (!zb::write_png(a[0], img)) {
        std::fprintf(stderr, "zarbad-tool: cannot write %s\n", a[0].c_str());
        return 1;
    }
    std::printf("%s: %dx%d, %zu cars\n", a[0].c_str(), img.width, img.height, cars.size());
    return 0;
});

}  // namespace
