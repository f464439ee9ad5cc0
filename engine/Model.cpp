/*
 * Builds, empties and exchanges a model and computes its rest pose. Clear releases the owned
 * arrays and the motion and zeroes the counts. Swap trades every member, including the root matrix
 * and the load error. RestPoseInto walks the nodes in file order and reads each parent's matrix
 * from the output array, so a parent must come before its children.
 */
#include "Model.h"

#include <utility>

#include "Mesh.h"
#include "Motion.h"
#include "Node.h"
#include "ReleaseArray.h"

namespace {

// The float nearest pi/2; turned into rootMatrix, it maps (x, y, z) to (x, z, -y).
const float kHalfPi = 1.5707964f;

}  // namespace

CModel::CModel()
    : nodeCount(0),
      nodes(nullptr),
      lightDirs(nullptr),
      worldMatrices(nullptr),
      frameCounter(0),
      chromeStamps(nullptr),
      chromeAxisV(nullptr),
      chromeAxisU(nullptr),
      meshCount(0),
      meshes(nullptr),
      motion(nullptr) {
    // Set only here: Clear leaves it as it is, and Swap exchanges it.
    MatRotationX(kHalfPi, &rootMatrix);
}

CModel::~CModel() { CModel::Clear(); }

bool CModel::SetName(const char* text) { return CNamedObject::SetName(text); }

void CModel::Clear() {
    ReleaseArray(nodes);
    ReleaseArray(worldMatrices);
    ReleaseArray(lightDirs);
    ReleaseArray(chromeStamps);
    ReleaseArray(chromeAxisV);
    ReleaseArray(chromeAxisU);
    ReleaseArray(meshes);
    nodeCount = 0;
    meshCount = 0;
    // Leaves motion null, so the destructor's Clear after an explicit one deletes nothing twice.
    DeleteMotion();
    CNamedObject::Clear();
}

void CModel::DeleteMotion() {
    delete motion;
    motion = nullptr;
}

void CModel::Swap(CModel& other) {
    // Nothing points back at a model: its nodes, meshes and motion move
    // with their pointers.
    std::swap(name, other.name);
    std::swap(nameLength, other.nameLength);
    std::swap(nodeCount, other.nodeCount);
    std::swap(nodes, other.nodes);
    std::swap(lightDirs, other.lightDirs);
    std::swap(worldMatrices, other.worldMatrices);
    std::swap(frameCounter, other.frameCounter);
    std::swap(chromeStamps, other.chromeStamps);
    std::swap(chromeAxisV, other.chromeAxisV);
    std::swap(chromeAxisU, other.chromeAxisU);
    std::swap(meshCount, other.meshCount);
    std::swap(meshes, other.meshes);
    std::swap(motion, other.motion);
    std::swap(rootMatrix, other.rootMatrix);
    std::swap(loadError, other.loadError);
}

void CModel::RestPoseInto(CMatrix34* matrices) const {
    for (int s = 0; s < nodeCount; ++s) {
        const CNode& node = nodes[s];
        CMatrix34 local;
        QuatToMatrix(&node.rotation, &local);
        local.m[0][3] = node.position.x;
        local.m[1][3] = node.position.y;
        local.m[2][3] = node.position.z;
        // Parent -1 marks a root, which goes under rootMatrix; for example, node 5 with parent 2
        // uses matrices[2], which the loop has already written.
        const CMatrix34* parent = node.parent == -1 ? &rootMatrix : &matrices[node.parent];
        MatMultiply(parent, &local, &matrices[s]);
    }
}
