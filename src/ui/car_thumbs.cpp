#include "ui/car_thumbs.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "data/cat.h"
#include "data/save.h"
#include "game/cast/car_models.h"

namespace zb {

namespace {

struct State {
    std::map<int, CarThumbs::Picture> cache;
    std::map<int, int> gen;  // how often each car was invalidated
    bool busy = false;
    std::vector<std::pair<LifeHandle, CarThumbs::Listener>> listeners;
    std::shared_ptr<OffscreenView> view;
    NodePtr node;
    int car = -1;       // on the view now
    int shown_gen = 0;  // its invalidation count when it was put on the view
    int frames = 0;     // frames drawn since
    std::set<int> failed;  // cars whose picture could not be read in this pass
};

State& st() {
    static State s;
    return s;
}

// The next car without a picture, from `from` on and then from the start: a car repainted behind
// the walk is drawn again in the same pass.
int next_missing(int from) {
    State& s = st();
    for (int k = 0; k < Cat::CAR_COUNT; ++k) {
        const int i = (from + k) % Cat::CAR_COUNT;
        if (!s.cache.count(i) && !s.failed.count(i)) return i;
    }
    return -1;
}

}  // namespace

bool CarThumbs::bounds(const MeshPtr& mesh, Box* out) {
    bool any = false;
    glm::vec3 lo(0.0f), hi(0.0f);
    if (mesh)
        for (const Surface& s : mesh->surfaces)
            for (const glm::vec3& v : s.v) {
                if (!any) {
                    lo = hi = v;
                    any = true;
                    continue;
                }
                lo = glm::min(lo, v);
                hi = glm::max(hi, v);
            }
    if (any && out) *out = Box{lo, hi};
    return any;
}

CarThumbs::Box CarThumbs::join(const Box& a, const Box& b) { return Box{glm::min(a.lo, b.lo), glm::max(a.hi, b.hi)}; }

void CarThumbs::fit(Camera& cam, const Box& box, float aspect, float margin) {
    cam.offset = {0.0f, 0.0f};
    cam.keep = Camera::Keep::Height;
    const glm::mat4 view = cam.view_matrix();
    glm::vec2 mn(0.0f), mx(0.0f);
    for (int k = 0; k < 8; ++k) {
        const glm::vec3 c((k & 1) ? box.hi.x : box.lo.x, (k & 2) ? box.hi.y : box.lo.y, (k & 4) ? box.hi.z : box.lo.z);
        const glm::vec2 p(view * glm::vec4(c, 1.0f));
        if (k == 0) mn = mx = p;
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    const glm::vec2 e = mx - mn;
    cam.size = std::max(e.y, e.x / std::max(aspect, 0.1f)) * margin;
    cam.offset = (mn + mx) * 0.5f;
}

void CarThumbs::invalidate(int car) {
    State& s = st();
    s.cache.erase(car);
    ++s.gen[car];
}

CarThumbs::Picture CarThumbs::cached(int car) {
    auto it = st().cache.find(car);
    return it == st().cache.end() ? nullptr : it->second;
}

int CarThumbs::cached_count() { return int(st().cache.size()); }

bool CarThumbs::busy() { return st().busy; }

int CarThumbs::drawing() { return st().busy ? st().car : -1; }

std::function<Image(OffscreenView&)>& CarThumbs::grab() {
    static std::function<Image(OffscreenView&)> f = [](OffscreenView& v) { return v.read_image(); };
    return f;
}

std::function<Color(int)>& CarThumbs::paint_of() {
    static std::function<Color(int)> f = [](int car) { return Save::get().car_color(car); };
    return f;
}

std::function<int()>& CarThumbs::msaa() {
    static std::function<int()> f = [] { return Save::get().view_msaa(); };
    return f;
}

void CarThumbs::render_all(LifeHandle owner, Listener listener) {
    State& s = st();
    if (!listener) return;
    for (const auto& [car, pic] : s.cache) {
        if (!owner.ok()) return;
        listener(car, pic);
    }
    if (int(s.cache.size()) >= Cat::CAR_COUNT) return;
    s.listeners.emplace_back(owner, std::move(listener));
    if (s.busy) return;  // the running pass calls it for every picture from now on
    const int first = next_missing(0);
    if (first < 0) {
        s.listeners.clear();
        return;
    }
    s.busy = true;
    s.failed.clear();
    s.view = OffscreenView::make(WIDTH, HEIGHT, msaa()());
    Scene& sc = s.view->scene;
    sc.env.transparent = true;
    sc.env.background = glm::vec4(0, 0, 0, 0);
    sc.env.ambient_color = glm::vec3(0.85f, 0.9f, 1.0f);
    sc.env.ambient_energy = 0.6f;
    sc.sun.direction = glm::normalize(glm::vec3(-0.6f, -0.8f, -0.3f));
    sc.sun.energy = 0.9f;
    sc.sun.shadows = false;
    s.node = Node::make("car");
    sc.root->add_child(s.node);
    s.view->camera.look_at({5.0f, 4.2f, 5.0f}, {0.0f, 0.6f, 0.0f});
    s.view->on_drawn = [] { _drawn(); };
    _show(first);
}

void CarThumbs::_show(int car) {
    State& s = st();
    s.car = car;
    s.frames = 0;
    s.shown_gen = s.gen[car];
    s.view->hold = false;
    const CarDef& d = Cat::car(car);
    s.node->mesh = CarModels::mesh(d.model, paint_of()(car));
    Box b;
    if (!bounds(s.node->mesh, &b)) b = Box{glm::vec3(-1), glm::vec3(1)};
    fit(s.view->camera, b, float(WIDTH) / float(HEIGHT), 1.08f);
}

void CarThumbs::_drawn() {
    State& s = st();
    if (!s.busy || !s.view) return;
    // One car per two frames; the first one's picture is all it takes, so the view keeps it.
    if (++s.frames < 2) {
        s.view->hold = true;
        return;
    }
    const int car = s.car;
    if (s.gen[car] != s.shown_gen) {
        _show(car);  // repainted while on the view: draw it in its new paint
        return;
    }
    Image img = grab()(*s.view);
    if (img.width <= 0 || img.height <= 0) {
        s.failed.insert(car);
    } else {
        auto pic = std::make_shared<const Image>(std::move(img));
        s.cache[car] = pic;
        // A listener may join or start a request while it runs: call a copy.
        auto now = s.listeners;
        for (auto& [owner, fn] : now)
            if (owner.ok()) fn(car, pic);
    }
    const int next = next_missing(car + 1);
    if (next < 0) {
        _finish();
        return;
    }
    _show(next);
}

void CarThumbs::_finish() {
    State& s = st();
    s.busy = false;
    s.car = -1;
    s.listeners.clear();
    s.failed.clear();
    if (s.view) s.view->on_drawn = nullptr;
    s.view.reset();
    s.node.reset();
}

void CarThumbs::reset() {
    _finish();
    st().cache.clear();
    st().gen.clear();
}

}  // namespace zb
