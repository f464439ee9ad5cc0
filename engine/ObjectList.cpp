/*
 * Keeps named objects in a doubly linked chain through their own prev and next fields. AddTail
 * numbers each element with the count. Remove unlinks it and may delete it. RemoveAll clears and
 * deletes every element. FindByName compares the full stored bytes.
 */
#include "ObjectList.h"

#include <cstring>

#include "NamedObject.h"

CObjectList::CObjectList() : count(0), head(nullptr), tail(nullptr) {}

CObjectList::~CObjectList() { CObjectList::RemoveAll(); }

void CObjectList::RemoveAll() {
    // Head and tail are cleared first, so the list is already empty while its elements are
    // destroyed.
    CNamedObject* obj = head;
    head = nullptr;
    tail = nullptr;
    while (obj) {
        // The next element is taken before Clear, because Clear nulls the links.
        CNamedObject* following = obj->next;
        obj->Clear();
        delete obj;
        obj = following;
    }
    count = 0;
}

void CObjectList::AddTail(CNamedObject* obj) {
    if (!obj) return;
    // The first element appended is numbered 0, the second 1. After a Remove, count drops, so a
    // later append can repeat a number.
    obj->index = count;
    obj->prev = tail;
    obj->next = nullptr;
    if (tail)
        tail->next = obj;
    else
        head = obj;
    tail = obj;
    ++count;
}

void CObjectList::Remove(CNamedObject* obj, bool destroy) {
    if (!obj) return;
    // When obj has no prev, head moves only if obj really is the head.
    if (obj->prev)
        obj->prev->next = obj->next;
    else if (head == obj)
        head = obj->next;
    if (obj->next)
        obj->next->prev = obj->prev;
    else if (tail == obj)
        tail = obj->prev;
    obj->prev = nullptr;
    obj->next = nullptr;
    if (destroy) delete obj;
    --count;
}

CNamedObject* CObjectList::FindByName(const char* text) { return FindByName(text, std::strlen(text)); }

CNamedObject* CObjectList::FindByName(const char* bytes, std::size_t length) {
    for (CNamedObject* obj = head; obj; obj = obj->next)
        if (obj->name && obj->nameLength == length && std::memcmp(obj->name, bytes, length) == 0) return obj;
    return nullptr;
}
