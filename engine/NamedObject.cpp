#include "NamedObject.h"

#include <cstring>
#include <new>

namespace {

// A zero-terminated copy of length bytes; null when memory runs out.
char* CopyName(const char* bytes, std::size_t length) {
    char* copy = new (std::nothrow) char[length + 1];
    if (!copy) return nullptr;
    std::memcpy(copy, bytes, length);
    copy[length] = '\0';
    return copy;
}

}  // namespace

CNamedObject::CNamedObject() : index(0), name(nullptr), nameLength(0), prev(nullptr), next(nullptr) {}

CNamedObject::~CNamedObject() { CNamedObject::Clear(); }

bool CNamedObject::SetName(const char* text) {
    const std::size_t length = std::strlen(text);
    char* copy = CopyName(text, length);
    if (!copy) return false;
    name = copy;
    nameLength = length;
    return true;
}

bool CNamedObject::SetName(const char* bytes, std::size_t length) {
    // The object's own SetName runs (a texture makes its GL object there);
    // the bytes after a zero are then added to what it kept.
    if (!SetName(bytes)) return false;
    if (nameLength == length) return true;
    char* whole = CopyName(bytes, length);
    if (!whole) return false;
    delete[] name;
    name = whole;
    nameLength = length;
    return true;
}

void CNamedObject::Clear() {
    delete[] name;
    name = nullptr;
    nameLength = 0;
    prev = nullptr;
    next = nullptr;
}
