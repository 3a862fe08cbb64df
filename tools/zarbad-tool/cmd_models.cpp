// models DIR: contact sheets of every vehicle and figure model, rendered headless.
//   vehicles_day.png / vehicles_night.png   every vehicle model id (night: lamps glowing, beams)
//   figures_day.png  / figures_night.png    officers, the runner and every pedestrian look
//   cosmetics.png                           cars with neon, stripes and a spoiler fitted
// Each sheet has a .txt beside it naming the model of every cell, row by row.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "data/cat.h"
#include "game/cast/car_models.h"
#include "platform/core/files.h"
#include "platform/render/png.h"
#include "platform/render/renderer.h"
#include "tool.h"

using namespace zbtool;
using zb::CarModels;

namespace {

// Renders vehicle and figure models one to a cell and pastes the cells into contact sheets, each
// with a text index. vehicle, figures and cosmetics build Cells, a label with a node tree;
// write_sheet takes them in order and has render_cell draw each in a scene of its own. The cell
// size and column count are shared by these functions, so the command settles them before it
// writes the first sheet. The first failure ends the run with exit code 1, and sheets already
// written stay.
int CELL_W = 200, CELL_H = 150, COLS = 10;

// The paint a model is shown in: police and traffic-only ids in their fixed colours, catalogue
// cars in their factory colour.
zb::Color paint_of(const std::string& id) {
    if (id == "police_tow") return zb::hex("#ff8a1f");
    if (id == "police_sbike") return zb::hex("#262b33");
    if (id == "police_van") return zb::hex("#46505c");
    // Must follow the exact police ids above: they start with the same prefix and would lose their
    // own colours here.
    if (id.rfind("police", 0) == 0) return zb::hex("#f4f4f0");
    if (id == "taxi_green") return zb::hex("#3a9a4a");
    // Matched on the model, not on the catalogue id. If several cars share a model, the first
    // one's colour is used.
    for (const auto& c : zb::Cat::CARS)
        if (c.model == id) return zb::hex(c.color);
    return zb::hex("#f4f1ea");
}

struct Cell {
    std::string label;
    zb::NodePtr root;  // the model at the origin of its own scene
};

// Grows lo and hi to take in the mesh of this node and of all nodes below it, with transforms
// multiplied down the tree. Only the first surface of a mesh is measured. Each vertex is
// transformed by itself, so the box stays tight around swung limbs.
void bounds_of(const zb::Node& n, const glm::mat4& parent, glm::vec3& lo, glm::vec3& hi) {
    const glm::mat4 m = parent * n.local_matrix();
    // Ground light decals (beams, underglow) reach far beyond the model; frame the model itself.
    const bool decal = n.mesh && !n.mesh->surfaces.empty() && n.mesh->surfaces[0].material == zb::Vox::light_material();
    if (n.mesh && !n.mesh->surfaces.empty() && !decal)
        for (const auto& v : n.mesh->surfaces[0].v) {
            const glm::vec3 p = glm::vec3(m * glm::vec4(v, 1.0f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    // Children are visited even when this node has no mesh or is a decal, since they may still
    // hold parts of the model.
    for (const auto& c : n.children()) bounds_of(*c, m, lo, hi);
}

// Failure shows as an image of width 0, with the reason in err; write_sheet checks for that.
zb::Image render_cell(const Cell& cell, bool night, std::string* err) {
    zb::Scene scene;
    scene.root->add_child(cell.root);
    // A ground plate under the model, so beams and underglow have something to lie on.
    zb::Vox g;
    g.flat(-12, -12, 12, 12, 0.0, night ? zb::hex("#20242c") : zb::hex("#8d949c"));
    auto ground = zb::Node::make("ground");
    ground->mesh = g.commit();
    ground->cast_shadow = false;
    scene.root->add_child(ground);
    if (night) {
        scene.env.background = zb::hex("#0b0e16");
        scene.env.ambient_color = glm::vec3(0.45f, 0.5f, 0.75f);
        scene.env.ambient_energy = 0.25f;
        scene.sun.energy = 0.15f;
    } else {
        scene.env.background = zb::hex("#bcc6d0");
        scene.env.ambient_energy = 0.45f;
        scene.sun.energy = 0.85f;
    }
    scene.sun.direction = glm::normalize(glm::vec3(-0.6f, -0.8f, -0.3f));
    scene.sun.shadows = true;

    // The box starts inside out, so the first vertex sets both corners.
    glm::vec3 lo(1e9f), hi(-1e9f);
    // Measured from the cell's root, not the scene's: the 24 by 24 ground plate would otherwise
    // count and leave the model tiny in its cell.
    bounds_of(*cell.root, glm::mat4(1.0f), lo, hi);
    const glm::vec3 centre = (lo + hi) * 0.5f;
    zb::Camera cam;
    // The eye sits at an offset of (15, 12.6, 15), about 24.7 units from the centre, which leaves
    // room for the model between the near plane at 0.5 and the far plane at 80.
    cam.look_at(centre + glm::vec3(5, 4.2f, 5) * 3.0f, centre);
    // Fit the box's corners into the view with a margin.
    const glm::vec3 f = glm::normalize(centre - cam.eye);
    // r and u are the camera's right and up axes. The cross product with world up works because
    // the view direction is never vertical here.
    const glm::vec3 r = glm::normalize(glm::cross(f, glm::vec3(0, 1, 0)));
    const glm::vec3 u = glm::cross(r, f);
    float w = 0, h = 0;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the low or high side on each axis: i = 5, binary 101,
        // gives hi.x, lo.y, hi.z.
        const glm::vec3 c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        w = std::max(w, std::fabs(glm::dot(c - centre, r)));
        h = std::max(h, std::fabs(glm::dot(c - centre, u)));
    }
    const float aspect = float(CELL_W) / float(CELL_H);
    // w and h are half extents seen from the camera, and size is a full height, so the width is
    // divided by the aspect to compare the two. In a 200x150 cell, w = 2 and h = 1 give max(2, 3)
    // * 1.25 = 3.75.
    cam.size = std::max(2 * h, 2 * w / aspect) * 1.25f;
    cam.near_plane = 0.5f;
    cam.far_plane = 80.0f;
    return zb::render_image(scene, cam, CELL_W, CELL_H, 4, err);
}

bool write_sheet(const std::string& dir, const std::string& name, const std::vector<Cell>& cells, bool night) {
    // Rounds up, so a part-filled last row still gets its space: 23 cells in 10 columns make (23 +
    // 9) / 10 = 3 rows.
    const int rows = int((cells.size() + COLS - 1) / COLS);
    zb::Image sheet(COLS * CELL_W, rows * CELL_H);
    // Every fourth byte is alpha, set opaque; the rest make a dark grey that stays visible where
    // the last row has no cells.
    for (size_t i = 0; i < sheet.rgba.size(); ++i) sheet.rgba[i] = i % 4 == 3 ? 255 : 40;
    std::string index;
    for (size_t i = 0; i < cells.size(); ++i) {
        std::string err;
        zb::Image img = render_cell(cells[i], night, &err);
        if (img.width == 0) {
            std::fprintf(stderr, "zarbad-tool: %s\n", err.c_str());
            return false;
        }
        // Cells fill the sheet row by row. With the default sizes, cell 13 starts at x = 600, y =
        // 150.
        const int cx = int(i % COLS) * CELL_W, cy = int(i / COLS) * CELL_H;
        for (int y = 0; y < CELL_H; ++y)
            for (int x = 0; x < CELL_W; ++x) {
                const uint8_t* s = img.at(x, y);
                uint8_t* d = sheet.at(cx + x, cy + y);
                // a thin frame between cells
                const bool edge = x == 0 || y == 0;
                // The frame replaces the top row and left column of the cell's own pixels, so
                // cells keep their full size and spacing.
                for (int k = 0; k < 3; ++k) d[k] = edge ? 40 : s[k];
                d[3] = 255;
            }
        // Row and column count from zero, so with 10 columns cell 13 is listed as "1,3" and its
        // label.
        index += std::to_string(i / COLS) + "," + std::to_string(i % COLS) + " " + cells[i].label + "\n";
    }
    const std::string png = dir + "/" + name + ".png";
    if (!zb::write_png(png, sheet)) {
        std::fprintf(stderr, "zarbad-tool: cannot write %s\n", png.c_str());
        return false;
    }
    // Written after the picture, so a failed PNG leaves no new index behind.
    if (!zb::files::write_atomic(dir + "/" + name + ".txt", index)) return false;
    std::printf("%s: %zu models, %dx%d\n", png.c_str(), cells.size(), sheet.width, sheet.height);
    return true;
}

zb::NodePtr mesh_node(const zb::MeshPtr& m, const char* name) {
    auto n = zb::Node::make(name);
    n->mesh = m;
    return n;
}

// By day the model is one mesh. By night the body and lamps come as separate meshes, since the
// lamps need the glow material, and a beam mesh made from the model's size is added. Lamps and
// beams cast no shadow, as they stand for light. The label carries the paint as hex.
Cell vehicle(const std::string& id, bool night) {
    const zb::Color paint = paint_of(id);
    auto root = zb::Node::make(id);
    if (!night) {
        root->add_child(mesh_node(CarModels::mesh(id, paint), "body"));
    } else {
        auto pair = CarModels::night_meshes(id, paint);
        root->add_child(mesh_node(pair.body, "body"));
        auto lamps = mesh_node(pair.lamps, "lamps");
        lamps->material_override = zb::Vox::glow_material();
        lamps->cast_shadow = false;
        root->add_child(lamps);
        const auto fp = CarModels::size(id);
        auto beams = mesh_node(CarModels::beam_mesh(fp.hl, fp.hw), "beams");
        beams->cast_shadow = false;
        root->add_child(beams);
    }
    return Cell{id + " " + zb::to_hex(paint), root};
}

// A figure assembled as its users do: legs at the hips, arms at the shoulders, swung a little.
zb::NodePtr figure(const std::vector<zb::MeshPtr>& parts, const char* name) {
    auto root = zb::Node::make(name);
    root->add_child(mesh_node(parts[0], "body"));
    // Five parts are body, two legs and two arms. Any other list is read as body, leg and arm,
    // with the leg and arm used on both sides, so at least three parts are needed.
    const bool five = parts.size() == 5;
    const zb::MeshPtr legs[2] = {parts[1], five ? parts[2] : parts[1]};
    const zb::MeshPtr arms[2] = {five ? parts[3] : parts[2], five ? parts[4] : parts[2]};
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        auto l = mesh_node(legs[i], "leg");
        l->position = glm::vec3(0, float(CarModels::HIP_Y), side * float(CarModels::HIP_Z));
        // Legs turn by 0.4 rad, about 23 degrees, with the sign of their side, and arms the
        // opposite way, so the arm and leg on one side swing apart as in walking.
        l->rotation = glm::angleAxis(0.4f * side, glm::vec3(0, 0, 1));
        root->add_child(l);
        auto a = mesh_node(arms[i], "arm");
        a->position = glm::vec3(0, float(CarModels::SHOULDER_Y), side * float(CarModels::SHOULDER_Z));
        a->rotation = glm::angleAxis(-0.4f * side, glm::vec3(0, 0, 1));
        root->add_child(a);
    }
    return root;
}

std::vector<Cell> figures() {
    std::vector<Cell> cells;
    cells.push_back({"officer 0", figure(CarModels::officer(0), "officer")});
    cells.push_back({"officer 1", figure(CarModels::officer(1), "officer")});
    cells.push_back({"runner", figure(CarModels::runner(), "runner")});
    for (const auto& t : CarModels::ped_themes())
        for (int v = 0; v < 8; ++v) {
            // Each theme needs at least eight looks, as v runs from 0 to 7 without a check against
            // the list's size.
            const auto& look = CarModels::ped_looks(t)[size_t(v)];
            auto n = figure(CarModels::pedestrian(t, v), "pedestrian");
            // The scale sits on the figure's root, so the joint offsets shrink with the limbs and
            // the parts stay joined.
            if (std::string(look.kind) == "kid") n->scale = glm::vec3(0.72f);
            cells.push_back({t + " " + std::to_string(v) + " " + look.kind, n});
        }
    return cells;
}

std::vector<Cell> cosmetics() {
    const char* ids[] = {"paykan", "pride",  "p405",   "cerato",   "tucson", "prado", "bmwm4", "p911",
                         "gtr",    "tufan",  "rakhsh", "mustang",  "belair", "sierra", "patrol", "bike",
                         "bus",    "police", "camaro", "landcruiser"};
    const zb::Color neon[] = {zb::hex("#00e5ff"), zb::hex("#ff2bd6"), zb::hex("#7cff4a"), zb::hex("#ffd23f")};
    std::vector<Cell> cells;
    int k = 0;
    for (const char* id : ids) {
        const zb::Color paint = paint_of(id);
        // Colours cycle with the car's place in the list: neon repeats every four cars and stripes
        // alternate dark and light. For k = 5 that is neon[1] with light stripes.
        const CarModels::CosColors colors = {
            {"neon", neon[k % 4]}, {"stripes", k % 2 ? zb::hex("#f4f4f0") : zb::hex("#1b1b1b")}, {"spoiler", zb::hex("#c0392b")}};
        auto root = zb::Node::make(id);
        auto body = CarModels::mesh(id, paint);
        root->add_child(mesh_node(body, "body"));
        CarModels::add_cosmetics(id, body, colors, root, root);
        cells.push_back({std::string(id) + " neon+stripes+spoiler", root});
        ++k;
    }
    return cells;
}

}  // namespace

static Command models_cmd("models",
                          "models DIR [--only ID,ID] [--cell W H]  contact sheets of every vehicle and figure model (PNG)",
                          [](const Args& a) {
    if (a.empty() || a[0].rfind("--", 0) == 0) {
        std::fprintf(stderr, "usage: zarbad-tool models DIR [--only ID,ID,...] [--cell W H]\n");
        return 2;
    }
    auto cell = flag_values(a, "--cell", 2);
    long long cw = CELL_W, ch = CELL_H;
    // cw and ch start from the defaults, so without --cell they pass through unchanged. Both given
    // values must be whole numbers from 16 to 2048.
    if (!cell.empty() && (!to_int(cell[0], &cw) || !to_int(cell[1], &ch) || cw < 16 || ch < 16 || cw > 2048 || ch > 2048)) {
        std::fprintf(stderr, "zarbad-tool: bad --cell\n");
        return 2;
    }
    CELL_W = int(cw);
    CELL_H = int(ch);
    std::vector<std::string> only;
    {
        std::string list = flag_value(a, "--only", ""), cur;
        // The added comma ends the last id, so it needs no code after the loop. Empty pieces are
        // dropped: "pride,,bus" gives two ids, and an empty list leaves only empty, which means
        // all models.
        for (char c : list + ",") {
            if (c == ',') {
                if (!cur.empty()) only.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
    }
    const std::string dir = a[0];
    std::error_code ec;
    // A directory that already exists is no error here.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "zarbad-tool: cannot make %s\n", dir.c_str());
        return 1;
    }
    std::vector<Cell> day, night;
    for (const auto& id : only.empty() ? CarModels::model_ids() : only) {
        day.push_back(vehicle(id, false));
        night.push_back(vehicle(id, true));
    }
    if (!only.empty()) {
        // Narrows the sheet to the ids asked for, so three ids give three columns with no blank
        // cells beside them. This path writes the two vehicle sheets and leaves out figures and
        // cosmetics.
        COLS = std::min<int>(COLS, int(only.size()));
        return write_sheet(dir, "vehicles_day", day, false) && write_sheet(dir, "vehicles_night", night, true) ? 0 : 1;
    }
    // The chain stops at the first sheet that fails, so later ones are not rendered. figures() is
    // called for each of its sheets, which gives day and night separate node trees.
    bool ok = write_sheet(dir, "vehicles_day", day, false) && write_sheet(dir, "vehicles_night", night, true) &&
              write_sheet(dir, "figures_day", figures(), false) && write_sheet(dir, "figures_night", figures(), true) &&
              write_sheet(dir, "cosmetics", cosmetics(), false);
    return ok ? 0 : 1;
});
