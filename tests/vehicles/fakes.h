#pragma once
// Small stand-ins for the vehicle model factory and the chase world.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/world/car.h"

namespace zbtest {

using zb::Vec2;

// Footprints of a few models and one tagged mesh per role of a mesh.
class FakeModels : public zb::CarModelSource {
public:
    std::map<std::string, Vec2> sizes{{"paykan", {1.28f, 0.62f}}, {"pride", {1.08f, 0.6f}},
                                      {"bike", {0.8f, 0.32f}},     {"bus", {3.1f, 0.78f}},
                                      {"trailer", {4.3f, 0.85f}},  {"police_van", {1.6f, 0.82f}}};
    zb::MeshPtr whole = std::make_shared<zb::Mesh>();
    zb::MeshPtr no_lamps = std::make_shared<zb::Mesh>();
    zb::MeshPtr lamps = std::make_shared<zb::Mesh>();
    zb::MeshPtr beams = std::make_shared<zb::Mesh>();
    std::vector<zb::Color> beam_colors;
    int cosmetics_calls = 0;

    Vec2 size(const std::string& m) const override {
        auto it = sizes.find(m);
        return it == sizes.end() ? zb::CarModelSource::size(m) : it->second;
    }
    zb::MeshPtr mesh(const std::string&, const zb::Color&) override { return whole; }
    std::pair<zb::MeshPtr, zb::MeshPtr> night_meshes(const std::string&, const zb::Color&) override {
        return {no_lamps, lamps};
    }
    zb::MeshPtr beam_mesh(float, float, const zb::Color& c) override {
        beam_colors.push_back(c);
        return beams;
    }
    void add_cosmetics(const std::string&, const zb::MeshPtr&, const zb::CarCosmetics&, const zb::NodePtr& body,
                       const zb::NodePtr&, const zb::MaterialPtr&) override {
        ++cosmetics_calls;
        auto n = zb::Node::make("spoiler");
        n->mesh = std::make_shared<zb::Mesh>();
        body->add_child(n);
    }
};

// Installs a fake model source for the life of a test.
struct ModelsScope {
    FakeModels models;
    ModelsScope() { zb::CarModelSource::install(&models); }
    ~ModelsScope() { zb::CarModelSource::install(nullptr); }
};

// A chase world with a list of cars, a scripted line test and a horn counter.
class FakeWorld : public zb::CarWorld {
public:
    std::vector<zb::Car*> cars;
    std::optional<Vec2> runner;
    // Returns whether the segment is clear; clear everywhere by default.
    std::function<bool(Vec2, Vec2, float)> clear;
    int segment_tests = 0;
    std::vector<zb::Car*> honks;

    std::optional<Vec2> runner_pos() const override { return runner; }
    std::size_t car_count() const override { return cars.size(); }
    zb::Car* car_at(std::size_t i) const override { return cars[i]; }
    bool segment_clear(Vec2 a, Vec2 b, float pad) const override {
        ++const_cast<FakeWorld*>(this)->segment_tests;
        return clear ? clear(a, b, pad) : true;
    }
    void honk(zb::Car& c) override { honks.push_back(&c); }
};

}  // namespace zbtest
