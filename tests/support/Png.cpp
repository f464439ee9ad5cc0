/*
 * Decodes PNGs with libpng's simplified API. Both entry points begin a read, from a file or from
 * memory, and share Finish. Finish records the file's own size and format, then has libpng convert
 * the pixels to 8-bit RGBA in the picture's buffer.
 */
#include "Png.h"

#include <png.h>

namespace {

bool Finish(png_image* image, PngPicture* picture) {
    picture->width = static_cast<int>(image->width);
    picture->height = static_cast<int>(image->height);
    picture->format = image->format;
    // The file's format is saved before this line. Setting the output to RGBA makes the buffer
    // four bytes a pixel whatever the file holds, and PNG_IMAGE_SIZE reads this format, so it must
    // come after.
    image->format = PNG_FORMAT_RGBA;
    picture->rgba.resize(PNG_IMAGE_SIZE(*image));
    // A row stride of 0 means rows are packed one after another, top row first.
    return png_image_finish_read(image, nullptr, picture->rgba.data(), 0, nullptr) != 0;
}

}  // namespace

bool PngPicture::HasAlpha() const { return (format & PNG_FORMAT_FLAG_ALPHA) != 0; }

std::uint32_t PngPicture::Rgb(int x, int y) const {
    const std::uint8_t* p = At(x, y);
    // Red goes to the high byte: red 0x12, green 0x34, blue 0x56 give 0x123456.
    return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
}

bool ReadPng(const std::string& path, PngPicture* picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    return Finish(&image, picture);
}

bool DecodePng(const std::string& bytes, PngPicture* picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    return Finish(&image, picture);
}
