/*
 * Reads one node record. The name is copied out of the reader's string buffer into an owned array,
 * then parent, position and rotation come in a single 32-byte read and are unpacked into the
 * fields.
 */
#include "Node.h"

#include <cstring>
#include <new>

#include "FileReader.h"

CNode::CNode() : name(nullptr), nameLength(0), parent(0), position{0, 0, 0}, rotation{0, 0, 0, 1} {}

CNode::~CNode() { delete[] name; }

bool CNode::Read(CFileReader* file) {
    // 256 bytes hold the longest name a length byte allows, plus a terminator.
    char text[256];
    std::size_t length = 0;
    if (!file->ReadString(text, "a node name", &length)) return false;
    // All the stored bytes, zeros among them included.
    name = new (std::nothrow) char[length + 1];
    if (!name) return false;
    // Copying length + 1 bytes takes the terminator after the name along with any zeros inside it.
    std::memcpy(name, text, length + 1);
    nameLength = length;

    // Parent, position and rotation: one block of 32 bytes.
    struct {
        std::int32_t parent;
        CVector3 position;
        CQuaternion rotation;
    } pose;
    static_assert(sizeof pose == 32, "a node's pose is 32 bytes in the file");
    // The block's field order is the file's order; the static_assert guards against padding.
    if (!file->Read(&pose, sizeof pose, "a node")) return false;
    parent = pose.parent;
    position = pose.position;
    rotation = pose.rotation;
    return true;
}
