// Loading a large model against reading the same file with one fread, and
// `anvara --info` of a 200,000-triangle model as a whole process.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchModels.h"
#include "engine/GlobalLists.h"
#include "engine/Model.h"
#include "gl/NullDriver.h"

namespace {

// 1000 x 1000: a million vertices and normals, about two million triangles.
const int kLargeSide = 1000;
// 317 x 317: about 100,000 vertices and 200,000 triangles, 6.5 MB.
const int kInfoSide = 317;

void BM_ReadWholeFile(benchmark::State& state) {
    const std::string path = GridModel(kLargeSide, 1);
    const long long size = FileSize(path);
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::vector<char> bytes(static_cast<size_t>(size));
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) state.SkipWithError("short read");
        std::fclose(file);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["file_MB"] = static_cast<double>(size) / 1e6;
}
BENCHMARK(BM_ReadWholeFile)->Unit(benchmark::kMillisecond);

void BM_LoadModel(benchmark::State& state) {
    const std::string path = GridModel(kLargeSide, 1);
    const long long size = FileSize(path);
    gl::LoadNullGLDriver();
    CModel model;
    for (auto _ : state) {
        model.Clear();
        DestroyGlobalLists();
        CreateGlobalLists();
        model.SetName(path.c_str());
        if (!model.Load()) state.SkipWithError(model.LoadError().c_str());
    }
    model.Clear();
    DestroyGlobalLists();
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_LoadModel)->Unit(benchmark::kMillisecond);

// Runs `anvara --info path` to its end and returns its peak resident size in
// kB, measured by peak_memory, or -1 when it failed.
long RunInfo(const std::string& path) {
    const std::string command = std::string(PEAK_MEMORY_BINARY) + " " + ANVARA_BINARY + " --info '" + path + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    long peak = -1;
    int status = -1;
    if (std::fscanf(pipe, "%ld %d", &peak, &status) != 2) peak = -1;
    pclose(pipe);
    return status == 0 ? peak : -1;
}

void BM_InfoProcess(benchmark::State& state, int side) {
    const std::string path = GridModel(side, 1);
    long peak = 0;
    for (auto _ : state) {
        const long rss = RunInfo(path);
        if (rss < 0) state.SkipWithError("anvara --info failed");
        if (rss > peak) peak = rss;
    }
    state.counters["file_MB"] = static_cast<double>(FileSize(path)) / 1e6;
    state.counters["peak_RSS_MB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK_CAPTURE(BM_InfoProcess, grid_200k_triangles, kInfoSide)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InfoProcess, grid_2M_triangles, kLargeSide)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
