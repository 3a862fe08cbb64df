/*
 * Fills a DemoScene with a small fixed set that exercises the renderer: lighting, voxel meshes,
 * the cut and never-cut materials, instances, glow, water, effects and the chase camera. Each part
 * is drawn into its own Vox, committed to a mesh and hung on a node under the scene's root. The
 * player's point is set before the boxes and the camera that are placed from it. Nothing is
 * cleared first, so a second call on the same scene would add every node again.
 */
#include "game/look/demo_scene.h"

#include "game/look/vox.h"
#include "platform/core/color.h"
#include "platform/core/rng.h"

namespace zb {

void build_demo_scene(DemoScene& d, int width, int height, bool portrait) {
    Scene& s = d.scene;
    s.env.background = hex("#5bc24e");
    s.env.ambient_color = glm::vec3(0.86f, 0.9f, 1.0f);
    s.env.ambient_energy = 0.52f * 0.5f;
    s.sun.color = glm::vec3(1.0f, 0.97f, 0.9f);
    s.sun.energy = 0.78f * 0.5f;
    s.sun.direction = glm::vec3(-0.62f, -0.72f, 0.3f);
    s.sun.shadows = true;
    s.sun.shadow_distance = 110.0f;
    s.sun.shadow_bias = 0.04f;
    s.sun.normal_bias = 1.0f;
    s.sun.shadow_opacity = 0.72f;

    // Ground, a road cross and a parcel.
    Vox g;
    // The ground around the harbour basin (8..18, 9..17).
    g.flat(-60, -60, 60, 9, 0.0, hex("#5bc24e"));
    // Together the four pieces leave a hole: one lies before z = 9, one beyond z = 17, and the two
    // between them stop at x = 8 and start at x = 18. Without the hole the ground would hide the
    // water, which lies at -1.
    g.flat(-60, 17, 60, 60, 0.0, hex("#5bc24e"));
    g.flat(-60, 9, 8, 17, 0.0, hex("#5bc24e"));
    g.flat(18, 9, 60, 17, 0.0, hex("#5bc24e"));
    // Flat layers rise in small steps, ground 0, road 0.02, dashes 0.03 and the light pool 0.05,
    // since faces at equal height would flicker through each other.
    g.flat(-60, -3, 60, 3, 0.02, hex("#3a3d44"));
    g.flat(-3, -60, 3, 60, 0.02, hex("#3a3d44"));
    // Dashes 2 long with gaps of 2: 29 of them, starting at -58 and ending with the one from 54 to
    // 56.
    for (double x = -58; x < 58; x += 4) g.flat(x, -0.12, x + 2, 0.12, 0.03, hex("#f2f2e8"));
    g.cube({6, 0, -20}, {20, 0.12, -6}, hex("#b9b2a4"), Vox::ALL);
    auto ground = Node::make("ground");
    ground->mesh = g.commit();
    s.root->add_child(ground);

    // Buildings, a dome and a tilted panel.
    Vox b;
    b.cube({7, 0.12, -19}, {13, 9, -13}, hex("#d8c7a0"));
    b.cube({14, 0.12, -19}, {19, 5, -8}, hex("#c98a4a"));
    b.box({10, 9.3, -16}, {4, 0.6, 4}, hex("#8a5a2b"));
    b.dome({-12, 0.0, -12}, 4.0, 4.0, hex("#3a8fd0"), 5, hex("#ffd23f"));
    b.cube({-16, 0, -16}, {-8, 0.4, -8}, hex("#e8e2d0"));
    b.cube({-14, 0, 8}, {-6, 6, 16}, hex("#9aa4b0"));
    b.quad({-5, 0.5, 18}, {-1, 0.5, 18}, {-1, 2.5, 14}, {-5, 2.5, 14}, hex("#ff7a1a"));
    b.cube({-5.1, 0, 17.9}, {-4.9, 2.6, 18.1}, hex("#48484c"));
    b.cube({-1.1, 0, 17.9}, {-0.9, 2.6, 18.1}, hex("#48484c"));
    auto blocks = Node::make("blocks");
    blocks->mesh = b.commit();
    s.root->add_child(blocks);

    // The player's car body on the never-cut material, at the player's point.
    d.player = {0.0, 0.0};
    Vox car;
    car.box({0, 0.55, 0}, {3.2, 0.8, 1.6}, hex("#e0282e"));
    car.box({-0.2, 1.25, 0}, {1.7, 0.6, 1.4}, hex("#f0f0f0"));
    auto player = Node::make("player");
    player->mesh = car.commit(Vox::solid_material());
    // Repeats d.player by hand, so moving the player means changing both.
    player->position = glm::vec3(0, 0, 0);
    player->set_rotation_y(0.6f);
    s.root->add_child(player);

    // Two boxes between the camera and the player: one is cut, the other is on the never-cut
    // material and stays.
    const glm::dvec2 toward_cam(0.70710678, 0.70710678);
    const glm::dvec2 right = IsoCam::SCREEN_RIGHT;
    // Builds one box, hangs it on the root and returns its node so the scene can keep hold of it.
    // Its name, sideways shift, material and colour vary.
    auto front = [&](const char* name, double side, MaterialPtr mat, const char* col) {
        Vox f;
        f.box({0, 3.0, 0}, {2.2, 6.0, 2.2}, hex(col));
        auto n = Node::make(name);
        n->mesh = f.commit(mat);
        // toward_cam has length 1, so both boxes stand 6 units from the player toward the camera,
        // and side moves them apart along the screen's horizontal.
        glm::dvec2 at = d.player + toward_cam * 6.0 + right * side;
        n->position = glm::vec3(float(at.x), 0, float(at.y));
        s.root->add_child(n);
        return n;
    };
    d.cut_box = front("cut_box", -1.8, nullptr, "#7a6cff");
    d.solid_box = front("solid_box", 1.8, Vox::solid_material(), "#ffb21f");

    // An instanced row of lamp posts.
    Vox post;
    post.box({0, 1.5, 0}, {0.25, 3.0, 0.25}, hex("#2b2b2e"));
    post.box({0.35, 3.0, 0}, {0.9, 0.2, 0.3}, hex("#2b2b2e"));
    auto row = std::make_shared<Instances>();
    row->mesh = post.commit();
    row->resize(10);
    for (int i = 0; i < 10; ++i) {
        glm::mat4 m(1.0f);
        // Column 3 of a glm matrix is the translation: the posts run along z = 4 from x = -20 to x
        // = 20.5. They share one mesh, and resize has to come before the set calls.
        m[3] = glm::vec4(-20.0f + 4.5f * float(i), 0.0f, 4.0f, 1.0f);
        row->set(size_t(i), m);
    }
    auto lamps = Node::make("lamps");
    lamps->instances = row;
    s.root->add_child(lamps);

    // A glowing sign and an additive light pool.
    Vox glow;
    glow.box({16.5, 3.5, -7.9}, {4, 1.2, 0.2}, hex("#ff3fd0"), Vox::ALL);
    auto neon = Node::make("neon");
    neon->mesh = glow.commit(Vox::glow_material());
    neon->cast_shadow = false;
    s.root->add_child(neon);
    Vox pool;
    pool.flat(-3.2, -3.2, 3.2, 3.2, 0.05, Color(0.5f, 0.05f, 0.08f, 1.0f));
    auto light = Node::make("pool");
    light->mesh = pool.commit(Vox::light_material());
    // The pool's mesh is built around its own origin, so the node's position moves it to x
    // -12.2..-5.8 and z 0.8..7.2, partly over the road.
    light->position = glm::vec3(-9.0f, 0.0f, 4.0f);
    light->cast_shadow = false;
    s.root->add_child(light);

    // A harbour basin of water, with a quay.
    Vox wb;
    wb.flat(8, 9, 18, 17, -1.0, Color(1, 1, 1, 1));
    auto water_mat = std::make_shared<Material>();
    water_mat->kind = Material::Kind::Water;
    water_mat->name = "water";
    auto water = Node::make("water");
    water->mesh = wb.commit(water_mat);
    water->cast_shadow = false;
    s.root->add_child(water);
    Vox quay;
    // The quay walls reach down to -1.2, below the water at -1, so no gap shows along the two
    // sides they close.
    quay.cube({7, -1.2, 8}, {19, 0.15, 9}, hex("#8c8c84"));
    quay.cube({7, -1.2, 9}, {8, 0.15, 17}, hex("#8c8c84"));
    auto qn = Node::make("quay");
    qn->mesh = quay.commit();
    s.root->add_child(qn);

    // Effects: a few frames of an explosion, smoke and sparks, and a skid trail.
    s.root->add_child(d.fx.node());
    // A fixed seed set before the first effect makes whatever is drawn from the global generator
    // repeat from run to run.
    Rng::global().reseed(7);
    d.fx.explosion({-6.0f, 0.0f, -6.0f});
    for (int k = 0; k < 6; ++k) d.fx.smoke({-8.0f, 0.5f, -2.0f});
    d.fx.sparks({-2.0f, 0.5f, 6.0f}, 12);
    d.fx.text("+۵۰۰ دلار", {-6.0f, 2.5f, -6.0f}, hex("#ffd23f"), 1.0);
    d.fx.text("در رفتی!", {0.0f, 2.5f, 0.0f}, hex("#9fd8ff"), 0.8);
    // Five steps, about 0.08 seconds, so the effects are caught in motion. The skid marks are
    // added afterwards and are not aged by these steps.
    for (int k = 0; k < 5; ++k) d.fx.update(1.0 / 60.0);
    for (int k = 0; k < 40; ++k) {
        // Two parallel tracks, 1.8 apart, from x = -14 to x = -2.3.
        const float x = -14.0f + 0.3f * float(k);
        d.fx.skid({x, 0.0f, -1.2f}, true, true, 0.0);
        d.fx.skid({x, 0.0f, 0.6f}, true, true, 0.0);
    }

    // The chase camera, its cut opened around the player.
    d.cam.set_view_size(width, height);
    d.cam.set_portrait(portrait);
    // Comes last, once the view's size and orientation are set.
    d.cam.snap(d.player);
}

}  // namespace zb
