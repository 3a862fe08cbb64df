// Footprints, the mesh cache and its dispatch, and the wheel, lamp and glass pieces every vehicle
// builder shares.
#include "game/cast/car_models.h"
#include "game/cast/run_cache.h"

#include "game/cast/car_parts.h"

namespace zb {

using namespace parts;

namespace {

struct SizeRow {
    const char* id;
    double hl, hw;
};

// Half length along x, half width along z. The order carries no meaning.
const SizeRow SIZE[] = {
    {"paykan", 1.28, 0.62},    {"pride", 1.08, 0.6},       {"p405", 1.3, 0.63},
    {"samand", 1.3, 0.64},     {"taxi", 1.3, 0.64},        {"taxi_green", 1.28, 0.62},
    {"vanet", 1.38, 0.66},     {"patrol", 1.32, 0.72},     {"javanan", 1.28, 0.62},
    {"bike", 0.8, 0.32},       {"bus", 3.1, 0.78},         {"police", 1.3, 0.63},
    {"police_suv", 1.32, 0.72}, {"police_bike", 0.8, 0.32}, {"police_tow", 1.95, 0.82},
    {"police_sbike", 0.95, 0.36}, {"police_van", 1.6, 0.82}, {"jiyan", 1.15, 0.6},
    {"renault5", 1.05, 0.6},   {"tiba", 1.18, 0.6},        {"p206", 1.1, 0.62},
    {"dena", 1.32, 0.64},      {"khavar", 1.95, 0.8},      {"van", 1.45, 0.7},
    {"minibus", 2.3, 0.78},    {"superbike", 0.9, 0.32},   {"truck", 2.6, 0.85},
    {"trailer", 4.3, 0.85},    {"rakhsh", 1.36, 0.68},     {"tufan", 1.38, 0.68},
    {"simorgh", 1.36, 0.7},    {"arash", 1.4, 0.7},        {"audi_r8", 1.36, 0.69},
    {"cerato", 1.3, 0.64},     {"sonata", 1.36, 0.66},     {"tucson", 1.32, 0.7},
    {"arrizo5", 1.3, 0.64},    {"tiggo7", 1.3, 0.69},      {"haval", 1.33, 0.7},
    {"prado", 1.38, 0.72},     {"landcruiser", 1.45, 0.74}, {"bmw3", 1.32, 0.65},
    {"bmwx5", 1.38, 0.72},     {"bmwm4", 1.3, 0.67},       {"benz_e", 1.36, 0.66},
    {"benz_s", 1.45, 0.68},    {"benz_g", 1.35, 0.72},     {"p911", 1.25, 0.66},
    {"cayenne", 1.36, 0.71},   {"panamera", 1.4, 0.68},    {"audi_a6", 1.38, 0.66},
    {"audi_q7", 1.42, 0.72},   {"p207", 1.14, 0.64},       {"brilliance", 1.2, 0.63},
    {"jac_s5", 1.33, 0.7},     {"optima", 1.38, 0.66},     {"bmw528", 1.42, 0.67},
    {"gtr", 1.35, 0.68},       {"hummer", 1.4, 0.84},      {"crane", 3.1, 0.86},
    {"harley", 1.0, 0.34},     {"moped", 0.85, 0.32},      {"scooter", 0.95, 0.32},
    {"atv", 1.15, 0.8},        {"quik", 1.12, 0.62},       {"saina", 1.28, 0.63},
    {"pars", 1.32, 0.64},      {"tara", 1.34, 0.65},       {"rana", 1.3, 0.63},
    {"p206sd", 1.28, 0.62},    {"dignity", 1.32, 0.69},    {"genesis", 1.32, 0.67},
    {"subaru", 1.32, 0.65},    {"gt86", 1.26, 0.66},       {"golf", 1.18, 0.64},
    {"lexus_es", 1.4, 0.67},   {"lexus_lx", 1.45, 0.74},   {"aston", 1.36, 0.67},
    {"bentley", 1.4, 0.69},    {"rolls", 1.56, 0.73},      {"belair", 1.5, 0.68},
    {"mustang", 1.42, 0.65},   {"wagoneer", 1.45, 0.74},   {"maserati", 1.42, 0.67},
    {"fiat", 1.02, 0.6},       {"camaro", 1.4, 0.68},      {"challenger", 1.46, 0.69},
    {"bmwx6", 1.4, 0.72},      {"sierra", 1.7, 0.75},      {"mazda3", 1.33, 0.64},
    {"xantia", 1.3, 0.64},     {"maxima", 1.38, 0.66},     {"camry", 1.38, 0.66},
    {"sportage", 1.33, 0.7},
};

// Exact, case-sensitive scan of the table. The returned pointer aims into static data and stays
// valid for the whole process. Null means the id has no row, which size() turns into the default
// footprint and build() uses to keep a generated body from being drawn without one.
const SizeRow* find_size(std::string_view model) {
    for (const auto& r : SIZE)
        if (model == r.id) return &r;
    return nullptr;
}

// Filled by mesh() alone, under the strings key() makes. Being a function-local static, it is
// constructed at the first call, so start-up order between source files does not matter.
RunCache<MeshPtr>& cache() {
    static RunCache<MeshPtr> c;
    return c;
}

// Picks the builder of a model id, first match winning: the hand-built ids, then the generated
// bodies, then the paykan for everything else.
void build(Vox& b, std::string_view m, const Color& P) {
    using M = CarModels;
    if (m == "pride") return M::_pride(b, P);
    // p405, police and taxi share one body and pass its half length by hand. The 1.3 has to stay
    // equal to hl in their SIZE rows, or the drawn car and its footprint drift apart.
    if (m == "p405") return M::_sedan(b, P, 1.3);
    if (m == "police") return M::_sedan(b, P, 1.3, true);
    if (m == "taxi") return M::_sedan(b, P, 1.3, false, true);
    if (m == "samand") return M::_samand(b, P);
    if (m == "jiyan") return M::_jiyan(b, P);
    if (m == "renault5") return M::_renault5(b, P);
    if (m == "tiba") return M::_tiba(b, P);
    if (m == "p206") return M::_p206(b, P);
    if (m == "dena") return M::_dena(b, P);
    if (m == "khavar") return M::_khavar(b, P);
    if (m == "van") return M::_van(b, P);
    if (m == "minibus") return M::_minibus(b, P);
    if (m == "superbike") return M::_superbike(b, P);
    if (m == "truck") return M::_truck(b, P);
    if (m == "trailer") return M::_trailer(b, P);
    // The supercar ids differ only in the accent colour and the style word passed here; their
    // footprints still come from five separate SIZE rows.
    if (m == "rakhsh") return M::_supercar(b, P, H(0x1b1b1b), "wing");
    if (m == "tufan") return M::_supercar(b, P, H(0xf4f4f0), "stripes");
    if (m == "simorgh") return M::_supercar(b, P, H(0x1b1b1b), "bubble");
    if (m == "arash") return M::_supercar(b, P, H(0xff7a1a), "wing_big");
    if (m == "audi_r8") return M::_supercar(b, P, H(0x1b1b1b), "blade");
    if (m == "crane") return M::_crane(b, P);
    if (m == "harley") return M::_harley(b, P);
    if (m == "vanet") return M::_vanet(b, P);
    if (m == "patrol") return M::_patrol(b, P);
    if (m == "police_suv") return M::_patrol(b, P, true);
    if (m == "police_tow") return M::_tow(b, P);
    if (m == "police_sbike") return M::_sbike(b, P);
    if (m == "police_van") return M::_armored(b, P);
    if (m == "bike") return M::_bike(b, P);
    if (m == "police_bike") return M::_bike(b, P, true);
    if (m == "moped") return M::_moped(b, P);
    if (m == "scooter") return M::_scooter(b, P);
    if (m == "atv") return M::_atv(b, P);
    if (m == "bus") return M::_bus(b, P);
    // The two flags are sport, then taxi_green, so the javanan is the sport variant and taxi_green
    // the taxi variant of the paykan body.
    if (m == "javanan") return M::_paykan(b, P, true, false);
    if (m == "taxi_green") return M::_paykan(b, P, false, true);
    if (m == "belair") return M::_belair(b, P);
    if (m == "mustang") return M::_mustang(b, P);
    if (m == "wagoneer") return M::_wagoneer(b, P);
    if (m == "sierra") return M::_sierra(b, P);
    // A generated body needs its footprint row too; a spec without one would be drawn to the
    // paykan's footprint and disagree with it, so it falls back like any unknown id.
    if (M::spec(m) && find_size(m)) return M::_gen(b, P, m);
    // The id "paykan" has no line of its own and lands here too. An id with a SIZE row but neither
    // a line above nor a spec is also drawn as a paykan, while size() goes on reporting that id's
    // own row.
    M::_paykan(b, P);
}

}  // namespace

// The fallback comes from the member initialisers of Footprint. They repeat the paykan row because
// build() draws an unknown id as a paykan; change the three together.
CarModels::Footprint CarModels::size(std::string_view model) {
    if (const SizeRow* r = find_size(model)) return Footprint{r->hl, r->hw};
    return Footprint{};
}

bool CarModels::has_size(std::string_view model) { return find_size(model) != nullptr; }

// The ids are copied into strings once, on the first call, and the returned reference stays valid
// afterwards. A repeated row would be listed twice here, although find_size() would only ever
// reach the first.
const std::vector<std::string>& CarModels::model_ids() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> v;
        for (const auto& r : SIZE) v.emplace_back(r.id);
        return v;
    }();
    return ids;
}

// substr(1) drops the leading '#', so taxi_green in #3a9a4a becomes "taxi_green3a9a4a". The paint
// part has a fixed length, which keeps ids of different lengths from running into each other.
// night_meshes() uses the same key for its own cache.
std::string CarModels::key(std::string_view model, const Color& paint) {
    std::string k(model);
    k += to_hex(paint).substr(1);
    return k;
}

// The result is shared, so writing to it would change every car that shows it. An unknown id is
// cached under its own name, giving it a paykan mesh separate from the real paykan's.
MeshPtr CarModels::mesh(std::string_view model, const Color& paint) {
    auto& c = cache();
    std::string k = key(model, paint);
    if (MeshPtr* m = c.find(k)) return *m;
    // k may be moved in the same call because build_mesh() works from model and paint, never from
    // the key.
    return c.put(std::move(k), build_mesh(model, paint));
}

// All the pieces gather in one Vox and are committed once with one material. night_meshes() reads
// only the first surface of the result, so geometry put into a second surface would be missing at
// night.
MeshPtr CarModels::build_mesh(std::string_view model, const Color& paint) {
    Vox b;
    build(b, model, paint);
    return b.commit(Vox::material());
}

// Parses the text and hands over to the Color overload, so a text paint and the equal Color share
// one cache entry.
MeshPtr CarModels::mesh(std::string_view model, std::string_view paint_hex) {
    return mesh(model, hex(paint_hex, H(0xf4f1ea)));
}

const std::vector<CarDef>& CarModels::STATS() {
    static const std::vector<CarDef> rows = [] {
        CarDef t;
        t.id = "taxi_green";
        t.name = "تاکسی سبز";
        t.model = "taxi_green";
        t.color = "#3a9a4a";
        t.speed = 15.5;
        t.accel = 11.0;
        t.turn = 2.6;
        t.grip = 5.5;
        t.hp = 100;
        t.mass = 1.0;
        return std::vector<CarDef>{t};
    }();
    return rows;
}

// Matches on the model, not on the car's id, so when several catalogue cars share a model the
// first one answers. STATS() is searched first and therefore wins over a catalogue row of the same
// model. The last line needs Cat::CARS to hold at least one car.
const CarDef& CarModels::stats_for(std::string_view model) {
    for (const CarDef& r : STATS())
        if (r.model == model) return r;
    for (const CarDef& r : Cat::CARS)
        if (r.model == model) return r;
    return Cat::CARS[0];
}

size_t CarModels::cached_meshes() { return cache().size(); }

// These three calls name no cache: they act through run_cache, which is how the night and beam
// meshes kept in car_night.cpp follow the same run as the models here.
void CarModels::begin_run() { run_cache::begin_run(); }
void CarModels::settle_run() { run_cache::settle(); }
void CarModels::drop_unshown() { run_cache::drop_unheld(); }

// The wheel centre sits at height r, so a tyre 2r tall just touches the ground at y = 0.
void CarModels::_wheels(Vox& b, const std::vector<double>& xs, double hw, double r) {
    const Color tyre = H(0x1b1c1f), hub = H(0xb9bdc4);
    for (double x : xs) {
        for (int s : SIDES) {
            // ALL closes the underside, which C() leaves out by default. With hw 0.62 the tyre
            // spans z 0.44 to 0.68, standing 0.06 outside the body side.
            C(b, x, r, s * (hw - 0.06), 2 * r, 2 * r, 0.24, tyre, ALL);
            // The hub's inner face lies exactly on the tyre's outer face: for hw 0.62 it runs from
            // 0.68 to 0.70.
            C(b, x, r, s * (hw + 0.07), 0.9 * r, 0.9 * r, 0.02, hub);
        }
    }
}

// front and back are x coordinates, not lengths, so back is normally negative. Each lamp reaches
// 0.05 past the body end and 0.01 into it, which keeps its outer face off the body's own.
void CarModels::_lights(Vox& b, double front, double back, double y, double hw) {
    // These two colours must stay within tolerance of LAMP_COLS(): night_meshes() finds the lamps
    // by colour alone, and another shade would leave them in the unlit body half.
    const Color head = H(0xfff6c8), tail = H(0xe0242e);
    for (int s : SIDES) {
        C(b, front + 0.02, y, s * (hw - 0.15), 0.06, 0.14, 0.22, head);
        C(b, back - 0.02, y, s * (hw - 0.15), 0.06, 0.14, 0.22, tail);
    }
}

// a is the low corner and c the high one. The colour is what is_glass_color() looks for, here and
// in _side_glass, so all three places must change together.
void CarModels::_glass(Vox& b, const glm::dvec3& a, const glm::dvec3& c) { b.cube(a, c, H(0x2e3f55)); }

void CarModels::_side_glass(Vox& b, double x0, double x1, double y0, double y1, double hw) {
    for (int s : SIDES) R(b, x0, x1, y0, y1, s * hw - 0.02, s * hw + 0.02, H(0x2e3f55));
}

void CarModels::_wheels_classic(Vox& b, const std::vector<double>& xs, double hw, double r, bool white) {
    for (double x : xs) {
        for (int s : SIDES) {
            C(b, x, r, s * (hw - 0.06), 2 * r, 2 * r, 0.26, H(0x1b1c1f), ALL);
            if (white) C(b, x, r, s * (hw + 0.075), 1.32 * r, 1.32 * r, 0.02, H(0xf4f1ea));
            C(b, x, r, s * (hw + 0.095), 0.8 * r, 0.8 * r, 0.02, H(0xd9dde2));
        }
    }
}

}  // namespace zb
