// A colour as the colour popup and the mesh list pass it: 0x00BBGGRR, red in
// the low byte.
#pragma once

#include <cstdint>

typedef std::uint32_t COLORREF;

constexpr COLORREF MakeColourRef(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<COLORREF>(red) | static_cast<COLORREF>(green) << 8 | static_cast<COLORREF>(blue) << 16;
}
