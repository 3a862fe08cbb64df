// Costs of the renderer's hot paths: building and committing one city chunk's worth of voxel
// geometry, uploading it, and drawing the test scene (draw calls per material reported as counters).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "game/look/demo_scene.h"
#include "game/look/vox.h"
#include "platform/core/color.h"
#include "platform/core/memory.h"
#include "platform/core/rng.h"
#include "platform/render/renderer.h"

namespace {

// About 40,000 vertices: 2,000 boxes of five faces each, as a dense block would hold.
void fill_chunk(zb::Vox& b) {
    // The fixed seed gives the same boxes on every call, so the build benchmarks below can be
    // compared with each other.
    zb::Rng r(42);
    const zb::Color cols[3] = {zb::hex("#d8c7a0"), zb::hex("#c98a4a"), zb::hex("#9aa4b0")};
    for (int i = 0; i < 2000; ++i) {
        const double x = r.range(-6, 34);
        const double z = r.range(-6, 34);
        // Drawn once and kept, because both the box's y position and its height come from it.
        const double h = r.range(0.2, 12);
        const uint32_t c = r.below(3);
        b.box({x, h * 0.5, z}, {r.range(0.2, 3), h, r.range(0.2, 3)}, cols[c]);
    }
}

void BM_VoxChunkBuildAndCommit(benchmark::State& st) {
    for (auto _ : st) {
        zb::Vox b;
        fill_chunk(b);
        zb::MeshPtr m = b.commit();
        benchmark::DoNotOptimize(m);
    }
    // Built once more outside the timed loop, only to count the vertices.
    zb::Vox b;
    fill_chunk(b);
    st.counters["vertices"] = double(b.v.size());
}
BENCHMARK(BM_VoxChunkBuildAndCommit)->Unit(benchmark::kMillisecond);

void BM_VoxChunkBuildReservedAndCommit(benchmark::State& st) {
    for (auto _ : st) {
        zb::Vox b;
        // 2,000 boxes of five faces each make 10,000 faces; a change to the box count in
        // fill_chunk needs the same change here.
        b.reserve_faces(10000);
        fill_chunk(b);
        zb::MeshPtr m = b.commit();
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_VoxChunkBuildReservedAndCommit)->Unit(benchmark::kMillisecond);

// The same reserved build without the commit: the gap between this and the benchmark above is what
// committing costs.
void BM_VoxChunkBuildOnly(benchmark::State& st) {
    for (auto _ : st) {
        zb::Vox b;
        b.reserve_faces(10000);
        fill_chunk(b);
        benchmark::DoNotOptimize(b.v.data());
    }
}
BENCHMARK(BM_VoxChunkBuildOnly)->Unit(benchmark::kMillisecond);

void BM_VoxChunkUpload(benchmark::State& st) {
    std::string err;
    zb::Renderer* r = zb::shared_renderer(&err);
    if (!r) {
        st.SkipWithError(err.c_str());
        return;
    }
    zb::Vox b;
    fill_chunk(b);
    zb::Scene scene;
    auto node = zb::Node::make("chunk");
    node->mesh = b.commit();
    scene.root->add_child(node);
    zb::Camera cam;
    cam.look_at({50, 50, 50}, {14, 0, 14});
    // So few pixels keep drawing cheap beside the upload. The mesh is committed once, before the
    // loop, and only its version changes from one iteration to the next.
    zb::View view(16, 16, 0);
    for (auto _ : st) {
        ++node->mesh->version;  // upload again
        r->render(scene, cam, view);
    }
}
BENCHMARK(BM_VoxChunkUpload)->Unit(benchmark::kMillisecond);

void BM_TestSceneFrame(benchmark::State& st) {
    std::string err;
    zb::Renderer* r = zb::shared_renderer(&err);
    if (!r) {
        st.SkipWithError(err.c_str());
        return;
    }
    zb::DemoScene d;
    build_demo_scene(d, 640, 360);
    zb::View view(640, 360, 0);
    for (auto _ : st) {
        // A fixed step, so the effects advance by the same amount each frame however fast the
        // machine is. This update and the read-back below are both part of the measured time.
        d.fx.update(1.0 / 60.0);
        r->render(d.scene, d.cam, view);
        view.read_image();  // wait for the frame
    }
    const zb::FrameStats& s = r->stats();
    st.counters["draw_calls"] = s.draw_calls;
    st.counters["triangles"] = double(s.triangles);
    int most = 0;
    // The largest count of any one material: counts of 4, 9 and 2 report 9, and an empty map
    // reports 0.
    for (const auto& [name, n] : s.by_material) most = std::max(most, n);
    st.counters["max_calls_per_material"] = most;
}
BENCHMARK(BM_TestSceneFrame)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out in place of BENCHMARK_MAIN so that the allocator is tuned before the library or any
// benchmark allocates through it. Only the variable's presence is tested, so setting it to 0 also
// keeps the defaults.
int main(int argc, char** argv) {
    // As the game does at start; BENCH_DEFAULT_MALLOC=1 measures with the C library's defaults.
    if (!std::getenv("BENCH_DEFAULT_MALLOC")) zb::tune_allocator();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
