#pragma once
// The block generator: one object builds the content of one chunk of the endless city (roads,
// sidewalks, parcel, buildings, props, signs, water, zones, parking places) as meshes plus the
// lists the chase queries. Class-wide it carries the current city theme and the layout rule, which
// decides from a key and the world seed alone which kind of block stands where.
//
// Everything here is part of the city's definition: the same key, world seed, theme and night flag
// give the same block on every device. Geometry is computed in double, loops step by repeated
// addition, and every random draw goes into a named local in a fixed order.
#include <compare>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/look/vox.h"
#include "platform/core/color.h"
#include "platform/core/rng.h"

namespace zb {

// A grid key (i, j): the block whose origin is (40 i, 40 j).
struct ChunkKey {
    int32_t i = 0, j = 0;
    auto operator<=>(const ChunkKey&) const = default;
};

// An axis-aligned ground rectangle: low corner and non-negative size. It holds the points of its
// low edges and not those of its high edges; two rectangles overlap only when they share area.
struct GroundRect {
    glm::dvec2 pos{0.0};
    glm::dvec2 size{0.0};
    bool contains(const glm::dvec2& p) const {
        return p.x >= pos.x && p.x < pos.x + size.x && p.y >= pos.y && p.y < pos.y + size.y;
    }
    bool overlaps(const GroundRect& o) const {
        return pos.x < o.pos.x + o.size.x && o.pos.x < pos.x + size.x && pos.y < o.pos.y + o.size.y &&
               o.pos.y < pos.y + size.y;
    }
    bool operator==(const GroundRect&) const = default;
};

// One breakable street prop. Ground points are (x, z) in glm's (x, y).
struct PropInst {
    std::string type;
    glm::dvec2 pos{0.0};  // world ground point of the foot
    double r = 0.0;       // collision radius of the type
    double rot = 0.0;     // turns the model's +x to (cos rot, -sin rot)
    bool alive = true;
    int idx = -1;         // instance index within its chunk's mesh of this type; -1 until placed
};

// An area the chase rules react to: "gas", "repair", "carwash" or "ramp".
struct Zone {
    GroundRect rect;
    std::string type;  // empty: no zone
    // Ramps only: climb direction, where the centre line leaves the ground, length and rise.
    glm::dvec2 dir{0.0};
    glm::dvec2 start{0.0};
    double len = 0.0;
    double rise = 0.0;
    bool empty() const { return type.empty(); }
};

struct ParkSpot {
    glm::dvec2 pos{0.0};  // world ground point of the parked car's centre
    double ang = 0.0;     // heading: 0 along +x, growing toward +z
};

struct SignLabel {
    std::string text;
    glm::dvec3 pos{0.0};  // block-local centre of the text, already moved toward the viewer
    double rot = 0.0;     // 0 reads on a +z face, pi/2 on a +x face
    double size = 1.0;
    Color color{1, 1, 1, 1};
};

struct Region {
    double level = 0.0;  // 0..1
    bool airport = false;
};

class Blocks {
public:
    // ---- grid and heights ----
    static constexpr double CELL = 40.0;
    static constexpr double H = 6.0;
    static constexpr double L0 = 7.6;
    static constexpr double L1 = 32.4;
    static constexpr double HARBOR_W0 = 11.5;
    static constexpr double WATER_Y = -1.0;
    static constexpr double LAWN = 0.135;
    static constexpr double GY = 0.15;
    static constexpr double GY2 = 0.165;
    static constexpr double LIGHT_Y = 0.2;  // ground light decals; the same height the car lamps use
    static constexpr double NATURE_R = 3.0;
    static constexpr double NATURE_CORE = 1.8;

    // ---- colours shared by every theme ----
    static const Color ROAD, LINE, DIRT, PARK_ASPH, DIRT_ROAD, APRON, GLASS, TURQ, GOLD, GOLD_L;

    // ---- the current theme (class-wide, set by apply_theme at each world reset) ----
    static std::string theme;
    static Color SIDEWALK, GRASS, GRASS2, TILE, SAND;
    static std::vector<Color> APART_COLS;
    static std::vector<Color> AWNINGS;
    static std::vector<std::string> SHOPS, PLAZA_NAMES, METRO_NAMES, FACTORY_NAMES, BOULEVARDS, HIGHWAYS;
    // Every text a block writes on its signs that the lists above don't give: the parcels' fixed
    // words, the school names, and each city's own names (its billboard, its bazaar, its river),
    // for warming their glyphs before the first block that shows them streams in.
    static const std::vector<std::string>& sign_words();
    static const std::vector<Color> TEHRAN_COLS, ISFAHAN_COLS, TABRIZ_COLS, SHIRAZ_COLS, MASHHAD_COLS,
        AHVAZ_COLS, SHOMAL_COLS, KERMANSHAH_COLS;

    // Makes a city id the current theme. Any id becomes `theme`; ids that are not one of the eight
    // cities get Tehran's values. Shomal and Kermanshah keep the previous station names.
    static void apply_theme(const std::string& id);

    // ---- the layout rule (pure: key, seed and the current theme) ----
    static std::string kind_at(int32_t i, int32_t j, int64_t seed);
    static Region region_at(int32_t i, int32_t j, int64_t seed);
    static bool is_harbor(int32_t i, int32_t j, int64_t seed);
    static std::string row_feature(int32_t j, int64_t seed);
    static bool _spaced(int32_t i, int32_t j, int64_t seed, int32_t size, int32_t salt, int32_t pct);
    // The triple hash of (i, j, seed + salt) as a non-negative value (widened, so the most negative
    // hash does not stay negative).
    static int64_t _h(int32_t i, int32_t j, int64_t seed, int32_t salt);
    // The district value d of a key (0..9).
    static int64_t district_value(int32_t i, int32_t j, int64_t seed);
    // Every kind the layout rule can return, in the builder table's order.
    static const std::vector<std::string>& all_kinds();
    // Every kind the layout rule can give in a theme: the fixed keys, regions, harbours, row
    // corridors, special lots, the theme's ladder and its tail.
    static std::vector<std::string> theme_kinds(const std::string& theme);

    // ---- one build ----
    ChunkKey key;
    glm::dvec2 origin{0.0};
    std::string kind;
    Vox m, glow, light, wat;
    bool night = false;
    std::vector<GroundRect> rects;
    std::vector<PropInst> props;
    std::vector<Zone> zones;
    std::vector<GroundRect> waters;
    std::vector<ParkSpot> spots;
    std::vector<SignLabel> labels;
    Rng rng;
    double nature_level = 0.0;
    int64_t draws = 0;  // how many values rng has given this build

    void build(ChunkKey k, int64_t world_seed, bool night_flag = false);
    // Steps 1 and 2 of a build (key, origin, night, seeded generator) without any content; the
    // primitives can then be called on their own.
    void _begin(ChunkKey k, int64_t world_seed, bool night_flag);

    // ---- output operations (block-local coordinates) ----
    void solid(double x0, double z0, double x1, double z1);
    void water(double x0, double z0, double x1, double z1);
    void prop(const std::string& type, double x, double z, double rot = 0.0);
    void sign_z(const std::string& text, double x, double y, double z, double size = 1.0,
                const Color& col = Color(1, 1, 1, 1));
    void sign_x(const std::string& text, double x, double y, double z, double size = 1.0,
                const Color& col = Color(1, 1, 1, 1));
    template <class T>
    const T& pick(const std::vector<T>& list) {
        const uint32_t n = ru();
        return list[n % list.size()];
    }

    // ---- draws on the block's generator; each call is one draw ----
    double rf();                          // real in [0, 1)
    double rr(double a, double b);        // real between a and b
    uint32_t ru();                        // 32-bit unsigned
    int64_t ri(int64_t a, int64_t b);     // integer a..b inclusive

    // ---- building primitives ----
    void _roads();
    void _block_base(bool sandy);
    void apartment(double x0, double z0, double x1, double z1, int floors, const Color& col, bool shop = false);
    void _window_row_z(double x0, double x1, double zf, double y, bool balcony);
    void _window_row_x(double z0, double z1, double xf, double y);
    void _pane(const glm::dvec3& p, const glm::dvec3& size);
    void _shop_front_z(double x0, double x1, double zf, double base);
    void glass_tower(double x0, double z0, double x1, double z1, double h, const Color& col);
    void adobe(double x0, double z0, double x1, double z1, double h, bool badgir);
    void tile_dome(double cx, double cz, double y, double r, const Color& col = TURQ);
    void tree_row_x(double x0, double x1, double z, const std::string& type, double step = 3.0);
    void tree_row_z(double z0, double z1, double x, const std::string& type, double step = 3.0);
    void _gable(double x0, double z0, double x1, double z1, double y);
    void _lamp_pool(double x, double z, double rot);

    // ---- round shapes and fixtures (shapes.cpp) ----
    void disc(double cx, double cz, double r, double y, const Color& col, double step = 0.5);
    void cyl(double cx, double cz, double r, double y0, double y1, const Color& col, double step = 0.6);
    // A band or ring standing `out` proud of a cyl of radius r and the same step: cut on that
    // cylinder's strips (a cyl of radius r + out would be cut on a grid of its own and show only
    // where its strips happen to be the wider).
    void band(double cx, double cz, double r, double out, double y0, double y1, const Color& col, double step = 0.6);
    void solid_round(double cx, double cz, double r);
    void rock(double x, double z, double s, bool hard = true);
    void sign_board(const std::string& text, double x, double z, double w, double y, const Color& col,
                    double size = 1.0, const Color& tcol = Color(1, 1, 1, 1));

    // ---- parcels: the kind's builder from the table (parcels/table.cpp) ----
    void _parcel();
    static bool has_builder(const std::string& kind);

    // common (parcels/common.cpp, parcels/common_lots.cpp)
    void _city();
    void _towers();
    void _old_town();
    void _bank();
    void _mosque(bool gold);
    void _bazaar();
    void _construction();
    void _parking();
    void _park();
    // service and special (parcels/service.cpp, parcels/special.cpp)
    void _gas();
    void _repair();
    void _plaza();
    void _metro();
    void _industrial();
    void _carwash();
    void _stunt();
    void _school();
    void _funfair();
    // harbour, corridors, countryside (parcels/harbour.cpp, corridors.cpp, countryside.cpp)
    void _harbor();
    void _rail();
    void _boulevard();
    void _river();
    void _highway();
    void _nature_base();
    void _nature();
    void _airport();
    // the cities' own landmarks (one file per city under parcels/)
    void _azadi();
    void _milad();
    void _menar();
    void _naqsh();
    void _saat();
    void _elgoli();
    void _arg();
    void _kabud();
    void _snow();
    void _shahrdari();
    void _imamzadeh();
    void _masuleh();
    void _kolah();
    void _borjsaat();
    void _sisangan();
    void _forest();
    void _tea();
    void _paddy();
    void _taqbostan();
    void _tekyeh();
    void _bisotun();
    void _zagros();
    void _sefid();
    void _naft(bool big);
    void _falafel();
    void _haram();
    void _koohsangi();
    void _ferdowsi();
    void _hafez();
    void _quran();
    void _pink();
    void _karim();
    void _persepolis();
    void _roses();

    // ---- shared pieces of the Shomal, Kermanshah, Ahvaz, Mashhad and Shiraz parcels ----
    // (parcels/shomal.cpp, kermanshah.cpp, ahvaz.cpp, mashhad.cpp, shiraz.cpp)
    // The tree grid of the Shomal groves: 5 x 5 jittered cells; a cell in a clearing costs two
    // draws, one with a tree five, or eight with a second tree beside it.
    void _grove(double cypress_share, double second_share, bool (*clearing)(const Blocks&, double, double));
    bool cabin = false;  // the forest's log cabin stands (read by its clearings)
    void _picker(double x, double z, const Color& shirt);
    // Kermanshah's layered rock cliff (its one solid, 2 (n - 1) draws for n layers) and the arch
    // carved into a +z cliff face (no solid, no draw).
    static int cliff_layers(double h);
    void _cliff(double x0, double z0, double x1, double z1, double h);
    static int arch_head_slabs(double span);
    void _cliff_arch(double x0, double x1, double h, double z, bool rider);
    void _pumpjack(double x, double z);
    // A Shiraz pool: a kerb from the parcel top to `top`, its water 0.03 above and 0.2 inside; the
    // kerb is solid.
    void _shiraz_pool(double x0, double z0, double x1, double z1, double top);

    // ---- helpers of the service, special, common-lot and harbour parcels ----
    // The school sign names, the same six in every city.
    static const std::vector<std::string> SCHOOL_NAMES;
    // Adds a zone over the block-local rectangle x0..x1 by z0..z1 (stored in world coordinates).
    Zone& _zone(const std::string& type, double x0, double z0, double x1, double z1);
    // One stunt ramp with its foot at (x0, zc), climbing along +x (dx 1) or -x (dx -1).
    void _ramp(double x0, double zc, double dx);
    // One moored wooden boat on the water, its bow turned by rot.
    void _lenj(double x, double z, double rot, const Color& wood, const Color& trim);

    // ---- helpers of the corridors, the countryside, the airport and the landmarks of Tehran,
    // Isfahan and Tabriz (parcels/corridors.cpp, countryside.cpp, tehran.cpp, isfahan.cpp,
    // tabriz.cpp) ----
    // n props of one type along x at z from x0 every `step`, each turned by a drawn rotation.
    void _turned_row_x(double x0, double step, int n, double z, const std::string& type);
    // Seven lane dashes along a corridor's carriageway, centred on z.
    void _lane_dashes(double z);
    // The river corridor's sign text in a theme.
    static std::string river_name(const std::string& theme_id);
    // The bazaar's sign text in a theme.
    static std::string bazaar_name(const std::string& theme_id);
    void _nature_plot(const std::string& plot, double x0, double z0);
    void _runway(int qx);
    void _terminal();
    void _apron_tower();
    // A basin from the parcel top up to `top` with its water surface at `wy`, inset by `inset`
    // from the rim; drawn only (the caller adds the solid: such a pool is no water of the chase).
    void _basin(double x0, double z0, double x1, double z1, double top, double wy, double inset, const Color& rim,
                const Color& water);
    // A portal's face in three layers on a +z face at zf, centred on cx, each given by its width
    // and top and standing slightly prouder than the one behind it.
    struct PortalLayer {
        double w, top;
        Color col;
    };
    void _portal_layers(double cx, double zf, const PortalLayer* layers, int n);
    // The tile square that every Isfahan and Tabriz landmark lays first.
    void _tile_square();
    // The Tabriz snow: at most this many tries for at most this many patches.
    static constexpr int SNOW_TRIES = 40;
    static constexpr int SNOW_MAX = 5;

    // Whether the old-quarter flag is set for this build (kinds "old", and "mosque"/"bazaar" in
    // districts 6 and 7).
    bool old_quarter = false;
};

// The city's Persian display name (from the catalogue) for the billboard of the start block.
std::string city_display_name(const std::string& id);
// The theme id for a city id: the catalogue's row for it, so an id with no row becomes "tehran"
// before it reaches apply_theme. The chase world applies apply_theme(city_theme_for(city)).
std::string city_theme_for(const std::string& id);

}  // namespace zb
