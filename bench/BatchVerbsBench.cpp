// The command line's batch verbs as whole processes, against running the
// single-file verb once per file:
// - `anvara --check` of 1,000 small models with 1 and 2 workers, against
//   `anvara --info` once per model (files per second);
// - `anvara --render MODEL... --output-dir` of 50 copies of the sample
//   character, against `anvara --render --output` once per model (time per
//   model).
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "QuietProcess.h"
#include "tests/support/Fixtures.h"

namespace {

// kCheckFiles also scales the files_per_s counters, and kRenderModels divides the time in
// ReportPerModel.
const int kCheckFiles = 1000;
const int kRenderModels = 50;

// 1,000 copies of a small model (three materials, one of them textured, three
// nodes, two meshes), written once.
const std::vector<std::string>& SmallModels() {
    // Both statics live until the process exits. The files are written on the first call, and each
    // later benchmark reuses the same paths.
    static TempFolder folder;
    static std::vector<std::string> paths;
    if (paths.empty()) {
        const std::vector<std::uint8_t> model = writers::WriteModel(fixtures::Assorted()).bytes;
        // One texture file is written once, beside all the model copies.
        folder.Write("skin.tga", writers::WriteTga(fixtures::Image(64, 24)));
        for (int i = 0; i < kCheckFiles; ++i) paths.push_back(folder.Write("m" + std::to_string(i) + ".mby", model));
    }
    return paths;
}

void BM_CheckProcess(benchmark::State& state) {
    const std::vector<std::string>& models = SmallModels();
    // The worker count comes from the Arg registrations, 1 or 2. All 1,000 paths go onto one
    // command line, so a single process checks them all.
    std::vector<std::string> arguments{ANVARA_BINARY, "--check", "--jobs", std::to_string(state.range(0))};
    arguments.insert(arguments.end(), models.begin(), models.end());
    for (auto _ : state)
        if (!Spawn(arguments)) state.SkipWithError("anvara --check failed");
    // Iterations times 1,000 files, as a rate over the measured time. One iteration taking 250 ms
    // gives 4,000 files per second.
    state.counters["files_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCheckFiles, benchmark::Counter::kIsRate);
}
// UseRealTime is needed because the work happens in child processes, and the benchmark's own CPU
// time would not include it.
BENCHMARK(BM_CheckProcess)->ArgName("jobs")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InfoProcessPerFile(benchmark::State& state) {
    const std::vector<std::string>& models = SmallModels();
    // One process per model: 1,000 spawns per iteration, and with Iterations(2) below, 2,000 in
    // all.
    for (auto _ : state)
        for (const std::string& model : models)
            if (!Spawn({ANVARA_BINARY, "--info", model})) state.SkipWithError("anvara --info failed");
    state.counters["files_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCheckFiles, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InfoProcessPerFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// 50 copies of the sample character beside its textures, and a folder for
// their pictures.
struct Characters {
    // The folder holds the 50 copies, the three textures under their own names, and the pictures
    // subfolder.
    TempFolder folder;
    std::vector<std::string> models;
    std::string pictures;
    // The sample model is read once and written 50 times. Each texture is copied under the same
    // name beside the copies.
    Characters() {
        const std::string samples = ANVARA_SAMPLES_DIR;
        for (const char* texture : {"hero_skin.tga", "hero_cloth.tga", "hero_metal.tga"})
            folder.Write(texture, ReadAll(samples + "/" + texture));
        const std::vector<std::uint8_t> hero = ReadAll(samples + "/hero.mby");
        for (int i = 0; i < kRenderModels; ++i) models.push_back(folder.Write("hero" + std::to_string(i) + ".mby", hero));
        pictures = folder.Path() + "/pictures";
        // This is the folder the --output-dir batch and the --output single renders both write
        // into.
        mkdir(pictures.c_str(), 0755);
    }
    // Reads byte by byte with fgetc. A file that cannot be opened yields an empty vector.
    static std::vector<std::uint8_t> ReadAll(const std::string& path) {
        std::vector<std::uint8_t> bytes;
        if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
            int c;
            while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<std::uint8_t>(c));
            std::fclose(file);
        }
        return bytes;
    }
};

// Built on the first call and shared by both render benchmarks, so the copies are written only
// once.
const Characters& SampleCopies() {
    static Characters characters;
    return characters;
}

// Wall seconds over iterations times 50 models, in milliseconds. For example, 3 iterations in 15 s
// gives 15 × 1000 / 150 = 100 ms per model.
void ReportPerModel(benchmark::State& state, double seconds) {
    state.counters["ms_per_model"] = seconds * 1000 / (static_cast<double>(state.iterations()) * kRenderModels);
}

void BM_RenderBatch(benchmark::State& state) {
    const Characters& characters = SampleCopies();
    // One process receives all 50 models, followed by the same motion, frame and output folder
    // options.
    std::vector<std::string> arguments{ANVARA_BINARY, "--render"};
    arguments.insert(arguments.end(), characters.models.begin(), characters.models.end());
    arguments.insert(arguments.end(), {"--motion", std::string(ANVARA_SAMPLES_DIR) + "/walk.key", "--frame", "8",
                                       "--output-dir", characters.pictures});
    // A steady_clock around the whole loop gives the wall time that ReportPerModel divides,
    // independent of the library's own timer.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        if (!Spawn(arguments)) state.SkipWithError("anvara --render --output-dir failed");
    ReportPerModel(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}
BENCHMARK(BM_RenderBatch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_RenderSeparately(benchmark::State& state) {
    const Characters& characters = SampleCopies();
    const auto start = std::chrono::steady_clock::now();
    // The same options as the batch, but one process per model, each writing its own
    // single<i>.png.
    for (auto _ : state)
        for (int i = 0; i < kRenderModels; ++i)
            if (!Spawn({ANVARA_BINARY, "--render", characters.models[i], "--motion",
                        std::string(ANVARA_SAMPLES_DIR) + "/walk.key", "--frame", "8", "--output",
                        characters.pictures + "/single" + std::to_string(i) + ".png"}))
                state.SkipWithError("anvara --render failed");
    ReportPerModel(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}
// Three iterations, as for the batch, so the two per-model figures come from the same number of
// rounds.
BENCHMARK(BM_RenderSeparately)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
