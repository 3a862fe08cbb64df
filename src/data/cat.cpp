// Lookups over the catalogue tables, and the build information.
#include "data/cat.h"

#include <algorithm>

#include "platform/core/files.h"
#include "platform/core/ini.h"

namespace zb {

// The other overload only picks an address and writes nothing, so const can be cast away here; the
// result becomes a pointer to const again.
const double* CarDef::stat(std::string_view key) const { return const_cast<CarDef*>(this)->stat(key); }
// The pointer leads into this very object and lives no longer than it. An unused upgrade stat, "",
// matches no key and gives nullptr, so check before dereferencing.
double* CarDef::stat(std::string_view key) {
    if (key == "speed") return &speed;
    if (key == "accel") return &accel;
    if (key == "turn") return &turn;
    if (key == "grip") return &grip;
    if (key == "hp") return &hp;
    if (key == "mass") return &mass;
    return nullptr;
}

namespace Cat {

// Linear scan in which the first of any duplicate keys wins. Returning a pointer into the table
// lets callers tell a missing key from a stored empty or zero value.
template <typename T, size_t N>
static const T* find_pair(const std::array<Pair<T>, N>& table, std::string_view key) {
    for (const auto& e : table)
        if (e.first == key) return &e.second;
    return nullptr;
}

// Clamped while still signed, since a negative index turned into size_t would become huge: -1
// gives row 0 and 500 gives row 86.
const CarDef& car(int64_t i) { return CARS[size_t(std::clamp<int64_t>(i, 0, CAR_COUNT - 1))]; }

// Test for -1 before passing the result to car(), which would clamp it to the first row.
int car_index(std::string_view id) {
    for (int i = 0; i < CAR_COUNT; ++i)
        if (CARS[size_t(i)].id == id) return i;
    return -1;
}

// The match is on exact text, so letter case and the leading # must agree with the table's keys.
std::string_view color_name(std::string_view hex) {
    const std::string_view* n = find_pair(COLOR_NAMES, hex);
    return n ? *n : std::string_view();
}
std::string_view color_name(const Color& c) { return color_name(to_hex(c)); }

std::string_view traffic_name(std::string_view model) {
    const std::string_view* n = find_pair(TRAFFIC_NAMES, model);
    return n ? *n : std::string_view();
}
bool has_traffic_name(std::string_view model) { return find_pair(TRAFFIC_NAMES, model) != nullptr; }

int cop_bounty(std::string_view model) {
    const int* v = find_pair(COP_BOUNTY, model);
    return v ? *v : COP_BOUNTY_DEFAULT;
}
int cop_min_stars(std::string_view model) {
    const int* v = find_pair(COP_MIN_STARS, model);
    return v ? *v : 1;
}

// The last threshold reached wins, which relies on STAR_HEAT rising. Heat 70 passes 28 and 68 but
// not 120, so it gives 3; exactly 28 already gives 2.
int star_for_heat(double heat) {
    int star = 1;
    for (size_t i = 1; i < STAR_HEAT.size(); ++i)
        if (heat >= STAR_HEAT[i]) star = int(i) + 1;
    return star;
}

const PaintDef* paint(std::string_view id) {
    for (const auto& p : PAINTS)
        if (p.id == id) return &p;
    return nullptr;
}
const SpecialPaintDef* special_paint(std::string_view id) {
    for (const auto& p : SPECIAL_PAINTS)
        if (p.id == id) return &p;
    return nullptr;
}

// An unknown id silently becomes the first row; has_city_row tells the two cases apart.
const CityDef& city(std::string_view id) {
    for (const auto& c : CITIES)
        if (c.id == id) return c;
    return CITIES[0];
}
bool has_city_row(std::string_view id) {
    for (const auto& c : CITIES)
        if (c.id == id) return true;
    return false;
}

const UpgradeDef* upgrade(std::string_view id) {
    for (const auto& u : UPGRADES)
        if (u.id == id) return &u;
    return nullptr;
}

// Example: price 12300 at level 2 has pct 25 and num 307500; adding 2500 and dividing by 5000
// gives 62 steps, so the exact 3075 becomes 3100.
int upgrade_price(int64_t car_index, int64_t level) {
    // Clamping before subtracting keeps the index within 0..2: level 0 counts as 1 and level 9 as
    // 3.
    size_t l = size_t(std::clamp<int64_t>(level, 1, UPGRADE_MAX) - 1);
    // In whole numbers: price x share / 50, halves away from zero, x 50. The shares are whole
    // percents, so this is exact where a double product could land a hair under a half.
    int64_t pct = int64_t(UPGRADE_SHARE[l] * 100.0 + 0.5);
    int64_t num = int64_t(car(car_index).price) * pct;  // price x share x 100
    int64_t steps = (num + 2500) / 5000;                 // prices are never negative
    // The level's minimum lifts cheap cars: price 1000 at level 1 rounds to 100 but costs 300, and
    // a free starter pays the minimum at each level.
    return int(std::max<int64_t>(steps * 50, UPGRADE_MIN[l]));
}

bool no_stripes(std::string_view model) { return std::find(NO_STRIPES.begin(), NO_STRIPES.end(), model) != NO_STRIPES.end(); }
bool no_spoiler(std::string_view model) { return std::find(NO_SPOILER.begin(), NO_SPOILER.end(), model) != NO_SPOILER.end(); }

// Static, so the returned reference stays valid after the call; callers detect a miss with
// empty().
const CosmeticDef& cosmetic(std::string_view id) {
    static const CosmeticDef empty{};
    for (const auto& c : COSMETICS)
        if (c.id == id) return c;
    return empty;
}

// The pointers lead into the constant table, so the caller frees nothing. An out-of-range index
// uses the model of the nearest row, as in car().
std::vector<const CosmeticDef*> cosmetics_for(int64_t car_index) {
    std::string_view model = car(car_index).model;
    std::vector<const CosmeticDef*> out;
    for (const auto& c : COSMETICS) {
        if (c.id == "spoiler" && no_spoiler(model)) continue;
        if (c.id == "stripes" && no_stripes(model)) continue;
        out.push_back(&c);
    }
    return out;
}

// ---------------------------------------------------------------- build information

static std::string trim(std::string_view s) {
    // Compares against a fixed list, so the locale has no say and the bytes of Persian text are
    // left alone.
    auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && ws(s.front())) s.remove_prefix(1);
    while (!s.empty() && ws(s.back())) s.remove_suffix(1);
    return std::string(s);
}

std::string export_option(const std::string& presets_text, std::string_view option) {
    if (presets_text.empty()) return "";
    ini::ParseResult res = ini::parse(presets_text);
    if (!res.ok) return "";
    std::string first, runnable;
    bool have_first = false, have_runnable = false;
    for (const auto& sec : res.doc.sections()) {
        // Presets are [preset.N] with their options in [preset.N.options].
        const std::string& name = sec.name;
        // "preset." is 7 characters long, so a dot found from position 7 on marks a subsection:
        // "preset.0" passes, "preset.0.options" is skipped.
        if (name.rfind("preset.", 0) != 0 || name.find('.', 7) != std::string::npos) continue;
        if (sec.keys.find("platform") == nullptr || sec.keys.find("platform")->as_text() != "Android") continue;
        const ini::Value* opt = res.doc.get(name + ".options", option);
        if (!opt) continue;
        std::string v = trim(opt->as_text());
        // A blank value counts as unset, leaving a later preset free to supply it.
        if (v.empty()) continue;
        const ini::Value* run = sec.keys.find("runnable");
        if (run && run->as_bool() && !have_runnable) {
            runnable = v;
            have_runnable = true;
        }
        if (!have_first) {
            first = v;
            have_first = true;
        }
    }
    // If preset.0 is not runnable and sets 1.2 while a runnable preset.1 sets 1.3, the answer is
    // 1.3; without a runnable one it is 1.2.
    return have_runnable ? runnable : first;
}

// Works only from src and touches no files or cache. The version comes from the packed text, then
// a development run's export settings, then project_version; with no version file and no export
// value, project_version is still returned but not marked as known.
BuildInfo resolve_build_info(const BuildSources& src) {
    BuildInfo info;
    std::string packed_version = trim(src.version_file);
    if (src.has_version_file && !packed_version.empty()) info.version = packed_version;
    else {
        std::string dev = src.dev_run ? export_option(src.export_presets, "version/name") : "";
        info.version = !dev.empty() ? dev : src.project_version;
    }
    // An empty version can't be compared with anything: it counts as unknown.
    info.version_known = (src.has_version_file ||
                          (src.dev_run && !export_option(src.export_presets, "version/name").empty())) &&
                         !info.version.empty();
    // The package has no project-level fallback: it stays empty when neither source supplies it.
    std::string packed_package = trim(src.package_file);
    if (src.has_package_file && !packed_package.empty()) info.package = packed_package;
    else if (src.dev_run) info.package = export_option(src.export_presets, "package/unique_name");
    return info;
}

namespace {
struct BuildState {
    bool loaded = false;
    bool dev_run = false;
    std::string presets_path;
    BuildInfo info;
};
// Created on first call, so it is ready even for code running during static initialisation.
BuildState& build_state() {
    static BuildState s;
    return s;
}
// Resolves on the first query and then answers from the stored result until loaded is cleared.
const BuildInfo& build_info() {
    BuildState& s = build_state();
    if (!s.loaded) {
        BuildSources src;
        // Presence is recorded apart from the text, so a blank file still differs from an absent
        // one.
        if (auto v = files::read_packed(VERSION_FILE)) {
            src.has_version_file = true;
            src.version_file = *v;
        }
        if (auto p = files::read_packed(PACKAGE_FILE)) {
            src.has_package_file = true;
            src.package_file = *p;
        }
        src.dev_run = s.dev_run;
        if (s.dev_run) {
            std::string path = s.presets_path.empty() ? files::join(files::asset_dir(), EXPORT_PRESETS) : s.presets_path;
            // An unreadable file becomes empty text, for which export_option finds nothing.
            src.export_presets = files::read_text(path).value_or("");
        }
#ifdef ZARBAD_VERSION
        src.project_version = ZARBAD_VERSION;
#endif
        s.info = resolve_build_info(src);
        s.loaded = true;
    }
    return s.info;
}
}  // namespace

// Clearing loaded makes the next query resolve again with the new settings. An empty path selects
// the export settings in the asset folder.
void set_dev_run(bool on, const std::string& export_presets_path) {
    build_state().dev_run = on;
    build_state().presets_path = export_presets_path;
    build_state().loaded = false;
}
void reload_build_info() { build_state().loaded = false; }
// The reference points into the cached record, whose text changes at the first query after a
// reload; copy it to keep the old value.
const std::string& app_version() { return build_info().version; }
bool app_version_known() { return build_info().version_known; }
const std::string& app_package() { return build_info().package; }

}  // namespace Cat
}  // namespace zb
