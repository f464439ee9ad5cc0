// The PNG encoder: rows from the buffer's bottom become the file's top, and
// the fourth byte is dropped or kept as the caller asks, never mixed into
// the colours.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <vector>

#include "output/PngFile.h"

namespace {

struct Decoded {
    png_uint_32 width = 0, height = 0, format = 0;
    std::vector<std::uint8_t> rgba;  // top row first, as the file has it
};

bool Decode(std::FILE* file, Decoded* out) {
    std::vector<std::uint8_t> bytes;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    out->width = image.width;
    out->height = image.height;
    out->format = image.format;
    image.format = PNG_FORMAT_RGBA;
    out->rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out->rgba.data(), 0, nullptr) != 0;
}

TEST(PngFile, KeepsOrDropsTheFourthByte) {
    // Two rows of two pixels, the bottom row first: a clear pixel with a
    // colour of its own, a half-opaque one, and two opaque ones.
    const std::vector<std::uint8_t> rgba = {10, 20, 30, 0, 40, 50, 60, 128,  //
                                            70, 80, 90, 255, 1, 2, 3, 255};
    const struct {
        PngAlpha alpha;
        png_uint_32 format;
        std::vector<std::uint8_t> topFirst;
    } cases[] = {
        {PngAlpha::Keep, PNG_FORMAT_RGBA, {70, 80, 90, 255, 1, 2, 3, 255, 10, 20, 30, 0, 40, 50, 60, 128}},
        {PngAlpha::Drop, PNG_FORMAT_RGB, {70, 80, 90, 255, 1, 2, 3, 255, 10, 20, 30, 255, 40, 50, 60, 255}},
    };
    for (const auto& c : cases) {
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        std::string reason;
        ASSERT_TRUE(EncodePng(file, 2, 2, rgba.data(), &reason, c.alpha)) << reason;
        Decoded decoded;
        ASSERT_TRUE(Decode(file, &decoded));
        std::fclose(file);
        EXPECT_EQ(decoded.width, 2u);
        EXPECT_EQ(decoded.height, 2u);
        EXPECT_EQ(decoded.format, c.format);
        EXPECT_EQ(decoded.rgba, c.topFirst);
    }
}

}  // namespace
