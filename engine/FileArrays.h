// Memory for the arrays a model or motion file fills (vertices, normals and
// their nodes, strip corners, motion keys) and for the per-vertex arrays a
// mesh works in, and for whole files held in memory while they are read.
//
// A large model is mostly these arrays, and filling fresh memory four
// kilobytes at a time costs more in page faults than reading the file does.
// So arrays come from large blocks on which transparent huge pages are
// advised: a 2 MiB page faults once where small pages fault 512 times. The
// blocks' memory is fresh from the system and never handed out twice, so it
// is zero-filled at no cost. A model or motion file is read whole into a
// file image of the same kind of memory, and the arrays it holds are handed
// out of the image in place, so that the file's bytes are copied into
// memory once. Under AddressSanitizer arrays and images come from malloc
// instead, so that overruns past them are still caught.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// count elements of bytesEach bytes, zero-filled; null when memory runs out
// or the size cannot be represented. Release with ReleaseFileArray.
void* AllocateFileArrayMemory(std::size_t count, std::size_t bytesEach);
// Releases what AllocateFileArrayMemory returned, or one hold on the file
// image that holds array; null is ignored.
void ReleaseFileArrayMemory(void* array);

// An array of count plain elements, zero-filled; null when memory runs out.
template <typename T>
T* NewFileArray(std::size_t count) {
    static_assert(std::is_trivial<T>::value, "file arrays hold plain elements, never constructed");
    return static_cast<T*>(AllocateFileArrayMemory(count, sizeof(T)));
}

// Releases a file array and forgets it, in one step.
template <typename T>
void ReleaseFileArray(T*& array) {
    ReleaseFileArrayMemory(array);
    array = nullptr;
}

// A whole model or motion file held in memory (a "file image"): its large
// arrays are handed out in place instead of being copied again. An image is
// released when its reader and every array handed out of it have released
// it, each with ReleaseFileArrayMemory (or ReleaseFileArray) on any pointer
// into it.
//
// Bytes past the file's end that every image has, zero-filled: the spare
// element after an array that ends the file lies in them.
const std::size_t kFileImageSlack = 64;
// Memory for an image of bytes bytes, with one hold (the reader's). Its
// contents are undefined but for the slack; large images are huge-page
// aligned and advised, so that each 2 MiB of the file faults once. Null when
// memory runs out.
std::uint8_t* AllocateFileImage(std::size_t bytes);
// Takes a malloc'ed buffer of bytes bytes (a stream's) as an image with one
// hold, growing it by the slack. Null when memory runs out; the buffer is
// freed then.
std::uint8_t* AdoptFileImage(std::uint8_t* buffer, std::size_t bytes);
// One more hold on the image that holds inside, for an array handed out of it.
void HoldFileImage(const void* inside);
// How many images are not yet released.
std::size_t LiveFileImages();
