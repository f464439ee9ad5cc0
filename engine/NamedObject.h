// The base of every engine object that carries a name (the model, meshes,
// materials, textures), and the element type of CObjectList.
#pragma once

#include <cstddef>

class CNamedObject {
public:
    CNamedObject();
    virtual ~CNamedObject();  // calls Clear

    // Copies text (all of it, up to its terminating zero) as the object's
    // name. Called only on an object without a name: an earlier name is not
    // released. False when memory runs out; the object then keeps no name.
    virtual bool SetName(const char* text);
    // SetName for a name read from a file, whose length byte decides how long
    // it is: all length bytes are kept, zeros among them included (name then
    // shows as text up to its first zero; nameLength tells the whole). False
    // when SetName fails or memory runs out.
    bool SetName(const char* bytes, std::size_t length);
    // Releases the name and unlinks the object; index stays.
    virtual void Clear();

    int index;              // the list's count when appended; 0 if never appended
    char* name;             // owned, zero-terminated; null before SetName
    std::size_t nameLength; // the bytes of name before its added terminator
    CNamedObject* prev;     // neighbours in the owning list
    CNamedObject* next;

    CNamedObject(const CNamedObject&) = delete;
    CNamedObject& operator=(const CNamedObject&) = delete;
};
