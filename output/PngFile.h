// Encoding a picture as an RGB PNG.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Writes width x height pixels to file as an RGB PNG whose first row is the
// top of the picture. rgba holds 4 bytes a pixel (the fourth is dropped), rows
// from the bottom of the picture up, as an offscreen GL buffer holds them: no
// second copy of a large picture is made. False with a one-line reason
// ("cannot be written (...)").
bool EncodePng(std::FILE* file, int width, int height, const std::uint8_t* rgba, std::string* reason);
