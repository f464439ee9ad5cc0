/*
 * ThumbnailOversampling picks how many drawn pixels per side make one thumbnail pixel.
 * ShrinkDrawnPixels averages each factor-by-factor block of the RGBA drawing into one pixel,
 * counting only the samples that drawn marks as covered, and takes alpha from the covered share.
 */
#include "ThumbnailPicture.h"

#include <algorithm>
#include <new>

namespace {

// The side within which a thumbnail is drawn larger than it is shown.
const int kOversampledSide = 512;

}  // namespace

// 512 over size, kept within 1 to 4: 128 gives 4, 256 gives 2, 100 gives 4, 1024 gives 1.
int ThumbnailOversampling(int size) { return size <= 0 ? 1 : std::clamp(kOversampledSide / size, 1, 4); }

bool ShrinkDrawnPixels(const std::uint8_t* rgba, const std::uint8_t* drawn, int size, int factor,
                       std::vector<std::uint8_t>* thumbnail) {
    const std::size_t side = static_cast<std::size_t>(size);
    const std::size_t drawnSide = side * static_cast<std::size_t>(factor);
    try {
        // Zeroed, so a block with no covered sample stays transparent black.
        thumbnail->assign(side * side * 4, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const unsigned samples = static_cast<unsigned>(factor * factor);
    for (std::size_t y = 0; y < side; ++y) {
        for (std::size_t x = 0; x < side; ++x) {
            unsigned count = 0, sum[3] = {0, 0, 0};
            for (std::size_t sy = y * factor; sy < (y + 1) * factor; ++sy) {
                for (std::size_t sx = x * factor; sx < (x + 1) * factor; ++sx) {
                    const std::size_t at = sy * drawnSide + sx;
                    if (!drawn[at]) continue;
                    ++count;
                    for (int c = 0; c < 3; ++c) sum[c] += rgba[at * 4 + c];
                }
            }
            if (count == 0) continue;
            std::uint8_t* out = &(*thumbnail)[(y * side + x) * 4];
            for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
            // Factor 2 has 4 samples; 3 covered give alpha (765 + 2) / 4 = 191.
            out[3] = static_cast<std::uint8_t>((255 * count + samples / 2) / samples);
        }
    }
    return true;
}
