// The table from block kind to its parcel builder. Every kind the layout rule can give has a row;
// a kind without one builds the generic city block.
#include <string_view>
#include <unordered_map>

#include "game/city/blocks.h"

namespace zb {

namespace {
using Builder = void (*)(Blocks&);

// Both has_builder and _parcel read the table through this one accessor, so the test for a row and
// the dispatch itself can't disagree about which kinds are listed.
const std::unordered_map<std::string_view, Builder>& builders() {
    // Built once, on the first call, and kept for the rest of the run. The keys are views that own
    // no text, which works because each one points at a string literal; a key made from a
    // temporary std::string would dangle. The lambdas capture nothing, so they convert to plain
    // Builder pointers. Two pairs of kinds share a method and differ only in the flag passed:
    // "mosque" and "razavi", "naft" and "oilfield". A repeated key would compile, but only one of
    // its rows would be kept.
    static const std::unordered_map<std::string_view, Builder> T = {
        {"bank", [](Blocks& b) { b._bank(); }},
        {"tower", [](Blocks& b) { b._towers(); }},
        {"old", [](Blocks& b) { b._old_town(); }},
        {"city", [](Blocks& b) { b._city(); }},
        {"gas", [](Blocks& b) { b._gas(); }},
        {"repair", [](Blocks& b) { b._repair(); }},
        {"plaza", [](Blocks& b) { b._plaza(); }},
        {"metro", [](Blocks& b) { b._metro(); }},
        {"industrial", [](Blocks& b) { b._industrial(); }},
        {"carwash", [](Blocks& b) { b._carwash(); }},
        {"stunt", [](Blocks& b) { b._stunt(); }},
        {"school", [](Blocks& b) { b._school(); }},
        {"funfair", [](Blocks& b) { b._funfair(); }},
        {"mosque", [](Blocks& b) { b._mosque(false); }},
        {"razavi", [](Blocks& b) { b._mosque(true); }},
        {"bazaar", [](Blocks& b) { b._bazaar(); }},
        {"construction", [](Blocks& b) { b._construction(); }},
        {"parking", [](Blocks& b) { b._parking(); }},
        {"park", [](Blocks& b) { b._park(); }},
        {"harbor", [](Blocks& b) { b._harbor(); }},
        {"azadi", [](Blocks& b) { b._azadi(); }},
        {"milad", [](Blocks& b) { b._milad(); }},
        {"menar", [](Blocks& b) { b._menar(); }},
        {"naqsh", [](Blocks& b) { b._naqsh(); }},
        {"saat", [](Blocks& b) { b._saat(); }},
        {"elgoli", [](Blocks& b) { b._elgoli(); }},
        {"arg", [](Blocks& b) { b._arg(); }},
        {"kabud", [](Blocks& b) { b._kabud(); }},
        {"shahrdari", [](Blocks& b) { b._shahrdari(); }},
        {"imamzadeh", [](Blocks& b) { b._imamzadeh(); }},
        {"masuleh", [](Blocks& b) { b._masuleh(); }},
        {"kolah", [](Blocks& b) { b._kolah(); }},
        {"borjsaat", [](Blocks& b) { b._borjsaat(); }},
        {"sisangan", [](Blocks& b) { b._sisangan(); }},
        {"forest", [](Blocks& b) { b._forest(); }},
        {"tea", [](Blocks& b) { b._tea(); }},
        {"paddy", [](Blocks& b) { b._paddy(); }},
        {"taqbostan", [](Blocks& b) { b._taqbostan(); }},
        {"tekyeh", [](Blocks& b) { b._tekyeh(); }},
        {"bisotun", [](Blocks& b) { b._bisotun(); }},
        {"zagros", [](Blocks& b) { b._zagros(); }},
        {"rail", [](Blocks& b) { b._rail(); }},
        {"boulevard", [](Blocks& b) { b._boulevard(); }},
        {"river", [](Blocks& b) { b._river(); }},
        {"highway", [](Blocks& b) { b._highway(); }},
        {"nature", [](Blocks& b) { b._nature(); }},
        {"airport", [](Blocks& b) { b._airport(); }},
        {"sefid", [](Blocks& b) { b._sefid(); }},
        {"naft", [](Blocks& b) { b._naft(true); }},
        {"oilfield", [](Blocks& b) { b._naft(false); }},
        {"falafel", [](Blocks& b) { b._falafel(); }},
        {"haram", [](Blocks& b) { b._haram(); }},
        {"koohsangi", [](Blocks& b) { b._koohsangi(); }},
        {"ferdowsi", [](Blocks& b) { b._ferdowsi(); }},
        {"hafez", [](Blocks& b) { b._hafez(); }},
        {"quran", [](Blocks& b) { b._quran(); }},
        {"pink", [](Blocks& b) { b._pink(); }},
        {"karim", [](Blocks& b) { b._karim(); }},
        {"persepolis", [](Blocks& b) { b._persepolis(); }},
    };
    return T;
}
}  // namespace

// An exact, case-sensitive match. False doesn't mean that _parcel would build nothing, only that
// it would take the fallback; "city" has a row of its own and so gives true.
bool Blocks::has_builder(const std::string& k) { return builders().count(k) != 0; }

// Looks up this block's kind and runs the matching builder on this same object, so kind must be
// set before the call. For example, "oilfield" finds its row and ends in _naft(false).
void Blocks::_parcel() {
    const auto& t = builders();
    const auto it = t.find(kind);
    // Tested before the iterator is used, since dereferencing end() is undefined.
    if (it == t.end())
        _city();
    else
        it->second(*this);
}

}  // namespace zb
