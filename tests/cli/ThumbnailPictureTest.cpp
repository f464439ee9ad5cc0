// A thumbnail's pixels from a picture drawn larger: how much larger it is
// drawn, and how its pixels shrink into opacity and colour.
#include <gtest/gtest.h>

#include <vector>

#include "cli/ThumbnailPicture.h"

namespace {

TEST(ThumbnailPicture, DrawnUpToFourTimesLargerWithin512) {
    const std::pair<int, int> rows[] = {{1, 4}, {64, 4}, {128, 4}, {129, 3}, {256, 2}, {300, 1}, {512, 1}, {1024, 1}};
    for (const auto& row : rows) EXPECT_EQ(ThumbnailOversampling(row.first), row.second) << row.first;
}

// Four blocks of 2 x 2 drawn pixels, rows bottom first: all drawn, one
// drawn, none drawn, two drawn. The background's grey (51) never tints the
// colour.
TEST(ThumbnailPicture, OpacityIsTheShareDrawnAndColourTheirAverage) {
    const std::uint8_t g = 51;
    // clang-format off
    const std::vector<std::uint8_t> rgba = {
        100, 0, 0, 255,   200, 0, 0, 255,   40, 80, 120, 255,  g, g, g, 255,
          0, 0, 0, 255,   100, 0, 0, 255,    g,  g,   g, 255,  g, g, g, 255,
          g, g, g, 255,     g, g, g, 255,   10, 20,  30, 255, 30, 40, 50, 255,
          g, g, g, 255,     g, g, g, 255,    g,  g,   g, 255,  g, g, g, 255,
    };
    const std::vector<std::uint8_t> drawn = {
        1, 1, 1, 0,
        1, 1, 0, 0,
        0, 0, 1, 1,
        0, 0, 0, 0,
    };
    const std::vector<std::uint8_t> expected = {
        100, 0, 0, 255,   40, 80, 120, 64,
          0, 0, 0,   0,   20, 30,  40, 128,
    };
    // clang-format on
    std::vector<std::uint8_t> thumbnail;
    ASSERT_TRUE(ShrinkDrawnPixels(rgba.data(), drawn.data(), 2, 2, &thumbnail));
    EXPECT_EQ(thumbnail, expected);

    // Drawn at its own size, a pixel is either drawn (opaque, its colour) or clear.
    ASSERT_TRUE(ShrinkDrawnPixels(rgba.data(), drawn.data(), 4, 1, &thumbnail));
    ASSERT_EQ(thumbnail.size(), 64u);
    EXPECT_EQ(std::vector<std::uint8_t>(thumbnail.begin(), thumbnail.begin() + 4),
              (std::vector<std::uint8_t>{100, 0, 0, 255}));
    EXPECT_EQ(std::vector<std::uint8_t>(thumbnail.begin() + 12, thumbnail.begin() + 16),
              (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

}  // namespace
