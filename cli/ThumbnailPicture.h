// A thumbnail's pixels. The model is drawn a few times larger than the
// thumbnail and shrunk, so that its outline is smooth at the small sizes
// file managers show; the background the view clears to becomes transparent.
#pragma once

#include <cstdint>
#include <vector>

// How many times larger than size a thumbnail is drawn: the most of 1 to 4
// that keeps the drawing within 512 pixels a side (a 128 thumbnail is drawn
// at 512, a 256 one at 512, a 512 or 1024 one at its own size), so that the
// sizes file managers ask for most are smooth and none costs more to draw
// than a 512 picture or its own size.
int ThumbnailOversampling(int size);

// Shrinks a picture of (size * factor) pixels a side, rgba with 4 bytes a
// pixel and drawn with one byte a pixel (1 where the model was drawn, as
// gl::ReadViewportCoverage gives it), by factor: each thumbnail pixel
// averages its factor x factor pixels. Its opacity is the share of them
// that were drawn on; its colour is the average of those alone (so the
// background's grey never tints the outline), and transparent black where
// none was. Rows keep their order (bottom first in, bottom first out).
// False when memory runs short.
bool ShrinkDrawnPixels(const std::uint8_t* rgba, const std::uint8_t* drawn, int size, int factor,
                       std::vector<std::uint8_t>* thumbnail);
