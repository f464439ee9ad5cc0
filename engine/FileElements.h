// The elements of the arrays a model or motion file holds, as the file
// stores them. Those arrays are used where they lie in the file's image, at
// whatever alignment the names before them left, so these types ask for
// none: the compiler reads them with loads that allow any address, which on
// the processors the program runs on cost what aligned loads do.
#pragma once

#include <cstdint>

#include "Math.h"

// A node index.
struct __attribute__((packed)) FileInt {
    std::int32_t value;
    operator int() const { return value; }
};
static_assert(sizeof(FileInt) == 4 && alignof(FileInt) == 1, "FileInt is read straight from the file");

// A position or a normal.
struct __attribute__((packed)) FileVector3 {
    float x, y, z;
    CVector3 Vector() const { return CVector3{x, y, z}; }
};
static_assert(sizeof(FileVector3) == 12 && alignof(FileVector3) == 1, "FileVector3 is read straight from the file");
