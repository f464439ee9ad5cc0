// Reading back the PNG files the program writes: one decoder for every suite
// that checks a picture, through libpng's simplified reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PngPicture {
    int width = 0, height = 0;
    std::uint32_t format = 0;        // the file's own PNG_FORMAT_* (alpha or not, colour or grey)
    std::vector<std::uint8_t> rgba;  // four bytes a pixel, top row first; opaque where the file has no alpha

    bool HasAlpha() const;
    // The pixel at column x of row y from the top: red, green, blue, alpha.
    const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    // The same pixel as 0xRRGGBB.
    std::uint32_t Rgb(int x, int y) const;
};

// Decodes a whole PNG file, or PNG bytes; false (picture unspecified) when
// they are not a whole, valid PNG.
bool ReadPng(const std::string& path, PngPicture* picture);
bool DecodePng(const std::string& bytes, PngPicture* picture);
