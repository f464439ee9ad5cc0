// A rigidly skinned mesh: every vertex and normal follows one node.
#pragma once

#include "FileElements.h"
#include "Math.h"
#include "NamedObject.h"

class CFileReader;
class CMeshGroup;

class CMesh : public CNamedObject {
public:
    CMesh();
    ~CMesh() override;  // Clear

    using CNamedObject::SetName;
    bool SetName(const char* text) override;
    // Releases the geometry, the groups and the work arrays, then the name.
    void Clear() override;
    // Reads one mesh record; nodeCount bounds the vertex and normal nodes.
    // A record whose name length is 0 is one byte long and leaves the mesh
    // empty.
    virtual bool Read(CFileReader* file, int nodeCount);

    // The arrays other than groups are file arrays (FileArrays.h); the four
    // read from the file may lie in the file image they were read into.
    int vertexCount;
    FileVector3* vertices;      // owned: positions in the space of their node
    int normalCount;
    FileVector3* normals;       // owned: normals in the space of their node
    int groupCount;
    CMeshGroup* groups;         // owned
    float colour[4];            // red, green, blue, alpha; white at construction
    FileInt* vertexNodes;       // owned: the node of each vertex
    FileInt* normalNodes;       // owned: the node of each normal
    CVector3* skinnedVertices;  // owned: world positions of the current pose
    CVector3* litColours;       // owned: red, green, blue of each normal after lighting
    float (*chromeUVs)[2];      // owned: chrome texture coordinates of each normal
    unsigned char visible;      // skinned and drawn only when set; off after loading
};
