// A run of strips of one mesh drawn with one material.
#pragma once

class CFileReader;
class CMaterial;
class CStrip;

class CMeshGroup {
public:
    CMeshGroup();
    virtual ~CMeshGroup();  // destroys the strips

    // Reads the material name (which must name a material of g_materialList),
    // the normal and strip counts and the strips.
    bool Read(CFileReader* file, int vertexCount, int normalCount);

    CMaterial* material;  // an element of g_materialList, not owned
    int normalCount;      // the group's run of consecutive normals of the mesh
    int stripCount;
    CStrip* strips;       // owned, stripCount + 1

    CMeshGroup(const CMeshGroup&) = delete;
    CMeshGroup& operator=(const CMeshGroup&) = delete;
};
