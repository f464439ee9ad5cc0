// Memory for the arrays a model or motion file fills (vertices, normals and
// their nodes, strip corners, motion keys) and for the per-vertex arrays a
// mesh works in.
//
// A large model is mostly these arrays, and filling fresh memory four
// kilobytes at a time costs more in page faults than reading the file does.
// So they come from large blocks on which transparent huge pages are
// advised: a 2 MiB page faults once where small pages fault 512 times. The
// blocks' memory is fresh from the system and never handed out twice, so it
// is zero-filled at no cost. While a large file loads (CFileArrayLoad), its
// arrays are carved in file order from one block whose pages a second
// thread faults in ahead of the reader: the system's zero-filling of fresh
// pages then runs beside the reading instead of before each read. Under
// AddressSanitizer the arrays come from calloc instead, so that overruns are
// still caught.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

enum class ArrayUse {
    File,  // filled from the file during the load
    Work,  // written later (the pose, the lighting): never faulted in ahead
};

// count elements of bytesEach bytes, zero-filled; null when memory runs out
// or the size cannot be represented. Release with ReleaseFileArray.
void* AllocateFileArrayMemory(std::size_t count, std::size_t bytesEach, ArrayUse use);
// Releases what AllocateFileArrayMemory returned; null is ignored.
void ReleaseFileArrayMemory(void* array);

// An array of count plain elements, zero-filled; null when memory runs out.
template <typename T>
T* NewFileArray(std::size_t count, ArrayUse use = ArrayUse::File) {
    static_assert(std::is_trivial<T>::value, "file arrays hold plain elements, never constructed");
    return static_cast<T*>(AllocateFileArrayMemory(count, sizeof(T), use));
}

// Releases a file array and forgets it, in one step.
template <typename T>
void ReleaseFileArray(T*& array) {
    ReleaseFileArrayMemory(array);
    array = nullptr;
}

// For as long as it lives, the file arrays of a load of about fileBytes
// bytes come from one block reserved for them, whose pages are faulted in
// ahead of the reader when the load is large (tens of megabytes). At its
// end the helper thread is stopped and the block's unused tail returned to
// the system. One load at a time: a second one meanwhile changes nothing.
class CFileArrayLoad {
public:
    explicit CFileArrayLoad(std::int64_t fileBytes);
    ~CFileArrayLoad();
    CFileArrayLoad(const CFileArrayLoad&) = delete;
    CFileArrayLoad& operator=(const CFileArrayLoad&) = delete;

private:
    bool m_active;
};
