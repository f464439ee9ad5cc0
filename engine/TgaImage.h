// The Targa images textures accept: no colour map; uncompressed true-colour
// (type 2, 24 or 32 bits) or black-and-white (type 3), or no image data
// (type 0, a zero-filled picture); 16 to 1024 pixels a side, powers of two.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CFileReader;

struct TgaImage {
    int width = 0;
    int height = 0;
    int depth = 0;  // bits per pixel: 8, 24 or 32
    // RGB, RGBA or single bytes, rows in file order (the first row stored
    // becomes texture row 0); the origin bits are not read.
    std::vector<std::uint8_t> pixels;
};

// True for the sides a texture image may have: 16, 32, 64, 128, 256, 512
// and 1024.
bool IsTextureSize(unsigned short value);

// Reads an image; false with a one-line reason (file->Reason()) for an image
// outside the accepted kinds or one whose pixel bytes end early.
bool ReadTgaImage(CFileReader* file, TgaImage* image);
