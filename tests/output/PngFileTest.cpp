// The PNG encoder: rows from the buffer's bottom become the file's top, and
// the fourth byte is dropped or kept as the caller asks, never mixed into
// the colours.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "output/PngFile.h"
#include "tests/support/Png.h"

namespace {

// What the encoder wrote into file, decoded.
bool Decode(std::FILE* file, PngPicture* out) {
    std::string bytes;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<char>(c));
    return DecodePng(bytes, out);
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
        PngPicture decoded;
        ASSERT_TRUE(Decode(file, &decoded));
        std::fclose(file);
        EXPECT_EQ(decoded.width, 2);
        EXPECT_EQ(decoded.height, 2);
        EXPECT_EQ(decoded.format, static_cast<std::uint32_t>(c.format));
        EXPECT_EQ(decoded.rgba, c.topFirst);
    }
}

}  // namespace
