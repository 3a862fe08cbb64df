// The layout rule: which kind of block stands at a key. A pure function of the key, the world seed
// and the theme; no state, no neighbours, no generator. Online runs hand one seed to several
// devices, so every value here is part of the game.
#include <algorithm>
#include <cmath>

#include "game/city/blocks.h"
#include "platform/core/hash.h"
#include "platform/core/int_math.h"

namespace zb {

// Picks the block kind for a key by hashing coordinates with a per-purpose salt and testing the
// remainder against percentages. kind_at drives the rest: fixed start blocks first, then airports,
// harbours, row features, nature and the spaced specials, and finally a per-theme ladder with a
// tail. Larger features agree across chunks because the coarse cell is hashed instead of the key,
// so each chunk works out the same answer alone. Salts, moduli and the order of tests decide the
// map: changing one rearranges the city for a given seed.
int64_t Blocks::_h(int32_t i, int32_t j, int64_t seed, int32_t salt) {
    // The sum wraps in unsigned arithmetic: a seed near the 64-bit limits must not overflow.
    return abs_wide(hash3(i, j, wrap_i32(int64_t(uint64_t(seed) + uint64_t(int64_t(salt))))));
}

// Keys in the same 3 x 3 cell share one value from 0 to 9. Floor division keeps the cells equal in
// size across zero: keys 0 to 2 fall in cell 0 and keys -3 to -1 in cell -1, where plain division
// would merge -2 to 2 into one.
int64_t Blocks::district_value(int32_t i, int32_t j, int64_t seed) {
    return _h(int32_t(floor_div(i, 3)), int32_t(floor_div(j, 3)), seed, 7) % 10;
}

// Each 10 x 10 cell may hold one region centre, and a region can spill over the cell's edge, so
// the neighbouring cells are searched too. Centres sit 2.5 to 6.5 keys into their cell, so the
// search misses none as long as NATURE_R is at most 13.5. Where regions overlap, the first one
// reached in scan order wins, not the nearest.
Region Blocks::region_at(int32_t i, int32_t j, int64_t seed) {
    const int64_t rx = floor_div(i, 10), ry = floor_div(j, 10);
    for (int64_t gx = rx - 1; gx <= rx + 1; ++gx) {
        for (int64_t gy = ry - 1; gy <= ry + 1; ++gy) {
            const int32_t sx = int32_t(gx), sy = int32_t(gy);
            // About 18 cells in 100 hold a region; the test depends on the cell alone, so all keys
            // around it agree.
            if (_h(sx, sy, seed, 501) % 100 >= 18) continue;
            int64_t cx = 10 * gx + 3 + _h(sx, sy, seed, 502) % 4;
            int64_t cy = 10 * gy + 3 + _h(sx, sy, seed, 503) % 4;
            // Keeps region centres away from the start. Cell (0, 0) never gets one, since its
            // farthest centre (6, 6) is only about 8.49 keys from the origin.
            if (std::sqrt(double(cx) * double(cx) + double(cy) * double(cy)) < 9.0) continue;
            const bool airport = _h(sx, sy, seed, 504) % 100 < 40;
            double mx = double(cx), my = double(cy);
            if (airport) {
                // Rounds down to an even key, also below zero: 13 becomes 12 and -7 becomes -8.
                // The airport then fills two keys each way, and its middle lies half a key further
                // on.
                cx -= pos_mod(cx, 2);
                cy -= pos_mod(cy, 2);
                mx = double(cx) + 0.5;
                my = double(cy) + 0.5;
            }
            const double dx = double(i) - mx, dy = double(j) - my;
            const double dist = std::sqrt(dx * dx + dy * dy);
            if (dist >= NATURE_R) continue;
            Region r;
            // Full strength up to NATURE_CORE keys from the middle, then a straight fall to 0 at
            // NATURE_R. Keys at or beyond NATURE_R were skipped above, so a region that is
            // returned has a level above 0.
            r.level = std::clamp((NATURE_R - dist) / (NATURE_R - NATURE_CORE), 0.0, 1.0);
            r.airport = airport && cx <= i && i <= cx + 1 && cy <= j && j <= cy + 1;
            return r;
        }
    }
    // No region reaches this key; kind_at relies on the default having level 0 and no airport.
    return Region{};
}

// Harbours fill whole 2 x 2 groups: only the group's coordinates enter the hash, so its four keys
// give the same answer.
bool Blocks::is_harbor(int32_t i, int32_t j, int64_t seed) {
    if (theme == "isfahan" || theme == "tabriz" || theme == "shiraz" || theme == "mashhad" || theme == "ahvaz" ||
        theme == "kermanshah")
        return false;
    const int64_t gx = floor_div(i, 2), gy = floor_div(j, 2);
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) {
            const int64_t x = 2 * gx + a, z = 2 * gy + b;
            // One key within two steps of the origin rules out the whole group, so a harbour is
            // never cut in half. Group (1, 0) is dropped because it contains (2, 0), while group
            // (1, 1) starts at (2, 2) and may be a harbour.
            if ((x < 0 ? -x : x) + (z < 0 ? -z : z) <= 2) return false;
        }
    return _h(int32_t(gx), int32_t(gy), seed, 31) % 12 == 0;
}

// The column is not a parameter, so a feature runs along the whole row. Each band of 8 rows has at
// most one, and an empty string means none.
std::string Blocks::row_feature(int32_t j, int64_t seed) {
    const int64_t b64 = floor_div(j, 8);
    // Bands 0 and -1 cover rows -8 to 7, which keeps features away from the start blocks.
    if (b64 == 0 || b64 == -1) return "";
    const int32_t b = int32_t(b64);
    if (_h(b, 0, seed, 401) % 100 >= 26) return "";
    // The row lies 1 to 6 into its band, never on the band's edge, so two features are at least 3
    // rows apart. In band 2 it is one of rows 17 to 22.
    const int64_t row = 8 * b64 + 1 + _h(b, 1, seed, 402) % 6;
    if (int64_t(j) != row) return "";
    const int64_t t = _h(b, 2, seed, 403) % 100;
    // The thresholds are cumulative, so each share is the gap to the one before: here 45% river,
    // 40% boulevard and 15% rail.
    if (theme == "isfahan") return t < 45 ? "river" : t < 85 ? "boulevard" : "rail";
    if (theme == "kermanshah") return t < 25 ? "river" : t < 60 ? "boulevard" : t < 90 ? "highway" : "rail";
    if (theme == "shomal") return t < 40 ? "river" : t < 70 ? "boulevard" : t < 90 ? "highway" : "rail";
    if (theme == "ahvaz") return t < 55 ? "river" : t < 80 ? "boulevard" : t < 90 ? "rail" : "highway";
    return t < 34 ? "rail" : t < 68 ? "boulevard" : "highway";
}

// Offers at most one key per size x size cell, in pct of 100 cells. It uses salt, salt + 1 and
// salt + 2, so callers' salts must be at least 3 apart to stay independent. size must exceed 2, or
// the remainder below divides by zero.
bool Blocks::_spaced(int32_t i, int32_t j, int64_t seed, int32_t size, int32_t salt, int32_t pct) {
    // Widened before negating, because the lowest 32-bit key has no positive counterpart in 32
    // bits.
    const int64_t ai = i < 0 ? -int64_t(i) : int64_t(i), aj = j < 0 ? -int64_t(j) : int64_t(j);
    if (std::max(ai, aj) <= 3) return false;
    const int64_t gx = floor_div(i, size), gy = floor_div(j, size);
    const int32_t sx = int32_t(gx), sy = int32_t(gy);
    if (_h(sx, sy, seed, salt + 2) % 100 >= pct) return false;
    // The offset runs from 1 to size - 2, off the cell's border, so two blocks of one kind are at
    // least 3 keys apart along each axis in which their cells differ.
    const int64_t ki = size * gx + 1 + _h(sx, sy, seed, salt) % (size - 2);
    const int64_t kj = size * gy + 1 + _h(sx, sy, seed, salt + 1) % (size - 2);
    return ki == i && kj == j;
}

namespace {
// One ladder step: the kind for h up to and including `to`.
struct Step {
    // Steps must stand in rising order, since the first match wins. kind_at has already used up 0
    // to 9, so a first step of 10 covers a single value, or 1%.
    int to;
    const char* plain;
    const char* old;  // in an old quarter
};

// The tail of a ladder, past its last step, for d (the district value).
std::string tail(const std::string& theme, int64_t d, bool old) {
    if (theme == "isfahan") return old ? "old" : (d == 8 ? "park" : "city");
    const bool four = theme == "tabriz" || theme == "shiraz" || theme == "kermanshah" || theme == "shomal";
    if (four) return d == 8 ? "park" : d == 9 ? "tower" : "city";
    if (old) return "city";
    return d == 8 ? "park" : (d == 9 || d == 0) ? "tower" : "city";
}

// The tables are built once and live until the program ends, so the reference stays valid. A theme
// without a table of its own gets TEHRAN, matching the fallback in landmarks.
const std::vector<Step>& ladder(const std::string& theme) {
    static const std::vector<Step> TEHRAN = {{11, "azadi", "azadi"},         {13, "mosque", "mosque"},
                                             {16, "bazaar", "mosque"},       {17, "milad", "mosque"},
                                             {23, "construction", "bazaar"}, {25, "construction", "construction"},
                                             {31, "parking", "parking"},     {44, "park", "park"}};
    static const std::vector<Step> ISFAHAN = {{10, "naqsh", "naqsh"},          {11, "menar", "menar"},
                                              {20, "mosque", "mosque"},        {25, "bazaar", "mosque"},
                                              {27, "bazaar", "bazaar"},        {33, "construction", "bazaar"},
                                              {35, "construction", "construction"}, {39, "parking", "parking"},
                                              {51, "park", "park"}};
    static const std::vector<Step> MASHHAD = {{10, "razavi", "razavi"},   {11, "ferdowsi", "ferdowsi"},
                                              {18, "mosque", "mosque"},   {21, "bazaar", "mosque"},
                                              {25, "bazaar", "bazaar"},   {27, "construction", "bazaar"},
                                              {29, "parking", "bazaar"},  {31, "parking", "parking"},
                                              {45, "park", "park"}};
    static const std::vector<Step> AHVAZ = {{10, "oilfield", "oilfield"},   {11, "sefid", "sefid"},
                                            {15, "mosque", "mosque"},       {19, "bazaar", "mosque"},
                                            {23, "bazaar", "bazaar"},       {26, "falafel", "bazaar"},
                                            {27, "construction", "bazaar"}, {28, "construction", "construction"},
                                            {30, "parking", "parking"},     {45, "park", "park"}};
    // The ladders that never look at old quarters use the same kind in both columns.
    static const std::vector<Step> TABRIZ = {{11, "arg", "arg"},         {20, "kabud", "kabud"},
                                             {30, "bazaar", "bazaar"},   {32, "construction", "construction"},
                                             {36, "parking", "parking"}, {48, "park", "park"}};
    static const std::vector<Step> SHIRAZ = {{10, "karim", "karim"},     {11, "persepolis", "persepolis"},
                                             {21, "pink", "pink"},       {27, "bazaar", "bazaar"},
                                             {29, "construction", "construction"}, {33, "parking", "parking"},
                                             {47, "park", "park"}};
    static const std::vector<Step> KERMANSHAH = {{10, "tekyeh", "tekyeh"},   {11, "bisotun", "bisotun"},
                                                 {16, "mosque", "mosque"},   {24, "bazaar", "bazaar"},
                                                 {32, "zagros", "zagros"},   {34, "construction", "construction"},
                                                 {37, "parking", "parking"}, {55, "park", "park"}};
    static const std::vector<Step> SHOMAL = {{10, "imamzadeh", "imamzadeh"}, {11, "masuleh", "masuleh"},
                                             {13, "kolah", "kolah"},         {15, "borjsaat", "borjsaat"},
                                             {18, "sisangan", "sisangan"},   {21, "mosque", "mosque"},
                                             {25, "bazaar", "bazaar"},       {35, "forest", "forest"},
                                             {40, "tea", "tea"},             {45, "paddy", "paddy"},
                                             {47, "construction", "construction"}, {49, "parking", "parking"},
                                             {65, "park", "park"}};
    if (theme == "isfahan") return ISFAHAN;
    if (theme == "mashhad") return MASHHAD;
    if (theme == "ahvaz") return AHVAZ;
    if (theme == "tabriz") return TABRIZ;
    if (theme == "shiraz") return SHIRAZ;
    if (theme == "kermanshah") return KERMANSHAH;
    if (theme == "shomal") return SHOMAL;
    return TEHRAN;
}

// The two blocks kind_at puts at fixed keys: first at (1, -1), second at (-1, -1).
struct Landmarks {
    const char* first;
    const char* second;
};
Landmarks landmarks(const std::string& theme) {
    if (theme == "isfahan") return {"naqsh", "menar"};
    if (theme == "tabriz") return {"elgoli", "saat"};
    if (theme == "shiraz") return {"hafez", "quran"};
    if (theme == "mashhad") return {"haram", "koohsangi"};
    if (theme == "ahvaz") return {"sefid", "naft"};
    if (theme == "shomal") return {"shahrdari", "imamzadeh"};
    if (theme == "kermanshah") return {"taqbostan", "tekyeh"};
    return {"azadi", "milad"};
}

struct Special {
    const char* kind;
    int32_t size, salt, pct;
};
// Order is priority: where two candidates meet on one key, the earlier entry takes it. pct counts
// cells, not keys, so plaza offers a block in 80 of 100 cells of 49 keys. The salt 611 also
// identifies metro in kind_at and theme_kinds, so it must change in all three places together.
const Special SPECIALS[] = {{"plaza", 7, 601, 80},    {"metro", 8, 611, 85},  {"industrial", 8, 621, 80},
                            {"carwash", 9, 631, 75},  {"stunt", 9, 641, 75},  {"school", 10, 651, 70},
                            {"funfair", 12, 661, 65}};
}  // namespace

// The first matching rule wins, so the start keys stay fixed whatever the seed. Airports and
// harbours interrupt a feature row, while the row itself runs on through nature.
std::string Blocks::kind_at(int32_t i, int32_t j, int64_t seed) {
    if (i == 0 && j == 0) return "bank";
    if (i == 1 && j == 1) return "gas";
    if (i == -1 && j == 1) return "repair";
    if (i == 1 && j == -1) return landmarks(theme).first;
    if (i == -1 && j == -1) return landmarks(theme).second;

    const Region reg = region_at(i, j, seed);
    if (reg.airport) return "airport";
    if (is_harbor(i, j, seed)) return "harbor";
    std::string row = row_feature(j, seed);
    if (!row.empty()) return row;
    if (reg.level > 0.0) return "nature";

    const bool no_metro = theme == "shomal" || theme == "kermanshah";
    for (const Special& s : SPECIALS) {
        if (no_metro && s.salt == 611) continue;
        if (_spaced(i, j, seed, s.size, s.salt, s.pct)) return s.kind;
    }

    // A fresh roll from 0 to 99 for this key alone: 0 to 4 gives repair and 5 to 9 gives gas, in
    // each theme.
    const int64_t h = _h(i, j, seed, 0) % 100;
    if (h < 5) return "repair";
    if (h < 10) return "gas";
    const int64_t d = district_value(i, j, seed);
    // District values 6 and 7 mark an old quarter, so its 3 x 3 keys switch ladder column
    // together.
    const bool old = d == 6 || d == 7;
    // In the TEHRAN table, h = 20 passes 11, 13, 16 and 17 and stops at 23: construction, or
    // bazaar in an old quarter. From 45 up no step matches and the tail decides.
    for (const Step& s : ladder(theme))
        if (h <= s.to) return old ? s.old : s.plain;
    return tail(theme, d, old);
}

// Lists the kinds kind_at can give in theme t, without duplicates and in order of first mention.
// It repeats the theme conditions of is_harbor, row_feature and the metro exclusion by hand, so a
// change there must be made here too.
std::vector<std::string> Blocks::theme_kinds(const std::string& t) {
    std::vector<std::string> out;
    auto add = [&](const std::string& k) {
        if (std::find(out.begin(), out.end(), k) == out.end()) out.push_back(k);
    };
    const Landmarks lm = landmarks(t);
    for (const char* k : {"bank", "gas", "repair", lm.first, lm.second, "airport"}) add(k);
    if (!(t == "isfahan" || t == "tabriz" || t == "shiraz" || t == "mashhad" || t == "ahvaz" || t == "kermanshah"))
        add("harbor");
    if (t == "isfahan" || t == "kermanshah" || t == "shomal" || t == "ahvaz") add("river");
    add("boulevard");
    add("rail");
    if (t != "isfahan") add("highway");
    add("nature");
    for (const Special& s : SPECIALS)
        if (!((t == "shomal" || t == "kermanshah") && s.salt == 611)) add(s.kind);
    for (const Step& s : ladder(t)) {
        add(s.plain);
        add(s.old);
    }
    // Tries each district value with both quarter flags, which gathers the tail's kinds without
    // copying its conditions.
    for (int64_t d = 0; d < 10; ++d) {
        add(tail(t, d, false));
        add(tail(t, d, true));
    }
    return out;
}

// A hand-kept list across the themes: a kind added to a ladder, the landmarks, the specials or the
// row features has to be added here as well.
const std::vector<std::string>& Blocks::all_kinds() {
    static const std::vector<std::string> K = {
        "bank", "tower", "old", "city", "gas", "repair", "plaza", "metro", "industrial", "carwash", "stunt",
        "school", "funfair", "mosque", "razavi", "bazaar", "construction", "parking", "park", "harbor", "azadi",
        "milad", "menar", "naqsh", "saat", "elgoli", "arg", "kabud", "shahrdari", "imamzadeh", "masuleh", "kolah",
        "borjsaat", "sisangan", "forest", "tea", "paddy", "taqbostan", "tekyeh", "bisotun", "zagros", "rail",
        "boulevard", "river", "highway", "nature", "airport", "sefid", "naft", "oilfield", "falafel", "haram",
        "koohsangi", "ferdowsi", "hafez", "quran", "pink", "karim", "persepolis"};
    return K;
}

}  // namespace zb
