/*
 * Builds the small street and garden objects out of coloured boxes and keeps a table of their
 * names, radii and colours. A string id ties the two halves together: the table is searched by it,
 * and the model builder branches on it, so a new kind needs an entry in both. Meshes are built on
 * first request and then kept for the rest of the run, while the table is created once and only
 * read. An unknown id raises no error: the lookup gives null, the radius is zero and the model has
 * no boxes.
 */
#include "game/city/props.h"

#include <map>

#include "game/look/vox.h"

namespace zb {

namespace {
std::vector<Color> cols(std::initializer_list<const char*> hexes) {
    std::vector<Color> out;
    for (const char* h : hexes) out.push_back(hex(h));
    return out;
}

using V = glm::dvec3;

// Boxes of a model: centred at a height on the vertical axis, standing on the ground, or centred
// at a point.
struct Model {
    Vox v;
    void at(double w, double h, double d, double y, const char* col) { v.box(V(0, y, 0), V(w, h, d), hex(col)); }
    // Half the height as centre puts the underside at 0: a trunk 0.8 high is centred at 0.4.
    void ground(double w, double h, double d, const char* col) { at(w, h, d, h / 2, col); }
    void pt(double w, double h, double d, V c, const char* col) { v.box(c, V(w, h, d), hex(col)); }
};

void build_model(const std::string& id, Model& b) {
    if (id == "cypress") {
        b.ground(0.3, 0.8, 0.3, "#6b4a2b");
        // Neighbouring layers overlap by 0.1 so no gap shows: this one spans 0.7 to 1.9, the next
        // 1.8 to 3.0, and the tip ends at 4.4.
        b.at(1.0, 1.2, 1.0, 1.3, "#1f5e2c");
        b.at(0.85, 1.2, 0.85, 2.4, "#246a31");
        b.at(0.6, 1.0, 0.6, 3.4, "#2c7a3a");
        b.at(0.3, 0.6, 0.3, 4.1, "#358a44");
    } else if (id == "chinar") {
        b.ground(0.4, 1.8, 0.4, "#7a5634");
        b.at(2.4, 1.3, 2.4, 2.4, "#4fae3c");
        // The two off-centre boxes make the crown lopsided, so the random turn given by the tree
        // rows is visible.
        b.pt(1.8, 1.0, 1.8, V(0.3, 3.3, -0.2), "#5cbd45");
        b.pt(1.4, 1.0, 1.4, V(-0.4, 2.2, 0.4), "#46a236");
        b.at(1.0, 0.6, 1.0, 3.9, "#6dcb52");
    } else if (id == "pom") {
        b.ground(0.3, 1.0, 0.3, "#6b4a2b");
        b.at(1.5, 1.1, 1.5, 1.5, "#3f9a3a");
        b.at(0.9, 0.5, 0.9, 2.2, "#4aa944");
        // The crown reaches 0.75 from the axis, so fruit centred at 0.76 sticks out by 0.13; the
        // last one sits on the upper crown instead.
        for (V p : {V(0.76, 1.4, 0.2), V(-0.3, 1.2, 0.76), V(0.3, 1.8, -0.76), V(-0.76, 1.6, -0.2), V(0.4, 2.3, 0.4)})
            b.pt(0.24, 0.24, 0.24, p, "#d8263a");
    } else if (id == "palm") {
        double y = 0.45;
        for (int k = 0; k < 6; ++k) {
            b.at(0.3, 0.5, 0.3, y, k % 2 == 0 ? "#7a5a3a" : "#8a6a46");
            y += 0.5;
        }
        b.at(0.7, 0.4, 0.7, 3.55, "#5f8a2c");
        b.at(3.2, 0.12, 0.55, 3.75, "#4f8a2a");
        b.at(0.55, 0.12, 3.2, 3.75, "#4f8a2a");
        b.at(2.0, 0.12, 0.5, 3.9, "#6f9a34");
        b.at(0.5, 0.12, 2.0, 3.9, "#6f9a34");
        // The tips hang 0.3 below the long fronds, around their ends at 1.6, which makes the crown
        // droop.
        for (V p : {V(1.55, 3.45, 0), V(-1.55, 3.45, 0), V(0, 3.45, 1.55), V(0, 3.45, -1.55)})
            b.pt(0.5, 0.12, 0.5, p, "#3f7a24");
        b.pt(0.22, 0.4, 0.22, V(0.28, 3.3, 0.28), "#a0522d");
        b.pt(0.22, 0.34, 0.22, V(-0.28, 3.3, -0.2), "#a0522d");
    } else if (id == "lamp") {
        b.ground(0.35, 0.2, 0.35, "#2d3238");
        b.ground(0.14, 4.0, 0.14, "#3a3f47");
        // The arm reaches towards +x and the head hangs near its end. Callers choose their angles
        // by this direction, so turning the model here would turn every placed lamp.
        b.pt(0.8, 0.12, 0.14, V(0.35, 3.95, 0), "#3a3f47");
        b.pt(0.36, 0.14, 0.26, V(0.7, 3.82, 0), "#fff3b0");
    } else if (id == "bench") {
        b.at(1.4, 0.1, 0.5, 0.45, "#9b5a2c");
        // The back is on the -z side, so an unturned bench faces +z.
        b.pt(1.4, 0.4, 0.08, V(0, 0.75, -0.22), "#9b5a2c");
        b.pt(0.1, 0.4, 0.45, V(-0.6, 0.2, 0), "#3a3f47");
        b.pt(0.1, 0.4, 0.45, V(0.6, 0.2, 0), "#3a3f47");
    } else if (id == "stall") {
        b.at(1.8, 0.9, 1.0, 0.45, "#b07a45");
        double x = -0.6;
        for (int i = 0; i < 4; ++i) {
            b.pt(0.36, 0.3, 0.42, V(x, 1.0, 0.1), i % 2 == 0 ? "#2f9a3a" : "#3fae45");
            x += 0.4;
        }
        b.pt(0.3, 0.26, 0.3, V(0.45, 1.0, -0.3), "#d8263a");
        b.pt(0.08, 1.5, 0.08, V(-0.85, 1.25, -0.45), "#dddddd");
        b.pt(0.08, 1.5, 0.08, V(0.85, 1.25, -0.45), "#dddddd");
        // Five strips of 0.4 cover -1.0 to 1.0, overhanging the 1.8 wide counter by 0.1 at each
        // end.
        x = -0.8;
        for (int i = 0; i < 5; ++i) {
            b.pt(0.4, 0.12, 1.3, V(x, 2.05, 0), i % 2 == 0 ? "#e23a3a" : "#f4f1ea");
            x += 0.4;
        }
    } else if (id == "bin") {
        b.ground(0.5, 0.8, 0.5, "#2d7d46");
        b.at(0.56, 0.08, 0.56, 0.84, "#236538");
    } else if (id == "cone") {
        b.at(0.5, 0.08, 0.5, 0.04, "#ff7a1a");
        b.at(0.3, 0.45, 0.3, 0.3, "#ff7a1a");
        // Slightly wider than the 0.3 body, so the white band shows instead of being buried in it.
        b.at(0.32, 0.1, 0.32, 0.36, "#ffffff");
        b.at(0.16, 0.2, 0.16, 0.6, "#ff7a1a");
    } else if (id == "hydrant") {
        b.ground(0.3, 0.6, 0.3, "#d42b2b");
        b.at(0.22, 0.12, 0.22, 0.65, "#b52020");
        b.at(0.5, 0.12, 0.12, 0.35, "#b52020");
    } else if (id == "kiosk") {
        b.ground(1.4, 2.2, 1.2, "#2b8cff");
        // Centred just beyond the front wall at 0.6, so the window stands out by 0.03 on the +z
        // side.
        b.pt(1.0, 0.9, 0.04, V(0, 1.2, 0.61), "#1d2a3a");
        b.at(1.6, 0.2, 1.4, 2.3, "#ffffff");
        b.at(1.0, 0.3, 0.2, 2.55, "#ffd23f");
    } else if (id == "bollard") {
        b.ground(0.32, 0.6, 0.32, "#2c2f34");
        b.at(0.34, 0.1, 0.34, 0.42, "#ffcf1f");
        b.at(0.42, 0.08, 0.42, 0.64, "#3a3d42");
    }
}
}  // namespace

const std::vector<PropType>& Props::TYPES() {
    // Built on the first call and never changed, so references and pointers into it stay valid.
    // The colours are listed apart from those in build_model; editing one does not alter the
    // other.
    static const std::vector<PropType> T = {
        {"cypress", "cypress tree", 0.45, cols({"#1f5e2c", "#2c7a3a", "#6b4a2b"})},
        {"chinar", "plane tree", 0.55, cols({"#4fae3c", "#63c24a", "#6b4a2b"})},
        {"palm", "date palm", 0.4, cols({"#4f8a2a", "#6f9a34", "#7a5a3a"})},
        {"pom", "pomegranate tree", 0.45, cols({"#3f9a3a", "#d8263a", "#6b4a2b"})},
        {"lamp", "street lamp", 0.25, cols({"#3a3f47", "#fff3b0"})},
        {"bench", "bench", 0.55, cols({"#9b5a2c", "#3a3f47"})},
        {"stall", "melon stall", 0.9, cols({"#2f9a3a", "#d8263a", "#ffd23f", "#e8e2d5"})},
        {"bin", "litter bin", 0.3, cols({"#2d7d46", "#dddddd"})},
        {"cone", "traffic cone", 0.25, cols({"#ff7a1a", "#ffffff"})},
        {"hydrant", "fire hydrant", 0.25, cols({"#d42b2b"})},
        {"kiosk", "kiosk", 0.8, cols({"#2b8cff", "#ffffff", "#ffd23f"})},
        {"bollard", "bollard", 0.25, cols({"#2c2f34", "#ffcf1f"})},
    };
    return T;
}

const PropType* Props::find(const std::string& id) {
    for (const PropType& t : TYPES())
        if (t.id == id) return &t;
    return nullptr;
}

double Props::radius(const std::string& id) {
    const PropType* t = find(id);
    // Zero stands for an unknown id, so a mistyped name gives a prop without extent and no error.
    return t ? t->r : 0.0;
}

MeshPtr Props::mesh(const std::string& id) {
    // Shared by all callers and not locked, so calls must not overlap between threads. Unknown ids
    // are stored too, with whatever commit returns for a model without boxes.
    static std::map<std::string, MeshPtr> cache;
    auto it = cache.find(id);
    if (it != cache.end()) return it->second;
    Model b;
    build_model(id, b);
    MeshPtr mp = b.v.commit();
    cache.emplace(id, mp);
    return mp;
}

}  // namespace zb
