// An owning, doubly linked list of named objects, numbered as they are
// appended and searchable by name, and a typed view of one.
#pragma once

#include <cstddef>

#include "NamedObject.h"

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
    // The same for a name of length bytes that may hold zeros: an element
    // matches when its stored name is those very bytes.
    CNamedObject* FindByName(const char* bytes, std::size_t length);

    int count;
    CNamedObject* head;
    CNamedObject* tail;

    CObjectList(const CObjectList&) = delete;
    CObjectList& operator=(const CObjectList&) = delete;
};

// A list whose elements are all T, seen as T: `for (CMaterial* m : view)`,
// At and FindByName hand out T* so callers need no cast. A view of a null
// list is empty. The view does not own the list.
template <typename T>
class CObjectListView {
public:
    class Iterator {
    public:
        explicit Iterator(CNamedObject* obj) : m_obj(obj) {}
        T* operator*() const { return static_cast<T*>(m_obj); }
        Iterator& operator++() {
            m_obj = m_obj->next;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_obj != other.m_obj; }

    private:
        CNamedObject* m_obj;
    };

    explicit CObjectListView(CObjectList* list) : m_list(list) {}
    Iterator begin() const { return Iterator(m_list ? m_list->head : nullptr); }
    Iterator end() const { return Iterator(nullptr); }
    // The list's count (0 for a null list).
    int Count() const { return m_list ? m_list->count : 0; }
    // The element position steps from the head; null when there is none.
    T* At(int position) const {
        if (position < 0) return nullptr;
        for (T* obj : *this)
            if (position-- == 0) return obj;
        return nullptr;
    }
    T* FindByName(const char* text) const { return m_list ? static_cast<T*>(m_list->FindByName(text)) : nullptr; }

private:
    CObjectList* m_list;
};
