// Writing a picture as an RGB PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes width x height RGB pixels, top row first, to path. The file appears
// whole or not at all: it is written beside path and renamed into place.
// False with a one-line reason.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb,
              std::string* reason);
