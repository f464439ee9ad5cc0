// The state the driver loaders share. Internal to the gl library.
#pragma once

#include <string>

#include "GLDriver.h"

namespace gl {

struct GLDriverState {
    void* library = nullptr;  // the driver library's handle, null when none is loaded
    bool loaded = false;      // set only when a load has finished successfully
    int driverInUse = 0;      // the window driver finally loaded, after any fallback
    GLDriverKind kind = GLDriverKind::NotLoaded;
    std::string libraryName;
    Display* contextDisplay = nullptr;  // the display the contexts were made on
};

GLDriverState& DriverState();

// Fetches the OpenGL 1.1 entries from module in their order, one "ERROR"
// box for each that is missing.
void FetchCoreEntries(void* module);

// Marks the table as loaded by a driver of the given kind.
void MarkDriverLoaded(GLDriverKind kind, void* library, const char* libraryName);

}  // namespace gl
