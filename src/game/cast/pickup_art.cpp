/*
 * Holds the pickups' looks and the weighted draw of a type. Every lookup goes from a type name to
 * its index in TYPES, and that index also selects the mesh recipe and the cache slot. make() puts
 * a fresh node over the shared meshes, and ring_mesh() pulls in ring_material(), so the first
 * pickup of a type builds all its parts.
 */
#include "game/cast/pickup_art.h"

#include <map>

#include "game/cast/disc_mesh.h"
#include "game/look/vox.h"

namespace zb {

namespace {

int index_of(std::string_view type) {
    for (std::size_t i = 0; i < PickupArt::TYPES.size(); ++i)
        if (type == PickupArt::TYPES[i].type) return static_cast<int>(i);
    return -1;
}

void B(Vox& b, double cx, double cy, double cz, double sx, double sy, double sz, const char* col) {
    b.box(glm::dvec3(cx, cy, cz), glm::dvec3(sx, sy, sz), hex(col), Vox::ALL);
}

// The case numbers are positions in TYPES, so reordering or inserting a type there means changing
// them here too.
MeshPtr build_item(int i) {
    Vox b;
    switch (i) {
        case 0:  // cash: three notes and a band
            for (int k = 0; k < 3; ++k) B(b, 0, 0.12 + 0.16 * k, 0, 1.0, 0.14, 0.55, k % 2 == 0 ? "#3fbf5a" : "#58d672");
            B(b, 0, 0.44, 0, 0.3, 0.02, 0.57, "#1f7a35");
            break;
        case 1:  // bag
            B(b, 0, 0.4, 0, 0.9, 0.8, 0.8, "#d8c38f");
            B(b, 0, 0.9, 0, 0.45, 0.25, 0.4, "#c8b27c");
            B(b, 0, 0.83, 0, 0.5, 0.08, 0.45, "#8a5a2b");
            B(b, 0, 0.42, 0.41, 0.4, 0.4, 0.02, "#2f9a4a");
            break;
        case 2:  // nitro bottle
            B(b, 0, 0.45, 0, 0.5, 0.9, 0.5, "#2b8cff");
            B(b, 0, 0.95, 0, 0.24, 0.2, 0.24, "#b9c0c8");
            B(b, 0, 0.45, 0.26, 0.3, 0.35, 0.02, "#ffd23f");
            B(b, 0, 0.45, -0.26, 0.3, 0.35, 0.02, "#ffd23f");
            break;
        case 3:  // repair kit
            B(b, 0, 0.45, 0, 0.9, 0.9, 0.3, "#f4f4f0");
            // The cross is 0.34 deep against the case's 0.3, so it stands out by 0.02 on both
            // faces instead of flickering in the same plane.
            B(b, 0, 0.45, 0, 0.6, 0.18, 0.34, "#e23a3a");
            B(b, 0, 0.45, 0, 0.18, 0.6, 0.34, "#e23a3a");
            break;
        case 4:  // shield
            B(b, 0, 0.55, 0, 0.8, 0.7, 0.2, "#9b4dff");
            B(b, 0, 0.15, 0, 0.5, 0.2, 0.2, "#9b4dff");
            B(b, 0, 0.55, 0, 0.3, 0.5, 0.24, "#e0cfff");
            break;
        default:
            break;
    }
    return b.commit(Vox::material());
}

}  // namespace

bool PickupArt::is_money(std::string_view type) {
    for (const char* m : MONEY)
        if (type == m) return true;
    return false;
}

Color PickupArt::ring_color(std::string_view type) {
    int i = index_of(type);
    return i < 0 ? Color(1, 1, 1, 1) : hex(TYPES[static_cast<std::size_t>(i)].ring);
}

std::string PickupArt::pick_type(Rng& rng, bool allow_repair, bool money_only) {
    auto allowed = [&](const Type& t) {
        std::string_view ty = t.type;
        if (ty == "repair" && !allow_repair) return false;
        if (money_only && !is_money(ty)) return false;
        return true;
    };
    // Cash and bag pass both filters, so the total is at least 70 and the modulo below never
    // divides by zero.
    uint32_t total = 0;
    for (const Type& t : TYPES)
        if (allowed(t)) total += static_cast<uint32_t>(t.weight);
    const uint32_t draw = rng.next_u32();
    // Signed, because the walk below stops when the remainder drops under zero. With everything
    // allowed the total is 100, and a remainder of 73 goes to 13 after cash, 3 after bag and -11
    // at nitro, which is picked.
    int64_t r = static_cast<int64_t>(draw % total);
    for (const Type& t : TYPES) {
        if (!allowed(t)) continue;
        r -= t.weight;
        if (r < 0) return t.type;
    }
    return TYPES[0].type;
}

MeshPtr PickupArt::mesh(std::string_view type) {
    static std::array<MeshPtr, TYPES.size()> cache;
    int i = index_of(type);
    if (i < 0) return nullptr;
    // A reference to the slot, so the mesh built below stays in the cache.
    MeshPtr& m = cache[static_cast<std::size_t>(i)];
    if (!m) m = build_item(i);
    return m;
}

MaterialPtr PickupArt::ring_material(std::string_view type) {
    static std::array<MaterialPtr, TYPES.size()> cache;
    int i = index_of(type);
    if (i < 0) return nullptr;
    MaterialPtr& m = cache[static_cast<std::size_t>(i)];
    if (!m) {
        m = std::make_shared<Material>();
        m->kind = Material::Kind::Flat;
        m->name = std::string("pickup_ring_") + TYPES[static_cast<std::size_t>(i)].type;
        m->unshaded = true;
        m->transparent = true;
        // The translucent ring leaves the depth buffer alone, so it does not hide things drawn
        // after it.
        m->depth_write = false;
        // The disc's vertices are white; the colour and the 0.35 alpha come from albedo alone.
        m->use_vertex_color = false;
        Color c = ring_color(type);
        c.a = 0.35f;
        m->albedo = c;
    }
    return m;
}

MeshPtr PickupArt::ring_mesh(std::string_view type) {
    static std::array<MeshPtr, TYPES.size()> cache;
    int i = index_of(type);
    if (i < 0) return nullptr;
    MeshPtr& m = cache[static_cast<std::size_t>(i)];
    if (!m) m = disc_mesh(1.0f, 0.02f, 16, Color(1, 1, 1, 1), ring_material(type));
    return m;
}

NodePtr PickupArt::make(std::string_view type) {
    NodePtr node = Node::make(std::string("Pickup_") + std::string(type));
    NodePtr item = Node::make("Item");
    // An unknown type gives a null mesh here and for the ring, so the node is made but has nothing
    // to show.
    item->mesh = mesh(type);
    item->position = glm::vec3(0, 0.6f, 0);
    node->add_child(item);
    NodePtr ring = Node::make("Ring");
    ring->mesh = ring_mesh(type);
    ring->position = glm::vec3(0, 0.16f, 0);
    ring->cast_shadow = false;
    node->add_child(ring);
    return node;
}

}  // namespace zb
