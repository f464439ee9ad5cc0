// Reading a drawn frame back from the GL context, for a picture of exactly
// what the view shows.
#pragma once

#include <cstdint>
#include <vector>

namespace gl {

// The pixels of the current viewport in the buffer the frame was drawn
// into (a double-buffered window's back buffer, before it is presented),
// once every drawing call so far has finished: *width x *height, 4 bytes a
// pixel (red, green, blue, alpha), rows from the bottom of the picture up,
// as GL hands them and as EncodePng takes them. False, with nothing read,
// when the viewport is empty (no context, or the null driver) or memory
// runs short.
bool ReadViewportPixels(int* width, int* height, std::vector<std::uint8_t>* rgba);

// Which pixels of the current viewport were drawn on since the depth buffer
// was last cleared (to 1, the program's default): those whose depth is
// nearer. Every surface the program draws writes its depth, so this tells
// the model from the background whatever their colours. *width x *height
// bytes, 1 for drawn and 0 for background, rows from the bottom up. False as
// ReadViewportPixels is.
bool ReadViewportCoverage(int* width, int* height, std::vector<std::uint8_t>* drawn);

}  // namespace gl
