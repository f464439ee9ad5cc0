// An owning, doubly linked list of named objects, numbered as they are
// appended and searchable by name.
#pragma once

class CNamedObject;

class CObjectList {
public:
    CObjectList();
    virtual ~CObjectList();  // RemoveAll

    // Clears and destroys every element; the list is empty afterwards.
    virtual void RemoveAll();
    // Appends obj (ignored when null) and numbers it with the current count.
    virtual void AddTail(CNamedObject* obj);
    // Unlinks obj (ignored when null), destroys it when destroy is set, and
    // decrements count, so later numbers can repeat earlier ones.
    virtual void Remove(CNamedObject* obj, bool destroy);
    // The first element from the head whose name equals text byte for byte;
    // elements without a name never match. Null when there is none.
    virtual CNamedObject* FindByName(const char* text);

    int count;
    CNamedObject* head;
    CNamedObject* tail;

    CObjectList(const CObjectList&) = delete;
    CObjectList& operator=(const CObjectList&) = delete;
};
