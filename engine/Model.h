// A loaded character: the skeleton, the meshes, the per-node work arrays of
// the current pose, and the current motion. Materials and textures belong
// to the global lists (GlobalLists.h), not to the model.
#pragma once

#include <cstdint>
#include <string>

#include "Math.h"
#include "NamedObject.h"

class CFileReader;
class CMesh;
class CMotion;
class CNode;

class CModel : public CNamedObject {
public:
    CModel();
    ~CModel() override;  // Clear

    using CNamedObject::SetName;
    bool SetName(const char* text) override;
    // Releases nodes, work arrays, meshes and motion, then the name.
    void Clear() override;
    // Reads the node and mesh sections and allocates the work arrays.
    virtual bool Read(CFileReader* file);
    // Reads the file named by the model's name: materials (into the global
    // lists, which must exist), nodes and meshes. The name may be "-" for
    // standard input or name a pipe (CFileReader::OpenFileOrStream); such a
    // model's textures are looked up in the current directory. False, with
    // LoadError(), when the file cannot be opened or is refused. A GL context
    // must be current (textures are created).
    virtual bool Load();
    // Reads a motion for this model (a file, "-" or a pipe, as Load takes)
    // and makes it the current one; the old motion is deleted first. False,
    // with LoadError(), when the file cannot be opened or is refused; the
    // model is then left without motion.
    virtual bool LoadMotion(const char* path);
    virtual void Draw();
    virtual void Animate();
    virtual void ComputeLighting();
    void DeleteMotion();
    // Exchanges everything this model holds (name, nodes, meshes, work
    // arrays, motion) with other: a model read beside the loaded one takes
    // its place in one step, and other ends up holding the old one.
    void Swap(CModel& other);

    // The shading level, in [0, 1], of a normal of the given node.
    float ShadeNormal(int node, const CVector3* normal);
    // The chrome texture coordinates (u, v) of a normal of the given node,
    // recomputing the node's chrome axes once per frame.
    void ComputeChromeUV(float* uvOut, int node, const CVector3* normal);

    // Writes the rest pose into matrices (nodeCount of them), whatever pose
    // the world matrices hold: every node at its rest rotation and position
    // under its parent, roots under rootMatrix, as Animate poses a model
    // without a motion.
    void RestPoseInto(CMatrix34* matrices) const;

    // Why the last Load or LoadMotion failed: "<what> (offset N)".
    const std::string& LoadError() const { return loadError; }

    int nodeCount;
    CNode* nodes;                  // owned, in file order
    CVector3* lightDirs;           // owned, per node: the light vector in node space
    CMatrix34* worldMatrices;      // owned, per node: node-to-world of the current pose
    std::uint32_t frameCounter;    // counts Draw calls
    std::uint32_t* chromeStamps;   // owned, per node: frameCounter of the last chrome axes
    CVector3* chromeAxisV;         // owned, per node
    CVector3* chromeAxisU;         // owned, per node
    int meshCount;
    CMesh* meshes;                 // owned
    CMotion* motion;               // owned; null without a motion
    CMatrix34 rootMatrix;          // above every root: maps (x, y, z) to (x, z, -y)

private:
    // Sets the world matrices to the rest pose.
    void PoseRest() { RestPoseInto(worldMatrices); }

    std::string loadError;
};

// Reads the material section into g_materialList (textures into
// g_textureList). Both lists must exist.
bool ReadMaterials(CFileReader* file);
