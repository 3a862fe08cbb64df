#pragma once
#include <vector>

#include <glm/geometric.hpp>

#include "game/cast/foot_ground.h"

namespace zb::test {

// Open ground with water and building rectangles and round props, as a test lays them out.
struct FakeGround : FootGround {
    std::vector<chase::Rect> water, solids;
    std::vector<FootProp> props;
    static bool in(const chase::Rect& r, glm::vec2 p) { return p.x >= r.x0 && p.x <= r.x1 && p.y >= r.z0 && p.y <= r.z1; }
    bool water_at(glm::vec2 p) const override {
        for (auto& r : water)
            if (in(r, p)) return true;
        return false;
    }
    void props_near(glm::vec2 p, float r, std::vector<FootProp>& out) const override {
        for (auto& q : props)
            if (glm::length(q.c - p) <= r) out.push_back(q);
    }
    void solids_near(glm::vec2 p, float r, std::vector<chase::Rect>& out) const override {
        for (auto& s : solids)
            if (s.x1 >= p.x - r && s.x0 <= p.x + r && s.z1 >= p.y - r && s.z0 <= p.y + r) out.push_back(s);
    }
};

}  // namespace zb::test
