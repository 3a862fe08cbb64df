// Views of the game data and the player profile: profile files, Persian numbers, name checks and
// catalogue rows.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "data/cat.h"
#include "data/fa.h"
#include "data/name_rules.h"
#include "data/save.h"
#include "platform/core/clock.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/rng.h"
#include "tool.h"

using namespace zbtool;
using json = nlohmann::ordered_json;

namespace {

// Prints profile data, Persian numbers, name-rule results and catalogue rows for the command line.
// The profile subcommands share load_profile, which gives either a filled Save or an error text;
// dump then passes the saved document's sections through to_json. JSON results and the errors from
// fail_json leave through print_json on stdout, while usage messages go to stderr with exit code
// 2.
void print_json(const json& j) {
    // The replace handler puts U+FFFD in place of bytes that are not valid UTF-8; the default
    // handler would throw on them. The false argument leaves non-ASCII text unescaped, so Persian
    // stays readable.
    std::string out = j.dump(2, ' ', false, json::error_handler_t::replace);
    std::printf("%s\n", out.c_str());
}

// The error object goes to stdout, where the result would have been, and the returned 1 is the
// exit code callers pass straight on.
int fail_json(const std::string& what) {
    print_json(json{{"error", what}});
    return 1;
}

// Lists and maps recurse, so nesting in the config value is kept in the JSON.
json to_json(const zb::ini::Value& v) {
    using T = zb::ini::Value::Type;
    switch (v.type()) {
        case T::Nil: return nullptr;
        case T::Bool: return v.as_bool();
        case T::Int: return v.as_int();
        case T::Real: {
            double d = v.as_real();
            // JSON has no infinity or NaN, so such a value comes out as null.
            return std::isfinite(d) ? json(d) : json(nullptr);
        }
        case T::Text: return v.as_text();
        case T::List: {
            json a = json::array();
            for (const auto& item : v.as_list()) a.push_back(to_json(item));
            return a;
        }
        case T::Map: {
            // The json alias is ordered_json, which keeps insertion order, so keys come out in the
            // order entries() gives them.
            json o = json::object();
            for (const auto& [k, item] : v.as_map().entries()) o[k] = to_json(item);
            return o;
        }
    }
    return nullptr;
}

// Loads a profile file as the game does (its limits, a damaged header's progress found where it
// was left) through every migration, with no start-up draws and no save. A slot that names no
// template is redrawn from a fixed seed, so the output is the same on every run.
struct Loaded {
    // Null when loading failed, and error then says why. Callers test this pointer, not the text.
    std::unique_ptr<zb::Save> save;
    std::string error;
};
// Reads, parses and checks for a progress section in that order, and each failure returns with
// save still null. A damaged header or numbers out of range only give a warning on stderr, and the
// load goes on.
Loaded load_profile(const std::string& path) {
    // The Save handed back gets a pointer to this generator through its options, so the generator
    // must outlive this call. Being static, it is seeded once per process: a second load in the
    // same run would go on from where the first left it.
    static zb::Rng rng(1);
    Loaded out;
    auto text = zb::files::read_text(path, zb::Save::FILE_MAX_BYTES);
    if (!text) {
        out.error = "cannot read " + path;
        return out;
    }
    zb::ProfileText pt = zb::Save::read_profile_text(*text);
    if (!pt.parsed) {
        out.error = "line " + std::to_string(pt.line) + ": " + pt.error;
        return out;
    }
    if (!pt.progress) {  // the game takes such a file for a damaged one, too
        out.error = "no progress section";
        return out;
    }
    // Read, but not whole: said beside the output, as the game says it in its load result.
    if (pt.header_damaged) std::fprintf(stderr, "zarbad-tool: %s: progress header damaged\n", path.c_str());
    if (pt.bad_values)
        std::fprintf(stderr, "zarbad-tool: %s: line %d: %d number(s) out of range\n", path.c_str(), pt.bad_line,
                     pt.bad_values);
    zb::SaveOptions opts;
    opts.rng = &rng;
    out.save = std::make_unique<zb::Save>(opts);  // no path: nothing is ever written
    out.save->apply_document(pt.doc);
    return out;
}

int profile_usage() {
    std::fprintf(stderr, "usage: zarbad-tool profile dump FILE | roundtrip IN OUT | cloud FILE\n");
    return 2;
}

// A whole number is taken as an index and never tried as an id: 0 to CAR_COUNT - 1 pass, and
// CAR_COUNT itself gives -1. Other text is looked up as an id. Callers treat a negative result as
// an unknown car.
int car_arg(const std::string& s) {
    long long i;
    if (to_int(s, &i)) return i >= 0 && i < zb::Cat::CAR_COUNT ? int(i) : -1;
    return zb::Cat::car_index(s);
}

}  // namespace

// A subcommand must match both its name and its exact argument count; anything else falls through
// to the usage text at the end.
static Command profile_cmd("profile", "profile dump FILE | roundtrip IN OUT | cloud FILE   the profile file", [](const Args& a) {
    if (a.empty()) return profile_usage();
    const std::string& sub = a[0];
    if (sub == "dump" && a.size() == 2) {
        Loaded l = load_profile(a[1]);
        if (!l.save) return fail_json(l.error);
        // The document is made from the loaded Save, so the dump shows the state after migrations,
        // not the file's own text.
        zb::ini::Document doc = l.save->to_document();
        json j = json::object();
        // The section's keys are wrapped in a Value so that to_json handles a section like a
        // nested map.
        for (const auto& sec : doc.sections()) j[sec.name] = to_json(zb::ini::Value(sec.keys));
        print_json(j);
        return 0;
    }
    if (sub == "roundtrip" && a.size() == 3) {
        Loaded l = load_profile(a[1]);
        if (!l.save) return fail_json(l.error);
        // A failed load is reported as JSON, but a failed write only on stderr; both exit with 1.
        if (!zb::files::write_atomic(a[2], l.save->file_text())) {
            std::fprintf(stderr, "zarbad-tool: cannot write %s\n", a[2].c_str());
            return 1;
        }
        return 0;
    }
    if (sub == "cloud" && a.size() == 2) {
        Loaded l = load_profile(a[1]);
        if (!l.save) return fail_json(l.error);
        std::fputs(l.save->cloud_text().c_str(), stdout);
        return 0;
    }
    return profile_usage();
});

static Command fa_cmd("fa", "fa num N [--nogroup] | time SECONDS | digits TEXT   Persian numbers", [](const Args& a) {
    // The optional flag may follow the number, so this form takes two or more arguments while the
    // others need exactly two.
    if (a.size() >= 2 && a[0] == "num") {
        long long n;
        if (!to_int(a[1], &n)) {
            std::fprintf(stderr, "zarbad-tool: not a whole number: %s\n", a[1].c_str());
            return 2;
        }
        std::printf("%s\n", zb::Fa::num(n, !has_flag(a, "--nogroup")).c_str());
        return 0;
    }
    if (a.size() == 2 && a[0] == "time") {
        double s;
        if (!to_double(a[1], &s)) {
            std::fprintf(stderr, "zarbad-tool: not a number: %s\n", a[1].c_str());
            return 2;
        }
        std::printf("%s\n", zb::Fa::time(s).c_str());
        return 0;
    }
    if (a.size() == 2 && a[0] == "digits") {
        std::printf("%s\n", zb::Fa::digits(a[1]).c_str());
        return 0;
    }
    std::fprintf(stderr, "usage: zarbad-tool fa num N [--nogroup] | time SECONDS | digits TEXT\n");
    return 2;
});

static Command name_cmd("name", "name check TEXT | clean TEXT | normalize TEXT   the name rules", [](const Args& a) {
    if (a.size() == 2 && a[0] == "check") {
        std::string r = zb::NameRules::check(a[1]);
        // An empty result means the name passed. A refused name prints the text from check and
        // still exits with 0, so a script has to read the output.
        std::printf("%s\n", r.empty() ? "ok" : r.c_str());
        return 0;
    }
    if (a.size() == 2 && a[0] == "clean") {
        std::printf("%s\n", zb::NameRules::clean(a[1]).c_str());
        return 0;
    }
    if (a.size() == 2 && a[0] == "normalize") {
        std::printf("%s\n", zb::NameRules::normalize(a[1]).c_str());
        return 0;
    }
    std::fprintf(stderr, "usage: zarbad-tool name check TEXT | clean TEXT | normalize TEXT\n");
    return 2;
});

static Command cat_cmd("cat", "cat car ID_OR_INDEX | upgrade-price CAR PART LEVEL   catalogue rows", [](const Args& a) {
    if (a.size() == 2 && a[0] == "car") {
        int i = car_arg(a[1]);
        if (i < 0) return fail_json("no car " + a[1]);
        const zb::CarDef& c = zb::Cat::CARS[size_t(i)];
        // The cast on hp makes it print as a whole number, whatever numeric type the field has.
        json j = {{"index", i}, {"id", c.id}, {"name", c.name}, {"price", c.price}, {"model", c.model},
                  {"color", c.color}, {"speed", c.speed}, {"accel", c.accel}, {"turn", c.turn},
                  {"grip", c.grip}, {"hp", int64_t(c.hp)}, {"mass", c.mass}, {"desc", c.desc}};
        print_json(j);
        return 0;
    }
    if (a.size() == 4 && a[0] == "upgrade-price") {
        int i = car_arg(a[1]);
        long long level;
        if (i < 0) return fail_json("no car " + a[1]);
        // The part name is only checked to exist; the price printed below comes from the car and
        // the level.
        if (!zb::Cat::upgrade(a[2])) return fail_json("no upgrade part " + a[2]);
        if (!to_int(a[3], &level)) return fail_json("not a level: " + a[3]);
        std::printf("%d\n", zb::Cat::upgrade_price(i, level));
        return 0;
    }
    std::fprintf(stderr, "usage: zarbad-tool cat car ID_OR_INDEX | upgrade-price CAR PART LEVEL\n");
    return 2;
});
