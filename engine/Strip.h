// One triangle strip or fan of a mesh group.
#pragma once

#include <cstdint>

class CFileReader;

// A corner as stored in the file: 16 bytes, at any alignment (see
// FileElements.h).
struct __attribute__((packed)) StripCorner {
    std::int32_t vertex;  // index into the mesh's vertices
    std::int32_t normal;  // index into the mesh's normals and lit colours
    float u, v;           // texture coordinates
};
static_assert(sizeof(StripCorner) == 16, "StripCorner is read straight from the file");

class CStrip {
public:
    CStrip();
    virtual ~CStrip();

    // Reads the signed count and its corners, checking every corner against
    // the mesh's vertexCount and normalCount.
    bool Read(CFileReader* file, int vertexCount, int normalCount);

    int count;             // > 0 a triangle strip, < 0 a fan of -count corners
    StripCorner* corners;  // owned file array (FileArrays.h), |count| + 1

    CStrip(const CStrip&) = delete;
    CStrip& operator=(const CStrip&) = delete;
};
