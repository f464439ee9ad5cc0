// Encoding a picture as an RGB or RGBA PNG.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Whether a picture's fourth byte, its opacity, goes into the file: a view's
// frame is opaque whatever GL left there; a thumbnail's background is
// transparent.
enum class PngAlpha { Drop, Keep };

// Writes width x height pixels to file as a PNG whose first row is the top of
// the picture: RGB, or RGBA with PngAlpha::Keep (the colours not multiplied
// by the opacity). rgba holds 4 bytes a pixel, rows from the bottom of the
// picture up, as an offscreen GL buffer holds them: no second copy of a
// large picture is made. False with a one-line reason ("cannot be written
// (...)").
bool EncodePng(std::FILE* file, int width, int height, const std::uint8_t* rgba, std::string* reason,
               PngAlpha alpha = PngAlpha::Drop);
