// Posing and lighting a million vertices and normals on 60 nodes, per frame,
// with the null driver (nothing is drawn).
#include <benchmark/benchmark.h>

#include "BenchModels.h"
#include "engine/GlobalLists.h"
#include "engine/Mesh.h"
#include "engine/Model.h"
#include "engine/Motion.h"
#include "gl/NullDriver.h"

namespace {

// The same three values name the model and the motion files, so GridModel and GridMotion below
// refer to one pair written together.
const int kSide = 1000;  // 1,000,000 vertices and normals
const int kNodes = 60;
const int kKeys = 30;

void BM_AnimateAndLight(benchmark::State& state) {
    gl::LoadNullGLDriver();
    CreateGlobalLists();
    CModel model;
    const std::string path = GridModel(kSide, kNodes, kKeys);
    model.SetName(path.c_str());
    if (!model.Load() || !model.LoadMotion(GridMotion(kSide, kNodes, kKeys).c_str())) {
        state.SkipWithError("cannot load the grid");
        return;
    }
    // The grid has one mesh, the only one BenchModels writes, and its visible flag is set to 1
    // before any frame is posed.
    model.meshes[0].visible = 1;
    float frame = 0;
    for (auto _ : state) {
        model.motion->currentFrame = frame;
        // The frame advances half a key per iteration and wraps once the next value would reach
        // kKeys - 1. With 30 keys it runs 0, 0.5, …, 28.5 and then returns to 0, so half the poses
        // fall between two keys.
        frame = frame + 0.5f < kKeys - 1 ? frame + 0.5f : 0;
        model.Animate();
        model.ComputeLighting();
        benchmark::DoNotOptimize(model.meshes[0].litColours[12345]);
    }
    const double points = static_cast<double>(model.meshes[0].vertexCount + model.meshes[0].normalCount);
    // Points per second, inverted, gives seconds per vertex and normal. For example, 2,000,000
    // points in a 20 ms frame is 10 ns each.
    state.counters["ns_per_vertex_and_normal"] =
        benchmark::Counter(points * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
    // The model is cleared before the global lists are destroyed, the reverse of the order in
    // which they were made.
    model.Clear();
    DestroyGlobalLists();
}
BENCHMARK(BM_AnimateAndLight)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
