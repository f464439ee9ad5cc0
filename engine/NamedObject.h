// The base of every engine object that carries a name (the model, meshes,
// materials, textures), and the element type of CObjectList.
#pragma once

class CNamedObject {
public:
    CNamedObject();
    virtual ~CNamedObject();  // calls Clear

    // Copies text (all of it) as the object's name. Called only on an object
    // without a name: an earlier name is not released. False when memory runs
    // out; the object then keeps no name.
    virtual bool SetName(const char* text);
    // Releases the name and unlinks the object; index stays.
    virtual void Clear();

    int index;            // the list's count when appended; 0 if never appended
    char* name;           // owned, zero-terminated; null before SetName
    CNamedObject* prev;   // neighbours in the owning list
    CNamedObject* next;

    CNamedObject(const CNamedObject&) = delete;
    CNamedObject& operator=(const CNamedObject&) = delete;
};
