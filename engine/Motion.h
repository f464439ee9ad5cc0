// A keyframe motion: one track per node, one key per frame.
#pragma once

#include "Math.h"

class CFileReader;

// One key as stored in the file: 28 bytes, at any alignment (see
// FileElements.h).
struct __attribute__((packed)) MotionKey {
    CVector3 position;     // translation relative to the parent
    CQuaternion rotation;  // rotation relative to the parent
};
static_assert(sizeof(MotionKey) == 28, "MotionKey is read straight from the file");

class CMotionTrack {
public:
    CMotionTrack();
    virtual ~CMotionTrack();  // releases the keys

    bool Read(CFileReader* file, int keyCount);

    int parent;       // the track (and node) this one hangs under, -1 for a root
    MotionKey* keys;  // owned file array (FileArrays.h), keyCount + 1

    CMotionTrack(const CMotionTrack&) = delete;
    CMotionTrack& operator=(const CMotionTrack&) = delete;
};

class CMotion {
public:
    CMotion();
    virtual ~CMotion();  // destroys the tracks

    // Reads a motion for a model of nodeCount nodes: at least one key, no more
    // tracks than nodes, each track's parent -1 or an earlier track.
    bool Read(CFileReader* file, int nodeCount);
    // frame held to the keys, [0, keyCount - 1]; NaN becomes 0.
    float ClampFrame(float frame) const;

    CMotionTrack* tracks;  // owned, trackCount + 1
    int trackCount;
    int keyCount;
    float currentFrame;    // where the model is posed; 0 after loading

    CMotion(const CMotion&) = delete;
    CMotion& operator=(const CMotion&) = delete;
};
