#include "FileArrays.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define ANVARA_FILE_ARRAYS_FROM_CALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ANVARA_FILE_ARRAYS_FROM_CALLOC 1
#endif
#endif

#if defined(ANVARA_FILE_ARRAYS_FROM_CALLOC)

void* AllocateFileArrayMemory(std::size_t count, std::size_t bytesEach, ArrayUse) {
    // Refused here: the sanitizer's calloc stops the program on an overflow.
    if (bytesEach != 0 && count > SIZE_MAX / bytesEach) return nullptr;
    return std::calloc(count ? count : 1, bytesEach ? bytesEach : 1);
}

void ReleaseFileArrayMemory(void* array) { std::free(array); }

CFileArrayLoad::CFileArrayLoad(std::int64_t) : m_active(false) {}

CFileArrayLoad::~CFileArrayLoad() { m_active = false; }

#else

namespace {

const std::size_t kHugePage = std::size_t(2) << 20;
// A block is reserved, not used: only the pages written to cost memory.
const std::size_t kBlockBytes = std::size_t(64) << 20;
// An array larger than this gets a block of its own.
const std::size_t kLargestShared = kBlockBytes / 4;
// Loads smaller than this are not worth a second thread.
const std::int64_t kLeastPrefaultedLoad = std::int64_t(16) << 20;
// Every array starts this far into its space, after the header naming its
// block; the block's own header takes its first kBlockHeader bytes.
const std::size_t kAlignment = 16;
const std::size_t kBlockHeader = 64;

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

std::mutex g_lock;
Block* g_shared = nullptr;   // where arrays are carved from
Block* g_loading = nullptr;  // where a large load's file arrays are carved from
// The load's helper: faults the loading block's pages in up to g_prefaultEnd.
std::thread g_prefault;
std::atomic<bool> g_stopPrefault{false};

std::size_t RoundUp(std::size_t value, std::size_t step) { return (value + step - 1) / step * step; }

// Maps size bytes (a multiple of the huge page) starting on a huge-page
// boundary, so that every 2 MiB of it can be one page. The first skipAdvice
// bytes keep small pages: a small model touches only those.
Block* MapBlock(std::size_t size, std::size_t skipAdvice) {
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
    auto* block = reinterpret_cast<Block*>(aligned);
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

// A block no longer carved from goes back to the system once it holds no
// array.
void Retire(Block* block) {
    if (block && block->live == 0) munmap(block, block->size);
}

// Faults pages in 2 MiB at a time, from the start, until told to stop. The
// reader faults whatever it reaches first itself; the two never write the
// same bytes (populating writes nothing).
void Prefault(char* start, std::size_t size) {
    for (std::size_t done = 0; done < size && !g_stopPrefault.load(std::memory_order_relaxed); done += kHugePage) {
        const std::size_t step = size - done < kHugePage ? size - done : kHugePage;
        if (madvise(start + done, step, MADV_POPULATE_WRITE) != 0) return;  // an older system: no help
    }
}

}  // namespace

void* AllocateFileArrayMemory(std::size_t count, std::size_t bytesEach, ArrayUse use) {
    if (bytesEach != 0 && count > (SIZE_MAX - 2 * kHugePage) / bytesEach) return nullptr;
    const std::size_t bytes = RoundUp(count * bytesEach + kAlignment, kAlignment);
    std::lock_guard<std::mutex> hold(g_lock);
    if (use == ArrayUse::File && g_loading && g_loading->size - g_loading->used >= bytes) return Carve(g_loading, bytes);
    if (bytes > kLargestShared) {
        Block* own = MapBlock(RoundUp(bytes + kBlockHeader, kHugePage), 0);
        return own ? Carve(own, bytes) : nullptr;
    }
    if (!g_shared || g_shared->size - g_shared->used < bytes) {
        // The old block lives on until its last array is released.
        Block* fresh = MapBlock(kBlockBytes, kHugePage);
        if (!fresh) return nullptr;
        Retire(g_shared);
        g_shared = fresh;
    }
    return Carve(g_shared, bytes);
}

void ReleaseFileArrayMemory(void* array) {
    if (!array) return;
    std::lock_guard<std::mutex> hold(g_lock);
    Block* block = (static_cast<ArrayHeader*>(array) - 1)->block;
    if (--block->live != 0 || block == g_loading) return;
    if (block == g_shared) g_shared = nullptr;
    munmap(block, block->size);
}

CFileArrayLoad::CFileArrayLoad(std::int64_t fileBytes) : m_active(false) {
    if (fileBytes < kLeastPrefaultedLoad) return;
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_loading) return;
    // The file's arrays take about as many bytes as the file; a file of many
    // small arrays needs more, which then comes from the shared blocks.
    const auto prefaulted = static_cast<std::size_t>(fileBytes);
    g_loading = MapBlock(RoundUp(prefaulted + kBlockHeader, kHugePage), 0);
    if (!g_loading) return;
    m_active = true;
    g_stopPrefault = false;
    try {
        g_prefault = std::thread(Prefault, reinterpret_cast<char*>(g_loading), prefaulted);
    } catch (...) {
        // No thread: the load goes on without help.
    }
}

CFileArrayLoad::~CFileArrayLoad() {
    if (!m_active) return;
    g_stopPrefault = true;
    if (g_prefault.joinable()) g_prefault.join();
    std::lock_guard<std::mutex> hold(g_lock);
    // What the load did not use goes back to the system.
    Block* block = g_loading;
    g_loading = nullptr;
    const std::size_t kept = RoundUp(block->used, kHugePage);
    if (block->live == 0) {
        munmap(block, block->size);
    } else if (kept < block->size) {
        munmap(reinterpret_cast<char*>(block) + kept, block->size - kept);
        block->size = kept;
    }
}

#endif
