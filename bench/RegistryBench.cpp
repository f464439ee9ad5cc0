// The settings store with one bloated key (20,000 and 40,000 texture
// folders): parsing the file, the folder-settings load the window makes at
// start-up (open, MBY, KEY, TGA0, TGA1, ... up to the first missing), and
// the dialog's save of the same list.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/RegistryFormat.h"
#include "settings/FolderSettings.h"

namespace {

std::string TextureFolder(int i) { return "/home/me/textures/set " + std::to_string(i); }

// The store's text: the settings key holding MBY, KEY and textureCount
// texture folders.
std::string BloatedText(int textureCount) {
    std::string text = "Anvara registry 1\n\n[HKEY_CURRENT_USER\\Software\\Taldo\\Anvara\\Settings]\n";
    text += "\"MBY\" = sz:\"/home/me/models\"\n\"KEY\" = sz:\"/home/me/motions\"\n";
    for (int i = 0; i < textureCount; ++i) {
        text += "\"TGA" + std::to_string(i) + "\" = sz:\"" + TextureFolder(i) + "\"\n";
    }
    return text;
}

// A folder of its own for the store's file, removed at exit.
class BenchFolder {
public:
    BenchFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/anvara-registry-bench-XXXXXX";
        if (!mkdtemp(&pattern[0])) std::abort();
        m_path = pattern;
    }
    ~BenchFolder() {
        platform::SetRegistryFile("");
        for (const char* name : {"/registry", "/registry.lock"}) std::remove((m_path + name).c_str());
        rmdir(m_path.c_str());
    }
    std::string File() const { return m_path + "/registry"; }

private:
    std::string m_path;
};

BenchFolder& Folder() {
    static BenchFolder folder;
    return folder;
}

void WriteStore(int textureCount) {
    std::ofstream out(Folder().File(), std::ios::binary | std::ios::trunc);
    out << BloatedText(textureCount);
}

void BM_ParseBloatedStore(benchmark::State& state) {
    const std::string text = BloatedText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        platform::RegistryTree tree;
        std::string reason;
        if (!platform::ParseRegistryText(text, &tree, &reason)) state.SkipWithError(reason.c_str());
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}
BENCHMARK(BM_ParseBloatedStore)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

// What the window's start-up does: a fresh store reads the file and the
// folder settings are queried one by one.
void BM_LoadFolderSettings(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    WriteStore(count);
    std::string model, motion;
    std::vector<std::string> textures;
    for (auto _ : state) {
        platform::SetRegistryFile(Folder().File());
        LoadFolderSettings({&model, &motion, &textures}, nullptr);
    }
    if (textures.size() != static_cast<std::size_t>(count)) state.SkipWithError("the load missed texture folders");
    platform::SetRegistryFile("");
}
BENCHMARK(BM_LoadFolderSettings)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

// The dialog confirmed with the list it showed: the store has read the file
// already (not timed), the save rewrites the key and the file.
void BM_SaveFolderSettings(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    WriteStore(count);
    std::vector<std::string> rows;
    for (int i = 0; i < count; ++i) rows.push_back(TextureFolder(i));
    std::string model, motion;
    std::vector<std::string> textures;
    for (auto _ : state) {
        state.PauseTiming();
        platform::SetRegistryFile(Folder().File());
        LoadFolderSettings({&model, &motion, &textures}, nullptr);
        state.ResumeTiming();
        std::string reason;
        if (!SaveFolderSettings("/home/me/models", "/home/me/motions", rows, {&model, &motion, &textures}, &reason)) {
            state.SkipWithError(reason.c_str());
        }
    }
    if (textures.size() != rows.size()) state.SkipWithError("the save missed texture folders");
    platform::SetRegistryFile("");
}
BENCHMARK(BM_SaveFolderSettings)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
