#pragma once
// What a figure on foot asks of the city: water, live street props and building rectangles
// near a point. `CityGround` answers from the chase city; props come from a query the world
// hands in (the city's props live with the world).
#include <functional>
#include <vector>

#include "game/world/chase_city.h"

namespace zb {

struct FootProp {
    glm::vec2 c{0, 0};
    float r = 0;
};

class FootGround {
public:
    virtual ~FootGround() = default;
    virtual bool water_at(glm::vec2 p) const = 0;
    // Live props whose centre lies within r of p.
    virtual void props_near(glm::vec2 p, float r, std::vector<FootProp>& out) const { (void)p, (void)r, (void)out; }
    // Building rectangles meeting the square p +- r.
    virtual void solids_near(glm::vec2 p, float r, std::vector<chase::Rect>& out) const { (void)p, (void)r, (void)out; }
};

class CityGround : public FootGround {
public:
    using PropQuery = std::function<void(glm::vec2, float, std::vector<FootProp>&)>;
    explicit CityGround(const ChaseCity& city, PropQuery props = nullptr) : city_(city), props_(std::move(props)) {}
    bool water_at(glm::vec2 p) const override { return city_.water_at(p); }
    void props_near(glm::vec2 p, float r, std::vector<FootProp>& out) const override {
        if (props_) props_(p, r, out);
    }
    void solids_near(glm::vec2 p, float r, std::vector<chase::Rect>& out) const override { city_.solids_near(p, r, out); }

private:
    const ChaseCity& city_;
    PropQuery props_;
};

}  // namespace zb
