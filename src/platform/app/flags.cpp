/*
 * Turns the command line into a FlagOutcome by matching words that begin with "--" against a table
 * of FlagSpec entries filled through add(). parse() sorts the words into user arguments, errors
 * and flags, checks a flag's value by its kind, then hands it to the entry's apply callback, which
 * does the storing. An error is noted and parsing goes on, so good flags before and after a bad
 * one still take effect. usage() reads the same table, and add_dev_flags() has to run before
 * parse() for the platform's flags to be known.
 */
#include "platform/app/flags.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/core/log_text.h"
#include "platform/core/parse_real.h"

namespace zb {

namespace {

// Decimal only: an optional minus, digits, and for reals an optional point with digits.
bool decimal_text(const std::string& v, bool real) {
    size_t i = 0;
    if (i < v.size() && v[i] == '-') ++i;
    size_t digits = 0;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i, ++digits;
    if (real && i < v.size() && v[i] == '.') {
        ++i;
        while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i, ++digits;
    }
    // One digit on either side of the point is enough: "5.", ".5" and "-.5" pass as reals, while
    // "-" and "." fail with no digit counted. Anything left over, such as the "e3" of "1e3", fails
    // too.
    return digits > 0 && i == v.size();
}

std::string number_text(double d) {
    char buf[32];
    // to_chars writes the shortest text that reads back as the same double, at most 24 characters,
    // so the buffer cannot run out.
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

// For error messages: lo 0 and hi 2147483647 give "a whole number from 0 to 2147483647", and a
// real with an open lo of 0 and hi 1 gives "a number above 0 up to 1". An infinite hi leaves the
// upper end out.
std::string range_text(const FlagSpec& s) {
    const bool whole = s.kind == FlagKind::Int;
    std::string what = whole ? "a whole number" : "a number";
    const bool upper = std::isfinite(s.hi);
    if (s.lo_open) what += " above " + number_text(s.lo);
    else what += " from " + number_text(s.lo);
    if (upper) what += (s.lo_open ? " up to " : " to ") + number_text(s.hi);
    return what;
}

std::string shown(const std::string& v) { return log_escape(v, 80); }

}  // namespace

FlagTable::FlagTable(std::string program) : program_(std::move(program)) {}

void FlagTable::add(FlagSpec spec) { specs_.push_back(std::move(spec)); }

FlagOutcome FlagTable::parse(int argc, char** argv) const {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse(args);
}

FlagOutcome FlagTable::parse(const std::vector<std::string>& args) const {
    FlagOutcome out;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.empty() || a[0] != '-') {
            out.user_args.push_back(a);  // online=..., device=...: the game's own
            continue;
        }
        if (a.rfind("--", 0) != 0) {
            // -h, -x: meant as a flag, and no game argument begins so.
            out.errors.push_back("unknown argument " + shown(a));
            continue;
        }
        // Checked before the table is searched and only as the whole word; the rest of the line is
        // still parsed.
        if (a == "--help") {
            out.help = true;
            continue;
        }
        // The first "=" ends the name, so "--shot=a=b.png" gives the value "a=b.png".
        const size_t eq = a.find('=');
        const std::string name = eq == std::string::npos ? a : a.substr(0, eq);
        const FlagSpec* spec = nullptr;
        // The search does not stop at a match, so of two entries with the same name the one added
        // later is used.
        for (const auto& s : specs_)
            if (s.name == name) spec = &s;
        if (!spec) {
            out.errors.push_back("unknown flag " + shown(a));
            continue;
        }
        if (spec->kind == FlagKind::Switch) {
            if (eq != std::string::npos) {
                out.errors.push_back(spec->name + " takes no value");
                continue;
            }
            if (spec->pass_on) out.user_args.push_back(a);
            else if (spec->apply) spec->apply("", 0);
            continue;
        }
        std::string v;
        if (eq != std::string::npos) {
            v = a.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            // The next word is the value whatever it begins with, which lets a negative number
            // follow as "--name -5". Moving i on keeps that word from being parsed again as an
            // argument of its own.
            v = args[++i];
        } else {
            out.errors.push_back(spec->name + " needs a value (" + spec->value_name + ")");
            continue;
        }
        if (v.empty()) {
            out.errors.push_back(spec->name + " needs a value (" + spec->value_name + "), got an empty one");
            continue;
        }
        if (spec->kind == FlagKind::Text) {
            const std::string why = spec->apply ? spec->apply(v, 0) : std::string();
            if (!why.empty()) out.errors.push_back(spec->name + ": " + why);
            continue;
        }
        const bool real = spec->kind == FlagKind::Real;
        double d = 0;
        bool ok = decimal_text(v, real);
        if (ok && real) {
            ok = parse_real(v, &d) == RealParse::Ok && std::isfinite(d);
        } else if (ok) {
            // A number too long for long long makes from_chars report an error, so it ends in the
            // same range message as any other refused value.
            long long n = 0;
            auto r = std::from_chars(v.data(), v.data() + v.size(), n);
            ok = r.ec == std::errc() && r.ptr == v.data() + v.size();
            d = double(n);
        }
        // Both ends count as inside unless lo is open: 0 passes with a closed lo of 0 and fails
        // with an open one.
        if (ok) ok = (spec->lo_open ? d > spec->lo : d >= spec->lo) && d <= spec->hi;
        if (!ok) {
            out.errors.push_back(spec->name + " wants " + range_text(*spec) + ", got " + shown(v));
            continue;
        }
        if (spec->apply) spec->apply(v, d);
    }
    return out;
}

std::string FlagTable::usage() const {
    std::string u = "usage: " + program_ + " [flags] [online=URL] [device=ID]\n\nflags:\n";
    size_t width = 0;
    auto head = [](const FlagSpec& s) { return s.kind == FlagKind::Switch ? s.name : s.name + " " + s.value_name; };
    // The help column starts two spaces after the longest head. Among the platform's flags that is
    // "--shot-at N:FILE.png" with 20 characters, so "--help" with its 6 is followed by 16 spaces.
    for (const auto& s : specs_) width = std::max(width, head(s).size());
    width = std::max(width, std::string("--help").size());
    auto line = [&](const std::string& h, const std::string& help) {
        u += "  " + h + std::string(width - h.size() + 2, ' ') + help + "\n";
    };
    for (const auto& s : specs_) line(head(s), s.help);
    line("--help", "print this text and exit");
    u += "\nArguments that do not begin with \"-\" (online=..., device=...) go to the game as they are.\n";
    return u;
}

// The callbacks keep pointers and references into f, so f must outlive every parse() of this
// table.
void add_dev_flags(FlagTable& t, DevFlags& f) {
    const double inf = std::numeric_limits<double>::infinity();
    auto on = [](bool* b) { return [b](const std::string&, double) { *b = true; return std::string(); }; };
    auto text = [](std::string* s) { return [s](const std::string& v, double) { *s = v; return std::string(); }; };
    t.add({"--headless", FlagKind::Switch, "", "offscreen video and dummy audio, no X server needed", 0, 0, false, false,
           on(&f.headless)});
    // The upper bound is the largest int, so the range check in parse() makes the cast to int
    // below exact.
    t.add({"--frames", FlagKind::Int, "N", "quit after N frames", 0, double(std::numeric_limits<int>::max()), false, false,
           [&f](const std::string&, double n) { f.frames = int(n); return std::string(); }});
    t.add({"--fixed-dt", FlagKind::Switch, "", "every frame advances exactly 1/60 s, for reproducible runs", 0, 0, false,
           false, on(&f.fixed_dt)});
    t.add({"--shot", FlagKind::Text, "FILE.png", "write the last frame as a PNG", 0, inf, false, false, text(&f.shot)});
    t.add({"--shot-at", FlagKind::Text, "N:FILE.png", "also write frame N (counted from 1) as a PNG (repeatable)", 0, inf,
           false, false, [&f](const std::string& v, double) {
               // For "12:a.png" the colon is at 2, n is "12" and the pair (12, "a.png") is stored.
               // Only the first colon splits, so the file name may hold more of them.
               const size_t colon = v.find(':');
               const std::string n = v.substr(0, colon);
               // The order of these tests matters: stoi runs last, on one to nine digits, so it
               // can neither throw nor overflow (999999999 fits an int). "12:" is refused for its
               // empty name and "0:a.png" for its frame.
               if (colon == std::string::npos || n.empty() || n.size() > 9 || colon + 1 >= v.size() ||
                   n.find_first_not_of("0123456789") != std::string::npos || std::stoi(n) < 1)
                   return std::string("wants N:FILE.png with N a frame from 1");
               f.shots_at.emplace_back(std::stoi(n), v.substr(colon + 1));
               return std::string();
           }});
    t.add({"--data-dir", FlagKind::Text, "DIR", "the per-user data folder lives in DIR", 0, inf, false, false,
           text(&f.data_dir)});
    t.add({"--phone", FlagKind::Switch, "", "behave as on a phone (crash context, safe area, phone-only checks)", 0, 0,
           false, false, on(&f.pretend_phone)});
}

}  // namespace zb
