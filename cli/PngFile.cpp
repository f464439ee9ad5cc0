/*
 * Encodes pixels as an 8-bit RGB PNG into path plus ".partial", then renames that file over path.
 * libpng reports errors through OnPngError, which stores libpng's message in the PngFailure given
 * as the error pointer and longjmps back to Encode's setjmp; warnings are dropped. WritePng turns
 * each failure into one reason and removes the partial file.
 */
#include "PngFile.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

struct PngFailure {
    std::string message;
};

void OnPngError(png_structp png, png_const_charp message) {
    static_cast<PngFailure*>(png_get_error_ptr(png))->message = message;
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Runs libpng over an open file; libpng reports failures by longjmp, so no
// object with a destructor may live in this frame.
bool Encode(std::FILE* file, int width, int height, const std::uint8_t* rgb, PngFailure* failure) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, failure, OnPngError, OnPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // A longjmp from OnPngError returns here with nonzero, so the structs are freed; a null info
    // skips setjmp through the short-circuit.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Three bytes per pixel: a width of 4 gives a 12-byte row, so row 2 starts at byte 24.
    const size_t stride = static_cast<size_t>(width) * 3;
    for (int row = 0; row < height; ++row) png_write_row(png, rgb + stride * static_cast<size_t>(row));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb,
              std::string* reason) {
    const std::string partial = path + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file) {
        *reason = std::string("cannot be written (") + std::strerror(errno) + ")";
        return false;
    }
    PngFailure failure;
    const bool encoded = Encode(file, width, height, rgb.data(), &failure);
    const bool closed = std::fclose(file) == 0;
    // An empty message means libpng never called OnPngError, as when creating its structs failed;
    // otherwise errno comes from fclose or rename.
    if (!encoded || !closed || std::rename(partial.c_str(), path.c_str()) != 0) {
        *reason = "cannot be written (" +
                  (!encoded ? (failure.message.empty() ? std::string("out of memory") : failure.message)
                            : std::string(std::strerror(errno))) +
                  ")";
        std::remove(partial.c_str());
        return false;
    }
    return true;
}
