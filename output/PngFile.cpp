#include "PngFile.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>

namespace {

struct PngFailure {
    std::FILE* file;
    char message[256];
};

void OnPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    if (failure->message[0] == '\0') std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// libpng's own writer only says "Write Error"; the system's reason (a full
// disk, a closed pipe) is what the user needs.
void WriteBytes(png_structp png, png_bytep data, size_t length) {
    auto* failure = static_cast<PngFailure*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, failure->file) != length) {
        std::snprintf(failure->message, sizeof failure->message, "%s", std::strerror(errno));
        png_error(png, failure->message);
    }
}

void FlushBytes(png_structp png) { std::fflush(static_cast<PngFailure*>(png_get_io_ptr(png))->file); }

// libpng reports failures by longjmp, so no object with a destructor may
// live in this frame.
bool Encode(int width, int height, const std::uint8_t* rgba, bool keepAlpha, PngFailure* failure) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, failure, OnPngError, OnPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, failure, WriteBytes, FlushBytes);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 keepAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Without alpha, rows hold a fourth byte after RGB that the file does not keep.
    if (!keepAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int row = height - 1; row >= 0; --row)
        png_write_row(png, const_cast<png_bytep>(rgba + stride * static_cast<size_t>(row)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool EncodePng(std::FILE* file, int width, int height, const std::uint8_t* rgba, std::string* reason,
               PngAlpha alpha) {
    PngFailure failure{file, ""};
    if (Encode(width, height, rgba, alpha == PngAlpha::Keep, &failure)) return true;
    *reason = std::string("cannot be written (") + (failure.message[0] ? failure.message : "out of memory") + ")";
    return false;
}
