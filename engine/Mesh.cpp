// A mesh record: string name (a name of length 0 ends the record), int32
// vertexCount V, V int32 vertex nodes, V vectors; int32 normalCount N, N int32
// normal nodes, N vectors; int32 groupCount, then the group records.
#include "Mesh.h"

#include <new>
#include <string>

#include "FileArrays.h"
#include "FileReader.h"
#include "IndexChecks.h"
#include "MeshGroup.h"
#include "ReleaseArray.h"
#include "platform/TextEncoding.h"

namespace {

// Least bytes a vertex or normal takes: its node index and its vector.
const std::int64_t kLeastPointBytes = 4 + 12;
// Least bytes a group takes: an empty material name and two counts.
const std::int64_t kLeastGroupBytes = 1 + 4 + 4;

// Reads a count, then that many node indices and that many vectors, and
// checks each node index against nodeCount. what is "vertex" or "normal",
// whats its plural.
bool ReadPoints(CFileReader* file, int nodeCount, const char* what, const char* whats, int* count, FileInt** nodes,
                FileVector3** vectors) {
    const std::int64_t countOffset = file->Offset();
    std::int32_t n = 0;
    const std::string countName = std::string(what) + " count";
    if (!file->ReadInt32(&n, countName.c_str())) return false;
    if (!file->CheckCount(n, kLeastPointBytes, (std::string(what) + "Count").c_str(), countOffset)) return false;
    *count = n;

    const std::int64_t nodesOffset = file->Offset();
    const std::string nodesName = std::string("the ") + what + " nodes";
    *nodes = file->ReadArray<FileInt>(static_cast<size_t>(n), nodesName.c_str());
    if (!*nodes) return false;
    // The first bad index is looked for only when there is one.
    const FileInt* read = *nodes;
    const bool bad = !index_checks::AllBelow(read, static_cast<size_t>(n), static_cast<std::uint32_t>(nodeCount));
    for (int i = 0; bad && i < n; ++i) {
        const int node = read[i];
        if (node < 0 || node >= nodeCount)
            return file->Fail(std::string(what) + " " + std::to_string(i) + " names node " + std::to_string(node) +
                                  " of " + std::to_string(nodeCount),
                              nodesOffset + 4 * static_cast<std::int64_t>(i));
    }

    const std::string vectorsName = std::string("the ") + whats;
    *vectors = file->ReadArray<FileVector3>(static_cast<size_t>(n), vectorsName.c_str());
    return *vectors != nullptr;
}

}  // namespace

CMesh::CMesh()
    : vertexCount(0),
      vertices(nullptr),
      normalCount(0),
      normals(nullptr),
      groupCount(0),
      groups(nullptr),
      colour{1, 1, 1, 1},
      vertexNodes(nullptr),
      normalNodes(nullptr),
      skinnedVertices(nullptr),
      litColours(nullptr),
      chromeUVs(nullptr),
      visible(0) {}

CMesh::~CMesh() { CMesh::Clear(); }

bool CMesh::SetName(const char* text) { return CNamedObject::SetName(text); }

void CMesh::Clear() {
    ReleaseFileArray(chromeUVs);
    ReleaseFileArray(litColours);
    ReleaseFileArray(skinnedVertices);
    ReleaseArray(groups);
    ReleaseFileArray(normals);
    ReleaseFileArray(vertexNodes);
    ReleaseFileArray(vertices);
    ReleaseFileArray(normalNodes);
    vertexCount = normalCount = groupCount = 0;
    CNamedObject::Clear();
}

bool CMesh::Read(CFileReader* file, int nodeCount) {
    char text[256];
    std::size_t length = 0;
    if (!file->ReadString(text, "a mesh name", &length)) return false;
    // The length decides: a name whose first byte is zero still has geometry.
    if (length == 0) return true;
    if (!SetName(text, length)) return false;

    const std::string meshContext = file->context;
    file->context = file->Narrowed("\"" + platform::DecodeName(text) + "\"", " ");
    if (!ReadPoints(file, nodeCount, "vertex", "vertices", &vertexCount, &vertexNodes, &vertices)) return false;
    if (!ReadPoints(file, nodeCount, "normal", "normals", &normalCount, &normalNodes, &normals)) return false;

    const std::int64_t groupCountOffset = file->Offset();
    std::int32_t groupsInFile = 0;
    if (!file->ReadInt32(&groupsInFile, "the group count")) return false;
    if (!file->CheckCount(groupsInFile, kLeastGroupBytes, "groupCount", groupCountOffset)) return false;
    groupCount = groupsInFile;
    groups = new (std::nothrow) CMeshGroup[groupCount + 1];
    if (!groups) return false;

    const std::string groupsContext = file->context;
    std::int64_t groupNormals = 0;
    for (int i = 0; i < groupCount; ++i) {
        file->context = groupsContext + "group " + std::to_string(i) + ": ";
        if (!groups[i].Read(file, vertexCount, normalCount)) return false;
        groupNormals += groups[i].normalCount;
    }
    file->context = groupsContext;
    // Lighting walks the normals group by group: the runs must cover them.
    if (groupNormals != normalCount)
        return file->Fail("the groups hold " + std::to_string(groupNormals) + " normals but the mesh has " +
                              std::to_string(normalCount),
                          groupCountOffset);
    file->context = meshContext;

    // Nothing touches these until the first pose: their pages cost nothing
    // before that.
    skinnedVertices = NewFileArray<CVector3>(static_cast<size_t>(vertexCount) + 1);
    litColours = NewFileArray<CVector3>(static_cast<size_t>(normalCount) + 1);
    // Zeroed (file arrays are): a chrome corner may name a normal that no
    // chrome group lights.
    chromeUVs = NewFileArray<float[2]>(static_cast<size_t>(normalCount) + 1);
    return skinnedVertices && litColours && chromeUVs;
}
