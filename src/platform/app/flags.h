#pragma once
// The command line: one table of the developer flags that every part of the game adds its own
// to, each with the kind of value it takes; the parser and the usage text both come from it.
// Arguments that are not flags (online=..., device=...) and flags marked to be passed on (the
// test tool's launch argument) are handed to the game as user arguments; any other word that
// begins with "-" is refused.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zb {

// Developer flags of the platform layer.
struct DevFlags {
    bool headless = false;        // --headless: offscreen video and dummy audio, no X server
    int frames = -1;              // --frames N: quit after N frames
    bool fixed_dt = false;        // --fixed-dt: every frame is exactly 1/60 s
    std::string shot;             // --shot FILE.png: write the last frame
    std::vector<std::pair<int, std::string>> shots_at;  // --shot-at N:FILE.png: write frame N too
    std::string data_dir;         // --data-dir DIR: the per-user data folder
    bool pretend_phone = false;   // --phone: behave as on a phone (crash context, safe area, ...)
};

enum class FlagKind {
    Switch,  // no value
    Int,     // a whole decimal number
    Real,    // a decimal number (digits with an optional point: no hex, exponent, nan or inf)
    Text,    // any value but an empty one
};

struct FlagSpec {
    std::string name;        // "--frames"
    FlagKind kind = FlagKind::Switch;
    std::string value_name;  // what the usage calls the value: "N", "FILE.png"
    std::string help;        // one line
    // Numbers: the accepted range, both ends included unless marked open.
    double lo = 0, hi = 0;
    bool lo_open = false;
    // Handed on to the game as a user argument instead of being applied.
    bool pass_on = false;
    // Takes the value (`text` as given; `number` for Int and Real). A Text flag may refuse its
    // value by returning the reason; "" accepts. Switches get "" and 0.
    std::function<std::string(const std::string& text, double number)> apply;
};

struct FlagOutcome {
    bool help = false;                    // --help was given
    std::vector<std::string> errors;      // one line each, naming the flag
    std::vector<std::string> user_args;   // what the game reads itself
};

class FlagTable {
public:
    explicit FlagTable(std::string program = "zarbad");
    void add(FlagSpec spec);
    // "--name VALUE" and "--name=VALUE" both work for flags that take a value.
    FlagOutcome parse(const std::vector<std::string>& args) const;
    FlagOutcome parse(int argc, char** argv) const;
    // The usage text, generated from the table in the order the flags were added.
    std::string usage() const;
    const std::vector<FlagSpec>& specs() const { return specs_; }

private:
    std::string program_;
    std::vector<FlagSpec> specs_;
};

// The platform's flags, stored into `f`.
void add_dev_flags(FlagTable& t, DevFlags& f);

}  // namespace zb
