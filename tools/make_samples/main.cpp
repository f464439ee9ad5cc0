// make_samples OUTPUT_DIR: writes the sample character (hero.mby, walk.key,
// wave.key, hero_skin.tga, hero_cloth.tga, hero_metal.tga) into OUTPUT_DIR,
// creating it when it is missing. Exits 0 when every file was written, 1 when
// one could not be, 2 on wrong usage.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "SampleCharacter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_samples OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    // A folder that cannot be made shows up as the first file that fails.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);

    for (const SampleCharacter::File& file : SampleCharacter::Files()) {
        const std::string path = (folder / file.name).string();
        if (!writers::SaveFile(path, file.bytes)) {
            std::fprintf(stderr, "make_samples: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
