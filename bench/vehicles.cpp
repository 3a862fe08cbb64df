// Per-tick cost of the road vehicles: the drive step and pose of one car, and the decisions of a
// police car and a traffic car in a world of 40 cars (the busiest five-star scene).
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/world/car.h"
#include "game/cast/cop.h"
#include "game/cast/traffic.h"

namespace {

constexpr float DT = 1.0f / 60.0f;

class BenchWorld : public zb::CarWorld {
public:
    std::vector<std::unique_ptr<zb::Car>> cars;
    std::size_t car_count() const override { return cars.size(); }
    zb::Car* car_at(std::size_t i) const override { return cars[i].get(); }
    // A cheap stand-in for the city's line test: blocked across one wall at x = 50.
    bool segment_clear(zb::Vec2 a, zb::Vec2 b, float) const override { return (a.x - 50) * (b.x - 50) > 0; }
};

void fill(BenchWorld& w) {
    for (int i = 0; i < 40; ++i) {
        auto t = std::make_unique<zb::Traffic>();
        t->world = &w;
        t->setup("paykan", zb::Color(1), {});
        t->start_lane({static_cast<float>(i * 9), 1.5f}, {1, 0}, 1.5f);
        w.cars.push_back(std::move(t));
    }
}

void BM_CarDriveAndPose(benchmark::State& state) {
    zb::Car c;
    c.setup("police", zb::Color(1), {});
    c.place({0, 0}, 0);
    c.throttle = 1;
    int i = 0;
    for (auto _ : state) {
        c.steer = (i++ & 64) ? 1.0f : -1.0f;
        c.drive(DT);
        c.sync_visual(DT);
        benchmark::DoNotOptimize(c.pos);
    }
}
BENCHMARK(BM_CarDriveAndPose);

void BM_CopThink(benchmark::State& state) {
    BenchWorld w;
    fill(w);
    w.chasing = true;
    w.chase_pos = {80, 10};
    w.chase_vel = {12, 0};
    zb::Cop cop;
    cop.world = &w;
    cop.setup("police", zb::Color(1), {});
    cop.place({20, 5}, 0);
    for (auto _ : state) {
        cop.think(DT);
        cop.drive(DT);
        if (cop.pos.x > 70) cop.place({20, 5}, 0);
        benchmark::DoNotOptimize(cop.steer);
    }
}
BENCHMARK(BM_CopThink);

void BM_TrafficThink40(benchmark::State& state) {
    BenchWorld w;
    fill(w);
    for (auto _ : state) {
        for (auto& c : w.cars) c->think(DT);
        for (auto& c : w.cars) c->drive(DT);
    }
    state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_TrafficThink40);

}  // namespace

BENCHMARK_MAIN();
