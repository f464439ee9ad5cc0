// A strip record: int32 count c, then |c| corners of 16 bytes (vertex,
// normal, u, v). c > 0 is a triangle strip, c < 0 a fan, c = 0 no corners.
#include "Strip.h"

#include <climits>
#include <cstddef>
#include <new>
#include <string>

#include "FileArrays.h"
#include "FileReader.h"
#include "IndexChecks.h"

CStrip::CStrip() : count(0), corners(nullptr) {}

CStrip::~CStrip() { ReleaseFileArray(corners); }

bool CStrip::Read(CFileReader* file, int vertexCount, int normalCount) {
    const std::int64_t countOffset = file->Offset();
    std::int32_t signedCount = 0;
    if (!file->ReadInt32(&signedCount, "a strip count")) return false;
    // Negating -2147483648 overflows int32, so that count is refused before cornerCount is derived
    // from it.
    if (signedCount == INT_MIN) return file->Fail("strip count -2147483648 cannot be negated", countOffset);
    // count keeps its sign, which tells strip from fan. For example, -5 is a fan of 5 corners.
    count = signedCount;
    const int cornerCount = signedCount < 0 ? -signedCount : signedCount;
    // Each corner takes 16 bytes. A corner count the rest of the file cannot hold is refused
    // before the array is read.
    if (!file->CheckCount(cornerCount, sizeof(StripCorner), "corner count", countOffset)) return false;

    const std::int64_t cornersOffset = file->Offset();
    corners = file->ReadArray<StripCorner>(static_cast<size_t>(cornerCount), "the corners of a strip");
    if (!corners) return false;

    // The first bad corner is looked for only when there is one.
    static_assert(offsetof(StripCorner, vertex) == 0 && offsetof(StripCorner, normal) == 4,
                  "a corner starts with its vertex and normal indices");
    // One pass over all corners decides whether any of them is bad. The loop below runs only then,
    // to find the first bad corner and name it in the reason.
    const bool bad = !index_checks::PairsBelow(corners, static_cast<size_t>(cornerCount),
                                               static_cast<std::uint32_t>(vertexCount),
                                               static_cast<std::uint32_t>(normalCount));
    for (int i = 0; bad && i < cornerCount; ++i) {
        const StripCorner& corner = corners[i];
        // Corner i starts 16 * i bytes after the first; corner 3, for example, starts 48 bytes in.
        // Its normal index lies 4 bytes further on, so each reason points at the offending field.
        const std::int64_t at = cornersOffset + static_cast<std::int64_t>(sizeof(StripCorner)) * i;
        if (corner.vertex < 0 || corner.vertex >= vertexCount)
            return file->Fail("corner " + std::to_string(i) + " names vertex " + std::to_string(corner.vertex) +
                                  " of " + std::to_string(vertexCount),
                              at);
        if (corner.normal < 0 || corner.normal >= normalCount)
            return file->Fail("corner " + std::to_string(i) + " names normal " + std::to_string(corner.normal) +
                                  " of " + std::to_string(normalCount),
                              at + 4);
    }
    return true;
}
