// A group record: string materialName, int32 normalCount, int32 stripCount,
// then stripCount strip records.
#include "MeshGroup.h"

#include <new>
#include <string>

#include "FileReader.h"
#include "GlobalLists.h"
#include "Material.h"
#include "ObjectList.h"
#include "Strip.h"
#include "platform/TextEncoding.h"

namespace {

// CheckCount weighs the strip count against this, the least size of one strip record.
const std::int64_t kLeastStripBytes = 4;  // a strip of count 0

}  // namespace

CMeshGroup::CMeshGroup() : material(nullptr), normalCount(0), stripCount(0), strips(nullptr) {}

CMeshGroup::~CMeshGroup() { delete[] strips; }

// Reads in file order and stops at the first failure; each strip is checked against the whole
// mesh's vertex and normal counts, not against the group's own normalCount.
bool CMeshGroup::Read(CFileReader* file, int vertexCount, int meshNormalCount) {
    const std::int64_t nameOffset = file->Offset();
    char materialName[256];
    std::size_t nameLength = 0;
    if (!file->ReadString(materialName, "a group's material name", &nameLength)) return false;
    // The read length goes to the lookup along with the bytes; a failed lookup is reported at the
    // offset where the name began.
    material = static_cast<CMaterial*>(g_materialList->FindByName(materialName, nameLength));
    if (!material)
        return file->Fail("names material \"" + platform::DecodeName(materialName) + "\", which the file does not have",
                          nameOffset);

    const std::int64_t normalCountOffset = file->Offset();
    std::int32_t normals = 0, stripsInFile = 0;
    if (!file->ReadInt32(&normals, "a group's normal count")) return false;
    // Only the sign is checked here; CMesh::Read checks that the groups' counts add up to the
    // mesh's normals.
    if (normals < 0) return file->Fail("normal count " + std::to_string(normals) + " is negative", normalCountOffset);
    normalCount = normals;

    const std::int64_t stripCountOffset = file->Offset();
    if (!file->ReadInt32(&stripsInFile, "a group's strip count")) return false;
    if (!file->CheckCount(stripsInFile, kLeastStripBytes, "strip count", stripCountOffset)) return false;
    stripCount = stripsInFile;

    // One element more than stripCount, so a count of 0 still allocates; an allocation failure
    // returns false without calling Fail.
    strips = new (std::nothrow) CStrip[stripCount + 1];
    if (!strips) return false;
    // A group may hold a great many short strips: each is named only in a
    // reason.
    bool read = true;
    for (int i = 0; read && i < stripCount; ++i) {
        file->SetRecord("strip", i);
        read = strips[i].Read(file, vertexCount, meshNormalCount);
    }
    // Clears the strip tag whether or not a strip failed, so later reasons are not tagged with the
    // last strip.
    file->SetRecord(nullptr, 0);
    return read;
}
