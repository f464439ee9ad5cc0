// Targa images: accepted images have exactly the pixels their header says.
#include <cstdint>
#include <cstdio>

#include "FuzzSupport.h"
#include "engine/FileReader.h"
#include "engine/TgaImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::FILE* file = OpenBytes(data, size);
    if (!file) return 0;
    // The reader is given size, not the length fmemopen was opened with, so the spare byte behind
    // an empty input is never read.
    CFileReader reader(file, static_cast<std::int64_t>(size));
    TgaImage image;
    if (ReadTgaImage(&reader, &image)) {
        // For example, 16x16 at 24 bits expects 768 bytes, and type 0 images must still have them,
        // zero-filled.
        const size_t expected = static_cast<size_t>(image.width) * image.height * (image.depth / 8);
        if (image.pixels.size() != expected) __builtin_trap();
    } else if (reader.Reason().empty()) {
        __builtin_trap();
    }
    std::fclose(file);
    return 0;
}
