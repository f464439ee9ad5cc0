// The 18-byte Targa header, little-endian: ID length (1), colour-map type (1),
// image type (1), colour-map fields (5), x and y origin (2 + 2),
// width (2), height (2), pixel depth (1), image descriptor (1). The ID field
// follows, then width * height * depth / 8 pixel bytes, BGR(A) for colour.
#include "TgaImage.h"

#include <string>
#include <utility>

#include "FileReader.h"

namespace {

const char* UnsupportedType(int type) {
    switch (type) {
        case 1: return "colour-mapped images are not supported";
        case 9:
        case 10:
        case 11: return "RLE images are not supported";
        default: return nullptr;
    }
}

}  // namespace

bool IsTextureSize(unsigned short value) {
    switch (value) {
        case 16:
        case 32:
        case 64:
        case 128:
        case 256:
        case 512:
        case 1024: return true;
        default: return false;
    }
}

bool ReadTgaImage(CFileReader* file, TgaImage* image) {
    std::uint8_t header[18];
    if (!file->Read(header, sizeof header, "the Targa header")) return false;
    const int idLength = header[0];
    const int colourMapType = header[1];
    const int imageType = header[2];
    const auto width = static_cast<unsigned short>(header[12] | (header[13] << 8));
    const auto height = static_cast<unsigned short>(header[14] | (header[15] << 8));
    const int depth = header[16];

    if (!IsTextureSize(width) || !IsTextureSize(height))
        return file->Fail(std::to_string(width) + "x" + std::to_string(height) +
                              " is not a texture size (16 to 1024, powers of two)",
                          12);
    if (colourMapType != 0)
        return file->Fail("colour-mapped images are not supported", 1);
    if (depth != 8 && depth != 24 && depth != 32)
        return file->Fail(std::to_string(depth) + "-bit pixels are not supported", 16);
    if (imageType != 0 && imageType != 2 && imageType != 3) {
        const char* reason = UnsupportedType(imageType);
        return file->Fail(reason ? reason : "image type " + std::to_string(imageType) + " is not supported", 2);
    }
    // An 8-bit true-colour image would say nothing of its colours.
    if (imageType == 2 && depth == 8) return file->Fail("8-bit true-colour images are not supported", 16);
    if (!file->Skip(idLength, "the image ID")) return false;

    const size_t bytesPerPixel = static_cast<size_t>(depth / 8);
    const size_t size = static_cast<size_t>(width) * height * bytesPerPixel;
    // Type 0 holds no pixels; the picture is black (and transparent).
    if (imageType != 0 && static_cast<std::uint64_t>(file->Remaining()) < size)
        return file->Fail("file ends inside the pixels");
    image->pixels.assign(size, 0);
    image->width = width;
    image->height = height;
    image->depth = depth;
    if (imageType == 0) return true;
    if (!file->Read(image->pixels.data(), size, "the pixels")) return false;
    // True colour is stored blue first; black-and-white stays as it is.
    if (imageType == 2)
        for (size_t i = 0; i < size; i += bytesPerPixel) std::swap(image->pixels[i], image->pixels[i + 2]);
    return true;
}
