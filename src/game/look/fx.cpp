/*
 * Keeps short-lived effects in plain arrays and nodes and redraws them each frame. The emitters
 * pass their particles to spawn(), which appends to parallel arrays whose first count_ slots are
 * live; update() ages, moves and compacts them and writes the result into the instance buffer.
 * Skid marks go straight into a ring of instances and do not age. Texts sit in a vector in order
 * of creation; update() moves them, then set_texts_apart() spreads them out, relying on that
 * order.
 */
#include "game/look/fx.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "game/look/iso_cam.h"
#include "game/look/vox.h"
#include "platform/core/rng.h"
#include "platform/render/text3d.h"

namespace zb {

namespace {

constexpr double TAU = 6.283185307179586;

// A function-local static exists from its first use, so a maker can be installed even during
// static initialisation. It is shared by every Fx, and an empty one means the default maker.
Fx::TextMaker& text_maker() {
    static Fx::TextMaker m;
    return m;
}

double u(double a, double b) { return Rng::global().range(a, b); }

Color pick(const Color* colors, size_t n) { return colors[Rng::global().below(uint32_t(n))]; }

MaterialPtr particle_material() {
    static MaterialPtr m = [] {
        auto p = std::make_shared<Material>();
        p->kind = Material::Kind::Particle;  // lit, instance colour read as sRGB, fully rough
        p->name = "particle";
        p->srgb_vertex_colors = true;
        return p;
    }();
    return m;
}

MaterialPtr skid_material() {
    static MaterialPtr m = [] {
        auto p = std::make_shared<Material>();
        p->kind = Material::Kind::Skid;  // unshaded, colour read as sRGB
        p->name = "skid";
        p->srgb_vertex_colors = true;
        return p;
    }();
    return m;
}

const Color FLAMES[4] = {hex("#ff5a1f"), hex("#ffb21f"), hex("#ffe066"), hex("#fff3c0")};

}  // namespace

void Fx::set_text_maker(TextMaker maker) { text_maker() = std::move(maker); }

namespace {
text::Text3D text3d_of(const Fx::TextStyle& st) {
    text::Text3D o;
    o.font_px = st.font_size;
    o.pixel_size = st.pixel_size;
    o.outline_px = st.outline_size;
    o.color = st.color;
    o.outline_color = st.outline_color;
    o.billboard = st.billboard;
    o.on_top = st.no_depth;
    return o;
}
}  // namespace

// Works from a default TextStyle, which matches what text() draws: that changes just the message,
// colour and pixel size, not the font, font size or outline.
void Fx::warm_text(const std::string& msg) {
    const TextStyle st;
    text::warm_text3d("fonts/" + st.font + ".ttf", msg, text3d_of(st));
}

NodePtr Fx::make_floating_text(const TextStyle& st) {
    text::Text3D o;
    o.font_px = st.font_size;
    o.pixel_size = st.pixel_size;
    o.outline_px = st.outline_size;
    o.color = st.color;
    o.outline_color = st.outline_color;
    o.billboard = st.billboard;
    o.on_top = st.no_depth;
    auto n = Node::make("text");
    n->mesh = text::make_text3d("fonts/" + st.font + ".ttf", st.msg, o);  // no surface without a typeface
    n->render_priority = st.render_priority;
    return n;
}

Fx::Fx() {
    root_ = Node::make("Fx");
    Vox cube;
    cube.box(glm::dvec3(0), glm::dvec3(1), Color(1, 1, 1, 1), Vox::ALL);
    parts_ = std::make_shared<Instances>();
    parts_->mesh = cube.commit(particle_material());
    parts_->resize(MAX_P);
    parts_->set_visible(0);
    auto pn = Node::make("particles");
    pn->instances = parts_;
    pn->cast_shadow = false;
    root_->add_child(pn);

    Vox mark;
    mark.flat(-0.16, -0.16, 0.16, 0.16, 0.0, Color(1, 1, 1, 1));
    skids_ = std::make_shared<Instances>();
    skids_->mesh = mark.commit(skid_material());
    skids_->resize(MAX_SKID);
    hide_skids();
    auto sn = Node::make("skids");
    sn->instances = skids_;
    sn->cast_shadow = false;
    root_->add_child(sn);
}

void Fx::hide_skids() {
    // Shrunk to nothing far below the ground.
    glm::mat4 hidden(0.0f);
    hidden[3] = glm::vec4(0.0f, -50.0f, 0.0f, 1.0f);
    std::fill(skids_->xf.begin(), skids_->xf.end(), hidden);
    skids_->touch_all();
}

bool Fx::spawn(K kind, const glm::vec3& p, const glm::vec3& v, const Color& col, float size, float life) {
    if (count_ >= MAX_P) return false;
    const size_t i = size_t(count_++);
    const float spin = float(Rng::global().randf() * TAU);  // [0, 2 pi)
    pos_[i] = p;
    vel_[i] = v;
    life_[i] = life;
    life0_[i] = life;
    size_[i] = size;
    kind_[i] = kind;
    col_[i] = col;
    spin_[i] = spin;
    return true;
}

void Fx::burst(const glm::vec3& p, const std::vector<Color>& colors, int n, double power, double size) {
    for (int k = 0; k < n; ++k) {
        if (count_ >= MAX_P) return;
        // Each draw has its own statement because C++ leaves the evaluation order of function
        // arguments open; drawn inside the spawn() call, the same seed could give different
        // particles under another compiler.
        const double vx = u(-1, 1);
        const double vy = u(0.6, 1.6);
        const double vz = u(-1, 1);
        // One factor for all three components keeps the direction. With the default power of 5 the
        // upward speed runs from 0.6 x 0.4 x 5 = 1.2 to 1.6 x 1.0 x 5 = 8.
        const double scale = power * u(0.4, 1.0);
        const double ox = u(-0.3, 0.3);
        const double oy = u(0, 0.4);
        const double oz = u(-0.3, 0.3);
        const Color col = colors.empty() ? Color(1, 1, 1, 1) : pick(colors.data(), colors.size());
        const double sz = size * u(0.6, 1.3);
        const double life = u(0.9, 1.8);
        spawn(DEBRIS, p + glm::vec3(float(ox), float(oy), float(oz)),
              glm::vec3(float(vx * scale), float(vy * scale), float(vz * scale)), col, float(sz), float(life));
    }
}

void Fx::sparks(const glm::vec3& p, int n) {
    static const Color GOLD = hex("#ffd23f"), PALE = hex("#fff6d0");
    for (int k = 0; k < n; ++k) {
        if (count_ >= MAX_P) return;
        const double vx = u(-1, 1);
        const double vy = u(0.3, 1.2);
        const double vz = u(-1, 1);
        const double speed = u(3, 7);
        const double roll = Rng::global().randf();
        const Color col = roll < 0.6 ? GOLD : PALE;
        const double life = u(0.2, 0.45);
        spawn(SPARK, p, glm::vec3(float(vx * speed), float(vy * speed), float(vz * speed)), col, 0.12f, float(life));
    }
}

void Fx::smoke(const glm::vec3& p, const Color& col, double size, double rise) {
    if (count_ >= MAX_P) return;
    const double vx = u(-0.3, 0.3);
    const double vz = u(-0.3, 0.3);
    const double life = u(0.8, 1.3);
    spawn(SMOKE, p, glm::vec3(float(vx), float(rise), float(vz)), col, float(size), float(life));
}

void Fx::fire(const glm::vec3& p) {
    if (count_ >= MAX_P) return;
    const double ox = u(-0.3, 0.3);
    const double oz = u(-0.3, 0.3);
    const double vy = u(1.5, 3.0);
    const Color col = pick(FLAMES, 3);
    const double size = u(0.3, 0.55);
    const double life = u(0.35, 0.6);
    spawn(FIRE, p + glm::vec3(float(ox), 0.0f, float(oz)), glm::vec3(0.0f, float(vy), 0.0f), col, float(size),
          float(life));
}

// Asks for 26 flames, 12 puffs and 14 pieces of debris, 52 in all, in that order, so a nearly full
// pool loses the debris first. With 690 particles live, ten flames appear and nothing else.
void Fx::explosion(const glm::vec3& p) {
    const glm::vec3 c = p + glm::vec3(0.0f, 0.6f, 0.0f);
    for (int k = 0; k < 26 && count_ < MAX_P; ++k) {
        const double len = u(3, 9);
        const double dx = u(-1, 1);
        const double dy = u(0.2, 1.4);
        const double dz = u(-1, 1);
        const Color col = pick(FLAMES, 4);
        const double size = u(0.5, 1.0);
        const double life = u(0.35, 0.7);
        const glm::vec3 dir = glm::normalize(glm::vec3(float(dx), float(dy), float(dz)));  // dy > 0: never zero
        spawn(FIRE, c, dir * float(len), col, float(size), float(life));
    }
    for (int k = 0; k < 12 && count_ < MAX_P; ++k) {
        const double ox = u(-1, 1);
        const double oz = u(-1, 1);
        const double size = u(0.8, 1.3);
        const double rise = u(2, 4);
        smoke(p + glm::vec3(float(ox), 0.8f, float(oz)), Color(0.2f, 0.2f, 0.22f, 1.0f), size, rise);
    }
    static const std::vector<Color> DEBRIS_COLS = {hex("#2b2b2e"), hex("#48484c"), hex("#ff7a1a")};
    burst(c, DEBRIS_COLS, 14, 8.0, 0.3);
}

void Fx::skid(const glm::vec3& p, bool on_road, bool hard, double ang) {
    const float y = on_road ? 0.03f : 0.18f;
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(p.x, y, p.z));
    // Turning by -ang about y carries the mark's +x axis to (cos ang, 0, sin ang), so ang is
    // measured from x toward z.
    m = glm::rotate(m, float(-ang), glm::vec3(0, 1, 0));
    const int slot = skid_next_;
    skids_->set(size_t(slot), m);
    skids_->set_color(size_t(slot), hard ? Color(0.12f, 0.12f, 0.13f, 1.0f) : Color(0.2f, 0.42f, 0.16f, 1.0f));
    skid_next_ = (skid_next_ + 1) % MAX_SKID;
}

void Fx::text(const std::string& msg, const glm::vec3& p, const Color& col, double size, double life,
              const NodePtr& follow, double rise) {
    TextStyle st;
    st.msg = msg;
    st.color = col;
    st.pixel_size = float(0.014 * size);
    NodePtr n = text_maker() ? text_maker()(st) : make_floating_text(st);
    // A maker may return null; an empty node then takes its place, so the code below and update()
    // can use ft.node without a test.
    if (!n) n = Node::make("text");
    n->billboard = true;
    n->cast_shadow = false;
    n->position = p;
    n->scale = glm::vec3(0.6f);
    root_->add_child(n);
    FloatText ft;
    ft.node = n;
    // Its extent on the screen: the text mesh's own (centred on the anchor, x along the screen's
    // right, y up), or, for a node without one, a guess from the letters.
    bool measured = false;
    if (n->mesh)
        for (const Surface& sf : n->mesh->surfaces)
            for (const glm::vec3& v : sf.v) {
                if (!measured) ft.lo = ft.hi = glm::dvec2(v.x, v.y);
                ft.lo = glm::min(ft.lo, glm::dvec2(v.x, v.y));
                ft.hi = glm::max(ft.hi, glm::dvec2(v.x, v.y));
                measured = true;
            }
    if (!measured) {
        size_t letters = 0;
        // Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10, so a
        // two-byte letter counts once.
        for (unsigned char c : msg) letters += (c & 0xC0) != 0x80;
        // At font size 72 and pixel size 0.014, em is 1.008: three letters reach about 0.91 to
        // each side and 0.60 up and down.
        const double em = st.font_size * double(st.pixel_size);
        ft.hi = glm::dvec2(0.3 * em * double(letters), 0.6 * em);
        ft.lo = -ft.hi;
    }
    ft.life = life;
    ft.rise = rise;
    ft.start = glm::dvec3(p);
    if (follow && follow->alive()) {
        ft.follow = follow;
        ft.follows = true;
        ft.off = glm::dvec3(p) - glm::dvec3(follow->global_position());
    } else {
        ft.off = glm::dvec3(p);
    }
    texts_.push_back(std::move(ft));
}

void Fx::clear() {
    count_ = 0;
    parts_->set_visible(0);
    hide_skids();
    for (auto& t : texts_) {
        t.node->visible = false;
        t.node->queue_free();
    }
    texts_.clear();
}

// Fills the hole with the last live particle, so the cost is constant but the order is not kept. i
// must be below count_; the last particle is simply copied onto itself before the count drops. A
// per-particle array added to the class has to be copied here as well as set in spawn().
void Fx::remove(int i) {
    const int last = count_ - 1;
    const size_t a = size_t(i), b = size_t(last);
    pos_[a] = pos_[b];
    vel_[a] = vel_[b];
    life_[a] = life_[b];
    life0_[a] = life0_[b];
    size_[a] = size_[b];
    kind_[a] = kind_[b];
    col_[a] = col_[b];
    spin_[a] = spin_[b];
    --count_;
}

void Fx::update(double dt_d) {
    const float dt = float(dt_d);
    static const glm::vec3 AXIS = glm::normalize(glm::vec3(0.3f, 1.0f, 0.2f));
    const Color SMOKE_END(0.75f, 0.75f, 0.75f, 1.0f);
    int i = 0;
    while (i < count_) {
        const size_t s = size_t(i);
        life_[s] -= dt;
        if (life_[s] <= 0.0f) {
            remove(i);  // the last live particle now sits here: look at this slot again
            continue;
        }
        // life_ is above zero here, and life0_ is at least as large while dt is not negative, so
        // nothing is divided by zero and t stays between 0 and 1.
        const float t = 1.0f - life_[s] / life0_[s];
        float sz = size_[s];
        glm::vec3& p = pos_[s];
        glm::vec3& v = vel_[s];
        switch (kind_[s]) {
            case DEBRIS:
            case SPARK:
                v.y -= 18.0f * dt;
                p += v * dt;
                // Landing at 4 down becomes 1.4 up, with the sideways speed halved. A piece that
                // keeps touching the ground is halved again on each such frame, so its slide soon
                // dies out.
                if (p.y < 0.1f) {
                    p.y = 0.1f;
                    v = glm::vec3(0.5f * v.x, -0.35f * v.y, 0.5f * v.z);
                }
                // Full size until 70% of the life, then a straight line to zero: at t = 0.85 the
                // factor is 1 - 0.15 / 0.3 = 0.5.
                sz *= 1.0f - std::max(0.0f, t - 0.7f) / 0.3f;
                spin_[s] += 6.0f * dt;
                break;
            case SMOKE:
                p += v * dt;
                v *= std::exp(-1.5f * dt);
                // Swells, then shrinks: the factor is 0.6 at birth, 1.56 at t = 0.6, 0.94 at t =
                // 0.8 and 0 at the end.
                sz *= (0.6f + 1.6f * t) * (1.0f - std::max(0.0f, t - 0.6f) / 0.4f);
                break;
            case FIRE:
                p += v * dt;
                v *= std::exp(-3.0f * dt);
                v.y += 2.0f * dt;
                sz *= 1.0f - t;
                break;
        }
        const float edge = std::max(sz, 0.001f);
        glm::mat4 m = glm::translate(glm::mat4(1.0f), p);
        m = glm::rotate(m, spin_[s], AXIS);
        m = glm::scale(m, glm::vec3(edge));
        parts_->xf[s] = m;
        parts_->color[s] = kind_[s] == SMOKE ? mix(col_[s], SMOKE_END, 0.6f * t) : col_[s];
        ++i;
    }
    parts_->touch_all();
    parts_->set_visible(count_);

    for (size_t k = 0; k < texts_.size();) {
        FloatText& ft = texts_[k];
        ft.t += dt_d;
        glm::dvec3 base = ft.off;
        // The text keeps its starting offset from the moving node. Once that node is gone, the
        // text carries on from the last place it followed it to, or from its own start if no
        // update saw the node alive.
        if (ft.follows) {
            NodePtr f = ft.follow.lock();
            if (f && f->alive()) {
                base = glm::dvec3(f->global_position()) + ft.off;
                ft.last = base;
                ft.has_last = true;
            } else {
                base = ft.has_last ? ft.last : ft.start;
            }
        }
        ft.node->position = glm::vec3(base + glm::dvec3(0.0, ft.t * ft.rise + ft.lift, 0.0));
        // Opaque for the first 60% of the life, then fading evenly: with a life of 1.2 the fade
        // starts at 0.72 and is half done at 0.96.
        const double fade = 1.0 - std::max(0.0, (ft.t - 0.6 * ft.life) / (0.4 * ft.life));
        ft.node->modulate.a = float(std::clamp(fade, 0.0, 1.0));
        ft.node->scale = glm::vec3(float(0.6 + 0.4 * std::min(1.0, ft.t / 0.12)));
        if (ft.t >= ft.life) {
            ft.node->visible = false;
            ft.node->queue_free();
            // erase() keeps the remaining texts in order, which set_texts_apart() needs. It also
            // invalidates ft, and k now names the next text, hence the continue.
            texts_.erase(texts_.begin() + long(k));
            continue;
        }
        ++k;
    }
    set_texts_apart();
}

glm::dvec2 Fx::screen_of(const glm::dvec3& p) {
    const glm::dvec3 right(IsoCam::SCREEN_RIGHT.x, 0.0, IsoCam::SCREEN_RIGHT.y);
    const glm::dvec3 up = glm::cross(right, -IsoCam::toward_camera());
    return {glm::dot(p, right), glm::dot(p, up)};
}

// Compares full-size boxes even while a text is still popping up, so the spacing already suits its
// final size. Edges that just touch do not count as an overlap.
bool Fx::texts_overlap(const FloatText& a, const FloatText& b) {
    const glm::dvec2 pa = screen_of(glm::dvec3(a.node->position)), pb = screen_of(glm::dvec3(b.node->position));
    return pa.x + a.lo.x < pb.x + b.hi.x && pb.x + b.lo.x < pa.x + a.hi.x && pa.y + a.lo.y < pb.y + b.hi.y &&
           pb.y + b.lo.y < pa.y + a.hi.y;
}

void Fx::set_texts_apart() {
    // Newest first: a text stays where its event happened, and an older one it would cover is
    // lifted (for the rest of its life, so it never drops back onto it) until it clears every
    // newer one. A world unit up moves a text up the screen by the sine of the camera's tilt
    // above the ground's normal, up.y.
    const double up_y = glm::cross(glm::dvec3(IsoCam::SCREEN_RIGHT.x, 0.0, IsoCam::SCREEN_RIGHT.y),
                                   -IsoCam::toward_camera()).y;
    constexpr double GAP = 0.1;
    // Testing before the decrement lets an unsigned index run down to 0 without wrapping. By the
    // time an older text is placed, the newer ones have their final positions for this frame.
    for (size_t k = texts_.size(); k-- > 0;) {
        FloatText& older = texts_[k];
        // Clearing one text may push the older one into another that was already checked, so the
        // newer ones are gone through again until a pass moves nothing. The pass count bounds the
        // work.
        for (size_t pass = 0; pass <= texts_.size(); ++pass) {
            bool moved = false;
            for (size_t j = k + 1; j < texts_.size(); ++j) {
                const FloatText& newer = texts_[j];
                if (!texts_overlap(older, newer)) continue;
                // A distance on the screen, not in the world. up_y is the cosine of 40 degrees,
                // 0.766, so a need of 0.5 takes a lift of about 0.65.
                const double need = (screen_of(glm::dvec3(newer.node->position)).y + newer.hi.y) -
                                    (screen_of(glm::dvec3(older.node->position)).y + older.lo.y) + GAP;
                // lift carries the shift into later frames, where update() adds it again; the
                // position is changed too, so that this frame and the next comparison see it.
                older.lift += need / up_y;
                older.node->position.y += float(need / up_y);
                moved = true;
            }
            if (!moved) break;
        }
    }
}

}  // namespace zb
