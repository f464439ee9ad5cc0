// Drawing a million-vertex model through the offscreen driver, and
// `anvara --render` and `anvara --thumbnail` of the sample character as
// whole processes, against the floor every drawing process pays: loading the
// offscreen driver and making a context (`anvara --gl-info --offscreen`).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchModels.h"
#include "QuietProcess.h"
#include "engine/Camera.h"
#include "engine/GlobalLists.h"
#include "engine/Mesh.h"
#include "engine/MeshGroup.h"
#include "engine/Model.h"
#include "engine/Motion.h"
#include "engine/Strip.h"
#include "gl/OffscreenDriver.h"
#include "gl/RenderContext.h"

namespace {

// These are the same sizes as the animation benchmark's grid: 1000 × 1000 vertices on 60 nodes
// with 30 keys.
const int kSide = 1000;
const int kNodes = 60;
const int kKeys = 30;

// Sums the magnitude of every strip's count over all meshes and groups, so a count is added by its
// size whatever its sign. For the grid this is 999 × 2000 = 1,998,000.
long long CornerCount(const CModel& model) {
    long long corners = 0;
    for (int m = 0; m < model.meshCount; ++m)
        for (int g = 0; g < model.meshes[m].groupCount; ++g)
            for (int s = 0; s < model.meshes[m].groups[g].stripCount; ++s)
                corners += std::llabs(static_cast<long long>(model.meshes[m].groups[g].strips[s].count));
    return corners;
}

void BM_DrawOffscreen(benchmark::State& state) {
    std::string error;
    // When the driver cannot be loaded, its error text becomes the skip message.
    if (!gl::LoadOffscreenGLDriver(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    gl::OffscreenSurface surface;
    surface.width = 640;
    surface.height = 480;
    // The device context is made on a 640 × 480 offscreen surface.
    gl::GLDeviceContext dc = gl::MakeOffscreenDeviceContext(&surface);
    CRenderContext context;
    if (!context.Create(&dc)) {
        state.SkipWithError("no offscreen context");
        return;
    }
    context.InitState();
    context.SetViewport(0, 0, surface.width, surface.height);
    context.SetPerspective(surface.width, surface.height, 60);

    CreateGlobalLists();
    CModel model;
    model.SetName(GridModel(kSide, kNodes, kKeys).c_str());
    if (!model.Load() || !model.LoadMotion(GridMotion(kSide, kNodes, kKeys).c_str())) {
        state.SkipWithError("cannot load the grid");
        return;
    }
    model.meshes[0].visible = 1;
    CCamera camera;
    // Posed and lit once, before the loop, so each iteration times only the clearing, camera and
    // drawing of one fixed pose.
    model.Animate();
    model.ComputeLighting();
    for (auto _ : state) {
        context.Clear();
        camera.Apply();
        model.Draw();
        context.EndFrame();
    }
    const double corners = static_cast<double>(CornerCount(model));
    state.counters["corners"] = corners;
    // Corners per second, inverted, gives seconds per corner. For example, 20 ms for 1,998,000
    // corners is about 10 ns each.
    state.counters["ns_per_corner"] =
        benchmark::Counter(corners * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
    model.Clear();
    DestroyGlobalLists();
}
// MinTime(3) keeps the benchmark running for at least three seconds of iterations.
BENCHMARK(BM_DrawOffscreen)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_RenderSampleProcess(benchmark::State& state) {
    const std::string samples = ANVARA_SAMPLES_DIR;
    // This command goes through a shell via std::system, unlike the Spawn-based benchmarks, and
    // writes to one fixed picture path.
    const std::string command = std::string(ANVARA_BINARY) + " --render " + samples + "/hero.mby --motion " +
                                samples + "/walk.key --frame 8 --output /tmp/anvara-bench-render.png";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("anvara --render failed");
}
BENCHMARK(BM_RenderSampleProcess)->Unit(benchmark::kMillisecond);

// One process a repetition, many repetitions: the least, the median and the
// most a process took are what a folder of thumbnails sees.
void PerProcess(benchmark::internal::Benchmark* benchmark) {
    // Each of the 30 repetitions runs one process in real time. Only the aggregates are reported,
    // with min and max computed from the 30 times as added statistics.
    benchmark->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(30)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

void BM_ThumbnailSampleProcess(benchmark::State& state) {
    // The size, 128 or 256, is passed to anvara and also used in the output name, so the two sizes
    // write different files.
    const std::string size = std::to_string(state.range(0));
    for (auto _ : state)
        if (!Spawn({ANVARA_BINARY, "--thumbnail", size, std::string(ANVARA_SAMPLES_DIR) + "/hero.mby",
                    "/tmp/anvara-bench-thumbnail-" + size + ".png"}))
            state.SkipWithError("anvara --thumbnail failed");
}
BENCHMARK(BM_ThumbnailSampleProcess)->ArgName("size")->Arg(128)->Arg(256)->Apply(PerProcess);

// The floor: the driver loaded and a context made, nothing read or drawn.
void BM_OffscreenContextProcess(benchmark::State& state) {
    // This is the same per-process setup, so its least, median and most times compare directly
    // with the thumbnail rows.
    for (auto _ : state)
        if (!Spawn({ANVARA_BINARY, "--gl-info", "--offscreen"}))
            state.SkipWithError("anvara --gl-info --offscreen failed");
}
BENCHMARK(BM_OffscreenContextProcess)->Apply(PerProcess);

}  // namespace

BENCHMARK_MAIN();
