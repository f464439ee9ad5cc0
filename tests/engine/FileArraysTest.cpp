// The memory file arrays come from: zero-filled, aligned, each array its
// own, released in any order; and the same while a large load reserves its
// block and faults it in ahead.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/FileArrays.h"

namespace {

struct Sized {
    std::size_t count;
    std::uint8_t* array;
};

// Allocates arrays of the given sizes, checks that each is zero-filled and
// 16-byte aligned, and fills each with its own byte.
std::vector<Sized> FillArrays(const std::vector<std::size_t>& counts, ArrayUse use) {
    std::vector<Sized> arrays;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        auto* array = NewFileArray<std::uint8_t>(counts[i], use);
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
    std::vector<Sized> arrays = FillArrays(kCounts, ArrayUse::File);
    ExpectIntact(arrays);
    // Released out of order, then allocated again: fresh and zeroed.
    for (std::size_t i = 0; i < arrays.size(); i += 2) ReleaseFileArray(arrays[i].array);
    std::vector<Sized> more = FillArrays({5, 1 << 20, 30 << 20}, ArrayUse::Work);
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

TEST(FileArrays, ALargeLoadCarvesItsBlockAndOutlivesIt) {
    std::vector<Sized> arrays;
    {
        const CFileArrayLoad load(48 << 20);
        arrays = FillArrays(kCounts, ArrayUse::File);  // more than the block holds: the rest comes from elsewhere
        std::vector<Sized> work = FillArrays({1000, 2 << 20}, ArrayUse::Work);
        const CFileArrayLoad nested(64 << 20);  // changes nothing
        ExpectIntact(arrays);
        for (Sized& sized : work) ReleaseFileArray(sized.array);
    }
    ExpectIntact(arrays);  // the block's used part stays after the load
    for (Sized& sized : arrays) ReleaseFileArray(sized.array);

    {
        // A load refused before its arrays are all made gives them back.
        const CFileArrayLoad load(32 << 20);
        std::vector<Sized> partial = FillArrays({1 << 20, 5}, ArrayUse::File);
        for (Sized& sized : partial) ReleaseFileArray(sized.array);
    }
    const CFileArrayLoad small(1000);  // too small for help: nothing happens
    std::vector<Sized> after = FillArrays({64, 1 << 20}, ArrayUse::File);
    ExpectIntact(after);
    for (Sized& sized : after) ReleaseFileArray(sized.array);
}

}  // namespace
