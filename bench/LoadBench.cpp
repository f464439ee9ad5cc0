// Loading a large model against reading the same file with one fread, and
// against two yardsticks, in process and as whole processes: reading it as
// `cat` does, and the floor, a bare read() of it into fresh memory with huge
// pages advised (BareRead.h), which a load cannot go below since it must
// bring the same bytes into the same kind of memory. And `anvara --info` of
// a 200,000-triangle model as a whole process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BareRead.h"
#include "BenchModels.h"
#include "QuietProcess.h"
#include "engine/GlobalLists.h"
#include "engine/Model.h"
#include "gl/NullDriver.h"

namespace {

// 1000 x 1000: a million vertices and normals, about two million triangles.
const int kLargeSide = 1000;
// 317 x 317: about 100,000 vertices and 200,000 triangles, 6.5 MB.
const int kInfoSide = 317;
// 2165 x 2165: 4.7 million vertices and 9.4 million triangles, 300 MB.
const int kHugeSide = 2165;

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

// The middle of the times measured: one round slowed by a neighbour or by
// the host's first touch of memory moves it little.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Reads the whole file as cat does: read(2) into one 128 KiB buffer, again
// and again. False when it cannot be read.
bool ReadAsCat(const std::string& path) {
    static std::vector<char> buffer(128 * 1024);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ssize_t n;
    while ((n = read(fd, buffer.data(), buffer.size())) > 0) benchmark::DoNotOptimize(buffer.data());
    close(fd);
    return n == 0;
}

// The counters of a comparison with cat and with the floor: the file's size,
// the median of each side and the measured side's ratio to each, the
// measured side named what.
void ReportAgainstCatAndFloor(benchmark::State& state, const std::string& path, const std::vector<double>& catSeconds,
                              const std::vector<double>& floorSeconds, const std::vector<double>& seconds,
                              const std::string& what) {
    state.counters["file_MB"] = static_cast<double>(FileSize(path)) / 1e6;
    state.counters["cat_ms"] = Median(catSeconds) * 1e3;
    state.counters["floor_ms"] = Median(floorSeconds) * 1e3;
    state.counters[what + "_ms"] = Median(seconds) * 1e3;
    state.counters[what + "_per_cat"] = Median(seconds) / Median(catSeconds);
    state.counters[what + "_per_floor"] = Median(seconds) / Median(floorSeconds);
}

// Each round reads the file as cat does, then as the floor does, then loads
// it as the window does (clear, fresh lists, load); the load is the time
// measured, and the counters give the median of each and the ratios. The
// model is cleared outside the timing, so every load fills fresh memory, as
// a newly started program does.
void BM_LoadAgainstCat(benchmark::State& state, int side) {
    const std::string path = GridModel(side, 1);
    gl::LoadNullGLDriver();
    CModel model;
    // One round untimed: on a virtual machine, memory the guest has never
    // touched costs the host's faults too, once.
    CreateGlobalLists();
    model.SetName(path.c_str());
    model.Load();
    model.Clear();
    std::vector<double> catSeconds, floorSeconds, loadSeconds;
    for (auto _ : state) {
        const auto catStart = std::chrono::steady_clock::now();
        if (!ReadAsCat(path)) state.SkipWithError("cannot read the model");
        catSeconds.push_back(Seconds(catStart));

        const auto floorStart = std::chrono::steady_clock::now();
        if (!BareReadIntoHugePages(path)) state.SkipWithError("cannot read the model");
        floorSeconds.push_back(Seconds(floorStart));

        const auto loadStart = std::chrono::steady_clock::now();
        DestroyGlobalLists();
        CreateGlobalLists();
        model.SetName(path.c_str());
        if (!model.Load()) state.SkipWithError(model.LoadError().c_str());
        const double load = Seconds(loadStart);
        loadSeconds.push_back(load);
        state.SetIterationTime(load);
        model.Clear();
    }
    DestroyGlobalLists();
    ReportAgainstCatAndFloor(state, path, catSeconds, floorSeconds, loadSeconds, "load");
}
BENCHMARK_CAPTURE(BM_LoadAgainstCat, grid_64MB, kLargeSide)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_LoadAgainstCat, grid_300MB, kHugeSide)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(9);

// Runs program with arguments to its end, its output discarded, and returns
// the seconds it took, or -1 when it failed.
double TimeProcess(const std::vector<std::string>& arguments) {
    const auto start = std::chrono::steady_clock::now();
    const bool ran = Spawn(arguments);
    const double seconds = Seconds(start);
    return ran ? seconds : -1;
}

// `anvara --info MODEL` against `cat MODEL` and `read_floor MODEL` (the floor
// as a process of its own), all whole processes with their output
// discarded: what a user waits for. The time measured is anvara's; the
// counters give medians and ratios, as above.
void BM_InfoProcessAgainstCat(benchmark::State& state, int side) {
    const std::string path = GridModel(side, 1);
    TimeProcess({ANVARA_BINARY, "--info", path});  // untimed, as above
    std::vector<double> catSeconds, floorSeconds, infoSeconds;
    for (auto _ : state) {
        const double cat = TimeProcess({"/bin/cat", path});
        const double floor = TimeProcess({READ_FLOOR_BINARY, path});
        const double info = TimeProcess({ANVARA_BINARY, "--info", path});
        if (cat < 0 || floor < 0 || info < 0) state.SkipWithError("cat, read_floor or anvara --info failed");
        catSeconds.push_back(cat);
        floorSeconds.push_back(floor);
        infoSeconds.push_back(info);
        state.SetIterationTime(info);
    }
    ReportAgainstCatAndFloor(state, path, catSeconds, floorSeconds, infoSeconds, "info");
}
BENCHMARK_CAPTURE(BM_InfoProcessAgainstCat, grid_64MB, kLargeSide)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_InfoProcessAgainstCat, grid_300MB, kHugeSide)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace

BENCHMARK_MAIN();
