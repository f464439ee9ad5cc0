#include "FileArrays.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ANVARA_FILE_ARRAYS_FROM_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ANVARA_FILE_ARRAYS_FROM_MALLOC 1
#endif
#endif

namespace {

const std::size_t kHugePage = std::size_t(2) << 20;

// Guards the blocks and the images: arrays are made and released from
// whichever thread loads or clears a model.
std::mutex g_lock;

struct Image {
    std::uint8_t* start;
    std::size_t bytes;  // the file's bytes and the slack
    std::size_t holds;  // the reader's and one per array handed out
    bool mapped;        // mmap'ed (munmap) or malloc'ed (free)
};

// Never destroyed: arrays may be released while the program exits.
std::vector<Image>& Images() {
    static auto* images = new std::vector<Image>;
    return *images;
}

std::size_t RoundUp(std::size_t value, std::size_t step) { return (value + step - 1) / step * step; }

void FreeImageMemory(std::uint8_t* start, std::size_t bytes, bool mapped) {
    if (mapped)
        munmap(start, RoundUp(bytes, kHugePage));
    else
        std::free(start);
}

// The image that holds inside; null when it is in none. Called locked.
Image* FindImage(const void* inside) {
    const auto* byte = static_cast<const std::uint8_t*>(inside);
    for (Image& image : Images())
        if (byte >= image.start && byte < image.start + image.bytes) return &image;
    return nullptr;
}

// Drops one hold on the image that holds array, releasing the image with
// its last hold. False when array is in no image. Called locked.
bool ReleaseImageHold(const void* array) {
    Image* image = FindImage(array);
    if (!image) return false;
    if (--image->holds == 0) {
        FreeImageMemory(image->start, image->bytes, image->mapped);
        *image = Images().back();
        Images().pop_back();
    }
    return true;
}

// Registers an image of bytes bytes (slack included) with one hold; frees
// it and returns null when even that cannot be recorded.
std::uint8_t* Register(std::uint8_t* start, std::size_t bytes, bool mapped) {
    std::lock_guard<std::mutex> hold(g_lock);
    try {
        Images().push_back(Image{start, bytes, 1, mapped});
    } catch (const std::bad_alloc&) {
        FreeImageMemory(start, bytes, mapped);
        return nullptr;
    }
    return start;
}

}  // namespace

#if defined(ANVARA_FILE_ARRAYS_FROM_MALLOC)

void* AllocateFileArrayMemory(std::size_t count, std::size_t bytesEach) {
    // Refused here: the sanitizer's calloc stops the program on an overflow.
    if (bytesEach != 0 && count > SIZE_MAX / bytesEach) return nullptr;
    return std::calloc(count ? count : 1, bytesEach ? bytesEach : 1);
}

void ReleaseFileArrayMemory(void* array) {
    if (!array) return;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        if (ReleaseImageHold(array)) return;
    }
    std::free(array);
}

std::uint8_t* AllocateFileImage(std::size_t bytes) {
    if (bytes > SIZE_MAX - kFileImageSlack) return nullptr;
    auto* start = static_cast<std::uint8_t*>(std::malloc(bytes + kFileImageSlack));
    if (!start) return nullptr;
    std::memset(start + bytes, 0, kFileImageSlack);
    return Register(start, bytes + kFileImageSlack, false);
}

#else

namespace {

// Maps size bytes (a multiple of the huge page) starting on a huge-page
// boundary, so that every 2 MiB of it can be one page. The first skipAdvice
// bytes keep small pages: a small model touches only those.
void* MapHugePageAligned(std::size_t size, std::size_t skipAdvice) {
    const std::size_t reserved = size + kHugePage;
    void* mapped = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = RoundUp(start, kHugePage);
    if (aligned > start) munmap(mapped, aligned - start);
    const std::uintptr_t end = start + reserved;
    if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    // Only advice: where huge pages are off or scarce, small pages serve.
    if (size > skipAdvice) madvise(reinterpret_cast<void*>(aligned + skipAdvice), size - skipAdvice, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

// A block is reserved, not used: only the pages written to cost memory.
const std::size_t kBlockBytes = std::size_t(64) << 20;
// An array larger than this gets a block of its own.
const std::size_t kLargestShared = kBlockBytes / 4;
// Every array starts this far into its space, after the header naming its
// block; the block's own header takes its first kBlockHeader bytes.
const std::size_t kAlignment = 16;
const std::size_t kBlockHeader = 64;
// Images smaller than this come from malloc.
const std::size_t kLeastMappedImage = kHugePage;

struct Block {
    std::size_t size;  // bytes mapped
    std::size_t used;  // bytes handed out, headers included
    std::size_t live;  // arrays not yet released
};
static_assert(sizeof(Block) <= kBlockHeader, "the block header fits its space");

struct ArrayHeader {
    Block* block;
    std::size_t unused;
};
static_assert(sizeof(ArrayHeader) == kAlignment, "arrays stay 16-byte aligned");

Block* g_shared = nullptr;  // where arrays are carved from

Block* MapBlock(std::size_t size, std::size_t skipAdvice) {
    auto* block = static_cast<Block*>(MapHugePageAligned(size, skipAdvice));
    if (!block) return nullptr;
    block->size = size;
    block->used = kBlockHeader;
    block->live = 0;
    return block;
}

void* Carve(Block* block, std::size_t bytes) {
    auto* header = reinterpret_cast<ArrayHeader*>(reinterpret_cast<char*>(block) + block->used);
    header->block = block;
    block->used += bytes;
    ++block->live;
    return header + 1;
}

}  // namespace

void* AllocateFileArrayMemory(std::size_t count, std::size_t bytesEach) {
    if (bytesEach != 0 && count > (SIZE_MAX - 2 * kHugePage) / bytesEach) return nullptr;
    const std::size_t bytes = RoundUp(count * bytesEach + kAlignment, kAlignment);
    std::lock_guard<std::mutex> hold(g_lock);
    if (bytes > kLargestShared) {
        Block* own = MapBlock(RoundUp(bytes + kBlockHeader, kHugePage), 0);
        return own ? Carve(own, bytes) : nullptr;
    }
    if (!g_shared || g_shared->size - g_shared->used < bytes) {
        Block* fresh = MapBlock(kBlockBytes, kHugePage);
        if (!fresh) return nullptr;
        // The old block lives on until its last array is released.
        if (g_shared && g_shared->live == 0) munmap(g_shared, g_shared->size);
        g_shared = fresh;
    }
    return Carve(g_shared, bytes);
}

void ReleaseFileArrayMemory(void* array) {
    if (!array) return;
    std::lock_guard<std::mutex> hold(g_lock);
    if (ReleaseImageHold(array)) return;
    Block* block = (static_cast<ArrayHeader*>(array) - 1)->block;
    if (--block->live != 0) return;
    if (block == g_shared) g_shared = nullptr;
    munmap(block, block->size);
}

std::uint8_t* AllocateFileImage(std::size_t bytes) {
    if (bytes > SIZE_MAX - 2 * kHugePage - kFileImageSlack) return nullptr;
    const std::size_t total = bytes + kFileImageSlack;
    if (total < kLeastMappedImage) {
        auto* start = static_cast<std::uint8_t*>(std::malloc(total));
        if (!start) return nullptr;
        std::memset(start + bytes, 0, kFileImageSlack);
        return Register(start, total, false);
    }
    // Fresh pages: the slack is zero already.
    auto* start = static_cast<std::uint8_t*>(MapHugePageAligned(RoundUp(total, kHugePage), 0));
    return start ? Register(start, total, true) : nullptr;
}

#endif

std::uint8_t* AdoptFileImage(std::uint8_t* buffer, std::size_t bytes) {
    if (bytes > SIZE_MAX - kFileImageSlack) {
        std::free(buffer);
        return nullptr;
    }
    auto* grown = static_cast<std::uint8_t*>(std::realloc(buffer, bytes + kFileImageSlack));
    if (!grown) {
        std::free(buffer);
        return nullptr;
    }
    std::memset(grown + bytes, 0, kFileImageSlack);
    return Register(grown, bytes + kFileImageSlack, false);
}

void HoldFileImage(const void* inside) {
    std::lock_guard<std::mutex> hold(g_lock);
    if (Image* image = FindImage(inside)) ++image->holds;
}

std::size_t LiveFileImages() {
    std::lock_guard<std::mutex> hold(g_lock);
    return Images().size();
}
