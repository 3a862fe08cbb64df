// Box figures: the officer on foot, the player's runner and the pedestrians of every city. Each is
// handed out as a body mesh and separate leg and arm meshes hanging from their pivots, so that
// its user can swing the limbs.
#include "game/cast/car_models.h"
#include "game/cast/car_parts.h"
#include "platform/core/int_math.h"

namespace zb {

using namespace parts;

namespace {

// A box from its first corner to its second, all faces but the bottom.
void K(Vox& b, double x0, double y0, double z0, double x1, double y1, double z1, const Color& c) {
    b.cube(glm::dvec3(x0, y0, z0), glm::dvec3(x1, y1, z1), c);
}

Color hx(const char* s) { return hex(s, Color(1, 0, 1, 1)); }

// Figures face +x and stand on y 0. The torso ends at 1.2, exactly where the head begins, so
// changing one height means moving the other.
void torso(Vox& b, const Color& top) { K(b, -0.18, 0.6, -0.26, 0.18, 1.2, 0.26, top); }
void head(Vox& b, const Color& skin) { K(b, -0.16, 1.2, -0.17, 0.18, 1.5, 0.17, skin); }

// The box hangs down from y 0 because its origin is the hip pivot, so a turn about z swings the
// foot and leaves the hip in place. From a pivot at 0.62 the sole ends at 0.02, just above the
// ground. The parameter half is half the width along z.
MeshPtr leg(const Color& trousers, double half = 0.1) {
    Vox b;
    K(b, -0.1, -0.6, -half, 0.1, 0.0, half, trousers);
    return b.commit(Vox::material());
}

// Sleeve and hand hang from the shoulder pivot at y 0 and meet at -0.42. The hand is slightly
// narrower than the sleeve.
MeshPtr arm(const Color& top, const Color& skin) {
    Vox b;
    K(b, -0.1, -0.42, -0.06, 0.1, 0.0, 0.06, top);
    K(b, -0.08, -0.52, -0.05, 0.08, -0.42, 0.05, skin);
    return b.commit(Vox::material());
}

// Every look in full; the last of each list is the kid.
using Look = CarModels::PedLook;
// Order matters here: the first theme is the fallback for unknown names, and a variant number is a
// position in its theme's list, so inserting a look changes who appears for a given number. No
// list may be empty, as pedestrian() wraps the variant by the list's size. The last string of a
// look may be empty but not null, because ped_body reads its first character.
const std::vector<std::pair<std::string, std::vector<Look>>> LOOKS = {
    {"tehran",
     {{"man", "#4a6fa5", "#2b2f3a", "#f0c49a", "#2b1d14", ""},
      {"man", "#c9553d", "#3a3f4a", "#d9a679", "#1c1410", ""},
      {"man", "#e8e2cf", "#4b4636", "#f0c49a", "#3a2a1c", ""},
      {"man", "#5a8f4e", "#252a33", "#c98f62", "#171210", ""},
      {"woman", "#222630", "#222630", "#f0c49a", "#2c2f3d", ""},
      {"woman", "#7a3f5c", "#2a2733", "#d9a679", "#e8e2cf", ""},
      {"woman", "#2f6f6b", "#262a33", "#f0c49a", "#3a3140", ""},
      {"kid", "#e0b41f", "#2d3a55", "#f0c49a", "#3a2a1c", ""}}},
    {"isfahan",
     {{"man", "#2f7f9a", "#3a3f4a", "#f0c49a", "#2b1d14", ""},
      {"man", "#d8c9a3", "#4b4636", "#d9a679", "#1c1410", ""},
      {"man", "#7a4f2e", "#2b2f3a", "#f0c49a", "#3a2a1c", ""},
      {"man", "#e8e2cf", "#2a3a55", "#c98f62", "#171210", ""},
      {"woman", "#1f5f7a", "#222630", "#f0c49a", "#2fb3c4", ""},
      {"woman", "#222630", "#222630", "#d9a679", "#e8e2cf", ""},
      {"woman", "#7a3f5c", "#2a2733", "#f0c49a", "#2f6f9a", ""},
      {"kid", "#2fb3c4", "#2d3a55", "#f0c49a", "#3a2a1c", ""}}},
    {"kermanshah",
     {{"kurd", "#3a3f4a", "#7a7f86", "#d9a679", "#d8d2c0", "#c9302c"},
      {"kurd", "#6b5a4a", "#4a4f56", "#c98f62", "#7a2f4f", "#e0b41f"},
      {"kurd", "#2f4a3a", "#8a8d93", "#f0c49a", "#e8e2cf", "#2b6cd6"},
      {"man", "#8a8d93", "#2b2f3a", "#d9a679", "#2b1d14", ""},
      {"woman", "#c9302c", "#222630", "#f0c49a", "#f0e6d2", ""},
      {"woman", "#2f8f5a", "#262a33", "#d9a679", "#e8c9a0", ""},
      {"woman", "#e07a2a", "#262a33", "#f0c49a", "#8a3a3a", ""},
      {"kid", "#e0b41f", "#2d3a55", "#f0c49a", "#3a2a1c", ""}}},
    {"shomal",
     {{"man", "#3f6f4a", "#3a3f4a", "#f0c49a", "#2b1d14", ""},
      {"man", "#c9553d", "#2b2f3a", "#d9a679", "#1c1410", ""},
      {"hat", "#6b8f4a", "#2f3a2f", "#c98f62", "#e0c458", ""},
      {"man", "#8a8d93", "#252a33", "#f0c49a", "#3a2a1c", ""},
      {"woman", "#c9302c", "#222630", "#f0c49a", "#e8c9a0", ""},
      {"woman", "#2f8f5a", "#262a33", "#d9a679", "#f0e6d2", ""},
      {"woman", "#e0a21f", "#262a33", "#f0c49a", "#8a3a3a", ""},
      {"kid", "#2fbf4a", "#2d3a55", "#f0c49a", "#3a2a1c", ""}}},
    {"tabriz",
     {{"man", "#6b4a32", "#2b2f3a", "#f0c49a", "#2b2b2b", ""},
      {"man", "#3f4d3a", "#3a3f4a", "#d9a679", "#4a2f24", ""},
      {"man", "#8a8d93", "#252a33", "#f0c49a", "#2b2b2b", ""},
      {"man", "#2f3d55", "#2b2f3a", "#c98f62", "#6b2f2a", ""},
      {"woman", "#3b2f2f", "#222630", "#f0c49a", "#b3402d", ""},
      {"woman", "#2f3d55", "#222630", "#d9a679", "#d8c9a3", ""},
      {"woman", "#5a3f5f", "#2a2733", "#f0c49a", "#2c2f3d", ""},
      {"kid", "#c9553d", "#2d3a55", "#f0c49a", "#2b2b2b", ""}}},
    {"shiraz",
     {{"man", "#e8e2cf", "#3a3f4a", "#f0c49a", "#2b1d14", ""},
      {"man", "#5a8f4e", "#2b2f3a", "#d9a679", "#1c1410", ""},
      {"man", "#e0b41f", "#2a3a55", "#f0c49a", "#3a2a1c", ""},
      {"man", "#4a6fa5", "#4b4636", "#c98f62", "#171210", ""},
      {"woman", "#d96a8c", "#2a2733", "#f0c49a", "#f3d1dc", ""},
      {"woman", "#6a9f58", "#262a33", "#d9a679", "#e8e2cf", ""},
      {"woman", "#e0b41f", "#262a33", "#f0c49a", "#2f6f6b", ""},
      {"kid", "#d96a8c", "#2d3a55", "#f0c49a", "#3a2a1c", ""}}},
    {"mashhad",
     {{"man", "#e8e2cf", "#252a33", "#f0c49a", "#1c1410", ""},
      {"man", "#1d2a2e", "#1d2125", "#d9a679", "#171210", ""},
      {"man", "#8a8d93", "#2b2f3a", "#c98f62", "#2b1d14", ""},
      {"woman", "#2b2f3a", "#222630", "#f0c49a", "#2b2f3a", ""},
      {"chador", "#16181c", "#16181c", "#f0c49a", "#16181c", ""},
      {"chador", "#2b2f3a", "#2b2f3a", "#d9a679", "#2b2f3a", ""},
      {"chador", "#3a2f2a", "#3a2f2a", "#f0c49a", "#3a2f2a", ""},
      {"kid", "#2f8f5a", "#2d3a55", "#f0c49a", "#3a2a1c", ""}}},
    {"ahvaz",
     {{"robe", "#f2eee0", "#4b4636", "#c98f62", "#f2eee0", "#c9302c"},
      {"robe", "#e6dcc0", "#4b4636", "#b98558", "#f2eee0", "#2b2b2b"},
      {"robe", "#cfd8dc", "#3a3f4a", "#c98f62", "#f2eee0", "#c9302c"},
      {"man", "#e8e2cf", "#3a3f4a", "#d9a679", "#2b1d14", ""},
      {"woman", "#1c1c24", "#1c1c24", "#d9a679", "#1c1c24", ""},
      {"woman", "#1c1c24", "#1c1c24", "#c98f62", "#7a2f4f", ""},
      {"woman", "#2f6f6b", "#262a33", "#d9a679", "#e8e2cf", ""},
      {"kid", "#f2eee0", "#2d3a55", "#c98f62", "#3a2a1c", ""}}},
};

// Created on the first call and kept until the program ends, so the meshes it holds are never
// released in between.
std::map<std::string, std::vector<MeshPtr>, std::less<>>& ped_cache() {
    static std::map<std::string, std::vector<MeshPtr>, std::less<>> c;
    return c;
}

// Builds only the part that does not swing; the trousers colour plays no role here, since the legs
// are separate meshes. Depending on the kind, the hair colour also paints a scarf, a headcloth or
// a hat.
void ped_body(Vox& b, const Look& L) {
    const std::string_view kind = L.kind;
    const Color top = hx(L.top), skin = hx(L.skin), hair = hx(L.hair);
    // Only the robe and kurd kinds draw with this colour; an empty string falls back to red.
    const Color extra = L.extra[0] ? hx(L.extra) : H(0xc9302c);
    if (kind == "woman") {
        // The garment reaches below the hips at about 0.6, so it covers the top of the swinging
        // legs. The chador goes down to 0.06 and the robe to 0.18.
        K(b, -0.18, 0.34, -0.24, 0.18, 1.2, 0.24, top);
        head(b, skin);
        K(b, -0.21, 1.44, -0.21, 0.2, 1.6, 0.21, hair);
        // Hangs behind the head on the -x side, leaving the face at +x open.
        K(b, -0.21, 1.14, -0.2, -0.12, 1.46, 0.2, hair);
    } else if (kind == "chador") {
        K(b, -0.21, 0.06, -0.28, 0.21, 1.22, 0.28, top);
        head(b, skin);
        K(b, -0.23, 1.44, -0.23, 0.2, 1.62, 0.23, hair);
        K(b, -0.23, 1.1, -0.22, -0.12, 1.5, 0.22, hair);
        // Two narrow strips at the front corners frame the face, one on each side.
        K(b, 0.12, 1.2, -0.22, 0.2, 1.46, -0.16, hair);
        K(b, 0.12, 1.2, 0.16, 0.2, 1.46, 0.22, hair);
    } else if (kind == "robe") {
        K(b, -0.19, 0.18, -0.27, 0.19, 1.2, 0.27, top);
        head(b, skin);
        K(b, -0.22, 1.46, -0.22, 0.2, 1.62, 0.22, hair);
        // The band is 0.005 larger than the cloth on all four sides; with equal sizes the faces
        // would lie in the same plane and flicker.
        K(b, -0.225, 1.44, -0.225, 0.205, 1.5, 0.225, extra);
        K(b, -0.22, 1.16, -0.21, -0.12, 1.46, 0.21, hair);
    } else if (kind == "kurd") {
        torso(b, top);
        // The sash stands 0.02 out from the torso all round, so it shows as a layer over it.
        K(b, -0.2, 0.62, -0.28, 0.2, 0.86, 0.28, extra);
        head(b, skin);
        K(b, -0.24, 1.44, -0.24, 0.22, 1.66, 0.24, hair);
        K(b, -0.245, 1.44, -0.245, 0.225, 1.5, 0.245, extra);
    } else if (kind == "hat") {
        torso(b, top);
        head(b, skin);
        K(b, -0.38, 1.46, -0.38, 0.38, 1.54, 0.38, hair);
        K(b, -0.22, 1.54, -0.22, 0.22, 1.7, 0.22, hair);
    } else {  // "man", "kid" and any other kind
        torso(b, top);
        head(b, skin);
        // The hair stops at x 0.12 while the head goes on to 0.18, which keeps the forehead bare.
        K(b, -0.2, 1.46, -0.2, 0.12, 1.6, 0.2, hair);
    }
}

}  // namespace

// Variant 0 gives the first uniform and any other number the second. The result has the order
// FootFigure::build expects: body, two legs, two arms. Both legs are one shared mesh, as are both
// arms, so altering one alters its twin. Nothing is cached here: each call builds the meshes
// again.
std::vector<MeshPtr> CarModels::officer(int variant) {
    const Color top = variant == 0 ? H(0x2b4343) : H(0xe4e0c8);
    const Color trousers = variant == 0 ? H(0x1f2c3b) : H(0x1d2a22);
    const Color cap = H(0x171b1f), skin = H(0xf0c49a), gold = H(0xd4b13a);
    Vox b;
    torso(b, top);
    // The belt stands 0.015 out from the torso on every side, enough to hide the shirt behind it.
    K(b, -0.195, 0.78, -0.275, 0.195, 0.86, 0.275, H(0x14181b));
    K(b, 0.17, 0.98, 0.04, 0.2, 1.1, 0.14, gold);
    head(b, skin);
    K(b, -0.2, 1.46, -0.2, 0.2, 1.62, 0.2, cap);
    // The peak runs forward to x 0.3, which is 0.12 beyond the face.
    K(b, 0.1, 1.44, -0.2, 0.3, 1.5, 0.2, cap);
    K(b, 0.19, 1.5, -0.05, 0.21, 1.58, 0.05, gold);
    MeshPtr body = b.commit(Vox::material());
    MeshPtr l = leg(trousers), a = arm(top, skin);
    return {body, l, l, a, a};
}

std::vector<MeshPtr> CarModels::runner() {
    const Color top = H(0xe8262e), skin = H(0xf0c49a);
    Vox b;
    torso(b, top);
    // This head is 0.05 taller than the one head() makes, so it is drawn directly.
    K(b, -0.16, 1.2, -0.17, 0.18, 1.55, 0.17, skin);
    K(b, -0.2, 1.5, -0.19, 0.1, 1.62, 0.19, H(0x2b1d14));
    MeshPtr body = b.commit(Vox::material());
    MeshPtr l = leg(H(0x2d3a55)), a = arm(top, skin);
    return {body, l, l, a, a};
}

// Never fails: an unknown theme gets the first list in the table. The reference points into that
// constant table, so a caller may keep it.
const std::vector<CarModels::PedLook>& CarModels::ped_looks(std::string_view theme) {
    for (const auto& [id, looks] : LOOKS)
        if (id == theme) return looks;
    return LOOKS.front().second;
}

const std::vector<std::string>& CarModels::ped_themes() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> v;
        for (const auto& [id, looks] : LOOKS) v.push_back(id);
        return v;
    }();
    return ids;
}

// Returns three meshes, body, leg and arm, and the user hangs the limbs twice. This is not the
// five-part order of officer() and runner(): FootFigure::build would take the arm at index 2 for a
// second leg.
std::vector<MeshPtr> CarModels::pedestrian(std::string_view theme, int variant) {
    const auto& looks = ped_looks(theme);
    const int n = int(looks.size());
    // With eight looks, variant 10 becomes 2. A plain % would leave a negative variant negative,
    // and the value is used as an index below.
    const int i = int(pos_mod(int64_t(variant), int64_t(n)));
    // The key uses the wrapped index, so variants 1 and 9 of an eight-look theme share one entry.
    // It keeps the theme as given, so an unknown theme gets entries of its own although its looks
    // come from the first list.
    std::string k = std::string(theme) + std::to_string(i);
    auto& cache = ped_cache();
    auto it = cache.find(k);
    if (it != cache.end()) return it->second;
    const Look& L = looks[size_t(i)];
    Vox b;
    ped_body(b, L);
    // The kurd kind wears wide trousers: each leg is 0.3 across instead of 0.2.
    const double half = std::string_view(L.kind) == "kurd" ? 0.15 : 0.1;
    std::vector<MeshPtr> parts = {b.commit(Vox::material()), leg(hx(L.trousers), half), arm(hx(L.top), hx(L.skin))};
    // The list is copied into the cache, so it can still be returned below; the copies point to
    // the same meshes, which all pedestrians of this look share.
    cache.emplace(std::move(k), parts);
    return parts;
}

}  // namespace zb
