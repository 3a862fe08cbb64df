#pragma once
// PickupArt: the pickups that lie on the road in a chase. The table of types with their draw
// weights and ring colours, the weighted draw of a type, and a pickup's scene node (a floating
// item over a translucent ring). Item meshes and ring materials are built once per type and
// shared for the whole process (main thread).
#include <array>
#include <string>
#include <string_view>

#include "platform/core/color.h"
#include "platform/core/rng.h"
#include "platform/render/scene.h"

namespace zb {

class PickupArt {
public:
    PickupArt() = delete;

    struct Type {
        const char* type;
        int weight;
        const char* ring;  // "#rrggbb"
    };
    static constexpr std::array<Type, 5> TYPES = {{
        {"cash", 60, "#4dff7a"},
        {"bag", 10, "#ffd23f"},
        {"nitro", 14, "#4dc3ff"},
        {"repair", 10, "#ff5a6a"},
        {"shield", 6, "#b388ff"},
    }};
    static constexpr std::array<const char*, 2> MONEY = {"cash", "bag"};
    static bool is_money(std::string_view type);
    // The type's ring colour; white for a type not in the table.
    static Color ring_color(std::string_view type);

    // One draw from rng (exactly one step), walked over the allowed types in table order.
    static std::string pick_type(Rng& rng, bool allow_repair, bool money_only = false);

    // A new pickup node: "Item" (the item mesh) at height 0.6 over a ring at 0.16.
    static NodePtr make(std::string_view type);
    // The cached item mesh; null for a type not in the table.
    static MeshPtr mesh(std::string_view type);
    // The cached ring material; null for a type not in the table.
    static MaterialPtr ring_material(std::string_view type);
    // The ring disc of a type (cached with its material).
    static MeshPtr ring_mesh(std::string_view type);
};

}  // namespace zb
