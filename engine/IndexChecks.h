// The one pass that checks every index a large array of a model file holds:
// the node of each vertex and normal, the vertex and normal of each strip
// corner. On a large model these passes read most of the file's bytes again
// after it was read, so they run at the memory's speed: four 32-bit lanes at
// a time, with no early exit. (A plain loop, which GCC leaves scalar at -O2,
// costs twice as much.) They only say whether an index is out of range;
// the caller then looks for the first one, to name it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace index_checks {

typedef std::uint32_t Lanes __attribute__((vector_size(16)));

// True when each of the count 32-bit indices at bytes (any alignment) is in
// [0, limit): a negative index compares as a large unsigned one.
inline bool AllBelow(const void* bytes, std::size_t count, std::uint32_t limit) {
    const auto* at = static_cast<const std::uint8_t*>(bytes);
    const Lanes limits = {limit, limit, limit, limit};
    Lanes bad = {};
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        Lanes four;
        std::memcpy(&four, at + 4 * i, sizeof four);
        bad |= four >= limits;
    }
    std::uint32_t badTail = 0;
    for (; i < count; ++i) {
        std::uint32_t index;
        std::memcpy(&index, at + 4 * i, sizeof index);
        badTail |= index >= limit;
    }
    return (bad[0] | bad[1] | bad[2] | bad[3] | badTail) == 0;
}

// True when each of the count 16-byte records at bytes (any alignment) holds
// in its first 32 bits an index below firstLimit and in its second one below
// secondLimit; the other 8 bytes are not looked at.
inline bool PairsBelow(const void* bytes, std::size_t count, std::uint32_t firstLimit, std::uint32_t secondLimit) {
    const auto* at = static_cast<const std::uint8_t*>(bytes);
    const Lanes indices = {~0u, ~0u, 0, 0};
    const Lanes limits = {firstLimit, secondLimit, 1, 1};
    Lanes bad = {};
    for (std::size_t i = 0; i < count; ++i) {
        Lanes record;
        std::memcpy(&record, at + 16 * i, sizeof record);
        bad |= (record & indices) >= limits;
    }
    return (bad[0] | bad[1]) == 0;
}

}  // namespace index_checks
