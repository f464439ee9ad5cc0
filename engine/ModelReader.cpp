// A model file, little-endian, read front to back:
//   int32 materialCount, then the material records (Material.cpp);
//   int32 nodeCount, then the node records: string name, int32 parent (-1 or
//     an earlier node), vector position, quaternion rotation (Node.cpp);
//   int32 meshCount, then the mesh records (Mesh.cpp).
// A string is a length byte and that many bytes. Every array read for a
// count n holds n + 1 elements. Bytes after the last mesh are ignored.
#include <new>
#include <string>

#include "FileReader.h"
#include "GlobalLists.h"
#include "Material.h"
#include "Mesh.h"
#include "Model.h"
#include "Motion.h"
#include "Node.h"
#include "ObjectList.h"
#include "Texture.h"

namespace {

// The least bytes each record takes, to refuse counts the file cannot hold
// before anything is allocated for them.
const std::int64_t kLeastMaterialBytes = 1;      // an empty name
const std::int64_t kLeastNodeBytes = 1 + 32;     // an empty name and the pose
const std::int64_t kLeastMeshBytes = 1;          // an empty name

}  // namespace

bool ReadMaterials(CFileReader* file) {
    const std::int64_t countOffset = file->Offset();
    std::int32_t count = 0;
    if (!file->ReadInt32(&count, "the material count")) return false;
    if (!file->CheckCount(count, kLeastMaterialBytes, "materialCount", countOffset)) return false;
    for (int i = 0; i < count; ++i) {
        auto* material = new (std::nothrow) CMaterial;
        if (!material) return false;
        file->context = "material " + std::to_string(i) + ": ";
        // A material whose texture failed is kept, without its texture.
        material->Read(file);
        g_materialList->AddTail(material);
        if (file->Failed()) return false;
    }
    file->context.clear();
    return true;
}

bool CModel::Read(CFileReader* file) {
    const std::int64_t nodeCountOffset = file->Offset();
    std::int32_t nodesInFile = 0;
    if (!file->ReadInt32(&nodesInFile, "the node count")) return false;
    if (!file->CheckCount(nodesInFile, kLeastNodeBytes, "nodeCount", nodeCountOffset)) return false;
    nodes = new (std::nothrow) CNode[nodesInFile + 1];
    if (!nodes) return false;
    nodeCount = nodesInFile;
    for (int i = 0; i < nodeCount; ++i) {
        file->context = "node " + std::to_string(i) + ": ";
        const std::int64_t nodeOffset = file->Offset();
        if (!nodes[i].Read(file)) return false;
        // Parents come first: the skeleton is posed and listed in file order.
        const int parent = nodes[i].parent;
        if (parent != -1 && (parent < 0 || parent >= i)) {
            const std::int64_t parentOffset = nodeOffset + 1 + static_cast<std::int64_t>(nodes[i].nameLength);
            return file->Fail("parent " + std::to_string(parent) + " is not an earlier node", parentOffset);
        }
    }
    file->context.clear();

    const std::int64_t meshCountOffset = file->Offset();
    std::int32_t meshesInFile = 0;
    if (!file->ReadInt32(&meshesInFile, "the mesh count")) return false;
    if (!file->CheckCount(meshesInFile, kLeastMeshBytes, "meshCount", meshCountOffset)) return false;
    meshes = new (std::nothrow) CMesh[meshesInFile + 1];
    if (!meshes) return false;
    meshCount = meshesInFile;
    for (int i = 0; i < meshCount; ++i) {
        file->context = "mesh " + std::to_string(i) + ": ";
        if (!meshes[i].Read(file, nodeCount)) return false;
    }
    file->context.clear();

    worldMatrices = new (std::nothrow) CMatrix34[nodeCount + 1];
    if (!worldMatrices) return false;
    lightDirs = new (std::nothrow) CVector3[nodeCount + 1]();
    if (!lightDirs) return false;
    chromeStamps = new (std::nothrow) std::uint32_t[nodeCount + 1];
    if (!chromeStamps) return false;
    chromeAxisV = new (std::nothrow) CVector3[nodeCount + 1]();
    if (!chromeAxisV) return false;
    chromeAxisU = new (std::nothrow) CVector3[nodeCount + 1]();
    if (!chromeAxisU) return false;

    // The first draw must compute every node's chrome axes.
    for (int i = 0; i <= nodeCount; ++i) chromeStamps[i] = frameCounter - 1;
    MatIdentity(&worldMatrices[nodeCount]);
    PoseRest();
    return true;
}

bool CModel::Load() {
    loadError.clear();
    CFileReader file;
    if (!file.OpenFileOrStream(name ? name : "")) {
        loadError = file.Reason();
        return false;
    }
    // A model from a pipe or standard input has no folder: its textures are
    // looked up in the current directory.
    if (file.IsStream()) SetTextureFolder(std::string());
    if (!ReadMaterials(&file) || !Read(&file)) {
        loadError = file.Failed() ? file.Reason() : "out of memory";
        return false;
    }
    return true;
}

bool CModel::LoadMotion(const char* path) {
    loadError.clear();
    // A motion loaded over another replaces it; the old one is never leaked.
    DeleteMotion();
    CFileReader file;
    if (!file.OpenFileOrStream(path)) {
        loadError = file.Reason();
        return false;
    }
    motion = new (std::nothrow) CMotion;
    if (!motion) {
        loadError = "out of memory";
        return false;
    }
    if (!motion->Read(&file, nodeCount)) {
        loadError = file.Failed() ? file.Reason() : "out of memory";
        DeleteMotion();
        return false;
    }
    return true;
}
