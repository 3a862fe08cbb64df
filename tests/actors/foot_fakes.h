/*
 * Gives the figure and car tests small worlds whose contents they write straight into public
 * members. Code under test reaches them through the virtual queries of the base types, and each
 * query scans its whole list, so changes made between steps count at once. Points are 2D, with y
 * holding the world's z.
 */
#pragma once
#include <functional>
#include <vector>

#include <glm/geometric.hpp>

#include "game/cast/foot_ground.h"

namespace zb::test {

// Open ground with water and building rectangles and round props, as a test lays them out.
struct FakeGround : FootGround {
    std::vector<chase::Rect> water, solids;
    std::vector<FootProp> props;
    // Borders are inclusive on all four sides.
    static bool in(const chase::Rect& r, glm::vec2 p) { return p.x >= r.x0 && p.x <= r.x1 && p.y >= r.z0 && p.y <= r.z1; }
    bool water_at(glm::vec2 p) const override {
        for (auto& r : water)
            if (in(r, p)) return true;
        return false;
    }
    // Appends without clearing `out`. Distance is taken to the prop's centre, so its own radius
    // does not help it into range.
    void props_near(glm::vec2 p, float r, std::vector<FootProp>& out) const override {
        for (auto& q : props)
            if (glm::length(q.c - p) <= r) out.push_back(q);
    }
    // Tests against a square, not a circle: with r = 1 at the origin, a rectangle starting at (1,
    // 1) is returned although it is 1.41 away.
    void solids_near(glm::vec2 p, float r, std::vector<chase::Rect>& out) const override {
        for (auto& s : solids)
            if (s.x1 >= p.x - r && s.x0 <= p.x + r && s.z1 >= p.y - r && s.z0 <= p.y + r) out.push_back(s);
    }
};

}  // namespace zb::test

#include <memory>

#include "game/world/car.h"
#include "game/world/car_world.h"

namespace zb::test {

// A chase world of a few cars and a scripted line test.
struct FakeCarWorld : CarWorld {
    // Cars live on the heap, so pointers from `add` survive growth of the vector.
    std::vector<std::unique_ptr<Car>> cars;
    std::function<bool(glm::vec2, glm::vec2)> clear;
    std::size_t car_count() const override { return cars.size(); }
    Car* car_at(std::size_t i) const override { return i < cars.size() ? cars[i].get() : nullptr; }
    // An unset `clear` leaves every line open; the width is ignored.
    bool segment_clear(glm::vec2 a, glm::vec2 b, float) const override { return clear ? clear(a, b) : true; }
    template <class T = Car>
    T* add(Role role, glm::vec2 p, float ang = 0, const char* model = "paykan") {
        auto c = std::make_unique<T>();
        c->role = role;
        c->model = model;
        // The car keeps this address, so the world must not move while its cars use it.
        c->world = this;
        c->place(p, ang);
        // Taken before the move, which leaves `c` null.
        T* raw = c.get();
        cars.push_back(std::move(c));
        return raw;
    }
};

}  // namespace zb::test
