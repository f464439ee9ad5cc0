#include "NamedObject.h"

#include <cstring>
#include <new>

CNamedObject::CNamedObject() : index(0), name(nullptr), prev(nullptr), next(nullptr) {}

CNamedObject::~CNamedObject() { CNamedObject::Clear(); }

bool CNamedObject::SetName(const char* text) {
    const size_t length = std::strlen(text);
    char* copy = new (std::nothrow) char[length + 1];
    if (!copy) return false;
    std::memcpy(copy, text, length + 1);
    name = copy;
    return true;
}

void CNamedObject::Clear() {
    delete[] name;
    name = nullptr;
    prev = nullptr;
    next = nullptr;
}
