#pragma once
// CarModels: the factory of every vehicle and figure model. Never instantiated; all members are
// class-wide and its only state is a set of caches that live for the whole process (main thread).
//
// Model space: +x is the front, y is up, +z the right-hand side; the origin is the centre of the
// footprint on the ground. Every model is built from axis-aligned boxes through Vox into one
// vertex-coloured mesh carrying the shared voxel material.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/cat.h"
#include "game/look/vox.h"
#include "platform/render/scene.h"

namespace zb {

class CarModels {
public:
    // ---- footprints and meshes ----
    struct Footprint {
        double hl = 1.28;  // half length along x
        double hw = 0.62;  // half width along z
    };
    // The 94-row footprint table; an unknown id gets (1.28, 0.62), the paykan's row.
    static Footprint size(std::string_view model);
    static bool has_size(std::string_view model);
    // Every model id of the footprint table, in table order.
    static const std::vector<std::string>& model_ids();

    // Cache key of a model in a paint: the id followed by the paint's six lower-case hex digits.
    static std::string key(std::string_view model, const Color& paint);
    // The vehicle mesh of a model in a paint, built once per key and shared by every caller.
    static MeshPtr mesh(std::string_view model, const Color& paint);
    static MeshPtr mesh(std::string_view model, std::string_view paint_hex);
    // A new mesh built now, bypassing the cache (what `mesh` stores on a miss).
    static MeshPtr build_mesh(std::string_view model, const Color& paint);
    // The stats record of a model: its extra row (only "taxi_green"), else the first catalogue
    // car with that model, else the first catalogue car. The stored row itself, for reading.
    static const CarDef& stats_for(std::string_view model);
    static const std::vector<CarDef>& STATS();

    // ---- wheels and lamps shared by every builder ----
    static void _wheels(Vox& b, const std::vector<double>& xs, double hw, double r = 0.24);
    static void _lights(Vox& b, double front, double back, double y, double hw);
    static void _glass(Vox& b, const glm::dvec3& a, const glm::dvec3& c);
    static void _side_glass(Vox& b, double x0, double x1, double y0, double y1, double hw);
    static void _wheels_classic(Vox& b, const std::vector<double>& xs, double hw, double r = 0.27, bool white = true);

    // ---- generated bodies ----
    struct Spec {
        const char* id;
        const char* kind;
        double body, roof, hood, boot;
        const char* grille;
        double wr;  // 0 when the row gives none (0.26 is taken)
        bool chrome_line, rails, spare, spoiler, scoop, wing, quad_tail;
    };
    static const std::vector<Spec>& specs();
    static const Spec* spec(std::string_view model);
    static void _gen(Vox& b, const Color& paint, std::string_view model);
    static void _front(Vox& b, std::string_view style, double hl, double hw, double y0, double y1);
    static Color col_dark_face();

    // ---- hand-built cars ----
    static void _paykan(Vox& b, const Color& P, bool sport = false, bool taxi_green = false);
    static void _pride(Vox& b, const Color& P);
    static void _sedan(Vox& b, const Color& P, double hl, bool police = false, bool taxi = false);
    static void _samand(Vox& b, const Color& P);
    static void _jiyan(Vox& b, const Color& P);
    static void _renault5(Vox& b, const Color& P);
    static void _tiba(Vox& b, const Color& P);
    static void _p206(Vox& b, const Color& P);
    static void _dena(Vox& b, const Color& P);
    static void _supercar(Vox& b, const Color& P, const Color& accent, std::string_view style);
    static void _belair(Vox& b, const Color& P);
    static void _mustang(Vox& b, const Color& P);
    static void _wagoneer(Vox& b, const Color& P);
    static void _sierra(Vox& b, const Color& P);

    // ---- hand-built two-wheelers, utility, police and heavy vehicles ----
    static void _vanet(Vox& b, const Color& P);
    static void _patrol(Vox& b, const Color& P, bool police = false);
    static void _bike(Vox& b, const Color& P, bool police = false);
    static void _tow(Vox& b, const Color& P);
    static void _sbike(Vox& b, const Color& P);
    static void _armored(Vox& b, const Color& P);
    static void _moped(Vox& b, const Color& P);
    static void _scooter(Vox& b, const Color& P);
    static void _atv(Vox& b, const Color& P);
    static void _bus(Vox& b, const Color& P);
    static void _khavar(Vox& b, const Color& P);
    static void _van(Vox& b, const Color& P);
    static void _minibus(Vox& b, const Color& P);
    static void _superbike(Vox& b, const Color& P);
    static void _truck(Vox& b, const Color& P);
    static void _trailer(Vox& b, const Color& P);
    static void _crane(Vox& b, const Color& P);
    static void _harley(Vox& b, const Color& P);

    // ---- night lamps and beams ----
    static constexpr double LIGHT_Y = 0.2;
    static const std::vector<Color>& LAMP_COLS();
    // True when the colour lies within 0.012 of a lamp colour in each of red, green and blue.
    static bool is_lamp_color(const Color& c);
    struct NightPair {
        MeshPtr body;   // every triangle that is not a lamp
        MeshPtr lamps;  // the lamp triangles; drawn under the glow material
    };
    // Once a run has ended: the model, night and beam meshes no car shows any more go.
    static void drop_unshown();
    static NightPair night_meshes(std::string_view model, const Color& paint);
    static Color default_beam_color() { return Color(0.33f, 0.3f, 0.18f, 1.0f); }
    static MeshPtr beam_mesh(double hl, double hw, const Color& c = default_beam_color());

    // ---- cosmetic overlays ----
    // Cosmetic part id to colour; "neon", "stripes" and "spoiler" are read here.
    using CosColors = std::map<std::string, Color>;
    static constexpr double STRIPE_STEP = 0.05;
    static constexpr double STRIPE_HALF = 0.065;
    struct TopSample {
        double x = 0, top = -1;
        bool glass = false;
    };
    using TopProfile = std::vector<TopSample>;
    // The overlays of one fitting, each its own mesh (null when not fitted), committed with the
    // shared voxel material (the neon with the additive light material).
    struct Overlays {
        MeshPtr neon;
        MeshPtr stripes;
        MeshPtr spoiler;
        NodePtr neon_node, stripes_node, spoiler_node;  // set by add_cosmetics
    };
    static Overlays cosmetic_meshes(std::string_view model, const MeshPtr& body, const CosColors& colors);
    // The underglow alone, at LIGHT_Y over the ground; with reach > 0 its outer corners stay within
    // that distance of the car's centre (the garage's floor disc).
    static MeshPtr neon_mesh(std::string_view model, const Color& c, double reach = 0);
    // Builds the overlays and hangs them: the underglow under the ground parent (casting no
    // shadow), the stripes and the spoiler under the body parent. body_override is the override
    // material the body is shown with, if any: the player's car shows its body in the never-cut
    // material, and its stripes and spoiler must follow it, or the see-through cut would eat them
    // around the player while the body stays whole.
    static Overlays add_cosmetics(std::string_view model, const MeshPtr& body, const CosColors& colors,
                                  const NodePtr& body_parent, const NodePtr& ground_parent,
                                  const MaterialPtr& body_override = nullptr);
    // Keeps the stripes and spoiler in step when the body's override changes (the player gets
    // in or out).
    static void set_overlay_material(const Overlays& o, const MaterialPtr& body_override);
    static const TopProfile& _top_profile(std::string_view model, const MeshPtr& mesh, double z);
    static void _stripe(Vox& b, const TopProfile& profile, double z, const Color& t);
    static bool takes_stripes(std::string_view model);
    static bool takes_spoiler(std::string_view model);
    // Glass as the stripes see it: the glass colour #2e3f55 within the lamp tolerance.
    static bool is_glass_color(const Color& c);

    // ---- figures ----
    static constexpr double HIP_Y = 0.62, HIP_Z = 0.12;
    static constexpr double SHOULDER_Y = 1.13, SHOULDER_Z = 0.32;
    static constexpr double LEG_LEN = 0.6, ARM_LEN = 0.52;
    struct PedLook {
        const char* kind;
        const char* top;
        const char* trousers;
        const char* skin;
        const char* hair;
        const char* extra;  // "" unless the kind has one
    };
    // [body, leg, leg, arm, arm], built anew at every call.
    static std::vector<MeshPtr> officer(int variant = 0);
    static std::vector<MeshPtr> runner();
    static const std::vector<PedLook>& ped_looks(std::string_view theme);
    static const std::vector<std::string>& ped_themes();
    // [body, leg, arm] of one look, cached per theme and wrapped look index.
    static std::vector<MeshPtr> pedestrian(std::string_view theme, int variant);

    // ---- cache inspection (tests, tools) ----
    static size_t cached_meshes();
    // A run is reset: what is asked for from now on is the new run's. Once its start is built,
    // settle_run lets go of the model, night and beam meshes the start did not use (cars that
    // still show them keep them until they go), so no run begins holding what the last one met.
    static void begin_run();
    static void settle_run();
};

// A night pair is shown while a car shows either half.
inline bool held_elsewhere(const CarModels::NightPair& p) {
    return (p.body && p.body.use_count() > 1) || (p.lamps && p.lamps.use_count() > 1);
}

}  // namespace zb
