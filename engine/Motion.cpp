// A motion file: int32 keyCount K, int32 trackCount T, then T tracks, each an
// int32 parent and K keys of 28 bytes (position x, y, z; rotation x, y, z, w).
// Track i drives node i.
#include "Motion.h"

#include <new>
#include <string>

#include "FileArrays.h"
#include "FileReader.h"

CMotionTrack::CMotionTrack() : parent(0), keys(nullptr) {}

CMotionTrack::~CMotionTrack() { ReleaseFileArray(keys); }

// Reads the parent first, then all keyCount keys as one array. A failure leaves keys null, or
// holding whatever ReadArray returned, for the destructor to release.
bool CMotionTrack::Read(CFileReader* file, int keyCount) {
    if (!file->ReadInt32(&parent, "a track's parent")) return false;
    keys = file->ReadArray<MotionKey>(static_cast<size_t>(keyCount), "a track's keys");
    return keys != nullptr;
}

CMotion::CMotion() : tracks(nullptr), trackCount(0), keyCount(0), currentFrame(0) {}

CMotion::~CMotion() { delete[] tracks; }

bool CMotion::Read(CFileReader* file, int nodeCount) {
    std::int32_t keys = 0, trackTotal = 0;
    if (!file->ReadInt32(&keys, "the key count")) return false;
    // Offsets 0 and 4 are where the key count and the track count lie, since the motion file opens
    // with these two int32s.
    if (keys <= 0) return file->Fail("keyCount " + std::to_string(keys) + " is not positive", 0);
    if (!file->ReadInt32(&trackTotal, "the track count")) return false;
    if (trackTotal < 0) return file->Fail("trackCount " + std::to_string(trackTotal) + " is negative", 4);
    if (trackTotal > nodeCount)
        return file->Fail("trackCount " + std::to_string(trackTotal) + " is more than the model's " +
                              std::to_string(nodeCount) + " nodes",
                          4);
    // Each track takes 4 bytes for its parent plus 28 per key. For example, 10 keys make 284
    // bytes, so CheckCount refuses a track count the rest of the file cannot hold before anything
    // is allocated. keys is already positive here and the product is taken in 64 bits.
    const std::int64_t trackBytes = 4 + static_cast<std::int64_t>(sizeof(MotionKey)) * keys;
    if (!file->CheckCount(trackTotal, trackBytes, "trackCount", 4)) return false;
    // The counts are stored only once every header check has passed.
    keyCount = keys;
    trackCount = trackTotal;

    // One spare track beyond trackCount, as every counted array holds n + 1. A failure below
    // returns with the tracks read so far, and the caller deletes the whole motion.
    tracks = new (std::nothrow) CMotionTrack[trackCount + 1];
    if (!tracks) return false;
    for (int i = 0; i < trackCount; ++i) {
        const std::int64_t parentOffset = file->Offset();
        if (!tracks[i].Read(file, keyCount)) return false;
        const int parent = tracks[i].parent;
        // The same rule as for nodes: a parent is -1 or an earlier track, so tracks can be posed
        // in file order.
        if (parent != -1 && (parent < 0 || parent >= i))
            return file->Fail("track " + std::to_string(i) + ": parent " + std::to_string(parent) +
                                  " is not an earlier track",
                              parentOffset);
    }
    currentFrame = 0;
    return true;
}

float CMotion::ClampFrame(float frame) const {
    // After a successful Read, keyCount is at least 1, so last is never negative. With 30 keys,
    // frame 45.5 becomes 29.
    const float last = static_cast<float>(keyCount - 1);
    // The test is written negated so that NaN, which fails every comparison, lands here along with
    // negatives.
    if (!(frame >= 0)) return 0;  // also NaN
    return frame > last ? last : frame;
}
