// One bone of the skeleton with its rest pose relative to its parent.
#pragma once

#include <cstddef>

#include "Math.h"

class CFileReader;

class CNode {
public:
    CNode();
    virtual ~CNode();

    // Reads one node record: name, parent, position, rotation. The caller
    // checks the parent against the nodes before it.
    bool Read(CFileReader* file);

    char* name;            // owned; may be empty; null until read
    std::size_t nameLength;  // the bytes of name before its added terminator
    int parent;            // index of the parent node, -1 for a root
    CVector3 position;     // rest translation relative to the parent
    CQuaternion rotation;  // rest rotation relative to the parent

    CNode(const CNode&) = delete;
    CNode& operator=(const CNode&) = delete;
};
