// The memory file arrays come from: zero-filled, aligned, each array its
// own, released in any order; and file images, which live until their last
// hold is released.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/FileArrays.h"

namespace {

struct Sized {
    std::size_t count;
    std::uint8_t* array;
};

// Allocates arrays of the given sizes, checks that each is zero-filled and
// 16-byte aligned, and fills each with its own byte.
std::vector<Sized> FillArrays(const std::vector<std::size_t>& counts) {
    std::vector<Sized> arrays;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        auto* array = NewFileArray<std::uint8_t>(counts[i]);
        EXPECT_NE(array, nullptr) << counts[i];
        if (!array) continue;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(array) % 16, 0u);
        std::size_t nonZero = 0;
        for (std::size_t b = 0; b < counts[i]; ++b) nonZero += array[b] != 0;
        EXPECT_EQ(nonZero, 0u) << counts[i];
        std::memset(array, static_cast<int>(i + 1), counts[i]);
        arrays.push_back({counts[i], array});
    }
    return arrays;
}

// Every array still holds its own byte: none overlaps another.
void ExpectIntact(const std::vector<Sized>& arrays) {
    for (std::size_t i = 0; i < arrays.size(); ++i)
        for (std::size_t b = 0; b < arrays[i].count; b += 4093)
            ASSERT_EQ(arrays[i].array[b], static_cast<std::uint8_t>(i + 1)) << i << " at " << b;
}

const std::vector<std::size_t> kCounts = {1, 17, 4096, 100000, 3 << 20, 20 << 20, 7, 40 << 20, 1 << 20, 0};

TEST(FileArrays, ZeroFilledAlignedAndSeparate) {
    std::vector<Sized> arrays = FillArrays(kCounts);
    ExpectIntact(arrays);
    // Released out of order, then allocated again: fresh and zeroed.
    for (std::size_t i = 0; i < arrays.size(); i += 2) ReleaseFileArray(arrays[i].array);
    std::vector<Sized> more = FillArrays({5, 1 << 20, 30 << 20});
    for (std::size_t i = 1; i < arrays.size(); i += 2)
        if (arrays[i].count > 0) {
            ASSERT_EQ(arrays[i].array[0], static_cast<std::uint8_t>(i + 1)) << i;
        }
    for (Sized& sized : arrays) ReleaseFileArray(sized.array);
    for (Sized& sized : more) ReleaseFileArray(sized.array);
    std::uint8_t* none = nullptr;
    ReleaseFileArray(none);  // ignored
    EXPECT_EQ(NewFileArray<std::uint64_t>(SIZE_MAX / 4), nullptr);
}

TEST(FileArrays, AnImageLivesUntilItsLastHoldAndEndsInZeroedSlack) {
    const std::size_t before = LiveFileImages();
    // Small (malloc'ed) and large (mapped) images, and a stream's adopted bytes.
    std::vector<std::pair<std::size_t, std::uint8_t*>> images;
    for (std::size_t bytes : {std::size_t(0), std::size_t(100), std::size_t(5) << 20})
        images.emplace_back(bytes, AllocateFileImage(bytes));
    auto* stream = static_cast<std::uint8_t*>(std::malloc(10));
    std::memset(stream, 7, 10);
    images.emplace_back(10, AdoptFileImage(stream, 10));
    ASSERT_EQ(LiveFileImages(), before + images.size());
    for (auto& image : images) {
        ASSERT_NE(image.second, nullptr) << image.first;
        for (std::size_t b = 0; b < kFileImageSlack; ++b) ASSERT_EQ(image.second[image.first + b], 0) << b;
        std::memset(image.second, 9, image.first);
        // Two arrays handed out of it, one ending in the slack.
        HoldFileImage(image.second);
        HoldFileImage(image.second + image.first);
    }
    EXPECT_EQ(images[3].second[0], 9);
    for (auto& image : images) {
        ReleaseFileArrayMemory(image.second + image.first);  // an array's pointer releases its hold
        ReleaseFileArrayMemory(image.second);                // the reader's
    }
    EXPECT_EQ(LiveFileImages(), before + images.size());
    // Arrays made meanwhile are not mistaken for images, nor images for them.
    std::vector<Sized> arrays = FillArrays({64, 3 << 20});
    for (auto& image : images) ReleaseFileArrayMemory(image.second);
    EXPECT_EQ(LiveFileImages(), before);
    ExpectIntact(arrays);
    for (Sized& sized : arrays) ReleaseFileArray(sized.array);
}

}  // namespace
