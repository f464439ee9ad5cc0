// The null driver: fills the GL function table with functions of its own that
// draw nothing and need no library. `anvara --info` loads models through it
// (the very code the window uses, without a rendering library), and tests
// record through it the GL calls the engine makes.
//
// It answers queries with zero, hands out texture names 1, 2, 3, ... in
// order, and returns "" for every string (never null).
#pragma once

#include <string>
#include <vector>

namespace gl {

struct GLCallArg {
    enum Kind { Integer, Real, Pointer } kind;
    long long integer = 0;
    double real = 0;
    const void* pointer = nullptr;
};

struct GLCall {
    std::string name;
    std::vector<GLCallArg> args;
};

// Fills the table. True when loaded, also when it already was; false when
// another driver holds the table.
bool LoadNullGLDriver();

// Records every later call through the null driver's entries into calls, or
// stops recording when calls is null. Texture names restart at 1.
void RecordGLCalls(std::vector<GLCall>* calls);

}  // namespace gl
